// The quavel's 3D path end to end: velto-data's seventh level (a light centre with no collider and twelve
// point spheres with spring joints on a flat ring, a kinematic platform sliding in over a floor) run by the
// player host in-process, headless, with the sample's behaviours the level carries
// (Tools/SampleScripts/SoftBody3D.h): they join the points to the centre with the run's spring and damper,
// set gravity, keep the points from colliding with each other, test grounding with CheckSphere, read the
// landing's contacts and slide the platform in.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/SoftBodyData.h"
#include "Tools/SampleScripts/SoftBody3D.h"

namespace softbody3d
{
const api::Vector3 kPlatformVelocity(kSoftBody3DPlatformSpeed, 0, 0);

// The springs the test sets on the level's soft body, per run.
struct Settings
{
    float spring = 100;
    float damper = 8;
};
Settings& Configured()
{
    static Settings s_Settings;
    return s_Settings;
}

// What the level's behaviours saw, kept past the run's end: `step` counts the quavel's fixed steps; the
// landing is the earliest first contact of a point.
struct Seen
{
    int step = 0;
    int springs = 0;
    int groundedStep = -1;
    int landingStep = -1;
    api::Vector3 landingRelative;
    api::Vector3 landingExpected;
    int landingContacts = 0;
    bool landingThisColliderIsOwn = false;
    std::string landingOther;
};
Seen& Record()
{
    static Seen s_Seen;
    return s_Seen;
}

zx::Ref<api::GameObject> ScriptObject(const std::string& name)
{
    Velto::GameObject* go = FindGameObject(name);
    return go ? ScriptHandleOf(*go) : zx::Ref<api::GameObject>();
}

// Sets the run's springs once the level is in, then copies what the behaviours saw into the record.
void ReadBehaviours(int passInLevel)
{
    zx::Ref<api::GameObject> quavel = ScriptObject("Quavel");
    zx::Ref<sample::SoftBody3D> body = quavel ? quavel->GetComponent<sample::SoftBody3D>() : nullptr;
    if (!body)
        return;
    if (passInLevel == 1)
    {
        body->spring = Configured().spring;
        body->damper = Configured().damper;
    }
    Seen& seen = Record();
    seen.step = body->steps;
    seen.springs = body->springs;
    seen.groundedStep = body->groundedAtStep;
    seen.landingStep = -1;
    for (int i = 0; i < kSoftBody3DPointCount; ++i)
    {
        zx::Ref<api::GameObject> point = ScriptObject("Point" + std::to_string(i));
        zx::Ref<sample::SoftBodyPoint3D> landing = point ? point->GetComponent<sample::SoftBodyPoint3D>() : nullptr;
        if (!landing || landing->landingStep < 0 || (seen.landingStep >= 0 && landing->landingStep >= seen.landingStep))
            continue;
        seen.landingStep = landing->landingStep;
        seen.landingRelative = landing->landingRelativeVelocity;
        seen.landingExpected = kPlatformVelocity - landing->landingVelocity;
        seen.landingContacts = landing->landingContacts;
        seen.landingThisColliderIsOwn = landing->landingOnOwnCollider;
        seen.landingOther = landing->landedOn ? zx::ToUtf8(landing->landedOn) : std::string();
    }
}

// What the frames saw of the bodies once the level was in.
struct Watch
{
    int bodiesSeen = 0;
    std::string firstNonFinite;  // "<object> at step <n>"
    int lastMovingStep = -1;     // the last step with a body at 0.05 or faster
    float largest = 0;           // the largest coordinate or speed component seen
    float farthest = 0;          // the largest distance of a point from the centre seen
    float lowestCentre = 1e9f;   // the centre's lowest height after landing
    std::vector<float> distances; // each point's distance from the centre, last seen
    Vector3f centre;
    Vector3f platform;
    uint64_t digest = 1469598103934665603ull; // FNV-1a over every body's bits, every pass
};

void Mix(uint64_t& digest, const Vector3f& v)
{
    unsigned char bytes[sizeof(float) * 3];
    std::memcpy(bytes, &v.x, 4);
    std::memcpy(bytes + 4, &v.y, 4);
    std::memcpy(bytes + 8, &v.z, 4);
    for (unsigned char b : bytes)
        digest = (digest ^ b) * 1099511628211ull;
}

void WatchSoftBody(Watch& watch, Velto::GameObject& quavel)
{
    std::vector<Rigidbody*> bodies;
    Transform& root = quavel.GetTransform();
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Velto::Component* body = root.GetChild(i).GetGameObject().QueryComponentImplementation(kRigidbodyClassID))
            bodies.push_back(static_cast<Rigidbody*>(body));
    watch.bodiesSeen = static_cast<int>(bodies.size());
    if (bodies.empty())
        return;
    bool moving = false;
    for (Rigidbody* body : bodies)
    {
        const Vector3f p = body->GetPosition(), v = body->GetVelocity();
        Mix(watch.digest, p);
        Mix(watch.digest, v);
        for (float x : {p.x, p.y, p.z, v.x, v.y, v.z})
        {
            if (!std::isfinite(x) && watch.firstNonFinite.empty())
                watch.firstNonFinite = std::string(body->GetGameObject().GetName()) + " at step " +
                                       std::to_string(Record().step);
            watch.largest = std::max(watch.largest, std::abs(x));
        }
        moving = moving || Magnitude(v) >= 0.05f;
    }
    if (moving)
        watch.lastMovingStep = Record().step;
    watch.centre = bodies[0]->GetPosition();
    watch.distances.clear();
    for (size_t i = 1; i < bodies.size(); ++i)
    {
        watch.distances.push_back(Magnitude(bodies[i]->GetPosition() - watch.centre));
        watch.farthest = std::max(watch.farthest, watch.distances.back());
    }
    if (Record().landingStep >= 0)
        watch.lowestCentre = std::min(watch.lowestCentre, watch.centre.y);
    if (Velto::GameObject* platform = FindGameObject("Platform"))
        watch.platform = platform->GetTransform().GetPosition();
}
} // namespace softbody3d

namespace
{
class SoftBodySceneTest : public LevelRunFixture
{
protected:
    SoftBodySceneTest() : LevelRunFixture("SoftBody") {}

    void SetUp() override
    {
        LevelRunFixture::SetUp();
        softbody3d::Record() = softbody3d::Seen();
    }

    void WatchLevelPass() override
    {
        Velto::GameObject* quavel = FindGameObject("Quavel");
        if (quavel == nullptr)
            return;
        softbody3d::ReadBehaviours(m_PassesInLevel);
        softbody3d::WatchSoftBody(m_Watch, *quavel);
    }

    softbody3d::Watch m_Watch;
};

// Runs the level once with the given springs for `frames` frames.
#define RUN_QUAVEL(spring, damper, frames)                                                                   \
    do                                                                                                        \
    {                                                                                                         \
        softbody3d::Configured() = softbody3d::Settings{spring, damper};                                      \
        ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", std::to_string(frames), "--skip-draw"}));      \
        ASSERT_GT(m_PassesInLevel, (frames) / 2) << "the level did not load";                                 \
    } while (0)

TEST_F(SoftBodySceneTest, TheQuavelLandsOnTheSlidingPlatform)
{
    LogCapture cap;
    RUN_QUAVEL(100, 8, 300);
    const softbody3d::Seen& seen = softbody3d::Record();

    // No script class is missing: the level's behaviours are the sample's.
    EXPECT_EQ(0u, cap.CountContaining("could not be found")) << cap.All();
    EXPECT_EQ(kSoftBody3DPointCount, seen.springs);
    EXPECT_EQ(1 + kSoftBody3DPointCount, m_Watch.bodiesSeen);
    EXPECT_EQ("", m_Watch.firstNonFinite) << "a body left the finite numbers";
    ASSERT_GE(seen.landingStep, 0) << "the quavel never touched anything";
    EXPECT_EQ("Platform", seen.landingOther);
    // The platform slides for 60 steps: the landing happened on it while it moved.
    EXPECT_LT(seen.landingStep, 60);
    EXPECT_LT(0, seen.landingContacts);
    EXPECT_TRUE(seen.landingThisColliderIsOwn);
    // The relative velocity is the platform's minus the point's, within 1%.
    const api::Vector3& expected = seen.landingExpected;
    const float speed = std::sqrt(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z);
    EXPECT_NEAR(expected.x, seen.landingRelative.x, 0.01f * speed);
    EXPECT_NEAR(expected.y, seen.landingRelative.y, 0.01f * speed);
    EXPECT_NEAR(expected.z, seen.landingRelative.z, 0.01f * speed);
    EXPECT_GE(seen.groundedStep, 0);
    EXPECT_LE(std::abs(seen.groundedStep - seen.landingStep), 2) << "grounded " << seen.groundedStep;
    EXPECT_NEAR(m_Watch.platform.x, m_Watch.centre.x, 3.0f);
}

// The ring rests on the box within 5 s (250 steps) of its drop, centre above the box and every point
// near its place on the ring, for springs from soft to stiff on the unit-mass centre.
struct Springs
{
    float spring, damper;
};
class SoftBodySettleTest : public SoftBodySceneTest, public testing::WithParamInterface<Springs>
{
};

TEST_P(SoftBodySettleTest, TheLightQuavelSettlesInShape)
{
    RUN_QUAVEL(GetParam().spring, GetParam().damper, 400);
    EXPECT_EQ("", m_Watch.firstNonFinite);
    ASSERT_GE(softbody3d::Record().landingStep, 0);
    EXPECT_GT(softbody3d::Record().step, 300);
    EXPECT_LE(m_Watch.lastMovingStep, 250) << "still moving";
    EXPECT_GT(m_Watch.lowestCentre, kSoftBody3DPlatformTop) << "the centre sank into the box";
    // The ring's points rest on the box's top, the centre level with them.
    EXPECT_NEAR(m_Watch.centre.y, kSoftBody3DPlatformTop + kSoftBody3DPointRadius, 0.05f);
    ASSERT_EQ(size_t(kSoftBody3DPointCount), m_Watch.distances.size());
    for (float d : m_Watch.distances)
        EXPECT_NEAR(kSoftBody3DPointDistance, d, 0.1f * kSoftBody3DPointDistance);
}

INSTANTIATE_TEST_SUITE_P(SoftToStiff, SoftBodySettleTest,
                         testing::Values(Springs{100, 8}, Springs{500, 10}, Springs{5000, 50}));

// The same run in another process of this program gives the same bits at every pass.
TEST_F(SoftBodySceneTest, TheRunIsBitIdenticalInAnotherProcess)
{
    const std::string out = m_Home.Path() + "/digest.txt";
    const std::string filter = "--gtest_filter=SoftBodySceneTest.DISABLED_DigestForAnotherProcess";
    const std::string env = "VELTO_QUAVEL_DIGEST=" + out;
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    std::vector<std::string> args = {self, filter, "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {env};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VELTO_QUAVEL_DIGEST=", 20) != 0)
            environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, self, nullptr, nullptr, argv.data(), envp.data()));

    RUN_QUAVEL(100, 8, 300);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    uint64_t other = 0;
    ASSERT_TRUE(in >> other) << "the other process wrote no digest";
    EXPECT_EQ(m_Watch.digest, other);
}

TEST_F(SoftBodySceneTest, DISABLED_DigestForAnotherProcess)
{
    const char* out = std::getenv("VELTO_QUAVEL_DIGEST");
    ASSERT_NE(nullptr, out);
    RUN_QUAVEL(100, 8, 300);
    std::ofstream(out) << m_Watch.digest;
}

// The component's default soft spring without a damper swings for a minute and stays bounded: the
// centre falls 3 m onto twelve springs of 2.5, whose energy bound lets it stray at most
// (9.81 + sqrt(9.81^2 + 4 * 15 * 29.4)) / 30 = 1.76 m from the ring's plane.
TEST_F(SoftBodySceneTest, TheDefaultSoftSpringStaysBoundedForAMinute)
{
    RUN_QUAVEL(2.5f, 0, 3700);
    EXPECT_GE(softbody3d::Record().step, 3000);
    EXPECT_EQ("", m_Watch.firstNonFinite);
    EXPECT_LT(m_Watch.largest, 1e3f);
    EXPECT_LT(m_Watch.farthest, kSoftBody3DPointDistance + 1.76f);
}
} // namespace
