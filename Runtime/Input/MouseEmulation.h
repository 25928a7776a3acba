// Mouse emulation from touches, run by InputProcess after the frame's snapshot is taken: the mouse
// buttons and position for scripts and axes, and the GUI's mouse events.
#pragma once

struct InputEvent;
struct TouchSnapshotSummary;

void SimulateMouseInput();
// The same from a summary of this frame's snapshot (InputProcess has it at hand).
void SimulateMouseInput(const TouchSnapshotSummary& touches);
// Queues the frame's move or drag event, then the down and up events of buttons 0 and 1.
void SimulateInputEvents(bool button0, bool button1, bool button2);
void GenerateAndSendInputDownUpEvent(int button, bool pressed);
// An event at the mouse position in GUI coordinates (origin at the top left).
void CaptureEventMousePosition(InputEvent& event);
// Forgets the previous frame's finger count and mean position (input start and shutdown).
void ResetMouseEmulation();
