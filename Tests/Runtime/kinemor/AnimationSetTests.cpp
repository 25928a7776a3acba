// Animation sets: the largest blend count over the layers' state machines, and the per-animator clip
// memory that leaves missing clips out.
#include "Runtime/kinemor/animation/AnimationSet.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/kinemor/ClipFixture.h"
#include "Tests/Runtime/kinemor/ControllerFixture.h"

using namespace kinemor;
using namespace kinemor::animation;

// Checks what an animation set takes from its controller and how much clip memory one animator
// then gets. The first test builds machines and layers and follows the largest reachable blend
// tree into the set's blend count. The second starts from a set without a controller, puts two
// clips into its three slots by hand and creates the animator's memory from it. Both sets come
// from the builder's allocator, so the builder has to outlive them.
TEST(AnimationSet, MaxBlendCountDoublesTheLargestTreeOfALayersMachine)
{
    test::ControllerBuilder b;
    const uint32_t x = 1, y = 2;
    ValueArrayConstant* parameters = b.Parameters({{x, kValueFloat}, {y, kValueFloat}});
    // Machine 0: trees of 1D (2 leaves at most) and a three-leaf freeform; machine 1, played by no layer,
    // holds a five-leaf tree.
    BlendTreeConstant* oneD = b.Tree({b.Node1d(x, {1, 2, 3}, {0, 1, 2}), b.Leaf(1), b.Leaf(2), b.Leaf(3)});
    BlendTreeConstant* three = b.Tree({b.Node2d(kBlendFreeformCartesian, x, y, {1, 2, 3}, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}),
                                       b.Leaf(4), b.Leaf(5), b.Leaf(6)});
    BlendTreeConstant* five = b.Tree({b.Node2d(kBlendFreeformCartesian, x, y, {1, 2, 3, 4, 5},
                                               {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1)}),
                                      b.Leaf(7), b.Leaf(8), b.Leaf(9), b.Leaf(10), b.Leaf(11)});
    statemachine::StateMachineConstant* played = b.Machine(
        {b.State(1, {oneD}, {{1, 2, 3}}, {0}), b.State(2, {three}, {{4, 5, 6}}, {3})}, {});
    statemachine::StateMachineConstant* unplayed = b.Machine({b.State(3, {five}, {{7, 8, 9, 10, 11}}, {6})}, {});
    // The second layer names no state machine, so the second machine is in the controller but no
    // layer reaches it.
    ControllerConstant* controller = b.Controller({b.Layer(0, 0, 1), b.Layer(kNoStateMachine, 0, 2)}, {played, unplayed}, parameters);
    // The three-leaf tree counts twice, 2 * 3 = 6. Had the unplayed machine been counted, its five
    // leaves would have made it 10.
    EXPECT_EQ(6u, ComputeMaxBlendCount(*controller));
    AnimationSet* set = CreateAnimationSet(controller, 11, b.alloc);
    EXPECT_EQ(6u, set->m_MaxBlendCount);
    EXPECT_EQ(2u, set->m_LayerCount);
    EXPECT_EQ(11u, set->m_ClipCount);
    ASSERT_EQ(2u, set->m_AdditionalCount);
    // Entries start out as -1, meaning that no index has been assigned yet.
    EXPECT_EQ(-1, set->m_AdditionalIndexArray[1]);
    EXPECT_EQ(-1, set->m_ClipConstant[10].m_ClipIndex);
    EXPECT_EQ(nullptr, set->m_DynamicValuesMaskArray[1]);
    DestroyAnimationSet(set, b.alloc);

    // Without any tree: 2.
    ControllerConstant* empty = b.Controller({b.Layer(0, 0, 1)}, {b.Machine({b.State(1, {nullptr}, {{}}, {0})}, {})}, parameters);
    // The state's tree is null, and the result is still 2 and not 0.
    EXPECT_EQ(2u, ComputeMaxBlendCount(*empty));
}

TEST(AnimationSetMemory, MissingClipsGetNoMemoryAndTheOutputFitsTheOthers)
{
    test::ControllerBuilder b;
    cliptest::TestClip small, large;
    small.constants = {1, 2, 3};
    small.Bind(0, 0);
    large.constants = {1, 2, 3, 4, 5, 6, 7};
    large.Bind(0, 0);
    // Slot 1 is deliberately left without a clip between two filled ones.
    AnimationSet* set = CreateAnimationSet(nullptr, 3, b.alloc);
    set->m_ClipConstant[0].m_Clip = &small.muscle;
    set->m_ClipConstant[2].m_Clip = &large.muscle;
    // Both counts are below the number of constants in their clip, 3 and 7, so the two modes give
    // different sizes.
    set->m_ClipConstant[0].m_TotalUsedCurveCount = 2;
    set->m_ClipConstant[2].m_TotalUsedCurveCount = 4;
    for (bool used : {false, true})
    {
        SCOPED_TRACE(used);
        memory::ChainedAllocator alloc(1024);
        AnimationSetMemory* memory = CreateAnimationSetMemory(set, used, alloc);
        // A missing clip keeps its slot as a null entry, so clip indices stay the same in the set
        // and in its memory.
        ASSERT_EQ(3u, memory->m_ClipCount);
        EXPECT_NE(nullptr, memory->m_ClipMemory[0]);
        EXPECT_EQ(nullptr, memory->m_ClipMemory[1]);
        // For the small clip the flag picks the 2 curves in use; without it all 3 constants get a
        // place.
        EXPECT_EQ(used ? 2u : 3u, memory->m_ClipMemory[0]->m_ConstantValueCount);
        ASSERT_NE(nullptr, memory->m_ClipOutput);
        EXPECT_NE(nullptr, memory->m_ClipOutput->m_CurveValues);
        DestroyAnimationSetMemory(memory, alloc);
    }
    // Slot 1 exists but has no clip, and index 7 lies past the three slots; both give a length of
    // 0.
    EXPECT_EQ(0, GetClipLength(set, 1));
    EXPECT_EQ(0, GetClipLength(set, 7));
}
