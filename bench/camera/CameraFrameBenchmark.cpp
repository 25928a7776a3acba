// One camera frame over 1,000 and 10,000 mesh renderers on the recording device: culling, gathering,
// sorting and recording the draws (the render manager's pass), and culling alone against a plain loop
// testing the same boxes against the same six planes. Counters: visible renderers, and per frame the
// device's draw calls, the pass set-ups made and those skipped (one per visible renderer otherwise).
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// A single pass per object is what lets BM_CameraFrame compare pass set-ups directly with the
// number of visible renderers.
const char* const kShader = "Shader \"Bench/Unlit\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }\n"
                            "SubShader { Pass { Color [_Color] } } }";

// Shared by the three benchmarks. The objects vector is changed only by SetRendererCount, and its
// index decides each renderer's grid position.
struct World
{
    NullGfxDevice* device = nullptr;
    Camera* camera = nullptr;
    Mesh* mesh = nullptr;
    Velto::Material* material = nullptr;
    std::vector<Velto::GameObject*> objects;
};

// The engine starts on the first call, with the null device pointer marking a world not yet built.
// Later calls return the same world, including whatever renderers the previous benchmark left.
World& GetWorld()
{
    static World s_World;
    if (s_World.device == nullptr)
    {
        s_World.device = bench::StartQuietEngineOnNullDevice();
        // The quality settings are created and registered in the manager context before the camera
        // exists and before anything is rendered.
        auto* quality = static_cast<QualitySettings*>(
            Object::Produce(kQualitySettingsClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        quality->Reset();
        SetManagerPtrInContext(kQualitySettings, quality);
        GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
        Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        go->GetTransform().SetPosition(Vector3f(0, 10, -60));
        s_World.camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
        s_World.mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        const Vector3f corners[3] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0, 0.5f, 0)};
        s_World.mesh->SetVertices(corners, 3);
        s_World.mesh->SetSubMeshCount(1);
        const uint32_t indices[3] = {0, 1, 2};
        s_World.mesh->SetIndicesComplex(indices, 3, 0, kPrimitiveTriangles, 0);
        // The bounds must follow the vertices, since the renderers' culling boxes derive from the
        // mesh's bounds.
        s_World.mesh->RecalculateBounds();
        s_World.material = Velto::Material::CreateMaterial(kShader, 0);
    }
    return s_World;
}

// Exactly `count` renderers on a grid in front of the camera; about half fall outside its frustum.
void SetRendererCount(World& world, size_t count)
{
    // Shrinking removes from the back and growing adds at the back, so renderer i always stands in
    // the same place. A run with 1,000 renderers gets the same scene whether it comes before or
    // after one with 10,000.
    while (world.objects.size() > count)
    {
        DestroyObjectHighLevel(world.objects.back());
        world.objects.pop_back();
    }
    while (world.objects.size() < count)
    {
        const size_t i = world.objects.size();
        Velto::GameObject* go = CreateGameObject("R", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Each thousand forms a slab of 100 columns and 10 rows, with slabs 4 apart in depth.
        // Renderer 2345 is at x = -10, y = 3, z = 8. The smaller run has one slab and the larger
        // one ten.
        go->GetTransform().SetPosition(Vector3f(float(i % 100) * 2.0f - 100.0f, float(i / 100 % 10),
                                                float(i / 1000) * 4.0f));
        static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(world.mesh);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        // The slot has to exist before a material is put in it. All renderers share one mesh and
        // one material, which gives the render loop set-ups it can skip.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(world.material, 0);
        world.objects.push_back(go);
    }
    // Brings the scene's boxes up to date here, because BM_CameraCull and BM_PlainSixPlaneLoop do
    // not do it themselves.
    RenderManager::UpdateAllRenderers();
}

void BM_CameraFrame(benchmark::State& state)
{
    World& world = GetWorld();
    SetRendererCount(world, size_t(state.range(0)));
    size_t visible = 0;
    {
        // One untimed cull supplies the visible count. The camera and renderers stay still, so it
        // holds for every timed frame, and the scope frees the results before timing starts.
        CullResults results;
        world.camera->Cull(results);
        visible = results.nodes.size();
    }
    // Drops the calls recorded during set-up and earlier runs, so the counts below cover the timed
    // frames only.
    world.device->ClearCallLog();
    int64_t frames = 0;
    for (auto _ : state)
    {
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        ++frames;
    }
    state.counters["visible"] = double(visible);
    // Every draw goes through BeforeDrawCall; every pass set-up the loop does not skip binds the shaders.
    const double draws = double(world.device->CountCalls("BeforeDrawCall")) / double(frames);
    const double setups = double(world.device->CountCalls("SetShadersMainThread")) / double(frames);
    state.counters["draws/frame"] = draws;
    state.counters["passSetups/frame"] = setups;
    // With one pass per visible renderer, set-ups not made were skipped: 500 visible and 1 set-up
    // give 499.
    state.counters["skippedSetups/frame"] = double(visible) - setups;
    world.device->ClearCallLog();
}
BENCHMARK(BM_CameraFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CameraCull(benchmark::State& state)
{
    World& world = GetWorld();
    SetRendererCount(world, size_t(state.range(0)));
    for (auto _ : state)
    {
        // The results are built and destroyed in every iteration, so their allocation is part of
        // the measured cost.
        CullResults results;
        world.camera->Cull(results);
        benchmark::DoNotOptimize(results.nodes.size());
    }
}
BENCHMARK(BM_CameraCull)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The reference: the scene's boxes against the camera's six planes, nothing else.
void BM_PlainSixPlaneLoop(benchmark::State& state)
{
    World& world = GetWorld();
    SetRendererCount(world, size_t(state.range(0)));
    Plane planes[6];
    float baseFar = 0.0f;
    // The planes are worked out once, outside the timing, since the camera does not move.
    world.camera->CalculateFrustumPlanes(planes, world.camera->GetWorldToClipMatrix(), world.camera->GetFar(), baseFar,
                                         false);
    const Velto::Scene& scene = Velto::GetScene();
    // Read after SetRendererCount has settled the scene. The loop adds and removes nothing, so the
    // pointer and count stay good throughout.
    const AABB* boxes = scene.GetDynamicBoundingBoxes();
    const int count = scene.GetDynamicObjectCount();
    for (auto _ : state)
    {
        int inside = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& c = boxes[i].GetCenter();
            const Vector3f& e = boxes[i].GetExtent();
            bool in = true;
            // Stops at the first plane that rejects the box, so boxes outside cost fewer tests
            // than boxes inside.
            for (int p = 0; p < 6 && in; ++p)
            {
                const Vector3f& n = planes[p].GetNormal();
                // The box's half-size projected on the plane normal. Extents (0.5, 0.5, 0) and
                // normal (0.6, 0, 0.8) give 0.3, so a centre 0.2 behind the plane still passes
                // with 0.1 to spare. A box outside the frustum near a corner can pass all six
                // tests.
                const float radius = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
                in = planes[p].GetDistanceToPoint(c) + radius >= 0.0f;
            }
            inside += in ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_PlainSixPlaneLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
