// The display surface's present on Mesa's OpenGL ES 3 (headless): a 640 x 1136 system buffer with the
// engine rendering at 0.75 of it into a 4-sample buffer (resolve into the target texture, the scaled blit
// onto the system buffer, the discards) against the engine rendering straight into the system buffer.
// Each frame clears the engine's buffer and ends with glFinish, which stands for the swap.
// The capture pair runs the real player on the sample Data: a screenshot on every frame at super-size 2
// against plain ones, per capture, from the child's CPU time less a run without captures.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Velto/SurfaceRules.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"

extern char** environ;

namespace
{
const int kSystemW = 640;
const int kSystemH = 1136;

struct PresentSurfaces
{
    GLuint systemFB = 0, systemRB = 0, systemDepth = 0;
    GLuint targetFB = 0, targetRT = 0;
    GLuint msaaFB = 0, msaaRB = 0, msaaDepth = 0;
    int targetW = 0, targetH = 0;
};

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

GLuint Renderbuffer(const gles::GLFunctions& gl, int samples, GLenum format, int w, int h)
{
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    return name;
}

PresentSurfaces MakeSurfaces(const gles::GLFunctions& gl, bool scaled)
{
    PresentSurfaces s;
    s.systemRB = Renderbuffer(gl, 0, GL_RGBA8, kSystemW, kSystemH);
    gl.glGenFramebuffers(1, &s.systemFB);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.systemRB);
    if (!scaled)
    {
        s.systemDepth = Renderbuffer(gl, 0, GL_DEPTH24_STENCIL8, kSystemW, kSystemH);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.systemDepth);
        return s;
    }
    // The rendering size of target-resolution setting 3 on a current phone.
    QueryTargetResolution(3, 22, kSystemW, kSystemH, &s.targetW, &s.targetH);
    gl.glGenTextures(1, &s.targetRT);
    gl.glBindTexture(GL_TEXTURE_2D, s.targetRT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.targetW, s.targetH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glGenFramebuffers(1, &s.targetFB);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.targetRT, 0);
    s.msaaRB = Renderbuffer(gl, 4, GL_RGBA8, s.targetW, s.targetH);
    s.msaaDepth = Renderbuffer(gl, 4, GL_DEPTH24_STENCIL8, s.targetW, s.targetH);
    gl.glGenFramebuffers(1, &s.msaaFB);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFB);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaRB);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.msaaDepth);
    return s;
}

void DestroySurfaces(const gles::GLFunctions& gl, PresentSurfaces& s)
{
    const GLuint framebuffers[] = {s.systemFB, s.targetFB, s.msaaFB};
    const GLuint renderbuffers[] = {s.systemRB, s.systemDepth, s.msaaRB, s.msaaDepth};
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(3, framebuffers);
    gl.glDeleteRenderbuffers(4, renderbuffers);
    gl.glDeleteTextures(1, &s.targetRT);
}

// The engine's frame: its buffer cleared.
void DrawFrame(const gles::GLFunctions& gl, GLuint framebuffer, int w, int h)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void BM_PresentSystemFramebuffer(benchmark::State& state)
{
    gles::EGLContextHost* host = BenchContext();
    if (host == nullptr || !host->MakeCurrent())
        return state.SkipWithError("no OpenGL ES 3 context");
    const gles::GLFunctions& gl = host->GetFunctions();
    PresentSurfaces s = MakeSurfaces(gl, false);
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    for (auto _ : state)
    {
        DrawFrame(gl, s.systemFB, kSystemW, kSystemH);
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
        gl.glFinish();
    }
    DestroySurfaces(gl, s);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentSystemFramebuffer)->Unit(benchmark::kMicrosecond);

void BM_PresentScaledMultisampledSurface(benchmark::State& state)
{
    gles::EGLContextHost* host = BenchContext();
    if (host == nullptr || !host->MakeCurrent())
        return state.SkipWithError("no OpenGL ES 3 context");
    const gles::GLFunctions& gl = host->GetFunctions();
    PresentSurfaces s = MakeSurfaces(gl, true);
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    for (auto _ : state)
    {
        DrawFrame(gl, s.msaaFB, s.targetW, s.targetH);
        // Resolve into the target texture.
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFB);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.targetFB);
        gl.glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        gl.glBlitFramebuffer(0, 0, s.targetW, s.targetH, 0, 0, s.targetW, s.targetH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The target scaled over the system buffer.
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.targetFB);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.systemFB);
        gl.glBlitFramebuffer(0, 0, s.targetW, s.targetH, 0, 0, kSystemW, kSystemH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // What the GPU need not keep.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFB);
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB);
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
        gl.glFinish();
    }
    DestroySurfaces(gl, s);
    state.SetItemsProcessed(state.iterations());
    state.counters["targetW"] = s.targetW;
    state.counters["targetH"] = s.targetH;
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
        char folder[] = "/tmp/velto-capture-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return std::string();
        const std::string path = folder;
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
