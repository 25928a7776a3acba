// Skinned cloth: the coefficient list brought to the vertex count, the fade-in from the skinned pose, the
// root bone's motion as acceleration, and the clothing scenes stepped on job workers.
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
class SkinnedClothTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterClass_Cloth();
        RegisterClass_SkinnedCloth();
        RegisterInitializeClassCallback(kSkinnedMeshRendererClassID, &RegisterClassWithSuper<SkinnedMeshRenderer>,
                                        nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        DynamicsFixture::SetUp();
        Velto::Cloth::ResetRandom();
    }
    void TearDown() override
    {
        DynamicsFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }

    // A 3 x 3 grid of 9 vertices.
    Mesh* MakeGrid()
    {
        Mesh* mesh = Create<Mesh>();
        std::vector<Vector3f> positions, normals;
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
            {
                positions.push_back(Vector3f(float(x), 0, float(z)));
                normals.push_back(Vector3f(0, 1, 0));
            }
        std::vector<uint32_t> triangles;
        for (uint32_t z = 0; z < 2; ++z)
            for (uint32_t x = 0; x < 2; ++x)
            {
                const uint32_t a = z * 3 + x, b = a + 1, c = a + 3, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
        return mesh;
    }

    // A cloth with the `stored` coefficients beside a skinned renderer of the grid, not yet awoken.
    SkinnedCloth* AddClothToGrid(const std::vector<ClothConstrainCoefficients>& stored = {})
    {
        Velto::GameObject* go = MakeGameObject("Skinned");
        SkinnedMeshRenderer* renderer = Create<SkinnedMeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMesh(MakeGrid());
        SkinnedCloth* cloth = Create<SkinnedCloth>();
        cloth->Reset();
        cloth->GetCoefficients() = stored;
        go->AddComponentInternal(cloth);
        return cloth;
    }

    SkinnedCloth* MakeCloth(const std::vector<ClothConstrainCoefficients>& stored = {})
    {
        SkinnedCloth* cloth = AddClothToGrid(stored);
        if (!cloth->GetKitCloth())
            cloth->AwakeFromLoad(kDefaultAwakeFromLoad);
        return cloth;
    }

    // A cloth switched off and on again: its next skinning is the first since it was enabled.
    SkinnedCloth* MakeReenabledCloth()
    {
        SkinnedCloth* cloth = MakeCloth();
        cloth->SetEnabled(false);
        cloth->SetEnabled(true);
        return cloth;
    }

    // Where the kit holds the cloth's nine particles; it writes those nine and no more.
    static std::vector<NxVec3> KitPositions(SkinnedCloth* cloth)
    {
        std::vector<NxVec3> kit(10, NxVec3(-7, -7, -7));
        cloth->GetKitCloth()->getPositions(kit.data());
        EXPECT_EQ(-7.0f, kit.back().x) << "written past the particles";
        kit.pop_back();
        return kit;
    }

    // Interleaved skinned vertices: position and normal, 24 bytes each.
    static std::vector<float> SkinnedBuffer(float height)
    {
        std::vector<float> out;
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                out.insert(out.end(), {float(x), height, float(z), 0, 1, 0});
        return out;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};
} // namespace

TEST_F(SkinnedClothTest, ShortCoefficientListsKeepTheirEntriesAndGetDefaults)
{
    SkinnedCloth* cloth = MakeCloth({{0.2f, 0.1f, 0.3f, 0.4f}, {0.7f, 0, 0.5f, 0}});
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    ASSERT_EQ(9u, cloth->GetCoefficients().size());
    EXPECT_FLOAT_EQ(0.2f, cloth->GetCoefficients()[0].maxDistance);
    EXPECT_FLOAT_EQ(0.4f, cloth->GetCoefficients()[0].collisionSphereDistance);
    EXPECT_FLOAT_EQ(0.7f, cloth->GetCoefficients()[1].maxDistance);
    for (size_t i = 2; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ(0.05f, cloth->GetCoefficients()[i].maxDistance) << i;
        EXPECT_FLOAT_EQ(0.5f, cloth->GetCoefficients()[i].collisionSphereRadius) << i;
    }
    EXPECT_TRUE(cloth->GetKitCloth()->getFlags() & NX_CLF_DISABLE_COLLISION);
    EXPECT_NE(GetDynamicsScene(), cloth->GetKitScene()) << "in a clothing scene";
}

TEST_F(SkinnedClothTest, EnabledClothStartsAtTheSkinnedPoseAndFadesInOverATenthOfASecond)
{
    SkinnedCloth* cloth = MakeReenabledCloth();
    EXPECT_EQ(0, cloth->GetBlendWeight());
    EXPECT_EQ(1, cloth->GetBlendTarget());

    std::vector<float> skinned = SkinnedBuffer(3);
    cloth->SetUpSkinnedBuffers(skinned.data(), skinned.data() + 3, nullptr, 24);
    std::vector<NxVec3> kit = KitPositions(cloth);
    for (const NxVec3& p : kit)
        EXPECT_FLOAT_EQ(3, p.y) << "teleported to the skinned pose";

    // Distances 0 hold the cloth on the pose while it steps.
    NxScene* scene = cloth->GetKitScene();
    scene->simulate(0.05f);
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    kit = KitPositions(cloth);
    EXPECT_NEAR(3, kit[4].y, 1e-5f);

    cloth->LateUpdateWithTime(0.05f, 20);
    EXPECT_FLOAT_EQ(0.5f, cloth->GetBlendWeight());
    cloth->LateUpdateWithTime(0.05f, 20);
    EXPECT_FLOAT_EQ(1, cloth->GetBlendWeight());
    cloth->LateUpdateWithTime(0.05f, 20);
    EXPECT_FLOAT_EQ(1, cloth->GetBlendWeight()) << "not past the target";
}

// Only the first skinning after enabling puts the cloth on the pose; later ones only constrain it. A blend
// faded out to zero switches the cloth off.
TEST_F(SkinnedClothTest, OnlyTheFirstSkinningTeleportsAndAFadeToZeroSwitchesTheClothOff)
{
    SkinnedCloth* cloth = MakeReenabledCloth();
    std::vector<float> first = SkinnedBuffer(3);
    cloth->SetUpSkinnedBuffers(first.data(), first.data() + 3, nullptr, 24);
    std::vector<float> moved = SkinnedBuffer(5);
    cloth->SetUpSkinnedBuffers(moved.data(), moved.data() + 3, nullptr, 24);
    std::vector<NxVec3> kit = KitPositions(cloth);
    for (const NxVec3& p : kit)
        EXPECT_FLOAT_EQ(3, p.y) << "still where the first skinning put it";

    cloth->LateUpdateWithTime(0.05f, 20);
    cloth->LateUpdateWithTime(0.05f, 20);
    ASSERT_FLOAT_EQ(1, cloth->GetBlendWeight());
    cloth->SetBlendTarget(0, 0.1f);
    cloth->LateUpdateWithTime(0.05f, 20);
    EXPECT_FLOAT_EQ(0.5f, cloth->GetBlendWeight());
    EXPECT_TRUE(cloth->GetEnabled());
    cloth->LateUpdateWithTime(0.05f, 20);
    EXPECT_EQ(0, cloth->GetBlendWeight());
    EXPECT_FALSE(cloth->GetEnabled());
}

TEST_F(SkinnedClothTest, RootBoneMotionGivesVelocityAndAccelerationTerms)
{
    SkinnedCloth* cloth = MakeCloth();
    Transform& root = cloth->GetGameObject().GetTransform();
    cloth->LateUpdateWithTime(0.1f, 10); // settles the last position
    root.SetPosition(Vector3f(1, 0, 0));
    cloth->LateUpdateWithTime(0.1f, 10); // starts moving: both terms
    root.SetPosition(Vector3f(2, 0, 0));
    cloth->LateUpdateWithTime(0.1f, 10);
    // Constant velocity v = (last - now) / dt = (-10, 0, 0): only v |v| x 0.5.
    EXPECT_NEAR(-50, cloth->GetLastAcceleration().x, 1e-3f);
    cloth->LateUpdateWithTime(0.1f, 10);
    // A sudden stop: the acceleration term -(v_last - 0) / dt once.
    EXPECT_NEAR(100, cloth->GetLastAcceleration().x, 1e-3f);
    cloth->LateUpdateWithTime(0.1f, 10);
    EXPECT_NEAR(0, cloth->GetLastAcceleration().x, 1e-3f);
}

TEST_F(SkinnedClothTest, FourClothScenesStepOnJobWorkersAndWriteBackTheirResults)
{
    CreateJobScheduler();
    std::vector<SkinnedCloth*> cloths;
    std::vector<std::vector<float>> buffers;
    for (int i = 0; i < 4; ++i)
        cloths.push_back(MakeCloth());
    const std::vector<NxScene*>& slots = GetClothScenes();
    ASSERT_GE(slots.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slots[size_t(i)], cloths[size_t(i)]->GetKitScene()) << "the scene with fewest particles";
    for (SkinnedCloth* cloth : cloths)
    {
        buffers.push_back(SkinnedBuffer(2));
        cloth->SetUpSkinnedBuffers(buffers.back().data(), buffers.back().data() + 3, nullptr, 24);
    }
    // Clear the outputs: the jobs' read-back writes the simulated positions into them again.
    for (std::vector<float>& b : buffers)
        std::fill(b.begin(), b.end(), 0.0f);
    manager->UpdateSkinnedClothes();
    manager->FinishUpdatingSkinnedClothes();
    for (const std::vector<float>& b : buffers)
    {
        EXPECT_NEAR(2, b[4 * 6 + 1], 1e-4f) << "position y of vertex 4";
        EXPECT_NEAR(1, b[4 * 6 + 4], 1e-4f) << "normal y of vertex 4";
    }
    DestroyJobScheduler();
}

// A clothing scene steps once a frame: gravity and each cloth's acceleration are scaled by the fixed step
// over the frame time, so a frame-long step pulls as the body scene's fixed steps do.
TEST_F(SkinnedClothTest, AClothingSceneScalesGravityAndEveryClothsAccelerationToTheFrame)
{
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(kTimeManager, time);
    time->ResetTime();
    const float frame = time->GetDeltaTime();
    ASSERT_GT(frame, 0);
    time->SetFixedDeltaTime(frame / 4);
    SkinnedCloth* cloth = MakeCloth();
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(nullptr, kit);
    ASSERT_EQ(kit, cloth->GetKitScene()->getCloths()[0]) << "the first cloth of its scene";
    kit->setExternalAcceleration(NxVec3(8, -4, 2));
    manager->UpdateSkinnedClothes();
    manager->FinishUpdatingSkinnedClothes();
    const NxVec3 a = kit->getExternalAcceleration();
    EXPECT_FLOAT_EQ(2, a.x);
    EXPECT_FLOAT_EQ(-1, a.y);
    EXPECT_FLOAT_EQ(0.5f, a.z);
    NxVec3 g;
    cloth->GetKitScene()->getGravity(g);
    EXPECT_NEAR(manager->GetGravity().y / 4, g.y, 1e-5f);
    SetManagerPtrInContext(kTimeManager, nullptr);
}

TEST_F(SkinnedClothTest, TheFirstClothMakesOneClothingSceneAndGetsItsClothAtOnce)
{
    const std::vector<NxScene*>& slots = GetClothScenes();
    ASSERT_FALSE(slots.empty());
    for (NxScene* scene : slots)
        ASSERT_EQ(nullptr, scene);
    SkinnedCloth* cloth = AddClothToGrid();
    cloth->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    EXPECT_EQ(slots[0], cloth->GetKitScene());
    // The other slots wait until cloths need them.
    for (size_t i = 1; i < slots.size(); ++i)
        EXPECT_EQ(nullptr, slots[i]) << i;
}

