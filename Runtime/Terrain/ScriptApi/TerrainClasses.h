// The script-facing terrain classes: the Terrain component (a script behaviour keeping every setting as a
// stored field and driving a native TerrainInstance through a raw handle), TerrainData, TerrainCollider,
// the change and render flags and the TreeInstance value type.
#pragma once

#include <cstdint>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
// The values are bits and can be combined, so a heightmap change to be flushed at once is 1 | 8 =
// 9. They reach native code as a plain int that is cast to TerrainData::ChangedFlags without
// translation, so each number must keep the same meaning on both sides.
enum class TerrainChangedFlags : int32_t
{
    NoChange = 0,
    Heightmap = 1,
    TreeInstances = 2,
    DelayedHeightmapUpdate = 4,
    FlushEverythingImmediately = 8,
    RemoveDirtyDetailsImmediately = 16,
    WillBeDestroyed = 256,
};

enum class TerrainRenderFlags : int32_t
{
    heightmap = 1,
    trees = 2,
    details = 4,
    // The union of the three bits above, 1 | 2 | 4 = 7. It is written out as a number, so a new
    // bit would have to be added here by hand.
    all = 7,
};

// Laid out as the native tree instance.
struct TreeInstance
{
    Vector3 m_Position;
    float m_WidthScale;
    float m_HeightScale;
    Color32 m_Color;
    Color32 m_LightmapColor;
    int32_t m_Index;
    float m_TemporaryDistance;
};
// 12 bytes of position, two 4-byte scales, two 4-byte colours, the index and the distance add up
// to 36. The record crosses into native code by reference with no field-by-field copy, so adding,
// removing or reordering a field here has to be matched in the native record.
static_assert(sizeof(TreeInstance) == 36);

class TerrainData : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<TerrainData>& b);
    bool HasUser(zx::Ref<GameObject> user);
};

class TerrainCollider : public Collider
{
public:
    static void DescribeMembers(zx::ClassBuilder<TerrainCollider>& b);
    void set_terrainData(zx::Ref<TerrainData> value);
};

class Terrain : public DuruZizezodov
{
public:
    static void DescribeMembers(zx::ClassBuilder<Terrain>& b);

    zx::Ref<TerrainData> get_terrainData();
    void set_terrainData(zx::Ref<TerrainData> value);
    float get_treeDistance();
    void set_treeDistance(float value);
    float get_treeBillboardDistance();
    void set_treeBillboardDistance(float value);
    float get_treeCrossFadeLength();
    void set_treeCrossFadeLength(float value);
    int32_t get_treeMaximumFullLODCount();
    void set_treeMaximumFullLODCount(int32_t value);
    float get_detailObjectDistance();
    void set_detailObjectDistance(float value);
    float get_detailObjectDensity();
    void set_detailObjectDensity(float value);
    float get_heightmapPixelError();
    void set_heightmapPixelError(float value);
    int32_t get_heightmapMaximumLOD();
    void set_heightmapMaximumLOD(int32_t value);
    float get_basemapDistance();
    void set_basemapDistance(float value);
    // An alias: both property names read and write one value, so setting either is visible through
    // the other.
    float get_splatmapDistance() { return get_basemapDistance(); }
    void set_splatmapDistance(float value) { set_basemapDistance(value); }
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_lightmapSize();
    void set_lightmapSize(int32_t value);
    bool get_castShadows();
    void set_castShadows(bool value);
    zx::Ref<Material> get_materialTemplate();
    void set_materialTemplate(zx::Ref<Material> value);
    bool get_drawTreesAndFoliage();
    void set_drawTreesAndFoliage(bool value);
    bool get_collectDetailPatches();
    void set_collectDetailPatches(bool value);
    TerrainRenderFlags get_editorRenderFlags();
    void set_editorRenderFlags(TerrainRenderFlags value);

    void* get_InstanceObject();
    // Only the pointer is replaced. The instance it named before is not deleted, so that one has
    // to go through Cleanup first or nothing here still refers to it.
    void set_InstanceObject(void* value) { m_TerrainInstance = value; }

    float SampleHeight(Vector3 worldPosition);
    Vector3 GetPosition();
    void Flush();
    void AddTreeInstance(TreeInstance instance);
    void RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex);
    void ApplyDelayedHeightmapModification();
    void SetNeighbors(zx::Ref<Terrain> left, zx::Ref<Terrain> top, zx::Ref<Terrain> right, zx::Ref<Terrain> bottom);
    void SetLightmapIndex(int32_t value) { set_lightmapIndex(value); }
    // Goes through the getter and the setter instead of touching m_LightmapIndex, so a shift has
    // the same effects as an ordinary assignment. Index 4 with offset 3 becomes 7, and a negative
    // offset moves it back.
    void ShiftLightmapIndex(int32_t offset) { set_lightmapIndex(get_lightmapIndex() + offset); }
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnTerrainChanged(TerrainChangedFlags flags);

    static zx::Ref<Terrain> get_activeTerrain();
    static zx::Ref<zx::Array<zx::Ref<Terrain>>> get_activeTerrains();
    static zx::Ref<GameObject> CreateTerrainGameObject(zx::Ref<TerrainData> assignTerrain);
    static void ReconnectTerrainData();

    // The internal calls, in script terms (the handle first after the component).
    void MakeSureObjectIsAlive();
    // The returned pointer owns a newly allocated native instance. It has to be kept and passed to
    // Cleanup exactly once.
    void* Construct();
    void Cleanup(void* terrainInstance);

    zx::Ref<TerrainData> m_TerrainData;
    // These initial values belong to the component, not to the native instance. The Construct
    // binding passes none of them along, so a changed default takes effect natively only when it
    // is pushed through the matching setter.
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int32_t m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    float m_DetailObjectDensity = 1.0f;
    float m_HeightmapPixelError = 5.0f;
    float m_SplatMapDistance = 1000.0f;
    int32_t m_HeightmapMaximumLOD = 0;
    bool m_CastShadows = true;
    int32_t m_LightmapIndex = -1;
    int32_t m_LightmapSize = 1024;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    zx::Ref<Material> m_MaterialTemplate;
    // Null until an instance has been built. The native setting and operation calls dereference
    // this handle without testing it, so it must hold a live instance before any of them runs, and
    // it must not be used again after Cleanup.
    void* m_TerrainInstance = nullptr;
};

void RegisterScriptClasses_Terrain();
} // namespace api
