// PlayerHost: velto-player's main routine: a headless Linux shell that drives the engine entry points in
// the application shell's order and runs display-link ticks until the frame count, a quit command or a
// script's quit request ends it.
#pragma once

#include "Tools/Player/HostControls.h"

// Returns the process exit code: 0 after a clean run, 1 when start-up failed, 2 for a bad command line.
// Control commands are read from `controlFd` (-1: none) between ticks. A host run inside a process that
// already runs the engine's runtime (tests) passes `ownsRuntime` false: the runtime is then neither set up
// nor cleaned up by the run.
int RunPlayerHost(int argc, char** argv, int controlFd, bool ownsRuntime = true);

// A command from a tool that runs the host in-process (a playtest bot's tap), posted while a frame runs:
// it applies before the frame of the next tick, or of the tick `afterTicks` later (the application may be
// paused meanwhile, with no frame to post from), after that tick's script lines, exactly as a --script
// line stamped with that tick would; a --record file writes it as that line.
void PostHostCommand(const ScriptedCommand& command, int afterTicks = 0);
