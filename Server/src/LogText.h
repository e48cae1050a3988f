#pragma once

#include <cstddef>
#include <string>

// Text from outside (logins, config values) made safe for one log line:
// control characters and backslashes become escapes, so a login cannot
// forge or split log lines.
std::string escapeForLog(const std::string& text);

// escapeForLog of at most `limit` bytes of the text, for text that comes
// from another host (logins, the web service's messages): a longer text
// ends in "..." and the count of its bytes.
std::string boundedForLog(const std::string& text, std::size_t limit = 64);
