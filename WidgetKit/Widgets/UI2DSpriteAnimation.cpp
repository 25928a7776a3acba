// The engine sprite animation's steps.
#include "WidgetKit/Widgets/UI2DSpriteAnimation.h"

#include <cmath>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UI2DSprite.h"

namespace kit
{
// Plays an array of sprites by moving mIndex one frame at a time, with the sign of framerate
// giving the direction. Play and ResetToBeginning choose the index and show it through
// UpdateSprite, which also sets mUpdate, the time the next frame is due. Update waits for that
// time, advances and calls UpdateSprite again. The component's enabled flag is the playing state,
// and it is switched off when a one-shot run ends, when there are no frames or when there is
// nothing to show them on.
void UI2DSpriteAnimation::Describe(zx::ClassBuilder<UI2DSpriteAnimation>& b)
{
    b.Field("framerate", &UI2DSpriteAnimation::framerate).Public();
    b.Field("ignoreTimeScale", &UI2DSpriteAnimation::ignoreTimeScale).Public();
    b.Field("loop", &UI2DSpriteAnimation::loop).Public();
    b.Field("frames", &UI2DSpriteAnimation::frames).Public();
    b.Field("mVeltoSprite", &UI2DSpriteAnimation::mVeltoSprite).NonSerialized();
    b.Field("mZudaSprite", &UI2DSpriteAnimation::mZudaSprite).NonSerialized();
    b.Field("mIndex", &UI2DSpriteAnimation::mIndex).NonSerialized();
    b.Field("mUpdate", &UI2DSpriteAnimation::mUpdate).NonSerialized();
    b.Method<&UI2DSpriteAnimation::get_isPlaying>("get_isPlaying");
    b.Method<&UI2DSpriteAnimation::get_framesPerSecond>("get_framesPerSecond");
    b.Method<&UI2DSpriteAnimation::set_framesPerSecond>("set_framesPerSecond");
    b.Method<&UI2DSpriteAnimation::Play>("Play");
    b.Method<&UI2DSpriteAnimation::Pause>("Pause");
    b.Method<&UI2DSpriteAnimation::ResetToBeginning>("ResetToBeginning");
}

void UI2DSpriteAnimation::Ctor()
{
    framerate = 20;
    ignoreTimeScale = true;
    loop = true;
}

float UI2DSpriteAnimation::Now()
{
    // The kit's test clock stands in for both clocks when a test drives it.
    const UITweener::TestClock& clock = UITweener::Clock();
    if (ignoreTimeScale)
        return clock.active ? clock.unscaledTime : RealTime::get_time();
    return clock.active ? clock.time : api::Time::get_time();
}

void UI2DSpriteAnimation::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // Only a stopped one-shot run at its end is rewound. With 10 frames, index 9 going forwards
    // would step to 10, so it restarts at 0, and index 0 going backwards restarts at 9. A run
    // paused at index 4 resumes there.
    if (!get_enabled() && !loop)
    {
        const int32_t next = framerate > 0 ? mIndex + 1 : mIndex - 1;
        if (next < 0 || next >= count)
            mIndex = framerate < 0 ? count - 1 : 0;
    }
    // Must come before UpdateSprite, which disables the component again if it finds no target.
    set_enabled(true);
    UpdateSprite();
}

void UI2DSpriteAnimation::ResetToBeginning()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    mIndex = framerate < 0 ? count - 1 : 0;
    UpdateSprite();
}

void UI2DSpriteAnimation::Update()
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    // A zero rate holds the current frame while the animation still counts as playing.
    if (framerate == 0)
        return;
    const float now = Now();
    // At most one frame is advanced per call. The next due time is counted from now, so a long
    // pause between updates does not skip frames.
    if (!(mUpdate < now))
        return;
    mUpdate = now;
    const int32_t next = framerate > 0 ? mIndex + 1 : mIndex - 1;
    // The index stays on the last frame shown, which is how Play later recognises a finished run.
    if (!loop && (next < 0 || next >= count))
    {
        set_enabled(false);
        return;
    }
    // In a loop of 10 frames, 10 wraps to 0 and -1 wraps to 9.
    mIndex = ZUDAMath::RepeatIndex(next, count);
    UpdateSprite();
}

void UI2DSpriteAnimation::UpdateSprite()
{
    // Looked up on first use and kept. If the object has both components, the sprite renderer is
    // the one that gets the frames.
    if (!mVeltoSprite && !mZudaSprite)
    {
        mVeltoSprite = GetComponent<api::SpriteRenderer>();
        mZudaSprite = GetComponent<UI2DSprite>();
        if (!mVeltoSprite && !mZudaSprite)
        {
            set_enabled(false);
            return;
        }
    }
    // The interval is positive for either direction: 20 and -20 both give 0.05 seconds. Zero is
    // skipped because it has no interval.
    if (framerate != 0)
        mUpdate = Now() + std::abs(1.0f / static_cast<float>(framerate));
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // The frame array may have shrunk since the index was set.
    mIndex = ZUDAMath::RepeatIndex(mIndex, count);
    zx::Ref<api::Sprite> frame = (*frames)[mIndex];
    if (mVeltoSprite)
        mVeltoSprite->set_sprite(frame);
    else
        mZudaSprite->nextSprite = frame;
}
} // namespace kit
