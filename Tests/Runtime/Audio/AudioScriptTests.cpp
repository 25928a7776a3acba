// The script-facing audio classes: every internal call resolves, the members reach their sources, clips
// and low-pass filters, and a clip-less source plays a script filter's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"

namespace audioscripttest
{
// A sound generator: every sample it is handed becomes 0.5.
class HalfLevel : public api::DuruZizezodov
{
public:
    // Registers the method under the name OnAudioFilterRead, which ties the C++ function to the
    // script method of that name.
    static void Describe(zx::ClassBuilder<HalfLevel>& b) { b.Method<&HalfLevel::OnAudioFilterRead>("OnAudioFilterRead"); }
    // Fills the whole array whatever the second argument is, so the result does not depend on how
    // the samples are interleaved.
    void OnAudioFilterRead(zx::Ref<zx::Array<float>> data, int32_t)
    {
        for (int32_t i = 0; i < data->GetLength(); ++i)
            (*data)[i] = 0.5f;
    }
};

// The callback is bound to a free function, which has no object to keep its results in, so they go
// into this shared list. It outlives a test and must be cleared before use.
std::vector<int32_t>& Positions()
{
    static std::vector<int32_t> s_Positions;
    return s_Positions;
}
void RecordPosition(int32_t position)
{
    Positions().push_back(position);
}

// SetUp calls this before every test, but the class is registered once per process; the flag turns
// later calls into nothing.
void RegisterAudioScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<HalfLevel, api::DuruZizezodov>(zx::kGameImageName, "AudioScriptTest", "HalfLevel");
}
} // namespace audioscripttest

namespace
{
// Joins the script fixture with a manager whose output can be rendered into memory, so a test can
// act through script handles and check both the native component and the sound.
class AudioScriptTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        audioscripttest::RegisterAudioScripts();
        RegisterAllInternalCalls();
        manager = audiotest::StartCaptureManager(Create<AudioManager>(), false);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the kit system without checking it.
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }

    void TearDown() override
    {
        // Game objects go first, while the manager and its kit still exist for their sources to
        // let go of. The manager leaves the context before it is destroyed, and the script side is
        // taken down last.
        DestroyAllGameObjects();
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(manager);
        ScriptApiFixture::TearDown();
    }

    AudioSource* MakeSource(const char* name)
    {
        Velto::GameObject* go = MakeGameObject(name);
        AudioSource* source = AddComponent<AudioSource>(go);
        // Keeps a source silent until the test calls Play itself.
        source->SetPlayOnAwake(false);
        return source;
    }

    AudioManager* manager = nullptr;
};

TEST_F(AudioScriptTest, AllFifteenCallsResolve)
{
    // Each name is a full signature, so the parameter types and the exact spelling are part of
    // what has to match. Play is listed with its delay argument, which the shorter call in the
    // tests leaves to its default.
    const char* names[] = {
        "VeltoEngine.AudioClip::get_length()",
        "VeltoEngine.AudioSource::get_volume()",
        "VeltoEngine.AudioSource::set_volume(System.Single)",
        "VeltoEngine.AudioSource::get_pitch()",
        "VeltoEngine.AudioSource::set_pitch(System.Single)",
        "VeltoEngine.AudioSource::get_clip()",
        "VeltoEngine.AudioSource::set_clip(VeltoEngine.AudioClip)",
        "VeltoEngine.AudioSource::Play(System.UInt64)",
        "VeltoEngine.AudioSource::Stop()",
        "VeltoEngine.AudioSource::PlayOneShot(VeltoEngine.AudioClip,System.Single)",
        "VeltoEngine.AudioSource::set_loop(System.Boolean)",
        "VeltoEngine.AudioSource::set_playOnAwake(System.Boolean)",
        "VeltoEngine.AudioSource::set_priority(System.Int32)",
        "VeltoEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)",
        "VeltoEngine.AudioLowPassFilter::set_lowpassResonaceQ(System.Single)",
    };
    for (const char* name : names)
        EXPECT_NE(nullptr, zx::ResolveInternalCall(name)) << name;
}

TEST_F(AudioScriptTest, MembersReachTheSource)
{
    AudioSource* source = MakeSource("Music");
    zx::Ref<api::AudioSource> handle = Handle<api::AudioSource>(source);
    // Out-of-range values are clamped and not refused: a volume of 2 becomes 1, and a priority of
    // -4 becomes 0.
    handle->set_volume(2.0f);
    EXPECT_EQ(1.0f, handle->get_volume());
    handle->set_priority(-4);
    EXPECT_EQ(0, source->GetPriority());
    handle->set_loop(true);
    EXPECT_TRUE(source->GetLoop());
    handle->set_playOnAwake(true);
    EXPECT_TRUE(source->GetPlayOnAwake());
    handle->set_pitch(0.5f);
    EXPECT_EQ(0.5f, handle->get_pitch());

    LogCapture log;
    // A pitch that is not finite is dropped with a message instead of being clamped, so the 0.5
    // set above is still there afterwards.
    handle->set_pitch(std::numeric_limits<float>::infinity());
    handle->set_pitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.5f, source->GetPitch());
    EXPECT_TRUE(log.Contains("Attempt to set pitch to infinite value from script ignored!"));
    EXPECT_TRUE(log.Contains("Attempt to set pitch to NaN value from script ignored!"));
}

TEST_F(AudioScriptTest, ClipIsNullWithoutOneAndSettingNullStopsAndClears)
{
    AudioSource* source = MakeSource("Music");
    zx::Ref<api::AudioSource> handle = Handle<api::AudioSource>(source);
    EXPECT_FALSE(handle->get_clip());

    AudioClip* clip = Create<AudioClip>();
    zx::Ref<api::AudioClip> clipHandle = Handle<api::AudioClip>(clip);
    // A clip without any data has length 0 and raises no error.
    EXPECT_EQ(0.0f, clipHandle->get_length());
    handle->set_clip(clipHandle);
    EXPECT_EQ(clip, source->GetAudioClip());
    // Compares the objects behind the two handles: the getter must give back the same script
    // object, not a second wrapper for the same clip.
    EXPECT_EQ(clipHandle.GetObject(), handle->get_clip().GetObject());
    handle->set_clip(nullptr);
    EXPECT_EQ(nullptr, source->GetAudioClip());
    EXPECT_FALSE(source->IsPlaying());
    // A null clip for a one-shot is silently nothing.
    handle->PlayOneShot(nullptr);
    EXPECT_TRUE(source->GetOneShots().empty());
    DestroySingleObject(clip);
}

TEST_F(AudioScriptTest, PlayWithADelayWarnsAndSchedulesOneSecondLater)
{
    AudioSource* source = MakeSource("Music");
    AudioClip* clip = Create<AudioClip>();
    const std::vector<uint8_t> wav = audiotest::SourceWav(4410, 0.0f);
    ASSERT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 0, false, 0, 0));
    source->SetAudioClip(clip);

    zx::Ref<api::AudioSource> handle = Handle<api::AudioSource>(source);
    LogCapture log;
    // The delay is counted in samples: 44100 of them are one second at 44100 Hz.
    handle->Play(44100);
    EXPECT_TRUE(log.Contains("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));
    unsigned hi = 0, lo = 0;
    manager->GetFMODSystem()->getDSPClock(&hi, &lo);
    manager->Update();
    // The extra 1024 frames leave room after the expected start. A sound that begins a little late
    // is then found and reported with its real position, and one that does not begin at all leaves
    // first at -1.
    const std::vector<float> out = audiotest::RenderCapture(manager->GetFMODSystem(), 44100 + 1024);
    long first = -1;
    // The output has two values per frame and just the first is looked at, so index 88200 is frame
    // 44100.
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f)
        {
            first = long(i / 2);
            break;
        }
    EXPECT_EQ(44100, first);

    // A new capture, because the first one already holds the deprecation line and could not show
    // its absence.
    LogCapture quiet;
    handle->Play();
    EXPECT_FALSE(quiet.Contains("deprecated"));
    EXPECT_TRUE(source->IsPlaying());
    // Playback ends before the clip is destroyed, so no channel is still reading its samples.
    source->Stop(true);
    DestroySingleObject(clip);
}

TEST_F(AudioScriptTest, ALowPassAddedFromScriptEntersTheWetGroupAtOnce)
{
    AudioSource* source = MakeSource("Music");
    zx::Ref<api::GameObject> go = Handle<api::GameObject>(&source->GetGameObject());
    zx::Ref<api::Component> added = go->AddComponent(TypeOf(EngineClass("AudioLowPassFilter")));
    ASSERT_TRUE(added);
    // The handle gives the script object; the native filter is looked up on the game object so
    // that its own state can be checked.
    AudioLowPassFilter* filter = static_cast<AudioLowPassFilter*>(
        source->GetGameObject().QueryComponentImplementation(kAudioLowPassFilterClassID));
    ASSERT_NE(nullptr, filter);
    ASSERT_EQ(1, filter->GetLevelCurve().GetKeyCount());
    EXPECT_EQ(0.0f, filter->GetLevelCurve().GetKey(0).time);
    EXPECT_NEAR(0.7727f, filter->GetLevelCurve().GetKey(0).value, 1e-4f);
    int units = 0;
    // There is no manager update between adding the filter and this count, so the unit must have
    // been attached by the adding itself.
    source->GetWetGroup()->getNumDSPs(&units);
    EXPECT_EQ(1, units);

    // AddComponent returns the base type. The cast down is valid because the component was
    // requested as this very class and found not to be null.
    zx::Ref<api::AudioLowPassFilter> lowPass(static_cast<api::AudioLowPassFilter*>(added.GetObject()));
    lowPass->set_cutoffFrequency(350.0f);
    lowPass->set_lowpassResonaceQ(2.0f);
    EXPECT_EQ(350.0f, filter->GetCutoffFrequency());
    // Read from the kit's unit and not from the component, which shows that the setter passes the
    // value on. Parameter 1 is the resonance.
    EXPECT_EQ(2.0f, audiotest::Parameter(filter->GetDSP(), 1));
}

TEST_F(AudioScriptTest, AClipLessSourceWithAScriptFilterPlaysTheScriptsSamples)
{
    AudioSource* source = MakeSource("Generator");
    // The script has to be there before Play, since with no clip it is the source's one supply of
    // samples.
    AddScript(&source->GetGameObject(), GameClass("AudioScriptTest", "HalfLevel"));
    source->Play();
    ASSERT_NE(nullptr, source->GetChannel());
    manager->Update();
    const std::vector<float> out = audiotest::RenderCapture(manager->GetFMODSystem(), 2048);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // The filter writes 0.5, but the limit is a loose 0.1, so gain changes on the way to the
    // output do not matter. Silence would give 0.
    EXPECT_GT(peak, 0.1f);
    source->Stop(true);
}

TEST_F(AudioScriptTest, TheClipCallbacksInvokeWhenSet)
{
    zx::Ref<api::AudioClip> clip = zx::New<api::AudioClip>();
    clip->InvokePCMSetPositionCallback_Internal(3); // nothing set: nothing happens
    audioscripttest::Positions().clear();
    clip->m_PCMSetPositionCallback = api::PCMSetPositionCallback::Bind<&audioscripttest::RecordPosition>();
    clip->InvokePCMSetPositionCallback_Internal(7);
    // Exactly one entry: the 7 arrived once, and the 3 sent before the callback was set was not
    // held back and delivered later.
    EXPECT_EQ(std::vector<int32_t>{7}, audioscripttest::Positions());
}
} // namespace
