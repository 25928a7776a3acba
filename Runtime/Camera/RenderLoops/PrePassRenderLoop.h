// The light pre-pass render loop: the opaque list is drawn in three steps. The base pass draws every
// object's "PREPASSBASE" passes into a screen-sized normals buffer sharing the camera target's depth and
// marks each pixel in the stencil buffer (pre-pass object, fully real-time lit, beyond the shadow distance,
// lighting layer); the lighting pass draws one volume per light into a light buffer, limited by those marks;
// the final pass draws every object again with its "PREPASSFINAL" passes reading the light buffer. Objects
// without a pre-pass sub-shader are handed back for the forward loop.
#pragma once

#include <cstdint>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLights;

// The stencil bits of the layers that some light does not light: the first four such layers in layer order
// get bits 3, 2, 1 and 0; further ones get none.
struct LightingLayers
{
    explicit LightingLayers(uint32_t mask);

    uint32_t layerMask;
    int32_t layerToStencilBit[32];
    int32_t layerCount;
};

// Stencil marks of the base pass.
enum
{
    kPrePassStencilObject = 128,
    kPrePassStencilRealtimeLit = 64,
    kPrePassStencilBeyondShadowDistance = 32,
    kPrePassStencilScratch = 16,
};

void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& leftover, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, RenderTexture*& mainShadowTexture, ActiveLights& lights,
                         bool linear, bool& depthHasOwnSurface);

bool RenderPrePassObjectSorter(const RenderObjectData& a, const RenderObjectData& b);

// The shadow distance of the frame is the context's shadow cull data's (the quality level's without
// one); a test may answer it instead.
struct PrePassShadowHooks
{
    float (*shadowDistance)(const RenderLoopContext& context) = nullptr;
};
void SetPrePassShadowHooks(const PrePassShadowHooks& hooks);
// The distance shadows reach in this frame: the hook's, else the frame's shadow culling's, else the quality's.
float PrePassShadowDistance(const RenderLoopContext& context);
const PrePassShadowHooks& GetPrePassShadowHooks();
