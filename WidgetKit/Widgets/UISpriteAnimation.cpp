// The atlas sprite animation's frame list and playback.
#include "WidgetKit/Widgets/UISpriteAnimation.h"

#include <algorithm>
#include <vector>

#include "Platform/Zentrix/StringCompare.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace kit
{
namespace
{
// The unscaled frame time, from the kit's test clock when a test drives it.
float SpriteAnimationDeltaTime()
{
    const UITweener::TestClock& clock = UITweener::Clock();
    return clock.active ? clock.unscaledDeltaTime : RealTime::get_deltaTime();
}
} // namespace

// The four settings are stored; the frame list and playback position are not, so Start has to
// build the list again.
void UISpriteAnimation::Describe(zx::ClassBuilder<UISpriteAnimation>& b)
{
    // Update also runs in the editor because of this, which is why it checks that the application
    // is playing.
    b.Attribute<api::ExecuteInEditMode>();
    // Puts a UISprite on the same object, where RebuildSpriteList looks for it with GetComponent.
    b.Attribute<api::RequireComponent>(zx::ClassOf<UISprite>());
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Sprite Animation");
    b.Field("mFPS", &UISpriteAnimation::mFPS).SerializeField().HideInInspector();
    b.Field("mPrefix", &UISpriteAnimation::mPrefix).SerializeField().HideInInspector();
    b.Field("mLoop", &UISpriteAnimation::mLoop).SerializeField().HideInInspector();
    b.Field("mSnap", &UISpriteAnimation::mSnap).SerializeField().HideInInspector();
    b.Field("mSprite", &UISpriteAnimation::mSprite).NonSerialized();
    b.Field("mDelta", &UISpriteAnimation::mDelta).NonSerialized();
    b.Field("mIndex", &UISpriteAnimation::mIndex).NonSerialized();
    b.Field("mActive", &UISpriteAnimation::mActive).NonSerialized();
    b.Field("mSpriteNames", &UISpriteAnimation::mSpriteNames).NonSerialized();
    b.Method<&UISpriteAnimation::get_frames>("get_frames");
    b.Method<&UISpriteAnimation::get_framesPerSecond>("get_framesPerSecond");
    b.Method<&UISpriteAnimation::set_framesPerSecond>("set_framesPerSecond");
    b.Method<&UISpriteAnimation::get_namePrefix>("get_namePrefix");
    b.Method<&UISpriteAnimation::set_namePrefix>("set_namePrefix");
    b.Method<&UISpriteAnimation::get_loop>("get_loop");
    b.Method<&UISpriteAnimation::set_loop>("set_loop");
    b.Method<&UISpriteAnimation::get_isPlaying>("get_isPlaying");
    b.Method<&UISpriteAnimation::RebuildSpriteList>("RebuildSpriteList");
    b.Method<&UISpriteAnimation::Play>("Play");
    b.Method<&UISpriteAnimation::Pause>("Pause");
    b.Method<&UISpriteAnimation::ResetToBeginning>("ResetToBeginning");
}

// Playback begins without a call to Play. The empty list made here lets get_frames and Update
// count frames before Start has run.
void UISpriteAnimation::Ctor()
{
    mFPS = 30;
    mPrefix = zx::Str("");
    mLoop = true;
    mSnap = true;
    mActive = true;
    mSpriteNames = zx::New<zx::List<zx::Ref<zx::String>>>();
}

void UISpriteAnimation::set_namePrefix(zx::Ref<zx::String> value)
{
    if (zx::String::Equals(mPrefix, value))
        return;
    mPrefix = value;
    RebuildSpriteList();
}

// Finds the sprite on first use, then collects the matching names. The list is cleared before the
// early returns, so a missing sprite or atlas leaves no frames instead of stale ones. mIndex is
// left alone: ShowFrame ignores one past the new end, and Update wraps it at its next step.
void UISpriteAnimation::RebuildSpriteList()
{
    if (!mSprite)
        mSprite = GetComponent<UISprite>();
    if (mSpriteNames.IsNull())
        mSpriteNames = zx::New<zx::List<zx::Ref<zx::String>>>();
    mSpriteNames->Clear();
    if (!mSprite || !mSprite->get_atlas())
        return;
    zx::Ref<zx::List<zx::Ref<UISpriteData>>> entries = mSprite->get_atlas()->get_spriteList();
    if (entries.IsNull())
        return;
    // A null or empty prefix takes each named entry.
    const bool everything = zx::String::IsNullOrEmpty(mPrefix);
    std::vector<zx::Ref<zx::String>> names;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        zx::Ref<UISpriteData> entry = (*entries)[i];
        if (entry.IsNull() || entry->name.IsNull())
            continue;
        if (everything || entry->name->StartsWith(mPrefix))
            names.push_back(entry->name);
    }
    // Entries with equal names keep their atlas order, as the sort is stable.
    std::stable_sort(names.begin(), names.end(), [](const zx::Ref<zx::String>& a, const zx::Ref<zx::String>& b) {
        return zx::CompareStringsDefault(a, b) < 0;
    });
    for (const zx::Ref<zx::String>& name : names)
        mSpriteNames->Add(name);
}

// Restarts playback even after Pause. Before the sprite is found or while there are no frames,
// only the state is reset and nothing is shown.
void UISpriteAnimation::ResetToBeginning()
{
    mActive = true;
    mIndex = 0;
    if (mSprite && mSpriteNames->Count() > 0)
        ShowFrame();
}

void UISpriteAnimation::Start()
{
    RebuildSpriteList();
}

void UISpriteAnimation::Update()
{
    // One frame has nothing to flip to, and a rate of zero or less would spoil the division below.
    // Time is added after this test, so a pause does not build up a backlog.
    if (!mActive || mSpriteNames->Count() < 2 || !api::Application::get_isPlaying() || mFPS <= 0)
        return;
    mDelta += SpriteAnimationDeltaTime();
    const float rate = 1.0f / static_cast<float>(mFPS);
    // Strictly later than one frame's time; one frame per update, so a backlog is worked off gradually.
    if (!(rate < mDelta))
        return;
    // Keeps the remainder so the average rate holds: at 30 frames per second a frame lasts about
    // 0.033, and an accumulated 0.05 leaves about 0.017 for the next.
    mDelta = rate > 0.0f ? mDelta - rate : 0.0f;
    // With four frames, index 3 becomes 4 and wraps to 0. Without looping this also stops
    // playback, and since ShowFrame is then skipped the last frame stays visible.
    if (++mIndex >= mSpriteNames->Count())
    {
        mIndex = 0;
        mActive = mLoop;
    }
    if (mActive)
        ShowFrame();
}

void UISpriteAnimation::ShowFrame()
{
    if (!mSprite || mIndex < 0 || mIndex >= mSpriteNames->Count())
        return;
    // The name has to change first, because MakePixelPerfect sizes the sprite from the entry it
    // now names.
    mSprite->set_spriteName((*mSpriteNames)[mIndex]);
    if (mSnap)
        mSprite->MakePixelPerfect();
}
} // namespace kit
