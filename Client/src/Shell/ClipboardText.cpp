#include "ClipboardText.h"

std::string sanitizeClipboardText(const std::string& text, std::size_t maxBytes)
{
    std::string result = text.substr(0, text.find('\0'));
    if (result.size() <= maxBytes)
        return result;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80)
        --cut;
    return result.substr(0, cut);
}
