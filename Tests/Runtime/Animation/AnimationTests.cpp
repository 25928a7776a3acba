// The legacy animation component: playing and queueing by name, fades, stopping, weights and the blend
// paths, state order, the stored layout, culling by renderers, and its messages.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Animation/AnimationComponentFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AnimationTest : public AnimationComponentFixture
{
protected:
    Animation* Make(std::initializer_list<AnimationClip*> clips)
    {
        m_Object = MakeGameObject("Animated");
        return MakeAnimation(m_Object, clips);
    }

    Velto::GameObject* m_Object = nullptr;
};
} // namespace

TEST_F(AnimationTest, PlayingAnEnabledStateDoesNotRewindIt)
{
    Animation* animation = Make({MakeClip("walk", 2, kWrapLoop)});
    const double start = Now();
    EXPECT_TRUE(animation->Play("walk", Animation::kStopSameLayer));
    animation->UpdateAnimation(start + 0.5);
    animation->Play("walk", Animation::kStopSameLayer);
    AnimationState* walk = animation->GetState("walk");
    EXPECT_EQ(0.5, walk->GetTime());
    EXPECT_TRUE(animation->IsPlaying("walk"));
    // Stopped, it starts from the beginning again.
    animation->Stop();
    animation->Play("walk", Animation::kStopSameLayer);
    EXPECT_EQ(0.0, walk->GetTime());
}

TEST_F(AnimationTest, QueuedPlaysAddNamedClonesThatWaitForTheirTurn)
{
    Animation* animation = Make({MakeClip("walk", 1, kWrapLoop), MakeClip("jump", 1, kWrapOnce)});
    const double start = Now();
    animation->Play("walk", Animation::kStopSameLayer);
    animation->Play("jump", Animation::kPlayQueued);
    animation->Play("jump", Animation::kPlayQueued);
    ASSERT_EQ(4, animation->GetStateCount());
    EXPECT_EQ("jump - Queued Clone", animation->GetStates()[2]->GetName());
    EXPECT_EQ("jump - Queued Clone", animation->GetStates()[3]->GetName());
    ASSERT_EQ(2u, animation->GetQueue().size());
    EXPECT_EQ(animation->GetStates()[2], animation->GetQueue()[0].state);
    // Only the clones answer to their parent's name: a clip's own state has no parent to match.
    EXPECT_FALSE(animation->GetState("walk")->IsClone());
    EXPECT_TRUE(animation->GetStates()[2]->IsClone());
    EXPECT_FALSE(animation->IsPlaying(""));

    // Behind an enabled looping state the queue waits.
    animation->UpdateAnimation(start + 5);
    EXPECT_EQ(2u, animation->GetQueue().size());
    EXPECT_FALSE(animation->IsPlaying("jump"));

    // Behind no enabled state the first entry starts in the next update; the parent's name reports it.
    animation->GetState("walk")->Stop();
    animation->UpdateAnimation(start + 5.25);
    ASSERT_EQ(1u, animation->GetQueue().size());
    EXPECT_TRUE(animation->IsPlaying("jump"));
    EXPECT_FALSE(animation->GetState("jump")->IsEnabled());
}

// A queued entry that stops all waits for the states of every layer; one that stops its own layer waits
// only for that layer's.
TEST_F(AnimationTest, AQueuedStopAllWaitsForEveryLayerAndAQueuedStopSameLayerForItsOwn)
{
    for (int playMode : {int(Animation::kStopAll), int(Animation::kStopSameLayer)})
    {
        SCOPED_TRACE(playMode);
        Animation* animation = Make({MakeClip("walk", 1, kWrapLoop), MakeClip("jump", 1, kWrapOnce)});
        const double start = Now();
        animation->GetState("walk")->SetLayer(1);
        animation->Play("walk", Animation::kStopSameLayer);
        AnimationState* queued = animation->QueueCrossFade("jump", 0, 0, playMode);
        ASSERT_NE(nullptr, queued);
        animation->UpdateAnimation(start + 0.1);
        const bool waits = playMode == Animation::kStopAll;
        EXPECT_EQ(waits ? 1u : 0u, animation->GetQueue().size());
        EXPECT_EQ(!waits, queued->IsEnabled());
        EXPECT_TRUE(animation->IsPlaying("walk"));
        DestroyObjectHighLevel(&animation->GetGameObject());
    }
}

TEST_F(AnimationTest, StopRemovesClonesThatNeverStarted)
{
    Animation* animation = Make({MakeClip("walk", 1, kWrapLoop), MakeClip("jump", 1, kWrapOnce)});
    const double start = Now();
    animation->Play("walk", Animation::kStopSameLayer);
    for (int round = 0; round < 3; ++round)
    {
        animation->Play("jump", Animation::kPlayQueued);
        animation->Stop();
        EXPECT_TRUE(animation->GetQueue().empty());
        animation->UpdateAnimation(start + round);
        EXPECT_EQ(2, animation->GetStateCount()) << round;
    }
}

TEST_F(AnimationTest, FadesLongerThanAThousandthFade)
{
    Animation* animation = Make({MakeClip("a", 1, kWrapLoop), MakeClip("b", 1, kWrapLoop)});
    AnimationState* a = animation->GetState("a");
    AnimationState* b = animation->GetState("b");
    animation->CrossFade("a", 0.001f, Animation::kStopSameLayer);
    EXPECT_EQ(1.0f, a->GetWeight());
    EXPECT_FALSE(a->IsFading());
    animation->CrossFade("b", 0.0011f, Animation::kStopSameLayer);
    EXPECT_TRUE(b->IsFading());
    EXPECT_EQ(0.0f, b->GetWeight());
    EXPECT_TRUE(a->IsFading());
    EXPECT_TRUE(a->IsEnabled());
}

TEST_F(AnimationTest, ASingleStateDrivesItsCurvesFully)
{
    Animation* animation = Make({MakeClip("walk", 2, kWrapLoop)});
    animation->Play("walk", Animation::kStopSameLayer);
    AnimationState* walk = animation->GetState("walk");
    walk->SetTime(0.5f);
    walk->SetWeight(0.3f);
    animation->Sample();
    EXPECT_FLOAT_EQ(0.5f, X(m_Object));
    EXPECT_FALSE(animation->LastBlendWasGeneric());

    // A curve driven by two states on one layer takes their weighted mean.
    Animation* pair = Make({MakeClip("p", 2, kWrapLoop), MakeClip("q", 2, kWrapLoop)});
    pair->BuildAnimationStates();
    for (AnimationState* state : pair->GetStates())
        state->SetEnabled(true);
    pair->GetState("p")->SetTime(1.0f);
    pair->GetState("p")->SetWeight(0.6f);
    pair->GetState("q")->SetTime(0.5f);
    pair->GetState("q")->SetWeight(0.2f);
    pair->Sample();
    EXPECT_FLOAT_EQ((1.0f * 0.6f + 0.5f * 0.2f) / 0.8f, X(m_Object));
}

TEST_F(AnimationTest, MoreThanThirtyTwoActiveStatesTakeTheGenericBlend)
{
    struct Case
    {
        int clips;
        int disabledLast;  // states at the end of the sorted list stopped
        bool generic;
    };
    const Case cases[] = {{33, 0, true}, {33, 1, true}, {32, 0, false}};
    for (const Case& c : cases)
    {
        Animation* animation = Make({});
        for (int i = 0; i < c.clips; ++i)
        {
            const std::string name = "c" + std::to_string(100 + i);
            animation->GetClips().push_back(PPtr<AnimationClip>(MakeClip(name.c_str(), 1, kWrapLoop)));
        }
        animation->BuildAnimationStates();
        for (AnimationState* state : animation->GetStates())
        {
            state->SetEnabled(true);
            state->SetWeight(1);
            state->SetTime(0.5f);
        }
        animation->Sample();  // also sorts the states: names in descending order
        for (int i = 0; i < c.disabledLast; ++i)
            animation->GetStates()[animation->GetStates().size() - 1 - static_cast<size_t>(i)]->Stop();
        animation->Sample();
        EXPECT_EQ(c.generic, animation->LastBlendWasGeneric()) << c.clips << " " << c.disabledLast;
        EXPECT_NEAR(0.5f, X(m_Object), 1e-5);
    }
}

TEST_F(AnimationTest, EqualLayersBlendInDescendingNameOrder)
{
    Animation* animation = Make({MakeClip("Run", 1, kWrapLoop), MakeClip("Walk", 1, kWrapLoop)});
    animation->Play("Run", Animation::kStopSameLayer);
    animation->Sample();
    ASSERT_EQ(2u, animation->GetStates().size());
    EXPECT_EQ("Walk", animation->GetStates()[0]->GetName());
    EXPECT_EQ("Run", animation->GetStates()[1]->GetName());
}

TEST_F(AnimationTest, StoredLayoutRoundTripsAndOldCullingTypesReadAsOne)
{
    Animation* source = Make({MakeClip("walk", 1), MakeClip("run", 1)});
    source->SetWrapMode(kWrapLoop);
    source->SetAnimatePhysics(true);
    for (int stored : {0, 1, 2, 3})
    {
        source->SetCullingType(stored);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*source, &bytes);
        Animation* copy = AddComponent<Animation>(MakeGameObject("Copy"));
        ReadObjectFromVector(copy, bytes);
        EXPECT_EQ(stored == 0 ? 0 : 1, copy->GetCullingType()) << stored;
        EXPECT_EQ(source->GetClip(), copy->GetClip());
        EXPECT_EQ(source->GetClips(), copy->GetClips());
        EXPECT_EQ(kWrapLoop, copy->GetWrapMode());
        EXPECT_TRUE(copy->GetAnimatePhysics());
        EXPECT_FALSE(copy->GetPlayAutomatically());
        std::vector<uint8_t> again;
        copy->SetCullingType(stored);
        WriteObjectToVector(*copy, &again);
        EXPECT_EQ(bytes, again);
    }
}

TEST_F(AnimationTest, DamagedRecordsLoadWithAnErrorAndUnresolvedClipsAreSkipped)
{
    Animation* source = Make({MakeClip("walk", 1)});
    source->GetClips().push_back(PPtr<AnimationClip>::FromInstanceID(987654));  // names no object
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, &bytes);

    Animation* copy = AddComponent<Animation>(MakeGameObject("Copy"));
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(1, copy->GetStateCount());

    // A clip count far beyond the bytes, and a record cut short.
    std::vector<uint8_t> huge = bytes;
    // The tail after the clip count: two references, the wrap mode, two bools with padding, the culling type.
    const size_t countOffset = bytes.size() - 2 * 8 - 4 - 4 - 4 - 4;
    huge[countOffset + 3] = 0x7F;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() - 6));
    for (const std::vector<uint8_t>* damaged : {&huge, &cut})
    {
        LogCapture log;
        Animation* target = AddComponent<Animation>(MakeGameObject("Damaged"));
        ReadObjectFromVector(target, *damaged);
        EXPECT_FALSE(log.Entries().empty());
        EXPECT_LE(target->GetClips().size(), 2u);
    }
}

TEST_F(AnimationTest, CullingByRenderersKeepsInvisibleComponentsOutOfTheUpdate)
{
    Animation* animation = Make({MakeClip("walk", 2, kWrapLoop)});
    animation->SetCullingType(Animation::kCullBasedOnRenderers);
    animation->Play("walk", Animation::kStopSameLayer);
    RunFrames(2);
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
    EXPECT_EQ(0.0, animation->GetState("walk")->GetTime());

    // With a renderer below it, becoming visible updates the component in the same frame.
    Velto::GameObject* child = MakeGameObject("Body", &m_Object->GetTransform());
    MeshRenderer* renderer = AddComponent<MeshRenderer>(child);
    animation->RecomputeContainedRenderers();
    ASSERT_EQ(1u, animation->GetContainedRenderers().size());
    EXPECT_FALSE(animation->IsVisible());
    RunFrames(1);
    renderer->RendererBecameVisible();
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->GetManagerNode().IsInList());
    EXPECT_GT(animation->GetState("walk")->GetTime(), 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(animation->GetState("walk")->GetTime()), X(m_Object));

    // A destroyed renderer leaves the list.
    DestroySingleObject(renderer);
    EXPECT_TRUE(animation->GetContainedRenderers().empty());
    EXPECT_FALSE(animation->GetManagerNode().IsInList());
}

TEST_F(AnimationTest, MessagesAppearVerbatim)
{
    AnimationClip* generic = MakeClip("mecanim", 1);
    generic->SetAnimationType(2);
    Animation* animation = Make({MakeClip("walk", 1), generic});
    Animation* other = Make({MakeClip("run", 1)});
    {
        LogCapture log;
        EXPECT_EQ(1, animation->GetStateCount());
        EXPECT_TRUE(log.Contains("The AnimationClip 'mecanim' used by the Animation component 'Animated' must be "
                                 "marked as Legacy."));
    }
    {
        LogCapture log;
        EXPECT_TRUE(animation->Play("x", Animation::kStopSameLayer));
        EXPECT_TRUE(log.Contains("The animation state x could not be played because it couldn't be found!\nPlease "
                                 "attach an animation clip with the name 'x' or call this function only for existing "
                                 "animations."));
    }
    {
        LogCapture log;
        EXPECT_EQ(nullptr, animation->QueueCrossFade(*other->GetState("run"), 0, 0, 0));
        animation->CrossFade(*other->GetState("run"), 0, 0, true);
        EXPECT_EQ(2u, log.CountContaining("The animation state run could not be played because it is not attached to the "
                               "animation component!\nYou have to provide an animation state that is attached to the "
                               "same animation component."));
    }
    {
        LogCapture log;
        Animation* none = Make({});
        EXPECT_FALSE(none->Play(Animation::kStopSameLayer));
        EXPECT_TRUE(log.Entries().empty());
        none->SetClip(MakeClip("missing", 1));
        EXPECT_FALSE(none->Play(Animation::kStopSameLayer));
        EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
    }
}

TEST_F(AnimationTest, ADestroyedClipLeavesItsStatePlayingWithoutCurves)
{
    AnimationClip* doomed = MakeClip("doomed", 2, kWrapLoop, {0.5f});
    AnimationClip* kept = MakeClip("kept", 2, kWrapLoop);
    Animation* animation = Make({doomed, kept});
    AddScript(m_Object, TestClass("Receiver"));
    const double start = Now();
    animation->CrossFade("doomed", 0, Animation::kStopAll);
    AnimationState* state = animation->GetState("doomed");
    animation->GetState("kept")->SetEnabled(true);
    animation->GetState("kept")->SetWeight(1);
    animation->UpdateAnimation(start + 0.25);
    DestroySingleObject(doomed);
    EXPECT_EQ(nullptr, state->GetClip());
    animtest::Calls().clear();
    animation->UpdateAnimation(start + 1);  // rebinds before blending; the dead clip's event cannot fire
    EXPECT_TRUE(state->IsEnabled());
    EXPECT_EQ(1.0, state->GetTime());
    EXPECT_TRUE(animtest::Calls().empty());
    EXPECT_FLOAT_EQ(1.0f, X(m_Object));
}

namespace
{
// A higher layer takes its weight first and the lower layer blends into what is left; both on one layer
// share by their weights alone. The generic blend agrees with the fast one.
TEST_F(AnimationTest, AHigherLayerTakesItsWeightFirstAndTheLowerOneTheRest)
{
    for (bool generic : {false, true})
    {
        SCOPED_TRACE(generic ? "generic" : "fast");
        Animation* animation = Make({MakeClip("base", 2, kWrapLoop), MakeClip("top", 2, kWrapLoop)});
        animation->BuildAnimationStates();
        AnimationState* base = animation->GetState("base");
        AnimationState* top = animation->GetState("top");
        base->SetEnabled(true);
        base->SetTime(1.0f);
        base->SetWeight(1.0f);
        top->SetEnabled(true);
        top->SetTime(0.5f);
        top->SetWeight(0.6f);
        top->SetLayer(1);
        animation->SampleWithBlend(generic);
        EXPECT_FLOAT_EQ(0.6f * 0.5f + 0.4f * 1.0f, X(m_Object));
        top->SetLayer(0);
        animation->SampleWithBlend(generic);
        EXPECT_FLOAT_EQ((0.6f * 0.5f + 1.0f * 1.0f) / 1.6f, X(m_Object));
    }
}

// Each curve blends its layers afresh: with two curves each driven by both layers, the second gets the
// same shares as the first.
TEST_F(AnimationTest, EveryCurveBlendsTwoLayersWithTheSameShares)
{
    for (bool generic : {false, true})
    {
        SCOPED_TRACE(generic ? "generic" : "fast");
        AnimationClip* base = MakeClip("base", 2, kWrapLoop);
        AnimationClip* top = MakeClip("top", 2, kWrapLoop);
        for (AnimationClip* clip : {base, top})
        {
            AnimationClip::Vector3Curve body = clip->GetPositionCurves()[0];
            body.path = "Body";
            clip->GetPositionCurves().push_back(body);
            clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        Animation* animation = Make({base, top});
        Velto::GameObject* body = MakeGameObject("Body", &m_Object->GetTransform());
        animation->BuildAnimationStates();
        AnimationState* lower = animation->GetState("base");
        AnimationState* upper = animation->GetState("top");
        lower->SetEnabled(true);
        lower->SetTime(1.0f);
        lower->SetWeight(1.0f);
        upper->SetEnabled(true);
        upper->SetTime(0.5f);
        upper->SetWeight(0.6f);
        upper->SetLayer(1);
        animation->SampleWithBlend(generic);
        EXPECT_FLOAT_EQ(0.6f * 0.5f + 0.4f * 1.0f, X(m_Object));
        EXPECT_FLOAT_EQ(0.6f * 0.5f + 0.4f * 1.0f, X(body));
    }
}

// A queued play asked to start now starts at once and drops what was queued before; one asked to wait
// joins the queue behind the playing state.
TEST_F(AnimationTest, AQueuedPlayAskedToStartNowStartsAtOnce)
{
    Animation* animation = Make({MakeClip("walk", 1, kWrapLoop), MakeClip("jump", 1, kWrapOnce)});
    animation->Play("walk", Animation::kStopSameLayer);
    animation->QueueCrossFade("jump", 0.0f, 0, Animation::kStopSameLayer);
    ASSERT_EQ(1u, animation->GetQueue().size());
    EXPECT_FALSE(animation->IsPlaying("jump"));
    AnimationState* now = animation->QueueCrossFade("jump", 0.0f, 1, Animation::kStopSameLayer);
    ASSERT_NE(nullptr, now);
    EXPECT_TRUE(now->IsEnabled());
    EXPECT_TRUE(animation->IsPlaying("jump"));
    EXPECT_FALSE(animation->GetState("walk")->IsEnabled()) << "stopped on its layer";
    EXPECT_TRUE(animation->GetQueue().empty());
}
} // namespace

namespace
{
// The component's wrap mode stands in for clips that leave theirs at the default: a looping component keeps
// such a clip playing past its end, while a clip with a mode of its own keeps that.
TEST_F(AnimationTest, TheComponentsWrapModeAppliesToClipsWithoutTheirOwn)
{
    Animation* animation = Make({MakeClip("walk", 1), MakeClip("jump", 1, kWrapOnce)});
    animation->SetWrapMode(kWrapLoop);
    const double start = Now();
    animation->Play("walk", Animation::kStopSameLayer);
    animation->UpdateAnimation(start + 1.5);
    EXPECT_TRUE(animation->IsPlaying("walk"));
    animation->Play("jump", Animation::kStopSameLayer);
    animation->UpdateAnimation(start + 3);
    EXPECT_FALSE(animation->IsPlaying("jump"));
}

// A queued play with a fade starts that long before the playing state ends, so the fade ends with it.
TEST_F(AnimationTest, AQueuedFadeStartsItsLengthBeforeThePlayingStateEnds)
{
    Animation* animation = Make({MakeClip("walk", 1, kWrapOnce), MakeClip("jump", 1, kWrapOnce)});
    const double start = Now();
    animation->Play("walk", Animation::kStopSameLayer);
    animation->QueueCrossFade("jump", 0.3f, 0, Animation::kStopSameLayer);
    animation->UpdateAnimation(start + 0.5);
    EXPECT_EQ(1u, animation->GetQueue().size()) << "0.5 s left";
    animation->UpdateAnimation(start + 0.8);
    EXPECT_TRUE(animation->GetQueue().empty()) << "0.2 s left: inside the fade";
    EXPECT_TRUE(animation->IsPlaying("jump"));
}
} // namespace

namespace
{
// A state whose clip does not animate a curve takes no share of it: the root follows the one state that moves
// it, whatever weight the other has, and the child follows the other alone.
TEST_F(AnimationTest, AStateWithoutACurveTakesNoShareOfIt)
{
    for (bool generic : {false, true})
    {
        SCOPED_TRACE(generic ? "generic" : "fast");
        Animation* animation = Make({MakeClip("root", 2, kWrapLoop), MakeClip("child", 2, kWrapLoop, {}, "OnTime", "Body")});
        Velto::GameObject* body = MakeGameObject("Body", &m_Object->GetTransform());
        animation->BuildAnimationStates();
        AnimationState* root = animation->GetState("root");
        AnimationState* child = animation->GetState("child");
        root->SetEnabled(true);
        root->SetTime(1.0f);
        root->SetWeight(0.6f);
        child->SetEnabled(true);
        child->SetTime(0.5f);
        child->SetWeight(0.2f);
        animation->SampleWithBlend(generic);
        EXPECT_FLOAT_EQ(1.0f, X(m_Object));
        EXPECT_FLOAT_EQ(0.5f, X(body));
    }
}
} // namespace
