// ScreenDrawGate: --draw-shots-only. A headless run's frames still run whole (scripts, physics, culling,
// render textures, the present), but while the gate is shut the clears, draws and blits into the main
// display's own framebuffers are dropped: on a software rasterizer filling the screen is most of a frame's
// cost, and only the frames a screenshot reads need their pixels. Reading the screen back while the gate is
// shut is logged as an error, so that a run relying on pixels nobody drew fails instead of judging them.
#pragma once

#include "Platform/GLES/GLFunctions.h"

namespace screengate
{
// Replaces the table's clear, draw, blit, bind and read-back entries with gated ones (once per table; the
// count of dropped calls and the read-back error start again). Framebuffer 0 is taken as bound.
void Install(gles::GLFunctions& table);
// The main display's framebuffers (0, the default one, always counts as the screen; 0 for an unused slot).
void SetScreenFramebuffers(GLuint system, GLuint target, GLuint msaa);
// Shut: what targets the screen is dropped. Open: everything passes (the state outside a gated run).
void SetOpen(bool open);
bool IsOpen();
// Calls dropped since the table was installed, for the player's closing line.
long GetDroppedCalls();
} // namespace screengate
