// The animation manager: its frame and fixed lists over player-loop frames, components leaving and joining
// during a pass, class registration with the loop hooks, and the network provider.
#include <gtest/gtest.h>

#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/Animation/AnimationComponentFixture.h"

using animtest::StateDriver;

namespace
{
class AnimationManagerTest : public AnimationComponentFixture
{
protected:
    // A playing component on its own game object with the event scripts.
    Animation* Playing(const char* name, std::initializer_list<float> events = {})
    {
        Velto::GameObject* go = MakeGameObject(name);
        AddScript(go, TestClass("StateDriver"));
        Animation* animation = MakeAnimation(go, {MakeClip("walk", 100, kWrapLoop, events, "OnDrive")});
        animation->Play("walk", Animation::kStopSameLayer);
        return animation;
    }
    static double TimeOf(Animation* animation) { return animation->GetState("walk")->GetTime(); }

    static inline Animation* s_Target = nullptr;
};
} // namespace

TEST_F(AnimationManagerTest, ClassStartUpFillsTheLegacyHooksAndTheProvider)
{
    ASSERT_NE(nullptr, GetAnimationManager());
    EXPECT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookLegacyAnimationUpdate]);
    EXPECT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookLegacyFixedAnimationUpdate]);
    EXPECT_NE(nullptr, GetIAnimationStateNetworkProvider());
    // A component without states is never in the manager.
    Animation* empty = MakeAnimation(MakeGameObject("Empty"), {});
    EXPECT_FALSE(empty->GetManagerNode().IsInList());
    Animation* playing = Playing("A");
    EXPECT_TRUE(playing->GetManagerNode().IsInList());
    RunFrames(2);
    EXPECT_EQ(0.5, TimeOf(playing));
}

TEST_F(AnimationManagerTest, AComponentDisablingItselfFromItsEventLeavesAndThePassGoesOn)
{
    Animation* first = Playing("First", {0.1f});
    Animation* second = Playing("Second");
    s_Target = first;
    StateDriver::s_Hook = [] { s_Target->SetEnabled(false); };
    RunFrames(1);
    EXPECT_FALSE(first->GetManagerNode().IsInList());
    EXPECT_EQ(0.25, TimeOf(second));
    RunFrames(1);
    EXPECT_EQ(0.25, TimeOf(first));
    EXPECT_EQ(0.5, TimeOf(second));
}

TEST_F(AnimationManagerTest, AComponentEnabledDuringAPassIsFirstUpdatedInTheNext)
{
    Animation* first = Playing("First", {0.1f});
    Animation* late = Playing("Late");
    late->SetEnabled(false);
    s_Target = late;
    StateDriver::s_Hook = [] { s_Target->SetEnabled(true); };
    RunFrames(1);
    EXPECT_TRUE(late->GetManagerNode().IsInList());
    EXPECT_EQ(0.0, TimeOf(late));
    StateDriver::s_Hook = nullptr;
    RunFrames(1);
    EXPECT_GT(TimeOf(late), 0.0);
    EXPECT_EQ(0.5, TimeOf(first));
}

TEST_F(AnimationManagerTest, PhysicsAnimatedComponentsAdvanceOnlyInFixedSteps)
{
    Animation* physics = Playing("Physics");
    physics->SetAnimatePhysics(true);
    ASSERT_TRUE(physics->GetManagerNode().IsInList());
    // A pass outside a fixed step takes the frame list only.
    ASSERT_FALSE(m_Time->IsUsingFixedTimeStep());
    GetAnimationManager()->Update();
    EXPECT_EQ(0.0, TimeOf(physics));
    RunFrames(1);  // one fixed step per frame here
    EXPECT_GT(TimeOf(physics), 0.0);
}

TEST_F(AnimationManagerTest, TheNetworkProviderVisitsAtMostTheStates)
{
    Animation* animation = Playing("Net");
    IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
    EXPECT_EQ(1, provider.GetNetworkAnimationStateCount(*animation));
    AnimationStateForNetwork records[3];
    for (AnimationStateForNetwork& r : records)
        r = {false, -1, -1};
    provider.GetNetworkAnimationState(*animation, records, 0);
    EXPECT_EQ(-1.0f, records[0].weight);
    // A count beyond the states is clamped to them.
    provider.GetNetworkAnimationState(*animation, records, 3);
    EXPECT_TRUE(records[0].enabled);
    EXPECT_EQ(1.0f, records[0].weight);
    EXPECT_EQ(-1.0f, records[1].weight);

    records[0] = {true, 0.25f, 0.75f};
    provider.SetNetworkAnimationState(*animation, records, 3);
    AnimationState* walk = animation->GetState("walk");
    EXPECT_EQ(0.25f, walk->GetWeight());
    EXPECT_EQ(0.75, walk->GetTime());
    EXPECT_EQ(AnimationState::kCursorLookUp, walk->GetEventCursorState());
}
