// The command-line arguments the shell passed at start-up.
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

namespace
{
int s_Argc = 0;
const char* const* s_Argv = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;

char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The argument is '-' followed by the name, compared without regard to ASCII case.
bool IsSwitch(const char* argument, const std::string& name)
{
    if (!argument || argument[0] != '-' || strlen(argument + 1) != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (ToLowerAscii(argument[i + 1]) != ToLowerAscii(name[i]))
            return false;
    return true;
}
} // namespace

void SetupArgv(int argc, const char* const* argv)
{
    s_Argc = argv ? argc : 0;
    s_Argv = argv;
    s_BatchMode = HasARGV("batchmode");
    s_Automated = HasARGV("automated");
}

int GetArgc()
{
    return s_Argc;
}

const char* const* GetArgv()
{
    return s_Argv;
}

bool HasARGV(const std::string& name)
{
    for (int i = 0; i < s_Argc; ++i)
        if (IsSwitch(s_Argv[i], name))
            return true;
    return false;
}

std::vector<std::string> GetValuesForARGV(const std::string& name)
{
    std::vector<std::string> values;
    for (int i = 0; i < s_Argc; ++i)
    {
        if (!IsSwitch(s_Argv[i], name))
            continue;
        for (int j = i + 1; j < s_Argc && s_Argv[j] && s_Argv[j][0] != '-'; ++j)
            values.push_back(s_Argv[j]);
        break;
    }
    return values;
}

std::string GetFirstValueForARGV(const std::string& name)
{
    const std::vector<std::string> values = GetValuesForARGV(name);
    return values.empty() ? std::string() : values.front();
}

bool IsHumanControllingUs()
{
    return !(s_BatchMode || s_Automated);
}
