// The scene's sound: the looping theme, the effects on two sources with a random clip and pitch, the
// fade-in at scene start, the two mute settings and the slow-motion low-pass filters. `HUDFPS` is the small
// frame-rate label.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UILabel.h"

namespace game
{

class Music : public api::DuruZizezodov
{
public:
    using Clips = zx::Array<zx::Ref<api::AudioClip>>;
    using Filters = zx::List<zx::Ref<api::AudioLowPassFilter>>;

    static void Describe(zx::ClassBuilder<Music>& b);
    void Ctor();

    // The live instance; the static operations do nothing while there is none.
    static inline zx::Ref<Music> This;

    static void PlayCommonSound(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume);
    static void PlayAvatarJump(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume);
    static void PlayAvatarLanding(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume);
    static void PlayCrafting();
    static void PlayAmbient();
    static void set_muteMusic(bool value);
    static void set_muteSound(bool value);
    static zx::Ref<Filters> AddLowPassFilter();
    static void RemoveLowPassFilter();

    void Play(zx::Ref<api::AudioSource> source, zx::Ref<api::AudioClip> clip, float minPitch, float maxPitch, bool loop,
              float volume);

    void OnEnable();
    void Start();
    void Update();

    zx::Ref<api::AudioSource> avatar;
    zx::Ref<api::AudioSource> commonSource;
    zx::Ref<api::AudioSource> music;
    zx::Ref<api::AudioClip> intro;
    zx::Ref<api::AudioClip> mainTheme;
    float fadeInTime;
    float currentFadeIn;
    float pitchMultiplier;

private:
    static void PlayRandom(zx::Ref<api::AudioSource> Music::*source, zx::Ref<Clips> clips, float minPitch,
                           float maxPitch, bool loop, float volume);
};

class HUDFPS : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<HUDFPS>& b);
    void Ctor();

    void Start();
    void Update();

    float updateInterval;
    float accum;
    int32_t frames;
    float timeleft;
    zx::Ref<kit::UILabel> fpsLabel;
};

void RegisterMusicClasses(const char* image);

} // namespace game
