// main() of the online screens' tests: one Xvfb for the program, and a
// per-user folder of the program's own, since its tests rewrite korvane.cfg
// and ctest runs them side by side.
#include <memory>

#include <gtest/gtest.h>

#include "OnlineScreensFixture.h"
#include "ScopedDataHome.h"
#include "XvfbDisplay.h"

namespace
{
class OwnDataHome : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<ScopedDataHome>("online-screens"); }
    void TearDown() override
    {
        OnlineScreensTest::releaseApplication();
        home.reset();
    }

private:
    std::unique_ptr<ScopedDataHome> home;
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new OwnDataHome);
    return runTestsOnXvfb(argc, argv);
}
