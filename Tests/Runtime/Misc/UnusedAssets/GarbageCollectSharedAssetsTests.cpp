// Unloading unused assets: what keeps an asset loaded (scene renderers, DontSave, managers, script
// statics and behaviours with tracking on), what never goes (scene game objects and transforms), the
// classes whose references are not followed, a module's direct path, both identifier lookups, the printed
// summary, and what script assets and coroutines change.
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/LifecycleScripts.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestClassIDs.h"

namespace
{
// Stand-ins for the graphics classes the pass meets; each stores only its references.
class TestMaterial : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()
    TestMaterial(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr ClassIDTableEntry kClassEntry{kUnusedAssetsMaterialClassID, "TestMaterial", kNamedObjectClassID,
                                                   false};
    static constexpr int GetClassIDStatic() { return kUnusedAssetsMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kUnusedAssetsMaterialClassID; }
    // Typed as a plain Object reference, so tests can hang a texture, a mesh or another material
    // on it to build longer chains.
    PPtr<Object> m_Texture;
};

class TestTexture : public NamedObject
{
public:
    typedef NamedObject Super;
    TestTexture(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kTextureClassID; }
};

class TestTexture2D : public TestTexture
{
public:
    typedef TestTexture Super;
    TestTexture2D(ObjectMemLabel label, ObjectCreationMode mode) : TestTexture(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTexture2DClassID; }
    int GetClassIDVirtualInternal() const override { return kTexture2DClassID; }
};

// A mesh that (unlike real meshes) refers to something, to show its references are never followed.
class TestMesh : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()
    TestMesh(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static constexpr int GetClassIDStatic() { return kMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshClassID; }
    // Set by one test only, where the object it points to must be unloaded although the mesh
    // itself stays.
    PPtr<Object> m_Extra;
};

template<class TransferFunction>
void TestMaterial::Transfer(TransferFunction& transfer)
{
    // Transferring the reference makes it part of the object's described data. Without that,
    // m_Texture would be a private matter of this class, and a texture held only through a
    // material would have nothing to show that it is in use.
    Super::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture");
}
IMPLEMENT_OBJECT_SERIALIZE(TestMaterial)

template<class TransferFunction>
void TestMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Extra, "m_Extra");
}
IMPLEMENT_OBJECT_SERIALIZE(TestMesh)


// Script code: a holder whose static field is the only path to an asset, and a behaviour script that
// refers to an asset from a field.
class AssetHolder : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AssetHolder>& b) { b.Static("s_Held", &AssetHolder::s_Held); }
    // Being static, it outlives each test, so TearDown clears it; otherwise a wrapper from one
    // test would still be held in the next.
    static inline zx::Ref<api::Object> s_Held;
};

class AssetUser : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<AssetUser>& b) { b.Field("m_Asset", &AssetUser::m_Asset); }
    zx::Ref<api::Object> m_Asset;
};

void RegisterScripts()
{
    // SetUp runs for every test while class registration lasts for the process, so the flag lets
    // only the first call register.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<AssetHolder, zx::Object>(zx::kGameImageName, "Arcade", "AssetHolder");
    zx::RegisterClass<AssetUser, api::DuruZizezodov>(zx::kGameImageName, "", "AssetUser");
}

class UnloadUnusedAssetsTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        // After the engine's script classes, which the scripts' field types name.
        RegisterScripts();
        // The stand-ins take their classes' places ahead of the engine's own.
        ASSERT_EQ(&ProduceHelper<TestTexture2D>, Object::ClassIDToRTTI(kTexture2DClassID)->factory);
        ASSERT_EQ(&ProduceHelper<TestMesh>, Object::ClassIDToRTTI(kMeshClassID)->factory);
        ManagerContextInitializeClasses();
        // An object in a manager slot is kept together with what it refers to. Emptying the slots
        // leaves each test with only the managers it puts in itself.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
    }
    void TearDown() override
    {
        AssetHolder::s_Held = nullptr;
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        ScriptHostFixture::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterClassWithSuper<TestMaterial>();
        RegisterClassWithSuper<TestTexture2D>();
        RegisterClassWithSuper<TestMesh>();
    }

    // An object as if read from a data file: persistent, with a positive identifier.
    template<class T>
    T* Loaded(int instanceID)
    {
        // The factory is chosen by class identifier and the caller picks the instance identifier,
        // which lets a test choose the lookup it wants to exercise. Each identifier must be free
        // at that point.
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObjectLabel,
                                                    kCreateOnMainThread));
        object->SetIsPersistent(true);
        return object;
    }

    // Asks by identifier and not by pointer, because after a pass the pointer may refer to an
    // object that no longer exists.
    static bool Alive(int instanceID) { return Object::IDToPointerNoThreadCheck(instanceID) != nullptr; }
};

TEST_F(UnloadUnusedAssetsTest, ATextureLivesWhileASceneRendererUsesItsMaterial)
{
    // Both lookups: the flat array below 64,000 and the hash map above it.
    for (int base : {100, 70000})
    {
        TestTexture2D* texture = Loaded<TestTexture2D>(base);
        TestMaterial* material = Loaded<TestMaterial>(base + 2);
        // Builds the chain under test: renderer to material to texture. The texture is two steps
        // away from the scene, so it survives only if the pass follows the material's own
        // reference.
        material->m_Texture = texture;
        Velto::GameObject* go = MakeGameObject("wall");
        MeshRenderer* renderer = AddComponent<MeshRenderer>(go);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>::FromInstanceID(material->GetInstanceID()), 0);

        GarbageCollectSharedAssets(true);
        EXPECT_TRUE(Alive(base)) << base;
        EXPECT_TRUE(Alive(base + 2)) << base;

        // Dropping the slot cuts the only path, so material and texture both go in one pass, while
        // the game object and renderer stay because they belong to the scene.
        renderer->SetMaterialCount(0);
        GarbageCollectSharedAssets(true);
        EXPECT_FALSE(Alive(base)) << base;
        EXPECT_FALSE(Alive(base + 2)) << base;
        EXPECT_TRUE(Alive(go->GetInstanceID()));
        EXPECT_TRUE(Alive(renderer->GetInstanceID()));
    }
}

TEST_F(UnloadUnusedAssetsTest, AMeshFilterKeepsItsMeshThroughItsDirectPath)
{
    TestMesh* mesh = Loaded<TestMesh>(500);
    Loaded<TestMesh>(502); // referred to by nothing
    Velto::GameObject* go = MakeGameObject("rock");
    MeshFilter* filter = AddComponent<MeshFilter>(go);
    // The filter's reference is the only one to mesh 500. Mesh 502 is the control: it shows that
    // the same pass does unload meshes nobody uses.
    filter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh->GetInstanceID()));
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(Alive(500));
    EXPECT_FALSE(Alive(502));
    filter->SetSharedMesh(PPtr<Mesh>());
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(Alive(500));
    EXPECT_TRUE(Alive(filter->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, ABoxColliderKeepsItsPhysicMaterialThroughItsDirectPath)
{
    PhysicMaterial* ice = Loaded<PhysicMaterial>(300);
    Velto::GameObject* go = MakeGameObject("crate");
    BoxCollider* box = AddComponent<BoxCollider>(go);
    box->SetMaterial(ice);
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(Alive(300));
    // The same asset is checked with and without the reference, so its survival in the first pass
    // is down to the collider and nothing else.
    box->SetMaterial(PPtr<PhysicMaterial>());
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(Alive(300));
    EXPECT_TRUE(Alive(box->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, RunTimeObjectsGoUnlessDontSaveOrPartOfTheScene)
{
    TestMesh* unused = Create<TestMesh>();
    TestMesh* dontSave = Create<TestMesh>();
    dontSave->SetHideFlags(kHideFlagsDontSave);
    // A game object without even a transform and with nothing referring to it: it must stay simply
    // for being a game object.
    Velto::GameObject* bare = Create<Velto::GameObject>();
    Velto::GameObject* withTransform = MakeGameObject("empty");
    // Read now, because the pass destroys this mesh and its pointer must not be used afterwards.
    const int unusedID = unused->GetInstanceID();

    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(unusedID));
    EXPECT_TRUE(Alive(dontSave->GetInstanceID()));
    EXPECT_TRUE(Alive(bare->GetInstanceID()));
    EXPECT_TRUE(Alive(withTransform->GetInstanceID()));
    EXPECT_TRUE(Alive(withTransform->QueryComponentTransform()->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, NoFollowClassesAreKeptButTheirReferencesAreNot)
{
    TestMesh* mesh = Loaded<TestMesh>(200);
    TestMaterial* onlyFromMesh = Loaded<TestMaterial>(202);
    mesh->m_Extra = onlyFromMesh;
    TestMaterial* holder = Loaded<TestMaterial>(204);
    holder->SetHideFlags(kHideFlagsDontSave);
    // The chain is holder 204 to mesh 200 to material 202. The holder stays for its DontSave flag
    // and keeps the mesh, but the search stops at the mesh, so 202 is unloaded although m_Extra
    // still names it.
    holder->m_Texture = mesh;

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(Alive(200));
    EXPECT_FALSE(Alive(202));
    EXPECT_TRUE(Alive(204));
}

TEST_F(UnloadUnusedAssetsTest, ManagersAndWhatTheyReferToStay)
{
    TestMaterial* asset = Loaded<TestMaterial>(300);
    TestMaterial* manager = Loaded<TestMaterial>(302);
    manager->m_Texture = asset;
    // A material serves as the manager here: being in a slot is what keeps 302, whatever its
    // class, and 300 then stays through the manager's reference.
    SetManagerPtrInContext(kRenderSettings, manager);

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(Alive(300));
    EXPECT_TRUE(Alive(302));
}

TEST_F(UnloadUnusedAssetsTest, ScriptReferencesKeepAssetsOnlyWhenTracked)
{
    // SetUp emptied every slot, so the script manager is put back before the test makes wrappers
    // and tracks script references.
    SetManagerPtrInContext(kMonoManager, m_Manager);
    ASSERT_NE(nullptr, m_Manager->ClassIDToScriptingClass(kObjectClassID));
    TestMaterial* fromStatic = Loaded<TestMaterial>(400);
    TestMaterial* fromBehaviour = Loaded<TestMaterial>(402);
    TestTexture2D* viaMaterial = Loaded<TestTexture2D>(404);
    fromBehaviour->m_Texture = viaMaterial;
    // Sets up three paths: the static field holds 400, the behaviour's field holds 402, and 404
    // hangs on 402 as its texture. The last shows that an asset reached from script has its own
    // references followed.
    AssetHolder::s_Held = zx::Ref<api::Object>(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(fromStatic)));

    Velto::GameObject* go = MakeGameObject("user");
    DuruZizezodov* behaviour = AddScript(go, GameClass("", "AssetUser"));
    static_cast<AssetUser*>(behaviour->GetInstance())->m_Asset =
        zx::Ref<api::Object>(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(fromBehaviour)));

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(Alive(400));
    EXPECT_TRUE(Alive(402));
    EXPECT_TRUE(Alive(404));

    // The script references are unchanged, only tracking is off. 400 and 402 lose their sole
    // holders, and 404 goes with them because its only path ran through 402. The behaviour stays
    // as a component of the scene.
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(400));
    EXPECT_FALSE(Alive(402));
    EXPECT_FALSE(Alive(404));
    EXPECT_TRUE(Alive(behaviour->GetInstanceID()));
}

TEST_F(UnloadUnusedAssetsTest, ASummaryCountsWhatWasUnloaded)
{
    SetManagerPtrInContext(kMonoManager, m_Manager);
    Loaded<TestMaterial>(500);
    Loaded<TestTexture2D>(502);
    {
        // This capture ends with the block, so the second one below starts empty and cannot match
        // text from the first summary.
        LogCapture cap;
        GarbageCollectSharedAssets(true);
        EXPECT_TRUE(cap.Contains("\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: "));
        EXPECT_TRUE(cap.Contains("Total: "));
        EXPECT_TRUE(cap.Contains(" ms  DeleteObjects: "));
    }
    // Only what is always kept remains: nothing more to unload.
    LogCapture cap;
    // Taken just before the pass. As nothing is unloaded, the printed count must equal it;
    // creating or destroying an object between these two lines would break the match.
    const size_t loaded = Object::GetLoadedObjectCount();
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(cap.Contains("Unloading 0 unused Assets to reduce memory usage. Loaded Objects now: " +
                             std::to_string(loaded) + "."));
}
} // namespace

// With real script behaviours: script assets hear of their unloading, and a running coroutine keeps what
// it refers to.
namespace
{
using frametest::Native;

// Script code: a behaviour whose coroutine holds an asset while it waits frame after frame.
class AssetRunner : public api::DuruZizezodov
{
public:
    // The parameter is taken by value, so the coroutine keeps its own reference for as long as it
    // is suspended. It yields once per round and ends only when that reference tests as null.
    zx::Routine Hold(zx::Ref<api::Object> asset)
    {
        while (asset)
            co_yield nullptr;
    }
};

class UnloadWithScriptsTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        lifetest::RegisterLifecycleScripts();
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            zx::RegisterClass<AssetRunner, api::DuruZizezodov>(zx::kGameImageName, "FrameTest", "AssetRunner");
        }
        SetManagerPtrInContext(kMonoManager, m_Manager);
        // The call log is shared by all the lifecycle scripts, so entries left by earlier tests
        // are dropped here.
        lifetest::Calls().clear();
    }
    void TearDown() override
    {
        // Emptied before the base fixture takes down the manager that the slot points to.
        SetManagerPtrInContext(kMonoManager, nullptr);
        ScriptFrameFixture::TearDown();
        // Coroutine handles let go of their records when collected: none outlives the test.
        zx::Collector::Collect();
    }

    TextAsset* LoadedAsset(int instanceID)
    {
        TextAsset* asset = static_cast<TextAsset*>(
            Object::Produce(kTextAssetClassID, instanceID, kMemBaseObjectLabel, kCreateOnMainThread));
        asset->SetIsPersistent(true);
        return asset;
    }
    static bool Alive(int instanceID) { return Object::IDToPointerNoThreadCheck(instanceID) != nullptr; }
};

TEST_F(UnloadWithScriptsTest, AScriptAssetNothingUsesIsDisabledThenUnloaded)
{
    MonoScript* script = Create<MonoScript>();
    script->Reset();
    script->Init(GameClass("Life", "Asset"));
    script->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Keeps the script object through the pass, so the test is about the asset alone. That asset
    // is created without a game object, which makes it an unloadable asset and not a part of the
    // scene.
    script->SetHideFlags(kHideFlagsDontSave);
    DuruZizezodov* asset = Create<DuruZizezodov>();
    asset->SetName("settings");
    asset->SetScript(PPtr<MonoScript>(script));
    asset->AwakeFromLoad(kDidLoadFromDisk);
    const int id = asset->GetInstanceID();
    // Waking the asset may already have logged calls; clearing them means that the list checked
    // below holds only what the pass itself caused.
    lifetest::Calls().clear();

    GarbageCollectSharedAssets(true);
    // The comparison covers the whole log: exactly one recorded call, made while the asset still
    // existed to receive it.
    EXPECT_EQ((std::vector<std::string>{"settings:OnDisable"}), lifetest::Calls());
    EXPECT_FALSE(Alive(id));
}

TEST_F(UnloadWithScriptsTest, ARunningCoroutineKeepsWhatItReaches)
{
    TextAsset* asset = LoadedAsset(600);
    DuruZizezodov* behaviour = AddScriptObject("runner", TestClass("AssetRunner"));
    AssetRunner* runner = static_cast<AssetRunner*>(behaviour->GetInstance());
    zx::Ref<api::Object> wrapper(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(asset)));
    ScriptingObjectPtr handle = behaviour->StartCoroutineManaged2(runner->Hold(wrapper).GetObject());
    ASSERT_NE(nullptr, handle);
    // Drops the test's own reference, leaving the one inside the coroutine as the holder of the
    // asset. Without this line the pass could keep the asset for the wrong reason.
    wrapper = nullptr;
    // Lets the coroutine go through a couple of frames, so the pass meets it while it is waiting
    // in its loop.
    RunFrames(2);

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(Alive(600));
    // Without script tracking only stored references count.
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(Alive(600));
    EXPECT_TRUE(Alive(behaviour->GetInstanceID()));
}
} // namespace
