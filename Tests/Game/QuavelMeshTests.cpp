// The soft-body quavel built over the engine's 3D physics: its point layouts, springs, masses and weights,
// the per-frame deformation, the body-wide operations, the forwarding of the points' contacts, and the
// errors it logs. The component is driven directly (Awake, Update); no physics step runs unless a test
// asks for one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Game/GameImage.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/Filters/ScriptApi/RendererClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Game/PlayFixture.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

namespace quaveltest
{
// Hears the forwarded messages on the soft body's object, keeping what the last one carried.
class QuavelRecorder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<QuavelRecorder>& b)
    {
        b.Method<&QuavelRecorder::OnQuavelCollisionEnter>("OnQuavelCollisionEnter");
        b.Method<&QuavelRecorder::OnQuavelCollisionStay>("OnQuavelCollisionStay");
        b.Method<&QuavelRecorder::OnQuavelTriggerEnter2D>("OnQuavelTriggerEnter2D");
    }
    // Taken as plain objects: this class may register before the game's own.
    void OnQuavelCollisionEnter(zx::Ref<zx::Object> message) { NoteCollision(message); }
    void OnQuavelCollisionStay(zx::Ref<zx::Object> message) { NoteCollision(message); }
    void OnQuavelTriggerEnter2D(zx::Ref<zx::Object> message)
    {
        Note(message.GetObject(), static_cast<game::QuavelCollider2D*>(message.GetObject())->m_Collider2D.GetObject());
    }

    struct Heard
    {
        zx::Object* message;
        zx::Object* carried;
    };
    static std::vector<Heard>& All()
    {
        static std::vector<Heard> s_All;
        return s_All;
    }

private:
    static void NoteCollision(zx::Ref<zx::Object> message)
    {
        Note(message.GetObject(), static_cast<game::QuavelCollision*>(message.GetObject())->m_Collision.GetObject());
    }
    static void Note(zx::Object* message, zx::Object* carried) { All().push_back({message, carried}); }
};

void RegisterQuavelTestScripts()
{
    zx::RegisterClass<QuavelRecorder, api::DuruZizezodov>(zx::kGameImageName, "QuavelTest", "QuavelRecorder");
}
zx::ScriptImageRegistration s_QuavelTestScripts(zx::kGameImageName, &RegisterQuavelTestScripts);
} // namespace quaveltest

namespace
{
using api::Vector3;
using game::QuavelMesh;
using game::ReferencePoint;
using zx::Ref;

// A unit cube's corners, then one vertex at the rest offset of the cube layout's first point.
constexpr int kRestOffsetVertex = 8;

class QuavelMeshTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        const playtest::Physics physics = playtest::StartPhysics();
        m_Physics = physics.manager;
        m_Settings2D = physics.settings2D;
        // The player's tag and layer tables: the points copy the body's tag.
        RegisterDefaultTagsAndLayerMasks();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        api::Physics::set_gravity(Vector3(0, 0, 0));
        quaveltest::QuavelRecorder::All().clear();
    }
    void TearDown() override
    {
        quaveltest::QuavelRecorder::All().clear();
        SetIsWorldPlaying(m_WasPlaying);
        ScriptFrameFixture::TearDown();
        SetManagerPtrInContext(kPhysics2DSettings, nullptr);
        SetManagerPtrInContext(kPhysicsManager, nullptr);
    }

    Ref<api::GameObject> Handle(Velto::GameObject* go)
    {
        return Ref<api::GameObject>(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(go)));
    }

    // `vertices` extra vertices after the unit cube's corners, each on its own.
    Ref<api::Mesh> TestMesh(const std::vector<Vector3>& extra = {Vector3(-0.25f, -0.25f, -0.25f)})
    {
        return playtest::CubeMesh(extra);
    }

    // A soft body on a new object, configured before its Awake.
    Ref<QuavelMesh> MakeQuavel(const char* name, const std::function<void(QuavelMesh&)>& configure = nullptr,
                               bool enabled = true, Vector3 position = Vector3(0, 0, 0),
                               api::Quaternion rotation = api::Quaternion::get_identity())
    {
        // Built inactive so that Awake waits for the configuration.
        Velto::GameObject* go = MakeGameObject(name, nullptr, false);
        Ref<api::GameObject> handle = Handle(go);
        handle->get_transform()->set_position(position);
        handle->get_transform()->set_rotation(rotation);
        handle->AddComponent<api::MeshFilter>();
        DuruZizezodov* script = AddScript(go, GameClass("", "QuavelMesh"));
        // The defaults, as the engine gives a component it adds.
        Scripting::RuntimeObjectInitLogException(script->GetInstance());
        Ref<QuavelMesh> q(static_cast<QuavelMesh*>(script->GetInstance()));
        q->m_SourceMesh = TestMesh();
        if (configure)
            configure(*q);
        if (!enabled)
            script->SetEnabledNoUpdate(false);
        handle->SetActive(true);
        return q;
    }

    static Ref<ReferencePoint> Point(const Ref<QuavelMesh>& q, int i) { return (*q->m_ReferencePoints)[i]; }
    static Vector3 PositionOf(const Ref<QuavelMesh>& q, int i)
    {
        return Point(q, i)->get_GameObject()->get_transform()->get_position();
    }
    static ::Rigidbody& NativeBody(const Ref<QuavelMesh>& q, int i)
    {
        return *static_cast<::Rigidbody*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(q, i)->m_RigidBody3D.GetObject()));
    }
    static std::vector<Velto::SpringJoint*> Springs(const Ref<QuavelMesh>& q)
    {
        std::vector<Velto::SpringJoint*> all;
        for (int i = 0; i < q->m_ReferencePoints->Count(); ++i)
        {
            Ref<zx::Array<Ref<api::SpringJoint>>> joints = Point(q, i)->get_GameObject()->GetComponents<api::SpringJoint>();
            for (int j = 0; j < joints->GetLength(); ++j)
                all.push_back(static_cast<Velto::SpringJoint*>(Scripting::GetCachedPtrFromScriptingWrapper((*joints)[j].GetObject())));
        }
        return all;
    }
    static std::string NameOf(const Ref<api::GameObject>& go) { return zx::ToUtf8(go->get_name()); }
    static void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }

    PhysicsManager* m_Physics = nullptr;
    Physics2DSettings* m_Settings2D = nullptr;
    bool m_WasPlaying = false;
};

TEST_F(QuavelMeshTest, TheDefaultCubeBuildsNinePointsEightCentreSpringsAndTwelveEdges)
{
    Ref<QuavelMesh> q = MakeQuavel("Q");
    ASSERT_TRUE(q->m_ReferencePoints);
    ASSERT_EQ(9, q->m_ReferencePoints->Count());
    EXPECT_EQ("Q Reference Points", NameOf(q->m_ReferencePointParent));
    EXPECT_FALSE(q->m_ReferencePointParent->get_transform()->get_parent());
    EXPECT_EQ("Q Central Ref Point", NameOf(Point(q, 0)->get_GameObject()));
    EXPECT_EQ(q->m_CentralPoint.GetObject(), Point(q, 0).GetObject());
    for (int i = 1; i <= 8; ++i)
    {
        EXPECT_EQ("Q Ref Point " + std::to_string(i), NameOf(Point(q, i)->get_GameObject()));
        EXPECT_EQ(q->m_ReferencePointParent->get_transform().GetObject(),
                  Point(q, i)->get_GameObject()->get_transform()->get_parent().GetObject());
        Ref<game::QuavelMeshReferencePoint> forwarder = Point(q, i)->get_GameObject()->GetComponent<game::QuavelMeshReferencePoint>();
        ASSERT_TRUE(forwarder);
        EXPECT_EQ(i, forwarder->Index);
        EXPECT_EQ(q->get_gameObject().GetObject(), forwarder->ParentQuavelMesh.GetObject());
    }
    const std::vector<Velto::SpringJoint*> springs = Springs(q);
    ASSERT_EQ(8u, springs.size());
    ::Rigidbody& centre = NativeBody(q, 0);
    for (Velto::SpringJoint* spring : springs)
    {
        EXPECT_EQ(&centre, static_cast<::Rigidbody*>(spring->GetConnectedBody()));
        EXPECT_NE(&centre.GetGameObject(), &spring->GetGameObject());
        EXPECT_EQ(0.0f, spring->GetMinDistance());
        EXPECT_EQ(0.0f, spring->GetMaxDistance());
        EXPECT_EQ(2.5f, spring->GetSpring());
    }
    // The central point has no collider; every pair of outer colliders is ignored, both ways round.
    EXPECT_FALSE(Point(q, 0)->m_RigidBody3D->get_collider());
    NxScene* scene = GetDynamicsScene();
    ASSERT_NE(scene, nullptr);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j)
        {
            if (i == j)
                continue;
            auto* a = static_cast<::Collider*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(q, i)->m_RigidBody3D->get_collider().GetObject()));
            auto* b = static_cast<::Collider*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(q, j)->m_RigidBody3D->get_collider().GetObject()));
            EXPECT_TRUE(scene->getShapePairFlags(*a->GetShape(), *b->GetShape()) & NX_IGNORE_PAIR) << i << "," << j;
        }

    Ref<QuavelMesh> edged = MakeQuavel("E", [](QuavelMesh& m) { m.m_AttachNeighbors = true; });
    EXPECT_EQ(20u, Springs(edged).size());
}

TEST_F(QuavelMeshTest, LayoutCounts)
{
    struct Case
    {
        QuavelMesh::PhysicsStyle style;
        int radiusPoints;
        bool neighbours;
        int points;
        size_t springs;
    };
    const Case cases[] = {
        {QuavelMesh::PhysicsStyle::Sphere, 4, false, 26, 25},
        {QuavelMesh::PhysicsStyle::Sphere, 1, false, 5, 4},
        // Each sphere point joins the one before it on its meridian and its twin on the meridian before.
        {QuavelMesh::PhysicsStyle::Sphere, 1, true, 5, 4 + 2 + 2},
        {QuavelMesh::PhysicsStyle::Pyramid, 4, true, 6, 5 + 4},
        {QuavelMesh::PhysicsStyle::Triangle, 4, true, 4, 3 + 3},
        {QuavelMesh::PhysicsStyle::Rectangle, 4, true, 5, 4 + 4},
        {QuavelMesh::PhysicsStyle::Circle, 6, true, 7, 6 + 6},
        // A ring of one or no outer point has no closing joint.
        {QuavelMesh::PhysicsStyle::Circle, 1, true, 2, 1},
        {QuavelMesh::PhysicsStyle::Circle, 0, true, 1, 0},
        {QuavelMesh::PhysicsStyle::Sphere, -1, true, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "S" + std::to_string(n++);
        Ref<QuavelMesh> q = MakeQuavel(name.c_str(), [&](QuavelMesh& m) {
            m.m_Style = c.style;
            m.m_RadiusPoints = c.radiusPoints;
            m.m_AttachNeighbors = c.neighbours;
        });
        ASSERT_TRUE(q->m_ReferencePoints) << name;
        EXPECT_EQ(c.points, q->m_ReferencePoints->Count()) << name;
        EXPECT_EQ(c.springs, Springs(q).size()) << name;
    }
    // The pyramid's apex keeps only its centre joint.
    Ref<QuavelMesh> pyramid = MakeQuavel("P", [](QuavelMesh& m) {
        m.m_Style = QuavelMesh::PhysicsStyle::Pyramid;
        m.m_AttachNeighbors = true;
    });
    EXPECT_EQ(1, Point(pyramid, 5)->get_GameObject()->GetComponents<api::SpringJoint>()->GetLength());
}

TEST_F(QuavelMeshTest, FreeLayoutWithOneOuterPointAndNeighboursMakesNoSelfJoint)
{
    Ref<QuavelMesh> q = MakeQuavel("F", [](QuavelMesh& m) {
        m.m_Style = QuavelMesh::PhysicsStyle::Free;
        m.m_AttachNeighbors = true;
        m.m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
        m.m_FreeModeBodyPositions->Add(Vector3(0, 0, 0));
        m.m_FreeModeBodyPositions->Add(Vector3(1, 0, 0));
        m.m_FreeModeBodyRadii = zx::New<zx::List<float>>();
        m.m_FreeModeBodyRadii->Add(1.0f);
        m.m_FreeModeBodyRadii->Add(0.3f);
        // A kinematic list of another length is replaced by all-false entries.
        m.m_FreeModeBodyKinematic = zx::New<zx::List<bool>>();
        m.m_FreeModeBodyKinematic->Add(true);
    });
    ASSERT_EQ(2, q->m_ReferencePoints->Count());
    EXPECT_EQ(1u, Springs(q).size());
    EXPECT_FALSE(NativeBody(q, 0).GetIsKinematic());
    EXPECT_FLOAT_EQ(0.3f, Point(q, 1)->get_Radius());

    // Nothing stored, or empty lists as a loaded body has: the centre alone, where the body was put, free
    // to move.
    for (const bool emptyLists : {false, true})
    {
        const Vector3 at(2, 3, 4);
        Ref<QuavelMesh> bare = MakeQuavel(
            emptyLists ? "E" : "N",
            [&](QuavelMesh& m) {
                m.m_Style = QuavelMesh::PhysicsStyle::Free;
                if (emptyLists)
                    m.m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
            },
            true, at);
        ASSERT_EQ(1, bare->m_ReferencePoints->Count()) << emptyLists;
        ExpectNear(at, Point(bare, 0)->get_GameObject()->get_transform()->get_position());
        ExpectNear(at, bare->get_transform()->get_position());
        EXPECT_FALSE(NativeBody(bare, 0).GetIsKinematic()) << emptyLists;
    }
}

TEST_F(QuavelMeshTest, MassesLocksRotationAndActivity)
{
    Ref<QuavelMesh> global = MakeQuavel("G", [](QuavelMesh& m) {
        m.m_MassStyle = QuavelMesh::MassStyle::Global;
        m.m_Mass = 9.0f;
        m.m_CentralMass = 4.0f;
        m.m_Drag = 0.5f;
    });
    EXPECT_FLOAT_EQ(4.0f, NativeBody(global, 0).GetMass());
    for (int i = 1; i <= 8; ++i)
    {
        EXPECT_FLOAT_EQ(1.0f, NativeBody(global, i).GetMass());
        EXPECT_FLOAT_EQ(0.5f, NativeBody(global, i).GetDrag());
    }
    // Default locks freeze the centre entirely; outer points only turn-locked.
    EXPECT_EQ(126, NativeBody(global, 0).GetConstraints());
    EXPECT_EQ(112, NativeBody(global, 1).GetConstraints());

    // A rotated object: points laid out unrotated, turned about the object's position; the centre turned.
    const Vector3 at(1, 2, 3);
    const api::Quaternion turn = api::Quaternion::Euler(Vector3(0, 90, 0));
    Ref<QuavelMesh> rotated = MakeQuavel("R", nullptr, true, at, turn);
    ExpectNear(at + turn * Vector3(-0.25f, -0.25f, -0.25f), PositionOf(rotated, 1));
    ExpectNear(at + turn * Vector3(0.25f, 0.25f, 0.25f), PositionOf(rotated, 7));
    const api::Quaternion centreTurn = Point(rotated, 0)->get_GameObject()->get_transform()->get_rotation();
    EXPECT_NEAR(1.0f, std::fabs(api::Quaternion::Dot(turn, centreTurn)), 1e-5f);
    const api::Quaternion objectTurn = rotated->get_transform()->get_rotation();
    EXPECT_NEAR(1.0f, std::fabs(api::Quaternion::Dot(turn, objectTurn)), 1e-5f);

    // Disabled at Awake: built, then put to sleep with inactive points.
    Ref<QuavelMesh> disabled = MakeQuavel("D", nullptr, false);
    ASSERT_TRUE(disabled->m_ReferencePoints);
    ASSERT_EQ(9, disabled->m_ReferencePoints->Count());
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(Point(disabled, i)->get_GameObject()->get_activeSelf()) << i;
    EXPECT_TRUE(Point(global, 3)->get_GameObject()->get_activeSelf());
}

TEST_F(QuavelMeshTest, WeightsRemapListAndNormalise)
{
    // A vertex on a point's rest offset belongs to that point alone.
    Ref<QuavelMesh> cube = MakeQuavel("Q");
    ExpectNear(Vector3(-0.25f, -0.25f, -0.25f), Point(cube, 1)->get_InitialOffset());
    EXPECT_FLOAT_EQ(1.0f, cube->ReferencePointWeighting(kRestOffsetVertex, 1));
    for (int k = 2; k <= 8; ++k)
        EXPECT_FLOAT_EQ(0.0f, cube->ReferencePointWeighting(kRestOffsetVertex, k));
    EXPECT_EQ(0.0f, cube->ReferencePointWeighting(0, 0));

    // Two points on a line, inverse distance: weights 0.19, 0.2 and 0.6 of the first point.
    Ref<QuavelMesh> line = MakeQuavel("L", [this](QuavelMesh& m) {
        m.m_Style = QuavelMesh::PhysicsStyle::Free;
        m.m_DistanceExponent = 1.0f;
        m.m_FreeModeBodyPositions = zx::New<zx::List<Vector3>>();
        m.m_FreeModeBodyRadii = zx::New<zx::List<float>>();
        for (float x : {0.0f, 10.0f, 15.0f})
        {
            m.m_FreeModeBodyPositions->Add(Vector3(x, 0, 0));
            m.m_FreeModeBodyRadii->Add(0.1f);
        }
        m.m_SourceMesh = TestMesh({Vector3(14.05f, 0, 0), Vector3(14, 0, 0), Vector3(12, 0, 0)});
    });
    const int v19 = 8, v20 = 9, v60 = 10;
    EXPECT_EQ(0.0f, line->ReferencePointWeighting(v19, 1));
    EXPECT_EQ(0.0f, line->ReferencePointWeighting(v20, 1));
    EXPECT_NEAR(0.5f, line->ReferencePointWeighting(v60, 1), 1e-5f);
    const Ref<zx::List<int32_t>> listed = Point(line, 1)->vertexIndices;
    EXPECT_FALSE(listed->Contains(v19));
    EXPECT_TRUE(listed->Contains(v20));
    EXPECT_TRUE(listed->Contains(v60));
    // A second weighting lists each vertex once.
    const int32_t before = listed->Count();
    line->RefreshMesh();
    EXPECT_EQ(before, Point(line, 1)->vertexIndices->Count());

    // Exponent 0: every outer point weighs the same, for vertices and attach points alike.
    Ref<QuavelMesh> flat = MakeQuavel("T", [this](QuavelMesh& m) {
        m.m_Style = QuavelMesh::PhysicsStyle::Triangle;
        m.m_DistanceExponent = 0.0f;
        Velto::GameObject* carried = MakeGameObject("Carried");
        m.m_AttachPoints = zx::Array<Ref<api::Transform>>::New(1);
        (*m.m_AttachPoints)[0] = Handle(carried)->get_transform();
        m.m_NumAttachPoints = 1;
    });
    for (int k = 1; k <= 3; ++k)
    {
        EXPECT_NEAR(1.0f / 3.0f, flat->AttachPointWeighting(0, k), 1e-6f);
        for (int v = 0; v < 9; ++v)
            EXPECT_NEAR((1.0f / 3.0f - 0.2f) / 0.8f, flat->ReferencePointWeighting(v, k), 1e-6f);
    }
    EXPECT_EQ(0.0f, flat->AttachPointWeighting(0, 0));

    // An attach point added later: parented under the body, its row over all points (centre too) sums to 1.
    Velto::GameObject* later = MakeGameObject("Later");
    Ref<api::Transform> laterTransform = Handle(later)->get_transform();
    laterTransform->set_position(Vector3(0.1f, 0.2f, 0.0f));
    cube->AddAttachPoint(laterTransform);
    EXPECT_EQ(cube->get_transform().GetObject(), laterTransform->get_parent().GetObject());
    ASSERT_EQ(1, cube->m_NumAttachPoints);
    float sum = 0.0f;
    for (int k = 0; k <= 8; ++k)
        sum += cube->AttachPointWeighting(0, k);
    EXPECT_NEAR(1.0f, sum, 1e-5f);
    EXPECT_GT(cube->AttachPointWeighting(0, 0), 0.0f);

    // Another point added to a body that carries one keeps the earlier row as it was.
    Velto::GameObject* second = MakeGameObject("Second");
    flat->AddAttachPoint(Handle(second)->get_transform());
    ASSERT_EQ(2, flat->m_NumAttachPoints);
    EXPECT_EQ(0.0f, flat->AttachPointWeighting(0, 0));
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(1.0f / 3.0f, flat->AttachPointWeighting(0, k), 1e-6f) << k;

    // A script lowering the count and resizing keeps the first points and their rows.
    flat->m_NumAttachPoints = 1;
    flat->ResizeAttachPoints();
    ASSERT_EQ(1, flat->m_AttachPoints->GetLength());
    EXPECT_EQ(1, flat->m_IsAttachPointQuavelMesh->GetLength());
    EXPECT_EQ(1, flat->m_InitialAttachPointPositions->GetLength());
    EXPECT_EQ("Carried", zx::ToUtf8((*flat->m_AttachPoints)[0]->get_name()));
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(1.0f / 3.0f, flat->AttachPointWeighting(0, k), 1e-6f) << k;
}

TEST_F(QuavelMeshTest, DeformationFollowsThePointsAndSkipsRest)
{
    Ref<QuavelMesh> q = MakeQuavel("Q");
    // Awake ran the first Update: the rest vertices went up once.
    EXPECT_EQ(1, q->m_MeshUploads);
    Ref<zx::Array<Vector3>> uploaded = q->m_Mesh->get_vertices();
    for (int v = 0; v < uploaded->GetLength(); ++v)
        ExpectNear((*q->m_InitialVertexPositions)[v], (*uploaded)[v]);
    q->Update();
    q->Update();
    EXPECT_EQ(1, q->m_MeshUploads);

    // Point 1 pushed up by 0.1 in the centre's frame: only its vertices move, by 0.1 times their weight.
    Ref<api::Transform> pushed = Point(q, 1)->get_GameObject()->get_transform();
    pushed->set_position(pushed->get_position() + Vector3(0, 0.1f, 0));
    q->Update();
    EXPECT_EQ(2, q->m_MeshUploads);
    uploaded = q->m_Mesh->get_vertices();
    const Ref<zx::List<int32_t>> listed = Point(q, 1)->vertexIndices;
    ASSERT_GT(listed->Count(), 0);
    for (int v = 0; v < uploaded->GetLength(); ++v)
    {
        const float lift = listed->Contains(v) ? 0.1f * q->ReferencePointWeighting(v, 1) : 0.0f;
        ExpectNear((*q->m_InitialVertexPositions)[v] + Vector3(0, lift, 0), (*uploaded)[v]);
    }
    ExpectNear(Vector3(0, 0.1f, 0), (*q->m_ReferencePointOffsets)[1]);

    // A change below the equality threshold keeps the stored displacement and uploads nothing.
    const Vector3 stored = (*q->m_ReferencePointOffsets)[1];
    pushed->set_position(pushed->get_position() + Vector3(0, 5e-6f, 0));
    q->Update();
    EXPECT_EQ(2, q->m_MeshUploads);
    EXPECT_EQ(stored.y, (*q->m_ReferencePointOffsets)[1].y);
}

TEST_F(QuavelMeshTest, AttachPointsRideOnTheDeformation)
{
    Ref<QuavelMesh> inner = MakeQuavel("Inner");
    Ref<api::Transform> carried = Handle(MakeGameObject("Carried"))->get_transform();
    carried->set_position(Vector3(0.25f, 0.25f, 0.25f));
    Ref<QuavelMesh> q = MakeQuavel("Q", [&](QuavelMesh& m) {
        m.m_NumAttachPoints = 2;
        m.m_AttachPoints = zx::Array<Ref<api::Transform>>::New(2);
        (*m.m_AttachPoints)[0] = carried;
        (*m.m_AttachPoints)[1] = inner->get_transform();
    });
    EXPECT_EQ(q->get_transform().GetObject(), carried->get_parent().GetObject());
    EXPECT_TRUE((*q->m_IsAttachPointQuavelMesh)[1]);
    EXPECT_FALSE((*q->m_IsAttachPointQuavelMesh)[0]);
    // The carried object sits on point 7's rest offset: that point alone moves it.
    EXPECT_NEAR(1.0f, q->AttachPointWeighting(0, 7), 1e-6f);

    Ref<api::Transform> pushed = Point(q, 7)->get_GameObject()->get_transform();
    pushed->set_position(pushed->get_position() + Vector3(0, 0.1f, 0));
    q->Update();
    ExpectNear(Vector3(0.25f, 0.35f, 0.25f), carried->get_localPosition());
    // A soft body carried along hands its central point over, frozen.
    Ref<api::Transform> innerCentre = Point(inner, 0)->get_GameObject()->get_transform();
    EXPECT_EQ(q->get_transform().GetObject(), innerCentre->get_parent().GetObject());
    EXPECT_TRUE(NativeBody(inner, 0).GetIsKinematic());
}

TEST_F(QuavelMeshTest, BodyWideOperations)
{
    Ref<QuavelMesh> q = MakeQuavel("Q", [](QuavelMesh& m) { m.m_LockTranslationY = false; });

    // Ground under two bottom points, then under a third.
    const int groundLayer = 9;
    auto ground = [&](const char* name, Vector3 centre) {
        Velto::GameObject* go = MakeGameObject(name);
        go->SetLayer(groundLayer);
        go->GetTransform().SetPosition(Vector3f(centre.x, centre.y, centre.z));
        BoxCollider* box = Create<BoxCollider>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector3f(0.48f, 0.1f, 1.0f));
    };
    api::LayerMask mask{1 << groundLayer};
    ground("Left", Vector3(-0.25f, -0.55f, 0.0f));
    EXPECT_FALSE(q->IsGrounded(mask, 3));
    EXPECT_TRUE(q->IsGrounded(mask, 2));
    ground("Right", Vector3(0.25f, -0.55f, -0.5f));
    EXPECT_TRUE(q->IsGrounded(mask, 3));
    EXPECT_FALSE(q->IsGrounded(mask, 4));

    // An impulse on the centre alone changes its velocity by f / mass.
    NativeBody(q, 0).SetMass(2.0f);
    q->AddForce(Vector3(0, 3, 0), true, api::ForceMode::Impulse);
    EXPECT_NEAR(1.5f, NativeBody(q, 0).GetVelocity().y, 1e-5f);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(0.0f, NativeBody(q, i).GetVelocity().y) << i;

    // SetPosition with a reset: the centre on the spot, every body still.
    q->AddForce(Vector3(1, 0, 0), false, api::ForceMode::VelocityChange);
    const Vector3 target(5, 6, 7);
    q->SetPosition(target, true);
    ExpectNear(target, PositionOf(q, 0));
    ExpectNear(target + Vector3(0.25f, 0.25f, 0.25f), PositionOf(q, 7));
    for (int i = 0; i <= 8; ++i)
    {
        EXPECT_EQ(Vector3f(0, 0, 0), NativeBody(q, i).GetVelocity()) << i;
        EXPECT_EQ(Vector3f(0, 0, 0), NativeBody(q, i).GetAngularVelocity()) << i;
    }

    // Scale (2): object and container twice as large, points twice as far out, and each spring's rest offset
    // from the centre (its connected anchor, which the joint keeps in the centre's scaled frame) doubled.
    Transform& centre = NativeBody(q, 0).GetComponentTransform();
    std::vector<Vector3f> restOffsets;
    for (Velto::SpringJoint* spring : Springs(q))
        restOffsets.push_back(centre.TransformPoint(spring->GetConnectedAnchor()) - centre.GetPosition());
    q->Scale(2.0f);
    ExpectNear(Vector3(2, 2, 2), q->get_transform()->get_localScale());
    ExpectNear(Vector3(2, 2, 2), q->m_ReferencePointParent->get_transform()->get_localScale());
    ExpectNear(target, PositionOf(q, 0));
    ExpectNear(target + Vector3(0.5f, 0.5f, 0.5f), PositionOf(q, 7));
    const std::vector<Velto::SpringJoint*> scaled = Springs(q);
    ASSERT_EQ(restOffsets.size(), scaled.size());
    for (size_t i = 0; i < scaled.size(); ++i)
    {
        const Vector3f offset = centre.TransformPoint(scaled[i]->GetConnectedAnchor()) - centre.GetPosition();
        EXPECT_NEAR(restOffsets[i].x * 2, offset.x, 1e-5f);
        EXPECT_NEAR(restOffsets[i].y * 2, offset.y, 1e-5f);
        EXPECT_NEAR(restOffsets[i].z * 2, offset.z, 1e-5f);
    }

    // Kinematic switches, the whole body or the centre only.
    q->SetKinematic(true, true);
    EXPECT_TRUE(NativeBody(q, 0).GetIsKinematic());
    EXPECT_FALSE(NativeBody(q, 1).GetIsKinematic());
    q->SetKinematic(true, false);
    EXPECT_TRUE(NativeBody(q, 5).GetIsKinematic());
}

TEST_F(QuavelMeshTest, CopyToFreeModeKeepsTheLayout)
{
    // The cube's corners, turned by the layout rotation, become Free definitions: centre first, each face
    // by rows; a Free build then puts its points where the cube's were.
    const auto configure = [](QuavelMesh& m) {
        m.m_SoftBodyRotation = Vector3(0, 30, 0);
        m.m_SoftBodyPivotOffset = Vector3(0, 0.1f, 0);
    };
    Ref<QuavelMesh> cube = MakeQuavel("C", configure);
    Ref<QuavelMesh> copy = MakeQuavel("F", [&](QuavelMesh& m) {
        configure(m);
        m.OnCopyToFreeModeSelected();
        EXPECT_EQ(QuavelMesh::PhysicsStyle::Free, m.m_Style);
        EXPECT_EQ(Vector3(0, 0, 0), m.m_SoftBodyPivotOffset);
        EXPECT_EQ(Vector3(0, 0, 0), m.m_SoftBodyRotation);
        ASSERT_EQ(9, m.m_FreeModeBodyPositions->Count());
        const api::Quaternion turn = api::Quaternion::Euler(Vector3(0, 30, 0));
        ExpectNear(turn * Vector3(0, 0.1f, 0), (*m.m_FreeModeBodyPositions)[0]);
        ExpectNear(turn * Vector3(-0.25f, 0.25f, -0.25f), (*m.m_FreeModeBodyPositions)[3]);
        EXPECT_FLOAT_EQ(0.25f, (*m.m_FreeModeBodyRadii)[8]);
    });
    ASSERT_EQ(9, copy->m_ReferencePoints->Count());
    const int builtIndex[9] = {0, 1, 2, 4, 3, 5, 6, 8, 7};
    for (int i = 0; i < 9; ++i)
        ExpectNear(PositionOf(cube, builtIndex[i]), PositionOf(copy, i));
}

TEST_F(QuavelMeshTest, AnUnbuiltBodyIgnoresForcesAndThrowsOnMoves)
{
    LogCapture cap;
    Ref<QuavelMesh> q = MakeQuavel("Nothing", [](QuavelMesh& m) { m.m_SourceMesh = nullptr; });
    EXPECT_EQ(1u, cap.CountContaining("QuavelMesh: Nothing does not have a valid mesh")) << cap.All();
    EXPECT_FALSE(q->m_ReferencePoints);
    q->AddForce(Vector3(1, 0, 0), false);
    q->AddTorque(Vector3(1, 0, 0), false);
    q->WakeUp();
    q->UpdateJoints();
    q->Update();
    EXPECT_THROW(q->SetPosition(Vector3(0, 0, 0), true), zx::ScriptException);

    // Added as a component, it brings the mesh filter and renderer it needs; with no mesh it builds nothing.
    Ref<api::GameObject> plain = Handle(MakeGameObject("Plain"));
    Ref<QuavelMesh> added = plain->AddComponent<QuavelMesh>();
    ASSERT_TRUE(added);
    EXPECT_TRUE(plain->GetComponent<api::MeshFilter>());
    EXPECT_TRUE(plain->GetComponent<api::MeshRenderer>());
    EXPECT_FALSE(added->m_ReferencePoints);
    EXPECT_EQ(1u, cap.CountContaining("QuavelMesh: Plain does not have a valid mesh")) << cap.All();
}

TEST_F(QuavelMeshTest, TwoDimensionalModeNeedsTheLayerToIgnoreItself)
{
    LogCapture cap;
    const int layer = 8;
    m_Settings2D->SetIgnoreLayerCollision(layer, layer, false);
    Ref<QuavelMesh> q = MakeQuavel("Flat", [&](QuavelMesh& m) {
        m.m_2DMode = true;
        m.get_gameObject()->set_layer(layer);
    });
    EXPECT_FALSE(q->m_ReferencePoints);
    const std::string layerName = zx::ToUtf8(api::LayerMask::LayerToName(layer));
    EXPECT_EQ(1u, cap.CountContaining("Layer '" + layerName +
                                      "' is set to collide with itself - soft body physics will not work as intended. "
                                      "Please disable collisions between this layer and itself (Edit->Project "
                                      "Settings->Physics 2D)"))
        << cap.All();
}

TEST_F(QuavelMeshTest, TwoDimensionalModeBuildsCirclesAndSpringJoints)
{
    const int layer = 8;
    m_Settings2D->SetIgnoreLayerCollision(layer, layer, true);
    LogCapture cap;
    Ref<QuavelMesh> q = MakeQuavel("Flat", [&](QuavelMesh& m) {
        m.m_2DMode = true;
        m.m_Style = QuavelMesh::PhysicsStyle::Rectangle;
        m.m_AttachNeighbors = true;
        m.m_Stiffness = 3.0f;
        m.m_DampingRatio = 0.5f;
        m.get_gameObject()->set_layer(layer);
    });
    ASSERT_TRUE(q->m_ReferencePoints) << cap.All();
    ASSERT_EQ(5, q->m_ReferencePoints->Count());
    EXPECT_EQ(0u, cap.CountContaining("collide with itself")) << cap.All();
    int joints = 0;
    for (int i = 0; i < 5; ++i)
    {
        Ref<ReferencePoint> point = Point(q, i);
        ASSERT_TRUE(point->get_Body2D()) << i;
        EXPECT_FALSE(point->get_Body3D());
        auto* body = static_cast<Rigidbody2D*>(Scripting::GetCachedPtrFromScriptingWrapper(point->get_Body2D().GetObject()));
        EXPECT_TRUE(body->GetFixedAngle()) << i;
        EXPECT_EQ(layer, int(point->get_GameObject()->get_layer()));
        EXPECT_FLOAT_EQ(i == 0 ? 0.0f : 0.25f, point->get_Radius()) << i;
        Ref<zx::Array<Ref<api::SpringJoint2D>>> springs = point->get_GameObject()->GetComponents<api::SpringJoint2D>();
        for (int j = 0; j < springs->GetLength(); ++j, ++joints)
        {
            auto* spring = static_cast<SpringJoint2D*>(Scripting::GetCachedPtrFromScriptingWrapper((*springs)[j].GetObject()));
            EXPECT_FLOAT_EQ(3.0f, spring->GetFrequency());
            EXPECT_FLOAT_EQ(0.5f, spring->GetDampingRatio());
            // Zero asked; the joint keeps its own smallest length.
            EXPECT_NEAR(0.0f, spring->GetDistance(), 0.005f);
        }
    }
    EXPECT_EQ(4 + 4, joints);

    // A move with a reset stills every circle body, as it does the 3D bodies.
    for (int i = 0; i < 5; ++i)
    {
        auto* body = static_cast<Rigidbody2D*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(q, i)->get_Body2D().GetObject()));
        body->SetVelocity(Vector2f(2.0f, -1.0f));
        body->SetAngularVelocity(30.0f);
    }
    q->SetPosition(Vector3(3, 4, 0), true);
    ExpectNear(Vector3(3, 4, 0), PositionOf(q, 0));
    for (int i = 0; i < 5; ++i)
    {
        auto* body = static_cast<Rigidbody2D*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(q, i)->get_Body2D().GetObject()));
        EXPECT_EQ(Vector2f(0, 0), body->GetVelocity()) << i;
        EXPECT_EQ(0.0f, body->GetAngularVelocity()) << i;
    }
}

// The centre's locks and kinematic switch at values other than their defaults: each lock left off frees its
// own axis, in 3D as a constraint bit and in 2D (the turn about Z) as the fixed angle.
TEST_F(QuavelMeshTest, TheCentresLocksAndKinematicSwitchFollowTheSettings)
{
    struct Case
    {
        bool rotX, rotY, rotZ, posX, posY, posZ, kinematic;
        int constraints; // position X, Y, Z: 2, 4, 8; rotation X, Y, Z: 16, 32, 64
    } cases[] = {{true, true, true, true, true, true, false, 126},
                 {true, false, true, false, true, true, true, 126 - 32 - 2},
                 {false, true, false, true, false, true, false, 126 - 16 - 64 - 4},
                 {false, false, false, false, false, false, true, 0}};
    for (const Case& c : cases)
    {
        Ref<QuavelMesh> q = MakeQuavel("Locks", [&](QuavelMesh& m) {
            m.m_LockRotationX = c.rotX, m.m_LockRotationY = c.rotY, m.m_LockRotationZ = c.rotZ;
            m.m_LockTranslationX = c.posX, m.m_LockTranslationY = c.posY, m.m_LockTranslationZ = c.posZ;
            m.m_CentralBodyKinematic = c.kinematic;
        });
        EXPECT_EQ(c.constraints, NativeBody(q, 0).GetConstraints()) << c.constraints;
        EXPECT_EQ(c.kinematic, NativeBody(q, 0).GetIsKinematic()) << c.constraints;
    }
    const int layer = 8;
    m_Settings2D->SetIgnoreLayerCollision(layer, layer, true);
    for (bool locked : {true, false})
        for (bool kinematic : {false, true})
        {
            Ref<QuavelMesh> flat = MakeQuavel("Flat", [&](QuavelMesh& m) {
                m.m_2DMode = true;
                m.m_Style = QuavelMesh::PhysicsStyle::Rectangle;
                m.m_LockRotationZ = locked;
                m.m_CentralBodyKinematic = kinematic;
                m.get_gameObject()->set_layer(layer);
            });
            ASSERT_TRUE(flat->m_ReferencePoints);
            auto* centre = static_cast<Rigidbody2D*>(Scripting::GetCachedPtrFromScriptingWrapper(Point(flat, 0)->get_Body2D().GetObject()));
            EXPECT_EQ(locked, centre->GetFixedAngle());
            EXPECT_EQ(kinematic, centre->GetIsKinematic());
        }
}

TEST_F(QuavelMeshTest, PointsForwardTheirContactsWithoutNewArguments)
{
    Ref<QuavelMesh> q = MakeQuavel("Q");
    Velto::GameObject* body = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(q->get_gameObject().GetObject()));
    AddScript(body, GameClass("QuavelTest", "QuavelRecorder"))->AwakeFromLoad(kDefaultAwakeFromLoad);
    Ref<game::QuavelMeshReferencePoint> forwarder = Point(q, 3)->get_GameObject()->GetComponent<game::QuavelMeshReferencePoint>();

    Ref<api::Collision> first = zx::New<api::Collision>();
    Ref<api::Collision> second = zx::New<api::Collision>();
    forwarder->OnCollisionStay(first);
    forwarder->OnCollisionStay(second);
    auto& heard = quaveltest::QuavelRecorder::All();
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(heard[0].message, heard[1].message);
    EXPECT_EQ(forwarder->m_QuavelCollision.GetObject(), heard[1].message);
    EXPECT_EQ(second.GetObject(), heard[1].carried);
    EXPECT_EQ(forwarder.GetObject(), forwarder->m_QuavelCollision->m_ReferencePoint.GetObject());
    // No receiver for a message: nothing happens.
    forwarder->OnTriggerExit(nullptr);

    // Switched off, or with no soft body to tell: nothing is sent.
    forwarder->set_SendCollisionMessages(false);
    forwarder->OnCollisionEnter(first);
    forwarder->set_SendCollisionMessages(true);
    Velto::GameObject* loose = MakeGameObject("Loose");
    DuruZizezodov* looseScript = AddScript(loose, GameClass("", "QuavelMeshReferencePoint"));
    Scripting::RuntimeObjectInitLogException(looseScript->GetInstance());
    looseScript->AwakeFromLoad(kDefaultAwakeFromLoad);
    static_cast<game::QuavelMeshReferencePoint*>(looseScript->GetInstance())->OnCollisionEnter(first);
    EXPECT_EQ(2u, heard.size());

    // Radii: none for the centre, the given one for an outer point.
    EXPECT_EQ(0.0f, Point(q, 0)->get_Radius());
    EXPECT_FLOAT_EQ(0.25f, Point(q, 3)->get_Radius());

    // A destroyed body makes its point a dummy that ignores kinematic switches.
    Ref<ReferencePoint> point = Point(q, 4);
    EXPECT_FALSE(point->get_IsDummy());
    api::Object::DestroyImmediate(point->get_GameObject());
    EXPECT_TRUE(point->get_IsDummy());
    EXPECT_FALSE(point->get_GameObject());
    point->SetKinematic(true);
    EXPECT_EQ(0.0f, point->get_Radius());
    // The mesh goes on without it.
    Ref<api::Transform> pushed = Point(q, 1)->get_GameObject()->get_transform();
    pushed->set_position(pushed->get_position() + Vector3(0, 0.1f, 0));
    q->Update();
    EXPECT_EQ(Vector3(0, 0, 0), (*q->m_ReferencePointOffsets)[4]);
}
} // namespace
