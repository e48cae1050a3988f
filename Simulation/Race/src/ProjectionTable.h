#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The diagnostic table proj.csv ("SplineParam,Error", one line per ship and
// step) in the client's per-user folder. A race logic replaced by its clone
// lives on for a moment beside the clone: every table of one file shares one
// stream, and a newer table takes the file over. The older one's lines are
// then dropped instead of landing, at its old offset, in the new race's
// table. A table that cannot be opened writes nothing; the race runs all
// the same.
class ProjectionTable
{
public:
    // Starts the table anew: empties the file and writes the header.
    ProjectionTable();
    ~ProjectionTable();

    ProjectionTable(const ProjectionTable&) = delete;
    ProjectionTable& operator=(const ProjectionTable&) = delete;

    void write(float splineParam, float error);

    // Whether this table still owns the file and it is writable.
    bool isOpen() const;

private:
    struct File;
    static std::shared_ptr<File> fileFor(const std::string& path);

    std::shared_ptr<File> _file;
    std::uint64_t _generation = 0;
};
