// Forward shadows: rendering one light's map, the screen-space collection and a shadowed light's values.
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"

#include <algorithm>

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Module-wide state that each CollectShadows call overwrites, so it describes the latest
// collection only.
ShadowCollectionStats s_CollectionStats;

// One candidate draw, kept small because the sort moves these records instead of the render
// objects. The key holds everything the order depends on, and roIndex leads back to the entry.
struct CompactShadowCollectorSortData
{
    // From high to low bits: collector hash (from bit 32), mesh (16 bits), transform type (2
    // bits), depth (14 bits).
    uint64_t key;
    // Index into both the object container and the subShaders array, not a position in
    // objectsInShadowRange.
    int32_t roIndex;
};

// Up to 123 records (1999 bytes with alignment slack) would fit a stack buffer; more come from the
// temporary allocator.
const size_t kCollectorStackRecords = 123;
} // namespace

ForwardShadowBookkeeping& GetLastForwardShadowBookkeeping()
{
    // Built on the first call and returned by reference, so callers read and write the same
    // instance.
    static ForwardShadowBookkeeping s_Bookkeeping;
    return s_Bookkeeping;
}

ShadowCollectionStats& GetLastShadowCollectionStats()
{
    return s_CollectionStats;
}

// Needs no render target set up: without a texture or target services, the matrix, fade and light
// values are still set, and the tap offsets use a size of 1 by 1.
void SetLightShadowProps(const Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& matrix,
                         bool zeroFadeZW)
{
    SetShadowShaderMatrix("_World2Shadow", matrix);
    CameraRenderTargets* targets = GetCameraRenderTargets();
    if (targets != nullptr && texture != nullptr)
        targets->SetGlobalTexture("_ShadowMapTexture", texture);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = GetShadowLightPosition(light);
        // The w component carries the reciprocal of the range: a range of 10 gives 0.1.
        SetShadowShaderVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / light.GetRange()));
    }
    Vector4f fade, centre;
    CalculateLightShadowFade(camera, light.GetShadows().m_Strength, fade, centre);
    SetShadowShaderVector("velto_LightmapFade", fade);
    // The copy is changed, not fade itself, so velto_LightmapFade keeps its full values while
    // _LightShadowData may lose z and w.
    Vector4f data = fade;
    if (zeroFadeZW)
        data.z = data.w = 0.0f;
    SetShadowShaderVector("_LightShadowData", data);
    SetShadowShaderVector("velto_ShadowFadeCenterAndType", centre);
    int width = 1, height = 1;
    if (targets != nullptr && texture != nullptr)
        targets->GetSize(*texture, width, height);
    SetShadowTapOffsets(width, height);
}

// Renders one light's map and leaves in map.texture what receivers sample: the screen-space
// collection for a directional light when the caps flag allows it, otherwise the shadow map
// itself. map.light must be set, since it is dereferenced unchecked.
void RenderLightShadowMaps(RenderLoopContext& context, const RenderObjectDataContainer& objects,
                           const dynamic_array<int32_t>& objectsInShadowRange, const int32_t* subShaders,
                           ForwardShadowMap& map, ShadowCameraData& cameraData, bool soft, bool dualLightmaps,
                           bool clear)
{
    const Light& light = *map.light->light;
    SetShadowsKeywords(light.GetType(), light.GetShadows().m_Type, false, soft);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(context.m_CurCameraMatrix.GetPtr());
    Matrix4x4f matrices[4];
    RenderTexture* texture = RenderShadowMaps(cameraData, *map.light, map.receiverBounds, matrices);
    map.shadowMatrix = matrices[0];
    if (gGraphicsCaps.forwardShadowFlag && texture != nullptr && light.GetType() == kLightDirectional)
    {
        // Set again because collection draws with its own passes and must see this light's
        // keywords, whatever RenderShadowMaps left enabled.
        SetShadowsKeywords(kLightDirectional, light.GetShadows().m_Type, false, soft);
        map.texture = CollectShadows(context, objects, objectsInShadowRange, subShaders, texture, light, matrices,
                                     cameraData.splitDistances, cameraData.splitSpheres, soft, dualLightmaps, clear);
    }
    else
    {
        map.texture = texture;
        SetNoShadowsKeywords();
    }
}

// Turns a shadow map into a screen-space texture by drawing the receivers with their collector
// passes. On success the shadow map is released and the returned texture replaces it; on the early
// returns the caller gets the same shadow map back, unreleased.
RenderTexture* CollectShadows(RenderLoopContext& context, const RenderObjectDataContainer& objects,
                              const dynamic_array<int32_t>& objectsInShadowRange, const int32_t* subShaders,
                              RenderTexture* shadowMap, const Light& light, const Matrix4x4f matrices[4],
                              const float splitDistances[5], const Vector4f splitSpheres[4], bool soft,
                              bool zeroFadeZW, bool clear)
{
    // Reset before the early returns, so a collection that cannot run reports zeros instead of the
    // previous counts.
    s_CollectionStats.records = 0;
    s_CollectionStats.draws = 0;
    s_CollectionStats.order.clear();
    RenderMaterials* materials = GetRenderMaterials();
    CameraRenderTargets* targets = GetCameraRenderTargets();
    Camera* camera = context.m_Camera;
    if (materials == nullptr || targets == nullptr || camera == nullptr)
        return shadowMap;

    // Records: sorted by the collector pass's values, then mesh, transform type and front to back.
    const size_t capacity = objectsInShadowRange.size();
    // Decided from the unfiltered count, an upper bound on the records: 123 objects stay on the
    // stack, 124 go to the temporary allocator even if the filter drops most.
    s_CollectionStats.heapRecords = capacity > kCollectorStackRecords;
    CompactShadowCollectorSortData stackRecords[kCollectorStackRecords];
    dynamic_array<CompactShadowCollectorSortData> heapRecords(kMemTempAlloc);
    if (s_CollectionStats.heapRecords)
        heapRecords.resize_uninitialized(capacity);
    // The array is sized once, before this pointer is taken, and never grows afterwards, so the
    // pointer stays valid.
    CompactShadowCollectorSortData* const recordData = s_CollectionStats.heapRecords ? heapRecords.data() : stackRecords;
    size_t recordCount = 0;
    const Matrix4x4f& worldToClip = camera->GetWorldToClipMatrix();
    for (size_t k = 0; k < capacity; ++k)
    {
        const int32_t index = objectsInShadowRange[k];
        const RenderObjectData& entry = objects[size_t(index)];
        // Skipped entries take no slot, so the records stay contiguous and only the first
        // recordCount are ever read.
        if (entry.shader == nullptr || !materials->HasShadowCollectorPass(*entry.shader, subShaders[index]))
            continue;
        BaseRenderer& renderer = *entry.visibleNode->renderer;
        const TransformInfo& info = renderer.GetUpdatedTransformInfo();
        const Vector3f centre = info.worldAABB.GetCenter();
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(centre.x, centre.y, centre.z, 1.0f));
        // Guards the perspective divide: a centre with w of zero counts as depth 0.
        float depth = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
        depth = std::max(depth, 0.0f);
        // Clamping keeps depth within its 14 bits, since a larger value would spill into the
        // transform type. A depth of 0.5 becomes 8191, and anything beyond 1 becomes 16383.
        const uint64_t depthBits = depth > 1.0f ? 16383u : uint64_t(depth * 16383.0f);
        CompactShadowCollectorSortData& record = recordData[recordCount++];
        // Hash 1, mesh 5, transform type 2 and depth 8191 give 0x100059FFF. The masks stop a wide
        // mesh identifier from changing the hash bits.
        record.key = (uint64_t(materials->GetShadowCollectorHash(*entry.material)) << 32) |
                     (uint64_t(renderer.GetMeshIDSmall() & 0xFFFF) << 16) | (uint64_t(info.transformType & 3) << 14) |
                     depthBits;
        record.roIndex = index;
    }
    std::sort(recordData, recordData + recordCount,
              [](const CompactShadowCollectorSortData& a, const CompactShadowCollectorSortData& b) {
                  return a.key < b.key;
              });
    s_CollectionStats.records = int(recordCount);

    RenderTexture* target = camera->GetCurrentTargetTexture();
    const bool useCameraDepth =
        target != nullptr && targets->GetDepthFormat(*target) != 0 && targets->GetAntiAliasing(*target) <= 1;
    // The target's depth surface is bound below, so it has to exist by then.
    if (useCameraDepth && !targets->IsCreated(*target))
        targets->EnsureCreated(target);
    const Rectf rect = camera->GetCameraRect(true);
    RenderTexture* destination =
        targets->GetTempBuffer(int(rect.width), int(rect.height), useCameraDepth ? 0 : 2, 0, 0, 0, 1);
    if (destination == nullptr)
        return shadowMap;
    GfxDevice& device = GetGfxDevice();
    if (useCameraDepth)
    {
        // Surfaces are bound by handle here, so the buffer must be created before its colour
        // surface is fetched.
        targets->EnsureCreated(destination);
        RenderSurfaceHandle colour = targets->GetColorSurface(*destination);
        targets->SetActiveSurfaces(1, &colour, targets->GetDepthSurface(*target), destination);
    }
    else
        targets->SetActive(destination, -1);
    const float white[4] = {1, 1, 1, 0};
    if (useCameraDepth && !clear)
    {
        targets->Clear(1, white, 1.0f, 0);
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    }
    else
        targets->Clear(7, white, 1.0f, 0);

    camera->SetupRender(0);
    SetLightShadowProps(*camera, light, shadowMap, matrices[0], zeroFadeZW);
    SetCascadedShadowShaderParams(matrices, splitDistances, splitSpheres);
    light.SetPropsToTintforge(1.0f);
    // Comes after SetupRender, so that the context's camera matrix replaces whatever view that
    // call chose.
    device.SetViewMatrix(context.m_CurCameraMatrix.GetPtr());
    device.SetInverseScale(1.0f);
    BatchRenderer batch;

    if (recordCount != 0)
    {
        const RenderObjectData& first = objects[size_t(recordData[0].roIndex)];
        // Sets the pass for the first record, whose key also seeds previousKey; a first record
        // with property hash 0 can then be batched without another set-up.
        const ChannelAssigns* channels =
            materials->SetShadowCollectorPass(*first.material, first.shader, subShaders[recordData[0].roIndex]);
        // Shifting out the 14 depth bits leaves hash, mesh and transform type, so entries
        // differing only in distance compare equal.
        uint64_t previousKey = recordData[0].key >> 14;
        uint32_t previousHash = 0;
        for (size_t r = 0; r < recordCount; ++r)
        {
            const CompactShadowCollectorSortData& record = recordData[r];
            const RenderObjectData& entry = objects[size_t(record.roIndex)];
            const int subShader = subShaders[record.roIndex];
            BaseRenderer& renderer = *entry.visibleNode->renderer;
            const TransformInfo& info = renderer.GetUpdatedTransformInfo();
            renderer.ApplyCustomProperties(*entry.material, entry.shader, subShader);
            const uint64_t key = record.key >> 14;
            // Logged before the channels are known, so order can hold more entries than draws
            // counts.
            s_CollectionStats.order.push_back(record.roIndex);
            // A change of custom properties forces an immediate draw, as does borrowed camera
            // depth for every record. Without borrowed depth, property hashes 0, 7, 7, 0 draw the
            // second and fourth directly and batch the first and third.
            if (renderer.GetCustomPropertiesHash() != previousHash || useCameraDepth)
            {
                // Pending draws belong to the pass still set, so they must go out before it
                // changes.
                batch.Flush();
                channels = materials->SetShadowCollectorPass(*entry.material, entry.shader, subShader);
                if (channels != nullptr)
                {
                    SetupObjectMatrix(info.worldMatrix, info.transformType);
                    renderer.Render(entry.subsetIndex, *channels);
                    ++s_CollectionStats.draws;
                }
            }
            else
            {
                // Equal shifted keys keep the current pass and extend the batch.
                if (key != previousKey)
                {
                    batch.Flush();
                    channels = materials->SetShadowCollectorPass(*entry.material, entry.shader, subShader);
                }
                if (channels != nullptr)
                {
                    batch.Add(&renderer, entry.subsetIndex, channels, info.worldMatrix, info.transformType);
                    // Counts entries added, not the device draws the batch ends up issuing.
                    ++s_CollectionStats.draws;
                }
            }
            // Updated on both paths, so the next record is compared with the one just handled,
            // however it was drawn.
            previousHash = renderer.GetCustomPropertiesHash();
            previousKey = key;
        }
        // Submits what the last run left pending; this must happen before the shadow map those
        // draws sample is released.
        batch.Flush();
    }

    targets->ReleaseTempBuffer(shadowMap);
    // The blur needs both the light's own type and the caller's soft flag, and its result takes
    // the place of the collected texture.
    if (light.GetShadows().m_Type == 2 && soft)
        destination = BlurScreenShadowMap(destination, camera->GetFar(), light.GetShadows().m_Softness,
                                          light.GetShadows().m_SoftnessFade);
    return destination;
}
