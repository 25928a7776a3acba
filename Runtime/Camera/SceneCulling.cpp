// Scene culling: frustum tests over the node bounds, then the node tests on the survivors. There is no
// occlusion kit on this platform, so the occlusion entry points cull by frustum.
#include "Runtime/Camera/SceneCulling.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTO_CULL_WITH_AVX 1
#endif

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Geometry/Intersection.h"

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
        return InsideAllPlanes(bounds, &plane, 1);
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


#if VELTO_CULL_WITH_AVX
namespace
{
// Up to eight planes side by side, one per lane; the lanes past the count hold a plane with a zero
// normal and distance, which no box is behind.
struct CullPlaneLanes
{
    alignas(32) float nx[8];
    alignas(32) float ny[8];
    alignas(32) float nz[8];
    alignas(32) float ax[8];
    alignas(32) float ay[8];
    alignas(32) float az[8];
    alignas(32) float d[8];
};

void FillCullPlaneLanes(const Plane* planes, int count, CullPlaneLanes& lanes)
{
    for (int p = 0; p < 8; ++p)
    {
        const bool used = p < count;
        const Vector3f n = used ? planes[p].m_Normal : Vector3f(0.0f, 0.0f, 0.0f);
        lanes.nx[p] = n.x;
        lanes.ny[p] = n.y;
        lanes.nz[p] = n.z;
        lanes.ax[p] = std::fabs(n.x);
        lanes.ay[p] = std::fabs(n.y);
        lanes.az[p] = std::fabs(n.z);
        lanes.d[p] = used ? planes[p].m_Distance : 0.0f;
    }
}

// Every plane of a box at once, with the scalar test's operations in the scalar test's order (and no
// fused multiply-add), so each lane's sum, and the answer, are exactly the scalar one's. Writes the
// index of each box in front of all planes; `out` has room for `count` indices.
__attribute__((target("avx"))) int CullBoxesAgainstPlaneLanes(const AABB* boxes, size_t count,
                                                              const CullPlaneLanes& lanes, int32_t* out)
{
    const __m256 nx = _mm256_load_ps(lanes.nx), ny = _mm256_load_ps(lanes.ny), nz = _mm256_load_ps(lanes.nz);
    const __m256 ax = _mm256_load_ps(lanes.ax), ay = _mm256_load_ps(lanes.ay), az = _mm256_load_ps(lanes.az);
    const __m256 d = _mm256_load_ps(lanes.d);
    const __m256 zero = _mm256_setzero_ps();
    int size = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const AABB& box = boxes[i];
        const __m256 dot =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(nx, _mm256_broadcast_ss(&box.m_Center.x)),
                                        _mm256_mul_ps(ny, _mm256_broadcast_ss(&box.m_Center.y))),
                          _mm256_mul_ps(nz, _mm256_broadcast_ss(&box.m_Center.z)));
        const __m256 reach =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax, _mm256_broadcast_ss(&box.m_Extent.x)),
                                        _mm256_mul_ps(ay, _mm256_broadcast_ss(&box.m_Extent.y))),
                          _mm256_mul_ps(az, _mm256_broadcast_ss(&box.m_Extent.z)));
        const __m256 behind = _mm256_cmp_ps(_mm256_add_ps(_mm256_add_ps(dot, d), reach), zero, _CMP_LT_OQ);
        out[size] = int32_t(i);
        size += _mm256_movemask_ps(behind) == 0 ? 1 : 0;
    }
    return size;
}

bool CullHasAVX()
{
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}
} // namespace
#endif

void CullSceneWithoutUmbra(const SceneCullingParameters& parameters, CullingOutput& output)
{
#if VELTO_CULL_WITH_AVX
    const bool lanesFit = parameters.cullingPlaneCount <= 8 && CullHasAVX();
    CullPlaneLanes lanes;
    if (lanesFit)
        FillCullPlaneLanes(parameters.cullingPlanes, parameters.cullingPlaneCount, lanes);
#endif
    for (int c = 0; c < kVisibleListCount; ++c)
    {
        const RendererCullData& source = parameters.renderers[c];
        IndexList& list = output.visible[c];
        int size = 0;
#if VELTO_CULL_WITH_AVX
        if (lanesFit && source.rendererCount <= size_t(list.capacity))
            size = CullBoxesAgainstPlaneLanes(source.bounds, source.rendererCount, lanes, list.indices);
        else
#endif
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
