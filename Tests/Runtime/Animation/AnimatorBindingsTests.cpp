// An animator's binding of a table to its hierarchy: the constant-curve cut, root indices, write-back into
// transforms with pending bits and one notification, batched waking, destroyed targets and the humanoid write.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/AnimationSet.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/ControllerBinding.h"
#include "Runtime/kinemor/animation/ControllerConstant.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

using namespace VeltoEngine::Animation;

namespace
{
// Copies the four components into a std::array, which EXPECT_EQ can compare exactly, component by
// component, in one statement.
std::array<float, 4> A4(const math::float4& v) { return {v.v[0], v.v[1], v.v[2], v.v[3]}; }

// Builds a scene of a root with two direct children, A and B, and holds the storage that the
// tables and constants under test point into. Tests hand-build tables, avatars and value arrays
// through the helpers, so each expected index can be worked out from the order of the lists.
class AnimatorBindingsTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Root = &MakeGameObject("Root")->GetTransform();
        m_A = &MakeGameObject("A", m_Root)->GetTransform();
        m_B = &MakeGameObject("B", m_Root)->GetTransform();
    }
    void TearDown() override
    {
        // The constant points at transforms of the scene, so it goes before the scene is torn
        // down. Tests that never create one pass null here.
        DestroyAnimatorGenericBindings(m_Constant, m_Alloc);
        m_Constant = nullptr;
        SceneFixture::TearDown();
    }
    // A table of transform bindings: the first `animated` are animated, the rest constant with `constants`.
    AnimationSetBindings MakeTable(std::vector<TransformBinding> bindings, size_t animated, std::vector<float> constants)
    {
        // The returned table does not own its arrays: it points into these two members. A second
        // call replaces their contents, so a table from an earlier call must not be used after it.
        m_Transforms = std::move(bindings);
        m_Constants = std::move(constants);
        AnimationSetBindings t;
        t.transformBindings = m_Transforms.data();
        t.transformBindingsSize = m_Transforms.size();
        // The split is by position in the list. With four bindings and `animated` 1, binding 0 is
        // animated and bindings 1 to 3 take their values from the constants, in the same order.
        t.transformBindingsNonConstantSize = animated;
        t.constantCurveValues = m_Constants.data();
        t.constantCurveValueCount = m_Constants.size();
        return t;
    }
    // Refills the one shared value array. The contents are left for the test to set, and a second
    // call replaces the arrays, so values from an earlier call are lost.
    kinemor::ValueArray& Values(uint32_t positions, uint32_t rotations, uint32_t floats)
    {
        m_Values.m_PositionCount = positions;
        // Each array gets one element more than its count, so a count of zero still asks for a
        // real array. The count fields keep the true number.
        m_Values.m_PositionValues = m_Alloc.ConstructArray<math::float4>(positions + 1);
        m_Values.m_QuaternionCount = rotations;
        m_Values.m_QuaternionValues = m_Alloc.ConstructArray<math::float4>(rotations + 1);
        m_Values.m_FloatCount = floats;
        m_Values.m_FloatValues = m_Alloc.ConstructArray<float>(floats + 1);
        return m_Values;
    }
    // Tables, skeletons, masks and controller parameters refer to paths and names by this hash, so
    // all test data must go through the same function to match.
    static uint32_t H(const char* path) { return kinemor::ComputeCRC32(path); }
    // An avatar over (parent, path) nodes with an identity pose; `human` lists the human bones' nodes.
    kinemor::animation::AvatarConstant* MakeAvatar(const std::vector<std::pair<int, const char*>>& nodes,
                                                   std::vector<int32_t> human = {})
    {
        using namespace kinemor;
        skeleton::Skeleton* sk = m_Alloc.Construct<skeleton::Skeleton>();
        sk->m_Count = static_cast<uint32_t>(nodes.size());
        skeleton::Node* n = m_Alloc.ConstructArray<skeleton::Node>(nodes.size());
        uint32_t* ids = m_Alloc.ConstructArray<uint32_t>(nodes.size());
        uint32_t* names = m_Alloc.ConstructArray<uint32_t>(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // The parent is an index into this same list, with -1 for the root.
            n[i].m_ParentId = nodes[i].first;
            ids[i] = H(nodes[i].second);
            const std::string path = nodes[i].second;
            // The name hash covers the last path component alone: "A/C" has its slash at 1, so the
            // substring from 2, "C", is hashed. A path without a slash is hashed whole. The
            // optimized avatar binding matches exposed transforms by these names.
            names[i] = H(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1).c_str());
        }
        sk->m_Node = n;
        sk->m_ID = ids;
        skeleton::SkeletonPose* pose = m_Alloc.Construct<skeleton::SkeletonPose>();
        pose->m_Count = sk->m_Count;
        pose->m_X = m_Alloc.ConstructArray<math::xform>(nodes.size());
        animation::AvatarConstant* a = m_Alloc.Construct<animation::AvatarConstant>(16);
        a->m_AvatarSkeleton = sk;
        a->m_AvatarSkeletonPose = pose;
        a->m_SkeletonNameIDCount = sk->m_Count;
        a->m_SkeletonNameIDArray = names;
        // An empty list leaves the human index fields as constructed, which gives an avatar
        // without human bones.
        if (!human.empty())
        {
            int32_t* h = m_Alloc.ConstructArray<int32_t>(human.size());
            std::copy(human.begin(), human.end(), h);
            a->m_HumanSkeletonIndexArray = h;
            a->m_HumanSkeletonIndexCount = static_cast<uint32_t>(human.size());
        }
        return a;
    }

    Transform* m_Root = nullptr;
    Transform* m_A = nullptr;
    Transform* m_B = nullptr;
    // Holds the constant that TearDown destroys. A test that creates a second one must destroy the
    // first before assigning, or nothing refers to it any more.
    AnimatorGenericBindingConstant* m_Constant = nullptr;
    std::vector<TransformBinding> m_Transforms;
    std::vector<float> m_Constants;
    // Avatars, value arrays and controller data come from here and are not released one by one by
    // the tests, so they stay usable until the fixture goes.
    kinemor::memory::ChainedAllocator m_Alloc{8192};
    kinemor::ValueArray m_Values;
};
} // namespace

// Constant bindings can be cut only from the end of the list, after the last one that differs from
// the scene. The two tables differ in one float, which decides whether one binding or three
// remain.
TEST_F(AnimatorBindingsTest, ConstantCurvesEqualToTheCurrentValuesAreCut)
{
    // Animated A position; constant B position (at default), B scale (1 + 2e-5), A scale (at default).
    const std::vector<TransformBinding> bindings = {{H("A"), 1}, {H("B"), 1}, {H("B"), 3}, {H("A"), 3}};
    // The nine floats are three per constant binding: (0, 0, 0) for B's position, (1, 1, 1.00002)
    // for B's scale and (1, 1, 1) for A's scale. The difference of 2e-5 must count as a real one.
    AnimationSetBindings table = MakeTable(bindings, 1, {0, 0, 0, 1, 1, 1.00002f, 1, 1, 1});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, nullptr, true, false, m_Alloc);
    // The differing one stays bound with every constant binding before it; the one after is cut.
    EXPECT_EQ(3u, m_Constant->transformBindings.size());
    EXPECT_FALSE(m_Constant->constantCurvesAtDefault);
    // The count is one per curve and not per float: three vector curves give 3, not 9.
    EXPECT_EQ(3u, m_Constant->valueCount);
    DestroyAnimatorGenericBindings(m_Constant, m_Alloc);

    // With the scale back at exactly 1, every constant equals the scene's value, so the whole
    // constant part goes and A's animated position remains.
    AnimationSetBindings atDefault = MakeTable(bindings, 1, {0, 0, 0, 1, 1, 1, 1, 1, 1});
    m_Constant = CreateAnimatorGenericBindings(atDefault, *m_Root, nullptr, nullptr, true, false, m_Alloc);
    EXPECT_EQ(1u, m_Constant->transformBindings.size());
    EXPECT_TRUE(m_Constant->constantCurvesAtDefault);
    EXPECT_EQ(1u, m_Constant->valueCount);
    EXPECT_EQ(3u, m_Constant->transformChangedMask);
    DestroyAnimatorGenericBindings(m_Constant, m_Alloc);

    // Without the optimization everything is bound.
    m_Constant = CreateAnimatorGenericBindings(atDefault, *m_Root, nullptr, nullptr, false, false, m_Alloc);
    EXPECT_EQ(4u, m_Constant->transformBindings.size());
    // Positions alone gave a mask of 3 above. Binding the two scales as well raises it to 11, so a
    // cut curve also drops out of the mask.
    EXPECT_EQ(11u | 3u, m_Constant->transformChangedMask);
}

TEST_F(AnimatorBindingsTest, RootCurvesGoThroughTheRootOperationAndWritesOnlySetPendingBits)
{
    // Rotations: A, then the root (path hash 0); one position on B.
    AnimationSetBindings table = MakeTable({{H("B"), 1}, {H("A"), 2}, {0, 2}}, 3, {});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, nullptr, false, false, m_Alloc);
    // The index counts among the rotation values and not among all bindings: A's rotation is 0 and
    // the root's is 1, although the root is third in the table. -1 means that the root has no such
    // curve.
    EXPECT_EQ(1, m_Constant->rootRotationIndex);
    EXPECT_EQ(-1, m_Constant->rootPositionIndex);
    EXPECT_TRUE(HasGenericRootTransformPropertyValues(*m_Constant));

    // Sends off what building the hierarchy left pending, so the bits checked below can come only
    // from the write.
    m_Root->SendTransformChangedToModifiedTransforms();
    ASSERT_EQ(0, m_B->GetPendingChanges());
    kinemor::ValueArray& v = Values(1, 2, 0);
    v.m_PositionValues[0] = math::float4(1, 2, 3, 0);
    v.m_QuaternionValues[0] = math::float4(0, 0, 2, 0);  // normalized on the way
    v.m_QuaternionValues[1] = math::float4(0, 1, 0, 0);
    // Passing the root makes this write leave it out: its value, (0, 1, 0, 0), is already in the
    // array, yet its rotation stays at identity until the root operation further down.
    SetGenericTransformPropertyValues(*m_Constant, v, m_Root);
    EXPECT_EQ(Vector3f(1, 2, 3), m_B->GetLocalPosition());
    EXPECT_FLOAT_EQ(1.0f, m_A->GetLocalRotation().z);
    EXPECT_EQ(Transform::kChangedPosition, m_B->GetPendingChanges());
    EXPECT_EQ(Transform::kChangedRotation, m_A->GetPendingChanges());
    EXPECT_EQ(0, m_Root->GetPendingChanges());  // skipped: the root goes through its own operation
    EXPECT_FLOAT_EQ(1.0f, m_Root->GetLocalRotation().w);

    // One notification on the animator's transform sends every pending change.
    SetTransformPropertyApplyMainThread(*m_Root, m_Constant->transformChangedMask, 0);
    EXPECT_EQ(0, m_A->GetPendingChanges());
    EXPECT_EQ(0, m_B->GetPendingChanges());

    // The root's own write reads rotation value 1 through rootRotationIndex and, unlike the write
    // to the children, leaves no pending bit behind.
    SetGenericRootTransformPropertyValues(*m_Constant, v, *m_Root);
    EXPECT_FLOAT_EQ(1.0f, m_Root->GetLocalRotation().y);
    EXPECT_EQ(0, m_Root->GetPendingChanges());
}

// Curves are written in list order, and a target is woken when a run of neighbouring curves on it
// ends. The number of awakenings therefore depends on the order of the list, not just on the
// number of targets.
TEST_F(AnimatorBindingsTest, FloatWriteBackWakesEachRunOfOneTargetOnce)
{
    Velto::GameObject* go = m_A->GetGameObjectPtr();
    RecordingComponent* first = AddComponent<RecordingComponent>(go);
    RecordingComponent* second = AddComponent<RecordingComponent>(go);
    float fields[4] = {};
    // Filled by hand instead of from a table, so that the curves can write straight into the
    // test's own floats. TearDown destroys it like the others.
    m_Constant = new AnimatorGenericBindingConstant();
    // Makes a curve that writes to fields[i] but names `target` as the object to wake. The address
    // need not lie inside that object.
    const auto curve = [&fields](int i, Object* target) {
        BoundCurve c;
        c.targetAddress = &fields[i];
        c.targetType = kBindFloatField;
        c.targetObject = target;
        return c;
    };
    kinemor::ValueArray& v = Values(0, 0, 4);
    for (int i = 0; i < 4; ++i)
        v.m_FloatValues[i] = static_cast<float>(i + 1);
    // Counts the recorded wake-up events of both components together. The list has to be cleared
    // before each write for the count to belong to that write.
    const auto awakenings = [] {
        size_t n = 0;
        for (const std::string& e : SceneEvents())
            n += e.find(":awake16") != std::string::npos;
        return n;
    };

    // The last curve is left unbound and must be passed over without waking anything.
    m_Constant->genericBindings = {curve(0, first), curve(1, first), curve(2, second), BoundCurve()};
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(2u, awakenings());  // first once, second once
    EXPECT_EQ(3.0f, fields[2]);

    m_Constant->genericBindings = {curve(0, first), curve(2, second), curve(1, first)};
    // Values go by the curve's place in the list, not by the field's index: fields[2] gets 20 and
    // fields[1] gets 30. All three differ from what the first write stored, so each run has a
    // change.
    v.m_FloatValues[0] = 10, v.m_FloatValues[1] = 20, v.m_FloatValues[2] = 30;
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(3u, awakenings());  // first, second, first again

    // Unchanged values wake nothing.
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(0u, awakenings());
}

// A cleared curve keeps its place in the list. If it were removed, A would read value 0, (5, 5,
// 5), instead of its own value 1, (7, 7, 7).
TEST_F(AnimatorBindingsTest, DestroyedTargetsClearTheirCurvesAndAreSkipped)
{
    AnimationSetBindings table = MakeTable({{H("B"), 1}, {H("A"), 1}}, 2, {});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, nullptr, false, false, m_Alloc);
    ASSERT_EQ(m_B, m_Constant->transformBindings[0].targetObject);
    // Raises the destruction event without destroying the transform, so B can still be read
    // afterwards to show that nothing was written to it.
    m_B->InvokeEvent(kWillDestroyEvent);
    EXPECT_EQ(nullptr, m_Constant->transformBindings[0].targetObject);
    EXPECT_EQ(m_A, m_Constant->transformBindings[1].targetObject);
    kinemor::ValueArray& v = Values(2, 0, 0);
    v.m_PositionValues[0] = math::float4(5, 5, 5, 0);
    v.m_PositionValues[1] = math::float4(7, 7, 7, 0);
    // No root is given here, so there is no transform to leave out; B is passed over because its
    // target is null.
    SetGenericTransformPropertyValues(*m_Constant, v, nullptr);
    EXPECT_EQ(Vector3f(0, 0, 0), m_B->GetLocalPosition());
    // The curves after the cleared one still read their own values.
    EXPECT_EQ(Vector3f(7, 7, 7), m_A->GetLocalPosition());
    // Other events are ignored.
    m_A->InvokeEvent(kWillDestroyEvent + 1);
    EXPECT_EQ(m_A, m_Constant->transformBindings[1].targetObject);
}

TEST_F(AnimatorBindingsTest, OptimizedBindingOutsideTheSkeletonStaysUnbound)
{
    // A float binding on a path that is no skeleton node must not land on the avatar root.
    GenericBinding b{};
    b.path = H("Nowhere");
    b.attribute = 1;
    b.classID = 23;
    AnimationSetBindings table;
    table.genericBindings = &b;
    table.genericBindingsSize = 1;
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, nullptr, false, true, m_Alloc);
    // The binding keeps its slot although nothing was found for it; a target type of 0 together
    // with a null object marks it as unbound.
    ASSERT_EQ(1u, m_Constant->genericBindings.size());
    EXPECT_EQ(0, m_Constant->genericBindings[0].targetType);
    EXPECT_EQ(nullptr, m_Constant->genericBindings[0].targetObject);
}

TEST_F(AnimatorBindingsTest, HumanoidWriteSkipsTheRootNode)
{
    math::xform x[3];
    // This value must never show up: node 0 is the animator's own transform, which the humanoid
    // write leaves alone.
    x[0].t = math::float4(9, 9, 9, 0);
    x[1].t = math::float4(1, 0, 0, 0);
    x[2].t = math::float4(0, 2, 0, 0);
    x[2].q = math::float4(0, 0, 3, 0);
    kinemor::skeleton::SkeletonPose pose;
    pose.m_Count = 3;
    pose.m_X = x;
    AvatarBindingConstant slots;
    // The slots run parallel to the pose: slot i receives node i.
    slots.skeletonBindings = {m_Root, m_A, m_B};
    m_Root->SendTransformChangedToModifiedTransforms();
    SetHumanTransformPropertyValues(slots, pose);
    EXPECT_EQ(Vector3f(0, 0, 0), m_Root->GetLocalPosition());
    EXPECT_EQ(0, m_Root->GetPendingChanges());
    EXPECT_EQ(Vector3f(1, 0, 0), m_A->GetLocalPosition());
    EXPECT_FLOAT_EQ(1.0f, m_B->GetLocalRotation().z);
    // B's rotation of (0, 0, 3, 0) arrives normalized, with z at 1. The bits are exactly position
    // and rotation, so this write marks no scale change.
    EXPECT_EQ(Transform::kChangedPosition | Transform::kChangedRotation, m_B->GetPendingChanges());
    slots.skeletonBindings.resize(1);
    m_Root->SetLocalPosition(Vector3f(4, 4, 4));
    SetHumanTransformPropertyValues(slots, pose);  // fewer than two nodes: nothing
    EXPECT_EQ(Vector3f(4, 4, 4), m_Root->GetLocalPosition());
}

TEST_F(AnimatorBindingsTest, AvatarBindingBindsHumanBonesAndTheirRootChainOnly)
{
    // Root(0) - A(1) - A/C(2); B(3) is no human bone and not above the first one.
    Transform* c = &MakeGameObject("C", m_A)->GetTransform();
    // The last list names nodes 1 and 2, A and A/C, as human. The root is bound because it lies
    // above them; B has a matching transform in the scene but stays out.
    kinemor::animation::AvatarConstant* avatar = MakeAvatar({{-1, ""}, {0, "A"}, {1, "A/C"}, {0, "B"}}, {1, 2});
    AvatarBindingConstant* binding = CreateAvatarBindingConstant(*m_Root, avatar);
    // There is one slot per skeleton node, bound or not, so slot and node indices agree. Nodes
    // left out hold null.
    ASSERT_EQ(4u, binding->skeletonBindings.size());
    EXPECT_EQ(m_Root, binding->skeletonBindings[0]);
    EXPECT_EQ(m_A, binding->skeletonBindings[1]);
    EXPECT_EQ(c, binding->skeletonBindings[2]);
    EXPECT_EQ(nullptr, binding->skeletonBindings[3]);
    EXPECT_EQ(3u, binding->transformChangedMask);

    // A destroyed transform clears its slot and is no longer listened to; the constant may go first and
    // the transform be destroyed afterwards without reaching it.
    c->InvokeEvent(kWillDestroyEvent);
    EXPECT_EQ(nullptr, binding->skeletonBindings[2]);
    EXPECT_FALSE(c->HasAnyEvent());
    // Destroying the constant has to remove its listener from A as well, or a later event on A
    // would reach freed memory.
    DestroyAvatarBindingConstant(binding);
    EXPECT_FALSE(m_A->HasAnyEvent());

    // Without human bones nothing may be bound.
    binding = CreateAvatarBindingConstant(*m_Root, MakeAvatar({{-1, ""}, {0, "A"}}));
    // A exists both in the skeleton and in the scene, so the null slot and the empty mask come
    // from the missing human bones and not from a failed lookup.
    EXPECT_EQ(0u, binding->transformChangedMask);
    EXPECT_EQ(nullptr, binding->skeletonBindings[1]);
    // The fixture does not know this constant, so the test destroys it itself.
    DestroyAvatarBindingConstant(binding);
}

TEST_F(AnimatorBindingsTest, OptimizedAvatarBindingKeepsExposedChildrenWithANameIndex)
{
    Transform* deep = &MakeGameObject("B", m_A)->GetTransform();  // not a direct child: ignored
    kinemor::animation::AvatarConstant* avatar = MakeAvatar({{-1, ""}, {0, "Hips"}, {1, "Hips/B"}});
    // "A" names no node; "B" (a direct child) matches node 2 by its own name.
    AvatarBindingConstant* binding = CreateAvatarBindingConstantOpt(*m_Root, avatar);
    // Of the root's two direct children, A matches no node name and is left out. The deeper B has
    // the right name but is neither bound nor listened to.
    ASSERT_EQ(1u, binding->flattenedSkeletonTransforms.size());
    EXPECT_EQ(m_B, binding->flattenedSkeletonTransforms[0].transform);
    EXPECT_EQ(2, binding->flattenedSkeletonTransforms[0].nameIndex);
    EXPECT_EQ(2, binding->flattenedSkeletonTransforms[0].skeletonIndex);
    // Flattened transforms do not count in the mask, because their write sends its own
    // notification.
    EXPECT_EQ(0u, binding->transformChangedMask);
    EXPECT_FALSE(deep->HasAnyEvent());

    // The flattened write puts the global pose of the node on the transform, with notification.
    math::xform x[3];
    x[2].t = math::float4(1, 2, 3, 0);
    x[2].q = math::float4(0, 0, 2, 0);
    kinemor::skeleton::SkeletonPose global;
    global.m_Count = 3;
    global.m_X = x;
    SetFlattenedSkeletonTransformsMainThread(*binding, global);
    EXPECT_EQ(Vector3f(1, 2, 3), m_B->GetPosition());
    // A quaternion and its negation are the same rotation, so the sign of z is not fixed. The
    // input z of 2 is normalized to 1.
    EXPECT_NEAR(1.0f, std::fabs(m_B->GetRotation().z), 1e-6f);
    m_B->InvokeEvent(kWillDestroyEvent);
    EXPECT_EQ(nullptr, binding->flattenedSkeletonTransforms[0].transform);
    SetFlattenedSkeletonTransformsMainThread(*binding, global);  // skipped
    DestroyAvatarBindingConstant(binding);
}

TEST_F(AnimatorBindingsTest, ControllerBindingConstantSizesMapsAndDefaults)
{
    using namespace kinemor;
    // Table: one float binding driving the parameter "Speed" (unbound here), A position animated, B
    // position constant at B's current value (cut by the optimization).
    m_A->SetLocalPosition(Vector3f(1, 2, 3));
    GenericBinding speed{};
    speed.path = H("Nowhere");
    speed.attribute = H("Speed");
    // A's position is the animated binding. B's constant (0, 0, 0) equals B's place in the scene,
    // so it can be cut in the first half of the test.
    AnimationSetBindings table = MakeTable({{H("A"), 1}, {H("B"), 1}}, 1, {0, 0, 0});
    table.genericBindings = &speed;
    table.genericBindingsSize = 1;

    ValueArrayConstant* full = CreateValueArrayConstant(kValueFloat, 3, m_Alloc);
    // The last number is the index among values of the same type: Speed is float 0, A is position
    // 0 and B is position 1, although they share one list.
    full->m_ValueArray[0] = ValueConstant{H("Speed"), 0, kValueFloat, 0};
    full->m_ValueArray[1] = ValueConstant{H("A"), 0, kValuePosition, 0};
    full->m_ValueArray[2] = ValueConstant{H("B"), 0, kValuePosition, 1};
    animation::AnimationSet set;
    set.m_DynamicFullValuesConstant = full;
    int32_t additional[1] = {0};
    set.m_AdditionalCount = 1;
    set.m_AdditionalIndexArray = additional;
    table.animationSet = &set;

    // Controller: parameter Speed = 0.75; layer 0 masks the root-motion bone in, layer 1 out (weight 0).
    animation::ControllerConstant controller;
    controller.m_Values = CreateValueArrayConstant(kValueFloat, 1, m_Alloc);
    // The parameter and the binding's attribute carry the same hash, which is how the default of
    // 0.75 finds its way to the Speed value.
    controller.m_Values->m_ValueArray[0].m_ID = H("Speed");
    controller.m_DefaultValues = CreateValueArray(controller.m_Values.Get(), m_Alloc);
    controller.m_DefaultValues->m_FloatValues[0] = 0.75f;
    OffsetPtr<animation::LayerConstant>* layers = m_Alloc.ConstructArray<OffsetPtr<animation::LayerConstant>>(2);
    const float weights[2] = {1, 0};
    for (int l = 0; l < 2; ++l)
    {
        animation::SkeletonMask* mask = m_Alloc.Construct<animation::SkeletonMask>();
        animation::SkeletonMaskElement* e = m_Alloc.ConstructArray<animation::SkeletonMaskElement>(2);
        // Layer 1 gets weight 0 here and 1 in the second element for the same path. A search that
        // went on past the first match would wrongly let the layer in.
        e[0] = {H("A"), weights[l]};
        e[1] = {H("A"), 1};  // only the first element of the path is looked at
        mask->m_Count = 2;
        mask->m_Data = e;
        layers[l] = m_Alloc.Construct<animation::LayerConstant>();
        layers[l]->m_SkeletonMask = mask;
    }
    controller.m_LayerCount = 2;
    controller.m_LayerArray = layers;

    // The nodes are listed with B before A, the reverse of the bindings, so a map that mixed up
    // node and binding indices would fail. Node 2, A, is the root-motion bone.
    animation::AvatarConstant* avatar = MakeAvatar({{-1, ""}, {0, "B"}, {0, "A"}});
    avatar->m_RootMotionBoneIndex = 2;
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, avatar, &controller, true, false, m_Alloc);
    const animation::ControllerBindingConstant* binding = m_Constant->controllerBindingConstant;
    ASSERT_NE(nullptr, binding);
    // Three values less the cut constant binding.
    EXPECT_EQ(2u, binding->m_DynamicValuesConstant->m_Count);
    ASSERT_EQ(1u, binding->m_DynamicValuesDefault->m_PositionCount);
    // Without the optimized hierarchy the default is read from the scene, where A was moved to (1,
    // 2, 3).
    EXPECT_EQ(A4(math::float4(1, 2, 3, 0)), A4(binding->m_DynamicValuesDefault->m_PositionValues[0]));
    EXPECT_EQ(0.75f, binding->m_DynamicValuesDefault->m_FloatValues[0]);
    ASSERT_EQ(3u, binding->m_SkeletonTQSMapCount);
    // The map goes from node to value index: node 2, A, reads position 0, and -1 marks a part
    // without a curve.
    EXPECT_EQ(0, binding->m_SkeletonTQSMap[2].m_TIndex);
    EXPECT_EQ(-1, binding->m_SkeletonTQSMap[2].m_QIndex);
    EXPECT_EQ(-1, binding->m_SkeletonTQSMap[1].m_TIndex);  // B's binding was cut
    ASSERT_EQ(2u, binding->m_RootMotionLayerMaskCount);
    EXPECT_TRUE(binding->m_RootMotionLayerMask[0]);
    EXPECT_FALSE(binding->m_RootMotionLayerMask[1]);
    // The same table, avatar and controller serve a second constant below, so the first is
    // destroyed before the handle is reused.
    DestroyAnimatorGenericBindings(m_Constant, m_Alloc);

    // Optimized: no transform curves; defaults come from the avatar's pose through the node map.
    avatar->m_AvatarSkeletonPose->m_X[2].t = math::float4(4, 5, 6, 0);
    avatar->m_AvatarSkeletonPose->m_X[1].t = math::float4(9, 9, 9, 0);  // B differs from its constant: kept
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, avatar, &controller, true, true, m_Alloc);
    binding = m_Constant->controllerBindingConstant;
    EXPECT_TRUE(m_Constant->transformBindings.empty());
    // B's pose of (9, 9, 9) differs from its constant (0, 0, 0), so nothing is cut: Speed and both
    // positions give three values, and B's node now maps to position 1.
    EXPECT_EQ(3u, binding->m_DynamicValuesConstant->m_Count);
    EXPECT_EQ(0, binding->m_SkeletonTQSMap[2].m_TIndex);
    EXPECT_EQ(1, binding->m_SkeletonTQSMap[1].m_TIndex);
    EXPECT_EQ(A4(math::float4(4, 5, 6, 0)), A4(binding->m_DynamicValuesDefault->m_PositionValues[0]));
    EXPECT_EQ(A4(math::float4(9, 9, 9, 0)), A4(binding->m_DynamicValuesDefault->m_PositionValues[1]));
}

TEST_F(AnimatorBindingsTest, SkeletonPosesAndValuesConvertThroughTheNodeMap)
{
    using namespace kinemor;
    animation::AvatarConstant* avatar = MakeAvatar({{-1, ""}, {0, "A"}, {1, "A/C"}});
    skeleton::SkeletonPose& defaults = *avatar->m_AvatarSkeletonPose;
    defaults.m_X[1].t = math::float4(7, 7, 7, 0);
    // Entries start out unmapped. Node 1 has just a rotation and node 2 a position, so the
    // remaining parts must come from the default pose.
    animation::SkeletonTQSMap map[3];
    map[1].m_QIndex = 0;
    map[2].m_TIndex = 0;
    map[2].m_SIndex = 5;  // outside the list: the default is taken
    ValueArray& v = Values(1, 1, 0);
    v.m_PositionValues[0] = math::float4(1, 2, 3, 0);
    v.m_QuaternionValues[0] = math::float4(0, 1, 0, 0);
    math::xform out[3];
    skeleton::SkeletonPose pose;
    pose.m_Count = 3;
    pose.m_X = out;
    // Marks node 0, so that a chain walk running one node too far would show.
    out[0].t = math::float4(-1, -1, -1, 0);
    // Chain form from node 2 up to (not including) node 0.
    animation::SkeletonPoseFromValue(*avatar->m_AvatarSkeleton, defaults, v, map, nullptr, pose, 2, 0);
    EXPECT_EQ(A4(math::float4(-1, -1, -1, 0)), A4(out[0].t));
    EXPECT_EQ(A4(math::float4(7, 7, 7, 0)), A4(out[1].t));
    EXPECT_EQ(A4(math::float4(0, 1, 0, 0)), A4(out[1].q));
    EXPECT_EQ(A4(math::float4(1, 2, 3, 0)), A4(out[2].t));
    EXPECT_EQ(A4(defaults.m_X[2].s), A4(out[2].s));
    // Full form with a skip array: node 1 is driven elsewhere and keeps its value.
    out[1].t = math::float4(0, 0, 0, 0);
    out[2].t = math::float4(0, 0, 0, 0);
    // An entry of -1 lets a node be written. Node 1 has another entry, so its zeroed position
    // stays; had it been written, it would be (7, 7, 7) again.
    const int32_t skip[3] = {-1, 4, -1};
    animation::SkeletonPoseFromValue(*avatar->m_AvatarSkeleton, defaults, v, map, pose, skip, 1);
    EXPECT_EQ(A4(math::float4(0, 0, 0, 0)), A4(out[1].t));
    EXPECT_EQ(A4(math::float4(1, 2, 3, 0)), A4(out[2].t));
    // And back.
    out[2].t = math::float4(8, 8, 8, 0);
    // The way back uses the same map: node 2's position goes to value 0, while node 1's has no
    // index and is not stored.
    animation::ValueFromSkeletonPose(*avatar->m_AvatarSkeleton, pose, map, v);
    EXPECT_EQ(A4(math::float4(8, 8, 8, 0)), A4(v.m_PositionValues[0]));
}
