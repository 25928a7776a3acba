// Shadow maps: for one shadow-casting light, a temporary render texture holding the depth of its casters
// as seen from the light, and the matrices from world space into it. Directional lights split the view
// into up to four cascades side by side in one texture; spot lights get one perspective map; point lights
// a cube map of distances. The map size follows the light's screen size, the quality level and the
// device's memory; casters are culled per light and per cascade, sorted and batched.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Shadows.h"

class RenderTexture;
struct ActiveLight;

struct ShadowCameraData : public ShadowCullData
{
    ShadowCameraData() = default;
    explicit ShadowCameraData(const ShadowCullData& data) : ShadowCullData(data) {}

    int32_t splitCount = 1;
    float splitDistances[5] = {};
    float splitPercentages[5] = {};
    Vector4f splitSpheres[4];
    int32_t resolutionShift = 0;
};

struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f viewProjectionMatrix;
    Matrix4x4f shadowMatrix;
    Vector3f splitSphereCentre;
    float splitSphereRadius = -1e9f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float depthNear = 0.0f;
    float depthFar = 0.0f;
};

void CalculatePSSMDistances(float nearPlane, float farPlane, int splitCount, float outDistances[5],
                            float outPercentages[5]);

// The split count and boundaries of one light: cascades only for a directional light seen by a
// perspective camera on a device that collects shadows in screen space.
void CalculateShadowSplits(ShadowCameraData& data, int lightType, bool orthographic, bool screenSpaceCollection,
                           int qualityCascades, float cameraNear);

// The side of the map (before the memory budget). pixelSize: max(width, height) of the light on screen.
int CalculateShadowMapSize(int lightType, float viewWidth, float viewHeight, float pixelSize, int resolutionShift,
                           float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize);

// The atlas of a split count: columns and rows.
void GetShadowCascadeLayout(int splitCount, int& columns, int& rows);

// Renders the light's map; null when there is nothing to draw (the caller then renders the light without
// shadows). The returned texture is a temporary one the caller hands back.
RenderTexture* RenderShadowMaps(ShadowCameraData& data, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                                Matrix4x4f outMatrices[4]);

// Narrows each caster's visibleCascades to the cascades that need it.
void CullDirectionalCascades(ShadowCasters& casters, const ShadowCascadeInfo* cascades, int cascadeCount,
                             const Matrix4x4f& lightRotation, const Vector3f& lightDirection,
                             const ShadowCullData& data, int projection);

// What the last RenderShadowMaps drew, for tests and benchmarks: the casters found, the viewports and
// the caster records drawn.
struct ShadowMapDrawStats
{
    int casterCount = 0;
    int drawnRecords = 0;
    int viewports[4][4] = {};
    int viewportCount = 0;
    // Per drawn directional cascade: the projection times view it was drawn with, and the matrix receivers
    // look it up through (world to texture coordinates), so tests can check the two agree.
    Matrix4x4f drawnViewProjections[4];
    Matrix4x4f lookups[4];
    int width = 0;
    int height = 0;
    int filterMode = -1; // the map's filter mode: 0 point, 1 bilinear; -1 when no map was taken
};
const ShadowMapDrawStats& GetLastShadowMapDrawStats();
