// The script-facing terrain classes: every internal call resolves, the Terrain component's fields are the
// authority over its native instance, neighbours, the module's active terrains, the component's life, and
// the script-made terrain game object.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
// The built-in "Terrain" script where the built-in table expects it (a persistent manager hands out the
// table's identifiers), listed with the runtime scripts as a game's main data lists it. Gone with the scope.
class BuiltinTerrainScript
{
public:
    // The current access pointer is saved in the initializer list, before the persistent manager
    // is set up, so the destructor can put back what was there before the scope.
    BuiltinTerrainScript()
        : m_PreviousAccess(GetPersistentObjectAccess())
    {
        InitPathNamePersistentManager();
        BuiltinResourceManager& table = GetBuiltinResourceManager();
        table.InitializeResources();
        int instanceID = 0;
        // Looks up the identifier the table gives to the script resource named "Terrain". Both
        // class and name must match, since a resource of another class could carry the same name;
        // if nothing matches, instanceID stays 0.
        for (const BuiltinResourceManager::Resource& resource : table.GetResources())
            if (resource.classID == kMonoScriptClassID && std::string(resource.name) == "Terrain")
                instanceID = resource.instanceID;
        // The script object is made under the table's identifier instead of a fresh one, so a
        // lookup through the built-in table ends at this very object. The tests rely on that when
        // they compare a component's script with Get().
        m_Script = static_cast<MonoScript*>(
            ::Object::Produce(kMonoScriptClassID, instanceID, kMemBaseObjectLabel, kCreateOnMainThread));
        // The object is not read from a file, so the steps that would follow a load are run by
        // hand: defaults first, then the class identity, then the awake call that uses it.
        m_Script->Reset();
        m_Script->Init(std::string(), "Terrain", kEngineNameSpace, kEngineAssemblyName, false);
        m_Script->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // Undoes the constructor from the inside out: the script goes while the table and the
    // persistent manager still exist, then those two. The access pointer is restored last, so the
    // cleanup before it cannot change what stays behind.
    ~BuiltinTerrainScript()
    {
        DestroySingleObject(m_Script);
        BuiltinResourceManager::StaticDestroy();
        CleanupPersistentManager();
        SetPersistentObjectAccess(m_PreviousAccess);
    }
    // A copy would destroy the script and tear down the global managers a second time.
    BuiltinTerrainScript(const BuiltinTerrainScript&) = delete;
    BuiltinTerrainScript& operator=(const BuiltinTerrainScript&) = delete;

    // The pointer is borrowed and dies with the scope, so callers must not keep or delete it.
    MonoScript* Get() const { return m_Script; }

private:
    IPersistentObjectAccess* m_PreviousAccess;
    MonoScript* m_Script = nullptr;
};

// Base of the script API tests. It keeps a reference to the components under test, because their
// native instances have to be freed by hand before the game objects and assets go.
class TerrainScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        // The script classes reach native code through these registered calls, so they must be in
        // place before a test makes its first component.
        RegisterAllInternalCalls();
    }

    // The order matters: native instances first, then the references to their components, then the
    // assets, and the base fixture's objects last.
    void TearDown() override
    {
        // Instances the components still own go with their components' game objects.
        for (zx::Ref<api::Terrain>& terrain : m_Terrains)
            if (terrain->m_TerrainInstance)
            {
                // The instance leaves the manager's list before it is deleted, or the manager
                // would hold a dangling pointer. The manager itself may be absent, in which case
                // there is no list to leave.
                if (ITerrainManager* terrains = GetITerrainManager())
                    terrains->RemoveTerrain(Native(terrain));
                delete Native(terrain);
                // The component outlives this loop, so its handle is cleared to keep it from using
                // or freeing the deleted instance again.
                terrain->m_TerrainInstance = nullptr;
            }
        m_Terrains.clear();
        // Assets go while their users' components still live: the fixture's plain destruction leaves a
        // destroyed component in its game object's list, where the asset's last message would reach it.
        std::vector<::Object*> assets;
        ::Object::FindObjectsOfType(kTerrainDataClassID, &assets, true);
        // The assets were gathered into a separate list first, so destroying them does not disturb
        // the search that found them.
        for (::Object* asset : assets)
            DestroySingleObject(asset);
        ScriptApiFixture::TearDown();
    }

    // Adds the Terrain class to a new game object and returns the script side of the component.
    // Tests that serialize or queue the component also need its native behaviour and get it
    // through the optional pointer. The reference is recorded so TearDown can free the native
    // instance.
    zx::Ref<api::Terrain> NewTerrain(const char* name, DuruZizezodov** behaviour = nullptr)
    {
        DuruZizezodov* script = AddScript(MakeGameObject(name), EngineClass("Terrain"));
        if (behaviour)
            *behaviour = script;
        zx::Ref<api::Terrain> terrain(static_cast<api::Terrain*>(script->GetInstance()));
        m_Terrains.push_back(terrain);
        return terrain;
    }

    // The caller does not free the asset: TearDown finds terrain data by class and destroys it.
    TerrainData* NewAsset()
    {
        TerrainData* asset = Create<TerrainData>();
        asset->GetHeightmap().SetHeights(0, {});
        return asset;
    }

    // Goes from the script wrapper to its instance ID and from there to the native object. The
    // dynamic cast gives null when the ID leads to nothing or to an object of another type, so a
    // wrong type shows up as a failed comparison.
    template<class T>
    static T* NativeOf(zx::Ref<api::Object> object)
    {
        return dynamic_cast<T*>(::Object::IDToPointerNoThreadCheck(Scripting::GetInstanceIDFromScriptingWrapper(object.GetObject())));
    }
    static Velto::GameObject* GameObjectOf(zx::Ref<api::Terrain> terrain)
    {
        return NativeOf<Velto::GameObject>(zx::Ref<api::Object>(terrain->get_gameObject()));
    }

    // Plain cast of the stored handle. It does not build an instance, so the result is null until
    // the component has made one, and the static cast trusts the handle to hold a TerrainInstance.
    static TerrainInstance* Native(zx::Ref<api::Terrain> terrain)
    {
        return static_cast<TerrainInstance*>(terrain->m_TerrainInstance);
    }

    std::vector<zx::Ref<api::Terrain>> m_Terrains;
};

TEST_F(TerrainScriptTest, AllFiftyOneCallsResolveByFullSignatureAndBareName)
{
    int count = 0;
    // The prefixes end in "::", so "VeltoEngine.Terrain::" does not match a name that starts with
    // "VeltoEngine.TerrainData::". A name therefore counts once at most, and rfind with position 0
    // is a plain starts-with test.
    for (const std::string& name : GetInternalCallNames())
        for (const char* prefix : {"VeltoEngine.Terrain::", "VeltoEngine.TerrainData::", "VeltoEngine.TerrainCollider::"})
            if (name.rfind(prefix, 0) == 0)
            {
                ++count;
                EXPECT_NE(nullptr, zx::ResolveInternalCall(name.c_str())) << name;
            }
    // The loop checks just the names that are registered and would pass on an empty list; the
    // total is what catches a call that was dropped or added.
    EXPECT_EQ(51, count);
    EXPECT_NE(nullptr, zx::ResolveInternalCall("VeltoEngine.Terrain::Internal_SetTreeDistance(System.IntPtr,System.Single)"));
    // The full signature was shown to resolve just above, so this equality cannot hold merely
    // because both lookups gave null.
    EXPECT_EQ(zx::ResolveInternalCall("VeltoEngine.Terrain::Internal_SetTreeDistance"),
              zx::ResolveInternalCall("VeltoEngine.Terrain::Internal_SetTreeDistance(System.IntPtr,System.Single)"));
}

TEST_F(TerrainScriptTest, AFreshComponentReadsTheDefaultsAndItsFieldsStayTheAuthority)
{
    zx::Ref<api::Terrain> terrain = NewTerrain("Terrain");
    EXPECT_FLOAT_EQ(5000, terrain->get_treeDistance());
    ASSERT_NE(nullptr, terrain->m_TerrainInstance); // built by the first use (here the engine's OnEnable)
    EXPECT_FLOAT_EQ(50, terrain->get_treeBillboardDistance());
    EXPECT_FLOAT_EQ(5, terrain->get_treeCrossFadeLength());
    EXPECT_EQ(50, terrain->get_treeMaximumFullLODCount());
    EXPECT_FLOAT_EQ(80, terrain->get_detailObjectDistance());
    EXPECT_FLOAT_EQ(1, terrain->get_detailObjectDensity());
    EXPECT_FLOAT_EQ(5, terrain->get_heightmapPixelError());
    EXPECT_FLOAT_EQ(1000, terrain->get_basemapDistance());
    EXPECT_EQ(0, terrain->get_heightmapMaximumLOD());
    EXPECT_TRUE(terrain->get_castShadows());
    EXPECT_EQ(-1, terrain->get_lightmapIndex());
    EXPECT_EQ(1024, terrain->get_lightmapSize());
    EXPECT_TRUE(terrain->get_drawTreesAndFoliage());
    EXPECT_TRUE(terrain->get_collectDetailPatches());
    EXPECT_EQ(api::TerrainRenderFlags::all, terrain->get_editorRenderFlags());
    EXPECT_FALSE(terrain->get_terrainData());

    // The instance clamps the density; the field keeps what the script wrote.
    terrain->set_detailObjectDensity(2);
    EXPECT_FLOAT_EQ(2, terrain->get_detailObjectDensity());
    EXPECT_FLOAT_EQ(1, Native(terrain)->GetDetailObjectDensity());
    terrain->set_lightmapSize(512);
    // The size lives in the component's field alone: the field reads 512 while the native instance
    // stays at its default of 1024.
    EXPECT_EQ(512, terrain->get_lightmapSize());
    EXPECT_EQ(1024, Native(terrain)->GetLightmapSize());
    // Splatmap distance and basemap distance are two names for one value, so it is written through
    // one and read through the other in both directions.
    terrain->set_splatmapDistance(300);
    EXPECT_FLOAT_EQ(300, terrain->get_basemapDistance());
    terrain->set_basemapDistance(250);
    EXPECT_FLOAT_EQ(250, terrain->get_splatmapDistance());
    EXPECT_FLOAT_EQ(250, Native(terrain)->m_BasemapDistance);

    // A read that finds the native copy different writes the field again.
    Native(terrain)->m_TreeDistance = 7;
    EXPECT_FLOAT_EQ(5000, terrain->get_treeDistance());
    // This has to follow the getter call, which is what repairs the native copy. Read before it,
    // the member would still hold the 7 written above.
    EXPECT_FLOAT_EQ(5000, Native(terrain)->m_TreeDistance);

    terrain->set_lightmapIndex(3);
    // The shift is added to the current index, 3 + 2 = 5, and must arrive in the field as well as
    // in the native instance.
    terrain->ShiftLightmapIndex(2);
    EXPECT_EQ(5, terrain->get_lightmapIndex());
    EXPECT_EQ(5, Native(terrain)->GetLightmapIndex());

    TerrainData* asset = NewAsset();
    terrain->set_terrainData(Handle<api::TerrainData>(asset));
    EXPECT_EQ(asset, Native(terrain)->GetTerrainData().Resolve());
    // The getter must hand back the same script object that wraps the asset, not a second wrapper,
    // so the object pointers are compared.
    EXPECT_EQ(Handle<api::TerrainData>(asset).GetObject(), terrain->get_terrainData().GetObject());
}

TEST_F(TerrainScriptTest, NeighboursActiveTerrainsAndTheComponentsLife)
{
    EXPECT_FALSE(api::Terrain::get_activeTerrain());
    // With no terrain the list is an empty array and not null, so scripts can take its length
    // without a check.
    ASSERT_TRUE(api::Terrain::get_activeTerrains());
    EXPECT_EQ(0, api::Terrain::get_activeTerrains()->GetLength());

    zx::Ref<api::Terrain> centre = NewTerrain("Centre");
    zx::Ref<api::Terrain> top = NewTerrain("Top");
    // The argument position decides the slot: top is the second argument and lands at index 1. A
    // null argument is stored as ID 0.
    centre->SetNeighbors(nullptr, top, nullptr, nullptr);
    const TerrainInstance* native = Native(centre);
    EXPECT_EQ(0, native->GetNeighborID(0));
    EXPECT_EQ(Native(top)->GetOwnerInstanceID(), native->GetNeighborID(1));
    // Since 0 stands for no neighbour, this rules out that the comparison above matched two zeros.
    EXPECT_NE(0, native->GetNeighborID(1));
    EXPECT_EQ(0, native->GetNeighborID(2));
    EXPECT_EQ(0, native->GetNeighborID(3));

    // Both joined the module when the engine enabled them; the last one enabled is the active terrain.
    ASSERT_EQ(2, api::Terrain::get_activeTerrains()->GetLength());
    EXPECT_EQ(centre.GetObject(), (*api::Terrain::get_activeTerrains())[0].GetObject());
    EXPECT_EQ(top.GetObject(), api::Terrain::get_activeTerrain().GetObject());

    TerrainData* asset = NewAsset();
    centre->set_terrainData(Handle<api::TerrainData>(asset));
    EXPECT_FALSE(asset->HasUser(GameObjectOf(centre))); // the reference alone registers nothing
    // Called by hand on a terrain that is already listed. It registers the game object with the
    // asset and makes centre the active terrain again, in place of top; the length of 1 checked
    // further down shows that no duplicate entry remains.
    centre->OnEnable();
    EXPECT_TRUE(asset->HasUser(GameObjectOf(centre)));
    EXPECT_EQ(centre.GetObject(), api::Terrain::get_activeTerrain().GetObject());
    EXPECT_TRUE(Handle<api::TerrainData>(asset)->HasUser(centre->get_gameObject()));
    EXPECT_FALSE(Handle<api::TerrainData>(asset)->HasUser(nullptr));

    // The reconnection disables the terrain without asset and leaves the listed one.
    api::Terrain::ReconnectTerrainData();
    // The list shrinks from two to one because top never received an asset.
    ASSERT_EQ(1, api::Terrain::get_activeTerrains()->GetLength());
    EXPECT_EQ(centre.GetObject(), (*api::Terrain::get_activeTerrains())[0].GetObject());
    // One its asset does not list is registered again.
    asset->RemoveUser(GameObjectOf(centre));
    api::Terrain::ReconnectTerrainData();
    EXPECT_TRUE(asset->HasUser(GameObjectOf(centre)));
    EXPECT_EQ(1, api::Terrain::get_activeTerrains()->GetLength());
    EXPECT_EQ(centre.GetObject(), api::Terrain::get_activeTerrain().GetObject());
    // Without its asset the last listed terrain is disabled too, which leaves an empty list and no
    // active terrain.
    centre->set_terrainData(nullptr);
    api::Terrain::ReconnectTerrainData();
    EXPECT_EQ(0, api::Terrain::get_activeTerrains()->GetLength());
    EXPECT_FALSE(api::Terrain::get_activeTerrain());

    // OnDestroy with no instance: one is made, disabled, freed, and the handle stays zero.
    zx::Ref<api::Terrain> fresh = NewTerrain("Fresh");
    fresh->OnDestroy();
    EXPECT_EQ(nullptr, fresh->m_TerrainInstance);
    // The first call has left the handle null, so this one starts without an instance and must end
    // the same way.
    fresh->OnDestroy();
    EXPECT_EQ(nullptr, fresh->m_TerrainInstance);
    // Operations without an asset answer zero and do nothing.
    EXPECT_FLOAT_EQ(0, fresh->SampleHeight(api::Vector3(1, 2, 3)));
    fresh->AddTreeInstance(api::TreeInstance{});
    fresh->RemoveTrees(api::Vector2(0.5f, 0.5f), 1, -1);
    fresh->ApplyDelayedHeightmapModification();
}

// Trees cross the internal calls by reference: the script value type must lay its fields out as the
// native record does, field by field.
static_assert(sizeof(api::TreeInstance) == sizeof(::TreeInstance));
// Equal sizes alone would not notice two swapped fields of the same type, such as the width and
// height scales, so the offsets are compared as well.
static_assert(offsetof(api::TreeInstance, m_Position) == offsetof(::TreeInstance, position));
static_assert(offsetof(api::TreeInstance, m_WidthScale) == offsetof(::TreeInstance, widthScale));
static_assert(offsetof(api::TreeInstance, m_HeightScale) == offsetof(::TreeInstance, heightScale));
static_assert(offsetof(api::TreeInstance, m_Color) == offsetof(::TreeInstance, color));
static_assert(offsetof(api::TreeInstance, m_LightmapColor) == offsetof(::TreeInstance, lightmapColor));
static_assert(offsetof(api::TreeInstance, m_Index) == offsetof(::TreeInstance, index));
static_assert(offsetof(api::TreeInstance, m_TemporaryDistance) == offsetof(::TreeInstance, temporaryDistance));

TEST_F(TerrainScriptTest, CreateTerrainGameObjectMakesAStaticTerrainOfTheAsset)
{
    // Must exist before the terrain object is created, because the new component looks for the
    // built-in script. As a local it is destroyed at the end of the test body, before TearDown
    // runs.
    BuiltinTerrainScript builtin;
    TerrainData* asset = NewAsset();
    zx::Ref<api::GameObject> go = api::Terrain::CreateTerrainGameObject(Handle<api::TerrainData>(asset));
    ASSERT_TRUE(go);
    Velto::GameObject& native = *NativeOf<Velto::GameObject>(zx::Ref<api::Object>(go));
    EXPECT_STREQ("Terrain", native.GetName());
    const TerrainCollider* collider = static_cast<const TerrainCollider*>(native.QueryComponentImplementation(kTerrainColliderClassID));
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ(asset->GetInstanceID(), collider->GetTerrainData().GetInstanceID());
    zx::Ref<api::Terrain> terrain = go->GetComponent<api::Terrain>();
    ASSERT_TRUE(terrain);
    // This component was not made by NewTerrain, so it is added by hand; otherwise TearDown would
    // not free its native instance.
    m_Terrains.push_back(terrain);
    EXPECT_EQ(asset, Native(terrain)->GetTerrainData().Resolve());
    EXPECT_TRUE(asset->HasUser(&native));
    EXPECT_EQ(terrain.GetObject(), api::Terrain::get_activeTerrain().GetObject());
    // The component is a behaviour of the built-in script, not of a script asset made up for it.
    EXPECT_EQ(builtin.Get(), NativeOf<DuruZizezodov>(zx::Ref<api::Object>(terrain))->GetScript().Resolve());
}
// Merging appends the loaded level's lightmaps to the current ones, so the indices of the loaded
// terrains must move up by the number that was there before.
TEST_F(TerrainScriptTest, AnAdditiveLevelsLightmapsShiftItsTerrainsLightmapIndex)
{
    LightmapSettings* current = Create<LightmapSettings>();
    current->SetLightmaps(std::vector<LightmapData>(3));
    // The settings in the context are the ones that receive the merge; the second object is handed
    // over through the queue, as part of the loaded level.
    SetManagerPtrInContext(kLightmapSettings, current);
    LightmapSettings* loaded = Create<LightmapSettings>();
    loaded->SetLightmaps(std::vector<LightmapData>(2));

    // Made before the built-in script is listed: of the Terrain class, but on no script asset.
    DuruZizezodov* unlistedBehaviour = nullptr;
    zx::Ref<api::Terrain> unlisted = NewTerrain("NoScriptAsset", &unlistedBehaviour);
    unlisted->set_lightmapIndex(1);
    // Confirms the precondition of the last check: this behaviour has the Terrain class but no
    // script asset, so its script ID is 0.
    ASSERT_EQ(0, unlistedBehaviour->GetScript().GetInstanceID());

    BuiltinTerrainScript builtin;
    DuruZizezodov* behaviour = nullptr;
    zx::Ref<api::Terrain> terrain = NewTerrain("Loaded", &behaviour);
    terrain->set_lightmapIndex(1);
    // Has the same script and index as the loaded terrain but is never queued, so it shows that
    // the shift is limited to the queue's objects.
    zx::Ref<api::Terrain> other = NewTerrain("AlreadyThere"); // not in the loaded level
    other->set_lightmapIndex(1);
    ASSERT_EQ(builtin.Get(), behaviour->GetScript().Resolve());
    AwakeFromLoadQueue queue;
    queue.Add(*loaded);
    queue.Add(*unlistedBehaviour);
    queue.Add(*behaviour);
    MergeLightmapData(queue);
    // 3 current lightmaps plus 2 loaded ones make 5. The loaded terrain's index 1 meant the second
    // loaded map, which now sits at 3 + 1 = 4.
    EXPECT_EQ(5u, current->GetLightmaps().size());
    EXPECT_EQ(4, terrain->get_lightmapIndex());
    EXPECT_EQ(4, Native(terrain)->GetLightmapIndex());
    EXPECT_EQ(1, other->get_lightmapIndex());
    // Was queued like the loaded terrain yet keeps its index, so a terrain is recognized by its
    // script asset and not by its class.
    EXPECT_EQ(1, unlisted->get_lightmapIndex());
    // Empties the context slot so the settings object of this test is not reachable through it
    // afterwards.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}
TEST_F(TerrainScriptTest, TheComponentsStoredFieldsRoundTripAndADamagedFormReadsSafely)
{
    DuruZizezodov* sourceBehaviour = nullptr;
    zx::Ref<api::Terrain> source = NewTerrain("Source", &sourceBehaviour);
    TerrainData* asset = NewAsset();
    source->set_terrainData(Handle<api::TerrainData>(asset));
    // The values differ from the defaults of a fresh component, for example 1234 against 5000, so
    // a field left out of the transfer would show up in the copy.
    source->set_treeDistance(1234);
    source->set_treeBillboardDistance(77);
    source->set_treeCrossFadeLength(9);
    source->set_treeMaximumFullLODCount(12);
    source->set_detailObjectDistance(40);
    source->set_detailObjectDensity(0.25f);
    source->set_heightmapPixelError(8);
    source->set_basemapDistance(300);
    source->set_heightmapMaximumLOD(2);
    source->set_castShadows(false);
    source->set_lightmapIndex(3);
    source->set_lightmapSize(256);
    source->set_drawTreesAndFoliage(false);
    source->set_collectDetailPatches(false);
    std::vector<uint8_t> stored;
    // The native behaviour is what gets serialized; it carries the script instance's fields into
    // the byte vector.
    WriteObjectToVector(*sourceBehaviour, &stored);

    DuruZizezodov* copyBehaviour = nullptr;
    zx::Ref<api::Terrain> copy = NewTerrain("Copy", &copyBehaviour);
    ReadObjectFromVector(copyBehaviour, stored);
    EXPECT_EQ(Handle<api::TerrainData>(asset).GetObject(), copy->get_terrainData().GetObject());
    EXPECT_FLOAT_EQ(1234, copy->get_treeDistance());
    EXPECT_FLOAT_EQ(77, copy->get_treeBillboardDistance());
    EXPECT_FLOAT_EQ(9, copy->get_treeCrossFadeLength());
    EXPECT_EQ(12, copy->get_treeMaximumFullLODCount());
    EXPECT_FLOAT_EQ(40, copy->get_detailObjectDistance());
    EXPECT_FLOAT_EQ(0.25f, copy->get_detailObjectDensity());
    EXPECT_FLOAT_EQ(8, copy->get_heightmapPixelError());
    EXPECT_FLOAT_EQ(300, copy->get_basemapDistance());
    EXPECT_EQ(2, copy->get_heightmapMaximumLOD());
    EXPECT_FALSE(copy->get_castShadows());
    EXPECT_EQ(3, copy->get_lightmapIndex());
    EXPECT_EQ(256, copy->get_lightmapSize());
    EXPECT_FALSE(copy->get_drawTreesAndFoliage());
    EXPECT_FALSE(copy->get_collectDetailPatches());
    // The read values reach the native instance on the next use.
    ASSERT_NE(nullptr, Native(copy));
    EXPECT_EQ(asset, Native(copy)->GetTerrainData().Resolve());
    // The getters above have already carried the read fields over, so the native instance can be
    // inspected directly here.
    EXPECT_EQ(3, Native(copy)->GetLightmapIndex());

    // Cut short, or emptied: an error is logged and the component stays usable.
    for (size_t keep : {stored.size() / 2, size_t(6), size_t(0)})
    {
        SCOPED_TRACE(keep);
        std::vector<uint8_t> damaged(stored.begin(), stored.begin() + std::ptrdiff_t(keep));
        DuruZizezodov* behaviour = nullptr;
        zx::Ref<api::Terrain> target = NewTerrain("Damaged", &behaviour);
        // Capturing starts after the component is made, so the count covers what is logged from
        // the read onwards. One damaged read must give exactly one error, not one for each lost
        // field.
        LogCapture log;
        ReadObjectFromVector(behaviour, damaged);
        EXPECT_EQ(1u, log.CountContaining("Error while reading serialized data."));
        // Fields before the cut keep what was read; the rest read as zeros, as for every script behaviour.
        EXPECT_FLOAT_EQ(keep > 8 ? 1234.0f : 0.0f, target->get_treeDistance());
        EXPECT_FLOAT_EQ(0, target->SampleHeight(api::Vector3(1, 0, 1)));
        target->Flush();
        ASSERT_NE(nullptr, Native(target));
    }
}
} // namespace
