#pragma once

#include <string>

// Text from outside (logins, config values) made safe for one log line:
// control characters and backslashes become escapes, so a login cannot
// forge or split log lines.
std::string escapeForLog(const std::string& text);
