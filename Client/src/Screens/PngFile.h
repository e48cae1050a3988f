#pragma once

#include <string>

// Whether the file at `path` holds a whole PNG: the PNG signature first and
// the closing IEND chunk last. A write cut short (a full disk) leaves a file
// without its end; a path that is no regular file holds no picture at all.
bool isCompletePngFile(const std::string& path);
