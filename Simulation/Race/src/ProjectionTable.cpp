#include "ProjectionTable.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "Logger/Logger.h"
#include "Utils.h"

struct ProjectionTable::File
{
    std::mutex mutex;
    std::ofstream stream;
    std::uint64_t generation = 0;
};

// One open file per path: the per-user folder may change between races.
std::shared_ptr<ProjectionTable::File> ProjectionTable::fileFor(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<File>> files;
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = files.begin(); it != files.end();)
        it = it->second.expired() ? files.erase(it) : std::next(it);
    std::shared_ptr<File> file = files[path].lock();
    if (!file)
    {
        file = std::make_shared<File>();
        files[path] = file;
    }
    return file;
}

ProjectionTable::ProjectionTable()
{
    std::string path;
    try
    {
        path = userDataPath("proj.csv", "Korvane");
    }
    catch (const std::exception& e)
    {
        Logger::instance().error("[Race] Cannot open proj.csv: {}", e.what());
        return;
    }

    _file = fileFor(path);
    std::lock_guard<std::mutex> lock(_file->mutex);
    // Closing first puts the older table's buffered lines into the file
    // that is emptied next, so none of them reach the new table.
    _file->stream.close();
    _file->stream.clear();
    _file->stream.open(path, std::ios::out | std::ios::trunc);
    _generation = ++_file->generation;
    if (!_file->stream.is_open())
    {
        Logger::instance().error("[Race] Cannot open {}", path);
        return;
    }
    _file->stream << "SplineParam,Error" << std::endl;
}

ProjectionTable::~ProjectionTable()
{
    if (!_file)
        return;
    std::lock_guard<std::mutex> lock(_file->mutex);
    if (_file->generation == _generation)
        _file->stream.flush();
}

void ProjectionTable::write(float splineParam, float error)
{
    if (!_file)
        return;
    std::lock_guard<std::mutex> lock(_file->mutex);
    // Flushed line by line: a table read while the race runs, or left by a
    // program that stopped abruptly, holds every step taken so far.
    if (_file->generation == _generation && _file->stream.is_open())
        _file->stream << splineParam << ',' << error << std::endl;
}

bool ProjectionTable::isOpen() const
{
    if (!_file)
        return false;
    std::lock_guard<std::mutex> lock(_file->mutex);
    return _file->generation == _generation && _file->stream.is_open() && _file->stream.good();
}
