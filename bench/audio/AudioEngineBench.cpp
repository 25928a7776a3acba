// The audio module's hot paths, each against the kit or the decoder alone, with the memory manager
// started as the player does:
// - one second (44,100 frames) of 32 playing channels mixed through a group whose chain holds a
//   low-pass filter's unit and a script filter ("OnAudioFilterRead" doubling every sample), against
//   the same 32 channels in a bare kit system;
// - a clip's sound made from a 10 s stereo WAV in each load mode, against libsndfile decoding the same
//   bytes whole.
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/RatioRounds.h"

namespace audiobench
{
// Sets up an engine with an audio manager, a filtered channel group and a script filter, then
// times mixing and clip loading against the bare libraries. The doubling class here is the script
// end of that chain: it edits the samples in place and counts its calls in a static counter, which
// the mixing benchmark reads before and after its loop. Engine is built once, on first request,
// and its construction order matters, since classes, scripting and managers must be up before the
// objects that use them. The benchmarks share that engine or, for the bare versions, just the
// process state it leaves behind.
class Doubler : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Doubler>& b) { b.Method<&Doubler::OnAudioFilterRead>("OnAudioFilterRead"); }
    // Runs on for the life of the process and is not reset, so a reader has to take a difference.
    static inline long s_Blocks = 0;
    void OnAudioFilterRead(zx::Ref<zx::Array<float>> data, int32_t)
    {
        ++s_Blocks;
        for (float& sample : *data)
            sample *= 2.0f;
    }
};
} // namespace audiobench

namespace
{
constexpr int kChannels = 32;
constexpr unsigned kSecond = 44100;

bool Quiet(LogType, const char*, va_list) { return false; }

// A sine of amplitude 0.2 with about 100 samples per cycle (2 * pi / 0.0628), which is roughly 441
// Hz at 44,100 samples per second.
std::vector<float> Tone(unsigned frames)
{
    std::vector<float> pcm(frames);
    for (unsigned i = 0; i < frames; ++i)
        pcm[i] = 0.2f * std::sin(float(i) * 0.0628f);
    return pcm;
}

FMOD::Sound* PcmSound(FMOD::System* system, const std::vector<float>& pcm)
{
    FMOD_CREATESOUNDEXINFO info{};
    // The length is in bytes: one second of tone is 44,100 * 4 = 176,400.
    info.length = unsigned(pcm.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    // Raw data has no header, so channel count, rate and sample format have to be supplied here.
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_2D, &info,
                        &sound);
    return sound;
}

// Starts `kChannels` looping channels of `sound` in `group`.
void StartChannels(FMOD::System* system, FMOD::Sound* sound, FMOD::ChannelGroup* group)
{
    for (int c = 0; c < kChannels; ++c)
    {
        FMOD::Channel* channel = nullptr;
        // Started paused, so loop mode, volume and group are in place before the channel is heard;
        // the last call in the loop releases it.
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        // The sound lasts one second and each iteration mixes one second, so channels that did not
        // loop would have nothing left for later iterations.
        channel->setMode(FMOD_LOOP_NORMAL);
        // The 32 channels play the same tone, so at 1/32 each their sum keeps the level of a
        // single one, 0.2, when they run in step.
        channel->setVolume(1.0f / kChannels);
        if (group)
            channel->setChannelGroup(group);
        channel->setPaused(false);
    }
}

// The engine as the player has it: classes, the script runtime with the filter script, the script
// and audio managers (the audio manager on the capture output, mixed by hand).
struct Engine
{
    Engine()
    {
        bench::StartMemoryManagerAsPlayer();
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        ManagerContextInitializeClasses();
        SetLogEntryHandler(&Quiet);
        VeltoStartScripting();
        // Has to precede the lookup by image, namespace and class name further down, which must
        // use the same three.
        zx::RegisterClass<audiobench::Doubler, api::DuruZizezodov>(zx::kGameImageName, "AudioBench", "Doubler");
        MonoManager* mono = static_cast<MonoManager*>(
            Object::Produce(kMonoManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        // Lists the engine assembly and the game image that the filter class was registered in.
        mono->GetAssemblyNames() = {kEngineAssemblyName, zx::kGameImageName};
        mono->AwakeFromLoad(kDidLoadFromDisk);

        audio = static_cast<AudioManager*>(
            Object::Produce(kAudioManagerClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        audio->Reset();
        SetManagerPtrInContext(kAudioManager, audio);
        // Set just around the audio manager's AwakeFromLoad, so the capture choice applies to that
        // call and does not linger in the environment. Any earlier value of the variable is
        // replaced and then removed.
        setenv("VELTO_AUDIO_OUTPUT", "capture", 1);
        audio->AwakeFromLoad(kDefaultAwakeFromLoad);
        unsetenv("VELTO_AUDIO_OUTPUT");

        // The filter and the script are components, so they need a game object. It gets its
        // transform first and is woken and activated before they are added.
        Velto::GameObject* go = static_cast<Velto::GameObject*>(
            Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        go->Reset();
        Transform* transform =
            static_cast<Transform*>(Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        transform->Reset();
        go->AddComponentInternal(transform);
        go->AwakeFromLoad(kDefaultAwakeFromLoad);
        go->Activate();
        lowPass = static_cast<AudioLowPassFilter*>(
            Object::Produce(kAudioLowPassFilterClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        lowPass->Reset();
        // The cutoff lies well above the tone of about 441 Hz.
        lowPass->SetCutoffFrequency(2000.0f);
        go->AddComponentInternal(lowPass);
        lowPass->AddToManager();
        script = static_cast<DuruZizezodov*>(
            Object::Produce(kDuruZizezodovClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        go->AddComponentInternal(script);
        // The component alone has no behaviour to run: it is given the registered class and a new
        // instance of it, before its filter unit is requested below.
        ScriptingClassPtr klass = zentrix_class_from_name(zx::GetImage(zx::kGameImageName), "AudioBench", "Doubler");
        script->SetClass(klass, scripting_object_new(klass));

        // The units go on this group while the channels start in the other FX group, so the
        // filters hear the channels only if that group's output passes through this one.
        FMOD::ChannelGroup* fx = audio->GetChannelGroup_FX_IgnoreVolume();
        fx->addDSP(lowPass->GetDSP(), nullptr);
        fx->addDSP(script->GetOrCreateDSP(), nullptr);
        tone = Tone(kSecond);
        sound = PcmSound(audio->GetFMODSystem(), tone);
        StartChannels(audio->GetFMODSystem(), sound, audio->GetChannelGroup_FX_UseVolume());
    }
    AudioManager* audio = nullptr;
    AudioLowPassFilter* lowPass = nullptr;
    DuruZizezodov* script = nullptr;
    // A member rather than a local, so the samples stay alive as long as the engine does.
    std::vector<float> tone;
    FMOD::Sound* sound = nullptr;
};

// Built on the first call, by whichever benchmark runs first. The callers here ask for it before
// their timed loop, so the start-up cost is not measured.
Engine& GetEngine()
{
    static Engine s_Engine;
    return s_Engine;
}

void MixOneSecondThroughTheEngineChain(benchmark::State& state)
{
    Engine& engine = GetEngine();
    // Without a script unit the loop would time a shorter chain, so the run is reported as an
    // error. SkipWithError does not leave the function, hence the return.
    if (!engine.script->GetDSP())
    {
        state.SkipWithError("no script filter unit");
        return;
    }
    // Two interleaved channels: 44,100 frames need 88,200 floats, while renderCapture is given the
    // number of frames.
    std::vector<float> out(size_t(kSecond) * 2);
    // The library may call this function several times with different iteration counts, so the
    // counter is seldom zero here.
    const long blocksBefore = audiobench::Doubler::s_Blocks;
    for (auto _ : state)
    {
        engine.audio->GetFMODSystem()->renderCapture(out.data(), kSecond);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecond);
    // Blocks the script saw per mixed second: 44,100 / 1,024 rounded up.
    state.counters["script_blocks_per_s"] =
        double(audiobench::Doubler::s_Blocks - blocksBefore) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(MixOneSecondThroughTheEngineChain)->Unit(benchmark::kMillisecond);

void MixOneSecondInTheKitAlone(benchmark::State& state)
{
    GetEngine(); // the same process state as the engine variant
    // A system of its own, separate from the engine's, with the same capture output, tone and
    // channel count.
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
    system->init(100, FMOD_INIT_NORMAL, nullptr);
    const std::vector<float> tone = Tone(kSecond);
    FMOD::Sound* sound = PcmSound(system, tone);
    // With no group given, the channels stay where playSound put them and no filter unit is
    // involved.
    StartChannels(system, sound, nullptr);
    std::vector<float> out(size_t(kSecond) * 2);
    for (auto _ : state)
    {
        system->renderCapture(out.data(), kSecond);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecond);
    // Releases the system after timing, so repeated calls of this function do not pile them up.
    system->release();
}
BENCHMARK(MixOneSecondInTheKitAlone)->Unit(benchmark::kMillisecond);

// Ten seconds of a stereo 16-bit 440 Hz tone as a WAV file.
const std::vector<uint8_t>& TenSecondWav()
{
    static const std::vector<uint8_t> s_Wav = [] {
        // A frame is two 16-bit samples, 4 bytes, so ten seconds take 441,000 * 4 = 1,764,000
        // bytes of sample data.
        const uint32_t rate = 44100, frames = rate * 10, bytes = frames * 4;
        std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
        // Appends the low count bytes of value, lowest first, as WAV requires: 44100 in four bytes
        // becomes 44 AC 00 00 in hexadecimal.
        auto put = [&out](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                out.push_back(uint8_t(value >> (8 * i)));
        };
        // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 of
        // them count, plus the samples.
        put(36 + bytes, 4);
        out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // The format block in its fixed order: its size of 16, PCM, two channels, sample rate,
        // bytes per second, bytes per frame and bits per sample.
        put(16, 4);
        put(1, 2);
        put(2, 2);
        put(rate, 4);
        put(rate * 4, 4);
        put(4, 2);
        put(16, 2);
        out.insert(out.end(), {'d', 'a', 't', 'a'});
        put(bytes, 4);
        for (uint32_t i = 0; i < frames; ++i)
        {
            const int16_t v = int16_t(9000 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
            // The cast keeps the bit pattern of negative samples, so -1 is written as FF FF. Left
            // and right get the same sample.
            put(uint16_t(v), 2);
            put(uint16_t(v), 2);
        }
        return out;
    }();
    return s_Wav;
}

void CreateClipSoundFromTenSecondWav(benchmark::State& state)
{
    // Called for its effect: the classes and the audio manager must exist before a clip is
    // produced.
    Engine& engine = GetEngine();
    (void)engine;
    const std::vector<uint8_t>& wav = TenSecondWav();
    AudioClip* clip =
        static_cast<AudioClip*>(Object::Produce(kAudioClipClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    clip->Reset();
    for (auto _ : state)
    {
        // The benchmark argument, 0, 1 or 2, is passed on as the load mode. A refusal marks the
        // run as failed and leaves the loop, so the clip is still destroyed below.
        if (!clip->SetAudioData(wav.data(), wav.size(), false, false, int(state.range(0)), false, 0, 0))
        {
            state.SkipWithError("no sound");
            break;
        }
        // Part of the timed work: the same clip object is used again, so its sound is dropped
        // before the next one is made.
        clip->Cleanup();
    }
    // Counts the WAV's bytes in all the modes, however much of it a mode decodes, and so does the
    // libsndfile benchmark.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wav.size()));
    DestroySingleObject(clip);
}
BENCHMARK(CreateClipSoundFromTenSecondWav)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The state behind the virtual file callbacks: bytes that it does not own and a read position.
struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    sf_count_t position;
};

void DecodeTenSecondWavWithLibsndfile(benchmark::State& state)
{
    GetEngine();
    const std::vector<uint8_t>& wav = TenSecondWav();
    SF_VIRTUAL_IO io{};
    // The callbacks capture nothing, which lets them convert to the C function pointers libsndfile
    // expects; their state arrives through the user pointer.
    io.get_filelen = [](void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes->size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        MemoryFile* file = static_cast<MemoryFile*>(user);
        const sf_count_t size = sf_count_t(file->bytes->size());
        // An offset from the end is added to the size, so SEEK_END with -4 lands 4 bytes before
        // the end.
        file->position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file->position + offset : size + offset;
        return file->position;
    };
    io.read = [](void* buffer, sf_count_t count, void* user) {
        MemoryFile* file = static_cast<MemoryFile*>(user);
        const sf_count_t size = sf_count_t(file->bytes->size());
        // Clamped to what is left: with 4 bytes remaining, a request for 100 returns 4. A position
        // beyond the end gives 0 instead of a negative count, which would turn into a huge size in
        // memcpy.
        const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - file->position));
        std::memcpy(buffer, file->bytes->data() + file->position, size_t(n));
        file->position += n;
        return n;
    };
    io.tell = [](void* user) { return static_cast<MemoryFile*>(user)->position; };
    std::vector<float> pcm;
    for (auto _ : state)
    {
        // A new position of 0 in each iteration, so each decode starts at the header again.
        MemoryFile file{&wav, 0};
        SF_INFO info{};
        SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
        // Frame and channel counts are filled in by the open call: 441,000 * 2 = 882,000 floats.
        // The vector lives outside the loop, so later iterations reuse its storage.
        pcm.resize(size_t(info.frames) * size_t(info.channels));
        // Counts in frames, not in single samples, which is why info.frames is passed without the
        // channel factor.
        sf_readf_float(sf, pcm.data(), info.frames);
        sf_close(sf);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wav.size()));
}
BENCHMARK(DecodeTenSecondWavWithLibsndfile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
