/*
 * Runs the built trackdump program as a separate process and judges it by exit status and printed
 * text. Each test gets a fresh temporary folder, which also serves as the program's data folder
 * and is deleted afterwards. The dump tests build the same seed's track in this process and
 * compare it with the parsed output, float by float and by hash. The slice tests run a copy of the
 * program, so that its resources can be left out or damaged without touching the real ones.
 */
#include <sys/wait.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TrackHash.h"
#include "TrackTestSupport.h"
#include "Utils.h"

namespace fs = std::filesystem;

namespace
{
struct RunResult
{
    // The exit code, or -1 if the command did not exit normally.
    int status;
    // Standard output and standard error together, in the order they arrived.
    std::string output;
};

class Trackdump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs this writable string, which afterwards
        // holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "trackdump-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a trackdump binary with its own per-user folder.
    RunResult run(const std::string& exe, const std::string& args)
    {
        // The paths are quoted to survive spaces, but args is left bare so that the shell splits
        // it into separate arguments. The variable is set for this one command only.
        const std::string command = "XDG_DATA_HOME='" + dir + "/home' '" + exe + "' " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t n;
        // Reading to the end before pclose lets the program finish; closing the pipe early could
        // kill it in the middle of a write.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        const int status = pclose(pipe);
        // pclose returns a wait status, which has to be decoded before it can be compared with an
        // exit code.
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    // A copy of the program in a folder of its own, with or without slices.
    std::string isolatedCopy(bool withSlices)
    {
        // The program takes its slices from the resources folder beside its own binary, so a copy
        // placed here sees only what is put next to it.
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
    // Trailing newlines are skipped first, then the line's start is sought backwards: "a\nhash
    // 1\n\n" gives "hash 1". Empty text gives an empty string.
    const size_t end = text.find_last_not_of('\n');
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}
}

namespace
{
// Reads the floats that follow `label` in a line of the dump.
std::vector<float> fieldsAfter(const std::string& line, const std::string& label, int count)
{
    std::vector<float> values;
    // The spaces on both sides keep a label from matching inside a longer word. A missing label
    // gives an empty vector, which the callers' comparisons reject.
    const size_t at = line.find(" " + label + " ");
    if (at == std::string::npos)
        return values;
    std::istringstream in(line.substr(at + label.size() + 2));
    for (int i = 0; i < count; ++i)
    {
        std::string word;
        in >> word;
        // A word that is not a number becomes 0 but keeps its slot, so labels between the values
        // do not shift the later ones. Words past the end of the line count as 0 too.
        values.push_back(std::strtof(word.c_str(), nullptr));
    }
    return values;
}

std::vector<float> flat(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}

std::vector<float> flat(const glm::quat& q)
{
    // w goes first because the dump prints rotations in that order.
    return {q.w, q.x, q.y, q.z};
}

// Every float of the dump reads back as the very float of the track.
void expectSection(const std::string& line, const std::string& label, const TrackSection& section,
                   const glm::vec3& offset)
{
    // x y z rot w x y z width w
    const std::vector<float> fields = fieldsAfter(line, label, 10);
    // Slots 3 and 8 hold the words "rot" and "width", so the coordinates are slots 0 to 2, the
    // rotation 4 to 7 and the width 9.
    ASSERT_EQ(fields.size(), 10u) << line;
    // Sections are stored relative to the chunk while the dump prints world positions, hence the
    // added offset.
    EXPECT_EQ(std::vector<float>(fields.begin(), fields.begin() + 3), flat(section.position + offset)) << line;
    EXPECT_EQ(std::vector<float>(fields.begin() + 4, fields.begin() + 8), flat(section.orientation)) << line;
    EXPECT_EQ(fields[9], section.width) << line;
}
}

TEST_F(Trackdump, PrintsEveryChunkAndTheStartGridToTheLastBitAndTheHash)
{
    const RunResult first = run(executableDirPath("trackdump"), "--seed 5");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::unique_ptr<Track> track = raceTrack(5);
    std::istringstream lines(first.output);
    std::string line;
    int chunks = 0;
    unsigned grid = 0;
    while (std::getline(lines, line))
    {
        if (line.rfind("chunk ", 0) == 0)
        {
            // Chunks must be printed oldest first, with ids rising from 0, although the track's
            // own list runs the other way.
            const int id = chunks++;
            EXPECT_EQ(line.rfind("chunk " + std::to_string(id) + " left BorderWedge", 0), 0u) << line;
            const TrackChunk* chunk = track->getChunkConst(id);
            ASSERT_NE(chunk, nullptr) << line;
            const TrackChunkGenerationInfo& info = chunk->getGenerationInfo();
            expectSection(line, "start", info.startSection, chunk->getOffset());
            expectSection(line, "end", info.endSection, chunk->getOffset());
            // No offset is added here: the centre is already a world position.
            EXPECT_EQ(fieldsAfter(line, "centre", 3), flat(info.bounds.centre)) << line;
        }
        else if (line.rfind("grid ", 0) == 0)
        {
            // Counted up before use, because grid places start at 1.
            ++grid;
            EXPECT_EQ(line.rfind("grid " + std::to_string(grid) + " pos ", 0), 0u) << line;
            const StartPosition& start = track->startPosition(grid);
            EXPECT_EQ(fieldsAfter(line, "pos", 3), flat(start.position)) << line;
            EXPECT_EQ(fieldsAfter(line, "rot", 4), flat(start.orientation)) << line;
        }
    }
    // The loop checks only the lines it meets, so these counts are what catches missing ones.
    EXPECT_EQ(chunks, 50);
    EXPECT_EQ(grid, 8u);

    char expected[32];
    std::snprintf(expected, sizeof expected, "hash %016" PRIx64, hashTrack(*track));
    EXPECT_EQ(lastLine(first.output), expected);

    // A second process must print the same text byte for byte, so nothing that varies between runs
    // may enter the dump.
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
    // The first vertex has to follow the object's name directly.
    EXPECT_NE(text.find("o chunk_0\nv "), std::string::npos);
    EXPECT_NE(text.find("o chunk_49\n"), std::string::npos);
    EXPECT_NE(text.find("\nf 1/1/1 "), std::string::npos);
}

TEST_F(Trackdump, RejectsBadArguments)
{
    // In turn: no arguments, a missing value, no number, a number with a tail, one too large for a
    // 32-bit int, and an unknown option.
    for (const char* args : {"", "--seed", "--seed x", "--seed 12x", "--seed 99999999999", "--frobnicate"})
    {
        const RunResult r = run(executableDirPath("trackdump"), args);
        // Status 2 marks wrong usage and is distinct from the 1 of a failed slice load.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: trackdump"), std::string::npos) << args;
    }
    const RunResult help = run(executableDirPath("trackdump"), "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--seed", "--obj", "--help"})
        EXPECT_NE(help.output.find("  " + std::string(option) + " "), std::string::npos) << option;
}

TEST_F(Trackdump, MissingSlicesStopItWithTheLoadError)
{
    const RunResult r = run(isolatedCopy(false), "--seed 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TrackGenerator::createSlicesMap: load failed for slice 'BorderRegularStart'"),
              std::string::npos)
        << r.output;
    // A failed run must not print a hash that could pass for a result.
    EXPECT_EQ(r.output.find("hash "), std::string::npos);
    // Logged as well as printed.
    std::ifstream log(dir + "/home/Korvane/trackdump.log");
    // A log that was never written reads as empty text, so the search below fails as it should.
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("load failed for slice 'BorderRegularStart'"), std::string::npos);
}

TEST_F(Trackdump, BadSliceStopsItWithTheLoadError)
{
    const std::string exe = isolatedCopy(true);
    // The face refers to vertex 3 although only two exist. The temporary stream closes at the end
    // of this statement, so the file is complete before the program starts.
    std::ofstream(fs::path(dir) / "bin/resources/slices/Track.slice") << "v 0 0\nv 1 0\nf 1/1/1 3/1/1\n";
    const RunResult r = run(exe, "--seed 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("TrackGenerator::createSlicesMap: load failed for slice 'Track'"), std::string::npos)
        << r.output;
}
