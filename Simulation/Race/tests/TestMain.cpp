#include <gtest/gtest.h>

#include "Logger/Logger.h"

// The race logs its errors through the process-wide logger, as a program does.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Logger logger("racetests", "Korvane");
    return RUN_ALL_TESTS();
}
