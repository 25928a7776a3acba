// Forward shadows: the shadow maps the forward loop renders before drawing its opaque list (the main
// directional light's and one per shadowing additive light), the screen-space collection of a directional
// light's shadows where the device does it, and the shader values of one shadowed light.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class Light;
struct ActiveLight;

struct ForwardShadowMap
{
    const ActiveLight* light = nullptr;
    RenderTexture* texture = nullptr;
    Matrix4x4f shadowMatrix;
    MinMaxAABB receiverBounds;
};

// The shader values of one shadowed light: "_World2Shadow", "_ShadowMapTexture", the fade values and the
// four half-texel offsets.
void SetLightShadowProps(const Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& matrix,
                         bool zeroFadeZW);

// Renders one light's map and, for a directional light on a device that collects shadows in screen space,
// collects it. `subShaders` holds the chosen sub-shader of each entry of `objects`.
void RenderLightShadowMaps(RenderLoopContext& context, const RenderObjectDataContainer& objects,
                           const dynamic_array<int32_t>& objectsInShadowRange, const int32_t* subShaders,
                           ForwardShadowMap& map, ShadowCameraData& cameraData, bool soft, bool dualLightmaps,
                           bool clear);

// The screen-space shadow texture of a directional light: the receivers in shadow range drawn with their
// collector passes.
RenderTexture* CollectShadows(RenderLoopContext& context, const RenderObjectDataContainer& objects,
                              const dynamic_array<int32_t>& objectsInShadowRange, const int32_t* subShaders,
                              RenderTexture* shadowMap, const Light& light, const Matrix4x4f matrices[4],
                              const float splitDistances[5], const Vector4f splitSpheres[4], bool soft,
                              bool zeroFadeZW, bool clear);

// What the last collection did: records made, whether they came from the temporary allocator, the draws
// and the order of the entries drawn.
struct ShadowCollectionStats
{
    int records = 0;
    bool heapRecords = false;
    int draws = 0;
    dynamic_array<int32_t> order;
};
ShadowCollectionStats& GetLastShadowCollectionStats();

// What the last opaque forward loop decided about shadows: the main shadow light and its receivers' bounds
// (as rendered, grown by 0.01), the additive maps, and the entries in shadow range.
struct ForwardShadowBookkeeping
{
    const ActiveLight* mainLight = nullptr;
    bool mainTexture = false;
    MinMaxAABB mainBounds;
    struct Additive
    {
        const ActiveLight* light;
        MinMaxAABB bounds;
        bool texture;
    };
    // The system heap's: this record is process-wide and outlives the engine's memory manager at exit.
    std::vector<Additive> additive;
    int objectsInShadowRange = 0;
};
ForwardShadowBookkeeping& GetLastForwardShadowBookkeeping();
