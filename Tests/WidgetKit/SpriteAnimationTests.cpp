// The sprite animations on the kit's test clock: frame lists by prefix in the default string order, the
// strict frame timing, one-shot runs and their restart, backward steps, and the components' own guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/WidgetKit/KitDrawFixture.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UI2DSprite.h"
#include "WidgetKit/Widgets/UI2DSpriteAnimation.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteAnimation.h"

namespace
{
using kit::UI2DSpriteAnimation;
using kit::UISpriteAnimation;

// Drives small scenes by hand. m_Sprite, m_Renderer and m_Frames belong to the animation built
// last, so Shown() and ShownFrame() stop following an earlier one once NewAnimation or NewFrames
// runs again.
class SpriteAnimationTest : public KitDrawFixture
{
protected:
    void SetUp() override
    {
        KitDrawFixture::SetUp();
        kit::UITweener::Clock().active = true;
        m_Atlas = NewObject("Atlas")->AddComponent<kit::UIAtlas>();
        // Listed out of order so that sorting shows. The prefix walk picks three of them, idle is
        // a single match, and Walk3 misses the prefix by its capital alone.
        for (const char* name : {"walk2", "idle", "walk10", "walk1", "Walk3"})
        {
            zx::Ref<kit::UISpriteData> sd = zx::New<kit::UISpriteData>();
            sd->name = zx::Str(name);
            sd->SetRect(0, 0, 8, 8);
            m_Atlas->get_spriteList()->Add(sd);
        }
    }
    void TearDown() override
    {
        m_Atlas = nullptr;
        KitDrawFixture::TearDown();
    }

    // An atlas sprite animated through the entries beginning with `prefix`, started.
    zx::Ref<UISpriteAnimation> NewAnimation(const char* prefix, int fps, bool loop = true)
    {
        zx::Ref<api::GameObject> go = NewObject("Animated");
        m_Sprite = go->AddComponent<kit::UISprite>();
        m_Sprite->set_atlas(m_Atlas);
        zx::Ref<UISpriteAnimation> anim = go->AddComponent<UISpriteAnimation>();
        anim->set_namePrefix(zx::Str(prefix));
        anim->set_framesPerSecond(fps);
        anim->set_loop(loop);
        anim->mSnap = false;
        // A frame of zero length gives the new components their first update without using up
        // frame time; the reset then puts the run on its first entry.
        Advance(0.0f);
        anim->ResetToBeginning();
        return anim;
    }
    // One frame of `seconds` on both clocks.
    void Advance(float seconds)
    {
        kit::UITweener::TestClock& clock = kit::UITweener::Clock();
        // Written before Step because the components read the clock during that step. Deltas and
        // absolute times move by the same amount, so code using either sees one consistent frame.
        clock.deltaTime = clock.unscaledDeltaTime = seconds;
        clock.time += seconds;
        clock.unscaledTime += seconds;
        Step();
    }
    std::string Shown() { return zx::ToUtf8(m_Sprite->get_spriteName()); }

    zx::Ref<api::Sprite> NewEngineSprite()
    {
        Sprite* native = Create<Sprite>();
        native->m_Rect = Rectf(0, 0, 4, 4);
        return zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(native)));
    }
    // An engine sprite animation over `count` frames on a sprite renderer, started.
    zx::Ref<UI2DSpriteAnimation> NewFrames(int count, int framerate, bool loop)
    {
        zx::Ref<api::GameObject> go = NewObject("Frames");
        m_Renderer = go->AddComponent<api::SpriteRenderer>();
        zx::Ref<UI2DSpriteAnimation> anim = go->AddComponent<UI2DSpriteAnimation>();
        anim->frames = zx::Array<zx::Ref<api::Sprite>>::New(count);
        m_Frames.clear();
        for (int i = 0; i < count; ++i)
        {
            m_Frames.push_back(NewEngineSprite());
            (*anim->frames)[i] = m_Frames.back();
        }
        anim->framerate = framerate;
        anim->loop = loop;
        // Starts the component without a reset, so even a backward run shows frame 0 first. A test
        // that wants it to begin on the last frame calls ResetToBeginning itself.
        Advance(0.0f);
        return anim;
    }
    // Position in m_Frames of the sprite the native renderer holds, or -1 when it is none of them.
    // The renderer holds a native sprite and m_Frames script wrappers, so they are matched by
    // instance ID.
    int ShownFrame()
    {
        auto* renderer = static_cast<SpriteRenderer*>(Scripting::GetCachedPtrFromScriptingWrapper(m_Renderer.Get()));
        const int shown = renderer->GetSprite().GetInstanceID();
        for (size_t i = 0; i < m_Frames.size(); ++i)
            if (Scripting::GetInstanceIDFromScriptingWrapper(m_Frames[i].Get()) == shown)
                return static_cast<int>(i);
        return -1;
    }

    zx::Ref<kit::UIAtlas> m_Atlas;
    zx::Ref<kit::UISprite> m_Sprite;
    zx::Ref<api::SpriteRenderer> m_Renderer;
    std::vector<zx::Ref<api::Sprite>> m_Frames;
};

TEST_F(SpriteAnimationTest, FramesArePrefixedEntriesInTheDefaultStringOrder)
{
    zx::Ref<UISpriteAnimation> anim = NewAnimation("walk", 10);
    // Case-sensitive prefix; numbers sort as text.
    ASSERT_EQ(3, anim->get_frames());
    std::vector<std::string> seen{Shown()};
    // At 10 per second a frame lasts 0.1 s, so each 0.11 s step moves on by one and the third
    // wraps to walk1. walk10 precedes walk2 because the digit 1 sorts before 2.
    for (int i = 0; i < 3; ++i)
    {
        Advance(0.11f);
        seen.push_back(Shown());
    }
    EXPECT_EQ((std::vector<std::string>{"walk1", "walk10", "walk2", "walk1"}), seen);

    anim->set_namePrefix(zx::Str(""));
    EXPECT_EQ(5, anim->get_frames());
    // A single frame: the sprite is left as it is.
    anim->set_namePrefix(zx::Str("idle"));
    EXPECT_EQ(1, anim->get_frames());
    // Each step is worth five frames at this rate, yet the sprite keeps walk1, where the loop
    // above ended, and is not switched to idle.
    for (int i = 0; i < 5; ++i)
    {
        Advance(0.5f);
        EXPECT_EQ("walk1", Shown());
    }
}

TEST_F(SpriteAnimationTest, AFrameAdvancesOnlyOnceItsTimeIsStrictlyPast)
{
    NewAnimation("walk", 10);
    std::vector<int> changes;
    std::string last = Shown();
    // Time left over is carried on: update 4 reaches 0.12 s and keeps 0.02, so update 7 reaches
    // 0.11 and passes again. A timer set back to zero at each change would give 4 and 8.
    for (int update = 1; update <= 8; ++update)
    {
        Advance(0.03f);
        if (Shown() != last)
            changes.push_back(update);
        last = Shown();
    }
    EXPECT_EQ((std::vector<int>{4, 7}), changes);

    NewAnimation("walk", 10);
    Advance(0.1f);
    EXPECT_EQ("walk1", Shown());
    Advance(0.001f);
    EXPECT_EQ("walk10", Shown());
}

TEST_F(SpriteAnimationTest, AOneShotStopsOnItsLastFrameAndARateOfZeroOrLessStandsStill)
{
    zx::Ref<UISpriteAnimation> anim = NewAnimation("walk", 10, false);
    std::vector<std::string> seen;
    // Two steps reach the last of the three frames; the other two must neither wrap nor move it.
    for (int i = 0; i < 4; ++i)
    {
        Advance(0.11f);
        seen.push_back(Shown());
    }
    EXPECT_EQ((std::vector<std::string>{"walk10", "walk2", "walk2", "walk2"}), seen);
    EXPECT_FALSE(anim->get_isPlaying());
    anim->ResetToBeginning();
    EXPECT_TRUE(anim->get_isPlaying());
    EXPECT_EQ("walk1", Shown());

    // A negative rate does not play this animation backward, unlike UI2DSpriteAnimation in the
    // next test.
    for (int fps : {0, -5})
    {
        SCOPED_TRACE(fps);
        NewAnimation("walk", fps);
        for (int i = 0; i < 3; ++i)
            Advance(1.0f);
        EXPECT_EQ("walk1", Shown());
    }
}

TEST_F(SpriteAnimationTest, EngineSpritesStepBackwardAndWrap)
{
    zx::Ref<UI2DSpriteAnimation> anim = NewFrames(3, -10, true);
    EXPECT_TRUE(anim->get_isPlaying());
    std::vector<int> seen{ShownFrame()};
    // Stepping back from frame 0 wraps to frame 2, on the first step and again on the fourth.
    for (int i = 0; i < 4; ++i)
    {
        Advance(0.11f);
        seen.push_back(ShownFrame());
    }
    EXPECT_EQ((std::vector<int>{0, 2, 1, 0, 2}), seen);
}

TEST_F(SpriteAnimationTest, PlayRestartsAFinishedOneShotFromItsStart)
{
    struct Case
    {
        int framerate;
        std::vector<int> run;
        int restart;
    };
    // Reset first: a backward run starts on the last frame.
    const Case cases[] = {{10, {0, 1, 2, 2}, 0}, {-10, {2, 1, 0, 0}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.framerate);
        zx::Ref<UI2DSpriteAnimation> anim = NewFrames(3, c.framerate, false);
        anim->ResetToBeginning();
        std::vector<int> seen{ShownFrame()};
        // run[0] is the frame shown right after the reset, so stepping starts at 1. The last step
        // of each case tries to go past the end and has to stay there.
        for (size_t i = 1; i < c.run.size(); ++i)
        {
            Advance(0.11f);
            seen.push_back(ShownFrame());
        }
        EXPECT_EQ(c.run, seen);
        EXPECT_FALSE(anim->get_isPlaying());
        // Play on a finished run goes back to its start in the direction of travel: frame 0 for
        // 10, frame 2 for -10.
        anim->Play();
        EXPECT_TRUE(anim->get_isPlaying());
        EXPECT_EQ(c.restart, ShownFrame());
    }
}

TEST_F(SpriteAnimationTest, EngineSpritesGoToTheWidgetOrDisableWithoutATarget)
{
    zx::Ref<api::GameObject> go = NewObject("Widget Frames");
    zx::Ref<kit::UI2DSprite> widget = go->AddComponent<kit::UI2DSprite>();
    zx::Ref<UI2DSpriteAnimation> anim = go->AddComponent<UI2DSpriteAnimation>();
    anim->frames = zx::Array<zx::Ref<api::Sprite>>::New(2);
    (*anim->frames)[0] = NewEngineSprite();
    (*anim->frames)[1] = NewEngineSprite();
    Advance(0.0f);
    // The rate is left at the component's default; the check needs 0.06 s to be past one frame at
    // that rate but not past two.
    Advance(0.06f);
    Advance(0.0f); // the widget takes its next sprite at its own update
    EXPECT_EQ((*anim->frames)[1].Get(), widget->get_sprite2D().Get());

    // Has frames but neither a widget nor a sprite renderer on its object, so it stops itself.
    zx::Ref<UI2DSpriteAnimation> bare = NewObject("Bare")->AddComponent<UI2DSpriteAnimation>();
    bare->frames = anim->frames;
    Advance(0.0f);
    EXPECT_FALSE(bare->get_isPlaying());

    zx::Ref<UI2DSpriteAnimation> empty = NewObject("Empty")->AddComponent<UI2DSpriteAnimation>();
    Advance(0.0f);
    EXPECT_FALSE(empty->get_isPlaying());
}
} // namespace
