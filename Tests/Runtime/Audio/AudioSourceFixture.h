// Shared by the source, listener and zone tests: every audio class registered, message handlers up, an
// audio manager on the capture output, and game objects with a transform at a position.
#pragma once

#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioEffectFilters.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"

namespace audiotest
{
// A mono 16-bit WAV of `frames` frames: a sine of `hz`, or a constant level when `hz` is 0.
inline std::vector<uint8_t> SourceWav(unsigned frames, float hz, float level = 0.25f)
{
    std::vector<uint8_t> out;
    // Writes the low `bytes` bytes of `value`, lowest first, as WAV fields need: put(44100, 4)
    // appends 44 AC 00 00.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 4 bytes of form type, 24 of format chunk, 8 of
    // data header, then two bytes per frame. 44100 frames give 88236.
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    for (unsigned i = 0; i < frames; ++i)
    {
        // The cast below drops the fraction, so a constant level of 0.25 stores 8191. A sine
        // begins with a zero sample, while the constant sounds from frame 0.
        const double v = hz > 0.0f ? std::sin(i * 2.0 * 3.14159265358979 * hz / 44100.0) : 1.0;
        put(static_cast<uint16_t>(static_cast<int16_t>(32767.0 * level * v)), 2);
    }
    return out;
}
} // namespace audiotest

class AudioSourceFixture : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        // The zone and the filters beyond the class list join for these tests.
        StartRegistry([] {
            RegisterClass_AudioEffectFilters();
            RegisterClass_AudioReverbZone();
        });
        ManagerContextInitializeClasses();
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        manager = audiotest::StartCaptureManager(Create<AudioManager>());
        // A fatal failure here keeps the test body from running, so the tests can use the system
        // without checking it.
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }

    void TearDown() override
    {
        DestroyAllGameObjects();
        // The clips are gathered into a list first, so destroying one does not disturb the search
        // that found it.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kAudioClipClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        // The slots are emptied before the manager is destroyed, so that none is left pointing at
        // a dead object.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroySingleObject(manager);
        ObjectModelFixture::TearDown();
    }

    Velto::GameObject* MakeObject(const char* name, const Vector3f& position)
    {
        Velto::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransform().SetPosition(position);
        return go;
    }

    template<class T>
    T* Add(Velto::GameObject& go)
    {
        return static_cast<T*>(AddComponent(go, T::GetClassIDStatic(), nullptr, nullptr));
    }

    AudioClip* MakeClip(unsigned frames, float hz, bool threeD, float level = 0.25f)
    {
        const std::vector<uint8_t> wav = audiotest::SourceWav(frames, hz, level);
        AudioClip* clip = Create<AudioClip>();
        EXPECT_TRUE(clip->SetAudioData(wav.data(), wav.size(), threeD, false, 0, false, 0, 0));
        return clip;
    }

    // `from` is an index into the interleaved samples, not a frame: Rms(Render(8192), 4096) drops
    // the first 2048 stereo frames of 8192. With nothing left to measure the result is 0.
    static float Rms(const std::vector<float>& samples, size_t from = 0)
    {
        double sum = 0.0;
        for (size_t i = from; i < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        return samples.size() > from ? float(std::sqrt(sum / double(samples.size() - from))) : 0.0f;
    }

    static uint64_t Clock(FMOD::System* system)
    {
        unsigned hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        // The high half must be widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        return (uint64_t(hi) << 32) | lo;
    }

    // Returns two interleaved samples per frame. The capture output is mixed by hand, so a test
    // moves the mixer's time forward by calling this.
    std::vector<float> Render(unsigned frames) { return audiotest::RenderCapture(manager->GetFMODSystem(), frames); }

    AudioManager* manager = nullptr;
};
