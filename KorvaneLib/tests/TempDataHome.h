#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

// Points XDG_DATA_HOME (and HOME) at a fresh folder for one test and puts
// both back afterwards, so tests never see each other's files or the real home.
class TempDataHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _oldXdg = get("XDG_DATA_HOME");
        _oldHome = get("HOME");
        const std::string parent = _oldXdg ? *_oldXdg : std::filesystem::temp_directory_path().string();
        std::string pattern = parent + "/korvanelib-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        setenv("HOME", (root + "/home").c_str(), 1);
    }

    void TearDown() override
    {
        restore("XDG_DATA_HOME", _oldXdg);
        restore("HOME", _oldHome);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string root;

private:
    static std::optional<std::string> get(const char* name)
    {
        const char* value = std::getenv(name);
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
};
