/*
 * Tells a finished PNG from a truncated one by comparing its first 8 and last 12 bytes; the chunks
 * between are not examined.
 */
#include "PngFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length 0, type "IEND", then the type's CRC.
const unsigned char endChunk[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

bool readsAs(std::ifstream& file, const unsigned char* expected, std::size_t size)
{
    // Sized for the longer of the two patterns, so size must not exceed 12.
    char bytes[sizeof endChunk];
    file.read(bytes, static_cast<std::streamsize>(size));
    return file && std::equal(expected, expected + size, reinterpret_cast<const unsigned char*>(bytes));
}
}  // namespace

bool isCompletePngFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // At least 20 bytes, so the two patterns cannot overlap and the seek back from the end stays
    // inside the file.
    if (error || size < sizeof signature + sizeof endChunk)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!readsAs(file, signature, sizeof signature))
        return false;
    file.seekg(-static_cast<std::streamoff>(sizeof endChunk), std::ios::end);
    return readsAs(file, endChunk, sizeof endChunk);
}
