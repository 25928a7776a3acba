// Light culling and forward light selection for 1,000 objects and 8 lights per frame (the active lights,
// each object's light list and its forward block), against the reference of sorting the same importances
// alone. Items are objects, so the items-per-second counter gives the time per object.
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ViewportUtility.h"

namespace
{
// Measures per-object light work on a fixed field of objects that skips the mesh and material
// machinery. The renderer class only carries a transform and boxes, which GetLightWorld copies
// into visible nodes along with the lights and the camera's culling input. The first benchmark to
// run builds that world and starts the engine; later calls reuse it. Culling the objects
// themselves is not part of either timing, because the node list is filled just once.
class BenchRenderer : public BaseRenderer
{
public:
    // Matrix and boxes are written by hand, with no rotation or scale, so the local and world
    // boxes have the same half extents.
    explicit BenchRenderer(const Vector3f& centre) : BaseRenderer(kRendererMesh)
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.worldMatrix.SetPosition(centre);
        m_TransformInfo.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        // Marks the hand-written values as current. UpdateTransformInfo is empty, so an update
        // would not recompute them.
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    // Zero materials agrees with GetMaterial returning a null pointer for every index.
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
};

// The input keeps a pointer into this struct's own plane array, so a copied or moved world would
// leave the input pointing at the old one. The single static instance avoids that.
struct LightWorld
{
    Camera* camera = nullptr;
    std::vector<BenchRenderer*> renderers;
    std::vector<VisibleNode> nodes;
    std::vector<Light*> lights;
    Plane planes[6];
    LightCullingInput input;
};

LightWorld& GetLightWorld()
{
    static LightWorld s_World;
    // The camera pointer doubles as the built mark. The library may call a benchmark function
    // several times while it settles the iteration count, so the world must not be built again.
    if (s_World.camera != nullptr)
        return s_World;
    bench::StartQuietEngineOnNullDevice();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    go->GetTransform().SetPosition(Vector3f(0, 5, -40));
    s_World.camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));

    // Eight lights: two directional, three point and three spot lights spread over the field.
    const int kinds[8] = {kLightDirectional, kLightDirectional, kLightPoint, kLightPoint,
                          kLightPoint, kLightSpot, kLightSpot, kLightSpot};
    for (int i = 0; i < 8; ++i)
    {
        Velto::GameObject* lightObject = CreateGameObject("Light", "Transform", "Light", nullptr);
        // Lights stand 6 apart from x = -21 to 21, in three rows of depth. Light 7 is at x = 21
        // and z = 8, since 7 % 3 is 1.
        lightObject->GetTransform().SetPosition(Vector3f(float(i) * 6.0f - 21.0f, 3.0f, float(i % 3) * 8.0f));
        Light* light = static_cast<Light*>(lightObject->QueryComponentImplementation(kLightClassID));
        light->SetType(kinds[i]);
        light->SetRange(15.0f);
        light->SetSpotAngle(60.0f);
        s_World.lights.push_back(light);
    }
    for (int i = 0; i < 1000; ++i)
        s_World.renderers.push_back(
            new BenchRenderer(Vector3f(float(i % 40) - 20.0f, float(i / 40 % 5), float(i / 200) * 4.0f)));
    for (BenchRenderer* renderer : s_World.renderers)
    {
        VisibleNode node;
        // Assigns just the TransformInfo base of the node; the renderer pointer is a field of the
        // node itself and is set separately.
        static_cast<TransformInfo&>(node) = renderer->GetTransformInfo();
        node.renderer = renderer;
        s_World.nodes.push_back(node);
    }
    const Matrix4x4f worldToClip = s_World.camera->GetWorldToClipMatrix();
    ExtractProjectionPlanes(worldToClip, s_World.planes);
    LightCullingInput& input = s_World.input;
    input.cullingPlanes = s_World.planes;
    input.cullingPlaneCount = 6;
    input.nearClip = s_World.camera->GetNear();
    input.farClip = s_World.camera->GetFar();
    input.viewPosition = s_World.camera->GetPosition();
    // Matches a camera that is placed but never turned; rotating it above would require changing
    // this too.
    input.viewDirection = Vector3f(0, 0, 1);
    input.worldToClip = worldToClip;
    return s_World;
}

void BM_LightCullingAndForwardSelection(benchmark::State& state)
{
    LightWorld& world = GetLightWorld();
    size_t listed = 0;
    for (auto _ : state)
    {
        // Declared inside the loop, so each frame pays for gathering the active lights again.
        ActiveLights active;
        FindAndCullActiveLights(world.input, active);
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        dynamic_array<uint8_t> blocks(kMemTempAlloc);
        // Room for all eight lights on every object, 8,000 entries for 1,000 objects, so the index
        // list need not grow while being filled.
        indices.reserve(world.nodes.size() * 8);
        blocks.reserve(world.nodes.size() * 160);
        for (const VisibleNode& node : world.nodes)
        {
            // Where this object's lights start in the shared list: if the first object added 3
            // entries, the second begins at 3. An offset is kept rather than a pointer because
            // growing the array can move its storage.
            const size_t begin = indices.size();
            CullPerObjectLights(active, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale,
                                kRendererMesh, 1u, false, false, indices);
            LightManager::FindForwardLightsForObject(blocks, indices.data() + begin, int(indices.size() - begin),
                                                     active, node, false, false, false, 2, false,
                                                     ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
        }
        listed = indices.size();
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.nodes.size()));
    // Uses the last frame's total; 2,500 listed entries over 1,000 objects would show as 2.5.
    state.counters["lights/object"] = double(listed) / double(world.nodes.size());
}
BENCHMARK(BM_LightCullingAndForwardSelection)->Unit(benchmark::kMicrosecond);

// The reference: for every object the 8 importances computed and sorted, nothing else.
void BM_SortImportancesAlone(benchmark::State& state)
{
    LightWorld& world = GetLightWorld();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const VisibleNode& node : world.nodes)
        {
            // The size and the sort range below are fixed at 8, while the loop runs over the light
            // list. Adding a light to the world means raising both.
            float importance[8];
            for (size_t i = 0; i < world.lights.size(); ++i)
            {
                const Light& light = *world.lights[i];
                const ColorRGBAf& c = light.GetColor();
                // Intensity times weighted brightness. The weights add up to 1, so a white light
                // of intensity 2 gives 2.
                float v = light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
                // Directional lights keep their full value, having no distance to fade over. The
                // others are scaled by a falloff that is given the squared distance, which saves a
                // square root.
                if (light.GetType() != kLightDirectional)
                    v *= light.AttenuateApprox(SqrMagnitude(node.worldAABB.GetCenter() - light.GetWorldPosition()));
                importance[i] = v;
            }
            std::sort(importance, importance + 8, [](float a, float b) { return a > b; });
            // Using the largest value after the sort gives the sorted result a reader, so the work
            // cannot be dropped.
            sum += importance[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.nodes.size()));
}
BENCHMARK(BM_SortImportancesAlone)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
