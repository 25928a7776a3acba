// The navigation obstacle: crowd avoidance, the switch to carving, the rebuild thresholds and velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"

namespace
{
class NavMeshObstacleTest : public NavMeshFixture
{
protected:
    // Sends the velocity as a message to the game object, so the test goes through the obstacle's
    // own handler.
    void SendVelocity(NavMeshObstacle& obstacle, Vector3f velocity)
    {
        MessageData data;
        // The message carries the address of the by-value parameter, which is gone when this
        // helper returns, so a receiver has to copy the vector.
        data.SetPointer(&velocity, kMessageVelocity);
        obstacle.GetGameObject().SendMessageAny(kDidVelocityChange, data);
    }
};
} // namespace

// The obstacle stands exactly on the straight line from start to goal and is not carved, so only
// the crowd's avoidance can steer the agent round it.
TEST_F(NavMeshObstacleTest, AgentPassingAStandingObstacleBarelyOverlapsIt)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshObstacle* obstacle = MakeObstacle(Vector3f(-15, 0, 0));
    ASSERT_TRUE(obstacle->InCrowdSystem());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -12));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 12)));
    dtCrowd& crowd = *Manager().GetCrowdSystem();
    // The centre distance at which the two circles just touch. The check in the loop allows a
    // tenth of it as overlap, because avoidance steers rather than blocks.
    const float sum = crowd.getAgent(agent->GetAgentHandle())->params.radius + obstacle->m_Radius;
    for (int frame = 0; frame < 200; ++frame)
    {
        Manager().Step(0.1f);
        const float* p = crowd.getAgent(agent->GetAgentHandle())->npos;
        ASSERT_GE(std::hypot(p[0] + 15.0f, p[2]), 0.9f * sum) << frame;
    }
    // The agent also has to get past: 200 steps of 0.1 are 20 seconds for 24 units, and stopping
    // short of the obstacle would satisfy the distance check alone.
    EXPECT_GT(crowd.getAgent(agent->GetAgentHandle())->npos[2], 10.0f);
}

// An obstacle belongs to the crowd or to carving, not to both. The second pass in each state shows
// that waking again neither registers it twice (the count stays 1) nor sends it back.
TEST_F(NavMeshObstacleTest, CarveFlagMovesTheObstacleBetweenCrowdAndCarving)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshObstacle* obstacle = MakeObstacle(Vector3f(-15, 0, 0));
    NavMeshCarving& carving = *Manager().GetCarvingSystem();
    // Each flag holds through a second load as well (another setting changed).
    for (int load = 0; load < 2; ++load)
    {
        obstacle->SetCarving(true);
        obstacle->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FALSE(obstacle->InCrowdSystem()) << load;
        ASSERT_EQ(carving.GetObstacleCount(), 1) << load;
        EXPECT_EQ(obstacle->GetCarvingIndex(), 0) << load;
    }
    for (int load = 0; load < 2; ++load)
    {
        obstacle->SetCarving(false);
        obstacle->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(obstacle->InCrowdSystem()) << load;
        EXPECT_EQ(carving.GetObstacleCount(), 0) << load;
        EXPECT_EQ(obstacle->GetCarvingIndex(), -1) << load;
    }
}

// WillRebuildNavmesh records the current pose as the last cut one, and NeedsRebuild compares the
// transform with that record. No level is needed for this.
TEST_F(NavMeshObstacleTest, MoveAndTurnThresholdsDecideANewCut)
{
    NavMeshObstacle* obstacle = MakeObstacle(Vector3f(0, 0, 0));
    Transform& transform = obstacle->GetGameObject().GetTransform();
    // Half-extents of length 1 without bounds: (r, h, r) with r = h = 1/sqrt(3).
    const float side = 1.0f / std::sqrt(3.0f);
    obstacle->SetRadius(side);
    obstacle->SetHeight(side);
    obstacle->SetMoveThreshold(0.5f);
    NavMeshObstacle::CarveData data;
    obstacle->WillRebuildNavmesh(data);
    EXPECT_EQ(data.size, Vector3f(side, side, side));
    EXPECT_FALSE(obstacle->NeedsRebuild());

    transform.SetPosition(Vector3f(0.4f, 0, 0));
    EXPECT_FALSE(obstacle->NeedsRebuild());
    // Measured from the recorded origin, not from the previous position: 0.6 exceeds 0.5, although
    // the step from 0.4 is just 0.2.
    transform.SetPosition(Vector3f(0.6f, 0, 0));
    EXPECT_TRUE(obstacle->NeedsRebuild());

    // Records the pose at 0.6, so the move no longer counts and the turn is tested alone.
    obstacle->WillRebuildNavmesh(data);
    // About 0.289 radians. 95 percent of it (0.274) needs no new cut, and 105 percent (0.303)
    // does.
    const float limit = 0.5f / std::sqrt(3.0f);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), limit * 0.95f));
    EXPECT_FALSE(obstacle->NeedsRebuild());
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), limit * 1.05f));
    EXPECT_TRUE(obstacle->NeedsRebuild());
}

TEST_F(NavMeshObstacleTest, WithoutBoundsTheBoxIsRadiusHeightRadius)
{
    NavMeshObstacle* obstacle = MakeObstacle(Vector3f(3, 0, 0));
    obstacle->SetRadius(0.7f);
    obstacle->SetHeight(1.5f);
    Matrix4x4f matrix;
    Vector3f size;
    // False says that no bounds were found, as the object has only a transform and the obstacle.
    // The size is filled in even so and can be used.
    EXPECT_FALSE(obstacle->CalculateTransformAndSize(matrix, size));
    EXPECT_EQ(size, Vector3f(0.7f, 1.5f, 0.7f));
}

TEST_F(NavMeshObstacleTest, VelocityIsStoredAlwaysAndReachesTheCrowdOnlyInIt)
{
    // Made before any level exists, so there is no crowd to pass the velocity to and the obstacle
    // only stores it.
    NavMeshObstacle* outside = MakeObstacle(Vector3f(-15, 0, 0));
    SendVelocity(*outside, Vector3f(1, 0, 2));
    EXPECT_EQ(outside->GetVelocity(), Vector3f(1, 0, 2));
    EXPECT_FALSE(outside->InCrowdSystem());

    LoadLevel(MakeHoleFloorBlob());
    // Loading the level brings in the obstacle that already existed, without waking it again here.
    ASSERT_TRUE(outside->InCrowdSystem());
    SendVelocity(*outside, Vector3f(3, 0, 4));
    const dtCrowdObstacle* crowdObstacle = Manager().GetCrowdSystem()->getObstacle(outside->GetObstacleHandle());
    ASSERT_NE(crowdObstacle, nullptr);
    EXPECT_EQ(crowdObstacle->vel[0], 3.0f);
    EXPECT_EQ(crowdObstacle->vel[2], 4.0f);
}

TEST_F(NavMeshObstacleTest, CheckConsistencyClampsAndTheStoredFormRoundTrips)
{
    NavMeshObstacle* obstacle = Create<NavMeshObstacle>();
    // Writes the fields directly, so CheckConsistency itself has to correct them. Radius and
    // height rise to a tiny positive minimum, while the threshold may be exactly zero.
    obstacle->m_Radius = -1.0f;
    obstacle->m_Height = 0.0f;
    obstacle->m_MoveThreshold = -2.0f;
    obstacle->CheckConsistency();
    EXPECT_EQ(obstacle->m_Radius, 0.00001f);
    EXPECT_EQ(obstacle->m_Height, 0.00001f);
    EXPECT_EQ(obstacle->m_MoveThreshold, 0.0f);
    // Set after the clamping, so the round trip carries valid values that differ from the clamped
    // ones.
    obstacle->m_Carve = true;
    obstacle->m_Radius = 2.5f;
    const std::vector<uint8_t> bytes = WriteToBytes(*obstacle);
    NavMeshObstacle* back = Create<NavMeshObstacle>();
    ReadFromBytes(*back, bytes);
    EXPECT_TRUE(back->m_Carve);
    EXPECT_EQ(back->m_Radius, 2.5f);
    EXPECT_EQ(WriteToBytes(*back), bytes);
}
