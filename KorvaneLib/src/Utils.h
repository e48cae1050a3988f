#pragma once

#include <string>

// Full path of `file` inside the per-user folder `appFolder`
// ($XDG_DATA_HOME/<appFolder>, else $HOME/.local/share/<appFolder>),
// creating the folder when it is missing. Throws std::runtime_error when
// no per-user data folder is known or the folder cannot be created.
std::string userDataPath(const std::string& file, const std::string& appFolder);

// Full path of `file` inside the folder that holds the running program.
std::string executableDirPath(const std::string& file);

// Kept for the entry functions' start-up sequence; output is not redirected.
void redirectOutput(const std::string& file, const std::string& appFolder);

// UTF-8 form of a wide string, each wide character converted on its own.
// Throws std::range_error on a character the converter rejects.
std::string toUtf8(const std::wstring& text);

// Whether `needle` occurs in `haystack`; with ignoreCase both are lowered first.
bool contains(const std::string& haystack, const std::string& needle, bool ignoreCase);

// Lower-case copy: only ASCII 'A' to 'Z' change, every other byte is kept.
std::string toLower(const std::string& text);
