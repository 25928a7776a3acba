// Fuzz target: the player host's command line. The input's NUL-separated pieces are the arguments after
// the program name.
// fuzz-link: velto_playerhost
#include <string>
#include <vector>

#include "Tests/Fuzz/Support/FuzzSupport.h"
#include "Tools/Player/PlayerOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    std::vector<std::string> args{"velto-player"};
    std::string current;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\0')
        {
            args.push_back(current);
            current.clear();
        }
        else
            current.push_back(static_cast<char>(data[i]));
    }
    if (!current.empty())
        args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    PlayerOptions options;
    std::string error;
    ParsePlayerOptions(static_cast<int>(args.size()), argv.data(), options, error);
    return 0;
}
