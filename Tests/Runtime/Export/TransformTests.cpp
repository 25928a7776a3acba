// `VeltoEngine.Transform` as scripts use it: parent, children by index, the enumerator, parenting with
// world or local values kept, the has-changed flag, the value properties, the relative moves and looking
// at a point, and the positioned `Instantiate`.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix4x4.h"

#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using TransformRef = zx::Ref<api::Transform>;

// Works on a native transform hierarchy and its script handles side by side: a change is made on
// one side and read back on the other. This fixture serves the tests of hierarchy, flag and change
// stamp, which build their own objects. TransformValueTest further down sets up a child under a
// moved, turned and scaled parent for the tests of values and movement. Values passed straight
// through are compared exactly, and values that go through the parent's inverse or a rotation are
// compared with a tolerance. Several tests destroy an object and go on using its script handle,
// which outlives the native side.
class TransformScriptTest : public ScriptApiFixture
{
protected:
    std::vector<std::string> ChildNames(TransformRef transform)
    {
        std::vector<std::string> names;
        zx::Ref<api::Transform::Enumerator> children = transform->GetEnumerator();
        // The enumerator starts before the first child, so GetCurrent may be read only after
        // MoveNext has returned true. Its result has to be cast back to Transform.
        while (children->MoveNext())
            names.push_back(zx::ToUtf8(zx::Cast<api::Transform>(children->GetCurrent())->get_gameObject()->get_name()));
        return names;
    }
};

TEST_F(TransformScriptTest, ChildrenByIndexAndTheParentOfEach)
{
    Velto::GameObject* root = MakeGameObject("Root");
    // Children are appended in creation order, which is what the index and name checks below rely
    // on.
    for (const char* name : {"A", "B", "C"})
        MakeGameObject(name, &root->GetTransform());
    TransformRef transform = Handle<api::Transform>(&root->GetTransform());
    EXPECT_EQ(3, transform->get_childCount());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), ChildNames(transform));
    EXPECT_TRUE(api::Object::op_Equality(transform, transform->GetChild(1)->get_parent()));
    // A root reports a null reference as its parent, not a handle that leads nowhere.
    EXPECT_TRUE(transform->get_parent() == nullptr);
    // The values just outside the valid indexes 0 to 2, so both bounds are tested at their edge.
    for (int32_t bad : {-1, 3})
        EXPECT_EQ("VeltoEngine.VeltoException: Transform child out of bounds", ScriptExceptionOf([&] { transform->GetChild(bad); }));
}

TEST_F(TransformScriptTest, TheEnumeratorReadsTheCountAtEveryStep)
{
    Velto::GameObject* root = MakeGameObject("Root");
    MakeGameObject("A", &root->GetTransform());
    MakeGameObject("B", &root->GetTransform());
    TransformRef transform = Handle<api::Transform>(&root->GetTransform());
    zx::Ref<api::Transform::Enumerator> children = transform->GetEnumerator();
    // One before the first child, which is why MoveNext has to come before the first read.
    EXPECT_EQ(-1, children->currentIndex);
    ASSERT_TRUE(children->MoveNext());
    MakeGameObject("Added", &root->GetTransform()); // lands behind the current index: visited
    std::vector<int32_t> visited{children->currentIndex};
    while (children->MoveNext())
        visited.push_back(children->currentIndex);
    // With two children at the start, a count stored when the enumerator was made would end the
    // walk after index 1. Index 2 is reached because the count is read again.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), visited);
}

TEST_F(TransformScriptTest, ParentingKeepsWorldOrLocalValuesAndADestroyedParentMeansNone)
{
    Velto::GameObject* parentObject = MakeGameObject("Parent");
    Transform& parent = parentObject->GetTransform();
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    Velto::GameObject* childObject = MakeGameObject("Child");
    Transform& child = childObject->GetTransform();
    child.SetLocalPosition(Vector3f(1, 2, 3));
    TransformRef childHandle = Handle<api::Transform>(&child);
    TransformRef parentHandle = Handle<api::Transform>(&parent);

    // False keeps the local values, so the child jumps in the world: local (1, 2, 3) under a
    // parent at x = 10 is world (11, 2, 3).
    childHandle->SetParent(parentHandle, false);
    EXPECT_EQ(Vector3f(1, 2, 3), child.GetLocalPosition());
    // Without the second argument the world values are kept, so leaving the parent writes (11, 2,
    // 3) into the local position.
    childHandle->SetParent(nullptr);
    EXPECT_EQ(Vector3f(11, 2, 3), child.GetPosition());
    childHandle->set_parentInternal(parentHandle); // world values stay
    EXPECT_EQ(Vector3f(11, 2, 3), child.GetPosition());
    // Keeping the world position under the parent at x = 10 means taking 10 off again: 11 becomes
    // 1.
    EXPECT_EQ(Vector3f(1, 2, 3), child.GetLocalPosition());

    Velto::GameObject* doomed = MakeGameObject("Doomed");
    TransformRef doomedHandle = Handle<api::Transform>(&doomed->GetTransform());
    // Destroys the native object while doomedHandle stays a non-null script reference, the case
    // the next call has to handle.
    api::Object::DestroyImmediate(Handle(doomed));
    childHandle->SetParent(doomedHandle); // destroyed: becomes a root
    // The child was still under Parent before this call, so a null parent shows that it was
    // detached and not simply left where it was.
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_TRUE(childHandle->get_parent() == nullptr);
}

TEST_F(TransformScriptTest, HasChangedIsStoredAsGivenAndSetAgainByAMove)
{
    Velto::GameObject* go = MakeGameObject("Mover");
    TransformRef transform = Handle<api::Transform>(&go->GetTransform());
    // Cleared first, so that the flag read after the move can only come from that move.
    transform->set_hasChanged(false);
    EXPECT_FALSE(transform->get_hasChanged());
    // Moved from the native side, so the flag does not depend on the script property setters.
    go->GetTransform().SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_TRUE(transform->get_hasChanged());
}

TEST_F(TransformScriptTest, TheChangeStampIsTheEnginesAndMovesWithAParentsMove)
{
    Velto::GameObject* parent = MakeGameObject("Parent");
    Velto::GameObject* child = MakeGameObject("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    TransformRef handle = Handle<api::Transform>(&child->GetTransform());
    const int64_t before = handle->Internal_GetChangeStamp();
    EXPECT_EQ(static_cast<int64_t>(child->GetTransform().GetChangeStamp()), before);
    // Reading the stamp does not change it, so it can be polled.
    EXPECT_EQ(before, handle->Internal_GetChangeStamp());
    parent->GetTransform().SetLocalPosition(Vector3f(0, 1, 0));
    // The child's own local values did not change here. A result cached against the stamp
    // therefore also notices moves of the parent. The test asks for a different stamp, not for a
    // larger one.
    EXPECT_NE(before, handle->Internal_GetChangeStamp());
    EXPECT_EQ(static_cast<int64_t>(child->GetTransform().GetChangeStamp()), handle->Internal_GetChangeStamp());
}

// The one call of the kit's movement test answers as the flag, matrix and stamp calls it stands for, and
// writes nothing while the flag is clear.
TEST_F(TransformScriptTest, TakingAChangeClearsTheFlagAndBringsTheMatrixAndStamp)
{
    Velto::GameObject* parent = MakeGameObject("Parent");
    Velto::GameObject* child = MakeGameObject("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->GetTransform().SetLocalRotationSafe(Quaternionf(0.1f, 0.7f, 0.0f, 0.7f));
    // The uneven, mirrored scale under a turned parent gives a matrix with many distinct entries,
    // so a matrix built in another way would show up in the byte comparison.
    child->GetTransform().SetLocalScale(Vector3f(2, -1, 3));
    TransformRef handle = Handle<api::Transform>(&child->GetTransform());
    // The zero matrix serves as a marker, since a real local-to-world matrix has a 1 in its last
    // corner.
    const api::Matrix4x4 untouched = api::Matrix4x4::get_zero();
    // Comparing bytes is stricter than comparing floats, as it also tells 0 from -0.
    const auto same = [](const api::Matrix4x4& a, const api::Matrix4x4& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };

    // Parenting and scaling during the set-up may have raised the flag, so it is cleared to get a
    // true "nothing moved" case.
    handle->set_hasChanged(false);
    api::Matrix4x4 matrix = untouched;
    // Zero is the answer for "no change", so a caller can test the returned stamp directly and
    // must not read the matrix in that case.
    EXPECT_EQ(0, handle->Internal_TakeChangedLocalToWorld(matrix)) << "nothing moved";
    EXPECT_TRUE(same(untouched, matrix));

    const int64_t before = handle->Internal_GetChangeStamp();
    parent->GetTransform().SetLocalPosition(Vector3f(4, 5, 6));
    const int64_t stamp = handle->Internal_TakeChangedLocalToWorld(matrix);
    EXPECT_NE(before, stamp) << "the parent moved";
    // The stamp handed out is the current one, so a caller can store it and compare it with later
    // stamps.
    EXPECT_EQ(handle->Internal_GetChangeStamp(), stamp);
    // Taking the change consumes it: the flag is shared state, and another reader of hasChanged no
    // longer sees this move.
    EXPECT_FALSE(handle->get_hasChanged());
    EXPECT_TRUE(same(handle->get_localToWorldMatrix(), matrix));
    // Back to the marker, because the matrix from the first call would hide an unwanted second
    // write of the same values.
    matrix = untouched;
    EXPECT_EQ(0, handle->Internal_TakeChangedLocalToWorld(matrix)) << "taken once";
    EXPECT_TRUE(same(untouched, matrix));

    // Flagged again by hand, not moved: the same stamp and matrix.
    handle->set_hasChanged(true);
    // Whether there is something to take depends on the flag and not on a new stamp, so a caller
    // may get a stamp it has already seen.
    EXPECT_EQ(stamp, handle->Internal_TakeChangedLocalToWorld(matrix));
    EXPECT_TRUE(same(handle->get_localToWorldMatrix(), matrix));
}

TEST_F(TransformScriptTest, SetAsFirstSiblingMovesToTheFront)
{
    Velto::GameObject* root = MakeGameObject("Root");
    MakeGameObject("A", &root->GetTransform());
    Velto::GameObject* b = MakeGameObject("B", &root->GetTransform());
    // B was appended second, so the order changes from A, B to B, A.
    Handle<api::Transform>(&b->GetTransform())->SetAsFirstSibling();
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), ChildNames(Handle<api::Transform>(&root->GetTransform())));
}
} // namespace

namespace
{
using api::Quaternion;
using api::Vector3;

// Exact comparison for values that are handed over unchanged. It requires both vector types to
// have the same memory layout.
bool SameVector(const Vector3f& native, const Vector3& script)
{
    return std::memcmp(&native, &script, sizeof(Vector3f)) == 0;
}

// Being bytewise, this treats q and -q as different, unlike ExpectNear below.
bool SameRotation(const Quaternionf& native, const Quaternion& script)
{
    return std::memcmp(&native, &script, sizeof(Quaternionf)) == 0;
}

void ExpectNearVector(const Vector3& expected, const Vector3& actual)
{
    // The child's world position goes through its parent's inverse and back.
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

// A negative dot product means the two quaternions lie on opposite sides, so the actual one is
// negated first. For expected (0, 0, 0, 1) and actual (0, 0, 0, -1) the dot product is -1, the
// sign is -1, and w compares as 1 with 1.
void ExpectNear(const Quaternion& expected, const Quaternion& actual, float tolerance)
{
    // q and -q are one rotation.
    const float sign = Quaternion::Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
}

class TransformValueTest : public ScriptApiFixture
{
protected:
    // A child under a moved, turned and scaled parent, so world and local values differ.
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        Velto::GameObject* parentObject = MakeGameObject("Parent");
        m_Parent = &parentObject->GetTransform();
        m_Parent->SetLocalPosition(Vector3f(10, 0, 0));
        // A quarter turn in radians. The script properties used below take degrees.
        m_Parent->SetLocalRotationSafe(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
        m_Parent->SetLocalScale(Vector3f(2, 2, 2));
        m_Child = &MakeGameObject("Child", m_Parent)->GetTransform();
        // In the world this is about (16, 4, -2): the scale gives (2, 4, 6), the quarter turn
        // about y gives (6, 4, -2), and the parent's position adds 10 to x.
        m_Child->SetLocalPosition(Vector3f(1, 2, 3));
        m_Script = Handle<api::Transform>(m_Child);
    }

    // Plain pointers that own nothing; they are valid as long as the two game objects from SetUp
    // exist.
    Transform* m_Parent = nullptr;
    Transform* m_Child = nullptr;
    zx::Ref<api::Transform> m_Script;
};

TEST_F(TransformValueTest, ValuesReadBackAsTheNativeTransformHoldsThem)
{
    EXPECT_TRUE(SameVector(m_Child->GetPosition(), m_Script->get_position()));
    EXPECT_TRUE(SameVector(m_Child->GetLocalPosition(), m_Script->get_localPosition()));
    EXPECT_TRUE(SameRotation(m_Child->GetRotation(), m_Script->get_rotation()));
    EXPECT_TRUE(SameRotation(m_Child->GetLocalRotation(), m_Script->get_localRotation()));
    EXPECT_TRUE(SameVector(m_Child->GetLocalEulerAngles(), m_Script->get_localEulerAngles()));
    EXPECT_TRUE(SameVector(m_Child->GetLocalScale(), m_Script->get_localScale()));
    // The world scale comes from the whole parent chain, here 2 on each axis from the parent.
    EXPECT_TRUE(SameVector(m_Child->GetWorldScaleLossy(), m_Script->get_lossyScale()));
    const Matrix4x4f localToWorld = m_Child->GetLocalToWorldMatrix();
    const api::Matrix4x4 scriptLocalToWorld = m_Script->get_localToWorldMatrix();
    EXPECT_EQ(0, std::memcmp(&localToWorld, &scriptLocalToWorld, sizeof(localToWorld)));
    const Matrix4x4f worldToLocal = m_Child->GetWorldToLocalMatrix();
    const api::Matrix4x4 scriptWorldToLocal = m_Script->get_worldToLocalMatrix();
    EXPECT_EQ(0, std::memcmp(&worldToLocal, &scriptWorldToLocal, sizeof(worldToLocal)));

    m_Script->set_position(Vector3(5, 6, 7));
    EXPECT_TRUE(SameVector(m_Child->GetPosition(), m_Script->get_position()));
    // The world position is stored as a local one through the parent's inverse, so it comes back
    // with a rounding error.
    EXPECT_NEAR(5.0f, m_Child->GetPosition().x, 1e-5f);
    m_Script->set_localRotation(Quaternion(0, 0, 0, 1e-6f)); // too short: becomes the identity
    EXPECT_TRUE(m_Child->GetLocalRotation() == Quaternionf::identity());
    // Sets the local scale, so the parent's factor of 2 plays no part in the value read back.
    m_Script->set_localScale(Vector3(1, 2, 3));
    EXPECT_TRUE(m_Child->GetLocalScale() == Vector3f(1, 2, 3));
    m_Script->set_eulerAngles(Vector3(0, 0, 90));
    const Vector3 up = m_Script->get_up();
    // 90 degrees about z turn up from (0, 1, 0) to (-1, 0, 0). These are world angles, so the
    // parent's own turn does not show.
    EXPECT_NEAR(-1.0f, up.x, 1e-5f);
    EXPECT_NEAR(0.0f, up.y, 1e-5f);
}

TEST_F(TransformValueTest, TranslateMovesInWorldOrLocalDirections)
{
    const Vector3 start = m_Script->get_position();
    const Vector3 v(1, 0, 0);
    // World space adds the vector as it is, whatever the parent's turn and scale.
    m_Script->Translate(v, api::Space::World);
    ExpectNearVector(Vector3(start.x + 1, start.y, start.z), m_Script->get_position());

    const Vector3 before = m_Script->get_position();
    // A direction is turned but not scaled: (1, 0, 0) becomes about (0, 0, -1) with length 1, so
    // the move below covers one world unit and not two.
    const Vector3 direction = m_Script->TransformDirection(v);
    // Without a space argument the move is along the transform's own axes.
    m_Script->Translate(v);
    ExpectNearVector(before + direction, m_Script->get_position());
    EXPECT_NEAR(-1.0f, direction.z, 1e-5f); // the parent's quarter turn about y
    // Any value but World counts as Self.
    const Vector3 again = m_Script->get_position();
    m_Script->Translate(v, static_cast<api::Space>(7));
    // z falls by 1 as in the Self move above; a World move would have raised x instead.
    EXPECT_NEAR(again.z - 1.0f, m_Script->get_position().z, 1e-5f);
}

TEST_F(TransformValueTest, RotateInSelfOrWorldSpace)
{
    const Vector3 position = m_Script->get_position();
    const Quaternion local = m_Script->get_localRotation();
    const Quaternion q = Quaternion::Euler(0, 0, 30);
    m_Script->Rotate(Vector3(0, 0, 30), api::Space::Self);
    // A turn in Self space multiplies on the right of the local rotation. The order matters, since
    // quaternion products do not commute.
    ExpectNear(local * q, m_Script->get_localRotation(), 1e-6f); // stored normalised
    // Turning must leave the position alone, bit for bit, which holds as long as just the rotation
    // is written.
    EXPECT_TRUE(SameVector(m_Child->GetPosition(), position));
    EXPECT_TRUE(m_Child->GetLocalPosition() == Vector3f(1, 2, 3));

    // Taken after the first turn, so it is the starting point for the second.
    const Quaternion world = m_Script->get_rotation();
    m_Script->Rotate(Vector3(0, 0, 30), api::Space::World);
    // A turn in World space multiplies on the left of the world rotation. The tolerance is wider
    // than above because the result passes through the parent's rotation.
    ExpectNear(q * world, m_Script->get_rotation(), 1e-5f);
}

TEST_F(TransformValueTest, LookAtTurnsTheZAxisTowardsThePoint)
{
    // Starts from an uneven rotation, so that "nothing changes" below cannot be met by a reset to
    // the identity.
    m_Script->set_rotation(Quaternion::Euler(10, 20, 30));
    const Quaternionf turned = m_Child->GetRotation();
    // The direction to its own position has zero length and gives nothing to turn towards.
    m_Script->LookAt(m_Script->get_position()); // its own position: nothing changes
    EXPECT_TRUE(m_Child->GetRotation() == turned);

    m_Script->LookAt(m_Script->get_position() + Vector3(3, 0, 0));
    const Vector3 forward = m_Script->get_forward();
    // The target lies straight along x, so the normalised forward axis is (1, 0, 0) whatever the
    // distance of 3.
    EXPECT_NEAR(1.0f, forward.x, 1e-5f);

    // Straight up: the look rotation has no answer, so the from-to rotation of z onto up is used.
    m_Script->LookAt(m_Script->get_position() + Vector3(0, 5, 0));
    const Vector3 upward = m_Script->get_forward();
    EXPECT_NEAR(1.0f, upward.y, 1e-5f);

    // Held until the end, where a single comparison covers both the null target and the destroyed
    // one.
    const Quaternionf before = m_Child->GetRotation();
    EXPECT_EQ("none", ScriptExceptionOf([&] { m_Script->LookAt(zx::Ref<api::Transform>()); }));
    Velto::GameObject* doomed = MakeGameObject("Doomed");
    zx::Ref<api::Transform> doomedHandle = Handle<api::Transform>(&doomed->GetTransform());
    api::Object::DestroyImmediate(Handle(doomed));
    // A destroyed target is ignored like a null one, although the handle itself is not null.
    EXPECT_EQ("none", ScriptExceptionOf([&] { m_Script->LookAt(doomedHandle); }));
    EXPECT_TRUE(m_Child->GetRotation() == before);
}

TEST_F(TransformValueTest, ParentingKeepsLocalOrWorldValues)
{
    Velto::GameObject* other = MakeGameObject("Other");
    Transform& otherParent = other->GetTransform();
    otherParent.SetLocalPosition(Vector3f(0, -4, 0));
    // A scale and offset unlike those of the first parent, so that keeping local values and
    // keeping world values give different results.
    otherParent.SetLocalScale(Vector3f(3, 3, 3));
    zx::Ref<api::Transform> otherHandle = Handle<api::Transform>(&otherParent);

    const Vector3f localPosition = m_Child->GetLocalPosition();
    const Quaternionf localRotation = m_Child->GetLocalRotation();
    // Keeping local values moves the child in the world to about (3, 2, 9): (1, 2, 3) times 3,
    // then -4 on y.
    m_Script->SetParent(otherHandle, false);
    EXPECT_TRUE(m_Child->GetLocalPosition() == localPosition);
    EXPECT_TRUE(m_Child->GetLocalRotation() == localRotation);
    EXPECT_TRUE(m_Child->GetLocalScale() == Vector3f(1, 1, 1));

    // Read under the second parent, because these are the world values that the move back has to
    // keep.
    const Vector3 position = m_Script->get_position();
    const Vector3 lossy = m_Script->get_lossyScale();
    m_Script->set_parent(Handle<api::Transform>(m_Parent));
    EXPECT_EQ(m_Parent, m_Child->GetParent());
    EXPECT_TRUE(position == m_Script->get_position());
    // The lossy scale of 3 stays although the parent's factor is now 2, so the local scale has to
    // become 1.5.
    EXPECT_TRUE(lossy == m_Script->get_lossyScale());
}

TEST_F(TransformValueTest, AMoveSetsHasChangedAgainAndADestroyedTransformThrows)
{
    m_Script->set_hasChanged(false);
    // Moved through the script property this time; the earlier flag test moves the native
    // transform.
    m_Script->set_localPosition(Vector3(0, 0, 1));
    EXPECT_TRUE(m_Script->get_hasChanged());

    Velto::GameObject* doomed = MakeGameObject("Doomed");
    zx::Ref<api::Transform> doomedHandle = Handle<api::Transform>(&doomed->GetTransform());
    api::Object::DestroyImmediate(Handle(doomed));
    // The first 29 characters are exactly the exception's type name, which leaves the message text
    // open. Unlike LookAt with a destroyed target, a call on a destroyed transform throws.
    EXPECT_EQ("System.NullReferenceException", ScriptExceptionOf([&] { doomedHandle->get_position(); }).substr(0, 29));
    EXPECT_EQ("System.NullReferenceException", ScriptExceptionOf([&] { doomedHandle->Translate(Vector3(1, 0, 0)); }).substr(0, 29));
}

TEST_F(TransformValueTest, PositionedInstantiatePlacesTheCopy)
{
    // The original is the parent object at (10, 0, 0), so finding the copy at (3, 4, 5) shows that
    // the given position replaced the copied one.
    zx::Ref<api::Object> copy = api::Object::Instantiate(Handle(&m_Parent->GetGameObject()), Vector3(3, 4, 5),
                                                         Quaternion::get_identity());
    zx::Ref<api::GameObject> clone = zx::Cast<api::GameObject>(copy);
    // Tests that the clone is a live engine object before the lines below call through it.
    ASSERT_TRUE(api::Object::op_Implicit(clone));
    EXPECT_TRUE(Vector3(3, 4, 5) == clone->get_transform()->get_position());
    // The whole hierarchy is copied, so the child comes along.
    EXPECT_EQ(1, clone->get_transform()->get_childCount());
    // A null original is reported as a bad argument with its own message, not as a null reference.
    EXPECT_EQ("System.ArgumentException: The thing you want to instantiate is null.",
              ScriptExceptionOf([] { api::Object::Instantiate(nullptr, Vector3(), Quaternion::get_identity()); }));
}
} // namespace
