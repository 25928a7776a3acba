// The script-facing camera's cost, with the memory manager started as the player does:
// - `Camera.fieldOfView` through its script stub (the call slot, the self wrapper's cached pointer, the
//   native getter) against the native getter called directly;
// - `Camera.GetAllCameras` filling a reused script array with eight cameras against walking the render
//   manager's two lists natively.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Builds one set of cameras on a null device with scripting running, then times the same work
// through the script-facing class and through native code. The benchmarks and the ratio-round
// loops share one lazily built scene, which holds the native camera, its script wrapper and the
// reused array. main starts the memory manager first, builds the scene before anything is timed,
// runs the registered benchmarks and then the ratio rounds.
bool Quiet(LogType, const char*, va_list) { return false; }

constexpr int kCameras = 8;

// The device is a member, so it is constructed before the constructor body hands its address to
// the engine. The scene must therefore stay alive for as long as the engine may use that device.
struct CameraScene
{
    CameraScene()
    {
        RuntimeInitialize();
        SetGfxDevice(&device);
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::InitializeMessageHandlers();
        SetLogEntryHandler(&Quiet);
        RegisterEngineModules();
        VeltoStartScripting();
        // The script manager makes the cameras' wrappers, as in the player.
        auto* manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        // The assembly names are set before AwakeFromLoad so that they are in place when the
        // manager wakes.
        manager->GetAssemblyNames() = {kEngineAssemblyName};
        manager->AwakeFromLoad(kDidLoadFromDisk);
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 480));
        for (int i = 0; i < kCameras; ++i)
        {
            Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
            Camera* made = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
            // Depths fall as cameras are made: the first gets 8 and the last 1, so creation order
            // runs against depth order.
            made->SetDepth(float(kCameras - i));
            if (i == 0)
                camera = made;
        }
        // Fetched after the script manager has woken, and kept so that the stub loops time only
        // the call and not the wrapper lookup.
        handle = static_cast<api::Camera*>(Scripting::ScriptingWrapperFor(camera));
        // One slot per camera, so a fill has room for all eight without a larger array.
        cameras = zx::Array<zx::Ref<api::Camera>>::New(kCameras);
    }
    NullGfxDevice device;
    Camera* camera = nullptr;
    api::Camera* handle = nullptr;
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras;
};

CameraScene& GetCameraScene()
{
    static CameraScene* s_Scene = new CameraScene(); // lives to the end of the process
    return *s_Scene;
}

// To turn a round into a cost per call, divide by these: a 10 ms round is 5 ns per field-of-view
// read, or 50 ns per array fill.
constexpr int kReadsPerRound = 2000000;
constexpr int kFillsPerRound = 200000;

double NativeFovReads()
{
    Camera* camera = GetCameraScene().camera;
    return bench::Seconds([&] {
        for (int i = 0; i < kReadsPerRound; ++i)
        {
            // Makes the compiler assume the pointer may have changed, so the getter's load cannot
            // be moved out of the loop and done once.
            benchmark::DoNotOptimize(camera);
            benchmark::DoNotOptimize(camera->GetFov());
        }
    });
}

double StubFovReads()
{
    api::Camera* camera = GetCameraScene().handle;
    return bench::Seconds([&] {
        for (int i = 0; i < kReadsPerRound; ++i)
            benchmark::DoNotOptimize(camera->get_fieldOfView());
    });
}

double NativeListWalks()
{
    const RenderManager& manager = GetRenderManager();
    return bench::Seconds([&] {
        for (int i = 0; i < kFillsPerRound; ++i)
        {
            int count = 0;
            // The lists hold PPtr entries, so each one is resolved as a real user would have to.
            // The comparison binds before the addition, so an entry adds 1 when it resolves and 0
            // when it is null.
            for (const PPtr<Camera>& entry : manager.GetOnscreenCameras())
                count += entry.Resolve() != nullptr;
            for (const PPtr<Camera>& entry : manager.GetOffscreenCameras())
                count += entry.Resolve() != nullptr;
            benchmark::DoNotOptimize(count);
        }
    });
}

double ScriptArrayFills()
{
    // Taken before the clock starts, so neither the scene lookup nor an array allocation by this
    // function falls inside the timed loop.
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras = GetCameraScene().cameras;
    return bench::Seconds([&] {
        for (int i = 0; i < kFillsPerRound; ++i)
            benchmark::DoNotOptimize(api::Camera::GetAllCameras(cameras));
    });
}

void BM_FieldOfViewThroughStub(benchmark::State& state)
{
    api::Camera* camera = GetCameraScene().handle;
    for (auto _ : state)
        benchmark::DoNotOptimize(camera->get_fieldOfView());
}
BENCHMARK(BM_FieldOfViewThroughStub);

void BM_GetAllCamerasOfEight(benchmark::State& state)
{
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras = GetCameraScene().cameras;
    for (auto _ : state)
        benchmark::DoNotOptimize(api::Camera::GetAllCameras(cameras));
}
BENCHMARK(BM_GetAllCamerasOfEight);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    // Forces the build here; otherwise the first benchmark to ask for the scene would carry the
    // engine's start-up.
    GetCameraScene();
    // Removes the flags the library knows from argc and argv, so RoundsArgument below sees what is
    // left.
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    const int rounds = bench::RoundsArgument(argc, argv);
    bench::RatioRounds("Camera.fieldOfView through its stub against the native getter", rounds,
                       {{"native GetFov", &NativeFovReads}, {"fieldOfView through the stub", &StubFovReads}});
    bench::RatioRounds("Camera.GetAllCameras of eight cameras against walking the lists natively", rounds,
                       {{"native list walk", &NativeListWalks}, {"GetAllCameras into a reused array", &ScriptArrayFills}});
    benchmark::Shutdown();
    return 0;
}
