// Folder listing, creation and recursive deletion, and the test whether files are in use.
// Paths are made absolute against the current directory unless stated.
#pragma once

#include <set>
#include <string>

// Names left out of folder listings: empty, hidden (leading '.'), "cvs" in any case, backups
// ending in '~', and names of 4 or more characters ending in ".tmp" in any case.
bool ShouldIgnoreFile(const char* name, size_t length);
bool ShouldIgnoreFile(const std::string& name);

// Every entry but ".", ".." and ignored names, as the given path joined with the entry name.
// False when the folder cannot be opened.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& outPaths);

// True when the directory exists or was made (mode 0755); false when a file is in the way.
bool CreateDirectory(const std::string& path);
// Creates the path and every missing parent.
bool CreateDirectoryRecursive(const std::string& path);

// Deletes a file, a link (never what it points to) or a folder with everything in it.
// 0 on success, else an error code. The path is used as given.
int DeleteFilesAndDirsRecursive(const std::string& path);
// False for an empty path, which never means the current directory here.
bool DeleteFileOrDirectory(const std::string& path);

// A folder is in use when anything in it is; a regular file when it cannot be opened or another
// holder has an advisory lock on it.
bool IsFileOrDirectoryInUse(const std::string& path);
