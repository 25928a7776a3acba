// The override controller: the effective and registered clip lists, the lazily built binding table, the
// messages that drop it (and reach the objects playing it), the stored form and a missing controller.
#include <cstring>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Tests/Runtime/Animation/AnimatorControllerFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

using namespace kinemor;

namespace
{
int s_Builds = 0;

// The binding builder AN3 supplies, reduced to filling the clip records and counting its calls.
AnimationSetBindings* CountingBuilder(const animation::ControllerConstant* constant, const AnimationClipVector& clips,
                                      memory::Allocator& alloc)
{
    ++s_Builds;
    AnimationSetBindings* bindings = alloc.Construct<AnimationSetBindings>();
    bindings->animationSet = animation::CreateAnimationSet(constant, static_cast<uint32_t>(clips.size()), alloc);
    for (uint32_t k = 0; k < bindings->animationSet->m_ClipCount; ++k)
    {
        AnimationClip* clip = clips[k];
        bindings->animationSet->m_ClipConstant[k].m_Clip = clip ? clip->GetRuntimeAsset() : nullptr;
        bindings->animationSet->m_ClipConstant[k].m_ClipObject = clip;
    }
    return bindings;
}

void DestroyCounted(AnimationSetBindings* bindings, memory::Allocator& alloc)
{
    animation::DestroyAnimationSet(bindings->animationSet, alloc);
    alloc.Deallocate(bindings);
}

class OverrideTest : public AnimatorControllerTest
{
protected:
    void SetUp() override
    {
        AnimatorControllerTest::SetUp();
        s_Builds = 0;
        SetAnimationSetBindingsBuilder(&CountingBuilder, &DestroyCounted);
        clips = SevenClips();
        controller = MakeController(clips);
        controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    AnimatorOverrideController* MakeOverride(RuntimeAnimatorController* target, AnimatorOverrideController::Overrides pairs)
    {
        AnimatorOverrideController* wrapper = Create<AnimatorOverrideController>();
        wrapper->SetController(target);
        wrapper->GetOverrides() = pairs;
        wrapper->AwakeFromLoad(kDefaultAwakeFromLoad);
        return wrapper;
    }

    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
};

AnimationClipOverride Pair(AnimationClip* original, AnimationClip* replacement)
{
    return AnimationClipOverride{PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)};
}
} // namespace

TEST_F(OverrideTest, FirstMatchingResolvingOverrideReplacesItsClip)
{
    AnimationClip* x = MakeClip("X", 10);
    AnimationClip* y = MakeClip("Y", 20);
    AnimationClip* unused = MakeClip("unused", 1);
    AnimatorOverrideController* wrapper = MakeOverride(
        controller, {Pair(clips[0], x), Pair(clips[0], y), Pair(clips[1], nullptr), Pair(unused, y)});
    const AnimationClipVector effective = wrapper->GetAnimationClips();
    ASSERT_EQ(7u, effective.size());
    EXPECT_EQ(x, static_cast<AnimationClip*>(effective[0]));
    EXPECT_EQ(clips[1], static_cast<AnimationClip*>(effective[1]));  // a null override plays the original
    for (size_t k = 2; k < 7; ++k)
        EXPECT_EQ(clips[k], static_cast<AnimationClip*>(effective[k]));
    // Registration takes the override as it is, and skips what does not resolve.
    EXPECT_TRUE(wrapper->GetOverrideClips()[1].IsNull());
    AnimationSetBindings* bindings = wrapper->GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    EXPECT_EQ(6, wrapper->GetClipDependencies().GetSize());
    EXPECT_EQ(10.0f, animation::GetClipLength(bindings->animationSet, 0));
    EXPECT_EQ(controller->GetAsset(), wrapper->GetAsset());
    EXPECT_EQ("Idle", wrapper->StringFromID(kIdle));
    // Built once until something changes.
    EXPECT_EQ(2, s_Builds);  // the controller's and the override's
    EXPECT_EQ(bindings, wrapper->GetAnimationSetBindings());
    EXPECT_EQ(2, s_Builds);
}

TEST_F(OverrideTest, WithoutAControllerNothingIsBuiltAndTheOverridesGo)
{
    AnimatorOverrideController* wrapper = MakeOverride(nullptr, {Pair(clips[0], clips[1])});
    EXPECT_EQ(nullptr, wrapper->GetAsset());
    EXPECT_EQ("", wrapper->StringFromID(kIdle));
    EXPECT_TRUE(wrapper->GetAnimationClips().empty());
    wrapper->BuildAsset();
    EXPECT_TRUE(wrapper->GetOverrides().empty());
    EXPECT_EQ(nullptr, wrapper->GetAnimationSetBindings());
}

TEST_F(OverrideTest, ChangesDropTheTableAndReachThoseWhoPlayIt)
{
    AnimatorOverrideController* wrapper = MakeOverride(controller, {Pair(clips[0], clips[6])});
    // A second override playing the first stands in for an animator holding its table.
    AnimatorOverrideController* player = MakeOverride(wrapper, {});
    EXPECT_TRUE(wrapper->GetControllerNode().IsInList());
    ASSERT_NE(nullptr, wrapper->GetAnimationSetBindings());
    ASSERT_NE(nullptr, player->GetAnimationSetBindings());
    const int builds = s_Builds;

    // A clip change reaches the controller, which tells the override, which drops its table and tells
    // the player, which drops its own.
    clips[3]->NotifyObjectUsers(kDidModifyMotion);
    EXPECT_EQ(builds, s_Builds);
    ASSERT_NE(nullptr, player->GetAnimationSetBindings());  // rebuilt lazily
    EXPECT_EQ(builds + 1, s_Builds);
    ASSERT_NE(nullptr, wrapper->GetAnimationSetBindings());
    EXPECT_EQ(builds + 2, s_Builds);

    // Dropping the override's table directly also reaches the player.
    wrapper->ClearAsset();
    player->GetAnimationSetBindings();
    EXPECT_EQ(builds + 3, s_Builds);
}

TEST_F(OverrideTest, StoredFormRoundTrips)
{
    AnimatorOverrideController* wrapper = MakeOverride(controller, {Pair(clips[0], clips[6]), Pair(clips[2], nullptr)});
    wrapper->SetName("Variant");
    const Bytes first = WriteToBytes(*wrapper);
    AnimatorOverrideController* back = Create<AnimatorOverrideController>();
    ReadFromBytes(*back, first);
    EXPECT_EQ(first, WriteToBytes(*back));
    EXPECT_EQ(controller, back->GetController());
    ASSERT_EQ(2u, back->GetOverrides().size());
    EXPECT_EQ(clips[6]->GetInstanceID(), back->GetOverrides()[0].m_OverrideClip.GetInstanceID());
    // Name (4 + 7 + 1), the controller reference (8), then the pair count, two pairs of two references and
    // no alignment after them.
    int32_t count = 0;
    std::memcpy(&count, first.data() + 12 + 8, 4);
    EXPECT_EQ(2, count);
    EXPECT_EQ(12u + 8 + 4 + 2 * 16, first.size());
}

namespace
{
// A change to a clip the override puts in, which the controller below does not know, drops the override's
// table as well; the override's handlers take the messages' own parameter types, so setting up the message
// system with them says nothing.
TEST_F(OverrideTest, AChangeToAnOverridingClipDropsTheTable)
{
    AnimatorOverrideController* wrapper = MakeOverride(controller, {Pair(clips[0], clips[6])});
    ASSERT_NE(nullptr, wrapper->GetAnimationSetBindings());
    const int builds = s_Builds;
    clips[6]->NotifyObjectUsers(kDidModifyMotion);
    ASSERT_NE(nullptr, wrapper->GetAnimationSetBindings());
    EXPECT_EQ(builds + 1, s_Builds);

    // As the engine's class initialization and message set-up do.
    LogCapture cap;
    AnimatorOverrideController::InitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    EXPECT_EQ("", cap.All());
}
} // namespace
