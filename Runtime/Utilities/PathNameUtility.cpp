// Path-name string rules.
#include "Runtime/Utilities/PathNameUtility.h"

// Joins, splits and trims path names as plain string work with no shared state, so the functions
// can be called in any order. The extension functions cut at the last dot or slash, the component
// functions at the last slash. Joining adds or drops one slash at the seam: "a" with "b" and "a/"
// with "/b" both give "a/b".
std::string AppendPathName(const std::string& pathName, const std::string& append)
{
    if (pathName.empty())
        return append;
    if (append.empty())
        return pathName;
    const bool endsWithSlash = pathName.back() == '/';
    const bool startsWithSlash = append.front() == '/';
    if (endsWithSlash && startsWithSlash)
        return pathName + append.substr(1);
    if (!endsWithSlash && !startsWithSlash)
        return pathName + "/" + append;
    return pathName + append;
}

std::string AppendPathNameExtension(const std::string& pathName, const std::string& extension)
{
    if (extension.empty())
        return pathName;
    return pathName + "." + extension;
}

std::string GetPathNameExtension(const std::string& pathName)
{
    // Searching for both characters finds whichever comes last, so a dot in a folder name is not
    // taken for an extension: "a.b/c" stops at the slash and yields an empty string.
    const size_t dot = pathName.find_last_of("./");
    if (dot == std::string::npos || pathName[dot] == '/')
        return std::string();
    return pathName.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& pathName)
{
    const size_t dot = pathName.find_last_of("./");
    if (dot == std::string::npos || pathName[dot] == '/')
        return pathName;
    return pathName.substr(0, dot);
}

std::string DeleteLastPathNameComponent(const std::string& pathName)
{
    const size_t slash = pathName.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return pathName.substr(0, slash);
}

std::string GetLastPathNameComponent(const std::string& pathName)
{
    const size_t slash = pathName.rfind('/');
    if (slash == std::string::npos)
        return pathName;
    return pathName.substr(slash + 1);
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    std::vector<std::string> components;
    size_t start = 0;
    // Running one step past the text closes the last piece without a trailing separator. The
    // length is tested before text[i] is read, so the text needs no terminator.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                components.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return components;
}
