// GLSL programs on Mesa's software renderer (headless EGL):
// - program creation compiled from text against linked from the program-binary cache;
// - a 20-uniform program re-applied with unchanged values, through the uniform cache and without it.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "bench/BenchParts.h"

namespace
{
// Builds GLSL programs and applies their uniforms through the engine's own entry points, on a null
// device that only reports the ES 3 renderer. Main points the engine's globals at s_Ext and
// s_State, prepares the capabilities and a private cache folder, and registers the GLSL programs
// before a benchmark may create one. The creation pair differs in whether the text is new or
// repeated. The uniform pair replays one packed value buffer, with the cache taking part or left
// out.
class ES3Device : public NullGfxDevice
{
public:
    ES3Device() { m_Renderer = kGfxRendererOpenGLES30; }
};

ExtFuncGLES s_Ext;
DeviceStateGLES s_State;
// Kept outside the benchmark because the library may call the function several times while it
// settles the iteration count; a local counter would start again and repeat texts.
int s_Counter = 0;

// A distinct text each time (the constant changes), so nothing is shared between builds.
std::string Program(int variant)
{
    // The number becomes a literal in the vertex shader: 7 gives "* 7.0" and -1 gives "* -1.0".
    return "!!GLES3\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
           "void main() { gl_Position = _glesVertex * " + std::to_string(variant) + ".0; }\n#endif\n"
           "#ifdef FRAGMENT\nuniform vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n";
}

void BM_ProgramCompiled(benchmark::State& state)
{
    for (auto _ : state)
    {
        CreateGpuProgramOutput out;
        // The counter is raised before use, so the texts start at 1. The unique_ptr frees the
        // program within the iteration, so its destruction is timed as well.
        std::unique_ptr<GpuProgram> program(CreateGpuProgram(Program(++s_Counter), out));
        benchmark::DoNotOptimize(program.get());
    }
}
BENCHMARK(BM_ProgramCompiled)->Unit(benchmark::kMicrosecond);

void BM_ProgramFromCache(benchmark::State& state)
{
    // The counter only produces positive numbers, so -1 gives a text that BM_ProgramCompiled does
    // not use.
    const std::string text = Program(-1);
    {
        CreateGpuProgramOutput warm;
        // The program is deleted at once, so the timed loop cannot be handed one that is still
        // alive.
        delete CreateGpuProgram(text, warm); // writes the cache file
    }
    for (auto _ : state)
    {
        CreateGpuProgramOutput out;
        std::unique_ptr<GpuProgram> program(CreateGpuProgram(text, out));
        benchmark::DoNotOptimize(program.get());
    }
}
BENCHMARK(BM_ProgramFromCache)->Unit(benchmark::kMicrosecond);

struct TwentyUniforms
{
    CreateGpuProgramOutput out;
    // Declared after the creation output, so it is destroyed before the parameters held there.
    std::unique_ptr<GlslGpuProgramGLES> program;
    std::vector<uint8_t> values;
    TwentyUniforms()
    {
        // The fragment colour adds up all 20 uniforms. Without that use, the GLSL compiler could
        // drop them as inactive and there would be nothing to set.
        std::string uniforms, sum = "vec4(0.0)";
        for (int i = 0; i < 20; ++i)
        {
            uniforms += "uniform vec4 _V" + std::to_string(i) + ";\n";
            sum += " + _V" + std::to_string(i);
        }
        const std::string text = "!!GLES3\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                                 "void main() { gl_Position = _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
                                 uniforms + "void main() { gl_FragColor = " + sum + "; }\n#endif\n";
        program.reset(static_cast<GlslGpuProgramGLES*>(CreateGpuProgram(text, out)));
        Tintforge::PropertySheet sheet;
        for (int i = 0; i < 20; ++i)
            sheet.SetVector(Tintforge::FastPropertyName(("_V" + std::to_string(i)).c_str()), Vector4f(float(i), 0, 0, 1));
        // The size is known only once creation has filled in the parameters. After packing, the
        // sheet is no longer needed and may go out of scope.
        values.resize(size_t(out.params->GetValuesSize()));
        out.params->PrepareValues(&sheet, values.data());
    }
};

void BM_ApplyUnchangedWithCache(benchmark::State& state)
{
    // A local static is built on the first call, when main has already made the context, and is
    // reused when the library calls the function again.
    static TwentyUniforms p;
    for (auto _ : state)
        p.program->ApplyGpuProgramGLES(*p.out.params, p.values.data());
}
BENCHMARK(BM_ApplyUnchangedWithCache);

void BM_ApplyUnchangedWithoutCache(benchmark::State& state)
{
    static TwentyUniforms p;
    UniformCacheGLES none; // no entries: every write is sent
    for (auto _ : state)
    {
        // Uniform writes go to the program in use, and this path skips ApplyGpuProgramGLES, so the
        // program is selected explicitly.
        gles::UseGLSLProgram(s_State, p.program->GetProgram(0));
        // The cursor is passed by address and can be moved by the call, so each iteration starts a
        // new one at the first value.
        const uint8_t* cursor = p.values.data();
        ApplyValuesBaseGLES(none, *p.out.params, nullptr, &cursor);
    }
}
BENCHMARK(BM_ApplyUnchangedWithoutCache);
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    gles::EGLContextHost host;
    if (!host.Create(3, 16, 16))
    {
        printf_console("no headless OpenGL ES 3 context: %s\n", host.GetLastError().c_str());
        return 0;
    }
    ES3Device device;
    SetGfxDevice(&device);
    g_DeviceStateGLES = &s_State;
    gExtFuncGLES = &s_Ext;
    ExtFuncGLES_InitProgramBinary(s_Ext);
    InitCapsCommonGLES(gGraphicsCaps);
    // Written after the common capability setup so that these values have the last word.
    gGraphicsCaps.gles.isES3 = true;
    gGraphicsCaps.maxTexImageUnits = 16;
    // The process id gives each run its own folder, so runs at the same time do not share cached
    // programs.
    const std::string home = "/tmp/velto-bench-glsl-" + std::to_string(getpid());
    // The home folder is set and created before the binary shader support starts, since the cache
    // files go below it.
    SetApplicationHomeFolder(home);
    mkdir(home.c_str(), 0700);
    InitBinaryShadersSupportGLES();
    RegisterGlslGpuProgramsGLES();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    // Removes the cache files once the benchmarks are done with them.
    std::system(("rm -rf '" + home + "'").c_str());
    SetGfxDevice(nullptr);
    return 0;
}
