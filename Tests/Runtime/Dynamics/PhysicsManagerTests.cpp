// PhysicsManager: settings reaching the kit, the stored form, the layer matrix, gravity, the no-op mode
// without an SDK, and the scene rebuild after a level unload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Dynamics/StoredForms.inc"

// Runs the physics manager against a live kit and checks both sides of the exchange. Reading a
// stored form pushes settings into the SDK at once, and writing one fetches them back from there,
// so some tests plant values directly in the SDK. Tests of damaged input patch a fresh copy of the
// stored bytes at fixed offsets and read it into the fixture's manager. The last tests take the
// SDK away or have the scene rebuilt; whoever removes the SDK must bring it back, because the
// following tests share that world.
std::vector<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// Overwrites four bytes in place and never grows the vector, so offset + 4 must not exceed its
// size.
void PutFloat(std::vector<uint8_t>& bytes, size_t offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

class PhysicsManagerTest : public DynamicsFixture
{
};

TEST_F(PhysicsManagerTest, StoredSettingsReachTheKitAndAreReadBack)
{
    ReadObjectFromVector(manager, Bytes(kStoredPhysicsManager, sizeof(kStoredPhysicsManager)));
    NxPhysicsSDK& sdk = *GetDynamicsSDK();
    // The kit holds the square of the sleep velocity, so 0.25 stands for a velocity of 0.5.
    EXPECT_FLOAT_EQ(0.25f, sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
    EXPECT_FLOAT_EQ(0.0625f, sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
    // The sign differs between the two sides: the manager's threshold is positive and the kit's is
    // its negative, so 3 becomes -3.
    EXPECT_FLOAT_EQ(-3.0f, sdk.getParameter(NX_BOUNCE_THRESHOLD));
    EXPECT_FLOAT_EQ(9.0f, sdk.getParameter(NX_MAX_ANGULAR_VELOCITY));
    EXPECT_FLOAT_EQ(0.02f, sdk.getParameter(NX_SKIN_WIDTH));
    // The iteration count is kept by the manager itself and is not looked up among the SDK
    // parameters.
    EXPECT_EQ(12, manager->m_SolverIterationCount);
    EXPECT_FALSE(manager->m_RaycastsHitTriggers);
    EXPECT_EQ(Vector3f(0, -20, 1.5f), manager->GetGravity());

    // Writing reads the kit back: the same bytes as the independently packed form.
    std::vector<uint8_t> written;
    WriteObjectToVector(*manager, &written);
    EXPECT_EQ(Bytes(kStoredPhysicsManager, sizeof(kStoredPhysicsManager)), written);
}

TEST_F(PhysicsManagerTest, SolverIterationsAreClampedWhenRead)
{
    // Byte offset of the four-byte iteration count in the stored form. It has to follow any change
    // to the fields ahead of it.
    const size_t kSolverOffset = 40;
    // Values below the range rise to 1 and those above drop to 100; 1 and 100 are themselves
    // allowed and pass unchanged.
    for (auto [stored, loaded] : {std::pair{0, 1}, {-7, 1}, {101, 100}, {100, 100}, {1, 1}})
    {
        std::vector<uint8_t> bytes = Bytes(kStoredPhysicsManager, sizeof(kStoredPhysicsManager));
        std::memcpy(bytes.data() + kSolverOffset, &stored, 4);
        ReadObjectFromVector(manager, bytes);
        EXPECT_EQ(loaded, manager->m_SolverIterationCount) << stored;
    }
}

TEST_F(PhysicsManagerTest, NonFiniteStoredValuesBecomeDefaults)
{
    std::vector<uint8_t> bytes = Bytes(kStoredPhysicsManager, sizeof(kStoredPhysicsManager));
    PutFloat(bytes, 4, std::numeric_limits<float>::quiet_NaN());       // gravity y
    PutFloat(bytes, 20, std::numeric_limits<float>::infinity());       // bounce threshold
    PutFloat(bytes, 24, std::numeric_limits<float>::quiet_NaN());      // sleep velocity
    LogCapture log;
    ReadObjectFromVector(manager, bytes);
    // One bad component discards the whole vector: z was stored as 1.5, yet it comes back as 0
    // along with the default y.
    EXPECT_EQ(Vector3f(0, -9.81f, 0), manager->GetGravity());
    EXPECT_FLOAT_EQ(-2.0f, GetDynamicsSDK()->getParameter(NX_BOUNCE_THRESHOLD));
    EXPECT_FLOAT_EQ(0.15f * 0.15f, GetDynamicsSDK()->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
    // Three values were damaged, and each is reported once.
    EXPECT_EQ(3u, log.CountContaining("finite")) << log.All();
}

TEST_F(PhysicsManagerTest, ShortLayerMatrixIsPaddedAndLongOneCut)
{
    // The form up to the matrix, then a matrix of 2 or of 40 rows.
    const size_t kMatrixOffset = 48;
    for (uint32_t rows : {2u, 40u})
    {
        // Keeps only the bytes ahead of the matrix, so its row count and rows can be built anew.
        std::vector<uint8_t> bytes = Bytes(kStoredPhysicsManager, kMatrixOffset);
        // Four bytes hold the row count and four hold each row: 2 rows give 48 + 4 + 8 = 60 bytes,
        // 40 rows give 212. The rows are zero, meaning that they collide with nothing.
        bytes.resize(kMatrixOffset + 4 + rows * 4, 0);
        std::memcpy(bytes.data() + kMatrixOffset, &rows, 4);
        ReadObjectFromVector(manager, bytes);
        ASSERT_EQ(32u, manager->m_LayerCollisionMatrix.size()) << rows;
        EXPECT_EQ(0u, manager->m_LayerCollisionMatrix[1]);
        // With 2 stored rows, row 31 is padding, and padding has every bit set, so missing layers
        // collide with everything. With 40 rows it comes from the data and is zero; rows 32 to 39
        // are dropped.
        EXPECT_EQ(rows == 2 ? 0xFFFFFFFFu : 0u, manager->m_LayerCollisionMatrix[31]);
    }
}

TEST_F(PhysicsManagerTest, OnlyTheUpperRowOfTheMatrixCounts)
{
    // Row 5 says nothing about layer 0; row 0 does.
    manager->m_LayerCollisionMatrix[5] &= ~1u;
    // A set bit means the pair collides. Since 2 is below 7, row 2 decides this pair, and clearing
    // its bit 7 is enough.
    manager->m_LayerCollisionMatrix[2] &= ~(1u << 7);
    // The matrix was edited directly, so the manager has to be awakened before the answers are
    // checked.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The lower layer number picks the row, whichever way round the arguments are given; bit 5 of
    // row 0 is still set, so the layers collide.
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(0, 5));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(5, 0));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(2, 7));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(7, 2));
}

TEST_F(PhysicsManagerTest, IgnoringALayerPairSetsBothRowsAndReachesTheScene)
{
    // The larger layer comes first here and the smaller one further down, so both argument orders
    // are tried for setting and clearing.
    manager->SetIgnoreLayerCollision(9, 3, true);
    EXPECT_EQ(0u, manager->m_LayerCollisionMatrix[9] & (1u << 3));
    EXPECT_EQ(0u, manager->m_LayerCollisionMatrix[3] & (1u << 9));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(3, 9));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(9, 4));
    // A layer with itself is one bit.
    manager->SetIgnoreLayerCollision(9, 9, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 9));
    manager->SetIgnoreLayerCollision(3, 9, false);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(9, 3));
    // Row 9 does not decide this pair, but it must be restored as well to keep the matrix
    // symmetric.
    EXPECT_NE(0u, manager->m_LayerCollisionMatrix[9] & (1u << 3));

    LogCapture log;
    const std::vector<uint32_t> before = manager->m_LayerCollisionMatrix;
    // Each pair has at least one number outside 0 to 31. The pair 40 and -3 is wrong twice but
    // logs once, so five calls give five messages. The check has to come before any indexing or
    // shifting with these numbers.
    for (const auto& [a, b] :
         {std::pair{-1, 0}, std::pair{0, 32}, std::pair{40, -3}, std::pair{32, 0}, std::pair{40, 5}})
        manager->SetIgnoreLayerCollision(a, b, true);
    EXPECT_EQ(5u, log.CountContaining("Layer numbers must be between 0 and 31"));
    EXPECT_EQ(before, manager->m_LayerCollisionMatrix);
}

TEST_F(PhysicsManagerTest, OnlyANewGravityWakesSleepingBodies)
{
    Rigidbody* body = MakeBody("Body");
    // The actor is put to sleep directly in the kit, so the body is asleep before gravity is
    // touched.
    body->GetActor()->putToSleep();
    // Setting the value already in force must not wake anything.
    manager->SetGravity(manager->GetGravity());
    EXPECT_TRUE(body->IsSleeping());
    manager->SetGravity(Vector3f(0, -3, 0));
    EXPECT_FALSE(body->IsSleeping());
    NxVec3 gravity;
    Scene().getGravity(gravity);
    EXPECT_FLOAT_EQ(-3.0f, gravity.y);
}

// A manager stored under the misspelt threshold name loads its threshold into the kit.
TEST_F(PhysicsManagerTest, TheThresholdStoredUnderTheMisspeltNameLoads)
{
    NxPhysicsSDK& sdk = *GetDynamicsSDK();
    // Writing the manager reads the threshold from the kit, so it is planted there; -7 in the kit
    // is stored as 7.
    sdk.setParameter(NX_BOUNCE_THRESHOLD, -7.0f);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*manager, &stored);
    TypeTree layout;
    GenerateTypeTree(*manager, &layout);
    // Counts the renamed fields. Without the check below, a layout lacking the field would go
    // unnoticed and the test would load an ordinary one.
    int renamed = 0;
    for (TypeTree& child : layout.m_Children)
        if (child.m_FieldName == "m_BounceThreshold")
            child.m_FieldName = "m_BounceTreshold", ++renamed;
    ASSERT_EQ(1, renamed);
    // Moves the kit off the stored value, so the -7 expected at the end can only come from the
    // load.
    sdk.setParameter(NX_BOUNCE_THRESHOLD, -2.0f);

    LogCapture log;
    ASSERT_TRUE(ReadObjectFromStoredLayout(manager, layout, stored));
    EXPECT_EQ(0u, log.Count()) << log.All();
    EXPECT_FLOAT_EQ(7.0f, manager->GetBounceThreshold());
    EXPECT_FLOAT_EQ(-7.0f, sdk.getParameter(NX_BOUNCE_THRESHOLD));
}

TEST_F(PhysicsManagerTest, ClassInitialisationBuildsTheWorldAndFillsTheHooks)
{
    ASSERT_NE(nullptr, GetInactiveDynamicsScene());
    EXPECT_NE(GetInactiveDynamicsScene(), GetDynamicsScene());
    float step;
    NxU32 iterations;
    NxTimeStepMethod method;
    Scene().getTiming(step, iterations, method);
    EXPECT_EQ(NX_TIMESTEP_VARIABLE, method);
    // The flags depend on the pair of groups: 0 with 2 reports everything, 1 with 1 only the start
    // and end of a touch, and 0 with 0 nothing.
    EXPECT_EQ(NxU32(NX_NOTIFY_ALL), Scene().getActorGroupPairFlags(0, 2));
    EXPECT_EQ(NxU32(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH), Scene().getActorGroupPairFlags(1, 1));
    EXPECT_EQ(0u, Scene().getActorGroupPairFlags(0, 0));
    for (PlayerLoopHookSlot slot : {kPlayerLoopHookPhysicsFixedUpdate, kPlayerLoopHookPhysicsUpdate,
                                    kPlayerLoopHookPhysicsRefreshWhenPaused, kPlayerLoopHookPhysicsSkinnedClothUpdate,
                                    kPlayerLoopHookPhysicsResetInterpolatedTransformPosition})
        EXPECT_NE(nullptr, GetModuleHooks().playerLoop[slot]);
    // The slot count is not proportional to the argument: four slots for each unit would fit 2
    // giving 8, but 1 gives only 1, and 16 gives 32 rather than 64.
    EXPECT_EQ(1, GetClothSceneSlotCount(1));
    EXPECT_EQ(8, GetClothSceneSlotCount(2));
    EXPECT_EQ(32, GetClothSceneSlotCount(16));
}

TEST_F(PhysicsManagerTest, WithoutAnSDKEveryOperationReturnsAtOnce)
{
    // The fixture's world already exists, so it is taken down before a failing start can be tried.
    PhysicsManager::CleanupClass();
    SetPhysicsSDKCreationFailsForTests(true);
    {
        LogCapture log;
        PhysicsManager::InitializeClass();
        EXPECT_EQ(1u, log.CountContaining("Couldn't load physics"));
    }
    // The switch outlives this test unless it is turned off, and the InitializeClass call at the
    // end needs creation to succeed.
    SetPhysicsSDKCreationFailsForTests(false);
    EXPECT_EQ(nullptr, GetDynamicsSDK());
    EXPECT_EQ(nullptr, GetDynamicsScene());
    // The hooks are filled even when the SDK is missing, so each of them has to cope with having
    // no scene.
    EXPECT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookPhysicsFixedUpdate]);

    Rigidbody* body = MakeBody("Body", Vector3f(1, 2, 3));
    EXPECT_EQ(nullptr, body->GetActor());
    for (PlayerLoopHookSlot slot : {kPlayerLoopHookPhysicsFixedUpdate, kPlayerLoopHookPhysicsUpdate,
                                    kPlayerLoopHookPhysicsRefreshWhenPaused, kPlayerLoopHookPhysicsSkinnedClothUpdate,
                                    kPlayerLoopHookPhysicsResetInterpolatedTransformPosition})
        CallPlayerLoopHook(slot);
    body->AddForce(Vector3f(0, 100, 0));
    body->SetVelocity(Vector3f(1, 0, 0));
    manager->SetGravity(Vector3f(0, 1, 0));
    // The unload event normally leads to a scene rebuild; with no SDK it must pass without
    // creating or touching one.
    GlobalCallbacks::Get().didUnloadScene.Invoke();
    EXPECT_EQ(Vector3f(1, 2, 3), body->GetComponentTransform().GetPosition());

    // Ray casts, single and batched, find nothing without a scene to cast into.
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    HitInfo info;
    EXPECT_FALSE(raycast->Raycast(Ray(Vector3f(1, 10, 3), Vector3f(0, -1, 0)), 100.0f, -1, info));
    const std::vector<BatchedRaycast> batch = {{0, {1, 10, 3}, {1, -10, 3}}};
    std::vector<BatchedRaycastResult> results(batch.size());
    EXPECT_EQ(0, raycast->BatchIntersect(batch, results.data(), 0xFFFFFFFF, false));

    // The world comes back for the tests that follow.
    DestroySingleObject(body);
    // Cleanup comes first even though the start failed, because that start still registered its
    // hooks.
    PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
    EXPECT_NE(nullptr, GetDynamicsScene());
}

TEST_F(PhysicsManagerTest, UnloadRebuildsTheSceneOnlyWhenItIsEmpty)
{
    PhysicMaterial* ice = Create<PhysicMaterial>();
    ice->SetName("Ice");
    ice->dynamicFriction = 0.05f;
    ice->AwakeFromLoad(kDefaultAwakeFromLoad);
    PhysicMaterial* bad = Create<PhysicMaterial>();
    bad->SetName("Broken");
    bad->AwakeFromLoad(kDefaultAwakeFromLoad);
    // This body keeps the scene from being empty, so the first unload must leave the scene alone.
    Rigidbody* body = MakeBody("Body");

    NxScene* before = GetDynamicsScene();
    GlobalCallbacks::Get().didUnloadScene.Invoke();
    EXPECT_EQ(before, GetDynamicsScene());

    // The game object is reached through the body, so it has to go first, while the body is still
    // alive.
    DestroySingleObject(&body->GetGameObject());
    DestroySingleObject(body);
    // A live kit material takes a description the kit would refuse to create again.
    bad->dynamicFriction = -1;
    bad->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Starts capturing after the bad value was applied, so the single message comes from the
    // rebuild.
    LogCapture log;
    GlobalCallbacks::Get().didUnloadScene.Invoke();
    EXPECT_EQ(1u, log.CountContaining("Invalid physics material Broken"));

    ASSERT_NE(nullptr, ice->GetKitMaterial());
    // Index 0 belongs to the scene's default material, so a material of its own has a higher one.
    EXPECT_GT(ice->GetMaterialIndex(), 0);
    EXPECT_EQ(ice->GetKitMaterial(), Scene().getMaterialFromIndex(NxMaterialIndex(ice->GetMaterialIndex())));
    EXPECT_FLOAT_EQ(0.05f, ice->GetKitMaterial()->getDynamicFriction());
    // A material that cannot be recreated falls back to index 0, the scene default, and holds no
    // kit object.
    EXPECT_EQ(0, bad->GetMaterialIndex());
    EXPECT_EQ(nullptr, bad->GetKitMaterial());
}
}  // namespace
