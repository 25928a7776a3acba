// velto-data: writes the data files the player reads. Commands: sample OUT, --help.
#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/DataBuilder/SampleData.h"

namespace
{
void PrintHelp()
{
    std::printf("usage: velto-data COMMAND [ARGS]\n"
                "commands:\n"
                "  sample OUT   write the sample Data folder into OUT (created when missing)\n"
                "  --help       list the commands\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        PrintHelp();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "sample") == 0)
        return BuildSampleDataFolder(argv[2]) ? 0 : 1;
    PrintHelp();
    return 2;
}
