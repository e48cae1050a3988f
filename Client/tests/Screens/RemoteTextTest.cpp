// What the screens make of text that other hosts chose.
#include <gtest/gtest.h>

#include "Screens/RemoteText.h"

namespace
{
const std::string Replacement = "\xEF\xBF\xBD";  // U+FFFD
const std::string Ellipsis = "\xE2\x80\xA6";     // U+2026
}  // namespace

TEST(RemoteText, ControlCharactersAndBrokenSequencesBecomeReplacementCharacters)
{
    // In a broken sequence each byte gets a replacement of its own: the surrogate's three bytes
    // give three, and the cut one's two bytes give two. C2 85 is well formed and encodes a single
    // control character, so it gives just one. Valid sequences of two, three and four bytes pass
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"Plain name", "Plain name"},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"},
        {"a\tb\rc\nd\x1b[2Je\x7f", "a" + Replacement + "b" + Replacement + "c" + Replacement + "d" + Replacement +
                                       "[2Je" + Replacement},
        {"c1 \xC2\x85 next line", "c1 " + Replacement + " next line"},
        {"lone \x80 continuation", "lone " + Replacement + " continuation"},
        {"overlong \xC0\xAF slash", "overlong " + Replacement + Replacement + " slash"},
        {"surrogate \xED\xA0\x80", "surrogate " + Replacement + Replacement + Replacement},
        {"beyond \xF4\x90\x80\x80", "beyond " + Replacement + Replacement + Replacement + Replacement},
        {"cut \xE2\x82", "cut " + Replacement + Replacement},
        {std::string("nul\0inside", 10), "nul" + Replacement + "inside"},
        {"[colour='FFFF0000']red", "[colour='FFFF0000']red"},  // markup is the widget's business
    };
    // The limit of 64 is above the length of each case, so no cut mixes into these results.
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(displayableText(text, 64), shown) << text;
}

TEST(RemoteText, LineBreaksStayOnlyWhereAsked)
{
    EXPECT_EQ(displayableText("first\nsecond", 64, true), "first\nsecond");
    // Keeping line breaks spares the line feed only; the carriage return before it is still
    // replaced.
    EXPECT_EQ(displayableText("first\r\nsecond", 64, true), "first" + Replacement + "\nsecond");
    EXPECT_EQ(displayableText("first\nsecond", 64, false), "first" + Replacement + "second");
}

TEST(RemoteText, ALongTextIsCutAtTheLimitInCharactersNotBytes)
{
    EXPECT_EQ(displayableText("abcdef", 6), "abcdef");
    // The ellipsis comes on top of the limit: six characters are kept and a seventh is added. A
    // text of exactly six, as above, gets none.
    EXPECT_EQ(displayableText("abcdefg", 6), "abcdef" + Ellipsis);
    // Four two-byte characters and a limit of three: three characters, whole.
    EXPECT_EQ(displayableText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3), "\xC3\xA9\xC3\xA9\xC3\xA9" + Ellipsis);
    // Size counts bytes: 64 for the letters and 3 for the ellipsis, 67 in all.
    EXPECT_EQ(displayableText(std::string(100000, 'x'), 64).size(), 64u + Ellipsis.size());
}
