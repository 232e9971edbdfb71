#pragma once
// Careful access to the files the user names: regular files only, reads with a bound,
// and file identity, so that one output never lands on an input or on another output.
#include <cstddef>
#include <string>

namespace oz::platform {

// Opens `path` for reading if it is a regular file; a folder, a device or a pipe is
// refused without waiting on it. Returns the descriptor, or -1 with `why` set ("it is a
// folder", or the system's reason).
int openRegularFile(const std::string& path, std::string& why);

// Reads all of `path` if it is a regular file of at most `maxBytes` bytes.
bool readSmallFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

// Whether two names are one file: the same device and inode when the file exists, the
// same canonical path (links followed) when it is not made yet. Character devices (a
// terminal, /dev/null) are never one file: writing to them loses nothing.
bool sameFile(const std::string& a, const std::string& b);

// Makes `dir` if needed and checks that a file can be made in it.
bool usableFolder(const std::string& dir, std::string& why);

}  // namespace oz::platform
