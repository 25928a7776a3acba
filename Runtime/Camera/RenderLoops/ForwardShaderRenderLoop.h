// The forward render loop: chooses each entry's sub-shader and passes, sorts the passes (opaque front to
// back after the state keys, transparent back to front) and draws them with as few state changes as
// possible, batching consecutive draws of equal state.
#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool noBatching, RenderTexture* mainShadowMap, ActiveLights& activeLights,
                               bool linearLighting, bool clearFrameBuffer);

// Pass set-ups done and skipped (equal state) since the last reset; the benchmarks report them.
struct ForwardRenderLoopStats
{
    uint64_t passSetups = 0;
    uint64_t passSetupsSkipped = 0;
};
const ForwardRenderLoopStats& GetForwardRenderLoopStats();
void ResetForwardRenderLoopStats();

// Whether entry a's first pass sorts before entry b's (shader and material identifiers read as equal).
bool ForwardPassSorts(const RenderObjectData& a, const RenderObjectData& b, bool opaque);
