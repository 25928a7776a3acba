// Scene culling: frustum tests over the node bounds, then the node tests on the survivors; with
// occlusion data, the occlusion kit's query and occlusion buffer in place of the frustum tests.
#include "Runtime/Camera/SceneCulling.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELTO_CULL_WITH_AVX 1
#endif

#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/Intersection.h"

// The kit's visibility record and its view of list 0's storage, made with the culling output.
struct OcclusionRecord
{
    // A view over list 0's index storage that doesn't own it: DestroyIndexList frees the memory.
    // Its element count is separate from IndexList::size, so whoever changes one copies the count
    // to the other.
    Occlusion::IndexList staticList;
    Occlusion::Visibility visibility;
};

namespace
{
// The frustum test of IntersectAABBPlaneBounds, with the same arithmetic, where the loop over the
// boxes can keep it inline: a call per box and plane was a good part of a cull.
inline bool InsideAllPlanes(const AABB& box, const Plane* planes, int count)
{
    // With a count of 0 the loop never runs and the box passes.
    for (int p = 0; p < count; ++p)
    {
        const Vector3f& n = planes[p].m_Normal;
        // Half the box's length along the normal. With normal (1,0,0), distance 0, centre x -2 and
        // extent x 3, the sum is -2 + 0 + 3 = 1 and the box stays; with extent x 1 it is -1 and
        // the box is out.
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                            std::fabs(n.z) * box.m_Extent.z;
        // A box that just touches the plane (sum 0) stays. The test is conservative: a box outside
        // near a corner can pass, because no single plane has it fully behind.
        if (Dot(n, box.m_Center) + planes[p].m_Distance + reach < 0.0f)
            return false;
    }
    return true;
}
} // namespace

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    // Masking with 31 keeps the shift in range, so a layer of 33 would test bit 1.
    if ((parameters.cullingMask & (1u << (uint32_t(node.layer) & 31u))) == 0)
        return false;
    // Static slots without a loaded renderer hold a null here, and a node with a deferred removal
    // keeps its slot until the render ends; neither may be drawn.
    if (node.renderer == nullptr || node.pendingRemoval)
        return false;
    // A zero level mask means the node isn't subject to LOD selection.
    if (node.lodLevelMask != 0)
    {
        // Without masks, or with a group index past their count, the mask is 0 and the node is
        // hidden. Otherwise one shared bit is enough: node mask 2 against group mask 3 gives 2, so
        // the node stays.
        const uint8_t mask =
            parameters.lodMasks != nullptr && node.lodGroupIndex < parameters.lodGroupCount ? parameters.lodMasks[node.lodGroupIndex] : 0;
        if ((node.lodLevelMask & mask) == 0)
            return false;
    }
    const float distance = parameters.layerFarCullDistances[uint32_t(node.layer) & 31u];
    if (parameters.layerCull == kLayerCullSpherical)
    {
        // In spherical mode a distance of 0 means the layer has no limit of its own.
        if (distance == 0.0f)
            return true;
        // Squares are compared to spare a root. Only the centre counts: with distance 50, a box
        // centred 60 away is culled even if its extent is 20.
        return SqrMagnitude(bounds.GetCenter() - parameters.position) <= distance * distance;
    }
    if (parameters.layerCull == kLayerCullPlanar)
    {
        // Takes the direction of culling plane 5 but the layer's own value as the distance term,
        // so here the array holds a plane distance, not a radius as in spherical mode.
        const Plane plane(parameters.cullingPlanes[5].GetNormal(), distance);
        return InsideAllPlanes(bounds, &plane, 1);
    }
    return true;
}

void ProcessIndexListIsNodeVisible(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                   const SceneCullingParameters& parameters)
{
    // Compacts in place: kept never passes k, so no unread entry is overwritten and the order
    // stays. Indices 2, 5, 9 with 5 refused become 2, 9.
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
    // The aligned loads in CullBoxesAgainstPlaneLanes need 32-byte alignment and can fault without
    // it.
    alignas(32) float nx[8];
    alignas(32) float ny[8];
    alignas(32) float nz[8];
    // Absolute normals are worked out once per cull, because the reach of each box needs them.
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
        // One box coordinate is copied to all eight lanes, so each lane holds the dot product for
        // its own plane.
        const __m256 dot =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(nx, _mm256_broadcast_ss(&box.m_Center.x)),
                                        _mm256_mul_ps(ny, _mm256_broadcast_ss(&box.m_Center.y))),
                          _mm256_mul_ps(nz, _mm256_broadcast_ss(&box.m_Center.z)));
        const __m256 reach =
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax, _mm256_broadcast_ss(&box.m_Extent.x)),
                                        _mm256_mul_ps(ay, _mm256_broadcast_ss(&box.m_Extent.y))),
                          _mm256_mul_ps(az, _mm256_broadcast_ss(&box.m_Extent.z)));
        // The ordered compare is false for NaN, just like the scalar less-than, so both paths keep
        // such a box.
        const __m256 behind = _mm256_cmp_ps(_mm256_add_ps(_mm256_add_ps(dot, d), reach), zero, _CMP_LT_OQ);
        // The index is written without a branch and counted only if no lane is behind; a rejected
        // one is overwritten by the next. Boxes 0, 1, 2 with 1 rejected leave 0, 2. Since size
        // never exceeds i, writes stay within count entries.
        out[size] = int32_t(i);
        size += _mm256_movemask_ps(behind) == 0 ? 1 : 0;
    }
    return size;
}

bool CullHasAVX()
{
    // CullBoxesAgainstPlaneLanes is built for AVX whatever the build's target, so it may run only
    // after this check. The static asks the processor once.
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}
} // namespace
#endif

void CullSceneWithoutUmbra(const SceneCullingParameters& parameters, CullingOutput& output)
{
#if VELTO_CULL_WITH_AVX
    // The inputs can carry up to ten planes but there are eight lanes, so nine or ten planes take
    // the scalar loop.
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
        // The lane version has no capacity check of its own, so it needs room for every box. The
        // scalar loop stops once the list is full.
        if (lanesFit && source.rendererCount <= size_t(list.capacity))
            size = CullBoxesAgainstPlaneLanes(source.bounds, source.rendererCount, lanes, list.indices);
        else
#endif
            for (size_t i = 0; i < source.rendererCount && size < list.capacity; ++i)
                if (InsideAllPlanes(source.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
                    list.indices[size++] = int32_t(i);
        // The size must be set before the node tests, which read it and shrink it.
        list.size = size;
        if (size > 0)
            ProcessIndexListIsNodeVisible(list, source.nodes, source.bounds, parameters);
    }
}

namespace
{
// The kit's camera: the world-to-clip matrix and the eye, with culling planes past the six frustum
// planes handed over as user clip planes.
Occlusion::CameraTransform UmbraCameraTransform(const SceneCullingParameters& parameters)
{
    Occlusion::CameraTransform camera;
    // The matrix already stands for the first six planes. With eight planes, numbers 6 and 7 go
    // over as clip planes.
    if (parameters.cullingPlaneCount > 6)
        camera.setUserClipPlanes(parameters.cullingPlanes + 6, parameters.cullingPlaneCount - 6);
    camera.set(parameters.worldToClipMatrix, parameters.position, 0, 0);
    return camera;
}

// Every index of a source whose box passes the occlusion buffer, then the node tests.
void CullSourceWithBuffer(const Occlusion::OcclusionBuffer& buffer, const RendererCullData& source,
                          IndexList& list, const SceneCullingParameters& parameters)
{
    int size = 0;
    for (size_t i = 0; i < source.rendererCount && size < list.capacity; ++i)
    {
        const AABB& box = source.bounds[i];
        // The buffer takes the minimum and maximum corners, while the bounds store centre and half
        // size.
        if (buffer.testAABBVisibility(box.m_Center - box.m_Extent, box.m_Center + box.m_Extent, 0))
            list.indices[size++] = int32_t(i);
    }
    list.size = size;
    if (size > 0)
        ProcessIndexListIsNodeVisible(list, source.nodes, source.bounds, parameters);
}
} // namespace

// Gives callers outside this file the same camera that CullSceneWithUmbra queries with.
Occlusion::CameraTransform ExtractUmbraCameraTransformFromCullingParameters(const SceneCullingParameters& parameters)
{
    return UmbraCameraTransform(parameters);
}

void CullSceneWithUmbra(SceneCullingParameters& parameters, CullingOutput& output)
{
    Occlusion::QueryExt* query = parameters.umbraQuery;
    OcclusionRecord* record = output.occlusion;
    // Starts as failed, so a missing query or record takes the same fallback as a query that
    // fails.
    Occlusion::ErrorCode result = Occlusion::kErrorQueryFailed;
    if (query != nullptr && record != nullptr)
    {
        const Occlusion::CameraTransform camera = UmbraCameraTransform(parameters);
        query->setDebugRenderer(parameters.umbraDebugRenderer);
        result = query->queryPortalVisibility(uint32_t(parameters.umbraDebugFlags) | 2u, record->visibility, camera,
                                              0.0f, -1.0f, nullptr, 0, 1);
    }
    if (result == Occlusion::kErrorQueryFailed)
    {
        // Occlusion is off for the rest of this camera's culling.
        parameters.useOcclusionCulling = 0;
        // Caster culling reads this camera's visibility record, which no successful query has
        // filled. The caller sees both flags change, since the parameters come by reference.
        parameters.useShadowCasterCulling = 0;
        CullSceneWithoutUmbra(parameters, output);
        return;
    }
    IndexList& statics = output.visible[kStaticRenderers];
    // The kit has written its indices straight into list 0 through the record's view, so only the
    // count has to be copied.
    statics.size = record->staticList.getSize();
    ProcessIndexListIsNodeVisible(statics, parameters.renderers[kStaticRenderers].nodes,
                                  parameters.renderers[kStaticRenderers].bounds, parameters);
    // The node tests shrank the shared storage, and the shadow culler is later given this record.
    // If 40 objects were found and 30 kept, entries 30 to 39 are leftovers that the old count
    // would still include.
    record->staticList.setSize(statics.size);
    const Occlusion::OcclusionBuffer& buffer = *record->visibility.getOutputBuffer();
    // The query lists only the occlusion data's own objects; the other sources are tested box by
    // box against the depth it produced.
    for (int c = kDynamicRenderers; c < kVisibleListCount; ++c)
        CullSourceWithBuffer(buffer, parameters.renderers[c], output.visible[c], parameters);
}

void CullShadowCastersWithUmbra(const SceneCullingParameters& cameraParameters, const CullingOutput& cameraOutput,
                                SceneCullingParameters& casterParameters, CullingOutput& casterOutput)
{
    const OcclusionRecord* record = cameraOutput.occlusion;
    const Occlusion::Tome* tome = cameraParameters.umbraTome.tome;
    Occlusion::QueryExt* query = cameraParameters.umbraQuery;
    // Any missing piece sends the casters through the frustum path with their own planes.
    if (record == nullptr || tome == nullptr || query == nullptr)
    {
        CullSceneWithoutUmbra(casterParameters, casterOutput);
        return;
    }
    // The camera's visible non-static renderers, numbered in one space across sources 1-4.
    size_t visibleCount = 0, boxCount = 0;
    for (int c = kDynamicRenderers; c < kVisibleListCount; ++c)
    {
        visibleCount += size_t(cameraOutput.visible[c].size);
        boxCount += casterParameters.renderers[c].rendererCount;
    }
    dynamic_array<int32_t> visible(kMemTempAlloc);
    visible.reserve(visibleCount);
    int32_t offset = 0;
    for (int c = kDynamicRenderers; c < kVisibleListCount; ++c)
    {
        for (int k = 0; k < cameraOutput.visible[c].size; ++k)
            visible.push_back(cameraOutput.visible[c].indices[k] + offset);
        // Advances by capacity, not size, because the numbering covers all boxes of a source,
        // visible or not. If list 1 has capacity 100, index 5 of list 2 becomes 105.
        offset += cameraOutput.visible[c].capacity;
    }
    // The caster sources' boxes in one space; the camera's numbering must match it, which holds when
    // both were built over the same sources (the caster output's capacities are those counts).
    dynamic_array<Vector3f> boxes(kMemTempAlloc);
    // Two corners per box, minimum first: box r fills entries 2r and 2r + 1.
    boxes.reserve(boxCount * 2);
    for (int c = kDynamicRenderers; c < kVisibleListCount; ++c)
    {
        const RendererCullData& source = casterParameters.renderers[c];
        for (size_t i = 0; i < source.rendererCount; ++i)
        {
            boxes.push_back(source.bounds[i].m_Center - source.bounds[i].m_Extent);
            boxes.push_back(source.bounds[i].m_Center + source.bounds[i].m_Extent);
        }
    }
    dynamic_array<int32_t> results(kMemTempAlloc);
    results.resize_uninitialized(boxCount);
    const Occlusion::IndexList visibleList(visible.data(), int(visible.size()), int(visible.size()));
    // The culler is handed pointers to the boxes and the visible list, so both arrays stay alive
    // and unchanged until the two queries are done.
    const Occlusion::ShadowCuller culler(tome, &record->visibility, casterParameters.lightDir, boxes.data(),
                                         int(boxCount), &visibleList, nullptr);
    IndexList& statics = casterOutput.visible[kStaticRenderers];
    Occlusion::IndexList staticOut(statics.indices, statics.capacity);
    Occlusion::IndexList dynamicOut(results.data(), int(boxCount));
    // Both queries must succeed. The frustum path sets the size of all five lists again, so a
    // partial result is dropped.
    if (query->queryStaticShadowCasters(culler, staticOut, 0, 1) != Occlusion::kErrorOk ||
        query->queryDynamicShadowCasters(culler, dynamicOut, 0, 1) != Occlusion::kErrorOk)
    {
        CullSceneWithoutUmbra(casterParameters, casterOutput);
        return;
    }
    statics.size = staticOut.getSize();
    // The loop below appends, so the sizes must start at 0.
    for (int c = kDynamicRenderers; c < kVisibleListCount; ++c)
        casterOutput.visible[c].size = 0;
    for (int k = 0; k < dynamicOut.getSize(); ++k)
    {
        int32_t r = results[size_t(k)];
        int c = kDynamicRenderers;
        // Undoes the shared numbering. With capacities 100 and 20 for lists 1 and 2, result 105 is
        // not below 100, becomes 5 and lands in list 2. The last list is never subtracted.
        while (c + 1 < kVisibleListCount && r >= casterOutput.visible[c].capacity)
            r -= casterOutput.visible[c++].capacity;
        IndexList& list = casterOutput.visible[c];
        // Drops a number beyond the last source and keeps a full list from overflowing.
        if (r < list.capacity && list.size < list.capacity)
            list.indices[list.size++] = r;
    }
    // The kit was given only geometry, so layer, LOD, pending removal and layer distance are
    // checked here with the casters' parameters.
    for (int c = 0; c < kVisibleListCount; ++c)
        if (casterOutput.visible[c].size > 0)
            ProcessIndexListIsNodeVisible(casterOutput.visible[c], casterParameters.renderers[c].nodes,
                                          casterParameters.renderers[c].bounds, casterParameters);
}

void InitIndexList(IndexList& list, size_t capacity)
{
    // An empty source gets no allocation and a null pointer. The entries are uninitialised, so
    // only those below size may be read.
    list.indices = capacity > 0 ? static_cast<int32_t*>(VELTO_MALLOC(kMemTempAlloc, capacity * sizeof(int32_t))) : nullptr;
    list.size = 0;
    list.capacity = int32_t(capacity);
}

void DestroyIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        VELTO_FREE(kMemTempAlloc, list.indices);
    // Resetting the list makes a second call do nothing.
    list = IndexList();
}

// Overwrites the lists and the record without freeing them, so an output in use must go through
// DestroyCullingOutput first.
void CreateCullingOutput(const RendererCullData* sources, CullingOutput& output, const UmbraTomeData& occlusion)
{
    for (int c = 0; c < kVisibleListCount; ++c)
        InitIndexList(output.visible[c], sources[c].rendererCount);
    output.visible[kVisibleListCount] = IndexList();
    output.occlusion = nullptr;
    if (occlusion.tome != nullptr)
    {
        IndexList& statics = output.visible[kStaticRenderers];
        output.occlusion = new OcclusionRecord();
        // List 0 must exist by now, and its storage must stay put while the record lives, since
        // the view keeps its address.
        output.occlusion->staticList = Occlusion::IndexList(statics.indices, statics.capacity);
        output.occlusion->visibility.setOutputObjects(&output.occlusion->staticList);
    }
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (int c = 0; c < kVisibleListCount; ++c)
        DestroyIndexList(output.visible[c]);
    output.visible[kVisibleListCount] = IndexList();
    // Null when the output was made without occlusion data, and deleting null does nothing.
    delete output.occlusion;
    output.occlusion = nullptr;
}
