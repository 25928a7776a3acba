// An animator's binding of a table to its hierarchy: the constant-curve cut, root indices, write-back into
// transforms with pending bits and one notification, batched waking, destroyed targets and the humanoid write.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/kinemor/Crc32.h"
#include "Runtime/kinemor/animation/ValueArray.h"
#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/skeleton/Skeleton.h"
#include "Tests/Runtime/BaseClasses/SceneFixture.h"

using namespace VeltoEngine::Animation;

namespace
{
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
        DestroyAnimatorGenericBindings(m_Constant);
        m_Constant = nullptr;
        SceneFixture::TearDown();
    }
    // A table of transform bindings: the first `animated` are animated, the rest constant with `constants`.
    AnimationSetBindings MakeTable(std::vector<TransformBinding> bindings, size_t animated, std::vector<float> constants)
    {
        m_Transforms = std::move(bindings);
        m_Constants = std::move(constants);
        AnimationSetBindings t;
        t.transformBindings = m_Transforms.data();
        t.transformBindingsSize = m_Transforms.size();
        t.transformBindingsNonConstantSize = animated;
        t.constantCurveValues = m_Constants.data();
        t.constantCurveValueCount = m_Constants.size();
        return t;
    }
    kinemor::ValueArray& Values(uint32_t positions, uint32_t rotations, uint32_t floats)
    {
        m_Values.m_PositionCount = positions;
        m_Values.m_PositionValues = m_Alloc.ConstructArray<math::float4>(positions + 1);
        m_Values.m_QuaternionCount = rotations;
        m_Values.m_QuaternionValues = m_Alloc.ConstructArray<math::float4>(rotations + 1);
        m_Values.m_FloatCount = floats;
        m_Values.m_FloatValues = m_Alloc.ConstructArray<float>(floats + 1);
        return m_Values;
    }
    static uint32_t H(const char* path) { return kinemor::ComputeCRC32(path); }

    Transform* m_Root = nullptr;
    Transform* m_A = nullptr;
    Transform* m_B = nullptr;
    AnimatorGenericBindingConstant* m_Constant = nullptr;
    std::vector<TransformBinding> m_Transforms;
    std::vector<float> m_Constants;
    kinemor::memory::ChainedAllocator m_Alloc{8192};
    kinemor::ValueArray m_Values;
};
} // namespace

TEST_F(AnimatorBindingsTest, ConstantCurvesEqualToTheCurrentValuesAreCut)
{
    // Animated A position; constant B position (at default), B scale (1 + 2e-5), A scale (at default).
    const std::vector<TransformBinding> bindings = {{H("A"), 1}, {H("B"), 1}, {H("B"), 3}, {H("A"), 3}};
    AnimationSetBindings table = MakeTable(bindings, 1, {0, 0, 0, 1, 1, 1.00002f, 1, 1, 1});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, true, false);
    // The differing one stays bound with every constant binding before it; the one after is cut.
    EXPECT_EQ(3u, m_Constant->transformBindings.size());
    EXPECT_FALSE(m_Constant->constantCurvesAtDefault);
    EXPECT_EQ(3u, m_Constant->valueCount);
    DestroyAnimatorGenericBindings(m_Constant);

    AnimationSetBindings atDefault = MakeTable(bindings, 1, {0, 0, 0, 1, 1, 1, 1, 1, 1});
    m_Constant = CreateAnimatorGenericBindings(atDefault, *m_Root, nullptr, true, false);
    EXPECT_EQ(1u, m_Constant->transformBindings.size());
    EXPECT_TRUE(m_Constant->constantCurvesAtDefault);
    EXPECT_EQ(1u, m_Constant->valueCount);
    EXPECT_EQ(3u, m_Constant->transformChangedMask);
    DestroyAnimatorGenericBindings(m_Constant);

    // Without the optimization everything is bound.
    m_Constant = CreateAnimatorGenericBindings(atDefault, *m_Root, nullptr, false, false);
    EXPECT_EQ(4u, m_Constant->transformBindings.size());
    EXPECT_EQ(11u | 3u, m_Constant->transformChangedMask);
}

TEST_F(AnimatorBindingsTest, RootCurvesGoThroughTheRootOperationAndWritesOnlySetPendingBits)
{
    // Rotations: A, then the root (path hash 0); one position on B.
    AnimationSetBindings table = MakeTable({{H("B"), 1}, {H("A"), 2}, {0, 2}}, 3, {});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, false, false);
    EXPECT_EQ(1, m_Constant->rootRotationIndex);
    EXPECT_EQ(-1, m_Constant->rootPositionIndex);
    EXPECT_TRUE(HasGenericRootTransformPropertyValues(*m_Constant));

    m_Root->SendTransformChangedToModifiedTransforms();
    ASSERT_EQ(0, m_B->GetPendingChanges());
    kinemor::ValueArray& v = Values(1, 2, 0);
    v.m_PositionValues[0] = math::float4(1, 2, 3, 0);
    v.m_QuaternionValues[0] = math::float4(0, 0, 2, 0);  // normalized on the way
    v.m_QuaternionValues[1] = math::float4(0, 1, 0, 0);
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

    SetGenericRootTransformPropertyValues(*m_Constant, v, *m_Root);
    EXPECT_FLOAT_EQ(1.0f, m_Root->GetLocalRotation().y);
    EXPECT_EQ(0, m_Root->GetPendingChanges());
}

TEST_F(AnimatorBindingsTest, FloatWriteBackWakesEachRunOfOneTargetOnce)
{
    Velto::GameObject* go = m_A->GetGameObjectPtr();
    RecordingComponent* first = AddComponent<RecordingComponent>(go);
    RecordingComponent* second = AddComponent<RecordingComponent>(go);
    float fields[4] = {};
    m_Constant = new AnimatorGenericBindingConstant();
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
    const auto awakenings = [] {
        size_t n = 0;
        for (const std::string& e : SceneEvents())
            n += e.find(":awake16") != std::string::npos;
        return n;
    };

    m_Constant->genericBindings = {curve(0, first), curve(1, first), curve(2, second), BoundCurve()};
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(2u, awakenings());  // first once, second once
    EXPECT_EQ(3.0f, fields[2]);

    m_Constant->genericBindings = {curve(0, first), curve(2, second), curve(1, first)};
    v.m_FloatValues[0] = 10, v.m_FloatValues[1] = 20, v.m_FloatValues[2] = 30;
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(3u, awakenings());  // first, second, first again

    // Unchanged values wake nothing.
    SceneEvents().clear();
    SetGenericFloatPropertyValues(*m_Constant, v);
    EXPECT_EQ(0u, awakenings());
}

TEST_F(AnimatorBindingsTest, DestroyedTargetsClearTheirCurvesAndAreSkipped)
{
    AnimationSetBindings table = MakeTable({{H("B"), 1}, {H("A"), 1}}, 2, {});
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, false, false);
    ASSERT_EQ(m_B, m_Constant->transformBindings[0].targetObject);
    m_B->InvokeEvent(kWillDestroyEvent);
    EXPECT_EQ(nullptr, m_Constant->transformBindings[0].targetObject);
    EXPECT_EQ(m_A, m_Constant->transformBindings[1].targetObject);
    kinemor::ValueArray& v = Values(2, 0, 0);
    v.m_PositionValues[0] = math::float4(5, 5, 5, 0);
    v.m_PositionValues[1] = math::float4(7, 7, 7, 0);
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
    m_Constant = CreateAnimatorGenericBindings(table, *m_Root, nullptr, false, true);
    ASSERT_EQ(1u, m_Constant->genericBindings.size());
    EXPECT_EQ(0, m_Constant->genericBindings[0].targetType);
    EXPECT_EQ(nullptr, m_Constant->genericBindings[0].targetObject);
}

TEST_F(AnimatorBindingsTest, HumanoidWriteSkipsTheRootNode)
{
    math::xform x[3];
    x[0].t = math::float4(9, 9, 9, 0);
    x[1].t = math::float4(1, 0, 0, 0);
    x[2].t = math::float4(0, 2, 0, 0);
    x[2].q = math::float4(0, 0, 3, 0);
    kinemor::skeleton::SkeletonPose pose;
    pose.m_Count = 3;
    pose.m_X = x;
    Transform* slots[3] = {m_Root, m_A, m_B};
    m_Root->SendTransformChangedToModifiedTransforms();
    SetHumanTransformPropertyValues(slots, 3, pose);
    EXPECT_EQ(Vector3f(0, 0, 0), m_Root->GetLocalPosition());
    EXPECT_EQ(0, m_Root->GetPendingChanges());
    EXPECT_EQ(Vector3f(1, 0, 0), m_A->GetLocalPosition());
    EXPECT_FLOAT_EQ(1.0f, m_B->GetLocalRotation().z);
    EXPECT_EQ(Transform::kChangedPosition | Transform::kChangedRotation, m_B->GetPendingChanges());
    SetHumanTransformPropertyValues(slots, 1, pose);  // fewer than two nodes: nothing
}
