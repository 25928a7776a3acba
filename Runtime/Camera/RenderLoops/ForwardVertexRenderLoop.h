// The vertex-lit render loop: draws one list with each object's vertex-lit sub-shader and its most
// important lights as fixed-function lights (at most the device's light limit, never more than 8).
#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

void DoForwardVertexRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               ActiveLights& activeLights, bool linear, bool clear);
