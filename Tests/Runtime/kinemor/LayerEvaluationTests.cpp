// Layer evaluation on hand-built records: layer 0 counts fully whatever its weight, a second layer overrides
// or adds by its mode, unwritten values end at their defaults, an interrupted transition replays its frozen
// result, and human layers respect the body root and the hands the avatar has.
#include <gtest/gtest.h>

#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/animation/LayerEvaluation.h"
#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

namespace
{
// Two clips of one constant float curve (2 and 100) driving float value 0 of two; a one-layer controller
// whose state 0 plays clip 0 and state 1 clip 1.
class LayerEvaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int c = 0; c < 2; ++c)
        {
            m_Clips[c].constants = {c == 0 ? 2.0f : 100.0f};
            m_Clips[c].Bind(0, 0);
            m_Clips[c].muscle.m_StopTime = 1;
            m_Records[c].m_Clip = &m_Clips[c].muscle;
            m_Records[c].m_ClipIndex = c;
            m_Records[c].m_TotalUsedCurveCount = 1;
            m_Records[c].m_BindingCounts[3] = 2;
            m_Records[c].m_BindingArrays[3] = m_FloatCurves;
        }
        m_Set.m_ClipCount = 2;
        m_Set.m_ClipConstant = m_Records;
        m_Set.m_MaxBlendCount = 2;
        m_Set.m_LayerCount = 1;
        m_Set.m_DynamicFullValuesConstant = CreateValueArrayConstant(kValueFloat, 2, m_Alloc);

        statemachine::StateConstant* s0 = m_Builder.State(0x10, {m_Builder.Tree({m_Builder.Leaf(0)})}, {{0}}, {0});
        statemachine::StateConstant* s1 = m_Builder.State(0x20, {m_Builder.Tree({m_Builder.Leaf(1)})}, {{1}}, {1});
        std::vector<LayerConstant*> layers = {m_Builder.Layer(0, 0, 1)};
        std::vector<statemachine::StateMachineConstant*> machines = {m_Builder.Machine({s0, s1}, {})};
        if (SecondLayerMode() >= 0)
        {
            // A second layer whose own machine plays clip 1 (100).
            statemachine::StateConstant* s2 = m_Builder.State(0x30, {m_Builder.Tree({m_Builder.Leaf(1)})}, {{1}}, {1});
            machines.push_back(m_Builder.Machine({s2}, {}));
            layers.push_back(m_Builder.Layer(1, 0, 1));
            layers.back()->m_LayerBlendingMode = SecondLayerMode();
        }
        m_Controller = m_Builder.Controller(layers, machines, m_Builder.Parameters({{0x51, kValueFloat}}));
        m_Binding = CreateControllerBindingConstant(m_Controller, &m_Set, 2, nullptr, m_Alloc);
        m_Binding->m_DynamicValuesDefault->m_FloatValues[0] = 7;
        m_Binding->m_DynamicValuesDefault->m_FloatValues[1] = 5;
        const ValueArrayConstant* values = m_Binding->m_DynamicValuesConstant;
        m_Input = CreateAvatarInput(nullptr, m_Alloc);
        m_Input->m_GotoStateInfos = m_Alloc.ConstructArray<statemachine::GotoStateInfo>(1);
        m_Memory = CreateAvatarMemory(nullptr, m_Alloc);
        m_Memory->m_ControllerMemory = CreateControllerMemory(m_Controller, nullptr, &m_Set, values, m_Alloc);
        m_Workspace = CreateAvatarWorkspace(nullptr, m_Alloc);
        m_Workspace->m_ControllerWorkspace = CreateControllerWorkspace(m_Controller, nullptr, &m_Set, values, m_Alloc);
        m_Output = CreateAvatarOutput(nullptr, true, m_Alloc);
        m_Output->m_Values = CreateValueArray(values, m_Alloc);
        m_SetMemory = CreateAnimationSetMemory(&m_Set, false, m_Alloc);
    }

    // The blending mode of a second layer, or -1 for one layer.
    virtual int32_t SecondLayerMode() const { return -1; }
    void Layers() { EvaluateAvatarLayers(*m_Binding, *m_Input, *m_Output, *m_Memory, *m_Workspace, *m_SetMemory); }
    float Value(int i) const { return m_Output->m_Values->m_FloatValues[i]; }

    memory::ChainedAllocator m_Alloc{1 << 16};
    test::ControllerBuilder m_Builder;
    cliptest::TestClip m_Clips[2];
    int32_t m_FloatCurves[2] = {0, -1};
    AnimationSetClip m_Records[2];
    AnimationSet m_Set;
    ControllerConstant* m_Controller = nullptr;
    ControllerBindingConstant* m_Binding = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarMemory* m_Memory = nullptr;
    AvatarWorkspace* m_Workspace = nullptr;
    AvatarOutput* m_Output = nullptr;
    AnimationSetMemory* m_SetMemory = nullptr;
};
} // namespace

TEST_F(LayerEvaluationTest, LayerZeroCountsFullyAndUnwrittenValuesTakeTheirDefaults)
{
    m_Memory->m_ControllerMemory->m_LayerWeights[0] = 0;
    m_Output->m_Values->m_FloatValues[1] = 99;
    m_Input->m_DeltaTime = 0.1f;
    EvaluateAvatarSM(nullptr, m_Input, m_Output, m_Memory, m_Workspace, m_Controller, &m_Set);
    Layers();
    EXPECT_EQ(2.0f, Value(0));
    EXPECT_EQ(5.0f, Value(1));
    const ControllerWorkspace& cw = *m_Workspace->m_ControllerWorkspace;
    ASSERT_EQ(1u, cw.m_InfoCount);
    EXPECT_EQ(0, cw.m_Infos[0].m_ClipID);
    EXPECT_EQ(1.0f, cw.m_Infos[0].m_Weight);
}

TEST_F(LayerEvaluationTest, AnInterruptedTransitionBlendsItsFrozenResultWithTheNewNextState)
{
    ControllerMemory& cm = *m_Memory->m_ControllerMemory;
    statemachine::StateMachineMemory& sm = *cm.m_StateMachineMemory[0];
    sm.m_InInterruptedTransition = true;
    sm.m_InTransition = true;
    BlendingState& kept = cm.m_InteruptedTransitionsBlendingStateArray[0];
    kept.m_DynamicValuesBlending->m_FloatValues[0] = 10;
    kept.m_DynamicValuesBlendingMask->m_FloatValues[0] = true;
    // The current state (clip 1, 100) must not be sampled; the next plays clip 0 (2) at b = 0.25.
    statemachine::StateMachineOutput& o = *m_Workspace->m_ControllerWorkspace->m_StateMachineOutputs[0];
    o.m_BlendFactor = 0.25f;
    statemachine::MotionSetClipList& current = o.m_Current.m_MotionSetClipLists[0];
    current.m_Count = 1, current.m_ClipIndex[0] = 1, current.m_Weight[0] = 1;
    statemachine::MotionSetClipList& next = o.m_Next.m_MotionSetClipLists[0];
    next.m_Count = 1, next.m_ClipIndex[0] = 0, next.m_Weight[0] = 1;
    Layers();
    EXPECT_FLOAT_EQ(10 * 0.75f + 2 * 0.25f, Value(0));
    EXPECT_EQ(5.0f, Value(1));
    const ControllerWorkspace& cw = *m_Workspace->m_ControllerWorkspace;
    ASSERT_EQ(1u, cw.m_InfoCount);
    EXPECT_EQ(0, cw.m_Infos[0].m_ClipID);
    EXPECT_EQ(0.25f, cw.m_Infos[0].m_Weight);
    // The blended result is kept for a later interruption.
    EXPECT_FLOAT_EQ(8.0f, kept.m_DynamicValuesBlending->m_FloatValues[0]);
}

namespace
{
class OverrideLayerTest : public LayerEvaluationTest
{
protected:
    int32_t SecondLayerMode() const override { return kLayerOverride; }
};
class AdditiveLayerTest : public LayerEvaluationTest
{
protected:
    int32_t SecondLayerMode() const override { return kLayerAdditive; }
};

} // namespace

// A second layer at half weight: overriding, it pulls value 0 halfway to its own; additive, it adds half of
// its clip's change from the clip's first frame.
TEST_F(OverrideLayerTest, AnOverridingLayerPullsHalfwayAtHalfWeight)
{
    m_Memory->m_ControllerMemory->m_LayerWeights[1] = 0.5f;
    m_Input->m_DeltaTime = 0.1f;
    EvaluateAvatarSM(nullptr, m_Input, m_Output, m_Memory, m_Workspace, m_Controller, &m_Set);
    Layers();
    EXPECT_FLOAT_EQ(2.0f + (100.0f - 2.0f) * 0.5f, Value(0));
    EXPECT_EQ(5.0f, Value(1));
}

TEST_F(AdditiveLayerTest, AnAdditiveLayerAddsOnlyItsClipsChange)
{
    // Clip 1 was baked starting at 60: its change is 100 - 60.
    static const ValueDelta deltas[1] = {{60.0f, 60.0f}};
    m_Clips[1].muscle.m_ValueArrayDelta = const_cast<ValueDelta*>(deltas);
    m_Clips[1].muscle.m_ValueArrayDeltaCount = 1;
    m_Memory->m_ControllerMemory->m_LayerWeights[1] = 0.5f;
    m_Input->m_DeltaTime = 0.1f;
    EvaluateAvatarSM(nullptr, m_Input, m_Output, m_Memory, m_Workspace, m_Controller, &m_Set);
    Layers();
    EXPECT_FLOAT_EQ(2.0f + (100.0f - 60.0f) * 0.5f, Value(0));
    EXPECT_EQ(5.0f, Value(1));
}

TEST(LayerEvaluation, HumanLayersKeepTheRootLayersPoseWithoutTheRootBitAndIgnoreMissingHands)
{
    human::Human human;  // no hands
    human::HumanPose layered, root, layer;
    human::HumanPoseClear(layered);
    human::HumanPoseClear(root);
    human::HumanPoseClear(layer);
    layer.m_DoFArray[3] = 1;
    layer.m_RootX.t = math::float4(1, 0, 0, 0);
    layer.m_LeftHandPose.m_DoFArray[0] = 1;
    human::HumanPoseMask mask = human::FullHumanPoseMask();
    mask.set(0, false);
    AddHumanLayer(human, layer, mask, 1, false, layered, root, 1);
    EXPECT_EQ(1.0f, layered.m_DoFArray[3]);
    EXPECT_EQ(0.0f, root.m_DoFArray[3]);
    EXPECT_EQ(0.0f, layered.m_RootX.t.v[0]);
    EXPECT_EQ(0.0f, layered.m_LeftHandPose.m_DoFArray[0]);  // the avatar has no left hand
    // With the root bit both poses take the layer; weight 0 changes nothing.
    mask.set(0, true);
    AddHumanLayer(human, layer, mask, 2, false, layered, root, 0);
    EXPECT_EQ(0.0f, root.m_DoFArray[3]);
    AddHumanLayer(human, layer, mask, 2, false, layered, root, 1);
    EXPECT_EQ(1.0f, root.m_DoFArray[3]);
    EXPECT_EQ(1.0f, root.m_RootX.t.v[0]);
    human.m_HasLeftHand = true;
    AddHumanLayer(human, layer, mask, 2, false, layered, root, 1);
    EXPECT_EQ(1.0f, layered.m_LeftHandPose.m_DoFArray[0]);
}

TEST(LayerEvaluation, RootMotionIsBakedIntoTheRootMotionBonesValues)
{
    // Root (0) and the root-motion bone (1) one unit along x, driven by position value 0.
    skeleton::Node nodes[2];
    nodes[1].m_ParentId = 0;
    uint32_t ids[2] = {11, 22};
    skeleton::Skeleton sk;
    sk.m_Count = 2;
    sk.m_Node = nodes;
    sk.m_ID = ids;
    math::xform defaults[2];
    skeleton::SkeletonPose defaultPose;
    defaultPose.m_Count = 2;
    defaultPose.m_X = defaults;
    int32_t index[2] = {0, 1};
    AvatarConstant avatar;
    avatar.m_AvatarSkeleton = &sk;
    avatar.m_AvatarSkeletonPose = &defaultPose;
    avatar.m_RootMotionSkeleton = &sk;
    avatar.m_RootMotionSkeletonIndexArray = index;
    avatar.m_RootMotionSkeletonIndexCount = 2;
    avatar.m_RootMotionBoneIndex = 1;
    SkeletonTQSMap map[2];
    map[1].m_TIndex = 0;
    ControllerBindingConstant binding;
    binding.m_Avatar = &avatar;
    binding.m_SkeletonTQSMap = map;
    binding.m_SkeletonTQSMapCount = 2;
    math::float4 positions[1] = {math::float4(1, 0, 0, 0)};
    ValueArray values;
    values.m_PositionCount = 1;
    values.m_PositionValues = positions;
    math::xform lx[2], gx[2];
    skeleton::SkeletonPose local, global;
    local.m_Count = global.m_Count = 2;
    local.m_X = lx;
    global.m_X = gx;
    math::xform motion;
    motion.t = math::float4(0, 0, 2, 0);
    AdjustPoseForMotion(binding, motion, values, local, global);
    // The bone keeps its world place while the root moves by the motion: its value carries the motion back.
    EXPECT_FLOAT_EQ(1.0f, positions[0].v[0]);
    EXPECT_FLOAT_EQ(-2.0f, positions[0].v[2]);
}

// The motion of each layer after the first joins the first's: overriding pulls it toward the layer by the
// layer's weight, adding adds the layer's weighted motion; without root motion a generic rig's motion stays,
// and a layer of no weight (or below 0) changes nothing. The first layer is taken as it is.
TEST(LayerEvaluation, EachLaterLayersMotionOverridesOrAddsByItsWeight)
{
    struct Case
    {
        const char* name;
        int index;
        bool additive, rootMotion;
        float weight;
        float dxZ, motionX, motionZ, gravity; // the output's motion delta along z, motion now, gravity weight
    };
    const Case cases[] = {
        {"first layer", 0, false, true, 0.5f, 4, 0, 6, 1},
        {"override at half", 1, false, true, 0.5f, 2, 1, 3, 0.75f},
        {"override at full", 1, false, true, 1.0f, 4, 0, 6, 1},
        {"added at half", 1, true, true, 0.5f, 2, 2, 3, 1},
        {"added without root motion", 1, true, false, 0.5f, 0, 2, 0, 0.5f},
        {"no weight", 1, false, true, 0.0f, 0, 2, 0, 0.5f},
        {"weight below 0", 1, true, true, -1.0f, 0, 2, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        MotionOutput output, layer;
        output.m_DX.t = math::float4(1, 0, 0, 0);
        output.m_MotionX.t = math::float4(2, 0, 0, 0);
        output.m_GravityWeight = 0.5f;
        layer.m_DX.t = math::float4(0, 0, 4, 0);
        layer.m_MotionX.t = math::float4(0, 0, 6, 0);
        layer.m_GravityWeight = 1;
        AddMotionLayer(layer, c.index, c.additive, output, c.rootMotion, false, human::HumanPoseMask(), c.weight);
        EXPECT_NEAR(c.dxZ, output.m_DX.t.v[2], 1e-5f) << c.name;
        EXPECT_NEAR(c.motionX, output.m_MotionX.t.v[0], 1e-5f) << c.name;
        EXPECT_NEAR(c.motionZ, output.m_MotionX.t.v[2], 1e-5f) << c.name;
        EXPECT_NEAR(c.gravity, output.m_GravityWeight, 1e-5f) << c.name;
    }
}
