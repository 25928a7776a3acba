// Sound triggers: which events play on a disabled button, the hover and press edges, the volume threshold,
// the played source's volume and pitch, and the sound-volume slider with its saved steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace
{
using kit::UIPlaySound;
using kit::ZUDATools;
using SoundTrigger = kit::UIPlaySound::Trigger;

// Fixture that starts a capturing audio manager, a listener and one clip for each test. The tests
// never listen to output: they count the one-shots held by the source on the listener's object, so
// counts add up within a test unless the listener changes.
class UIPlaySoundTest : public KitTriggerFixture
{
protected:
    void SetUp() override
    {
        KitTriggerFixture::SetUp();
        m_Audio = audiotest::StartCaptureManager(Create<AudioManager>(), false);
        zx::Ref<api::GameObject> ears = NewObject("Ears");
        ears->AddComponent<api::AudioListener>();
        m_Clip = Clip();
    }
    void TearDown() override
    {
        // The reference to the scripting wrapper is dropped before the native clips are destroyed,
        // so the fixture never holds a wrapper whose clip is gone. The search then picks up each
        // AudioClip still alive, not just the one made in SetUp.
        m_Clip = nullptr;
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        KitTriggerFixture::TearDown();
        // Cleared last, so the manager stays registered while the clips and the base fixture's
        // objects are torn down, and no pointer to it is left for the next test.
        SetManagerPtrInContext(kAudioManager, nullptr);
    }
    zx::Ref<api::AudioClip> Clip()
    {
        const std::vector<uint8_t> wav = audiotest::SourceWav(44100, 440.0f);
        AudioClip* clip = Create<AudioClip>();
        EXPECT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 0, false, 0, 0));
        return zx::Ref<api::AudioClip>(static_cast<api::AudioClip*>(Scripting::ScriptingWrapperFor(clip)));
    }
    // Without an object, a new child of the panel is made; passing one stacks several sounds on
    // it. The clip and trigger are assigned after AddComponent, so on an active object they come
    // too late for the component's first enable.
    zx::Ref<UIPlaySound> NewSound(SoundTrigger trigger, zx::Ref<api::GameObject> go = nullptr)
    {
        if (!go)
            go = NewObject("Sounding", m_Panel->get_gameObject());
        zx::Ref<UIPlaySound> sound = go->AddComponent<UIPlaySound>();
        sound->audioClip = m_Clip;
        sound->trigger = trigger;
        return sound;
    }
    // The sounds started on the interface source so far.
    size_t Played()
    {
        // A missing listener or source counts as zero plays, which lets a test call this before
        // anything has sounded.
        zx::Ref<api::AudioListener> listener = ZUDATools::mListener;
        if (!listener)
            return 0;
        zx::Ref<api::AudioSource> source = listener->get_gameObject()->GetComponent<api::AudioSource>();
        if (!source)
            return 0;
        return static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()))->GetOneShots().size();
    }

    AudioManager* m_Audio = nullptr;
    zx::Ref<api::AudioClip> m_Clip;
};

TEST_F(UIPlaySoundTest, ADisabledButtonIsSilentOnItsEventsButPlaysWhenEnabledOrDisabled)
{
    // A button without a collider is disabled.
    zx::Ref<api::GameObject> go = NewObject("Button", m_Panel->get_gameObject());
    go->AddComponent<kit::UIButton>();
    for (SoundTrigger t : {SoundTrigger::OnClick, SoundTrigger::OnMouseOver, SoundTrigger::OnMouseOut, SoundTrigger::OnPress, SoundTrigger::OnRelease})
    {
        zx::Ref<UIPlaySound> sound = NewSound(t, go);
        sound->OnClick();
        sound->OnHover(true);
        sound->OnHover(false);
        sound->OnPress(true);
        sound->OnPress(false);
        EXPECT_EQ(0u, Played()) << static_cast<int>(t);
        // A disabled component is not enabled again with its object, so the sounds from this loop
        // stay out of the activation below.
        sound->set_enabled(false);
    }
    // The object is inactive while the two sounds are added, so their first enable comes with
    // SetActive(true), when clip and trigger are already set.
    go->SetActive(false);
    zx::Ref<UIPlaySound> onEnable = NewSound(SoundTrigger::OnEnable, go);
    zx::Ref<UIPlaySound> onDisable = NewSound(SoundTrigger::OnDisable, go);
    go->SetActive(true);
    EXPECT_EQ(1u, Played()) << "OnEnable plays on the disabled button";
    onDisable->set_enabled(false);
    EXPECT_EQ(2u, Played());
    // Disabling the OnEnable sound adds nothing: each of the two plays for its own trigger alone,
    // and the count stays at 2.
    onEnable->set_enabled(false);
    EXPECT_EQ(2u, Played());
}

TEST_F(UIPlaySoundTest, HoverInPlaysOnAChangeOnlyAndHoverOutEveryTime)
{
    struct Case
    {
        SoundTrigger trigger;
        std::vector<int> hovers; // 1 in, 0 out
        size_t played;
    };
    // Over sounds need a change: 1, 1 plays once, and 1, 0, 1 plays twice. Out sounds don't: 0, 0,
    // 1, 0 plays three times, including the first out, which had no hover before it.
    const Case cases[] = {{SoundTrigger::OnMouseOver, {1, 1}, 1u},
                          {SoundTrigger::OnMouseOver, {1, 0, 1}, 2u},
                          {SoundTrigger::OnMouseOut, {0, 0, 1, 0}, 3u}};
    for (const Case& c : cases)
    {
        // While the cached listener is null, Played() returns 0, so a count from the previous case
        // does not carry over into this one.
        ZUDATools::mListener = nullptr;
        zx::Ref<api::GameObject> ears = NewObject("CaseEars");
        ears->AddComponent<api::AudioListener>();
        zx::Ref<UIPlaySound> sound = NewSound(c.trigger);
        const size_t before = Played();
        for (int h : c.hovers)
            sound->OnHover(h == 1);
        EXPECT_EQ(c.played, Played() - before) << static_cast<int>(c.trigger) << " " << c.hovers.size();
        ears->SetActive(false);
    }
    // Press and release share the press edge; a click plays only for OnClick.
    zx::Ref<UIPlaySound> press = NewSound(SoundTrigger::OnPress);
    // The source may already hold plays from the hover cases, so only the difference is checked:
    // the first press adds one, the repeated press and the click add none.
    const size_t before = Played();
    press->OnPress(true);
    press->OnPress(true);
    press->OnClick();
    EXPECT_EQ(1u, Played() - before);
}

TEST_F(UIPlaySoundTest, TheSourcePlaysAtTheSavedVolumeTimesItsOwnAndItsPitch)
{
    ZUDATools::set_soundVolume(0.5f);
    zx::Ref<UIPlaySound> quiet = NewSound(SoundTrigger::Custom);
    // Halving a float is exact, so the product equals 0.01f itself and tests the threshold right
    // at its edge.
    quiet->volume = 0.02f;
    quiet->Play();
    EXPECT_EQ(0u, Played()) << "0.5 x 0.02 does not exceed 0.01";

    zx::Ref<UIPlaySound> custom = NewSound(SoundTrigger::Custom);
    custom->volume = 0.8f;
    custom->pitch = 1.3f;
    custom->OnClick();
    EXPECT_EQ(0u, Played()) << "a custom sound ignores clicks";
    custom->Play();
    // Must be an ASSERT: the lines below dereference the listener and the first one-shot, which
    // exist only if the sound played.
    ASSERT_EQ(1u, Played());
    zx::Ref<api::AudioSource> source = ZUDATools::mListener->get_gameObject()->GetComponent<api::AudioSource>();
    auto& native = *static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()));
    // The volume travels with the one-shot, 0.5 x 0.8 = 0.4, while the pitch is set on the source.
    EXPECT_NEAR(0.4f, native.GetOneShots().front()->volumeScale, 1e-6f);
    EXPECT_FLOAT_EQ(1.3f, native.GetPitch());
    EXPECT_EQ(m_Clip.Get(), Scripting::ScriptingWrapperFor(native.GetOneShots().front()->clip));

    // Play plays whatever the trigger.
    for (int t = 0; t <= static_cast<int>(SoundTrigger::OnDisable); ++t)
    {
        custom->trigger = static_cast<SoundTrigger>(t);
        custom->Play();
        // One play came before the loop, so trigger 0 brings the count to 2, trigger 1 to 3, and
        // so on.
        EXPECT_EQ(static_cast<size_t>(t) + 2, Played()) << t;
    }
}

TEST_F(UIPlaySoundTest, AStoredSoundVolumeOutsideItsRangeIsReadClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Numbers out of range go to the nearer end, -3 to 0 and 7 to 1. NaN has no nearer end and
    // reads as 1, the same value as the default.
    for (const auto& [stored, expected] : {std::pair<float, float>{-3.0f, 0.0f}, {nan, 1.0f}, {7.0f, 1.0f}, {0.25f, 0.25f}})
    {
        api::PlayerPrefs::SetFloat(zx::Str("Sound"), stored);
        // Forces the next get to read the preference again instead of returning the value cached
        // in the previous round.
        ZUDATools::mLoaded = false;
        EXPECT_EQ(expected, ZUDATools::get_soundVolume()) << stored;
    }
    api::PlayerPrefs::SetString(zx::Str("Sound"), zx::Str("loud"));
    ZUDATools::mLoaded = false;
    EXPECT_EQ(1.0f, ZUDATools::get_soundVolume()) << "a value of another type reads as the default";
}

TEST_F(UIPlaySoundTest, AFiveStepVolumeSliderSavesTheNearestStep)
{
    ZUDATools::set_soundVolume(0.25f);
    zx::Ref<api::GameObject> go = NewObject("Volume", m_Panel->get_gameObject());
    // Kept inactive until the step count is set and both components are present, so they start
    // together with the final setup.
    go->SetActive(false);
    zx::Ref<kit::UISlider> slider = go->AddComponent<kit::UISlider>();
    slider->numberOfSteps = 5;
    go->AddComponent<kit::UISoundVolume>();
    go->SetActive(true);
    EXPECT_FLOAT_EQ(0.25f, slider->get_value()) << "the slider shows the saved volume";
    // Five steps lie at 0, 0.25, 0.5, 0.75 and 1. The value 0.6 is 0.1 from 0.5 and 0.15 from
    // 0.75, so it snaps to 0.5; the starting 0.25 is already a step and shows unchanged.
    slider->set_value(0.6f);
    EXPECT_FLOAT_EQ(0.5f, ZUDATools::get_soundVolume());
    // Reads the preference directly, since the getter above could be answering from its cache.
    EXPECT_FLOAT_EQ(0.5f, api::PlayerPrefs::GetFloat(zx::Str("Sound")));
}
} // namespace
