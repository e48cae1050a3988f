// Entry of the headless scene tests: the client's logger and the engine
// without a render system, once per test binary.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "Logger/Logger.h"

int main(int argc, char** argv)
{
    // Never the developer's real home, even when run by hand.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (!xdg || xdg[0] != '/')
    {
        std::string dir = (std::filesystem::temp_directory_path() / "korvane-scene-home-XXXXXX").string();
        if (mkdtemp(dir.data()))
            setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    Logger logger("client", "Korvane");
    ::testing::AddGlobalTestEnvironment(new HeadlessEngine());
    return RUN_ALL_TESTS();
}
