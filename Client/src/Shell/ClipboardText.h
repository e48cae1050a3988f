#pragma once

#include <cstddef>
#include <string>

// Clipboard text as the GUI may take it: cut at the first NUL (another
// program may put binary data there) and at most maxBytes long, never in the
// middle of a UTF-8 sequence.
std::string sanitizeClipboardText(const std::string& text, std::size_t maxBytes);
