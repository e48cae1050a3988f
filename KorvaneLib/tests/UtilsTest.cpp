/*
 * Checks the path, text and search helpers of Utils.h against a real file system. The path tests
 * run in a fixture whose root serves as XDG_DATA_HOME, with HOME at root/home, and each compares
 * the returned string and then what exists on disk, since userDataPath both names a file and
 * creates its folder. The remaining tests feed fixed inputs to string functions and need no
 * fixture.
 */
#include "Utils.h"

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "TempDataHome.h"

namespace fs = std::filesystem;

using UserDataPathTest = TempDataHome;

TEST_F(UserDataPathTest, CreatesTheFolderUnderXdgDataHomeOnFirstUseOnly)
{
    const std::string folder = root + "/KorvaneServer";
    ASSERT_FALSE(fs::exists(folder));

    EXPECT_EQ(userDataPath("server.conf", "KorvaneServer"), folder + "/server.conf");
    EXPECT_TRUE(fs::is_directory(folder));
    // Only the folder is made; creating the file itself is left to the caller.
    EXPECT_FALSE(fs::exists(folder + "/server.conf"));

    // A later call finds the folder and leaves its content alone.
    std::ofstream(folder + "/keep") << "x";
    EXPECT_EQ(userDataPath("server.conf", "KorvaneServer"), folder + "/server.conf");
    EXPECT_TRUE(fs::exists(folder + "/keep"));
}

TEST_F(UserDataPathTest, CreatesMissingParentsOfXdgDataHome)
{
    const std::string deep = root + "/a/b/c";
    // Replaces the fixture's value with a path of which only root exists, so three parents and the
    // app folder have to be made in one call.
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    EXPECT_EQ(userDataPath("client.log", "Korvane"), deep + "/Korvane/client.log");
    EXPECT_TRUE(fs::is_directory(deep + "/Korvane"));
}

TEST_F(UserDataPathTest, FallsBackToHomeWhenXdgDataHomeIsUnsetEmptyOrRelative)
{
    const std::string expected = root + "/home/.local/share/Korvane/korvane.cfg";
    // The cast gives the list a single element type: a bare nullptr next to string literals would
    // leave the compiler unable to deduce one.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"})
    {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        if (xdg)
            setenv("XDG_DATA_HOME", xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(userDataPath("korvane.cfg", "Korvane"), expected);
        EXPECT_TRUE(fs::is_directory(root + "/home/.local/share/Korvane"));
        // A relative value must not be used even partly; if it were, the folder would appear under
        // the current directory.
        EXPECT_FALSE(fs::exists("relative"));
    }
}

TEST_F(UserDataPathTest, FileMayHoldASubPathButOnlyTheAppFolderIsCreated)
{
    EXPECT_EQ(userDataPath("Screens/shot.png", "Korvane"), root + "/Korvane/Screens/shot.png");
    EXPECT_TRUE(fs::is_directory(root + "/Korvane"));
    // The caller has to create Screens before writing the file.
    EXPECT_FALSE(fs::exists(root + "/Korvane/Screens"));
}

TEST_F(UserDataPathTest, PlainFileInTheWayThrows)
{
    // A regular file now holds the name the folder needs, so the folder cannot be created.
    std::ofstream(root + "/KorvaneServer") << "not a folder";
    try
    {
        userDataPath("server.conf", "KorvaneServer");
        // Reached only when the call returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "CreateDirectory() failed");
    }
}

TEST_F(UserDataPathTest, NoKnownDataFolderThrows)
{
    // Both variables must go, because HOME alone is enough for the fallback tested above.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    try
    {
        userDataPath("server.conf", "KorvaneServer");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "SHGetKnownFolderPath() failed");
    }
}

TEST(ExecutableDirPath, JoinsTheRunningProgramsFolder)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string folder = self.substr(0, self.rfind('/'));
    EXPECT_EQ(executableDirPath("resources/slices"), folder + "/resources/slices");
    // The running program is the one file certain to be in that folder, so looking it up proves
    // the joined path is real.
    EXPECT_TRUE(fs::exists(executableDirPath(fs::path(self).filename().string())));
}

TEST(ToUtf8, EncodesEachWideCharacter)
{
    EXPECT_EQ(toUtf8(L""), "");
    EXPECT_EQ(toUtf8(L"Korvane"), "Korvane");
    // The sample covers every UTF-8 length: one byte for the ASCII letters, two for U+00FC and
    // U+00DF, three for U+20AC and four for U+1F680.
    EXPECT_EQ(toUtf8(L"Gr\u00fc\u00df \u20ac \U0001F680"), "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x9a\x80");
    // 0x110000 is one past the last Unicode code point, 0x10FFFF, and has no encoding. The value
    // needs a wchar_t wider than 16 bits.
    EXPECT_THROW(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), std::range_error);
}

TEST(Contains, Cases)
{
    struct Case
    {
        const char* haystack;
        const char* needle;
        bool ignoreCase;
        bool expected;
    };
    // An empty needle is found in any text, even an empty one, while a needle longer than the text
    // is not found.
    const Case cases[] = {
        {"", "", false, true},
        {"", "", true, true},
        {"anything", "", false, true},
        {"", "x", true, false},
        {"Xbox 360 Controller", "xbox", true, true},
        {"Xbox 360 Controller", "xbox", false, false},
        {"Xbox 360 Controller", "Xbox", false, true},
        {"PLAYSTATION(R)3 Controller", "playstation", true, true},
        {"Wireless Controller", "xbox", true, false},
        {"abc", "abcd", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(contains(c.haystack, c.needle, c.ignoreCase), c.expected);
    }
}

TEST(ToLower, ChangesOnlyAsciiCapitals)
{
    EXPECT_EQ(toLower(""), "");
    EXPECT_EQ(toLower("Xbox ONE [09]"), "xbox one [09]");
    // "ÄBC" and "É" in UTF-8: the multi-byte letters are copied unchanged.
    EXPECT_EQ(toLower("\xc3\x84" "BC \xc3\x89t\xc3\xa9"), "\xc3\x84" "bc \xc3\x89t\xc3\xa9");
    // 0xff and 0x80 do not form valid UTF-8, yet they pass through unchanged and the Z after them
    // is still lowered.
    EXPECT_EQ(toLower("\xff\x80Z"), "\xff\x80z");
}
