// Materials: a material's SetPass per draw with unchanged properties against applying the pass alone,
// and a renderer's block of four values added and handed to the device per draw (recording device,
// ratio rounds).
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Color [_Color] ties the pass to a material property, so applying it has to read a value from the
// property sheet as well as set fixed states.
const char* const kShaderText = "Shader \"Bench\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
                                " SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Color [_Color] } } }";

// The device is held by value and SetGfxDevice is given its address, so a World has to stay alive
// as long as the engine may use its device.
struct World
{
    NullGfxDevice device;
    Shader* shader = nullptr;
    Velto::Material* material = nullptr;
    MaterialPropertyBlock block;
};

// Builds the world on the first call and returns the same one afterwards. It is never deleted, so
// the device pointer stays valid until the process ends. The ratio rounds and both benchmarks
// share its material, block and call log.
World& GetWorld()
{
    static World* s_World = nullptr;
    if (s_World != nullptr)
        return *s_World;
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    // Object::Produce below asks for classes by ID, so they are registered and initialised before
    // the first object is made.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    s_World = new World();
    SetGfxDevice(&s_World->device);
    Tintforge::InitShaderRuntime();
    Shader* error = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    error->SetShaderScript("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }");
    // A default shader is in place before the benchmark's own text is parsed.
    Shader::SetDefaultShaderForTests(error);
    s_World->shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_World->shader->SetShaderScript(kShaderText);
    s_World->material = Velto::Material::CreateMaterial(s_World->shader, 0);
    // One pass is set here so that any first-use work is done before a timed loop starts.
    s_World->material->SetPass(0);
    return *s_World;
}

// Returns pass 0 of subshader 0, the index also given to Material::SetPass, so that the direct and
// the material path are compared on the same pass. The reference points into the runtime shader
// and lasts only as long as that does.
Tintforge::Pass& FirstPass(World& w)
{
    return *w.shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
}

// A renderer's per-draw overrides: four values appended to its one block and handed to the device.
void AddAndApplyBlock(World& w, const Tintforge::FastPropertyName* names)
{
    // The block is shared and kept between draws; without this it would grow by four values per
    // call, reaching 8,000 after 2,000 draws.
    w.block.Clear();
    // Names are read by position: 0 and 2 as floats, 1 and 3 as vectors. Both callers must list
    // them in that order.
    w.block.AddPropertyFloat(names[0], 0.5f);
    w.block.AddPropertyVector(names[1], Vector4f(1, 0.5f, 0.25f, 1));
    w.block.AddPropertyFloat(names[2], 2.0f);
    w.block.AddPropertyVector(names[3], Vector4f(1, 1, 0, 0));
    w.device.SetMaterialProperties(w.block);
    // The device empties its copy once it has set the values after the pass.
    w.device.GetMaterialProperties().Clear();
}

void RunRatioRounds()
{
    World& w = GetWorld();
    Tintforge::Pass& pass = FirstPass(w);
    // Fetched once for all rounds; nothing in them changes the material's properties.
    const Tintforge::PropertySheet* sheet = w.material->GetProperties();
    const Tintforge::FastPropertyName names[4] = {Tintforge::FastPropertyName("_Cutoff"),
                                                  Tintforge::FastPropertyName("_Color"),
                                                  Tintforge::FastPropertyName("_Shininess"),
                                                  Tintforge::FastPropertyName("_MainTex_ST")};
    const int kDraws = 2000;
    bench::RatioRounds("Material::SetPass, unchanged properties, recording device", 15,
                       {{"ApplyPass alone",
                         [&] {
                             // Clearing sits outside the timed lambda, so each side starts with an
                             // empty log and pays only for recording its own draws.
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 // GetStateKeyHash is read inside the loop, so its cost counts
                                 // towards the baseline and not towards what SetPass adds.
                                 for (int i = 0; i < kDraws; ++i)
                                     benchmark::DoNotOptimize(pass.ApplyPass(w.material->GetStateKeyHash(), sheet,
                                                                             w.shader));
                             });
                         }},
                        {"Material::SetPass",
                         [&] {
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kDraws; ++i)
                                     benchmark::DoNotOptimize(w.material->SetPass(0));
                             });
                         }}});
    // Both sides apply the pass with the same arguments, including a key hash of 0, so the gap
    // between them is the cost of AddAndApplyBlock alone.
    bench::RatioRounds("a renderer's block of four values per draw, recording device", 15,
                       {{"ApplyPass alone",
                         [&] {
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kDraws; ++i)
                                     benchmark::DoNotOptimize(pass.ApplyPass(0, sheet, w.shader));
                             });
                         }},
                        {"ApplyPass with the block",
                         [&] {
                             w.device.ClearCallLog();
                             return bench::Seconds([&] {
                                 for (int i = 0; i < kDraws; ++i)
                                 {
                                     benchmark::DoNotOptimize(pass.ApplyPass(0, sheet, w.shader));
                                     AddAndApplyBlock(w, names);
                                 }
                             });
                         }}});
    w.device.ClearCallLog();
}

void BM_MaterialSetPass(benchmark::State& state)
{
    World& w = GetWorld();
    int n = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(w.material->SetPass(0));
        // Keeps the log from growing through a long run. The clear is timed, but its cost is
        // spread over 4096 draws; since n is incremented first, the first clear comes after draw
        // 4096.
        if (++n % 4096 == 0)
            w.device.ClearCallLog();
    }
}
BENCHMARK(BM_MaterialSetPass);

void BM_PropertyBlockOfFourPerDraw(benchmark::State& state)
{
    World& w = GetWorld();
    const Tintforge::FastPropertyName names[4] = {Tintforge::FastPropertyName("_Cutoff"),
                                                  Tintforge::FastPropertyName("_Color"),
                                                  Tintforge::FastPropertyName("_Shininess"),
                                                  Tintforge::FastPropertyName("_MainTex_ST")};
    // No pass is applied here, so the time is that of filling the block, handing it over and
    // emptying the device's copy.
    for (auto _ : state)
        AddAndApplyBlock(w, names);
}
BENCHMARK(BM_PropertyBlockOfFourPerDraw);
} // namespace

int main(int argc, char** argv)
{
    // Runs before the library reads its flags, so the ratio figures come out whatever filter is
    // given. It also makes the first GetWorld call, which does the engine start-up.
    RunRatioRounds();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    return 0;
}
