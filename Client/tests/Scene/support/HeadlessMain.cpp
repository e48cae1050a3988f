// Entry of the headless scene tests: the client's logger and the engine
// without a render system, once per test binary.
#include <memory>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "Logger/Logger.h"
#include "ScopedDataHome.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to discover them) writes nothing.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A per-user folder of our own, removed at the end: ctest runs the cases
    // side by side, and a run by hand must not touch the real home.
    ScopedDataHome home("scene");
    int result = 0;
    {
        Logger logger("client", "Korvane");
        ::testing::AddGlobalTestEnvironment(new HeadlessEngine());
        result = RUN_ALL_TESTS();
    }
    return result;
}
