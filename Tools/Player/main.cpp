// velto-player: runs a Data folder headless through the engine entry points (see --help).
#include <unistd.h>

#include <cstdio>

#include "Tools/Player/PlayerHost.h"

int main(int argc, char** argv)
{
    // Into a pipe (./play's filter, a log viewer) each line goes as it is written, not when a block fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunPlayerHost(argc, argv, STDIN_FILENO);
}
