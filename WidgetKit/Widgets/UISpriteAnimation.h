// UISpriteAnimation: flips its atlas sprite through the atlas entries whose names begin with a prefix, in
// name order (the default string comparison, so "f10" comes before "f2"), at a fixed frame rate on the
// unscaled clock.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UISprite;

class UISpriteAnimation : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UISpriteAnimation>& b);
    void Ctor();

    int32_t get_frames() { return mSpriteNames->Count(); }
    int32_t get_framesPerSecond() { return mFPS; }
    void set_framesPerSecond(int32_t value) { mFPS = value; }
    zx::Ref<zx::String> get_namePrefix() { return mPrefix; }
    // A different prefix rebuilds the frame list at once.
    void set_namePrefix(zx::Ref<zx::String> value);
    bool get_loop() { return mLoop; }
    void set_loop(bool value) { mLoop = value; }
    bool get_isPlaying() { return mActive; }

    // The frame names: the atlas entries beginning with the prefix, sorted.
    void RebuildSpriteList();
    void Play() { mActive = true; }
    void Pause() { mActive = false; }
    void ResetToBeginning();

    void Start();
    void Update();

    int32_t mFPS;
    zx::Ref<zx::String> mPrefix;
    bool mLoop;
    bool mSnap;

private:
    void ShowFrame();

    zx::Ref<UISprite> mSprite;
    float mDelta;
    int32_t mIndex;
    bool mActive;
    zx::Ref<zx::List<zx::Ref<zx::String>>> mSpriteNames;
};
} // namespace kit
