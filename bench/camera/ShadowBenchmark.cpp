// Shadow caster culling and shadow-map rendering for 1,000 casters and one directional light with four
// cascades on the recording device (screen-space collection faked on, so the quality level's four
// cascades are used). Caster culling is set against a plain loop testing the same boxes against the same
// caster planes. Items are casters, so the items-per-second counter gives the time per caster.
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"

#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Camera/ShadowSetUp.h"

namespace
{
// Times the stages of drawing a directional light's shadows over one shared scene: picking
// casters, a plain loop to compare with, and rendering the cascades. GetShadowWorld sets up
// graphics, quality settings, casters, sun and camera, then culls the camera once. All the
// benchmarks start from the shadow data that this cull leaves behind, so it must succeed before
// they run. Camera culling itself is outside the timings.
template<class T>
T* NewObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// The passes differ in their LightMode tag: one is for forward drawing, the other for drawing into
// a shadow map.
const char* const kCasterShader = "Shader \"Bench/Caster\" { SubShader {\n"
                                  " Pass { Tags { \"LightMode\" = \"ForwardBase\" } Color (1,1,1,1) }\n"
                                  " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (1,1,1,1) }\n"
                                  "} }";

// The cull results are allocated once and kept, since each benchmark reads the shadow data through
// them.
struct ShadowWorld
{
    Camera* camera = nullptr;
    Light* sun = nullptr;
    CullResults* results = nullptr;
    ActiveLight active;
};

ShadowWorld& GetShadowWorld()
{
    static ShadowWorld s_World;
    // The camera is set late in the build, so a non-null pointer marks a world that has got past
    // its engine set-up. Repeated calls from the benchmark library then skip the build.
    if (s_World.camera != nullptr)
        return s_World;
    bench::StartQuietEngineOnNullDevice();
    Tintforge::InitShaderRuntime();
    FakeShadowCapableGraphics(true);
    // These two services are created only when absent, so ones that the start-up already installed
    // are kept.
    if (GetCameraRenderTargets() == nullptr)
        InstallCameraRenderTargets();
    if (GetRenderBufferManagerPtr() == nullptr)
        RenderBufferManager::InitRenderBufferManager();
    QualitySettings* quality = NewObject<QualitySettings>();
    // A reference into the settings object, so the edits below change the level itself. They are
    // made before the object is installed as the manager.
    QualitySetting& level = SelectShadowingLevel(*quality);
    level.shadowCascades = 4;
    level.shadowDistance = 60.0f;
    level.shadowResolution = 2;
    SetManagerPtrInContext(kQualitySettings, quality);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));

    Mesh* mesh = NewObject<Mesh>();
    const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                 Vector3f(-0.5f, 0.5f, 0)};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1);
    // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way, so the
    // quad faces one side as a whole.
    const uint32_t indices[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    mesh->RecalculateBounds();
    Shader* shader = NewObject<Shader>();
    shader->SetShaderScript(kCasterShader);
    Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
    for (int i = 0; i < 1000; ++i)
    {
        Velto::GameObject* go = CreateGameObject("Caster", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // Layers of 200 casters stand 8 apart, from z = 0 to 32. For i = 615, x is -5, y is 0 and
        // z is 24. Seen from the camera at z = -10, the farthest caster centre is about 47 units
        // away, inside the shadow distance of 60.
        go->GetTransform().SetPosition(Vector3f(float(i % 40) - 20.0f, float(i / 40 % 5), float(i / 200) * 8.0f));
        static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
        auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
    }
    Velto::GameObject* sunObject = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Quaternionf rotation;
    // The sun shines down at a slant. Its direction must not be parallel to the up vector, or the
    // rotation about it would be undefined.
    LookRotationToQuaternion(Normalize(Vector3f(0.3f, -1.0f, 0.5f)), Vector3f(0, 1, 0), &rotation);
    sunObject->GetTransform().SetRotation(rotation);
    s_World.sun = static_cast<Light*>(sunObject->QueryComponentImplementation(kLightClassID));
    s_World.sun->SetType(kLightDirectional);
    s_World.sun->GetShadowsWritable().m_Type = 1;
    Velto::GameObject* go = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    go->GetTransform().SetPosition(Vector3f(0, 5, -10));
    s_World.camera = static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID));
    // Comes after all objects are placed and before the cull, which needs their current boxes.
    RenderManager::UpdateAllRenderers();
    s_World.results = new CullResults();
    // The benchmarks dereference the shadowCullData of these results without a check, so shadows
    // have to be enabled on the light and in the quality level before this call.
    s_World.camera->Cull(*s_World.results);
    s_World.active.light = s_World.sun;
    return s_World;
}

void BM_ShadowCasterCulling(benchmark::State& state)
{
    ShadowWorld& world = GetShadowWorld();
    const ShadowCullData& data = *world.results->shadowCullData;
    size_t casterCount = 0;
    for (auto _ : state)
    {
        CullingOutput output;
        // Creating and destroying the output are both inside the timed loop, as every frame needs
        // its own.
        CreateCullingOutput(data.sceneCullParameters->renderers, output);
        CullShadowCasters(*world.sun, data, false, output);
        MinMaxAABB bounds;
        ShadowCasters casters(kMemTempAlloc);
        ShadowCasterParts parts(kMemTempAlloc);
        casters.reserve(64);
        parts.reserve(64);
        // Reads the output that CullShadowCasters filled, so it must run after that call and
        // before the output is destroyed. It produces the caster list, their parts and their joint
        // bounds.
        GenerateShadowCasterParts(*world.sun, data, output, bounds, casters, parts);
        // Copied out because the list ends with the iteration; the counter reports the last
        // frame's value.
        casterCount = casters.size();
        DestroyCullingOutput(output);
        benchmark::DoNotOptimize(casters.data());
    }
    // The 1,000 repeats the caster count in GetShadowWorld, and the time per item is wrong if only
    // one of them is changed.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    state.counters["casters"] = double(casterCount);
}
BENCHMARK(BM_ShadowCasterCulling)->Unit(benchmark::kMicrosecond);

// The reference: the same boxes against the same caster planes in a plain loop.
void BM_PlainLoopOverTheCasterPlanes(benchmark::State& state)
{
    ShadowWorld& world = GetShadowWorld();
    const ShadowCullData& data = *world.results->shadowCullData;
    ShadowCasterCull volume;
    // The caster volume is worked out once before the loop, so only the box tests are timed here.
    CalculateShadowCasterCull(data.shadowFrustumPlanes, data.clipToWorldMatrix, data.eyePosition, 1.0f,
                              data.shadowDistanceRatio, kLightDirectional, *world.sun, volume);
    // The casters are read from the dynamic list; this set-up does not mark any of them static.
    const RendererCullData& source = data.sceneCullParameters->renderers[kDynamicRenderers];
    for (auto _ : state)
    {
        int inside = 0;
        for (size_t i = 0; i < source.rendererCount; ++i)
            inside += IntersectAABBPlaneBounds(source.bounds[i], volume.planes, volume.planeCount) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_PlainLoopOverTheCasterPlanes)->Unit(benchmark::kMicrosecond);

void BM_RenderShadowMapsFourCascades(benchmark::State& state)
{
    ShadowWorld& world = GetShadowWorld();
    // Encloses the whole field of casters, which spans roughly -20.5 to 19.5 in x, -0.5 to 4.5 in
    // y and 0 to 32 in z.
    MinMaxAABB receivers(Vector3f(-25, -1, -5), Vector3f(25, 6, 45));
    int drawn = 0;
    for (auto _ : state)
    {
        // Built anew each frame, so nothing left in it by the previous rendering carries over.
        ShadowCameraData data(*world.results->shadowCullData);
        // One matrix per cascade; raising shadowCascades above 4 would need a larger array.
        Matrix4x4f matrices[4];
        RenderTexture* texture = RenderShadowMaps(data, world.active, receivers, matrices);
        // A null texture means there is nothing to give back. Otherwise it is released every
        // frame, or the temporary buffers would pile up over the iterations.
        if (texture != nullptr)
            GetCameraRenderTargets()->ReleaseTempBuffer(texture);
        // Read straight after the rendering it describes; the counter shows the last frame, not a
        // sum.
        drawn = GetLastShadowMapDrawStats().drawnRecords;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    state.counters["drawn parts"] = double(drawn);
}
BENCHMARK(BM_RenderShadowMapsFourCascades)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
