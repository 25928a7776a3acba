// The display surface's present on Mesa's OpenGL ES 3 (headless), through the surface's own build and
// present: a 640 x 1136 system buffer with the engine rendering at 0.75 of it into a 4-sample buffer
// (resolve into the target texture, the scaled draw onto the system buffer, the discards) against the
// engine rendering straight into the system buffer. Each frame clears the engine's buffer and ends with
// glFinish, which stands for the swap.
// The capture pair runs the real player on the sample Data: a screenshot on every frame at super-size 2
// against plain ones, per capture, from the child's CPU time less a run without captures.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Classes/Velto/SurfaceRules.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"

namespace
{
const int kSystemW = 640;
const int kSystemH = 1136;

gles::EGLContextHost* BenchContext()
{
    static gles::EGLContextHost* s_Host = [] {
        auto* host = new gles::EGLContextHost();
        if (!host->Create(3, 16, 16) || !gles::HasES3Functions(host->GetFunctions()))
        {
            delete host;
            return static_cast<gles::EGLContextHost*>(nullptr);
        }
        return host;
    }();
    return s_Host;
}

// The engine's side of the present: its scaled draw stands as a linear blit onto the bound system buffer.
class BlittingSurfaceEngine : public ISurfaceEngine
{
public:
    void* CreateUpdateColorSurfaceGLES(int, void* previous, const SurfaceBufferDesc&) override { return Wrapper(previous); }
    void* CreateUpdateDepthSurfaceGLES(int, void* previous, const SurfaceBufferDesc&) override { return Wrapper(previous); }
    void BlitToSystemFB(unsigned texture, unsigned w, unsigned h, unsigned systemW, unsigned systemH) override
    {
        const gles::GLFunctions& gl = *gles::gGL;
        GLint system = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &system);
        if (m_Source == 0)
            gl.glGenFramebuffers(1, &m_Source);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Source);
        gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(system));
        gl.glBlitFramebuffer(0, 0, GLint(w), GLint(h), 0, 0, GLint(systemW), GLint(systemH), GL_COLOR_BUFFER_BIT,
                             GL_LINEAR);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(system));
    }
    ~BlittingSurfaceEngine() override
    {
        if (m_Source != 0 && gles::gGL != nullptr)
            gles::gGL->glDeleteFramebuffers(1, &m_Source);
    }

private:
    void* Wrapper(void* previous) { return previous != nullptr ? previous : &m_Wrappers[m_Made++ % 4]; }
    int m_Wrappers[4] = {};
    int m_Made = 0;
    GLuint m_Source = 0;
};

// The engine's frame: its buffer cleared.
void DrawFrame(const gles::GLFunctions& gl, GLuint framebuffer, int w, int h)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Frames of the display surface built with these parameters: the engine clears its buffer, the surface's
// present runs (resolve, scaled draw, discards), glFinish stands for the swap.
void PresentFrames(benchmark::State& state, const RenderingSurfaceParams& params)
{
    gles::EGLContextHost* host = BenchContext();
    if (host == nullptr || !host->MakeCurrent())
        return state.SkipWithError("no OpenGL ES 3 context");
    const gles::GLFunctions& gl = host->GetFunctions();
    gles::gGL = &host->GetFunctions();
    BlittingSurfaceEngine engine;
    DisplaySurfaceGLES surface;
    const GLESCapabilities caps = QueryGLESCapabilities(kVeltoAPIOpenGLES3);
    RecreateSurfaceGLES(surface, params, float(kSystemW), float(kSystemH), caps, engine);
    for (auto _ : state)
    {
        DrawFrame(gl, GetEngineFramebufferGLES(surface), int(surface.shape.targetW), int(surface.shape.targetH));
        PreparePresentGLES(surface, caps, engine);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["targetW"] = surface.shape.targetW;
    state.counters["targetH"] = surface.shape.targetH;
    state.counters["samples"] = surface.shape.msaaSamples;
    DestroySurfaceGLES(surface, engine);
}

void BM_PresentSystemFramebuffer(benchmark::State& state)
{
    PresentFrames(state, RenderingSurfaceParams());
}
BENCHMARK(BM_PresentSystemFramebuffer)->Unit(benchmark::kMicrosecond);

void BM_PresentScaledMultisampledSurface(benchmark::State& state)
{
    // The rendering size of target-resolution setting 3 on a current phone, with 4 samples.
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    QueryTargetResolution(3, 22, kSystemW, kSystemH, &params.renderW, &params.renderH);
    PresentFrames(state, params);
}
BENCHMARK(BM_PresentScaledMultisampledSurface)->Unit(benchmark::kMicrosecond);

#if defined(VELTO_PLAYER_PROGRAM) && defined(VELTO_DATA_PROGRAM)
// The program's CPU seconds (user and system), or -1 when it could not run or did not exit 0.
double RunPlayerChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const std::string& CaptureBenchFolder()
{
    static std::string s_Folder = [] {
        // A plain buffer, so the folder can still be removed after the statics are gone.
        static char folder[] = "/tmp/velto-capture-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return std::string();
        const std::string path = folder;
        // The sample data and the shots are the run's own: they go when the program ends.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        if (RunPlayerChild({VELTO_DATA_PROGRAM, "sample", path + "/Data"}) < 0)
            return std::string();
        return path;
    }();
    return s_Folder;
}

// Per capture: 10 frames each capturing at `factor`, less 10 frames without.
void BM_CaptureEveryFrame(benchmark::State& state)
{
    const std::string& folder = CaptureBenchFolder();
    if (folder.empty())
        return state.SkipWithError("the data builder could not write the sample Data folder");
    const int factor = int(state.range(0));
    const int frames = 10;
    std::ofstream(folder + "/none.txt") << "";
    {
        std::ofstream script(folder + "/capture.txt");
        for (int tick = 1; tick <= frames; ++tick)
            script << tick << " screenshot " << folder << "/shot-" << tick << ".png " << factor << "\n";
    }
    const auto run = [&](const char* script) {
        return RunPlayerChild({VELTO_PLAYER_PROGRAM, "--data", folder + "/Data", "--home", folder + "/home",
                               "--headless", "--frames", std::to_string(frames + 1), "--script", folder + "/" + script});
    };
    double perCapture = 0.0;
    for (auto _ : state)
    {
        const double with = run("capture.txt");
        const double without = run("none.txt");
        if (with < 0 || without < 0)
            return state.SkipWithError("the player did not run");
        perCapture = (with - without) / frames;
        state.SetIterationTime(perCapture);
    }
    state.counters["capture_ms"] = perCapture * 1e3;
}
BENCHMARK(BM_CaptureEveryFrame)->Arg(1)->Arg(2)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
} // namespace

BENCHMARK_MAIN();
