// UI2DSpriteAnimation: steps through an array of engine sprites, forwards or backwards, showing each on the
// object's sprite renderer or else its UI2DSprite. It plays while enabled; a one-shot run disables it at
// its end.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"

namespace kit
{
class UI2DSprite;

class UI2DSpriteAnimation : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UI2DSpriteAnimation>& b);
    void Ctor();

    bool get_isPlaying() { return get_enabled(); }
    int32_t get_framesPerSecond() { return framerate; }
    void set_framesPerSecond(int32_t value) { framerate = value; }
    // Enables the animation; a finished one-shot run starts again from its first frame.
    void Play();
    void Pause() { set_enabled(false); }
    void ResetToBeginning();

    void Start() { Play(); }
    void Update();

    int32_t framerate;
    bool ignoreTimeScale;
    bool loop;
    zx::Ref<zx::Array<zx::Ref<api::Sprite>>> frames;

private:
    int32_t FrameCount() { return frames.IsNull() ? 0 : frames->GetLength(); }
    float Now();
    void UpdateSprite();

    zx::Ref<api::SpriteRenderer> mVeltoSprite;
    zx::Ref<UI2DSprite> mZudaSprite;
    int32_t mIndex;
    float mUpdate;
};
} // namespace kit
