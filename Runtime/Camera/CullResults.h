// CullResults: what one camera's cull fills and its render loop reads: the visible nodes (with a copy of
// each renderer's placement), the lights, the culling inputs and outputs and the LOD state. Every array
// lives in temporary memory; the culling output's buffers are created by Init and freed with the record.
// Also the per-cull steps that run between the frustum tests and the render: the will-render callbacks
// and the transform caching.
#pragma once

#include <cstdint>

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Containers/dynamic_array.h"

class Shader;
struct ShadowCullData;

// The replacement shader of a cull; a null shader means none.
struct ShaderReplaceData
{
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    uint8_t replacementTagSet = 0;
};

struct ShadowedLight
{
    int32_t lightIndex = 0;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // One index list per renderer source, with the source's count as capacity. Without an occlusion kit
    // list 5 stays null whatever the occlusion data says.
    void Init(const UmbraTomeData& occlusionData, const RendererCullData* sources);

    CullingOutput sceneCullingOutput;
    dynamic_array<VisibleNode> nodes;
    ActiveLights activeLights;
    dynamic_array<uint32_t> forwardLightIndices;
    dynamic_array<uint32_t> forwardLightOffsets;
    dynamic_array<ShadowedLight> shadowedLights;
    SceneCullingParameters sceneCullParameters;
    dynamic_array<uint8_t> lodMasks;
    dynamic_array<float> lodFades;
    dynamic_array<SceneNode> treeSceneNodes;
    dynamic_array<AABB> treeBoundingBoxes;
    ShadowCullData* shadowCullData = nullptr;
    // The camera values the light culling reads (the planes point into sceneCullParameters).
    LightCullingInput lightCullingInput;
    ShaderReplaceData shaderReplaceData;
    uint8_t isCulled = 0;
};

// Sends "OnWillRenderObject" to the owner of each renderer, with scene additions and removals refused
// meanwhile.
void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);
// Refreshes each node's renderer when dirty and copies its placement into the node.
void CacheTransformInfo(dynamic_array<VisibleNode>& nodes);
