#include <sys/wait.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TrackHash.h"
#include "TrackTestSupport.h"
#include "Utils.h"

namespace fs = std::filesystem;

namespace
{
struct RunResult
{
    int status;
    std::string output;
};

class Trackdump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trackdump-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a trackdump binary with its own per-user folder.
    RunResult run(const std::string& exe, const std::string& args)
    {
        const std::string command = "XDG_DATA_HOME='" + dir + "/home' '" + exe + "' " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        const int status = pclose(pipe);
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    // A copy of the program in a folder of its own, with or without slices.
    std::string isolatedCopy(bool withSlices)
    {
        const fs::path bin = fs::path(dir) / "bin";
        fs::create_directories(bin);
        fs::copy_file(executableDirPath("trackdump"), bin / "trackdump");
        if (withSlices)
            fs::copy(executableDirPath("resources"), bin / "resources", fs::copy_options::recursive);
        return (bin / "trackdump").string();
    }

    std::string dir;
};

std::string lastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}
}

TEST_F(Trackdump, PrintsEveryChunkAndTheHash)
{
    const RunResult first = run(executableDirPath("trackdump"), "--seed 5");
    ASSERT_EQ(first.status, 0) << first.output;
    std::istringstream lines(first.output);
    std::string line;
    int chunks = 0;
    while (std::getline(lines, line))
    {
        if (line.rfind("chunk ", 0) == 0)
        {
            EXPECT_EQ(line.rfind("chunk " + std::to_string(chunks++) + " left BorderWedge", 0), 0u) << line;
        }
    }
    EXPECT_EQ(chunks, 50);

    char expected[32];
    std::snprintf(expected, sizeof expected, "hash %016" PRIx64, hashTrack(*raceTrack(5)));
    EXPECT_EQ(lastLine(first.output), expected);

    const RunResult second = run(executableDirPath("trackdump"), "--seed 5");
    EXPECT_EQ(second.output, first.output);
}

TEST_F(Trackdump, WritesTheTrackAsObj)
{
    const std::string obj = dir + "/track.obj";
    const RunResult r = run(executableDirPath("trackdump"), "--seed 9 --obj '" + obj + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(obj);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("o chunk_0\nv "), std::string::npos);
    EXPECT_NE(text.find("o chunk_49\n"), std::string::npos);
    EXPECT_NE(text.find("\nf 1/1/1 "), std::string::npos);
}

TEST_F(Trackdump, RejectsBadArguments)
{
    for (const char* args : {"", "--seed", "--seed x", "--seed 12x", "--seed 99999999999", "--frobnicate"})
    {
        const RunResult r = run(executableDirPath("trackdump"), args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: trackdump"), std::string::npos) << args;
    }
}

TEST_F(Trackdump, MissingSlicesStopItWithTheLoadError)
{
    const RunResult r = run(isolatedCopy(false), "--seed 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TrackGenerator::createSlicesMap: load failed for slice 'BorderRegularStart'"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("hash "), std::string::npos);
    // Logged as well as printed.
    std::ifstream log(dir + "/home/Korvane/trackdump.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("load failed for slice 'BorderRegularStart'"), std::string::npos);
}

TEST_F(Trackdump, BadSliceStopsItWithTheLoadError)
{
    const std::string exe = isolatedCopy(true);
    std::ofstream(fs::path(dir) / "bin/resources/slices/Track.slice") << "v 0 0\nv 1 0\nf 1/1/1 3/1/1\n";
    const RunResult r = run(exe, "--seed 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TrackGenerator::createSlicesMap: load failed for slice 'Track'"), std::string::npos)
        << r.output;
}
