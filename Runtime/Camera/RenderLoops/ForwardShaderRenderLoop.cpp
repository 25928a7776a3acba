// The forward render loop: per entry the sub-shader, the light block and the suitable passes; then the
// pass records sorted and drawn, skipping the pass set-up while consecutive records share their state.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCamera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Light modes of passes.
enum
{
    // The order of these values matters: IsPassSuitable rejects everything above kPassVertexLMRGBM
    // for vertex-lit entries, so a new vertex mode has to stay below the forward ones. They are
    // compared directly with the light mode of a pass and must fit in 8 bits.
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    kPassTypeNone = 10,
};

// Both flags lie above the 16 bits that hold pass index and light mode. The first marks the first
// suitable pass of an entry, the second marks every pass of an entry that has at least two.
const uint32_t kFirstPassFlag = 1u << 24;
const uint32_t kMultiPassFlag = 1u << 25;

// Per-entry data needed only when drawing. One record is pushed for each entry, even one without a
// usable sub-shader, so that roIndex fits this array and m_Objects alike.
struct RenderObjectDataCold
{
    float invScale;
    float lodFade;
    uint64_t lightsDataOffset;
    int32_t subShaderIndex;
};

// One draw record: an entry index and a packed word with the pass index in bits 0 to 7, the light
// mode in bits 8 to 15 and the flags in bits 24 and 25. A forward add pass with index 1 that
// follows another suitable pass is 0x02000501: multi-pass flag, mode 5, pass 1.
struct RenderPassData
{
    int32_t roIndex;
    uint32_t data;
    int PassIndex() const { return int(data & 0xFF); }
    int PassType() const { return int((data >> 8) & 0xFF); }
};

// Instance identifiers the sorters compare, looked up once per entry.
struct SortIdentifiers
{
    int shader;
    int material;
};

// What the pass set-up depends on. If two records compare equal, the second is drawn with the
// set-up of the first, so a new input to the set-up has to be added to the comparison too, or
// objects would be drawn with another object's values.
struct ForwardShaderRenderState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    Velto::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShaderIndex = -1;
    int passType = kPassTypeNone;
    int passIndex = -1;
    const ForwardLightsBlock* lightsData = nullptr;
    int receiveShadows = -1;
    int lightmapIndex = -1;
    float lightmapST[4] = {0, 0, 0, 0};
    uint32_t customPropertiesHash = 0;

    bool operator==(const ForwardShaderRenderState& o) const
    {
        if (this == &o)
            return true;
        if (rendererType != o.rendererType || transformType != o.transformType || material != o.material ||
            shader != o.shader)
            return false;
        // A default-constructed state has no light block and so equals no other state.
        // PerformRendering relies on this for its first record and after each forward add pass.
        if (lightsData == nullptr || o.lightsData == nullptr)
            return false;
        const ForwardLightsBlock& a = *lightsData;
        const ForwardLightsBlock& b = *o.lightsData;
        if (a.mainLight != b.mainLight || a.vertexLightCount != b.vertexLightCount || a.addLightCount != b.addLightCount)
            return false;
        const int lightCount = a.addLightCount + a.vertexLightCount;
        // The light lists are compared as pointers in order, add lights and vertex lights
        // together. The counts were matched separately above, so the split between the two kinds
        // is the same as well.
        if (std::memcmp(a.GetLights(), b.GetLights(), size_t(lightCount) * sizeof(const ActiveLight*)) != 0)
            return false;
        if (std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0)
            return false;
        if (std::fabs(a.lastAddLightBlend - b.lastAddLightBlend) > 1e-6f ||
            std::fabs(a.lastVertexLightBlend - b.lastVertexLightBlend) > 1e-6f)
            return false;
        // The level-of-detail fade may differ by up to a sixteenth: 0.50 and 0.55 still share a
        // set-up, 0.50 and 0.60 do not. The lightmap scale and offset must match exactly.
        return subShaderIndex == o.subShaderIndex && passType == o.passType && passIndex == o.passIndex &&
               std::fabs(invScale - o.invScale) <= 1e-6f && std::fabs(lodFade - o.lodFade) <= 0.0625f &&
               receiveShadows == o.receiveShadows && lightmapIndex == o.lightmapIndex &&
               lightmapST[0] == o.lightmapST[0] && lightmapST[1] == o.lightmapST[1] &&
               lightmapST[2] == o.lightmapST[2] && lightmapST[3] == o.lightmapST[3] &&
               customPropertiesHash == o.customPropertiesHash;
    }
};

// Counters shared by all runs of the loop; they add up until ResetForwardRenderLoopStats is
// called.
ForwardRenderLoopStats s_Stats;

// Decides whether a pass is drawn for an entry. On the vertex-lit path, exactly one of the three
// vertex modes fits, depending on lightmapped and rgbm, beside passes that are always drawn. On
// the forward path the vertex modes are refused, and the add pass needs at least one additive
// light.
bool IsPassSuitable(uint32_t options, uint32_t required, int type, bool lightmapped, bool rgbm, bool vertexLit,
                    bool hasAdd)
{
    // Every required option bit has to be set: required 3 with options 1 fails, while required 0
    // passes with any options.
    if ((required & options) != required)
        return false;
    if (vertexLit)
    {
        if (type > kPassVertexLMRGBM)
            return false;
        if (type == kPassVertex)
            return !lightmapped;
        if (type == kPassVertexLM)
            return lightmapped && !rgbm;
        if (type == kPassVertexLMRGBM)
            return lightmapped && rgbm;
        return true;
    }
    if (type == kPassForwardAdd)
        return hasAdd;
    return type == kPassAlways || type == kPassForwardBase;
}

// Runs one forward draw in three steps that must come in this order. Gather turns the entries into
// pass records, light blocks and a list of shadow maps to make; Sort orders only the records;
// PerformRendering makes the shadow maps and draws the records. Records refer to entries by index,
// so m_Objects must not be changed or reordered in between. An instance serves a single run, as
// nothing empties the arrays.
class ForwardShaderRenderLoop
{
public:
    ForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
        : m_Context(context), m_Objects(objects), m_RenderObjectsCold(kMemTempAlloc),
          m_RenderObjectsLightData(kMemTempAlloc), m_PlainRenderPasses(kMemTempAlloc), m_SortIds(kMemTempAlloc),
          m_ShadowMaps(kMemTempAlloc), m_ObjectsInShadowRange(kMemTempAlloc), m_SubShaders(kMemTempAlloc)
    {
    }

    void Gather(RenderMaterials& materials, const ActiveLights& lights, bool shadowsOn);
    void Sort(bool opaque);
    void PerformRendering(RenderMaterials& materials, RenderTexture* preparedShadowTexture, bool noBatching,
                          bool sRGBWrite, bool clear);

    bool Before(const RenderPassData& a, const RenderPassData& b, bool opaque) const;
    // Sorting without gathering (the comparator check): every instance identifier reads 0.
    void ClearSortIdentifiers()
    {
        // Before reads m_SortIds for both records, so the array has to cover every entry even when
        // Gather has not run.
        m_SortIds.resize_uninitialized(m_Objects.size());
        for (size_t i = 0; i < m_SortIds.size(); ++i)
            m_SortIds[i] = SortIdentifiers{0, 0};
    }

private:
    // Context and entries are held by reference and must outlive the loop.
    RenderLoopContext& m_Context;
    RenderObjectDataContainer& m_Objects;
    dynamic_array<RenderObjectDataCold> m_RenderObjectsCold;
    // The light blocks lie one after another as raw bytes. They are addressed by offset, because
    // the buffer may move when it grows while later entries are gathered.
    dynamic_array<uint8_t> m_RenderObjectsLightData;
    dynamic_array<RenderPassData> m_PlainRenderPasses;
    dynamic_array<SortIdentifiers> m_SortIds;
    BatchRenderer m_BatchRenderer;
    // At most one main light gets a shadow map per run; additive lights have theirs in
    // m_ShadowMaps.
    ForwardShadowMap m_MainShadowMap;
    dynamic_array<ForwardShadowMap> m_ShadowMaps;
    dynamic_array<int32_t> m_ObjectsInShadowRange;
    // The sub-shader chosen for each entry, -1 where none was found; the shadow map drawing is
    // given this array along with the entries.
    dynamic_array<int32_t> m_SubShaders;
    bool m_ShadowsOn = false;

    void GatherShadows(RenderMaterials& materials, size_t index, const ForwardLightsBlock& block, int subShader);
    void RenderShadowMapsBeforeDrawing(RenderTexture* preparedShadowTexture, bool soft);
    void RecordShadowBookkeeping();
    void ReleaseShadowMaps(RenderTexture* preparedShadowTexture);
    // Matches by the address of the active light. Null means that no object asked for a map of
    // this light, or that its reach began beyond the shadow distance.
    const ForwardShadowMap* FindShadowMap(const ActiveLight* light) const
    {
        for (const ForwardShadowMap& map : m_ShadowMaps)
            if (map.light == light)
                return &map;
        return nullptr;
    }
};

// Adds one entry to the shadow work: the list of objects in range and, for each light that casts
// shadows on it, the bounds of that light's receivers. It is called from Gather once the entry's
// light block is known, and only with shadow cull data present.
void ForwardShaderRenderLoop::GatherShadows(RenderMaterials& materials, size_t index, const ForwardLightsBlock& block,
                                            int subShader)
{
    const RenderObjectData& entry = m_Objects[index];
    const VisibleNode& node = *entry.visibleNode;
    const ShadowCullData& cull = *m_Context.m_ShadowCullData;
    if (!IsObjectWithinShadowRange(cull, node.worldAABB))
        return;
    // The entry is listed before the receive test, so an object that receives no shadows still
    // reaches the shadow map drawing.
    m_ObjectsInShadowRange.push_back(int32_t(index));
    if (!node.renderer->GetReceiveShadows())
        return;
    const MinMaxAABB box(node.worldAABB);
    if (block.mainLight != nullptr && block.mainLight->light->GetShadows().m_Type != 0)
    {
        // The first entry whose main light casts shadows fixes the light of the main map. Entries
        // with another main light neither widen its bounds nor get main shadows in
        // PerformRendering.
        if (m_MainShadowMap.light == nullptr)
            m_MainShadowMap.light = block.mainLight;
        if (block.mainLight == m_MainShadowMap.light)
            m_MainShadowMap.receiverBounds.Encapsulate(box);
    }
    // If the add pass can't use shadows, a map for the additive lights would be wasted on this
    // entry.
    if (!materials.ForwardAddSupportsShadows(*entry.shader, subShader))
        return;
    const ActiveLight* const* addLights = block.GetAddLights();
    for (int j = 0; j < block.addLightCount; ++j)
    {
        const ActiveLight* active = addLights[j];
        const Light& light = *active->light;
        if (light.GetShadows().m_Type == 0)
            continue;
        // Each additive light has one map, whose bounds grow with every further receiver; only a
        // light met for the first time goes on to the range test.
        bool found = false;
        for (ForwardShadowMap& map : m_ShadowMaps)
            if (map.light == active)
            {
                map.receiverBounds.Encapsulate(box);
                found = true;
                break;
            }
        if (found)
            continue;
        if (light.GetType() != kLightDirectional)
        {
            // The camera looks down negative z, so the negated z is the depth in front of it. A
            // light at depth 60 with range 10 reaches no nearer than 50 and is skipped for a
            // shadow distance of 40. Directional lights have no position to test.
            const float depth = -m_Context.m_CurCameraMatrix.MultiplyPoint3(light.GetWorldPosition()).z;
            if (depth - light.GetRange() > cull.shadowDistance)
                continue;
        }
        ForwardShadowMap& map = m_ShadowMaps.push_back();
        map = ForwardShadowMap();
        map.light = active;
        map.receiverBounds = box;
    }
}

// Copies the outcome into the shared record. It has to run before ReleaseShadowMaps, which clears
// the texture pointers that are turned into flags here.
void ForwardShaderRenderLoop::RecordShadowBookkeeping()
{
    ForwardShadowBookkeeping& record = GetLastForwardShadowBookkeeping();
    record.mainLight = m_MainShadowMap.light;
    record.mainTexture = m_MainShadowMap.texture != nullptr;
    record.mainBounds = m_MainShadowMap.receiverBounds;
    record.additive.clear();
    for (const ForwardShadowMap& map : m_ShadowMaps)
        record.additive.push_back(ForwardShadowBookkeeping::Additive{map.light, map.receiverBounds, map.texture != nullptr});
    record.objectsInShadowRange = int(m_ObjectsInShadowRange.size());
}

// Fills in the texture of each gathered map before the first object is drawn, then sets the camera
// up again, because the maps are drawn to other targets. With no maps gathered it leaves the
// device as it is.
void ForwardShaderRenderLoop::RenderShadowMapsBeforeDrawing(RenderTexture* preparedShadowTexture, bool soft)
{
    // The destructor writes the bookkeeping on both ways out, so a run that gathered no maps also
    // replaces the record of the run before.
    struct Record
    {
        ForwardShaderRenderLoop& loop;
        ~Record()
        {
            if (loop.m_ShadowsOn)
                loop.RecordShadowBookkeeping();
        }
    } record{*this};
    if (m_MainShadowMap.light == nullptr && m_ShadowMaps.empty())
        return;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmapsMode;
    ShadowCameraData cameraData(*m_Context.m_ShadowCullData);
    if (m_MainShadowMap.light != nullptr)
    {
        // A shadow texture the caller has already prepared is used as it stands, and no main map
        // is drawn here.
        if (gGraphicsCaps.forwardShadowFlag && preparedShadowTexture != nullptr)
            m_MainShadowMap.texture = preparedShadowTexture;
        else
        {
            // The margin gives flat receivers some depth: a ground plane with y from 0 to 0
            // becomes a box from -0.01 to 0.01.
            const Vector3f grow(0.01f, 0.01f, 0.01f);
            m_MainShadowMap.receiverBounds.m_Min -= grow;
            m_MainShadowMap.receiverBounds.m_Max += grow;
            RenderLightShadowMaps(m_Context, m_Objects, m_ObjectsInShadowRange, m_SubShaders.data(), m_MainShadowMap,
                                  cameraData, soft, dual, true);
            // Without a texture the light is dropped, so the later tests on m_MainShadowMap.light
            // also mean that there is a map to sample. Additive maps stay in the list and have
            // their texture tested at each draw.
            if (m_MainShadowMap.texture == nullptr)
                m_MainShadowMap.light = nullptr;
        }
    }
    for (ForwardShadowMap& map : m_ShadowMaps)
    {
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        map.receiverBounds.m_Min -= grow;
        map.receiverBounds.m_Max += grow;
        RenderLightShadowMaps(m_Context, m_Objects, m_ObjectsInShadowRange, m_SubShaders.data(), map, cameraData, soft,
                              false, true);
    }
    if (m_Context.m_Camera != nullptr)
        m_Context.m_Camera->SetupRender(2);
    SetNoShadowsKeywords();
}

void ForwardShaderRenderLoop::ReleaseShadowMaps(RenderTexture* preparedShadowTexture)
{
    CameraRenderTargets* targets = GetCameraRenderTargets();
    if (targets == nullptr)
        return;
    // The prepared texture belongs to the caller, so only the pointer to it is cleared; buffers
    // made during this run go back to the camera's targets.
    if (m_MainShadowMap.texture != nullptr && m_MainShadowMap.texture != preparedShadowTexture)
        targets->ReleaseTempBuffer(m_MainShadowMap.texture);
    m_MainShadowMap.texture = nullptr;
    for (ForwardShadowMap& map : m_ShadowMaps)
    {
        if (map.texture != nullptr)
            targets->ReleaseTempBuffer(map.texture);
        map.texture = nullptr;
    }
}

// Walks the entries once. For each it picks the sub-shader, builds the light block, notes the
// shadow work and appends one record per suitable pass. The light block has to come before the
// pass choice, which depends on whether there are additive lights.
void ForwardShaderRenderLoop::Gather(RenderMaterials& materials, const ActiveLights& lights, bool shadowsOn)
{
    // GatherShadows dereferences the cull data, so a context without it turns shadows off for the
    // whole run.
    shadowsOn = shadowsOn && m_Context.m_ShadowCullData != nullptr;
    m_ShadowsOn = shadowsOn;
    const int pixelLightCount = GetLightingServices().GetPixelLightCount();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == LightmapSettings::kDualLightmapsMode;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const ColorRGBAf ambient =
        settings != nullptr ? settings->GetAmbientLightInActiveColorSpace() : ColorRGBAf(0, 0, 0, 0);
    const CullResults* cull = m_Context.m_CullResults;
    const bool hasLists = cull != nullptr && !cull->forwardLightOffsets.empty();
    const VisibleNode* firstNode = cull != nullptr && !cull->nodes.empty() ? cull->nodes.data() : nullptr;
    // No device of this platform reports the RGBM-lightmap capability.
    const bool rgbm = false;
    const size_t count = m_Objects.size();
    m_RenderObjectsCold.reserve(count);
    // The 160 bytes per entry are only a starting size; the buffer may grow past it, which is why
    // offsets are kept and not pointers.
    m_RenderObjectsLightData.reserve(count * 160);
    m_SortIds.resize_uninitialized(count);
    m_SubShaders.resize_initialized(count, -1);
    const uint32_t renderOptions = materials.GetCurrentRenderOptions();

    for (size_t i = 0; i < count; ++i)
    {
        RenderObjectData& entry = m_Objects[i];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool lightmapped = renderer.IsLightmappedForRendering();
        m_SortIds[i].shader = materials.GetShaderInstanceID(entry.shader);
        m_SortIds[i].material = materials.GetInstanceID(entry.material);
        RenderObjectDataCold& cold = m_RenderObjectsCold.push_back();
        cold.invScale = node.invScale;
        cold.lodFade = node.lodFade;
        cold.lightsDataOffset = 0;
        cold.subShaderIndex = -1;

        bool vertexLit = false;
        // An index already set on the entry wins and counts as forward. Otherwise the forward path
        // is tried first and then the vertex-lit path, in the variant that fits the object's
        // lightmapping.
        int subShader = entry.subShaderIndex;
        if (subShader == -1)
            subShader = materials.GetPathSubShader(*entry.shader, RenderMaterials::kPathForward);
        if (subShader == -1)
        {
            subShader = materials.GetPathSubShader(*entry.shader, lightmapped ? RenderMaterials::kPathVertexLitLightmaps
                                                                              : RenderMaterials::kPathVertexLit);
            vertexLit = true;
        }
        // An entry with no sub-shader on either path gets no pass records and is never drawn. Its
        // cold record and its -1 in m_SubShaders stay, keeping the indices aligned.
        if (subShader == -1)
            continue;
        cold.subShaderIndex = subShader;
        m_SubShaders[i] = subShader;

        const bool noAdd = vertexLit || !materials.HasForwardAddPass(*entry.shader, subShader);
        const uint32_t* lightIndices = nullptr;
        int lightCount = 0;
        // The light lists belong to the nodes of the cull results, so the node must lie in that
        // array for its index to mean anything. Other nodes go on with an empty list.
        if (hasLists && firstNode != nullptr && entry.visibleNode >= firstNode &&
            size_t(entry.visibleNode - firstNode) + 1 < cull->forwardLightOffsets.size())
        {
            const size_t nodeIndex = size_t(entry.visibleNode - firstNode);
            // Each node's list ends where the next one begins: with offsets 0, 2, 5, node 1 starts
            // at index 2 and has 3 lights. This is why the test above asks for one more offset
            // than the node index.
            const uint32_t begin = cull->forwardLightOffsets[nodeIndex];
            lightCount = int(cull->forwardLightOffsets[nodeIndex + 1] - begin);
            lightIndices = cull->forwardLightIndices.data() + begin;
        }
        cold.lightsDataOffset = m_RenderObjectsLightData.size();
        LightManager::FindForwardLightsForObject(m_RenderObjectsLightData, lightIndices, lightCount, lights, node,
                                                 lightmapped, dual, vertexLit, pixelLightCount, noAdd, ambient);
        // This reference is good only until the next entry appends its block, since the buffer may
        // then move.
        const ForwardLightsBlock& lightsBlock =
            *reinterpret_cast<const ForwardLightsBlock*>(m_RenderObjectsLightData.data() + cold.lightsDataOffset);
        const bool hasAdd = lightsBlock.addLightCount != 0;
        if (shadowsOn)
            GatherShadows(materials, i, lightsBlock, subShader);

        const int passCount = materials.GetPassCount(*entry.shader, subShader);
        // Counting stops at 2, as the flag only tells one pass from several. It has to be known
        // before the first record is written, hence the separate loop.
        int suitable = 0;
        for (int p = 0; p < passCount && suitable < 2; ++p)
        {
            const RenderPassInfo info = materials.GetPassInfo(*entry.shader, subShader, p);
            if (IsPassSuitable(renderOptions, info.requiredOptions, info.lightMode, lightmapped, rgbm, vertexLit, hasAdd))
                ++suitable;
        }
        bool first = true;
        for (int p = 0; p < passCount; ++p)
        {
            const RenderPassInfo info = materials.GetPassInfo(*entry.shader, subShader, p);
            if (!IsPassSuitable(renderOptions, info.requiredOptions, info.lightMode, lightmapped, rgbm, vertexLit, hasAdd))
                continue;
            RenderPassData& pass = m_PlainRenderPasses.push_back();
            pass.roIndex = int32_t(i);
            pass.data = uint32_t(p & 0xFF) | (uint32_t(info.lightMode & 0xFF) << 8);
            if (first)
                pass.data |= kFirstPassFlag;
            if (suitable >= 2)
                pass.data |= kMultiPassFlag;
            first = false;
        }
    }
}

// Orders two records by layering, queue and then state. Transparent records compare distance ahead
// of all state, because blending depends on the draw order; opaque ones compare it last, so that
// records with the same state stay together.
bool ForwardShaderRenderLoop::Before(const RenderPassData& pa, const RenderPassData& pb, bool opaque) const
{
    const RenderObjectData& a = m_Objects[size_t(pa.roIndex)];
    const RenderObjectData& b = m_Objects[size_t(pb.roIndex)];
    if (const int layering = CompareGlobalLayering(a.globalLayeringData, b.globalLayeringData))
        return layering < 0;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    const bool firstA = (pa.data & kFirstPassFlag) != 0, firstB = (pb.data & kFirstPassFlag) != 0;
    if (!opaque)
    {
        if (const int d = CompareRenderDistance(a.distance, b.distance, false))
            return d < 0;
        if (a.distanceSortPriority != b.distanceSortPriority)
            return a.distanceSortPriority < b.distanceSortPriority;
    }
    // First passes go ahead of later ones. For two opaque objects with a base and an add pass and
    // otherwise equal keys, both base passes are drawn before either add pass.
    if (firstA != firstB)
        return firstA;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    // The higher batch index goes first, so a record with index 3 precedes one with 0, which
    // stands for no static batch. Only unbatched records are then compared by source material
    // index.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.staticBatchIndex == 0 && a.sourceMaterialIndex != b.sourceMaterialIndex)
        return a.sourceMaterialIndex < b.sourceMaterialIndex;
    const SortIdentifiers& ia = m_SortIds[size_t(pa.roIndex)];
    const SortIdentifiers& ib = m_SortIds[size_t(pb.roIndex)];
    // The order comes from instance identifiers rather than addresses, so it does not depend on
    // where the objects lie in memory. Equal identifiers fall through to the next key.
    if (a.shader != b.shader && ia.shader != ib.shader)
        return ia.shader < ib.shader;
    if (a.material != b.material && ia.material != ib.material)
        return ia.material < ib.material;
    if (pa.PassIndex() != pb.PassIndex())
        return pa.PassIndex() < pb.PassIndex();
    if (opaque)
    {
        if (const int d = CompareRenderDistance(a.distance, b.distance, true))
            return d < 0;
        if (a.distanceSortPriority != b.distanceSortPriority)
            return a.distanceSortPriority > b.distanceSortPriority;
    }
    // std::sort does not keep equal elements in place, so the entry index settles ties and makes
    // the order repeatable.
    return pa.roIndex < pb.roIndex;
}

void ForwardShaderRenderLoop::Sort(bool opaque)
{
    std::sort(m_PlainRenderPasses.begin(), m_PlainRenderPasses.end(),
              [this, opaque](const RenderPassData& a, const RenderPassData& b) { return Before(a, b, opaque); });
}

// Draws the sorted records. A record whose state equals that of the last set-up joins the current
// batch; any other flushes the batch and sets its pass up. Shadow maps come first, and at the end
// the scissor, view matrix, shadow keywords and sRGB write are put back.
void ForwardShaderRenderLoop::PerformRendering(RenderMaterials& materials, RenderTexture* preparedShadowTexture,
                                               bool noBatching, bool sRGBWrite, bool clear)
{
    GfxDevice& device = GetGfxDevice();
    SetNoShadowsKeywords();
    const bool soft = GetSoftShadowsEnabled();
    int queue = m_Context.m_RenderQueueStart;
    RenderLoopRenderablesCursor renderables(m_Context);
    device.SetViewMatrix(m_Context.m_CurCameraMatrix.GetPtr());
    ForwardShaderRenderState previous;
    const ChannelAssigns* channels = nullptr;
    // The scissor is saved because local additive lights narrow it for their draws; it is restored
    // after each of them and once more at the end.
    int savedScissor[4] = {0, 0, 0, 0};
    const bool scissorWasOn = device.IsScissorEnabled();
    device.GetScissorRect(savedScissor);
    const RenderSettings* settings = GetRenderSettingsPtr();
    RenderShadowMapsBeforeDrawing(preparedShadowTexture, soft);
    device.SetViewMatrix(m_Context.m_CurCameraMatrix.GetPtr());
    // Read only after the shadow maps are drawn, since a main light that got no texture has been
    // removed by then.
    const bool anyShadows = m_MainShadowMap.light != nullptr || !m_ShadowMaps.empty();
    device.SetSRGBWrite(sRGBWrite);
    if (clear)
        RenderLoopClearCamera(m_Context);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();

    for (size_t r = 0; r < m_PlainRenderPasses.size(); ++r)
    {
        const RenderPassData& pass = m_PlainRenderPasses[r];
        const RenderObjectData& entry = m_Objects[size_t(pass.roIndex)];
        const RenderObjectDataCold& cold = m_RenderObjectsCold[size_t(pass.roIndex)];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const ForwardLightsBlock* block =
            reinterpret_cast<const ForwardLightsBlock*>(m_RenderObjectsLightData.data() + cold.lightsDataOffset);

        // Other renderables are drawn between the queues. When a record enters a higher queue, the
        // pending batch has to go out first, or its objects would land after renderables that
        // belong behind them in the order.
        if (entry.queueIndex > queue)
        {
            m_BatchRenderer.Flush();
            if (!m_Context.m_DontRenderRenderables)
                renderables.RenderUpTo(entry.queueIndex);
            queue = entry.queueIndex;
        }

        ForwardShaderRenderState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = node.transformType;
        state.invScale = cold.invScale;
        state.lodFade = cold.lodFade;
        state.material = entry.material;
        state.shader = entry.shader;
        state.subShaderIndex = cold.subShaderIndex;
        state.passType = pass.PassType();
        state.passIndex = pass.PassIndex();
        state.lightsData = block;
        // True only if the run has shadow maps and this object both receives shadows and lies in
        // range. It is part of the state, so receivers and non-receivers never share a set-up.
        state.receiveShadows = anyShadows && renderer.GetReceiveShadows() && m_Context.m_ShadowCullData != nullptr &&
                               IsObjectWithinShadowRange(*m_Context.m_ShadowCullData, node.worldAABB);
        state.lightmapIndex = entry.lightmapIndex;
        const bool staticBatched = entry.staticBatchIndex != 0;
        // Static batches use the neutral scale and offset, so their records don't differ in this
        // part of the state.
        const Vector4f st = staticBatched ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapST();
        state.lightmapST[0] = st.x;
        state.lightmapST[1] = st.y;
        state.lightmapST[2] = st.z;
        state.lightmapST[3] = st.w;
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();

        // Asks that the record not join the batch pending before it, even with equal state. This
        // holds for entries with several passes, with batching off, and for shadow casters while
        // there is a main shadow map; static batches are exempt.
        const bool mustFlush =
            !staticBatched && ((pass.data & kMultiPassFlag) != 0 || noBatching ||
                               (m_MainShadowMap.light != nullptr && renderer.GetCastShadows()));
        bool setUp = true;
        // Add passes are left out because they are set up anew for each light below.
        if (state.passType != kPassForwardAdd && state == previous)
        {
            if (mustFlush)
                m_BatchRenderer.Flush();
            setUp = false;
            ++s_Stats.passSetupsSkipped;
        }
        else
        {
            // Pending objects must be drawn before the device state changes under them. previous
            // is replaced only here, so small fade differences can't add up over a run of skipped
            // set-ups: each record is compared with the one that did the set-up.
            m_BatchRenderer.Flush();
            previous = state;
        }

        if (settings != nullptr)
            settings->SetupAmbient();
        SetObjectScale(device, cold.lodFade, cold.invScale);
        renderer.ApplyCustomProperties(*entry.material, entry.shader, cold.subShaderIndex);

        if (state.passType == kPassForwardAdd)
        {
            // One draw per additive light, never batched.
            const ActiveLight* const* addLights = block->GetAddLights();
            for (int j = 0; j < block->addLightCount; ++j)
            {
                const ActiveLight& active = *addLights[j];
                // Only the last additive light is faded: with three lights, the first two are
                // drawn at 1 and the third with lastAddLightBlend.
                const float fade = j == block->addLightCount - 1 ? block->lastAddLightBlend : 1.0f;
                LightManager::SetupForwardAddLight(*active.light, fade);
                const bool local = active.light->GetType() != kLightDirectional;
                // A local light touches only part of the screen, so its draw is limited to its
                // screen rectangle; a directional light needs no limit.
                if (local)
                    SetLightScissorRect(active.screenRect, m_Context.m_CameraViewport, false, device);
                // Remembers whether keywords were switched on for this light, so that they are
                // switched off before the next one, which may have no map.
                bool shadowed = false;
                if (state.receiveShadows && active.light->GetShadows().m_Type != 0 && m_Context.m_Camera != nullptr)
                    if (const ForwardShadowMap* map = FindShadowMap(&active))
                        if (map->texture != nullptr)
                        {
                            SetLightShadowProps(*m_Context.m_Camera, *active.light, map->texture, map->shadowMatrix,
                                                false);
                            SetShadowsKeywords(active.light->GetType(), active.light->GetShadows().m_Type,
                                               active.light->GetType() == kLightDirectional, soft);
                            shadowed = true;
                        }
                // The pass is set after the light, shadow properties and keywords, and again for
                // every light, since these differ from one draw to the next.
                const ChannelAssigns* addChannels =
                    materials.SetPassWithShader(*entry.material, state.passIndex, entry.shader, cold.subShaderIndex);
                if (addChannels != nullptr)
                {
                    SetupObjectMatrix(node.worldMatrix, node.transformType);
                    renderer.Render(entry.subsetIndex, *addChannels);
                }
                if (shadowed)
                    SetNoShadowsKeywords();
                if (local)
                    ClearScissorRect(scissorWasOn, savedScissor, device);
            }
            // The next record sets its pass up again.
            previous = ForwardShaderRenderState();
            continue;
        }
        if (setUp)
        {
            switch (state.passType)
            {
                case kPassVertex:
                case kPassVertexLM:
                case kPassVertexLMRGBM:
                    device.SetWorldMatrix(kIdentityMatrixData);
                    materials.SetupObjectLightmaps(entry.lightmapIndex, state.lightmapST, true);
                    LightManager::SetupVertexLights(block->vertexLightCount, block->GetVertexLights());
                    break;
                case kPassForwardBase:
                    device.SetWorldMatrix(kIdentityMatrixData);
                    LightManager::SetupForwardBaseLights(*block);
                    materials.SetupObjectLightmaps(entry.lightmapIndex, state.lightmapST, false);
                    // The map is used only if it was made for this object's own main light. An
                    // object with another main light is drawn without main shadows, even when it
                    // is in range.
                    if (state.receiveShadows && m_MainShadowMap.light != nullptr &&
                        m_MainShadowMap.light == block->mainLight && m_Context.m_Camera != nullptr)
                    {
                        const Light& light = *m_MainShadowMap.light->light;
                        SetLightShadowProps(*m_Context.m_Camera, light, m_MainShadowMap.texture,
                                            m_MainShadowMap.shadowMatrix, false);
                        SetShadowsKeywords(light.GetType(), light.GetShadows().m_Type, true, soft);
                    }
                    break;
                default:
                {
                    // Passes that are always drawn use no lights, so lights and harmonics left by
                    // an earlier record are cleared.
                    device.DisableLights(0);
                    const float zero[9][3] = {};
                    LightManager::SetSHConstants(zero);
                    materials.SetupObjectLightmaps(entry.lightmapIndex, state.lightmapST, false);
                    break;
                }
            }
            channels = materials.SetPassWithShader(*entry.material, state.passIndex, entry.shader, cold.subShaderIndex);
            ++s_Stats.passSetups;
        }
        // channels keeps its value when the set-up is skipped. If the set-up gave none, the record
        // and those that share its state add nothing.
        if (channels != nullptr)
            m_BatchRenderer.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        if (state.passType == kPassForwardBase)
            SetNoShadowsKeywords();
    }
    // The last batch is still pending when the loop ends and must be drawn before keywords and
    // scissor are reset.
    m_BatchRenderer.Flush();
    SetNoShadowsKeywords();
    ClearScissorRect(scissorWasOn, savedScissor, device);
    if (!m_Context.m_DontRenderRenderables)
        renderables.RenderRest();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(m_Context.m_CurCameraMatrix.GetPtr());
    // The shadow textures are given back last, once nothing in this run can sample them any more.
    ReleaseShadowMaps(preparedShadowTexture);
}
} // namespace

const ForwardRenderLoopStats& GetForwardRenderLoopStats()
{
    return s_Stats;
}

void ResetForwardRenderLoopStats()
{
    s_Stats = ForwardRenderLoopStats();
}

// Runs the comparator on two bare entries, both as first passes with pass index 0. All identifiers
// read 0, so shader and material never decide, and a full tie returns true because entry 0
// precedes entry 1.
bool ForwardPassSorts(const RenderObjectData& a, const RenderObjectData& b, bool opaque)
{
    RenderObjectDataContainer objects(kMemTempAlloc);
    objects.push_back(a);
    objects.push_back(b);
    RenderLoopContext context;
    ForwardShaderRenderLoop loop(context, objects);
    loop.ClearSortIdentifiers();
    const RenderPassData pa{0, kFirstPassFlag}, pb{1, kFirstPassFlag};
    return loop.Before(pa, pb, opaque);
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool noBatching, RenderTexture* preparedShadowTexture, ActiveLights& activeLights,
                               bool linearLighting, bool clearFrameBuffer)
{
    // Without the material services nothing is drawn, and the requested clear is not done either.
    RenderMaterials* materials = GetRenderMaterials();
    if (materials == nullptr)
        return;
    ForwardShaderRenderLoop loop(context, objects);
    // Only opaque runs gather shadows, and only if the platform supports them and the quality
    // settings give a shadow mode and a distance above zero.
    const ShadowQuality quality = GetShadowQuality();
    const bool shadowsOn =
        opaque && CheckPlatformSupportsShadows() && quality.shadows != 0 && quality.distance > 0.0f;
    loop.Gather(*materials, activeLights, shadowsOn);
    loop.Sort(opaque);
    // sRGB write needs both linear lighting and an sRGB target; PerformRendering turns it off
    // again at its end.
    const bool sRGBWrite = linearLighting && RenderLoopTargetIsSRGB(context);
    loop.PerformRendering(*materials, preparedShadowTexture, noBatching, sRGBWrite, clearFrameBuffer);
}
