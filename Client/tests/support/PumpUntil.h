#pragma once

#include <chrono>
#include <functional>

// Runs a window's loop, one `pump` at a time, until the condition holds;
// false once the deadline has passed without it.
bool pumpUntil(const std::function<void()>& pump, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout);
