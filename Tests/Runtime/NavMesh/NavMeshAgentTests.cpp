// The navigation agent on the hole floor: parameters, clamps, destinations, braking, heading, avoidance
// by quality and the write-back of the crowd position.
#include <gtest/gtest.h>

#include <cmath>

#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const float kPi = 3.14159265358979f;

class NavMeshAgentTest : public NavMeshFixture
{
protected:
    dtCrowd& Crowd() { return *Manager().GetCrowdSystem(); }
    dtCrowdAgent& CrowdAgent(NavMeshAgent& agent) { return *Crowd().getAgent(agent.GetAgentHandle()); }
    void SetVelocity(NavMeshAgent& agent, float x, float z)
    {
        dtCrowdAgent& a = CrowdAgent(agent);
        a.vel[0] = x;
        a.vel[1] = 0.0f;
        a.vel[2] = z;
    }
};

bool InHole(const float* p, float margin)
{
    return std::fabs(p[0]) < 8.0f - margin && std::fabs(p[2]) < 8.0f - margin;
}
} // namespace

TEST_F(NavMeshAgentTest, CheckConsistencyClampsOutOfRangeValues)
{
    NavMeshAgent* agent = Create<NavMeshAgent>();
    agent->m_AvoidancePriority = 120;
    agent->m_Speed = -1.0f;
    agent->m_Radius = 0.0f;
    agent->m_Height = -3.0f;
    agent->m_Acceleration = -2.0f;
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_AvoidancePriority, 99);
    EXPECT_EQ(agent->m_Speed, 0.0f);
    EXPECT_EQ(agent->m_Radius, 0.00001f);
    EXPECT_EQ(agent->m_Height, 0.00001f);
    EXPECT_EQ(agent->m_Acceleration, 0.0f);
    agent->m_Speed = 1e20f;
    agent->m_AvoidancePriority = -4;
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_Speed, 1e15f);
    EXPECT_EQ(agent->m_AvoidancePriority, 0);
    // NaN or below zero reads as 0; values in range are kept.
    agent->m_StoppingDistance = -1.0f;
    agent->m_AngularSpeed = std::nanf("");
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_StoppingDistance, 0.0f);
    EXPECT_EQ(agent->m_AngularSpeed, 0.0f);
    agent->m_AvoidancePriority = 42;
    agent->m_Speed = 3.5f;
    agent->m_StoppingDistance = 2.0f;
    agent->m_Acceleration = 8.0f;
    agent->m_AngularSpeed = 120.0f;
    agent->m_Radius = 0.4f;
    agent->m_Height = 1.8f;
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_AvoidancePriority, 42);
    EXPECT_EQ(agent->m_Speed, 3.5f);
    EXPECT_EQ(agent->m_StoppingDistance, 2.0f);
    EXPECT_EQ(agent->m_Acceleration, 8.0f);
    EXPECT_EQ(agent->m_AngularSpeed, 120.0f);
    EXPECT_EQ(agent->m_Radius, 0.4f);
    EXPECT_EQ(agent->m_Height, 1.8f);
}

TEST_F(NavMeshAgentTest, ScaleWidensTheRadiusByTheLargerHorizontalAxis)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    agent->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 1, 3));
    dtCrowdAgentParams params;
    agent->FillAgentParams(params);
    EXPECT_FLOAT_EQ(params.radius, 3.0f * agent->m_Radius);
    EXPECT_FLOAT_EQ(params.height, agent->m_Height);
    EXPECT_EQ(params.avoidancePriority, 49);
    EXPECT_EQ(params.updateFlags, DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_AUTO_TRAVERSE_OFFMESH | DT_CROWD_AUTO_BRAKING);
    // The scale change reached the crowd agent through the transform message.
    EXPECT_FLOAT_EQ(CrowdAgent(*agent).params.radius, 3.0f * agent->m_Radius);
}

TEST_F(NavMeshAgentTest, SetDestinationOutsideTheCrowdIsRefused)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(0, 0, 0));
    LogCapture cap;
    EXPECT_FALSE(agent->SetDestination(Vector3f(1, 0, 1)));
    EXPECT_TRUE(cap.Contains(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
}

TEST_F(NavMeshAgentTest, AgentWalksAroundTheHoleAndStopsWithinItsStoppingDistance)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 1, -15));
    agent->SetBaseOffset(1.0f);
    agent->m_StoppingDistance = 0.5f;
    ASSERT_TRUE(agent->InCrowdSystem());
    ASSERT_TRUE(agent->SetDestination(Vector3f(15, 0, 15)));
    const float radius = CrowdAgent(*agent).params.radius;
    for (int frame = 0; frame < 400; ++frame)
    {
        Manager().Step(0.1f);
        const float* p = CrowdAgent(*agent).npos;
        ASSERT_FALSE(InHole(p, radius * 0.5f)) << frame << ": " << p[0] << ", " << p[2];
    }
    const float* p = CrowdAgent(*agent).npos;
    const float distance = std::hypot(p[0] - 15.0f, p[2] - 15.0f);
    EXPECT_LE(distance, agent->m_StoppingDistance + 0.05f);
    const Vector3f position = agent->GetGameObject().GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(position.y, p[1] + 1.0f);
    EXPECT_FLOAT_EQ(position.x, p[0]);
}

// A new base offset lifts the transform over the agent's place at once, unless positions are not followed.
TEST_F(NavMeshAgentTest, ABaseOffsetMovesTheTransformAtOnce)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->InCrowdSystem());
    const Transform& transform = agent->GetGameObject().GetTransform();
    agent->SetBaseOffset(1.5f);
    EXPECT_FLOAT_EQ(transform.GetPosition().y, CrowdAgent(*agent).npos[1] + 1.5f);
    EXPECT_FLOAT_EQ(transform.GetPosition().x, -15.0f);
    agent->SetUpdatePosition(false);
    agent->SetBaseOffset(3.0f);
    EXPECT_FLOAT_EQ(transform.GetPosition().y, CrowdAgent(*agent).npos[1] + 1.5f);
}

// With position updates off the transform stays while the agent walks on; turned on again, the agent is put
// back where the transform stands, and from then on the transform follows it.
TEST_F(NavMeshAgentTest, TurningPositionUpdatesBackOnPutsTheAgentWhereItsTransformIs)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->InCrowdSystem());
    agent->SetUpdatePosition(false);
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    for (int frame = 0; frame < 10; ++frame)
        Manager().Step(0.1f);
    const Transform& transform = agent->GetGameObject().GetTransform();
    EXPECT_FLOAT_EQ(transform.GetPosition().z, -15.0f);
    ASSERT_GT(CrowdAgent(*agent).npos[2], -14.0f) << "the agent walked on";
    agent->SetUpdatePosition(true);
    EXPECT_FLOAT_EQ(CrowdAgent(*agent).npos[0], -15.0f);
    EXPECT_FLOAT_EQ(CrowdAgent(*agent).npos[2], -15.0f);
    Manager().Step(0.1f);
    EXPECT_GT(transform.GetPosition().z, -15.0f);
    EXPECT_FLOAT_EQ(transform.GetPosition().z, CrowdAgent(*agent).npos[2]);
}

// A destination moved within the polygon of the one before keeps the path and moves its end, as a
// target followed frame by frame does; the agent arrives at the last one.
TEST_F(NavMeshAgentTest, ADestinationMovedWithinItsPolygonMovesThePathsEnd)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    Manager().Step(0.1f);
    const dtPolyRef targetPolygon = CrowdAgent(*agent).corridor.getLastPoly();
    ASSERT_NE(0u, targetPolygon);
    // Each point in the floor's 2-unit cell x -16..-14, z 14..16.
    for (const Vector3f& point : {Vector3f(-14.5f, 0, 14.5f), Vector3f(-15.5f, 0, 15.2f), Vector3f(-14.2f, 0, 15.8f)})
    {
        ASSERT_TRUE(agent->SetDestination(point));
        EXPECT_EQ(point, agent->GetDestination());
        Manager().Step(0.1f);
        EXPECT_EQ(targetPolygon, CrowdAgent(*agent).corridor.getLastPoly()) << point.x << ", " << point.z;
        EXPECT_FLOAT_EQ(point.x, CrowdAgent(*agent).corridor.getTarget()[0]);
        EXPECT_FLOAT_EQ(point.z, CrowdAgent(*agent).corridor.getTarget()[2]);
    }
    for (int frame = 0; frame < 300; ++frame)
        Manager().Step(0.1f);
    const float* p = CrowdAgent(*agent).npos;
    EXPECT_NEAR(-14.2f, p[0], 0.05f);
    EXPECT_NEAR(15.8f, p[2], 0.05f);
}

TEST_F(NavMeshAgentTest, BrakesOnlyBelowTheStoppingDistanceAndOnlyWithAPath)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* idle = MakeAgent(Vector3f(-15, 0, 15));
    idle->m_StoppingDistance = 100.0f;
    idle->UpdateState();
    EXPECT_FALSE(idle->GetStateBits() & NavMeshAgent::kBraking);

    EXPECT_FALSE(idle->HasPath());

    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    EXPECT_FALSE(agent->HasPath()) << "asked for, not yet found";
    Manager().Step(0.1f);
    ASSERT_TRUE(agent->HasPath());
    EXPECT_TRUE(agent->IsPathValid());
    EXPECT_FALSE(agent->IsPathStale()) << "found over the mesh as it is";
    const float remaining = agent->GetRemainingDistance();
    agent->m_StoppingDistance = remaining;
    agent->UpdateState();
    EXPECT_FALSE(agent->GetStateBits() & NavMeshAgent::kBraking);
    agent->m_StoppingDistance = std::nextafter(remaining, 1e9f);
    agent->UpdateState();
    EXPECT_TRUE(agent->GetStateBits() & NavMeshAgent::kBraking);
}

// An agent added to a game object with a mesh takes its size from the mesh's bounds: the radius from the top
// corner's wider side, twice its height, and the offset up to the top.
TEST_F(NavMeshAgentTest, AnAgentAddedBesideAMeshTakesItsSizeFromTheBounds)
{
    Velto::GameObject* go = CreateGameObject("Sized", "Transform", "MeshFilter", nullptr);
    Mesh* mesh = Create<Mesh>();
    const Vector3f corners[2] = {Vector3f(-0.6f, 0.5f, -0.2f), Vector3f(0.2f, 1.5f, 0.4f)};
    mesh->SetVertices(corners, 2);
    mesh->RecalculateBounds();
    static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(PPtr<Mesh>(mesh));
    AddComponent(*go, "NavMeshAgent", nullptr);
    auto* agent = static_cast<NavMeshAgent*>(go->QueryComponentImplementation(kNavMeshAgentClassID));
    ASSERT_NE(nullptr, agent);
    // Centre (-0.2, 1, 0.1), extent (0.4, 0.5, 0.3): the top corner (0.2, 1.5, 0.4).
    EXPECT_FLOAT_EQ(0.4f, agent->m_Radius);
    EXPECT_FLOAT_EQ(3.0f, agent->m_Height);
    EXPECT_FLOAT_EQ(1.5f, agent->m_BaseOffset);
}

TEST_F(NavMeshAgentTest, HeadingTurnsAtMostTheAngularSpeedAndNeverPastTheVelocity)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    struct Case
    {
        float vx, vz, delta, expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.1f, 2.0f * kPi / 3.0f * 0.1f},              // a quarter turn: capped by 120 degrees/s
        {-1.0f, 0.0f, 0.1f, -2.0f * kPi / 3.0f * 0.1f},            // the other way round
        {std::sin(0.1f), std::cos(0.1f), 10.0f, 0.1f},             // a long frame stops at the velocity
        {0.0316f, 0.0f, 0.1f, 0.0f},                               // too slow to turn
        {0.0f, -1.0f, 0.1f, 2.0f * kPi / 3.0f * 0.1f},             // straight behind: the positive way round
    };
    for (const Case& c : cases)
    {
        agent->SetHeading(0.0f);
        SetVelocity(*agent, c.vx, c.vz);
        agent->UpdateTransform(c.delta);
        EXPECT_NEAR(agent->GetHeading(), c.expected, 1e-5f) << c.vx << ", " << c.vz;
    }
}

TEST_F(NavMeshAgentTest, OwnWriteBackNeverReachesItsOwnHandler)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    agent->SetHeading(0.25f);
    SetVelocity(*agent, 0.0f, 0.0f);
    agent->UpdateTransform(0.1f);
    // A rotation notification reaching the agent would have reset the heading to be read again.
    EXPECT_FLOAT_EQ(agent->GetHeading(), 0.25f);
    // Someone else's rotation does reset it.
    agent->GetGameObject().GetTransform().SetRotation(Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(std::isinf(agent->GetHeading()));
}

TEST_F(NavMeshAgentTest, TimeScaleZeroMovesNoAgent)
{
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    const Vector3f before = agent->GetNextPosition();
    for (int i = 0; i < 5; ++i)
        Manager().Step(0.0f);
    EXPECT_EQ(agent->GetNextPosition(), before);
    // The path arrives from the path queue a frame later; then the agent walks.
    for (int i = 0; i < 3; ++i)
        Manager().Step(0.1f);
    EXPECT_NE(agent->GetNextPosition(), before);
}

TEST_F(NavMeshAgentTest, AgentRoundTripsThroughItsStoredForm)
{
    NavMeshAgent* agent = Create<NavMeshAgent>();
    agent->m_Radius = 0.75f;
    agent->m_AvoidancePriority = 12;
    agent->m_AutoBraking = false;
    agent->m_WalkableMask = 5;
    agent->m_ObstacleAvoidanceType = 2;
    const std::vector<uint8_t> bytes = WriteToBytes(*agent);
    NavMeshAgent* back = Create<NavMeshAgent>();
    ReadFromBytes(*back, bytes);
    EXPECT_EQ(back->m_Radius, 0.75f);
    EXPECT_EQ(back->m_AvoidancePriority, 12);
    EXPECT_FALSE(back->m_AutoBraking);
    EXPECT_EQ(back->m_WalkableMask, 5u);
    EXPECT_EQ(back->m_ObstacleAvoidanceType, 2);
    EXPECT_EQ(WriteToBytes(*back), bytes);
}

TEST_F(NavMeshAgentTest, TheLoopHookStepsWithTheTimeManagersDeltaAndTimeScaleZeroHoldsEveryone)
{
    VirtualClock clock;
    SetPlatformClock(&clock);
    TimeManager* time = Create<TimeManager>();
    SetManagerPtrInContext(kTimeManager, time);
    LoadLevel(MakeHoleFloorBlob());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    ASSERT_TRUE(agent->SetDestination(Vector3f(-15, 0, 15)));
    PlayerLoopCallback hook = GetModuleHooks().playerLoop[kPlayerLoopHookNavMeshUpdate];
    ASSERT_NE(hook, nullptr);
    auto frame = [&] {
        clock.AdvanceSeconds(0.05);
        time->Update();
        hook();
    };

    time->SetTimeScale(0.0f);
    const Vector3f start = agent->GetGameObject().GetTransform().GetPosition();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(agent->GetGameObject().GetTransform().GetPosition(), start);

    time->SetTimeScale(1.0f);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(agent->GetGameObject().GetTransform().GetPosition().z, start.z + 0.5f);

    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);
    SetPlatformClock(nullptr);
}

// Two agents walking at each other along one line: with avoidance, of any quality above none, each steps
// aside before they meet; without it they keep to the line until they touch.
TEST_F(NavMeshAgentTest, AvoidanceOfAnyQualityStepsAsideBeforeAgentsMeet)
{
    LoadLevel(MakeHoleFloorBlob());
    for (int type : {0, 1, 4})
    {
        NavMeshAgent* a = MakeAgent(Vector3f(-15, 0, 15));
        NavMeshAgent* b = MakeAgent(Vector3f(15, 0, 15));
        for (NavMeshAgent* agent : {a, b})
        {
            agent->m_ObstacleAvoidanceType = type;
            agent->UpdateActiveAgentParameters();
        }
        ASSERT_TRUE(a->SetDestination(Vector3f(15, 0, 15)));
        ASSERT_TRUE(b->SetDestination(Vector3f(-15, 0, 15)));
        float aside = 0.0f; // the largest step off the line while the agents are still apart
        for (int frame = 0; frame < 200; ++frame)
        {
            Manager().Step(0.05f);
            const Vector3f pa = a->GetNextPosition(), pb = b->GetNextPosition();
            if (std::hypot(pa.x - pb.x, pa.z - pb.z) > 2.0f * a->m_Radius + 0.2f)
                aside = std::max({aside, std::fabs(pa.z - 15.0f), std::fabs(pb.z - 15.0f)});
        }
        if (type == 0)
            EXPECT_LT(aside, 0.01f);
        else
            EXPECT_GT(aside, 0.3f) << "quality " << type;
        DestroyObjectHighLevel(&a->GetGameObject());
        DestroyObjectHighLevel(&b->GetGameObject());
    }
}
