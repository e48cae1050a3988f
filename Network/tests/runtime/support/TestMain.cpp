// Test entry point: one client logger for the whole binary, and never the
// developer's real home even when run by hand outside ctest.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Logger/Logger.h"

int main(int argc, char** argv)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (!xdg || xdg[0] != '/') {
        std::string dir = (std::filesystem::temp_directory_path() / "korvane-rt-home-XXXXXX").string();
        if (mkdtemp(dir.data()))
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    Logger logger("client", "Korvane");
    return RUN_ALL_TESTS();
}
