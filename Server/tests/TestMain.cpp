// Test programs log through the one process-wide logger, like the server.
#include "Logger/Logger.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Logger logger("server", "KorvaneServer");
    return RUN_ALL_TESTS();
}
