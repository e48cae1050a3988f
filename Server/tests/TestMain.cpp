// Test programs log through the one process-wide logger, like the server;
// a test discovery or a run by hand logs into a temporary folder.
#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "ScopedDataHome.h"

int main(int argc, char** argv)
{
    const auto home = ScopedDataHome::forProgram("korvane-server-tests");
    ::testing::InitGoogleTest(&argc, argv);
    Logger logger("server", "KorvaneServer");
    return RUN_ALL_TESTS();
}
