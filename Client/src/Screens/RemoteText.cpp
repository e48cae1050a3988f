/*
 * Turns text from outside into valid UTF-8 of limited length for display. displayableText decodes
 * one code point at a time, swaps malformed bytes and control characters for U+FFFD, and encodes
 * the result again.
 */
#include "RemoteText.h"

namespace
{
const char32_t Replacement = 0xFFFD;
const char32_t Ellipsis = 0x2026;

// Splits the bits into groups of six from the right: U+2026 gives E2 80 A6.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point at text[at], advancing at past it; a byte that does not
// start a well-formed sequence (overlong forms and surrogates included) is
// consumed alone and gives U+FFFD.
char32_t decodeAt(const std::string& text, std::size_t& at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80)
    {
        ++at;
        return lead;
    }
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so they keep
    // length 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, c = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, c = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, c = lead & 0x07, least = 0x10000;
    // A sequence cut off by the end of the text stops here, before the loop could read past it.
    if (length == 0 || at + length > text.size())
    {
        ++at;
        return Replacement;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
        {
            ++at;
            return Replacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 AF decodes to 0x2F, below the least value 0x800 for three bytes, so it is refused; the
    // two bytes after it then give a U+FFFD each.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    {
        ++at;
        return Replacement;
    }
    at += length;
    return c;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
}  // namespace

std::string displayableText(const std::string& text, std::size_t maxCodePoints, bool keepLineBreaks)
{
    std::string out;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();)
    {
        char32_t c = decodeAt(text, at);
        if (isControl(c) && !(keepLineBreaks && c == '\n'))
            c = Replacement;
        // Tested only when another code point exists, so text of exactly the limit gets no
        // ellipsis: with a limit of 3, "abc" stays whole and "abcd" becomes "abc" plus the
        // ellipsis.
        if (count == maxCodePoints)
        {
            appendUtf8(out, Ellipsis);
            break;
        }
        appendUtf8(out, c);
        ++count;
    }
    return out;
}
