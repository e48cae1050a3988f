#pragma once

#include <string>
#include <vector>

// Every test binary of the network gets one logger whose lines are also kept
// in memory, so tests can check what was logged.
namespace TestLog {

std::vector<std::string> lines();
bool contains(const std::string& text);
void clear();

} // namespace TestLog
