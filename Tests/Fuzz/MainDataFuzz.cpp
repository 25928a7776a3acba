// Fuzz target: the data-file reader through start-up: the input is the Data folder's "mainData", the rest
// is the sample's; the player host starts the engine on it, loads the first level and runs a few ticks.
#include "Tests/Fuzz/Support/FuzzPlayerRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzPlayerRun s_Run("mainData");
    s_Run.Run(data, size);
    return 0;
}
