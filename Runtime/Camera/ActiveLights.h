// The lights one camera's cull found (five runs: directional with the main light first, on-screen spot,
// on-screen point, off-screen spot, off-screen point) and the forward lighting block of one object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rect.h"

class Light;

struct ActiveLight
{
    Light* light = nullptr;
    void* shadowEntry = nullptr;
    bool shadowsPossible = false;
    bool onScreen = false;
    int32_t lightmapMode = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds;
    Rectf screenRect;
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t kind = 0;
    bool offScreen = false;
    float fade = 1.0f;
};

struct ActiveLights
{
    enum Run
    {
        kDirectional = 0,
        kOnScreenSpot = 1,
        kOnScreenPoint = 2,
        kOffScreenSpot = 3,
        kOffScreenPoint = 4,
        kRunCount = 5,
    };
    ActiveLights() : lights(kMemTempAlloc) {}
    void Clear()
    {
        lights.clear();
        hasMainLight = false;
        for (size_t& count : counts)
            count = 0;
    }

    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    size_t counts[kRunCount] = {0, 0, 0, 0, 0};
};

// One forward-lit object's lights; the add-light then vertex-light pointers follow it in the byte array.
struct ForwardLightsBlock
{
    float sh[9][3];
    const ActiveLight* mainLight;
    int32_t addLightCount;
    int32_t vertexLightCount;
    float lastAddLightBlend;
    float lastVertexLightBlend;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetAddLights() const { return GetLights(); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
};
