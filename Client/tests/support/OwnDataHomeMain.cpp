// main() of the client tests that need no display: every test process gets a
// per-user folder of its own, since ctest runs the cases side by side and
// they share the settings file's path.
#include <gtest/gtest.h>

#include "ScopedDataHome.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    ScopedDataHome home("client");
    return RUN_ALL_TESTS();
}
