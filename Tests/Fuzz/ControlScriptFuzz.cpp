// Fuzz target: the player host's control script ("TICK COMMAND" lines), read from a file as --script does.
// fuzz-link: velto_playerhost
#include <string>
#include <vector>

#include "Tests/Fuzz/Support/FuzzSupport.h"
#include "Tools/Player/HostControls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    const std::string path = FuzzScratchFolder() + "/controls.txt";
    if (!FuzzWriteFile(path, data, size))
        return 0;
    std::vector<ScriptedCommand> commands;
    std::string error;
    if (LoadControlScript(path, commands, error))
    {
        // Ticks never go back in an accepted script.
        for (size_t i = 1; i < commands.size(); ++i)
            if (commands[i].tick < commands[i - 1].tick)
                __builtin_trap();
    }
    return 0;
}
