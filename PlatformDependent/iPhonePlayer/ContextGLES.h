// ContextGLES: the OpenGL ES context the shell created for the main display, made current on the
// rendering thread by the device creators and the devices' thread-ownership operations.
#pragma once

namespace ContextGLES
{
// Fetches the shell's contexts, asks it to start main-screen rendering and makes the main context
// current; false when the shell has no data context.
bool Create(int apiLevel);
// Makes the main display's context current, asking the shell for it when not yet known.
void Acquire();
bool IsValid();
bool HandleInvalidState(bool* needReset);
// Forgets the contexts (a new shell).
void Reset();
} // namespace ContextGLES

// Hands the functions above (and present) to the OpenGL ES devices.
void RegisterContextGLESServices();

void AcquireGLES20Context();
void ReleaseGLES20Context();
void AcquireGLES30Context();
void ReleaseGLES30Context();
void ShutdownGLES30();
