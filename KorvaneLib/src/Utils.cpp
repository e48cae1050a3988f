/*
 * Helpers for locating files and handling text. Per-user paths come from the environment and their
 * folder is created on demand, program paths come from the running executable, and case-blind
 * search builds on the ASCII lowering.
 */
#include "Utils.h"

#include <algorithm>
#include <cctype>
#include <codecvt>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Only absolute paths count; an empty or relative XDG_DATA_HOME falls through to HOME, and with
// neither usable it throws.
std::string dataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    throw std::runtime_error("SHGetKnownFolderPath() failed");
}
}

std::string userDataPath(const std::string& file, const std::string& appFolder)
{
    const std::string folder = dataHome() + "/" + appFolder;

    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        // The error_code form does not throw on file system errors, so callers see a runtime_error
        // for them.
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder, ec))
            throw std::runtime_error("CreateDirectory() failed");
    }
    return folder + "/" + file;
}

std::string executableDirPath(const std::string& file)
{
    std::error_code ec;
    // The link names the running program whatever the working directory is. /opt/app/run gives
    // /opt/app; if it cannot be read, the folder is ".".
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    const std::size_t cut = exe.find_last_of("\\/");
    const std::string folder = (ec || cut == std::string::npos) ? std::string(".") : exe.substr(0, cut);
    return folder + "/" + file;
}

void redirectOutput(const std::string& file, const std::string& appFolder)
{
    (void)file;
    (void)appFolder;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Throws std::range_error when the text cannot be converted.
std::string toUtf8(const std::wstring& text)
{
    std::wstring_convert<std::codecvt_utf8<wchar_t>> converter;
    return converter.to_bytes(text);
}
#pragma GCC diagnostic pop

bool contains(const std::string& haystack, const std::string& needle, bool ignoreCase)
{
    // Both sides are lowered, ASCII only, so accented capitals still differ from their small
    // forms. An empty needle is found in any text.
    if (ignoreCase)
        return toLower(haystack).find(toLower(needle), 0) != std::string::npos;
    return haystack.find(needle, 0) != std::string::npos;
}

std::string toLower(const std::string& text)
{
    std::string result(text);
    // Locale-independent on purpose: only ASCII capitals change, UTF-8 bytes stay.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
    return result;
}
