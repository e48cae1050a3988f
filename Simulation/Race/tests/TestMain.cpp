#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "ScopedDataHome.h"

// The race logs its errors through the process-wide logger, as a program
// does; a test discovery or a run by hand logs into a temporary folder.
int main(int argc, char** argv)
{
    const auto home = ScopedDataHome::forProgram("korvane-race-tests");
    testing::InitGoogleTest(&argc, argv);
    Logger logger("racetests", "Korvane");
    return RUN_ALL_TESTS();
}
