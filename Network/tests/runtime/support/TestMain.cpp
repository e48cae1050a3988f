// Test entry point: one client logger for the whole binary, and never the
// developer's real home even when run by hand or listed outside ctest.
#include <gtest/gtest.h>

#include "Logger/Logger.h"
#include "ScopedDataHome.h"

int main(int argc, char** argv)
{
    const auto home = ScopedDataHome::forProgram("korvane-rt-home");
    ::testing::InitGoogleTest(&argc, argv);
    Logger logger("client", "Korvane");
    return RUN_ALL_TESTS();
}
