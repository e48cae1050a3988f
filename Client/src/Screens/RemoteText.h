#pragma once

#include <cstddef>
#include <string>

// Text that another host chose (server names, descriptions, messages of the
// day, player names, the web service's messages) made fit to be shown:
// valid UTF-8 (each broken sequence becomes U+FFFD), control characters
// replaced by U+FFFD (line breaks kept when asked), and its first
// maxCodePoints characters only, followed by an ellipsis when it was longer.
std::string displayableText(const std::string& text, std::size_t maxCodePoints, bool keepLineBreaks = false);

// Bounds of what the screens show of such texts, in characters.
namespace RemoteTextLimit
{
constexpr std::size_t Name = 64;
constexpr std::size_t Description = 256;
constexpr std::size_t Message = 1024;
}  // namespace RemoteTextLimit
