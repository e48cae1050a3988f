/*
 * Makes OpenAL write its sound to a wave file and measures loudness in that file. recordInto sets
 * up the environment and must run before the audio device is opened. A WaveCapture then reads the
 * header once, works out the frame count from the file's current size, and passes ranges of
 * samples through visit to level and peak. Positions are frames, where one frame holds a sample
 * for each channel.
 */
#include "WaveCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/stat.h>

namespace
{
std::uint32_t little32(const unsigned char* p)
{
    // The bytes 44 AC 00 00 (hex) give 44100. The top byte is widened to unsigned first, because
    // shifting a value of 128 or more by 24 would overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t little16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A file that does not exist counts as empty.
std::size_t fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}
}  // namespace

void WaveCapture::recordInto(const std::string& configFile, const std::string& file)
{
    std::ofstream config(configFile, std::ios::trunc);
    // Without dither, silence is written as zeros.
    config << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
              "dither = false\n"
              "[wave]\nfile = "
           << file << "\n";
    // Closed here so that the text is on disk before the variables point OpenAL to it.
    config.close();
    // The final 1 replaces values already set, so an earlier choice of the null driver does not
    // win.
    setenv("ALSOFT_CONF", configFile.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

WaveCapture::WaveCapture(const std::string& file)
    : path(file)
{
}

// Returns false while the file is absent or its header incomplete, and tries again on the next
// call; success is remembered.
bool WaveCapture::readHeader()
{
    if (headerRead)
        return true;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(256);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return false;
    // A chunk is a four-letter id, a four-byte size and the body. With a 16-byte fmt chunk at 12,
    // the next one starts at 36; if that is data, the samples start at 44.
    for (std::size_t at = 12; at + 8 <= got;)
    {
        const std::uint32_t size = little32(&head[at + 4]);
        if (std::memcmp(&head[at], "fmt ", 4) == 0 && at + 8 + 16 <= got)
        {
            const unsigned char* fmt = &head[at + 8];
            std::uint16_t tag = little16(fmt);
            channels = little16(fmt + 2);
            sampleRate = static_cast<int>(little32(fmt + 4));
            // The field holds bits, so 16 becomes 2 bytes.
            bytesPerSample = little16(fmt + 14) / 8;
            // The extensible format names the real one at the start of its GUID.
            if (tag == 0xFFFE && size >= 40 && at + 8 + 26 <= got)
                tag = little16(fmt + 24);
            // Format tag 3 is floating point; 1 is integer PCM.
            isFloat = tag == 3;
        }
        else if (std::memcmp(&head[at], "data", 4) == 0)
        {
            dataStart = at + 8;
            // The format must have been read before the data chunk, or the sizes would be unknown.
            headerRead = channels > 0 && bytesPerSample > 0;
            return headerRead;
        }
        // Bodies of odd length are followed by a pad byte, so a size of 17 moves on by 26.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Uses the file's size rather than the size field in the header, so the count can grow during
// recording. With samples from byte 44 and 4 bytes per frame, a file of 1046 bytes has 250 frames;
// the 2 spare bytes are dropped.
std::size_t WaveCapture::frames()
{
    if (!readHeader())
        return 0;
    const std::size_t size = fileSize(path);
    return size > dataStart ? (size - dataStart) / (static_cast<std::size_t>(channels * bytesPerSample)) : 0;
}

int WaveCapture::rate()
{
    readHeader();
    // The fallback is the rate that recordInto asks for.
    return sampleRate > 0 ? sampleRate : 44100;
}

// Covers frames from first up to but not including last, and hands over the samples of all
// channels one by one, scaled to about -1 to 1.
template <typename Visit>
void WaveCapture::visit(std::size_t first, std::size_t last, Visit visitSample)
{
    // A range past the end is cut to what has been recorded.
    last = std::min(last, frames());
    if (first >= last)
        return;
    const std::size_t frameBytes = static_cast<std::size_t>(channels * bytesPerSample);
    std::vector<char> data((last - first) * frameBytes);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(dataStart + first * frameBytes));
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // Counts the bytes really read, so a short read gives fewer samples.
    const std::size_t samples = static_cast<std::size_t>(in.gcount()) / static_cast<std::size_t>(bytesPerSample);
    for (std::size_t i = 0; i < samples; ++i)
    {
        const char* p = data.data() + i * static_cast<std::size_t>(bytesPerSample);
        double value = 0.0;
        if (isFloat && bytesPerSample == 4)
        {
            float f;
            std::memcpy(&f, p, 4);
            value = f;
        }
        else if (bytesPerSample == 2)
        {
            std::int16_t s;
            std::memcpy(&s, p, 2);
            // 16384 becomes 0.5 and -32768 becomes -1.
            value = s / 32768.0;
        }
        else if (bytesPerSample == 1)
        {
            // Eight-bit samples are unsigned with silence at 128.
            value = (static_cast<unsigned char>(*p) - 128) / 128.0;
        }
        visitSample(value);
    }
}

// Root mean square over all channels together: samples of 0.5 and -0.5 give 0.5. An empty range
// gives 0.
double WaveCapture::level(std::size_t first, std::size_t last)
{
    double sum = 0.0;
    std::size_t count = 0;
    visit(first, last, [&](double v) {
        sum += v * v;
        ++count;
    });
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// Takes the magnitude, so a dip to -0.8 outranks a rise to 0.6.
double WaveCapture::peak(std::size_t first, std::size_t last)
{
    double largest = 0.0;
    visit(first, last, [&](double v) { largest = std::max(largest, std::fabs(v)); });
    return largest;
}
