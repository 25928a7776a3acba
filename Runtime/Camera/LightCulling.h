// Light culling: once per camera per frame, the light manager's list becomes the camera's active lights
// (directional with the main light first, then on-screen and off-screen spot and point lights with their
// screen rectangles and fades), and each visible object gets the indices of the active lights reaching it.
#pragma once

#include <cstdint>

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
class Light;

// What the light culling reads of the camera (its culling planes and mask, clip distances and the shadow
// culling values: view position and direction, world-to-clip matrix, shadow distance, shadow sphere).
struct LightCullingInput
{
    const Plane* cullingPlanes = nullptr;
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vector3f viewPosition;
    Vector3f viewDirection;
    Matrix4x4f worldToClip;
    float shadowDistance = 0.0f;
    Vector3f shadowSphereCenter;
    float shadowSphereRadius = 0.0f;
    bool useShadowSphere = false;
};

void FindAndCullActiveLights(const LightCullingInput& input, ActiveLights& out);
// Appends the indices of the active lights reaching one object.
void CullPerObjectLights(const ActiveLights& lights, const AABB& worldBounds, const AABB& localBounds,
                         const Matrix4x4f& localToWorld, float invScale, int rendererType, uint32_t layerMask,
                         bool bakedLit, bool dualLightmaps, dynamic_array<uint32_t>& out);
// The viewport-relative rectangle a point or spot light covers; false when empty.
bool CalculateLightScreenBounds(const LightCullingInput& input, const Light& light, const Matrix4x4f& lightToWorld,
                                Rectf& outRect);
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool absolute, GfxDevice& device);
void ClearScissorRect(bool restore, const int saved[4], GfxDevice& device);
