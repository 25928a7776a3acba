// The scene's sound component and the frame-rate label.
#include "Game/Play/Music.h"

#include <algorithm>
#include <vector>

#include "Game/GameState.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace game
{

// Plays effects and a looping theme through three audio sources, and shows an averaged frame rate
// on a label. The static calls go through the shared instance in This, which has to be enabled
// first; the effect calls pick a random clip and end in Play, where the mute setting is checked
// and the pitch is scaled. The low-pass calls change that same pitch factor, so later effects
// follow the slowed theme. Update serves only the opening fade and then switches itself off.
void Music::Describe(zx::ClassBuilder<Music>& b)
{
    b.Static("This", &Music::This).Public();
    b.Field("avatar", &Music::avatar).Public();
    b.Field("commonSource", &Music::commonSource).Public();
    b.Field("music", &Music::music).Public();
    b.Field("intro", &Music::intro).Public();
    b.Field("mainTheme", &Music::mainTheme).Public();
    b.Field("fadeInTime", &Music::fadeInTime).Public();
    b.Field("currentFadeIn", &Music::currentFadeIn).NonSerialized();
    b.Field("pitchMultiplier", &Music::pitchMultiplier).NonSerialized();
    b.Method<&Music::PlayCommonSound>("PlayCommonSound");
    b.Method<&Music::PlayAvatarJump>("PlayAvatarJump");
    b.Method<&Music::PlayAvatarLanding>("PlayAvatarLanding");
    b.Method<&Music::PlayCrafting>("PlayCrafting");
    b.Method<&Music::PlayAmbient>("PlayAmbient");
    b.Method<&Music::set_muteMusic>("set_muteMusic");
    b.Method<&Music::set_muteSound>("set_muteSound");
    b.Method<&Music::AddLowPassFilter>("AddLowPassFilter");
    b.Method<&Music::RemoveLowPassFilter>("RemoveLowPassFilter");
    b.Method<&Music::Play>("Play");
}

void Music::Ctor() { pitchMultiplier = 1.0f; }

// While one instance lives, a second does not replace it, and the static calls keep going to the
// first.
void Music::OnEnable()
{
    // A destroyed instance of an earlier scene equals null here.
    if (!This)
        This = zx::Ref<Music>(this);
}

void Music::Start()
{
    currentFadeIn = fadeInTime;
    // Both volumes drop to zero before the theme starts, so that it is not heard at full volume
    // before the first Update. The avatar source takes no part in the fade.
    commonSource->set_volume(0.0f);
    music->set_volume(0.0f);
    PlayAmbient();
}

void Music::Update()
{
    currentFadeIn -= api::Time::get_deltaTime();
    // With a fadeInTime of 2, half a second in leaves 1.5, and 1 - 0.75 gives a volume of 0.25.
    // Until the fade ends, this also overwrites the volume Play sets on commonSource.
    float volume = 1.0f - api::Mathf::Clamp01(currentFadeIn / fadeInTime);
    if (currentFadeIn < 0.0f)
    {
        // Disabling ends the Update calls; the static calls do not depend on it and go on working.
        set_enabled(false);
        volume = 1.0f;
    }
    commonSource->set_volume(volume);
    music->set_volume(volume);
}

// The source comes as a member pointer so that it is read from This only after the null check.
void Music::PlayRandom(zx::Ref<api::AudioSource> Music::*source, zx::Ref<Clips> clips, float minPitch, float maxPitch,
                       bool loop, float volume)
{
    if (!clips || clips->GetLength() == 0 || !This)
        return;
    // The integer Range excludes its upper bound, so three clips give 0, 1 or 2.
    const int32_t index = api::Random::Range(0, clips->GetLength());
    This->Play((*This).*source, (*clips)[index], minPitch, maxPitch, loop, volume);
}

void Music::PlayCommonSound(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume)
{
    PlayRandom(&Music::commonSource, clips, minPitch, maxPitch, loop, volume);
}
void Music::PlayAvatarJump(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume)
{
    PlayRandom(&Music::avatar, clips, minPitch, maxPitch, loop, volume);
}
void Music::PlayAvatarLanding(zx::Ref<Clips> clips, float minPitch, float maxPitch, bool loop, float volume)
{
    PlayRandom(&Music::avatar, clips, minPitch, maxPitch, loop, volume);
}

void Music::Play(zx::Ref<api::AudioSource> source, zx::Ref<api::AudioClip> clip, float minPitch, float maxPitch, bool loop,
                 float volume)
{
    if (GameState::get_muteSounds())
        return;
    source->set_loop(loop);
    source->set_volume(volume);
    // A random pitch of 1.0 becomes 0.9 while the low-pass filters are on.
    source->set_pitch(api::Random::Range(minPitch, maxPitch) * pitchMultiplier);
    source->set_clip(clip);
    source->Play();
}

// This shares commonSource with PlayCommonSound, so either one cuts off what the other is playing.
void Music::PlayCrafting()
{
    if (!This || GameState::get_muteSounds())
        return;
    api::AudioSource& source = *This->commonSource;
    source.set_pitch(This->pitchMultiplier);
    source.set_clip(This->intro);
    source.set_loop(false);
    source.Play();
}

void Music::PlayAmbient()
{
    if (!This || GameState::get_muteMusic())
        return;
    api::AudioSource& source = *This->music;
    source.set_clip(This->mainTheme);
    source.set_loop(true);
    source.Play();
}

// When unmuting, the stored setting must already be off, because PlayAmbient reads it and returns
// while it is on.
void Music::set_muteMusic(bool value)
{
    if (!This)
        return;
    if (value)
        This->music->Stop();
    else
        PlayAmbient();
}

// Muting silences what is playing now. Unmuting needs no action, since Play checks the setting for
// each new sound.
void Music::set_muteSound(bool value)
{
    if (!This || !value)
        return;
    This->avatar->Stop();
    This->commonSource->Stop();
}

zx::Ref<Music::Filters> Music::AddLowPassFilter()
{
    zx::Ref<Filters> added = zx::New<Filters>();
    if (!This)
        return added;
    This->pitchMultiplier = 0.9f;
    // The theme is already playing and needs its pitch changed directly; effects take the
    // multiplier when they next start.
    This->music->set_pitch(0.9f);
    for (zx::Ref<api::AudioSource> source : {This->music, This->avatar, This->commonSource})
        added->Add(source->get_gameObject()->AddComponent<api::AudioLowPassFilter>());
    return added;
}

void Music::RemoveLowPassFilter()
{
    if (!This)
        return;
    This->pitchMultiplier = 1.0f;
    This->music->set_pitch(1.0f);
    // Destruction waits for the end of the frame: sources sharing an object share its one filter, which
    // goes once.
    std::vector<api::AudioLowPassFilter*> taken;
    for (zx::Ref<api::AudioSource> source : {This->music, This->avatar, This->commonSource})
    {
        zx::Ref<zx::Array<zx::Ref<api::AudioLowPassFilter>>> filters =
            source->get_gameObject()->GetComponents<api::AudioLowPassFilter>();
        for (int32_t i = 0; filters && i < filters->GetLength(); ++i)
        {
            api::AudioLowPassFilter* filter = (*filters)[i].Get();
            // If two sources share an object, the first takes its filter and the second finds it
            // in the list and passes on.
            if (std::find(taken.begin(), taken.end(), filter) != taken.end())
                continue;
            taken.push_back(filter);
            api::Object::Destroy((*filters)[i]);
            break;
        }
    }
}

void HUDFPS::Describe(zx::ClassBuilder<HUDFPS>& b)
{
    b.Field("updateInterval", &HUDFPS::updateInterval).Public();
    b.Field("accum", &HUDFPS::accum).Private();
    b.Field("frames", &HUDFPS::frames).Private();
    b.Field("timeleft", &HUDFPS::timeleft).Private();
    b.Field("fpsLabel", &HUDFPS::fpsLabel).Public();
}

void HUDFPS::Ctor() { updateInterval = 0.5f; }

void HUDFPS::Start() { timeleft = updateInterval; }

void HUDFPS::Update()
{
    // At time scale zero the frame's delta is zero too, and the division below would fail.
    if (api::Time::get_timeScale() == 0.0f)
        return;
    timeleft -= api::Time::get_deltaTime();
    // Dividing the scale by the scaled delta gives the real rate: 0.5 / 0.01 is 50 frames per
    // second in half-speed play. The interval itself runs on scaled time, so it then lasts twice
    // as long.
    accum += api::Time::get_timeScale() / api::Time::get_deltaTime();
    ++frames;
    if (timeleft > 0.0f)
        return;
    // This is the mean of the per-frame rates; frames is at least 1 here.
    const float fps = accum / static_cast<float>(frames);
    fpsLabel->set_text(zx::Format("{0:F2} FPS", {zx::Box(fps)}));
    fpsLabel->set_color(fps < 60.0f ? api::Color::get_cyan() : api::Color::get_green());
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
}

void RegisterMusicClasses(const char* image)
{
    zx::RegisterClass<Music, api::DuruZizezodov>(image, "", "Music");
    zx::RegisterClass<HUDFPS, api::DuruZizezodov>(image, "", "HUDFPS");
}

} // namespace game
