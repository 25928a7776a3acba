// Scene culling: frustum tests over the node bounds, then the node tests on the survivors. There is no
// occlusion kit on this platform, so the occlusion entry points cull by frustum.
#include "Runtime/Camera/SceneCulling.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31u))) == 0)
        return false;
    if (node.renderer == nullptr || node.pendingRemoval)
        return false;
    if (node.lodLevelMask != 0)
    {
        const uint8_t mask =
            parameters.lodMasks != nullptr && node.lodGroupIndex < parameters.lodGroupCount ? parameters.lodMasks[node.lodGroupIndex] : 0;
        if ((node.lodLevelMask & mask) == 0)
            return false;
    }
    const float distance = parameters.layerFarCullDistances[uint32_t(node.layer) & 31u];
    if (parameters.layerCull == kLayerCullSpherical)
    {
        if (distance == 0.0f)
            return true;
        return SqrMagnitude(bounds.GetCenter() - parameters.position) <= distance * distance;
    }
    if (parameters.layerCull == kLayerCullPlanar)
    {
        const Plane plane(parameters.cullingPlanes[5].GetNormal(), distance);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    return true;
}

void ProcessIndexListIsNodeVisible(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                   const SceneCullingParameters& parameters)
{
    int kept = 0;
    for (int k = 0; k < list.size; ++k)
    {
        const int index = list.indices[k];
        if (IsNodeVisible(nodes[index], bounds[index], parameters))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

namespace
{
// The frustum test of IntersectAABBPlaneBounds, with the same arithmetic, where the loop over the
// boxes can keep it inline: a call per box and plane was a good part of a cull.
inline bool InsideAllPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int p = 0; p < count; ++p)
    {
        const Vector3f& n = planes[p].m_Normal;
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        if (Dot(n, box.m_Center) + planes[p].m_Distance + reach < 0.0f)
            return false;
    }
    return true;
}
} // namespace

void CullSceneWithoutUmbra(const SceneCullingParameters& parameters, CullingOutput& output)
{
    for (int c = 0; c < kVisibleListCount; ++c)
    {
        const RendererCullData& source = parameters.renderers[c];
        IndexList& list = output.visible[c];
        int size = 0;
        for (size_t i = 0; i < source.rendererCount && size < list.capacity; ++i)
            if (InsideAllPlanes(source.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
                list.indices[size++] = int32_t(i);
        list.size = size;
        if (size > 0)
            ProcessIndexListIsNodeVisible(list, source.nodes, source.bounds, parameters);
    }
}

void CullSceneWithUmbra(SceneCullingParameters& parameters, CullingOutput& output)
{
    // Without an occlusion kit every query fails: occlusion is off for the rest of this cull.
    parameters.useOcclusionCulling = 0;
    parameters.useShadowCasterCulling = 0;
    CullSceneWithoutUmbra(parameters, output);
}

void CullShadowCastersWithUmbra(const SceneCullingParameters&, const CullingOutput&,
                                SceneCullingParameters& casterParameters, CullingOutput& casterOutput)
{
    CullSceneWithoutUmbra(casterParameters, casterOutput);
}

void InitIndexList(IndexList& list, size_t capacity)
{
    list.indices = capacity > 0 ? static_cast<int32_t*>(VELTO_MALLOC(kMemTempAlloc, capacity * sizeof(int32_t))) : nullptr;
    list.size = 0;
    list.capacity = int32_t(capacity);
}

void DestroyIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        VELTO_FREE(kMemTempAlloc, list.indices);
    list = IndexList();
}

void CreateCullingOutput(const RendererCullData* sources, CullingOutput& output)
{
    for (int c = 0; c < kVisibleListCount; ++c)
        InitIndexList(output.visible[c], sources[c].rendererCount);
    output.visible[kVisibleListCount] = IndexList();
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (int c = 0; c < kVisibleListCount; ++c)
        DestroyIndexList(output.visible[c]);
    output.visible[kVisibleListCount] = IndexList();
}
