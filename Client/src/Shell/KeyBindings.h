#pragma once

#include <map>
#include <string>

// Action name ("Throttle", "Throttle2", "Enter"...) to key code (Keyboard::Key).
using KeyBindings = std::map<std::string, int>;
