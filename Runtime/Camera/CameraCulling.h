// Camera culling: the request for one cull of one camera, and the scene and light passes that turn a
// camera's culling inputs into its cull results.
#pragma once

#include <cstdint>

#include "Runtime/Camera/CullResults.h"

class Camera;

// Bits of CameraCullingParameters::cullFlag.
enum CullFlag
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// The request for one cull.
struct CameraCullingParameters
{
    explicit CameraCullingParameters(Camera& camera, uint32_t flags) : cullingCamera(&camera), cullFlag(flags) {}

    Camera* cullingCamera;
    ShaderReplaceData explicitShaderReplace;
    uint32_t cullFlag;
    void* umbraDebugRenderer = nullptr;
    int32_t umbraDebugFlags = 0;
};

// The visibility pass over the five renderer sources, then lights, notifications and transform caching.
void CullScene(SceneCullingParameters& parameters, CullResults& results);
// Active lights and per-object light lists, from the placements the visible nodes carry (CullScene
// copies them in as it makes the nodes).
void CullLights(const SceneCullingParameters& parameters, CullResults& results);
