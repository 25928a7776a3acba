// The terrain test assets as velto-data writes them, loaded back: the flat terrain's split splats, the sine
// terrains and the forest of 2,000 trees of two prototypes with its grass and detail mesh.
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/TerrainTestData.h"

namespace
{
class TerrainTestDataTest : public DataFileFixture
{
protected:
    // The sample classes, registered by the fixture, hold the capsule collider the tree prefabs carry.
    void RegisterTestAssetClasses() override {}
};
} // namespace

TEST_F(TerrainTestDataTest, TheTerrainTestAssetsLoadBack)
{
    {
        DataFileBuilder builder;
        DescribeTerrainTestAssets(builder);
        WriteAndForget(builder);
    }
    TerrainData* flat = Load<TerrainData>(kTerrainTestFlatFile, 1);
    ASSERT_NE(nullptr, flat);
    EXPECT_STREQ("Flat Split", flat->GetName());
    EXPECT_EQ(33, flat->GetHeightmap().GetWidth());
    ASSERT_EQ(2, flat->GetSplatDatabase().GetSplatCount());
    Texture2D* alpha = flat->GetSplatDatabase().GetAlphaTexture(0);
    ASSERT_NE(nullptr, alpha);
    ASSERT_NE(nullptr, alpha->GetRawImageData());
    // Left half: the first weight; right half: the second.
    EXPECT_EQ(255, alpha->GetRawImageData()[(3 * 16 + 2) * 4 + 0]);
    EXPECT_EQ(0, alpha->GetRawImageData()[(3 * 16 + 2) * 4 + 1]);
    EXPECT_EQ(0, alpha->GetRawImageData()[(3 * 16 + 12) * 4 + 0]);
    EXPECT_EQ(255, alpha->GetRawImageData()[(3 * 16 + 12) * 4 + 1]);
    Texture2D* left = flat->GetSplatDatabase().GetSplatPrototypes()[0].texture.Resolve();
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(ColorRGBA32(GetTerrainTestSplatColor(0)).r, left->GetRawImageData()[0]);
    // The left splat is the warm one, the right the cool one.
    EXPECT_GT(GetTerrainTestSplatColor(0).r, GetTerrainTestSplatColor(0).b);
    EXPECT_LT(GetTerrainTestSplatColor(1).r, GetTerrainTestSplatColor(1).b);

    TerrainData* sine = Load<TerrainData>(kTerrainTestSineFile, 1);
    ASSERT_NE(nullptr, sine);
    EXPECT_EQ(129, sine->GetHeightmap().GetWidth());
    EXPECT_EQ(3, sine->GetHeightmap().GetLevels());
    TerrainData* pairLeft = Load<TerrainData>(kTerrainTestPairFile, 1);
    TerrainData* pairRight = Load<TerrainData>(kTerrainTestPairFile, 2);
    ASSERT_NE(nullptr, pairLeft);
    ASSERT_NE(nullptr, pairRight);
    EXPECT_STREQ("Pair Right", pairRight->GetName());
    // The shared border matches: the left terrain's last column is the right one's first.
    for (int z : {0, 40, 128})
        EXPECT_NEAR(pairLeft->GetHeightmap().GetHeight(128, z), pairRight->GetHeightmap().GetHeight(0, z), 0.01f) << z;

    TerrainData* forest = Load<TerrainData>(kTerrainTestForestFile, 1);
    ASSERT_NE(nullptr, forest);
    EXPECT_EQ(129, forest->GetHeightmap().GetWidth());
    const std::vector<TreeInstance>& trees = forest->GetTreeDatabase().GetInstances();
    ASSERT_EQ(2000u, trees.size());
    int second = 0;
    for (const TreeInstance& tree : trees)
        second += tree.index == 1;
    EXPECT_EQ(1000, second);
    EXPECT_EQ(2u, forest->GetTreeDatabase().GetTreePrototypes().size());
    EXPECT_EQ(2u, forest->GetDetailDatabase().GetDetailPrototypes().size());
    EXPECT_EQ(kDetailRenderVertexLit, forest->GetDetailDatabase().GetDetailPrototypes()[1].renderMode);
    for (TerrainData* terrain : {forest, pairLeft, pairRight, sine, flat})
        DestroySingleObject(terrain);
}

namespace
{
// The sample data's terrain level loaded through the persistent manager into a playing world with a physics
// manager of its own.
class TerrainDropLevelTest : public DataFileFixture
{
protected:
    void SetUp() override
    {
        DataFileFixture::SetUp();
        StartGameObjectMessages();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
    }
    // After the data is written: writing destroys every object the registry holds.
    void StartPhysics()
    {
        m_Physics = static_cast<PhysicsManager*>(
            Object::Produce(kPhysicsManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        m_Physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // The main data's script manager (it lists the engine's assembly and its runtime scripts), with the
    // built-in resource path mapped to the written file as the player maps it.
    MonoManager* LoadScriptManager()
    {
        GetPersistentManager().SetPathRemap(kResourcePath, m_Folder.Path() + "/" + kBuiltinResourcesFileName);
        SerializedFile* mainData = GetPersistentManager().GetSerializedFileInternal("mainData");
        if (!mainData)
            return nullptr;
        std::vector<int> ids;
        mainData->GetAllFileIDs(ids);
        for (int id : ids)
            if (mainData->GetClassID(id) == kMonoManagerClassID)
                return Load<MonoManager>("mainData", id);
        return nullptr;
    }
    void TearDown() override
    {
        // Script behaviours first and the whole way, so a terrain leaves the terrain module and frees its
        // native instance.
        std::vector<Object*> behaviours;
        Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, false);
        for (Object* behaviour : behaviours)
            DestroyObjectHighLevel(behaviour);
        // Components before their game objects and the physics manager last, so every shape goes while the
        // world is there.
        // By identifier: an object may take others it owns along (the terrain asset its generated textures).
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        std::vector<int> ids;
        for (Object* object : all)
            if (object != m_Physics && !object->IsDerivedFrom(kGameObjectClassID))
                ids.push_back(object->GetInstanceID());
        for (int id : ids)
            if (Object* object = Object::IDToPointerNoThreadCheck(id))
                DestroySingleObject(object);
        all.clear();
        Object::FindObjectsOfType(kGameObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        if (m_Physics)
            DestroySingleObject(m_Physics);
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        DataFileFixture::TearDown();
    }
    void RegisterTestAssetClasses() override {}

    PhysicsManager* m_Physics = nullptr;
    bool m_WasPlaying = false;
};
} // namespace

TEST_F(TerrainDropLevelTest, TheBallDroppedOnTheSlopeComesToRestOnTheTerrainAmongTheTrees)
{
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        WriteAndForget(builder);
    }
    StartPhysics();
    MonoManager* scripts = LoadScriptManager();
    ASSERT_NE(nullptr, scripts);
    // The level's preload list names the built-in script; reading it first, as a level load does, has the
    // script in memory before the behaviour naming it is read.
    PreloadData* preload = Load<PreloadData>("sharedassets8.assets", 1);
    ASSERT_NE(nullptr, preload);
    ASSERT_EQ(1u, preload->m_Assets.size());
    Object* preloaded = preload->m_Assets[0].Resolve();
    BuiltinResourceManager builtins;
    builtins.InitializeResources();
    MonoScript* builtinTerrain = builtins.GetResource<MonoScript>("Terrain");
    ASSERT_NE(nullptr, builtinTerrain);
    EXPECT_EQ(builtinTerrain, preloaded);
    // Valley (1-3), ball (4-7), level settings (8-10), the valley's terrain component (11), all loaded before
    // any is taken out of its file (afterwards the file would load a second copy).
    std::vector<Object*> scene;
    for (int id : {1, 2, 3, 4, 5, 6, 7, 11})
    {
        scene.push_back(Load<Object>("level7", id));
        ASSERT_NE(nullptr, scene.back()) << id;
    }
    ASSERT_TRUE(scene[2]->IsDerivedFrom(kTerrainColliderClassID));
    ASSERT_TRUE(scene[5]->IsDerivedFrom(kRigidbodyClassID));
    ASSERT_TRUE(scene[6]->IsDerivedFrom(kSphereColliderClassID));
    TerrainCollider* ground = static_cast<TerrainCollider*>(scene[2]);
    Rigidbody* ball = static_cast<Rigidbody*>(scene[5]);
    TerrainData* terrain = ground->GetTerrainData().Resolve();
    ASSERT_NE(nullptr, terrain);
    EXPECT_STREQ("Valley", terrain->GetName());

    // The terrain component: a behaviour of the built-in "Terrain" script, the one the script manager finds
    // for the engine's Terrain class, with the stored fields on the same asset as the collider.
    ASSERT_TRUE(scene[7]->IsDerivedFrom(kDuruZizezodovClassID));
    DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(scene[7]);
    EXPECT_EQ(&ground->GetGameObject(), &behaviour->GetGameObject());
    EXPECT_EQ(builtinTerrain, behaviour->GetScript().Resolve());
    ScriptingClassPtr terrainClass = zentrix_class_from_name(zx::GetImage(zx::kEngineImageName), "VeltoEngine", "Terrain");
    ASSERT_NE(nullptr, terrainClass);
    EXPECT_EQ(terrainClass, builtinTerrain->GetClass());
    EXPECT_EQ(builtinTerrain, scripts->GetMonoScriptManager().FindRuntimeScript(terrainClass));
    api::Terrain* component = static_cast<api::Terrain*>(behaviour->GetInstance());
    ASSERT_NE(nullptr, component);
    ASSERT_FALSE(component->m_TerrainData.IsNull());
    EXPECT_EQ(terrain, Scripting::GetCachedPtrFromScriptingWrapper(component->m_TerrainData.GetObject()));
    EXPECT_FLOAT_EQ(8.0f, component->m_HeightmapPixelError);
    EXPECT_FLOAT_EQ(5000.0f, component->m_TreeDistance);
    // Loaded one by one, the scene objects stay persistent (and inactive) until a level load takes them
    // over; do its part here.
    for (Object* object : scene)
        GetPersistentManager().MakeObjectUnpersistent(object->GetInstanceID(), kDontDestroyFromFile);
    ground->GetGameObject().ActivateAwakeRecursively();
    ball->GetGameObject().ActivateAwakeRecursively();
    // Woken with its game object, the component drives a native terrain over the valley.
    ASSERT_NE(nullptr, component->m_TerrainInstance);
    EXPECT_EQ(terrain, static_cast<TerrainInstance*>(component->m_TerrainInstance)->GetTerrainData().Resolve());
    ASSERT_NE(nullptr, ground->GetShape());
    EXPECT_TRUE(ground->GetCreateTreeColliders());
    ASSERT_EQ(4u, ground->GetTreeShapes().size());
    for (NxShape* shape : ground->GetTreeShapes())
    {
        NxCapsuleShape* capsule = shape->isCapsule();
        ASSERT_NE(nullptr, capsule);
        EXPECT_FLOAT_EQ(0.4f, capsule->getRadius());
    }

    // The ball starts over the slope at x = 10.5 and rolls down to the valley floor at x = 16.
    const Vector3f start = ball->GetGameObject().GetTransform().GetPosition();
    EXPECT_EQ(Vector3f(10.5f, 8, 16), start);
    // At rest: slower than 0.05 for 50 frames running (a turning point is slow for a frame or two).
    int restFrame = -1, slowFrames = 0;
    for (int frame = 1; frame <= 2000 && restFrame < 0; ++frame)
    {
        m_Physics->FixedUpdate();
        slowFrames = Magnitude(ball->GetVelocity()) < 0.05f ? slowFrames + 1 : 0;
        if (slowFrames == 50)
            restFrame = frame;
    }
    ASSERT_GT(restFrame, 0) << "the ball never came to rest";
    const Vector3f position = ball->GetGameObject().GetTransform().GetPosition();
    EXPECT_EQ(ball->GetPosition(), position);
    const float surface = terrain->GetHeightmap().GetInterpolatedHeight(position.x / 32, position.z / 32);
    EXPECT_NEAR(16.0f, position.x, 0.5f);
    EXPECT_NEAR(16.0f, position.z, 0.5f);
    EXPECT_GT(position.y - surface, 0.3f) << "resting on the surface, not sunk into it";
    EXPECT_LT(position.y - surface, 1.2f);
}
