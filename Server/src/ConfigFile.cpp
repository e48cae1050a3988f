/*
 * Loads an INI-style file into nested maps, serves and changes values there, and writes the maps
 * back. A change made with set reaches the disk only through save. The maps are sorted, so save
 * writes sections and keys in that order and not in the file's, and comment lines are not kept.
 */
#include "ConfigFile.h"

#include <fstream>
#include <iostream>

ConfigFile::ConfigFile(const std::string& path) : path(path) {}

// Merges into the present content: a key that occurs again is overwritten, the others stay.
bool ConfigFile::load()
{
    std::ifstream in(path);
    if (!in.is_open())
        return false;

    std::string section;
    std::string line;
    while (in.good())
    {
        if (!std::getline(in, line))
            break;
        // A file written on Windows ends its lines with CR LF: both are the line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The shortest entry that counts has 3 characters, such as a=1.
        if (line.size() <= 2 || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Splits at the first sign, so a=b=c gives key a and value b=c.
        const std::string::size_type eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Nothing is trimmed: blanks belong to the key and the value.
        set(section, line.substr(0, eq), line.substr(eq + 1));
    }
    return true;
}

bool ConfigFile::save()
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out.is_open())
        return false;

    for (const auto& [name, keys] : content)
    {
        // The empty name sorts first, so its keys stand before any header and load finds them
        // there again.
        if (!name.empty())
            out << '[' << name << "]\n";
        for (const auto& [key, value] : keys)
            out << key << '=' << value << '\n';
        out << '\n';
    }
    return true;
}

const std::string& ConfigFile::get(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const
{
    const auto s = content.find(section);
    if (s == content.end())
        return defaultValue;
    const auto k = s->second.find(key);
    if (k == s->second.end())
        return defaultValue;
    return k->second;
}

void ConfigFile::set(const std::string& section, const std::string& key, const std::string& value)
{
    content[section][key] = value;
}

void ConfigFile::dump() const
{
    std::cout << "File name : " << path << '\n';
    for (const auto& [name, keys] : content)
    {
        if (!name.empty())
            std::cout << '[' << name << "]\n";
        for (const auto& [key, value] : keys)
            std::cout << key << '=' << value << '\n';
    }
}
