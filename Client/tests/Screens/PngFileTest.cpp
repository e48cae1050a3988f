#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ScopedDataHome.h"
#include "Screens/PngFile.h"

namespace
{
// A 1 x 1 grey picture: signature, IHDR, IDAT, IEND (from the PNG format's
// chunk layout; the check reads only the signature and the last chunk).
const std::string wholePng = std::string("\x89PNG\r\n\x1a\n", 8) +
                             std::string("\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0\x3a\x7e\x9b\x55", 25) +
                             std::string("\0\0\0\x0aIDAT\x78\x9c\x63\x60\0\0\0\x02\0\x01\x48\xaf\xa4\x71", 22) +
                             std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}  // namespace

TEST(PngFile, OnlyAWholePictureCountsAsWritten)
{
    ScopedDataHome folder("png");
    struct Case
    {
        const char* what;
        std::string bytes;
        bool complete;
    };
    const Case cases[] = {
        {"whole", wholePng, true},
        {"cut one byte short", wholePng.substr(0, wholePng.size() - 1), false},
        {"cut after the header", wholePng.substr(0, 33), false},
        {"empty", "", false},
        {"the end chunk alone", wholePng.substr(wholePng.size() - 12), false},
        {"no signature", "GIF89a" + wholePng.substr(6), false},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.path() + "/" + c.what + ".png";
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(isCompletePngFile(path), c.complete) << c.what;
    }
    EXPECT_FALSE(isCompletePngFile(folder.path() + "/missing.png"));
    EXPECT_FALSE(isCompletePngFile(folder.path())) << "a folder";
    // What a write into a full disk leaves behind when the name leads there.
    const std::string full = folder.path() + "/full.png";
    std::filesystem::create_symlink("/dev/full", full);
    EXPECT_FALSE(isCompletePngFile(full)) << "a device";
}
