#include <gtest/gtest.h>

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include "Logger/Logger.h"
#include "ScopedDataHome.h"
#include "WebTestSupport.h"

// Every web test runs with the debug dumps on, so the credential check sees
// everything the transport would ever write. A test discovery or a run by
// hand logs into a temporary folder.
int main(int argc, char** argv)
{
    const auto home = ScopedDataHome::forProgram("korvane-web-tests");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        Logger logger(WebTestSupport::loggerName(), WebTestSupport::appFolder);
        if (auto library = spdlog::get(WebTestSupport::loggerName()))
            library->set_level(spdlog::level::debug);
        result = RUN_ALL_TESTS();
    }
    curl_global_cleanup();
    return result;
}
