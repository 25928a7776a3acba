// Runtime shaders: applying a pass with warm caches against the bare device calls it makes (on the
// recording device, ratio rounds), and parsing plus building each shader of the parser's corpus.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "External/tintforge/Library/ParserShader.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ParseShader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

#ifndef VELTO_SOURCE_DIR
// Without a definition from the build, the corpus path is relative to the working directory.
#define VELTO_SOURCE_DIR "."
#endif

namespace
{
// The pass names no shader programs, and its colour comes from a property whose default is white.
// BareDeviceCalls mirrors both facts, so a change here needs the matching change there.
const char* const kPassShader = "Shader \"Bench\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
                                " SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Color [_Color] } } }";

struct World
{
    NullGfxDevice device;
    Tintforge::IntShader* shader = nullptr;
    Tintforge::PropertySheet* sheet = nullptr;
};

// Builds the shared world once and leaves it allocated for the life of the process, since the
// engine keeps using its device. The shader comes straight from ParseShader with no Shader object
// around it, which is why ApplyPass is given a null owner in the benchmarks.
World& GetWorld()
{
    static World* s_World = nullptr;
    if (s_World != nullptr)
        return *s_World;
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    s_World = new World();
    SetGfxDevice(&s_World->device);
    Tintforge::InitShaderRuntime();
    ShaderErrors errors;
    Tintforge::ShaderDependencyList dependencies;
    // Released when this function returns, while the IntShader lives on in the world.
    std::unique_ptr<Tintforge::ParserShader> parsed;
    const std::string text = kPassShader;
    s_World->shader = Tintforge::ParseShader(text.data(), text.size(), dependencies, true, parsed, errors,
                                             kGfxRendererNull, nullptr);
    s_World->shader->PostLoad();
    s_World->sheet = s_World->shader->MakeProperties();
    return *s_World;
}

// What ApplyPass asks of the device for this pass, made directly.
void BareDeviceCalls(World& w, const Tintforge::ShaderState& state)
{
    // Needs at least one entry, as front() on an empty list is undefined.
    const Tintforge::ShaderState::DeviceStates& states = state.GetDeviceStates().front();
    // All entries stay null, because the pass is fixed-function.
    Tintforge::SubProgram* programs[kShaderTypeCount] = {};
    // Equals the default of _Color, the value the sheet supplies to ApplyPass.
    const float color[4] = {1, 1, 1, 1};
    w.device.DisableFog();
    w.device.SetShadersMainThread(programs, w.sheet);
    w.device.SetFFLighting(false, false, kColorMatDisabled);
    w.device.SetColor(color);
    w.device.SetBlendState(states.blend, 0.0f);
    w.device.SetDepthState(states.depth);
    w.device.SetRasterState(states.raster);
    w.device.SetStencilState(states.stencil, 0);
    // The answer is dropped; the call is made only so that its cost is counted.
    w.device.IsShaderActive(kShaderFragment);
    w.device.SetTextureCombiners(TextureCombinersHandle(), w.sheet);
}

void RunRatioRounds()
{
    World& w = GetWorld();
    Tintforge::Pass& pass = *w.shader->GetSubShader(0).GetPass(0);
    const int kApplies = 2000;
    bench::RatioRounds("ApplyPass, warm caches, recording device", 15,
                       {{"bare device calls",
                         [&] {
                             // Done before the clock starts, so neither side pays for discarding
                             // the other's records.
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kApplies; ++i)
                                     BareDeviceCalls(w, pass.GetState());
                             });
                         }},
                        {"ApplyPass",
                         [&] {
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kApplies; ++i)
                                     benchmark::DoNotOptimize(pass.ApplyPass(0, w.sheet, nullptr));
                             });
                         }}});
    w.device.ClearCallLog();
}

std::vector<std::pair<std::string, std::string>>& CorpusTexts()
{
    // Filled by the first call that finds files and not changed after that, so references to its
    // entries stay valid.
    static std::vector<std::pair<std::string, std::string>> s_Texts;
    if (!s_Texts.empty())
        return s_Texts;
    const std::filesystem::path folder = std::filesystem::path(VELTO_SOURCE_DIR) / "Tests/External/tintforge/corpus";
    std::error_code error;
    // With the error_code overload, a folder that can't be opened gives an end iterator, and the
    // loop body does not run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".shader")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            s_Texts.emplace_back(entry.path().filename().string(), text.str());
        }
    // Directory order is unspecified; sorting by file name makes a given index mean the same
    // shader from run to run while the corpus is unchanged.
    std::sort(s_Texts.begin(), s_Texts.end());
    return s_Texts;
}

// The corpus holds broken texts on purpose; their messages would drown the figures.
bool QuietLog(LogType, const char*, va_list)
{
    return false;
}

void BM_ParseAndBuildCorpusShader(benchmark::State& state)
{
    // Called for its start-up work alone; the world it returns is not used here.
    GetWorld();
    // Installed after the world is built, so messages from that start-up still reach the normal
    // log. The null handler at the end takes it out again for the benchmarks that follow.
    SetLogEntryHandler(&QuietLog);
    const auto& entry = CorpusTexts()[size_t(state.range(0))];
    state.SetLabel(entry.first);
    for (auto _ : state)
    {
        // Errors, dependencies and parser output are new for each iteration, so nothing carries
        // over from one parse to the next.
        ShaderErrors errors;
        Tintforge::ShaderDependencyList dependencies;
        std::unique_ptr<Tintforge::ParserShader> parsed;
        // The caller owns the returned shader, so the time includes destroying it. Deleting null
        // does nothing, which covers a text that yields no shader.
        delete Tintforge::ParseShader(entry.second.data(), entry.second.size(), dependencies, true, parsed, errors,
                                      kGfxRendererOpenGLES20Mobile, nullptr);
    }
    SetLogEntryHandler(nullptr);
}

// Apply calls this at once, while the benchmark is being registered during static initialisation
// and before main. CorpusTexts therefore must not rely on GetWorld or other engine start-up. Three
// corpus files would give the arguments 0, 1 and 2, each an index into the sorted list.
void CorpusArguments(benchmark::internal::Benchmark* b)
{
    for (size_t i = 0; i < CorpusTexts().size(); ++i)
        b->Arg(int(i));
}
BENCHMARK(BM_ParseAndBuildCorpusShader)->Apply(CorpusArguments);

void BM_ApplyPass(benchmark::State& state)
{
    World& w = GetWorld();
    Tintforge::Pass& pass = *w.shader->GetSubShader(0).GetPass(0);
    int n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pass.ApplyPass(0, w.sheet, nullptr));
        // Bounds the log's growth; one clear per 4096 applies adds little to the mean.
        if (++n % 4096 == 0)
            w.device.ClearCallLog();
    }
}
BENCHMARK(BM_ApplyPass);
} // namespace

int main(int argc, char** argv)
{
    // Goes first so that the ratios are printed whatever benchmark flags are passed.
    RunRatioRounds();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    return 0;
}
