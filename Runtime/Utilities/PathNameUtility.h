// Path-name string rules: joining, extensions, last components and splitting. '/' is the only
// separator; nothing here touches the file system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

std::string AppendPathName(const std::string& pathName, const std::string& append);
// The path when the extension is empty, else path + "." + extension.
std::string AppendPathNameExtension(const std::string& pathName, const std::string& extension);
// The text after the last '.', empty when a '/' comes after it or there is none.
std::string GetPathNameExtension(const std::string& pathName);
std::string DeletePathNameExtension(const std::string& pathName);
// The text before the last '/', empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& pathName);
// The text after the last '/', the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& pathName);
// The pieces between separators; empty pieces are skipped.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator);
