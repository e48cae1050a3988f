/*
 * Drives Logger through Logger::instance() and judges it by the files it leaves in a temporary
 * data folder, read back as text. Covered are the line layout, level filtering, appending,
 * rotation by size, set-up failures and use from several threads. Logger's static instance and
 * spdlog's registry of names are shared by the whole process, so tests end their loggers by scope
 * and undo registrations of their own. Set-up failures that do not throw are observed as text on
 * stderr.
 */
#include "Logger/Logger.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <cctype>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "TempDataHome.h"

namespace fs = std::filesystem;

namespace
{
// 5 * 1024 * 1024 bytes; a log file may reach this size but not pass it.
constexpr std::uintmax_t LIMIT = 5242880;

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison and not as an exception.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of this statement, so the content is in the file
    // before the next step looks at it.
    std::ofstream(path, std::ios::binary) << content;
}

// Keeps the console sink's copy of bulk lines out of the test output.
class SilenceStdout
{
public:
    SilenceStdout()
    {
        // Text already buffered belongs to the real output, so it is pushed out before descriptor
        // 1 changes its target.
        std::fflush(stdout);
        _saved = dup(1);
        std::FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        // Descriptor 1 now holds its own reference to the null device, so closing the stream does
        // not undo the redirection.
        std::fclose(null);
    }
    ~SilenceStdout()
    {
        // Flushing comes before the restore; otherwise silenced text still in the buffer would
        // appear on the real output.
        std::fflush(stdout);
        dup2(_saved, 1);
        close(_saved);
    }

private:
    int _saved;
};

// "[YYYY-MM-DD hh:mm:ss.mmm] [<name>] [<level>] " and the text after it, if the line has that form.
bool splitLine(const std::string& line, const std::string& name, const std::string& level, std::string& text)
{
    // A zero stands for any digit, and every other character must match exactly. Only the form is
    // checked, so a month of 99 would pass.
    const std::string stamp = "[0000-00-00 00:00:00.000] ";
    if (line.size() < stamp.size())
        return false;
    for (std::size_t i = 0; i < stamp.size(); ++i)
    {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        const bool ok = stamp[i] == '0' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == stamp[i];
        if (!ok)
            return false;
    }
    const std::string head = "[" + name + "] [" + level + "] ";
    // A line that ends inside the head compares unequal, so the substr below never starts past the
    // end of the line.
    if (line.compare(stamp.size(), head.size(), head) != 0)
        return false;
    text = line.substr(stamp.size() + head.size());
    return true;
}

// The newline that ends the text adds no empty entry, so the size equals the number of logged
// lines; a last line without a newline still counts.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}
}

class LoggerTest : public TempDataHome
{
protected:
    // root is filled in by SetUp, so this gives a useful path only from within a running test.
    std::string folder(const std::string& app) const { return root + "/" + app; }
};

TEST_F(LoggerTest, WritesServerLogInThePerUserFolderWithTheDefaultLayout)
{
    {
        Logger logger("server", "KorvaneServer");
        EXPECT_EQ(&Logger::instance(), &logger);
        Logger::instance().info("Server started on port {}", 7896);
        Logger::instance().error("Cannot bind {}:{}", "0.0.0.0", 7896);
    }
    const auto logged = lines(readFile(folder("KorvaneServer") + "/server.log"));
    ASSERT_EQ(logged.size(), 2u);
    std::string text;
    EXPECT_TRUE(splitLine(logged[0], "server", "info", text)) << logged[0];
    EXPECT_EQ(text, "Server started on port 7896");
    EXPECT_TRUE(splitLine(logged[1], "server", "error", text)) << logged[1];
    EXPECT_EQ(text, "Cannot bind 0.0.0.0:7896");
}

TEST_F(LoggerTest, EveryLineIsInTheFileAtOnceAndDebugAndTraceAreDropped)
{
    Logger logger("client", "Korvane");
    const std::string path = folder("Korvane") + "/client.log";
    Logger::instance().trace("[Network] Send {}", 1);
    // The second pair of braces is an argument, inserted as text and not read as a placeholder.
    Logger::instance().debug("[DEBUG][ZELK] Request: {}", "{}");
    Logger::instance().info("first");
    // Flushed per line: readable while the logger still lives.
    EXPECT_EQ(lines(readFile(path)).size(), 1u);
    // A lone string object is logged as a value and not parsed as a format, so its braces must
    // reach the file unchanged.
    Logger::instance().info(std::string("{} kept as it stands"));
    const std::string text = readFile(path);
    EXPECT_EQ(lines(text).size(), 2u);
    EXPECT_EQ(text.find("Send"), std::string::npos);
    EXPECT_EQ(text.find("ZELK"), std::string::npos);
    EXPECT_NE(text.find("] [info] {} kept as it stands"), std::string::npos);
}

TEST_F(LoggerTest, FacadeTakesLiteralsRuntimeFormatsAndPlainValues)
{
    Logger logger("client", "Korvane");
    const std::string format = "{} of {}";
    // fmt::runtime is needed because this format is not a compile-time constant, which fmt's
    // compile-time checking otherwise demands.
    Logger::instance().info(fmt::runtime(format), 3, "players");
    Logger::instance().error(std::string_view("view"));
    Logger::instance().info(42);
    Logger::instance().info("{:.2f} s", 1.5f);
    const auto logged = lines(readFile(folder("Korvane") + "/client.log"));
    ASSERT_EQ(logged.size(), 4u);
    std::string text;
    // splitLine must stand left of the && because it fills text; the comparison would otherwise
    // see the text of an earlier line.
    EXPECT_TRUE(splitLine(logged[0], "client", "info", text) && text == "3 of players") << logged[0];
    EXPECT_TRUE(splitLine(logged[1], "client", "error", text) && text == "view") << logged[1];
    EXPECT_TRUE(splitLine(logged[2], "client", "info", text) && text == "42") << logged[2];
    EXPECT_TRUE(splitLine(logged[3], "client", "info", text) && text == "1.50 s") << logged[3];
}

TEST_F(LoggerTest, AppendsToTheExistingFile)
{
    const std::string path = folder("Korvane") + "/client.log";
    fs::create_directories(folder("Korvane"));
    // The closing newline matters: without it the logger's first line would be glued to this one
    // and the count below would be 1.
    writeFile(path, "earlier run\n");
    {
        Logger logger("client", "Korvane");
        Logger::instance().info("later run");
    }
    const auto logged = lines(readFile(path));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "earlier run");
    EXPECT_NE(logged[1].find("later run"), std::string::npos);
}

TEST_F(LoggerTest, RotatesWhenALineWouldPassFiveMebibytes)
{
    const std::string dir = folder("Korvane");
    fs::create_directories(dir);
    // The size an earlier run left counts towards the limit.
    writeFile(dir + "/client.log", std::string(LIMIT - 100, 'c') + "\n");
    writeFile(dir + "/client.1.log", "one\n");
    writeFile(dir + "/client.2.log", "two\n");
    writeFile(dir + "/client.3.log", "three\n");

    Logger logger("client", "Korvane");
    // The file holds LIMIT - 99 bytes, so 99 are free. This line takes 48: 26 for the time stamp,
    // 9 for the name, 7 for the level, 5 for the text and 1 for the newline.
    Logger::instance().info("short");  // still fits
    EXPECT_GT(fs::file_size(dir + "/client.log"), LIMIT - 100);
    EXPECT_EQ(readFile(dir + "/client.1.log"), "one\n");

    // 243 bytes with its prefix and newline, against 51 still free, so the files must rotate
    // before the line is written.
    Logger::instance().info("{}", std::string(200, 'x'));  // would pass the limit
    // Each old file moves up one number, and the former client.3.log with "three" is dropped, as
    // no fourth file is kept.
    EXPECT_EQ(readFile(dir + "/client.3.log"), "two\n");
    EXPECT_EQ(readFile(dir + "/client.2.log"), "one\n");
    const std::string first = readFile(dir + "/client.1.log");
    EXPECT_EQ(first.substr(0, LIMIT - 100), std::string(LIMIT - 100, 'c'));
    EXPECT_NE(first.find("short"), std::string::npos);
    EXPECT_LE(fs::file_size(dir + "/client.1.log"), LIMIT);
    const auto current = lines(readFile(dir + "/client.log"));
    // The line that caused the rotation opens the new file and is not split or written twice.
    ASSERT_EQ(current.size(), 1u);
    EXPECT_NE(current[0].find(std::string(200, 'x')), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/client.4.log"));
}

TEST_F(LoggerTest, KeepsThreeOldFilesOverManyRotations)
{
    const std::string dir = folder("Korvane");
    Logger logger("client", "Korvane");
    // With its prefix a line is slightly over 64 KiB, so 79 fit in a file and the 80th would pass
    // the limit. 260 lines are 3 * 79 + 23, which gives three full files and a current one with 23
    // lines.
    const std::string big(64 * 1024, 'y');
    {
        // Lives in its own block so that standard output is back before the checks print anything.
        SilenceStdout quiet;
        // About 16 MiB in 64 KiB lines: three rotations and then some.
        for (int i = 0; i < 260; ++i)
            Logger::instance().info("{} {}", i, big);
    }
    for (const char* name : {"client.log", "client.1.log", "client.2.log", "client.3.log"})
    {
        ASSERT_TRUE(fs::exists(dir + "/" + name)) << name;
        EXPECT_LE(fs::file_size(dir + "/" + name), LIMIT) << name;
    }
    EXPECT_FALSE(fs::exists(dir + "/client.4.log"));
    EXPECT_NE(readFile(dir + "/client.log").find("] [info] 259 y"), std::string::npos);
}

TEST_F(LoggerTest, ASecondLoggerInOneProcessWorks)
{
    {
        // Must be gone before the second is built: its destructor has to free both the instance
        // and the registered name, or the second would report a name clash.
        Logger first("client", "Korvane");
        Logger::instance().info("from the first");
    }
    testing::internal::CaptureStderr();
    {
        Logger second("client", "Korvane");
        EXPECT_EQ(&Logger::instance(), &second);
        Logger::instance().info("from the second");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string text = readFile(folder("Korvane") + "/client.log");
    EXPECT_NE(text.find("from the first"), std::string::npos);
    EXPECT_NE(text.find("from the second"), std::string::npos);
    EXPECT_EQ(spdlog::get("client"), nullptr);
}

TEST_F(LoggerTest, ASecondLiveLoggerLeavesTheFirstInCharge)
{
    Logger first("client", "Korvane");
    // One name equals the first logger's and one differs, so the refusal is shown to depend on a
    // logger being alive and not on its name.
    for (const char* name : {"client", "other"})
    {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        {
            // Debug builds stop at the broken precondition instead.
            std::unique_ptr<Logger> second;
            // In debug builds this macro runs the statement in a child process, which must die
            // with a message naming _instance. With NDEBUG defined it simply runs here, so second
            // is then a live object until the block ends.
            EXPECT_DEBUG_DEATH(second = std::make_unique<Logger>(name, "Korvane"), "_instance");
            EXPECT_EQ(&Logger::instance(), &first);
        }
        testing::internal::GetCapturedStderr();
        // Checked again after second is destroyed: the end of a logger that is not in charge must
        // not clear the instance.
        EXPECT_EQ(&Logger::instance(), &first);
    }
    Logger::instance().info("after the second ones");
    EXPECT_NE(readFile(folder("Korvane") + "/client.log").find("after the second ones"), std::string::npos);
}

TEST_F(LoggerTest, FailedSetUpReportsAndLaterLinesStillWork)
{
    // A logger of the same name already registered with the library.
    auto squatter = std::make_shared<spdlog::logger>("server", std::make_shared<spdlog::sinks::null_sink_mt>());
    // spdlog refuses a second registration under one name, which makes the set-up inside the next
    // constructor fail.
    spdlog::register_logger(squatter);

    testing::internal::CaptureStderr();
    {
        Logger logger("server", "KorvaneServer");
        Logger::instance().info("after a failed set-up {}", 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the prefix.
    EXPECT_EQ(err.rfind("Log failed: ", 0), 0u) << err;
    EXPECT_NE(err.find("already exists"), std::string::npos) << err;
    // The other logger keeps its registration.
    EXPECT_EQ(spdlog::get("server"), squatter);
    // The registry outlives the test, so leaving the name there would make later "server" loggers
    // fail their set-up.
    spdlog::drop("server");
}

TEST_F(LoggerTest, UnopenableLogFileReportsAndLaterLinesStillWork)
{
    // A directory in the place of the log file makes opening it fail, whatever the user's
    // permissions.
    fs::create_directories(folder("Korvane") + "/client.log");
    testing::internal::CaptureStderr();
    {
        Logger logger("client", "Korvane");
        Logger::instance().info("console only");
        Logger::instance().error("still {}", "fine");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Log failed: ", 0), 0u);
    // The name is free again for a logger that works.
    fs::remove(folder("Korvane") + "/client.log");
    {
        Logger logger("client", "Korvane");
        Logger::instance().info("recovered");
    }
    EXPECT_NE(readFile(folder("Korvane") + "/client.log").find("recovered"), std::string::npos);
}

TEST_F(LoggerTest, UserDataPathFailureLeavesTheConstructor)
{
    // A plain file where the application folder belongs keeps that folder from being created. This
    // error leaves the constructor, whereas the set-up errors in the tests above are reported and
    // swallowed.
    std::ofstream(root + "/KorvaneServer") << "in the way";
    EXPECT_THROW(Logger("server", "KorvaneServer"), std::runtime_error);
    // Nothing is left registered behind the failure.
    fs::remove(root + "/KorvaneServer");
    Logger logger("server", "KorvaneServer");
    EXPECT_EQ(&Logger::instance(), &logger);
}

TEST_F(LoggerTest, LinesFromManyThreadsStayWhole)
{
    {
        Logger logger("server", "KorvaneServer");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i)
                    Logger::instance().info("thread {} line {} {}", t, i, std::string(100, 'a' + t));
            });
        // All threads are joined inside the block, since they log through an instance that ends
        // with it.
        for (auto& thread : threads)
            thread.join();
    }
    const auto logged = lines(readFile(folder("KorvaneServer") + "/server.log"));
    ASSERT_EQ(logged.size(), 800u);
    std::vector<int> perThread(4, 0);
    for (const std::string& line : logged)
    {
        std::string text;
        ASSERT_TRUE(splitLine(line, "server", "info", text)) << line;
        int t = -1;
        int i = -1;
        char tail[128] = {};
        // The width 127 leaves room for the terminator in the 128-byte buffer; the expected tail
        // is 100 letters long.
        ASSERT_EQ(std::sscanf(text.c_str(), "thread %d line %d %127s", &t, &i, tail), 3) << line;
        // Stops the test before t is used as an index into perThread.
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        EXPECT_EQ(std::string(tail), std::string(100, static_cast<char>('a' + t))) << line;
        // Threads may interleave freely, but the lines of one thread must keep their order, so its
        // next number is its count of lines so far.
        EXPECT_EQ(i, perThread[t]++) << line;
    }
}
