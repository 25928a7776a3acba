// The quavel's 3D path end to end: a soft body of a centre sphere and twelve point spheres falls onto a
// kinematic platform sliding in over a floor. Game scripts registered here join the points to the centre
// with spring joints through the script API, set gravity, ignore the centre's collisions with the points,
// test grounding with CheckSphere and read the contacts of "OnCollisionEnter"; the player loop runs the
// frames. The scene and the script class names are those of the data builder's soft-body level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tools/DataBuilder/SoftBodyData.h"

namespace softbody
{
// The same number feeds SetLayer in the test and the mask in Quavel::FixedUpdate, so the two must
// stay in step or the quavel would detect its own spheres as ground.
constexpr int kQuavelLayer = kSoftBody3DLayer;
// At the 0.02 s step this is 0.03 units a step, so the platform needs 1.2 / 0.03 = 40 steps from
// its start at x = -1.2.
const api::Vector3 kPlatformVelocity(1.5f, 0, 0);

// What the scripts saw.
struct Seen
{
    // Counts calls of Quavel::FixedUpdate, not rendered frames; the two fields below hold values
    // of this counter, with -1 for "not yet".
    int frame = 0;
    int groundedFrame = -1;
    int landingFrame = -1;
    api::Vector3 landingRelative;
    api::Vector3 landingExpected;
    int landingContacts = 0;
    bool landingThisColliderIsOwn = false;
    std::string landingOther;
};
// One record shared by the script instances and the test. It outlives a test, so SetUp assigns a
// fresh Seen to it.
Seen& Record()
{
    static Seen s_Seen;
    return s_Seen;
}

class Quavel : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Quavel>& b) { b.Field("m_Centre", &Quavel::m_Centre); }

    // Dereferences m_Centre at once, so the test has to assign that field before the first frame
    // runs.
    void Start()
    {
        api::Physics::set_gravity(api::Vector3(0, -9.81f, 0));
        m_Centre->set_drag(1);
        m_Centre->set_angularDrag(5);
        zx::Ref<api::Collider> centreCollider = m_Centre->get_gameObject()->GetComponent<api::Collider>();
        // The points are found because the test parents them to the root that carries this script.
        zx::Ref<zx::Array<zx::Ref<api::SpringJoint>>> joints = GetComponentsInChildren<api::SpringJoint>();
        for (int i = 0; i < joints->GetLength(); ++i)
        {
            zx::Ref<api::SpringJoint> joint = (*joints)[i];
            joint->set_connectedBody(m_Centre);
            joint->get_gameObject()->GetComponent<api::Rigidbody>()->set_drag(1);
            joint->get_gameObject()->GetComponent<api::Rigidbody>()->set_angularDrag(5);
            joint->set_spring(50);
            joint->set_damper(5);
            // With both distances at 0 there is no slack range in which the spring stays idle.
            joint->set_minDistance(0);
            joint->set_maxDistance(0);
            api::Physics::IgnoreCollision(centreCollider, joint->get_gameObject()->GetComponent<api::Collider>());
        }
    }

    void FixedUpdate()
    {
        Seen& seen = Record();
        ++seen.frame;
        const api::Vector3 centre = m_Centre->get_transform()->get_position();
        // The platform's top is at 0.25 + 0.25 = 0.5, so over it a radius of 1.1 first reports
        // ground when the centre sinks to about y = 1.6. The inverted mask leaves out the quavel's
        // layer, and the first test keeps the earliest frame.
        if (seen.groundedFrame < 0 && api::Physics::CheckSphere(centre, 1.1f, ~(1 << kQuavelLayer)))
            seen.groundedFrame = seen.frame;
    }

    zx::Ref<api::Rigidbody> m_Centre;
};

class QuavelPoint : public api::DuruZizezodov
{
public:
    void OnCollisionEnter(zx::Ref<api::Collision> collision)
    {
        Seen& seen = Record();
        // Twelve points share the record; only the first contact of any of them is kept.
        if (seen.landingFrame >= 0)
            return;
        seen.landingFrame = seen.frame;
        seen.landingRelative = collision->get_relativeVelocity();
        // Velocity of the other body minus the point's own: a point falling at (0, -5, 0) should
        // see (1.5, 5, 0).
        seen.landingExpected = kPlatformVelocity - get_gameObject()->GetComponent<api::Rigidbody>()->get_velocity();
        zx::Ref<zx::Array<api::ContactPoint>> contacts = collision->get_contacts();
        seen.landingContacts = contacts->GetLength();
        // The length is checked first so that an empty contact array is not indexed. The
        // underlying objects are compared, not the references to them.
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
        // Forty additions of 0.03 need not end at exactly 0. Without the margin a tiny negative
        // remainder would cause one more step, to about x = 0.03. The 0.02 below must equal the
        // fixed step for the body to move at kPlatformVelocity.
        if (at.x < -1e-4f)
            body->MovePosition(at + kPlatformVelocity * 0.02f);
    }
};

void RegisterSoftBodyScripts()
{
    static bool s_Done = false;
    // SetUp calls this for each test, but the classes are to be registered once per process.
    if (s_Done)
        return;
    s_Done = true;
    // Under the names the data builder's soft-body level gives its script assets.
    const char* ns = kSoftBody3DScriptNamespace;
    zx::RegisterClass<Quavel, api::DuruZizezodov>(zx::kGameImageName, ns, kSoftBody3DScriptClass);
    zx::RegisterClass<QuavelPoint, api::DuruZizezodov>(zx::kGameImageName, ns, kSoftBody3DPointScriptClass);
    zx::RegisterClass<SlidingPlatform, api::DuruZizezodov>(zx::kGameImageName, ns, kSlidingPlatformScriptClass);
}
} // namespace softbody

namespace
{
class SoftBodySceneTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        softbody::RegisterSoftBodyScripts();
        softbody::Record() = softbody::Seen();
        // Each frame advances game time by 1/50 s whatever the real clock says. That equals the
        // fixed step below, so frame counts and physics steps can be compared.
        m_Time->SetCaptureFramerate(50);
        m_Time->SetFixedDeltaTime(0.02f);
        ManagerContextInitializeClasses();
        physics = Create<PhysicsManager>();
        physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    void TearDown() override
    {
        ScriptApiFixture::TearDown();
        // Cleared only after the base class has torn down, so the context still holds the manager
        // during that work.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
    }

    template<class T>
    T* Add(Velto::GameObject* go)
    {
        T* component = Create<T>();
        component->Reset();
        go->AddComponentInternal(component);
        return component;
    }

    // The position is set after parenting and is in world space: a child placed at (0, 3, 0) under
    // a root at (0, 3, 0) does not end up at y = 6.
    Velto::GameObject* Object(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        go->GetTransform().SetPosition(position);
        return go;
    }

    DuruZizezodov* Script(Velto::GameObject* go, const char* name)
    {
        DuruZizezodov* script = AddScript(go, GameClass(kSoftBody3DScriptNamespace, name));
        script->AwakeFromLoad(kDefaultAwakeFromLoad);
        return script;
    }

    PhysicsManager* physics = nullptr;
    // The centre is at index 0 and the points follow; the layer loop in the test relies on this
    // order.
    std::vector<Rigidbody*> bodies;
};

TEST_F(SoftBodySceneTest, TheQuavelLandsOnTheSlidingPlatformAndSettles)
{
    // The floor and the platform that slides in under the quavel.
    Add<BoxCollider>(Object("Floor", Vector3f(0, -0.5f, 0)))->SetSize(Vector3f(60, 1, 60));
    // The platform is 8 wide and so spans x from -5.2 to 2.8 at the start: it is already under the
    // quavel at x = 0 when it begins to slide.
    Velto::GameObject* platformObject = Object("Platform", Vector3f(-1.2f, 0.25f, 0));
    Rigidbody* platform = Add<Rigidbody>(platformObject);
    platform->SetIsKinematic(true);
    Add<BoxCollider>(platformObject)->SetSize(Vector3f(8, 0.5f, 8));
    Script(platformObject, kSlidingPlatformScriptClass);

    // The quavel: a centre sphere and twelve points on an icosahedron, each with a spring joint.
    Velto::GameObject* root = Object("Quavel", Vector3f(0, 3, 0));
    Velto::GameObject* centreObject = Object("Centre", Vector3f(0, 3, 0), &root->GetTransform());
    Rigidbody* centre = Add<Rigidbody>(centreObject);
    // A centre heavy and wide enough that the springs' pull on its rotation stays stable at the step.
    centre->SetMass(5);
    Add<SphereCollider>(centreObject)->SetRadius(0.45f);
    bodies.push_back(centre);
    // The golden ratio. Each corner below has length sqrt(1 + g * g), about 1.9, so it is
    // normalized before being scaled to the point distance.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3f corners[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                                  {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    for (int i = 0; i < 12; ++i)
    {
        Velto::GameObject* point = Object(("Point" + std::to_string(i)).c_str(),
                                          Vector3f(0, 3, 0) + Normalize(corners[i]) * kSoftBody3DPointDistance, &root->GetTransform());
        Rigidbody* body = Add<Rigidbody>(point);
        body->SetMass(1);
        Add<SphereCollider>(point)->SetRadius(0.25f);
        Add<Velto::SpringJoint>(point);
        Script(point, kSoftBody3DPointScriptClass);
        bodies.push_back(body);
    }
    for (Velto::GameObject* go : {root, centreObject})
        go->SetLayer(softbody::kQuavelLayer);
    // Starts at 1 because the centre got its layer just above.
    for (size_t i = 1; i < bodies.size(); ++i)
        bodies[i]->GetGameObject().SetLayer(softbody::kQuavelLayer);
    DuruZizezodov* quavel = Script(root, kSoftBody3DScriptClass);
    static_cast<softbody::Quavel*>(quavel->GetInstance())->m_Centre = Handle<api::Rigidbody>(centre);

    int restFrame = -1;
    for (int frame = 1; frame <= 600; ++frame)
    {
        RunFrames(1);
        for (Rigidbody* body : bodies)
        {
            // A spring system that diverges shows up as infinity or NaN; stopping here names the
            // body and the first bad frame.
            const Vector3f p = body->GetPosition(), v = body->GetVelocity();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(v.x) &&
                        std::isfinite(v.y) && std::isfinite(v.z))
                << body->GetGameObject().GetName() << " at frame " << frame;
        }
        const softbody::Seen& seen = softbody::Record();
        // Rest is looked for only after the landing, and the first frame with all bodies slow at
        // once is kept, even if one speeds up later.
        if (seen.landingFrame >= 0 && restFrame < 0)
        {
            bool still = true;
            for (Rigidbody* body : bodies)
                still = still && Magnitude(body->GetVelocity()) < 0.1f;
            if (still)
                restFrame = frame;
        }
    }

    const softbody::Seen& seen = softbody::Record();
    EXPECT_EQ(Vector3f(0, -9.81f, 0), physics->GetGravity());
    // Has to stop the test: a landingFrame of -1 would pass the upper limit below.
    ASSERT_GE(seen.landingFrame, 0) << "the quavel never touched anything";
    EXPECT_EQ("Platform", seen.landingOther);
    // The platform slides for 40 steps: the landing happened on it while it moved.
    EXPECT_LT(seen.landingFrame, 40);
    EXPECT_LT(0, seen.landingContacts);
    EXPECT_TRUE(seen.landingThisColliderIsOwn);
    const float expected = std::sqrt(seen.landingExpected.x * seen.landingExpected.x +
                                     seen.landingExpected.y * seen.landingExpected.y +
                                     seen.landingExpected.z * seen.landingExpected.z);
    // The tolerance is 1% of the whole vector's length, so a component near zero is not held to 1%
    // of itself. For (1.5, 5, 0) the length is 5.22 and each component may be off by 0.052.
    EXPECT_NEAR(seen.landingExpected.x, seen.landingRelative.x, 0.01f * expected);
    EXPECT_NEAR(seen.landingExpected.y, seen.landingRelative.y, 0.01f * expected);
    EXPECT_NEAR(seen.landingExpected.z, seen.landingRelative.z, 0.01f * expected);
    EXPECT_GE(seen.groundedFrame, 0);
    EXPECT_LE(std::abs(seen.groundedFrame - seen.landingFrame), 2) << "grounded " << seen.groundedFrame;
    // Fatal for the same reason: -1 minus the landing frame is negative and would pass the limit
    // of 100.
    ASSERT_GE(restFrame, 0) << "never at rest";
    // Back at rest within 2 s of landing.
    EXPECT_LE(restFrame - seen.landingFrame, 100) << "at rest " << restFrame << ", landed " << seen.landingFrame;
    // Still on the platform at the end.
    EXPECT_GT(centre->GetPosition().y, 0.5f);
    // The platform reaches 4 units to each side of its position, so 3 keeps the centre a unit
    // inside the edge.
    EXPECT_NEAR(platform->GetPosition().x, centre->GetPosition().x, 3.0f);
}
} // namespace
