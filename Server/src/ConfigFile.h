#pragma once

#include <map>
#include <string>

// An INI-style text file: "[Section]" header lines and "key=value" lines.
// Keys before the first header belong to the section with the empty name.
class ConfigFile
{
public:
    explicit ConfigFile(const std::string& path);
    virtual ~ConfigFile() = default;

    // False only when the file cannot be opened; the content is then unchanged.
    bool load();
    // Replaces the file with the whole content; false when it cannot be opened.
    bool save();

    // The stored value, or defaultValue itself when the section or key is absent.
    const std::string& get(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Diagnostic print of the content to the standard output.
    void dump() const;

    const std::string& getPath() const { return path; }

private:
    std::string path;
    std::map<std::string, std::map<std::string, std::string>> content;
};
