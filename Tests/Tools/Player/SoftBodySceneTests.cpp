// The quavel's 3D path end to end: velto-data's seventh level (a centre sphere and twelve point spheres with
// spring joints, a kinematic platform sliding in over a floor) run by the player host in-process, headless.
// Script behaviours of this test's game image, under the level's script class names and added through the
// script API once the level is in, join the points to the centre, set gravity, ignore the centre's
// collisions with the points, test grounding with CheckSphere and read the landing's contacts.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/SoftBodyData.h"

namespace softbody3d
{
const api::Vector3 kPlatformVelocity(1.5f, 0, 0);

// What the scripts saw; `step` counts the quavel's fixed steps.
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

// On the root: springs from every point to the centre (the first body under the root), made in Start as
// the game does; each fixed step tests for ground around the centre, its own layer left out.
class Quavel : public api::DuruZizezodov
{
public:
    void Start()
    {
        zx::Ref<zx::Array<zx::Ref<api::Rigidbody>>> bodies = GetComponentsInChildren<api::Rigidbody>();
        if (bodies->GetLength() == 0)
            return;
        m_Centre = (*bodies)[0];
        api::Physics::set_gravity(api::Vector3(0, -9.81f, 0));
        m_Centre->set_drag(1);
        m_Centre->set_angularDrag(5);
        zx::Ref<api::Collider> centreCollider = m_Centre->get_gameObject()->GetComponent<api::Collider>();
        zx::Ref<zx::Array<zx::Ref<api::SpringJoint>>> joints = GetComponentsInChildren<api::SpringJoint>();
        for (int i = 0; i < joints->GetLength(); ++i)
        {
            zx::Ref<api::SpringJoint> joint = (*joints)[i];
            zx::Ref<api::Rigidbody> body = joint->get_gameObject()->GetComponent<api::Rigidbody>();
            joint->set_connectedBody(m_Centre);
            body->set_drag(1);
            body->set_angularDrag(5);
            joint->set_spring(50);
            joint->set_damper(5);
            joint->set_minDistance(0);
            joint->set_maxDistance(0);
            api::Physics::IgnoreCollision(centreCollider, joint->get_gameObject()->GetComponent<api::Collider>());
            ++Record().springs;
        }
    }

    void FixedUpdate()
    {
        if (!m_Centre)
            return;
        Seen& seen = Record();
        ++seen.step;
        const api::Vector3 centre = m_Centre->get_transform()->get_position();
        if (seen.groundedStep < 0 && api::Physics::CheckSphere(centre, 1.1f, ~(1 << kSoftBody3DLayer)))
            seen.groundedStep = seen.step;
    }

private:
    zx::Ref<api::Rigidbody> m_Centre;
};

// On every point: the first contact of the quavel, seen from the point's side.
class QuavelPoint : public api::DuruZizezodov
{
public:
    void OnCollisionEnter(zx::Ref<api::Collision> collision)
    {
        Seen& seen = Record();
        if (seen.landingStep >= 0)
            return;
        seen.landingStep = seen.step;
        seen.landingRelative = collision->get_relativeVelocity();
        seen.landingExpected = kPlatformVelocity - get_gameObject()->GetComponent<api::Rigidbody>()->get_velocity();
        zx::Ref<zx::Array<api::ContactPoint>> contacts = collision->get_contacts();
        seen.landingContacts = contacts->GetLength();
        seen.landingThisColliderIsOwn =
            contacts->GetLength() > 0 &&
            (*contacts)[0].m_ThisCollider.GetObject() == get_gameObject()->GetComponent<api::Collider>().GetObject();
        seen.landingOther = zx::ToUtf8(collision->get_collider()->get_name());
    }
};

// Slides in along x and stops at the origin.
class SlidingPlatform : public api::DuruZizezodov
{
public:
    void FixedUpdate()
    {
        zx::Ref<api::Rigidbody> body = GetComponent<api::Rigidbody>();
        const api::Vector3 at = get_transform()->get_position();
        if (at.x < -1e-4f)
            body->MovePosition(at + kPlatformVelocity * 0.02f);
    }
};

// What the frames saw of the bodies once the level was in.
struct Watch
{
    int bodiesSeen = 0;
    std::string firstNonFinite;  // "<object> at step <n>"
    int restStep = -1;           // the first step after landing with every body slower than 0.1
    Vector3f centre;
    Vector3f platform;
};

void WatchSoftBody(Watch& watch, Velto::GameObject& quavel)
{
    std::vector<Rigidbody*> bodies;
    Transform& root = quavel.GetTransform();
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Velto::Component* body = root.GetChild(i).GetGameObject().QueryComponentImplementation(kRigidbodyClassID))
            bodies.push_back(static_cast<Rigidbody*>(body));
    watch.bodiesSeen = static_cast<int>(bodies.size());
    bool still = true;
    for (Rigidbody* body : bodies)
    {
        const Vector3f p = body->GetPosition(), v = body->GetVelocity();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(v.x) &&
                            std::isfinite(v.y) && std::isfinite(v.z);
        if (!finite && watch.firstNonFinite.empty())
            watch.firstNonFinite = std::string(body->GetGameObject().GetName()) + " at step " +
                                   std::to_string(Record().step);
        still = still && Magnitude(v) < 0.1f;
    }
    if (Record().landingStep >= 0 && watch.restStep < 0 && still)
        watch.restStep = Record().step;
    if (!bodies.empty())
        watch.centre = bodies[0]->GetPosition();
    if (Velto::GameObject* platform = FindGameObject("Platform"))
        watch.platform = platform->GetTransform().GetPosition();
}
} // namespace softbody3d

namespace
{
// The test's behaviours join the game's image when the player starts the script runtime.
void RegisterSoftBody3DScripts()
{
    // Under the names the data builder's level gives the game's script classes.
    const char* ns = kSoftBody3DScriptNamespace;
    zx::RegisterClass<softbody3d::Quavel, api::DuruZizezodov>(zx::kGameImageName, ns, kSoftBody3DScriptClass);
    zx::RegisterClass<softbody3d::QuavelPoint, api::DuruZizezodov>(zx::kGameImageName, ns,
                                                                  kSoftBody3DPointScriptClass);
    zx::RegisterClass<softbody3d::SlidingPlatform, api::DuruZizezodov>(zx::kGameImageName, ns,
                                                                      kSlidingPlatformScriptClass);
}
zx::ScriptImageRegistration s_SoftBody3DScripts(zx::kGameImageName, &RegisterSoftBody3DScripts);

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
        if (m_PassesInLevel == 1)
        {
            ScriptHandleOf(*quavel)->AddComponent<softbody3d::Quavel>();
            for (int i = 0; i < kSoftBody3DPointCount; ++i)
                if (Velto::GameObject* point = FindGameObject("Point" + std::to_string(i)))
                    ScriptHandleOf(*point)->AddComponent<softbody3d::QuavelPoint>();
            if (Velto::GameObject* platform = FindGameObject("Platform"))
                ScriptHandleOf(*platform)->AddComponent<softbody3d::SlidingPlatform>();
        }
        softbody3d::WatchSoftBody(m_Watch, *quavel);
    }

    softbody3d::Watch m_Watch;
};

TEST_F(SoftBodySceneTest, TheQuavelLandsOnTheSlidingPlatformAndSettlesWithin2Seconds)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_DataFolder, "--frames", "600"}));
    // The game view's two first frames, then the ticks'.
    EXPECT_EQ(2 + 600, m_Passes);
    ASSERT_GT(m_PassesInLevel, 500) << "the level did not load";
    const softbody3d::Seen& seen = softbody3d::Record();

    EXPECT_EQ(kSoftBody3DPointCount, seen.springs);
    EXPECT_EQ(1 + kSoftBody3DPointCount, m_Watch.bodiesSeen);
    EXPECT_EQ("", m_Watch.firstNonFinite) << "a body left the finite numbers";
    ASSERT_GE(seen.landingStep, 0) << "the quavel never touched anything";
    EXPECT_EQ("Platform", seen.landingOther);
    // The platform slides for 40 steps: the landing happened on it while it moved.
    EXPECT_LT(seen.landingStep, 40);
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
    // Back at rest within 2 s (100 fixed steps) of landing, and still on the platform at the end.
    ASSERT_GE(m_Watch.restStep, 0) << "never at rest";
    EXPECT_LE(m_Watch.restStep - seen.landingStep, 100)
        << "at rest " << m_Watch.restStep << ", landed " << seen.landingStep;
    EXPECT_GT(m_Watch.centre.y, 0.5f);
    EXPECT_NEAR(m_Watch.platform.x, m_Watch.centre.x, 3.0f);
}
} // namespace
