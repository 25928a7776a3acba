// Scene culling: the culling inputs a camera prepares, the scene's node record, and the functions that
// turn the inputs into index lists of visible nodes, by frustum or through the occlusion kit when the
// level carries occlusion data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class BaseRenderer;
struct CullResults;
namespace Occlusion
{
class Tome;
class QueryExt;
class Visibility;
class CameraTransform;
class GateStateVector;
}
struct OcclusionRecord;

// One registered renderer of the scene (or a one-frame renderer), parallel to its bounds.
struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    int32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint32_t lodGroupIndex = 0;
    uint32_t lodLevelMask = 0;
    uint8_t wantsWillRender = 0;
    uint8_t boundsDirty = 0;
    uint8_t pendingRemoval = 0;
};

// The loaded occlusion data and its companion (always null).
struct UmbraTomeData
{
    const Occlusion::Tome* tome = nullptr;
    const void* context = nullptr;
};

// Node indices of one renderer source; list 5 of a culling output carries the occlusion record instead.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
};

enum
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediate = 2,
    kCameraIntermediate = 3,
    kTreeRenderers = 4,
    kVisibleListCount = 5,
    kCullingOutputListCount = 6,
};

struct CullingOutput
{
    IndexList visible[kCullingOutputListCount];
    // The kit's visibility record over list 0's storage, with occlusion data only (list 5 stays empty).
    OcclusionRecord* occlusion = nullptr;
};

enum LayerCullMode
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullingParameters
{
    enum
    {
        kMaxCullingPlanes = 10,
        kNumLayers = 32,
    };
    Vector3f lodPosition;
    float lodFieldOfView = 0.0f;
    float orthoSize = 0.0f;
    int32_t cameraPixelHeight = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    int32_t cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    float layerFarCullDistances[kNumLayers] = {};
    int32_t layerCull = kLayerCullNone;
    uint8_t isOrthographic = 0;
    Vector3f lightDir;
    Matrix4x4f worldToClipMatrix;
    Vector3f position;
};

// One renderer source: bounds and nodes in parallel.
struct RendererCullData
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    size_t rendererCount = 0;
};

struct SceneCullingParameters : public CullingParameters
{
    RendererCullData renderers[kVisibleListCount];
    const uint8_t* lodMasks = nullptr;
    size_t lodGroupCount = 0;
    uint8_t useOcclusionCulling = 0;
    uint8_t useShadowCasterCulling = 0;
    uint8_t useLightOcclusionCulling = 0;
    uint8_t excludeLightmappedShadowCasters = 0;
    uint8_t computePerObjectLights = 0;
    uint8_t cullLights = 0;
    int32_t renderPath = 0;
    CullResults* sceneVisbilityForShadowCulling = nullptr;
    UmbraTomeData umbraTome;
    void* umbraDebugRenderer = nullptr;
    Occlusion::QueryExt* umbraQuery = nullptr;
    int32_t umbraDebugFlags = 0;
};

// Frustum and node tests for all five sources; lists keep ascending index order.
void CullSceneWithoutUmbra(const SceneCullingParameters& parameters, CullingOutput& output);
// Occlusion culling: the kit's query for the static nodes, its occlusion buffer for the others, then the
// node tests. A failed query (or no visibility record) clears both occlusion flags and culls by frustum.
void CullSceneWithUmbra(SceneCullingParameters& parameters, CullingOutput& output);
// Shadow-caster culling for a directional light through the kit's shadow culler; without the camera's
// visibility record it culls the casters by frustum.
void CullShadowCastersWithUmbra(const SceneCullingParameters& cameraParameters, const CullingOutput& cameraOutput,
                                SceneCullingParameters& casterParameters, CullingOutput& casterOutput);
// The kit's camera description from the culling inputs.
Occlusion::CameraTransform ExtractUmbraCameraTransformFromCullingParameters(const SceneCullingParameters& parameters);
// Layer, pending removal, LOD mask, layer cull distance.
bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
// Filters the list in place with IsNodeVisible against the source's nodes and bounds.
void ProcessIndexListIsNodeVisible(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                   const SceneCullingParameters& parameters);

// Index lists from temporary memory: capacity entries, size 0.
void InitIndexList(IndexList& list, size_t capacity);
void DestroyIndexList(IndexList& list);
// One list per renderer source with the source's count as capacity; list 5 stays null. With occlusion
// data the output also gets the kit's visibility record over list 0.
void CreateCullingOutput(const RendererCullData* sources, CullingOutput& output,
                         const UmbraTomeData& occlusion = UmbraTomeData());
void DestroyCullingOutput(CullingOutput& output);
