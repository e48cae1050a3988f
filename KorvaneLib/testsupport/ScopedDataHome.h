#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

// Points XDG_DATA_HOME (and, when asked, HOME) at a fresh folder while it
// lives, then puts both back and removes the folder, so a test leaves
// nothing behind and never sees the developer's real per-user files.
// The folder is made inside the current XDG_DATA_HOME when that is an
// absolute path (ctest gives every test program one under the build tree),
// otherwise inside the temporary folder (TMPDIR).
class ScopedDataHome
{
public:
    enum class Home { Keep, Replace };

    explicit ScopedDataHome(const std::string& prefix, Home home = Home::Keep)
        : _oldXdg(get("XDG_DATA_HOME")), _oldHome(get("HOME"))
    {
        const bool absolute = _oldXdg && !_oldXdg->empty() && (*_oldXdg)[0] == '/';
        const std::string parent = absolute ? *_oldXdg : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(parent);
        std::string pattern = parent + "/" + prefix + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder in " + parent);
        _path = pattern;
        setenv("XDG_DATA_HOME", _path.c_str(), 1);
        _replacedHome = home == Home::Replace;
        if (_replacedHome)
            setenv("HOME", (_path + "/home").c_str(), 1);
    }

    ~ScopedDataHome()
    {
        restore("XDG_DATA_HOME", _oldXdg);
        if (_replacedHome)
            restore("HOME", _oldHome);
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }

    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::string& path() const { return _path; }

    // For a test program's main: under ctest the program already has its
    // folder; a test discovery or a run by hand gets a temporary one that
    // is removed when main returns.
    static std::unique_ptr<ScopedDataHome> forProgram(const std::string& prefix)
    {
        const auto xdg = get("XDG_DATA_HOME");
        if (xdg && !xdg->empty() && (*xdg)[0] == '/')
            return nullptr;
        return std::make_unique<ScopedDataHome>(prefix);
    }

private:
    static std::optional<std::string> get(const char* name)
    {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> _oldXdg;
    std::optional<std::string> _oldHome;
    std::string _path;
    bool _replacedHome = false;
};
