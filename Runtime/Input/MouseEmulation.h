// Mouse emulation from touches, run by InputProcess after the frame's snapshot is taken.
#pragma once

void SimulateMouseInput();
// Forgets the previous frame's finger count and mean position (input start and shutdown).
void ResetMouseEmulation();
