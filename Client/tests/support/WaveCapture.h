#pragma once

#include <cstddef>
#include <string>

// OpenAL's wave writer recording the mix into a file as it plays
// (ALSOFT_CONF with "drivers = wave"): frames written so far and the level
// of the mix over a stretch of them.
class WaveCapture
{
public:
    // Points OpenAL at a configuration that records into `file`; call before
    // the first sound or music object exists.
    static void recordInto(const std::string& configFile, const std::string& file);

    explicit WaveCapture(const std::string& file);

    // Frames in the file now (0 until the writer has written its header).
    std::size_t frames();
    int rate();
    // Root mean square of the samples of frames [first, last), 0 to 1.
    double level(std::size_t first, std::size_t last);
    // Largest absolute sample of frames [first, last), 0 to 1.
    double peak(std::size_t first, std::size_t last);
    std::size_t seconds(double s) { return static_cast<std::size_t>(s * rate()); }

private:
    bool readHeader();
    template <typename Visit>
    void visit(std::size_t first, std::size_t last, Visit visitSample);

    std::string path;
    bool headerRead = false;
    std::size_t dataStart = 0;
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSample = 0;
    bool isFloat = false;
};
