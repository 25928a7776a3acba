// The audio manager's per-frame update with 100 playing 3D sources and 2 listeners (scheduled starts,
// listener attributes, every source's 3D parameters and published attenuation, the kit's update),
// against the same kit calls made directly on the same channels. The memory manager is started as the
// player does; the audio manager runs on the capture output, which the update never mixes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/RatioRounds.h"

namespace
{
// Both benchmarks report iterations times this count as items, so their rates compare per source.
constexpr int kSources = 100;
constexpr int kListeners = 2;

bool QuietLog(LogType, const char*, va_list) { return false; }

// The object comes back with Reset done but not awakened. Callers that need AwakeFromLoad call it
// themselves, as ObjectAt does for the game object and Scene for the manager and listeners.
template<class T>
T* Produce()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    object->Reset();
    return object;
}

// The transform is attached before the object is awakened and activated, because a game object's
// position lives in its transform. Callers add further components to the object that is returned.
Velto::GameObject* ObjectAt(const Vector3f& position)
{
    Velto::GameObject* go = Produce<Velto::GameObject>();
    Transform* transform = Produce<Transform>();
    go->AddComponentInternal(transform);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    transform->SetPosition(position);
    return go;
}

// Builds one second of 16-bit mono PCM at 44,100 Hz as a complete WAV image: 44 header bytes plus
// 88,200 sample bytes.
std::vector<uint8_t> LoopWav()
{
    const unsigned frames = 44100;
    // The four zeros after RIFF hold the place of the size, which is known only at the end. The
    // format chunk reads, in little-endian order, PCM, 1 channel, 44,100 Hz (0xAC44), 88,200 bytes
    // per second (0x15888), 2 bytes per frame and 16 bits.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0,
                                'd', 'a', 't', 'a'};
    const uint32_t bytes = frames * 2;
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bytes >> (8 * i)));
    for (unsigned i = 0; i < frames; ++i)
    {
        // A step of 0.0628 radians makes a cycle of about 100 samples, roughly 441 Hz. The peak of
        // 6000 stays well inside the 16-bit range.
        const int16_t s = int16_t(6000.0 * std::sin(i * 0.0628));
        out.push_back(uint8_t(s & 0xFF));
        out.push_back(uint8_t((s >> 8) & 0xFF));
    }
    // A RIFF size leaves out the tag and the size field itself, so 88,244 bytes in all give
    // 88,236.
    const uint32_t riff = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(riff >> (8 * i));
    return out;
}

struct Scene
{
    // The order matters: the memory manager comes up before anything allocates through it, and the
    // classes are registered and initialised before the first Produce, which creates objects by
    // class ID.
    Scene()
    {
        bench::StartMemoryManagerAsPlayer();
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        ManagerContextInitializeClasses();
        SetLogEntryHandler(&QuietLog);
        audio = Produce<AudioManager>();
        SetManagerPtrInContext(kAudioManager, audio);
        // The variable is set only around AwakeFromLoad, the call that has to see it, and is
        // removed so nothing later in the process picks it up.
        setenv("VELTO_AUDIO_OUTPUT", "capture", 1);
        audio->AwakeFromLoad(kDefaultAwakeFromLoad);
        unsetenv("VELTO_AUDIO_OUTPUT");

        const std::vector<uint8_t> wav = LoopWav();
        clip = Produce<AudioClip>();
        clip->SetAudioData(wav.data(), wav.size(), true, false, 0, false, 0, 0);
        for (int i = 0; i < kListeners; ++i)
        {
            Velto::GameObject* go = ObjectAt(Vector3f(float(i), 0.0f, 0.0f));
            AudioListener* listener = Produce<AudioListener>();
            go->AddComponentInternal(listener);
            listener->AwakeFromLoad(kDefaultAwakeFromLoad);
            // The transforms are kept, not the listeners, because the direct benchmark needs just
            // their positions.
            listeners.push_back(&go->GetTransform());
        }
        for (int i = 0; i < kSources; ++i)
        {
            // Sources fill a 10 by 10 grid: source 37 lands at x = 7, z = 4. Rows start at z = 1,
            // so no source sits on a listener, both of which are at z = 0.
            Velto::GameObject* go = ObjectAt(Vector3f(float(i % 10), 0.0f, float(i / 10) + 1.0f));
            AudioSource* source = Produce<AudioSource>();
            // Playback then starts from the explicit Play below, once the clip and looping are
            // set.
            source->SetPlayOnAwake(false);
            go->AddComponentInternal(source);
            source->SetAudioClip(clip);
            source->SetLoop(true);
            source->Play();
            sources.push_back(source);
        }
        // One untimed update takes the scheduled starts out of the measurement, and the direct
        // benchmark reads the channels only after it.
        audio->Update();
    }
    AudioManager* audio = nullptr;
    AudioClip* clip = nullptr;
    std::vector<AudioSource*> sources;
    std::vector<Transform*> listeners;
};

// The static is built on the first call, inside whichever benchmark runs first but ahead of its
// timed loop. Both benchmarks then work on the same manager, sources and channels.
Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void ManagerUpdateWith100SourcesAnd2Listeners(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        scene.audio->Update();
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(ManagerUpdateWith100SourcesAnd2Listeners)->Unit(benchmark::kMicrosecond);

// What the update tells the kit, made directly: both listeners' attributes, each channel's paused and
// playing queries, cone orientation, position and velocity, pan level and spread, then the kit's update.
void DirectKitCallsFor100SourcesAnd2Listeners(benchmark::State& state)
{
    Scene& scene = GetScene();
    FMOD::System* system = scene.audio->GetFMODSystem();
    std::vector<FMOD::Channel*> channels;
    std::vector<FMOD_VECTOR> positions;
    // Channels and source positions are collected once, outside the timing. The sources never
    // move, so the loop can resend the stored positions.
    for (AudioSource* source : scene.sources)
    {
        channels.push_back(source->GetChannel());
        const Vector3f p = source->GetGameObject().GetTransform().GetPosition();
        positions.push_back({p.x, p.y, p.z});
    }
    const FMOD_VECTOR zero = {0, 0, 0}, up = {0, 1, 0}, forward = {0, 0, 1};
    for (auto _ : state)
    {
        for (Transform* listener : scene.listeners)
        {
            const Vector3f p = listener->GetPosition();
            const FMOD_VECTOR pos = {p.x, p.y, p.z};
            system->set3DListenerAttributes(0, &pos, &zero, &forward, &up);
        }
        for (size_t i = 0; i < channels.size(); ++i)
        {
            // The answers are not used; the queries are made for their cost.
            bool paused = false, playing = false;
            channels[i]->getPaused(&paused);
            channels[i]->isPlaying(&playing);
            FMOD_VECTOR orientation = forward;
            channels[i]->set3DConeOrientation(&orientation);
            channels[i]->set3DAttributes(&positions[i], &zero);
            channels[i]->set3DPanLevel(1.0f);
            channels[i]->set3DSpread(0.0f);
        }
        // The kit's update comes last, so it works with the attributes set in this same iteration.
        system->update();
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(DirectKitCallsFor100SourcesAnd2Listeners)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
