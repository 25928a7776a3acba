// velto-player: runs a Data folder headless through the engine entry points (see --help).
#include <unistd.h>

#include "Tools/Player/PlayerHost.h"

int main(int argc, char** argv)
{
    return RunPlayerHost(argc, argv, STDIN_FILENO);
}
