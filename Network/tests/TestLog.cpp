/*
 * Sets up a logger before a test binary's first test and adds a sink that copies each message it
 * gets into a vector in memory. The functions in TestLog search, copy or clear that vector. One
 * mutex guards it, since messages may be logged on other threads than the one that reads them.
 */
#include "TestLog.h"

#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "Logger/Logger.h"

namespace {

std::mutex linesMutex;
std::vector<std::string> captured;

class CaptureSink : public spdlog::sinks::base_sink<std::mutex>
{
protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        captured.emplace_back(message.payload.data(), message.payload.size());
    }
    void flush_() override {}
};

class LoggerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        _logger = std::make_unique<Logger>("network-test", "KorvaneTest");
        // spdlog::get returns null for an unregistered name; nothing would be captured then.
        if (auto library = spdlog::get("network-test"))
            library->sinks().push_back(std::make_shared<CaptureSink>());
    }
    void TearDown() override { _logger.reset(); }

private:
    std::unique_ptr<Logger> _logger;
};

// Runs before main, as googletest must know the environment before the tests start. It takes
// ownership and deletes it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new LoggerEnvironment);

} // namespace

namespace TestLog {

std::vector<std::string> lines()
{
    std::lock_guard<std::mutex> lock(linesMutex);
    return captured;
}

bool contains(const std::string& text)
{
    std::lock_guard<std::mutex> lock(linesMutex);
    for (const std::string& line : captured)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void clear()
{
    std::lock_guard<std::mutex> lock(linesMutex);
    captured.clear();
}

} // namespace TestLog
