// Terrain collider: the height field's description and sample words, the shape's pose rule, asset
// assignment and destruction, the tree capsules, and what the kit makes of the field (rays against the
// interpolated heights, holes, a sphere settling on the surface) and the reports a tree gives its terrain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The collision messages the terrain's object heard, by name.
std::vector<std::string>& TerrainHeard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// A behaviour (under a class the build does not make) whose supported-message bits say which collision
// messages the terrain's scripts take.
class TerrainListener : public Behaviour
{
public:
    typedef Behaviour Super;
    TerrainListener(ObjectMemLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static constexpr int GetClassIDStatic() { return kLightClassID; }
    int GetClassIDVirtualInternal() const override { return kLightClassID; }
    int CalculateSupportedMessages() override { return supported; }

    int supported = 0;
};

void OnTerrainCollision(Object*, int messageID, MessageData&)
{
    TerrainHeard().push_back(Velto::GameObject::GetMessageHandler().MessageIDToName(messageID));
}

class TerrainColliderTest : public DynamicsFixture
{
protected:
    // The capsule stays out of the engine's class list; the tests register it.
    void RegisterExtraClasses() override
    {
        RegisterClass_CapsuleCollider();
        RecordStandIn<TerrainListener>();
    }
    void RegisterHandlers() override
    {
        for (const MessageIdentifier* m : {&kEnterContact, &kStayContact})
            Velto::GameObject::RegisterMessageHandler(kLightClassID, *m, &OnTerrainCollision, kMessageCollision);
    }

    void SetUp() override
    {
        DynamicsFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        TerrainHeard().clear();
    }

    void TearDown() override
    {
        SetIsWorldPlaying(m_WasPlaying);
        if (NxScene* scene = GetDynamicsScene())
            scene->setMaxActors(0);
        DynamicsFixture::TearDown();
    }

    // A terrain of 16 * 2^levels + 1 samples a side; `height(x, z)` gives the stored samples.
    template<class Height>
    TerrainData* NewTerrain(int levels, const Vector3f& scale, Height height)
    {
        TerrainData* terrain = Create<TerrainData>();
        const int side = 16 * (1 << levels) + 1;
        std::vector<SInt16> heights(size_t(side) * side);
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
                heights[size_t(x) * side + z] = SInt16(height(x, z));
        terrain->GetHeightmap().SetScale(scale);
        terrain->GetHeightmap().SetHeights(levels, heights);
        return terrain;
    }
    TerrainData* FlatTerrain(const Vector3f& scale = Vector3f(1, 1, 1))
    {
        return NewTerrain(0, scale, [](int, int) { return 0; });
    }

    // A flat terrain of (32, 10, 32) with one trunk at its centre: radius 0.5, 4 high, standing on the ground.
    TerrainData* OneTreeTerrain()
    {
        TerrainData* terrain = FlatTerrain(Vector3f(2, 10, 2));
        TreeDatabase& trees = terrain->GetTreeDatabase();
        trees.GetTreePrototypes().resize(1);
        trees.GetTreePrototypes()[0].prefab = TreePrefab(0.5f, 4.0f, Vector3f(0, 2, 0), 0);
        trees.GetInstances() = {Tree(Vector3f(0.5f, 0, 0.5f), 1, 1, 0)};
        return terrain;
    }

    TerrainCollider* AddTerrainCollider(Velto::GameObject* go, TerrainData* terrain, bool treeColliders = true)
    {
        TerrainCollider* collider = Create<TerrainCollider>();
        collider->Reset();
        collider->SetCreateTreeColliders(treeColliders);
        go->AddComponentInternal(collider);
        collider->SetTerrainData(terrain);
        return collider;
    }

    bool m_WasPlaying = false;

    static NxHeightFieldShape& Field(TerrainCollider* collider) { return *collider->GetShape()->isHeightField(); }

    // The sample words the kit holds for the collider's field.
    static std::vector<NxU32> Samples(TerrainCollider* collider)
    {
        NxHeightFieldDesc desc;
        Field(collider).getHeightField().saveToDesc(desc);
        const NxU32* words = static_cast<const NxU32*>(desc.samples);
        return std::vector<NxU32>(words, words + size_t(desc.nbRows) * desc.nbColumns);
    }

    static bool RayDown(float x, float z, NxRaycastHit& hit, float from = 5000)
    {
        const NxRay ray(NxVec3(x, from, z), NxVec3(0, -1, 0));
        return Scene().raycastClosestShape(ray, NX_ALL_SHAPES, hit, 0xFFFFFFFFu, 1e6f, 0xFFFFFFFFu) != nullptr;
    }

    Velto::GameObject* TreePrefab(float radius, float height, const Vector3f& center, int layer)
    {
        Velto::GameObject* prefab = MakeGameObject("TreePrefab");
        prefab->SetLayer(layer);
        CapsuleCollider* capsule = Create<CapsuleCollider>();
        capsule->Reset();
        prefab->AddComponentInternal(capsule);
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter(center);
        // The prefab's own capsule is not what the tests look for.
        capsule->Cleanup();
        return prefab;
    }

    static TreeInstance Tree(const Vector3f& position, float width, float height, int prototype)
    {
        TreeInstance tree;
        tree.position = position;
        tree.widthScale = width;
        tree.heightScale = height;
        tree.index = prototype;
        return tree;
    }
};

TEST_F(TerrainColliderTest, TheFieldDescribesTheHeightmapWithItsScalesAndSampleWords)
{
    TerrainData* terrain = NewTerrain(5, Vector3f(2, 600, 2), [](int x, int z) { return (x * 37 + z * 11) % 32767; });
    Velto::GameObject* go = MakeGameObject("Terrain");
    TerrainCollider* collider = AddTerrainCollider(go, terrain);
    ASSERT_NE(nullptr, collider->GetShape());
    NxHeightFieldShape& field = Field(collider);
    EXPECT_EQ(513u, field.getHeightField().getNbRows());
    EXPECT_EQ(513u, field.getHeightField().getNbColumns());
    EXPECT_FLOAT_EQ(2.0f, field.getRowScale());
    EXPECT_FLOAT_EQ(2.0f, field.getColumnScale());
    EXPECT_FLOAT_EQ(600.0f / 32766.0f, field.getHeightScale());
    EXPECT_EQ(1, field.getHoleMaterial());
    EXPECT_EQ(0, field.getMaterialIndexHighBits());
    EXPECT_EQ(NxU32(NX_MESH_SMOOTH_SPHERE_COLLISIONS), field.getMeshFlags());
    EXPECT_EQ(Vector3f(1024, 600, 1024), GetITerrainManager()->Heightmap_GetSize(terrain->GetHeightmap()));
    EXPECT_TRUE(collider->IsLinkedToHeightmap());

    // Heights unchanged in the low half, the tessellation bit set, no material without a physic material.
    const std::vector<NxU32> words = Samples(collider);
    ASSERT_EQ(size_t(513 * 513), words.size());
    for (size_t k : {size_t(0), size_t(1), size_t(513), size_t(513 * 513 - 1), size_t(70000)})
    {
        const int x = int(k / 513), z = int(k % 513);
        EXPECT_EQ(NxU32((x * 37 + z * 11) % 32767), words[k] & 0xFFFF) << k;
        EXPECT_EQ(1u << 23, words[k] & 0xFFFF0000u) << k;
    }
}

TEST_F(TerrainColliderTest, TheDefaultPhysicMaterialGivesSampleBitsAndHighBitsAndNeverTheHoleIndex)
{
    // Make materials until one has index 130; none may carry 1 in its low 7 bits (the hole).
    PhysicMaterial* material = nullptr;
    for (int i = 0; i < 200 && (!material || material->GetMaterialIndex() != 130); ++i)
    {
        material = Create<PhysicMaterial>();
        material->Reset();
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(1, material->GetMaterialIndex() & 0x7F) << material->GetMaterialIndex();
    }
    ASSERT_EQ(130, material->GetMaterialIndex());

    TerrainData* terrain = FlatTerrain(Vector3f(1, 10, 1));
    terrain->GetHeightmap().SetDefaultPhysicMaterial(material);
    TerrainCollider* collider = AddTerrainCollider(MakeGameObject("Terrain"), terrain);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(128, Field(collider).getMaterialIndexHighBits());
    const NxU32 word = Samples(collider)[5];
    EXPECT_EQ(2u, (word >> 16) & 0x7F);
    EXPECT_EQ(2u, (word >> 24) & 0x7F);
    EXPECT_EQ(0u, word >> 31);
    // The surface collides, and a hit reports the triangle's full material.
    NxRaycastHit hit;
    ASSERT_TRUE(RayDown(8.3f, 8.7f, hit));
    EXPECT_EQ(130, hit.materialIndex);
}

TEST_F(TerrainColliderTest, AssignmentDestructionMessagesAndAMissingAsset)
{
    LogCapture log;
    Velto::GameObject* go = MakeGameObject("Terrain");
    TerrainCollider* collider = AddTerrainCollider(go, nullptr);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsLinkedToHeightmap());

    TerrainData* first = FlatTerrain();
    TerrainData* second = FlatTerrain(Vector3f(2, 1, 2));
    collider->SetTerrainData(first);
    NxShape* shape = collider->GetShape();
    ASSERT_NE(nullptr, shape);
    collider->SetTerrainData(first); // the same asset: nothing happens
    EXPECT_EQ(shape, collider->GetShape());

    collider->SetEnabled(false);
    EXPECT_EQ(nullptr, collider->GetShape());
    collider->SetTerrainData(second); // re-created at once, even disabled
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_FLOAT_EQ(2.0f, Field(collider).getRowScale());
    collider->SetEnabled(true);

    for (int flags : {257, 1})
    {
        MessageData data;
        data.SetInt(flags);
        go->SendMessageAny(kTerrainChanged, data);
        EXPECT_NE(nullptr, collider->GetShape()) << flags;
    }
    MessageData data;
    data.SetInt(256);
    go->SendMessageAny(kTerrainChanged, data);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsLinkedToHeightmap());

    // A collider still built on a destroyed asset's field lets it go; nothing dangles.
    collider->Create(nullptr);
    ASSERT_TRUE(collider->IsLinkedToHeightmap());
    DestroySingleObject(second);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_FALSE(collider->IsLinkedToHeightmap());
    // It still names the gone asset: building again makes no shape, quietly.
    ASSERT_NE(0, collider->GetTerrainData().GetInstanceID());
    collider->Create(nullptr);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(TerrainColliderTest, TheShapeFollowsThePositionOnlyAndAReloadRebuildsTheFieldInPlace)
{
    Velto::GameObject* go = MakeGameObject("Terrain");
    TerrainData* terrain = FlatTerrain(Vector3f(1, 100, 1));
    TerrainCollider* collider = AddTerrainCollider(go, terrain);
    Transform& transform = go->GetTransform();
    transform.SetPosition(Vector3f(10, 2, -5));
    transform.SetRotation(EulerToQuaternion(Vector3f(0.3f, 0.7f, 0.1f)));
    transform.SetLocalScale(Vector3f(3, 4, 5));
    const NxMat34 pose = collider->GetShape()->getGlobalPose();
    EXPECT_NEAR(10, pose.t.x, 1e-4f);
    EXPECT_NEAR(2, pose.t.y, 1e-4f);
    EXPECT_NEAR(-5, pose.t.z, 1e-4f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, pose.M.m[r][c], 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, Field(collider).getRowScale());

    NxRaycastHit hit;
    ASSERT_TRUE(RayDown(18, 3, hit));
    EXPECT_NEAR(2.0f, hit.worldImpact.y, 1e-3f);

    // New heights and the asset's awake step: the same kit field holds them and the collider is rebuilt.
    NxHeightField* before = &Field(collider).getHeightField();
    std::vector<SInt16> heights(17 * 17, SInt16(16383));
    terrain->GetHeightmap().SetHeights(0, heights);
    terrain->GetHeightmap().AwakeFromLoad();
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(before, &Field(collider).getHeightField());
    ASSERT_TRUE(RayDown(18, 3, hit));
    EXPECT_NEAR(2.0f + 100.0f * 16383.0f / 32766.0f, hit.worldImpact.y, 1e-2f);

    // A grid of another size replaces the samples too (the colliders let their shapes go first).
    std::vector<SInt16> larger(33 * 33, SInt16(0));
    terrain->GetHeightmap().SetHeights(1, larger);
    terrain->GetHeightmap().AwakeFromLoad();
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(33u, Field(collider).getHeightField().getNbRows());
}

TEST_F(TerrainColliderTest, TreeCapsulesTakeTheirSizeAndPlaceFromThePrefabAndTheInstance)
{
    Velto::GameObject* go = MakeGameObject("Terrain");
    go->GetTransform().SetPosition(Vector3f(100, 5, 200));
    TerrainData* terrain = FlatTerrain(Vector3f(2, 10, 4)); // size (32, 10, 64)
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(3);
    trees.GetTreePrototypes()[0].prefab = TreePrefab(0.5f, 2.0f, Vector3f(1, 1, 0), 7);
    trees.GetTreePrototypes()[1].prefab = MakeGameObject("NoCapsule");
    trees.GetTreePrototypes()[2].prefab = nullptr;
    trees.GetInstances() = {Tree(Vector3f(0.25f, 0.5f, 0.5f), -2, 1.5f, 0), Tree(Vector3f(0.5f, 0, 0.5f), 1, 1, 1),
                            Tree(Vector3f(0.5f, 0, 0.5f), 1, 1, 2), Tree(Vector3f(0.5f, 0, 0.5f), 1, 1, 5),
                            Tree(Vector3f(1, 0, 1), 0, 1, 0)};

    // Not playing: no tree actors.
    SetIsWorldPlaying(false);
    TerrainCollider* collider = AddTerrainCollider(go, terrain);
    EXPECT_TRUE(collider->GetTreeShapes().empty());

    SetIsWorldPlaying(true);
    collider->Create(nullptr);
    ASSERT_EQ(2u, collider->GetTreeShapes().size());
    NxShape* first = collider->GetTreeShapes()[0];
    NxCapsuleShape* capsule = first->isCapsule();
    ASSERT_NE(nullptr, capsule);
    EXPECT_FLOAT_EQ(1.0f, capsule->getRadius());
    EXPECT_FLOAT_EQ(1.0f, capsule->getHeight());
    EXPECT_EQ(7, first->getGroup());
    EXPECT_EQ(collider, first->userData);
    const NxVec3 p = first->getGlobalPose().t;
    EXPECT_NEAR(100 + 8 - 2, p.x, 1e-4f);
    EXPECT_NEAR(5 + 5 + 1.5f, p.y, 1e-4f);
    EXPECT_NEAR(200 + 32, p.z, 1e-4f);
    NxCapsuleShape* thin = collider->GetTreeShapes()[1]->isCapsule();
    EXPECT_FLOAT_EQ(0.00001f, thin->getRadius());
    EXPECT_FLOAT_EQ(2.0f, thin->getHeight()); // the radius is clamped after the height

    collider->Cleanup();
    EXPECT_TRUE(collider->GetTreeShapes().empty());
}

// With tree colliders switched off, a ray across a trunk in a playing world passes through it: the trees
// get no capsules, while the ground is still there.
TEST_F(TerrainColliderTest, TreeCollidersSwitchedOffLeaveTheTrunksPassable)
{
    Velto::GameObject* go = MakeGameObject("Terrain");
    TerrainData* terrain = OneTreeTerrain();
    SetIsWorldPlaying(true);
    TerrainCollider* collider = AddTerrainCollider(go, terrain, false);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    // Sideways at trunk height, straight through where the tree stands.
    NxRaycastHit hit;
    const NxRay sideways(NxVec3(0, 2, 16), NxVec3(1, 0, 0));
    EXPECT_EQ(nullptr, Scene().raycastClosestShape(sideways, NX_ALL_SHAPES, hit, 0xFFFFFFFFu, 32, 0xFFFFFFFFu));
    EXPECT_TRUE(RayDown(16, 16, hit));

    // Switched on, the same ray stops at the trunk.
    collider->SetCreateTreeColliders(true);
    collider->Create(nullptr);
    ASSERT_EQ(1u, collider->GetTreeShapes().size());
    ASSERT_NE(nullptr, Scene().raycastClosestShape(sideways, NX_ALL_SHAPES, hit, 0xFFFFFFFFu, 32, 0xFFFFFFFFu));
    EXPECT_NEAR(15.5f, hit.worldImpact.x, 1e-3f);
}

// A ball pushed against a tree: a terrain whose scripts take the stay message hears it go on against the
// trunk, and one whose scripts take only enter and exit hears the touch begin and nothing more.
TEST_F(TerrainColliderTest, ATreeReportsCollisionsAsItsTerrainsScriptsAskForThem)
{
    for (int supported : {kSupportsCollisionStay, kSupportsCollisionEnterExit})
    {
        TerrainHeard().clear();
        Velto::GameObject* go = MakeGameObject("Terrain");
        TerrainListener* listener = Create<TerrainListener>();
        listener->supported = supported;
        go->AddComponentInternal(listener);
        TerrainData* terrain = OneTreeTerrain();
        SetIsWorldPlaying(true);
        AddTerrainCollider(go, terrain);
        Rigidbody* ball = MakeBody("Ball", Vector3f(15.01f, 2, 16));
        SphereCollider* sphere = Create<SphereCollider>();
        sphere->Reset();
        ball->GetGameObject().AddComponentInternal(sphere);
        ball->SetUseGravity(false);
        ball->SetVelocity(Vector3f(1, 0, 0));
        Step(3);
        const auto heard = [](const char* name) { return std::count(TerrainHeard().begin(), TerrainHeard().end(), name); };
        EXPECT_EQ(1, heard("OnCollisionEnter")) << supported;
        if (supported == kSupportsCollisionStay)
            EXPECT_GE(heard("OnCollisionStay"), 1) << supported;
        else
            EXPECT_EQ(0, heard("OnCollisionStay")) << supported;
        DestroyObjectHighLevel(&ball->GetGameObject());
        DestroyObjectHighLevel(go);
    }
}

TEST_F(TerrainColliderTest, AKitRefusingTreeActorsLogsOnceAndKeepsTheSurface)
{
    Velto::GameObject* go = MakeGameObject("Terrain");
    TerrainData* terrain = FlatTerrain();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    trees.GetTreePrototypes()[0].prefab = TreePrefab(0.5f, 2.0f, Vector3f(0, 0, 0), 0);
    for (int i = 0; i < 5; ++i)
        trees.GetInstances().push_back(Tree(Vector3f(0.1f * float(i), 0, 0.5f), 1, 1, 0));
    SetIsWorldPlaying(true);
    // Room for the field's actor and two trees.
    Scene().setMaxActors(Scene().getNbActors() + 3);
    const NxU32 actorsBefore = Scene().getNbActors();
    LogCapture log;
    TerrainCollider* collider = AddTerrainCollider(go, terrain);
    EXPECT_EQ(1u, log.CountContaining("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?"));
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(collider->GetTreeShapes().empty());
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(actorsBefore + 1, Scene().getNbActors());
}

TEST_F(TerrainColliderTest, RaysStraightDownHitTheInterpolatedHeight)
{
    const Vector3f scale(3, 250, 2);
    TerrainData* terrain = NewTerrain(2, scale, [](int x, int z) {
        return int(16000 + 9000 * std::sin(x * 0.21f) * std::cos(z * 0.13f) + 97 * ((x * 7 + z * 13) % 11));
    });
    Velto::GameObject* go = MakeGameObject("Terrain");
    go->GetTransform().SetPosition(Vector3f(-40, -3, 12));
    AddTerrainCollider(go, terrain);
    const Vector3f size = terrain->GetHeightmap().GetSize();
    std::mt19937 random(4711);
    std::uniform_real_distribution<float> unit(0.0005f, 0.9995f);
    int misses = 0;
    float worst = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const float u = unit(random), v = unit(random);
        NxRaycastHit hit;
        if (!RayDown(-40 + u * size.x, 12 + v * size.z, hit))
        {
            ++misses;
            continue;
        }
        const float expected = -3 + terrain->GetHeightmap().GetInterpolatedHeight(u, v);
        worst = std::max(worst, std::fabs(hit.worldImpact.y - expected));
    }
    EXPECT_EQ(0, misses);
    EXPECT_LE(worst, 0.001f * scale.y);
}

TEST_F(TerrainColliderTest, CellsOfTheHoleMaterialLetRaysAndBodiesThrough)
{
    // A kit field of 4 x 4 samples at height 0 whose sample (1, 1) carries the hole material.
    std::vector<NxU32> words(16, (1u << 23));
    words[1 * 4 + 1] |= (1u << 16) | (1u << 24);
    NxHeightFieldDesc desc;
    desc.nbRows = 4;
    desc.nbColumns = 4;
    desc.samples = words.data();
    NxHeightField* field = GetDynamicsSDK()->createHeightField(desc);
    ASSERT_NE(nullptr, field);
    NxHeightFieldShapeDesc shapeDesc;
    shapeDesc.heightField = field;
    shapeDesc.rowScale = shapeDesc.columnScale = 10;
    shapeDesc.holeMaterial = 1;
    NxActorDesc actorDesc;
    actorDesc.shapes.push_back(&shapeDesc);
    NxActor* actor = Scene().createActor(actorDesc);
    ASSERT_NE(nullptr, actor);

    NxRaycastHit hit;
    EXPECT_TRUE(RayDown(5, 5, hit, 10));
    EXPECT_FALSE(RayDown(12, 17, hit, 10)); // cell (1, 1), both triangles
    EXPECT_FALSE(RayDown(17, 12, hit, 10));
    EXPECT_TRUE(RayDown(25, 15, hit, 10));

    // A sphere dropped over the hole falls through; one beside it stays on the field.
    Rigidbody* inHole = MakeBody("InHole", Vector3f(15, 2, 15));
    AddComponent<SphereCollider>(&inHole->GetGameObject())->SetRadius(1);
    Rigidbody* beside = MakeBody("Beside", Vector3f(25, 2, 5));
    AddComponent<SphereCollider>(&beside->GetGameObject())->SetRadius(1);
    Step(120);
    EXPECT_LT(inHole->GetGameObject().GetTransform().GetPosition().y, -2.0f);
    EXPECT_NEAR(1.0f, beside->GetGameObject().GetTransform().GetPosition().y, 0.1f);

    DestroySingleObject(&inHole->GetGameObject());
    DestroySingleObject(&beside->GetGameObject());
    Scene().releaseActor(*actor);
    GetDynamicsSDK()->releaseHeightField(*field);
}

TEST_F(TerrainColliderTest, ASphereComesToRestOnTheSlopedTerrain)
{
    // A valley along z: the sphere rolls down the slope and settles at the bottom on the surface.
    TerrainData* terrain = NewTerrain(1, Vector3f(1, 20, 1), [](int x, int) { return std::abs(x - 16) * 1000; });
    AddTerrainCollider(MakeGameObject("Terrain"), terrain);
    Rigidbody* ball = MakeBody("Ball", Vector3f(10.5f, 8, 16));
    AddComponent<SphereCollider>(&ball->GetGameObject())->SetRadius(0.5f);
    Step(600);
    const Vector3f position = ball->GetGameObject().GetTransform().GetPosition();
    const float ground = terrain->GetHeightmap().GetInterpolatedHeight(position.x / 32, position.z / 32);
    EXPECT_NEAR(16.0f, position.x, 0.5f);
    EXPECT_GT(position.y - ground, 0.3f);
    EXPECT_LT(position.y - ground, 1.2f);
    EXPECT_LT(Magnitude(ball->GetVelocity()), 0.2f);
}
TEST_F(TerrainColliderTest, TheStoredFormRoundTripsAndADamagedOneIsReportedByTheReader)
{
    TerrainData* terrain = FlatTerrain();
    TerrainCollider* collider = AddTerrainCollider(MakeGameObject("Terrain"), terrain);
    collider->SetCreateTreeColliders(false);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*collider, &stored);
    TerrainCollider* copy = Create<TerrainCollider>();
    ReadObjectFromVector(copy, stored);
    EXPECT_EQ(terrain->GetInstanceID(), copy->GetTerrainData().GetInstanceID());
    EXPECT_FALSE(copy->GetCreateTreeColliders());

    LogCapture log;
    stored.resize(stored.size() / 2);
    TerrainCollider* damaged = Create<TerrainCollider>();
    ReadObjectFromVector(damaged, stored);
    EXPECT_TRUE(log.Contains("Error while reading serialized data."));
    EXPECT_EQ(nullptr, damaged->GetShape());
}
} // namespace
