// The vertex-lit render loop: per entry the vertex-lit sub-shader for its lightmapping state, its most
// important lights as fixed-function lights and its suitable vertex passes; then the pass records sorted and
// drawn, skipping all set-up while consecutive records share their draw state.
#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCamera.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// The pass kinds this loop can draw, compared with the lightMode that GetPassInfo reports. The
// order matters: IsVertexPassSuitable rejects a value above kVLitPassVertexLMRGBM in a single
// test, so a kind with a higher number is dropped unless that bound moves with it.
enum
{
    kVLitPassAlways = 0,
    kVLitPassVertex = 1,
    kVLitPassVertexLM = 2,
    kVLitPassVertexLMRGBM = 3,
};

// Bits 16 and 17 of RPDataVLit::data, clear of the pass index in bits 0 to 7. If pass 2 is the
// first of several suitable passes, its record holds 2 + 0x10000 + 0x20000 = 0x30002, and masking
// with 0xFF gives back 2.
const uint32_t kVLitFirstPassFlag = 1u << 16;
const uint32_t kVLitMultiPassFlag = 1u << 17;

// What Gather saves per object, at the object's own index in m_Objects. lightsDataOffset is a byte
// offset and not a pointer because the light buffer may move while later objects append to it.
struct RODataVLit
{
    float invScale;
    float lodFade;
    uint64_t lightsDataOffset;
    int32_t subShaderIndex;
};

// One pass of one object. Sorting moves these small records and leaves the objects in place, so
// roIndex stays a valid index into m_Objects, m_RenderObjectsCold and m_SortIds.
struct RPDataVLit
{
    int32_t roIndex;
    uint32_t data;
    int PassIndex() const { return int(data & 0xFF); }
};

// The material's instance ID, looked up once per object in Gather so that the sort does not ask
// for it again at each comparison.
struct VLitSortIds
{
    int material;
};

// The state a draw depends on. PerformRendering builds one per record and repeats the set-up when
// it differs from the last one, so a value that affects set-up must also be compared in
// operator==.
struct ForwardVertexRenderState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    Velto::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passIndex = -1;
    const uint8_t* lightsData = nullptr;
    int lightmapIndex = -1;
    float lightmapST[4] = {0, 0, 0, 0};
    uint32_t customPropertiesHash = 0;

    bool operator==(const ForwardVertexRenderState& o) const
    {
        if (this == &o)
            return true;
        // A state without light data equals no other state, so the default-constructed `previous`
        // forces a set-up on the first record.
        if (rendererType != o.rendererType || transformType != o.transformType || material != o.material ||
            shader != o.shader || lightsData == nullptr || o.lightsData == nullptr)
            return false;
        // A light block is a 32-bit count followed by that many light pointers. The counts are
        // compared first so that memcmp stays inside both blocks. The same lights in another order
        // count as a different state.
        uint32_t a = 0, b = 0;
        std::memcpy(&a, lightsData, sizeof(a));
        std::memcpy(&b, o.lightsData, sizeof(b));
        if (a != b || std::memcmp(lightsData + sizeof(a), o.lightsData + sizeof(b), a * sizeof(void*)) != 0)
            return false;
        // The tolerances let nearly equal objects share a set-up: LOD fades of 0.50 and 0.55
        // match, while 0.50 and 0.57 differ by more than 0.0625 and do not.
        return subShaderIndex == o.subShaderIndex && passIndex == o.passIndex &&
               std::fabs(invScale - o.invScale) < 1e-6f && std::fabs(lodFade - o.lodFade) < 0.0625f &&
               lightmapIndex == o.lightmapIndex && std::memcmp(lightmapST, o.lightmapST, sizeof(lightmapST)) == 0 &&
               customPropertiesHash == o.customPropertiesHash;
    }
};

// Decides whether a pass is drawn for an object. The required option bits must all be present in
// the current options: required 0b101 against options 0b001 fails. After that the three vertex
// kinds exclude each other by lightmap state, and the remaining kinds up to the bound are
// accepted.
bool IsVertexPassSuitable(uint32_t options, uint32_t required, int type, bool lightmapped, bool rgbm)
{
    if ((required & options) != required || type > kVLitPassVertexLMRGBM)
        return false;
    if (type == kVLitPassVertex)
        return !lightmapped;
    if (type == kVLitPassVertexLM)
        return lightmapped && !rgbm;
    if (type == kVLitPassVertexLMRGBM)
        return lightmapped && rgbm;
    return true;
}

// The lightmap exists: the index is inside the table and its texture is there.
bool HasLightmapTexture(int index)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr || index < 0 || size_t(index) >= settings->GetLightmaps().size())
        return false;
    return settings->GetLightmaps()[size_t(index)].m_Lightmap.GetInstanceID() != 0;
}

// Draws one object list in three steps that must run in this order: Gather turns objects into pass
// records and light blocks, the caller sorts Passes() with Before, and PerformRendering walks the
// sorted records. The arrays come from the temporary allocator, and the context and object list
// are held by reference, so the loop must not outlive the call that made it.
class ForwardVertexRenderLoop
{
public:
    ForwardVertexRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
        : m_Context(context), m_Objects(objects), m_RenderObjectsCold(kMemTempAlloc),
          m_RenderObjectsLightData(kMemTempAlloc), m_PlainRenderPasses(kMemTempAlloc), m_SortIds(kMemTempAlloc)
    {
    }

    void Gather(RenderMaterials& materials, const ActiveLights& lights);
    bool Before(const RPDataVLit& a, const RPDataVLit& b, bool opaque) const;
    void PerformRendering(RenderMaterials& materials, bool sRGBWrite, bool clear);

    dynamic_array<RPDataVLit>& Passes() { return m_PlainRenderPasses; }

private:
    RenderLoopContext& m_Context;
    RenderObjectDataContainer& m_Objects;
    dynamic_array<RODataVLit> m_RenderObjectsCold;
    dynamic_array<uint8_t> m_RenderObjectsLightData;
    dynamic_array<RPDataVLit> m_PlainRenderPasses;
    dynamic_array<VLitSortIds> m_SortIds;
    BatchRenderer m_BatchRenderer;
};

void ForwardVertexRenderLoop::Gather(RenderMaterials& materials, const ActiveLights& lights)
{
    const size_t count = m_Objects.size();
    m_RenderObjectsCold.reserve(count);
    m_PlainRenderPasses.reserve(count);
    // A starting capacity only; the buffer grows if the light blocks need more.
    m_RenderObjectsLightData.reserve(count * 28);
    m_SortIds.resize_uninitialized(count);
    const uint32_t renderOptions = materials.GetCurrentRenderOptions();
    // No device of this platform reports the RGBM-lightmap capability.
    const bool rgbm = false;
    const CullResults* cull = m_Context.m_CullResults;
    const bool hasLists = cull != nullptr && !cull->forwardLightOffsets.empty();
    const VisibleNode* firstNode = cull != nullptr && !cull->nodes.empty() ? cull->nodes.data() : nullptr;

    for (size_t i = 0; i < count; ++i)
    {
        RenderObjectData& entry = m_Objects[i];
        const VisibleNode& node = *entry.visibleNode;
        m_SortIds[i].material = materials.GetInstanceID(entry.material);
        RODataVLit& cold = m_RenderObjectsCold.push_back();
        cold.invScale = node.invScale;
        cold.lodFade = node.lodFade;
        cold.lightsDataOffset = 0;
        cold.subShaderIndex = -1;

        // The object's lightmap state picks both the sub-shader path and, further down, which
        // passes suit it. An index whose texture is absent counts as not lightmapped.
        const bool lightmapped = HasLightmapTexture(node.renderer->GetLightmapIndexInt());
        int subShader = entry.subShaderIndex;
        if (subShader == -1)
            subShader = materials.GetPathSubShader(*entry.shader, lightmapped ? RenderMaterials::kPathVertexLitLightmaps
                                                                              : RenderMaterials::kPathVertexLit);
        // The cold record is already pushed at this point, which keeps m_RenderObjectsCold aligned
        // with m_Objects. An object skipped here gets no pass records, so its zero offset is not
        // read.
        if (subShader == -1)
            continue;
        cold.subShaderIndex = subShader;
        cold.lightsDataOffset = m_RenderObjectsLightData.size();
        const uint32_t* indices = nullptr;
        int lightCount = 0;
        // The node's position in the culled array selects its light range: offsets 0, 3, 5 give
        // node 1 the two indices starting at 3. The bounds test makes sure that the end offset
        // exists; a node that fails it is passed on with no per-object light indices.
        if (hasLists && firstNode != nullptr && entry.visibleNode >= firstNode &&
            size_t(entry.visibleNode - firstNode) + 1 < cull->forwardLightOffsets.size())
        {
            const size_t nodeIndex = size_t(entry.visibleNode - firstNode);
            const uint32_t begin = cull->forwardLightOffsets[nodeIndex];
            lightCount = int(cull->forwardLightOffsets[nodeIndex + 1] - begin);
            indices = cull->forwardLightIndices.data() + begin;
        }
        LightManager::FindVertexLightsForObject(m_RenderObjectsLightData, indices, lightCount, lights, node);

        const int passCount = materials.GetPassCount(*entry.shader, subShader);
        // Counts the suitable passes before any record is written, because even the first record
        // must say whether more follow. Two are enough to know, so the count stops there.
        int suitable = 0;
        for (int p = 0; p < passCount && suitable < 2; ++p)
        {
            const RenderPassInfo info = materials.GetPassInfo(*entry.shader, subShader, p);
            if (IsVertexPassSuitable(renderOptions, info.requiredOptions, info.lightMode, lightmapped, rgbm))
                ++suitable;
        }
        bool first = true;
        for (int p = 0; p < passCount; ++p)
        {
            const RenderPassInfo info = materials.GetPassInfo(*entry.shader, subShader, p);
            if (!IsVertexPassSuitable(renderOptions, info.requiredOptions, info.lightMode, lightmapped, rgbm))
                continue;
            RPDataVLit& pass = m_PlainRenderPasses.push_back();
            pass.roIndex = int32_t(i);
            pass.data = uint32_t(p & 0xFF) | (first ? kVLitFirstPassFlag : 0u) | (suitable >= 2 ? kVLitMultiPassFlag : 0u);
            first = false;
        }
    }
}

// Strict ordering for the sort. Layering and queue come first for both kinds of list, since
// PerformRendering draws the other renderables whenever the queue rises and so needs queues in
// ascending order.
bool ForwardVertexRenderLoop::Before(const RPDataVLit& pa, const RPDataVLit& pb, bool opaque) const
{
    const RenderObjectData& a = m_Objects[size_t(pa.roIndex)];
    const RenderObjectData& b = m_Objects[size_t(pb.roIndex)];
    if (const int layering = CompareGlobalLayering(a.globalLayeringData, b.globalLayeringData))
        return layering < 0;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    const bool firstA = (pa.data & kVLitFirstPassFlag) != 0, firstB = (pb.data & kVLitFirstPassFlag) != 0;
    // In a list that is not opaque, distance outranks the state keys, because blending depends on
    // draw order. In an opaque list distance comes only after the state keys, so that equal states
    // stay next to each other.
    if (!opaque)
    {
        if (const int d = CompareRenderDistance(a.distance, b.distance, false))
            return d < 0;
        if (a.distanceSortPriority != b.distanceSortPriority)
            return a.distanceSortPriority < b.distanceSortPriority;
    }
    // First passes go ahead of later ones, so within equal keys so far the objects lay down their
    // first pass before any additional pass is drawn.
    if (firstA != firstB)
        return firstA;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex;
    // The source material is compared for objects outside a static batch; both sides have index 0
    // here because unequal indices returned above.
    if (a.staticBatchIndex == 0 && a.sourceMaterialIndex != b.sourceMaterialIndex)
        return a.sourceMaterialIndex < b.sourceMaterialIndex;
    const int ma = m_SortIds[size_t(pa.roIndex)].material, mb = m_SortIds[size_t(pb.roIndex)].material;
    if (a.material != b.material && ma != mb)
        return ma < mb;
    if (pa.PassIndex() != pb.PassIndex())
        return pa.PassIndex() < pb.PassIndex();
    if (opaque)
    {
        if (const int d = CompareRenderDistance(a.distance, b.distance, true))
            return d < 0;
        if (a.distanceSortPriority != b.distanceSortPriority)
            return a.distanceSortPriority > b.distanceSortPriority;
    }
    // The object index settles the remaining ties, which makes the order repeatable although
    // std::sort is not stable.
    return pa.roIndex < pb.roIndex;
}

void ForwardVertexRenderLoop::PerformRendering(RenderMaterials& materials, bool sRGBWrite, bool clear)
{
    GfxDevice& device = GetGfxDevice();
    int queue = m_Context.m_RenderQueueStart;
    RenderLoopRenderablesCursor renderables(m_Context);
    device.SetViewMatrix(m_Context.m_CurCameraMatrix.GetPtr());
    ForwardVertexRenderState previous;
    const ChannelAssigns* channels = nullptr;
    device.SetSRGBWrite(sRGBWrite);
    if (clear)
        RenderLoopClearCamera(m_Context);
    const RenderSettings* settings = GetRenderSettingsPtr();

    for (const RPDataVLit& pass : m_PlainRenderPasses)
    {
        const RenderObjectData& entry = m_Objects[size_t(pass.roIndex)];
        const RODataVLit& cold = m_RenderObjectsCold[size_t(pass.roIndex)];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const uint8_t* block = m_RenderObjectsLightData.data() + cold.lightsDataOffset;

        // Batched draws still waiting belong to the lower queue, so they are flushed before the
        // other renderables up to the new queue are drawn. Without the flush they would land after
        // them.
        if (entry.queueIndex > queue)
        {
            m_BatchRenderer.Flush();
            if (!m_Context.m_DontRenderRenderables)
                renderables.RenderUpTo(entry.queueIndex);
            queue = entry.queueIndex;
        }

        ForwardVertexRenderState state;
        state.rendererType = renderer.GetRendererType();
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();
        state.transformType = node.transformType;
        state.invScale = cold.invScale;
        state.lodFade = cold.lodFade;
        state.subShaderIndex = cold.subShaderIndex;
        state.material = entry.material;
        state.shader = entry.shader;
        state.passIndex = pass.PassIndex();
        state.lightsData = block;
        state.lightmapIndex = entry.lightmapIndex;
        const bool staticBatched = entry.staticBatchIndex != 0;
        // Static-batched objects use scale 1 and offset 0 in place of their own lightmap
        // transform, so members of a batch do not differ by it in the state comparison.
        const Vector4f st = staticBatched ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapST();
        state.lightmapST[0] = st.x, state.lightmapST[1] = st.y, state.lightmapST[2] = st.z, state.lightmapST[3] = st.w;

        bool setUp = false;
        // An object outside a static batch with several passes is set up anew for each record,
        // even when the state matches. The flush must precede the set-up, or draws collected under
        // the old state would be issued with the new one.
        if ((!staticBatched && (pass.data & kVLitMultiPassFlag) != 0) || !(state == previous))
        {
            m_BatchRenderer.Flush();
            previous = state;
            setUp = true;
        }

        device.SetWorldMatrix(kIdentityMatrixData);
        if (settings != nullptr)
            settings->SetupAmbient();
        SetObjectScale(device, cold.lodFade, cold.invScale);
        renderer.ApplyCustomProperties(*entry.material, entry.shader, cold.subShaderIndex);
        if (setUp)
        {
            materials.SetupObjectLightmaps(entry.lightmapIndex, state.lightmapST, true);
            uint32_t lightCount = 0;
            std::memcpy(&lightCount, block, sizeof(lightCount));
            // The pointers follow a 32-bit count in a byte buffer, so they are copied out rather than
            // read in place at an address that need not be aligned for a pointer.
            const ActiveLight* vertexLights[8];
            // The array holds 8 pointers, so the stored count is capped before the copy.
            lightCount = std::min<uint32_t>(lightCount, 8);
            std::memcpy(vertexLights, block + sizeof(uint32_t), lightCount * sizeof(const ActiveLight*));
            // With the world matrix still identity, light positions go to the device in world space.
            LightManager::SetupVertexLights(int(lightCount), vertexLights);
            channels = materials.SetPassWithShader(*entry.material, state.passIndex, entry.shader, cold.subShaderIndex);
        }
        // `channels` survives from the last set-up, so records sharing that state are added
        // without setting the pass again. If the pass gave no channels, those records are not
        // drawn.
        if (channels != nullptr)
            m_BatchRenderer.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
    }
    m_BatchRenderer.Flush();
    // sRGB writing is switched off and the camera's view matrix set again before the remaining
    // renderables are drawn.
    device.SetSRGBWrite(false);
    device.SetViewMatrix(m_Context.m_CurCameraMatrix.GetPtr());
    if (!m_Context.m_DontRenderRenderables)
        renderables.RenderRest();
}
} // namespace

void DoForwardVertexRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               ActiveLights& activeLights, bool linear, bool clear)
{
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    ForwardVertexRenderLoop loop(context, objects);
    loop.Gather(*materials, activeLights);
    // The comparison reads the objects and IDs through the loop, so the sort must follow Gather
    // and precede PerformRendering.
    std::sort(loop.Passes().begin(), loop.Passes().end(),
              [&loop, opaque](const RPDataVLit& a, const RPDataVLit& b) { return loop.Before(a, b, opaque); });
    // Conversion on write needs both linear lighting and a target that stores sRGB.
    const bool sRGBWrite = linear && RenderLoopTargetIsSRGB(context);
    loop.PerformRendering(*materials, sRGBWrite, clear);
}
