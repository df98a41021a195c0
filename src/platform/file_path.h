// Host file-system helpers for the paths the system writes Windows-style.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Maps a path as the system writes it (backslash separators, relative to the working directory,
// letter case as written on Windows) onto this host: backslashes become '/', doubled separators
// collapse, and where a component does not exist exactly, a directory entry that differs only in
// letter case is used (first in sorted order when several). Returns the mapped path (the exact
// mapping when nothing on disk matches, so the caller's open fails with ENOENT).
std::string HostPath(const std::string& systemPath);

// Reads a whole regular file; false with "<path>: <reason>" in error. The
// reason is "cannot open: <strerror>", "cannot open: not a regular file" (a
// FIFO, a device: never waited on), "cannot read: <strerror>" or "file too large".
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>& bytes, std::string& error);
