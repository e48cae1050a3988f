/*
 * Checks how parseSeedText turns text into an optional unsigned seed, one table row per input,
 * with nullopt where no number can be read or it does not fit.
 */
#include <gtest/gtest.h>

#include "Screens/SeedText.h"

TEST(SeedText, ReadsTheLeadingNumberAsStreamExtractionDoes)
{
    struct Case
    {
        const char* text;
        std::optional<unsigned> seed;
    };
    // A minus sign wraps modulo 2^32, so -4294967295 becomes 1, while 4294967296 is one past the
    // range.
    const Case cases[] = {
        {"42", 42u},
        {"0", 0u},
        {"-1", 4294967295u},
        {"-4294967295", 1u},
        {"+5", 5u},
        {"12abc", 12u},
        {" 7", 7u},
        {"\t 8 9", 8u},
        {"0x10", 0u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"- 3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSeedText(c.text), c.seed) << '"' << c.text << '"';
}
