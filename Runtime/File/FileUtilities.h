// Whole-file reads and writes, existence tests, file length and moving. Paths are made absolute
// against the current directory (see PathToAbsolutePath).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads length bytes starting at byte start; false when the file cannot be opened or holds fewer
// bytes than asked for.
bool ReadFromFile(const std::string& path, void* buffer, int64_t start, size_t length);
// The whole file; false (and an empty string) on a short read or when its size cannot be told.
bool ReadStringFromFile(std::string* outData, const std::string& path);
bool WriteBytesToFile(const void* data, size_t length, const std::string& path);
// Size in bytes, 0 when the file cannot be opened.
uint64_t GetFileLength(const std::string& path);
// The path is an existing regular file.
bool IsFileCreated(const std::string& path);
// The path is an existing directory.
bool IsDirectoryCreated(const std::string& path);
// Why the path cannot be read as a file ("it is missing", "it is a folder", "it is not a regular file (a device,
// pipe or socket)", "it cannot be opened: Permission denied"); empty for a regular file that opens.
std::string WhyFileCannotBeRead(const std::string& path);
// The text WhyFileCannotBeRead gives for a path where nothing is.
extern const char* const kFileIsMissing;
// Renames a file or folder; true on success.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
