// The terrain's load-time work: the base map of four splats at 512 x 512 in 16.16 fixed point against a
// plain per-pixel float blend of the same texels, and recomputing every patch error and height range of a
// 513 x 513 heightmap. Per frame: the surface cull of the 513 x 513 terrain for a moving camera on the
// recording device against a plain recursive walk testing the same node distances; the tree renderer over
// 10,000 trees for a moving camera against a plain loop of the same distance and frustum tests; building one
// detail patch mesh of four layers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "bench/RatioRounds.h"

namespace
{
const int kBaseMap = 512;
const int kAlphamap = 512;
const int kSplatSide = 256;

// The bytes depend only on the index and the seed, so every run blends the same texels. The
// product wraps in 32-bit unsigned arithmetic and the cast keeps bits 13 to 20 of the sum.
Texture2D* MakeTexture(int side, uint32_t seed)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
    uint8_t* p = texture->GetRawImageData();
    for (int i = 0; i < side * side * 4; ++i)
        p[i] = uint8_t((i * 2654435761u + seed) >> 13);
    return texture;
}

// One device serves the whole process: GetInputs installs it, and the cull benchmark reads its
// call log through this same function.
NullGfxDevice& BenchDevice()
{
    static NullGfxDevice s_Device;
    return s_Device;
}

// Shared by the base map and patch error benchmarks: terrain carries the four splats, big the 513
// x 513 heights. The objects are made once and stay alive until the process ends.
struct Inputs
{
    TerrainData* terrain = nullptr;
    TerrainData* big = nullptr;
    std::vector<Texture2D*> splats;
    Texture2D* alpha = nullptr;
};

// The terrain pointer doubles as the "already built" mark. On the first call the memory manager,
// object manager, classes and device are set up in that order, before the first object is
// produced.
Inputs& GetInputs()
{
    static Inputs s_Inputs;
    if (s_Inputs.terrain)
        return s_Inputs;
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    SetGfxDevice(&BenchDevice());
    s_Inputs.terrain =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Inputs.terrain->GetHeightmap().SetHeights(0, {});
    SplatDatabase& db = s_Inputs.terrain->GetSplatDatabase();
    // Each splat gets its own seed and tile width (4, 5, 6 and 7). FloatBlend repeats the width
    // formula, so a change here has to be made there too.
    for (int s = 0; s < 4; ++s)
    {
        s_Inputs.splats.push_back(MakeTexture(kSplatSide, uint32_t(s * 77)));
        db.GetSplatPrototypes().emplace_back();
        db.GetSplatPrototypes().back().texture = s_Inputs.splats.back();
        db.GetSplatPrototypes().back().tileSize = Vector2f(4.0f + float(s), 4.0f);
    }
    s_Inputs.alpha = MakeTexture(kAlphamap, 5);
    db.GetAlphaTextures().push_back(s_Inputs.alpha);
    db.SetAlphamapResolution(kAlphamap);
    db.SetBaseMapResolution(kBaseMap);

    s_Inputs.big =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    std::vector<SInt16> heights(513 * 513);
    uint32_t state = 1;
    for (SInt16& h : heights)
    {
        // A linear congruential step that wraps at 32 bits. The upper bits are used because the
        // low ones repeat after short periods, and the mask keeps heights in 0..16383, so none
        // turns negative. The first state is 1103527590, which shifts to 16838 and masks to 454.
        state = state * 1103515245u + 12345u;
        h = SInt16((state >> 16) & 0x3FFF);
    }
    s_Inputs.big->GetHeightmap().SetScale(Vector3f(1, 600, 1));
    s_Inputs.big->GetHeightmap().SetHeights(5, heights);
    return s_Inputs;
}

// The reference: the same texels (nearest, same tiling) blended per pixel in float.
void FloatBlend(const Inputs& in, std::vector<float>& out)
{
    // The loops below add onto the output, so it must start at zero on each call. The vector keeps
    // its capacity, so after the first iteration this only clears memory.
    out.assign(size_t(kBaseMap) * kBaseMap * 3, 0.0f);
    const uint8_t* alpha = in.alpha->GetRawImageData();
    for (int s = 0; s < 4; ++s)
    {
        const uint8_t* texels = in.splats[size_t(s)]->GetRawImageData();
        const float tiles = 16.0f / (4.0f + float(s));
        for (int y = 0; y < kBaseMap; ++y)
            for (int x = 0; x < kBaseMap; ++x)
            {
                // fmod keeps the fraction below 1, so the column stays within 0..255. For splat 0
                // there are 4 repeats: x = 100 gives 100 / 512 * 4 = 0.78125, which is column 200.
                const int tx = int(std::fmod(float(x) / kBaseMap * tiles, 1.0f) * kSplatSide);
                const int ty = int(std::fmod(float(y) / kBaseMap * tiles * 4.0f, 1.0f) * kSplatSide);
                const uint8_t* t = texels + (size_t(ty) * kSplatSide + size_t(tx)) * 4;
                // Channel s of the alpha map is the weight of splat s, which limits one alpha
                // texture to four splats. The pixel indexes the alpha map directly, and this holds
                // only while kBaseMap equals kAlphamap.
                const float w = alpha[(size_t(y) * kAlphamap + size_t(x)) * 4 + size_t(s)] / 255.0f;
                float* o = &out[(size_t(y) * kBaseMap + size_t(x)) * 3];
                o[0] += t[0] * w;
                o[1] += t[1] * w;
                o[2] += t[2] * w;
            }
    }
}

void BM_BasemapFixedPoint(benchmark::State& state)
{
    // Fetched before the loop, so starting the engine and building the inputs on the first call
    // are not timed.
    Inputs& in = GetInputs();
    for (auto _ : state)
        in.terrain->GetSplatDatabase().RecalculateBasemap(false);
}
BENCHMARK(BM_BasemapFixedPoint)->Unit(benchmark::kMillisecond);

void BM_BasemapFloatReference(benchmark::State& state)
{
    Inputs& in = GetInputs();
    std::vector<float> out;
    for (auto _ : state)
    {
        FloatBlend(in, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BasemapFloatReference)->Unit(benchmark::kMillisecond);

void BM_RecomputePatchErrors513(benchmark::State& state)
{
    Inputs& in = GetInputs();
    Heightmap& map = in.big->GetHeightmap();
    std::vector<int> changed;
    for (auto _ : state)
    {
        // Every error is put back to infinity in each iteration, so the recomputation has all
        // patches to do again instead of only in the first round. This small fill is part of the
        // measured time.
        for (float& e : map.GetPrecomputedErrorsWritable())
            e = std::numeric_limits<float>::infinity();
        map.RecomputeInvalidPatches(changed);
    }
    state.counters["patches"] = double(changed.size());
}
BENCHMARK(BM_RecomputePatchErrors513)->Unit(benchmark::kMillisecond);
// ---- The per-frame surface cull ----

struct CullScene
{
    TerrainInstance* terrain = nullptr;
    Camera* camera = nullptr;
    // Shared by the terrain and tree benchmarks and never reset, so each run continues the camera
    // path where the previous one stopped.
    int frame = 0;
};

CullScene& GetCullScene()
{
    static CullScene s_Scene;
    if (s_Scene.camera != nullptr)
        return s_Scene;
    // Called for its side effect of starting the engine and installing the device; the terrains it
    // returns are not used in this scene.
    Inputs& in = GetInputs();
    // The class steps that make the render manager and the terrain manager, as the player runs them.
    Velto::GameObject::InitializeMessageIdentifiers();
    Object::CallInitializeClass();
    Velto::GameObject::InitializeMessageHandlers();
    GetRenderManager().SetWindowRect(Rectf(0, 0, 1024, 768));
    (void)in;
    // Fixed-function stand-ins under the splat and base-map names: the recording device runs no programs.
    for (const char* text :
         {"Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass\" { Properties { _Control (\"c\", 2D) = "
          "\"black\" {} _Splat0 (\"s0\", 2D) = \"white\" {} _MainTex (\"m\", 2D) = \"white\" {} } SubShader { "
          "Tags { \"SplatCount\" = \"4\" } Pass { Color (1,1,1,1) } } }",
          "Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\" { Properties { _Control (\"c\", 2D) = "
          "\"black\" {} } SubShader { Tags { \"SplatCount\" = \"4\" } Pass { Color (1,1,1,1) } } }",
          "Shader \"Diffuse\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { Color "
          "(1,1,1,1) } } }"})
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        shader->SetShaderScript(text);
    }
    // Rolling hills: a sum of sines, so the levels vary over the view.
    TerrainData* hills =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    std::vector<SInt16> heights(513 * 513);
    // Both sines together swing by 16000 around 16000, so heights stay within 0..32000 and fit in
    // SInt16. The index makes z the fastest running coordinate.
    for (int x = 0; x < 513; ++x)
        for (int z = 0; z < 513; ++z)
            heights[size_t(x) * 513 + size_t(z)] =
                SInt16(16000.0f + 8000.0f * std::sin(float(x) * 0.037f) + 8000.0f * std::sin(float(z) * 0.029f));
    hills->GetHeightmap().SetScale(Vector3f(1, 120, 1));
    hills->GetHeightmap().SetHeights(5, heights);
    Velto::GameObject* ground = CreateGameObject("Terrain", "Transform", nullptr);
    s_Scene.terrain = new TerrainInstance(ground);
    // The instance gets its data before it is enabled and is handed to the terrain manager last,
    // so the manager receives a terrain that is already set up.
    s_Scene.terrain->SetTerrainData(PPtr<TerrainData>(hills));
    s_Scene.terrain->OnEnable();
    GetTerrainManager()->AddTerrainAndSetActive(s_Scene.terrain);
    Velto::GameObject* eye = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    s_Scene.camera = static_cast<Camera*>(eye->QueryComponentImplementation(kCameraClassID));
    s_Scene.camera->SetFar(2000.0f);
    return s_Scene;
}

// A slow circle over the terrain, looking ahead and down.
void MoveCamera(Camera& camera, int frame)
{
    // At 0.01 radians a frame, one circle takes about 628 frames. Its centre is (256, 256) and its
    // radius 150, so x and z stay between 106 and 406, over the terrain.
    const float angle = float(frame) * 0.01f;
    const Vector3f position(256.0f + 150.0f * std::cos(angle), 140.0f, 256.0f + 150.0f * std::sin(angle));
    // The horizontal part is the tangent of the circle, so the camera looks along its own path.
    // The -0.5 tilts the view down by about 27 degrees.
    const Vector3f forward = Normalize(Vector3f(-std::sin(angle), -0.5f, std::cos(angle)));
    Quaternionf rotation;
    LookRotationToQuaternion(forward, Vector3f(0, 1, 0), &rotation);
    camera.GetGameObject().GetTransform().SetPosition(position);
    camera.GetGameObject().GetTransform().SetRotation(rotation);
}

// What a plain walk does with the same inputs: the same distance test at every node, recursing where it
// fails, with no transitions, buffers or submission.
int PlainWalk(TerrainRenderer& renderer, const QuadTreeNode& node, const Vector3f& eye, float factor)
{
    const float d2 = TerrainRenderer::CalculateSqrDistance(eye, node.bounds);
    const float allowed = factor * node.error;
    // Squares are compared, which saves a square root. With a factor of 100 and an error of 2 the
    // allowed distance is 200: a node 250 away is drawn whole (62500 > 40000), a nearer one is
    // split. Level 0 has no finer level and always ends the recursion.
    if (d2 > allowed * allowed || node.level == 0)
        return 1;
    int drawn = 0;
    // A split node adds only what its four children return, so no area is counted twice. The walk
    // has no frustum test, so nodes outside the view are counted too.
    for (int i = 0; i < 4; ++i)
        drawn += PlainWalk(renderer, *renderer.FindChild(node, i), eye, factor);
    return drawn;
}

void BM_CullAllTerrains513(benchmark::State& state)
{
    CullScene& scene = GetCullScene();
    NullGfxDevice& device = BenchDevice();
    ChannelAssigns channels;
    int64_t drawn = 0, uploads = 0, frames = 0;
    for (auto _ : state)
    {
        MoveCamera(*scene.camera, scene.frame++);
        GetRenderManager().SetCurrentCamera(scene.camera);
        // The log is emptied each frame, so the upload count below covers this frame alone and the
        // log does not grow with the number of iterations.
        device.ClearCallLog();
        GetTerrainManager()->CullAllTerrains(int(scene.camera->GetCullingMask()));
        IntermediateRenderers& list = scene.camera->GetOrCreateIntermediateRenderers();
        // The cull leaves its patches in the camera's intermediate renderers. They are rendered by
        // hand here because no full camera render runs, and the uploads are counted after this
        // loop.
        for (size_t i = 0; i < list.GetRendererCount(); ++i)
            static_cast<BaseRenderer*>(list.GetSceneNodes()[i].renderer)->Render(0, channels);
        drawn += int64_t(list.GetRendererCount());
        uploads += device.CountCalls("UpdateVertexData");
        ++frames;
        // Cleared only after the counts are taken. Without this the next frame would render and
        // count this frame's patches again.
        list.Clear(0);
    }
    state.counters["patches/frame"] = double(drawn) / double(frames);
    state.counters["uploads/frame"] = double(uploads) / double(frames);
    // Patches that were drawn without sending vertices in that frame: 60 drawn with 5 uploads
    // shows as 55.
    state.counters["uploads avoided/frame"] = double(drawn - uploads) / double(frames);
}
BENCHMARK(BM_CullAllTerrains513)->Unit(benchmark::kMicrosecond);

void BM_PlainRecursiveWalk513(benchmark::State& state)
{
    CullScene& scene = GetCullScene();
    GetRenderManager().SetCurrentCamera(scene.camera);
    // One untimed cull runs first, because the walk takes its renderer and detail factor from the
    // terrain's renderer list. The patches it queued are dropped at once, so they do not leak into
    // another benchmark.
    GetTerrainManager()->CullAllTerrains(int(scene.camera->GetCullingMask()));
    scene.camera->GetOrCreateIntermediateRenderers().Clear(0);
    TerrainRenderer* renderer = scene.terrain->GetRenderers()[0].terrain;
    int64_t drawn = 0, frames = 0;
    for (auto _ : state)
    {
        MoveCamera(*scene.camera, scene.frame++);
        drawn += PlainWalk(*renderer, renderer->GetRoot(), scene.camera->GetPosition(),
                           renderer->GetLevelOfDetailFactor());
        ++frames;
    }
    state.counters["patches/frame"] = double(drawn) / double(frames);
}
BENCHMARK(BM_PlainRecursiveWalk513)->Unit(benchmark::kMicrosecond);
// ---- Trees ----

struct TreeScene
{
    TerrainData* terrain = nullptr;
    TreeRenderer* renderer = nullptr;
};

// The renderer pointer is set last and marks the scene as built. The cull scene comes first since
// it starts the engine that the objects here need.
TreeScene& GetTreeScene()
{
    static TreeScene s_Scene;
    if (s_Scene.renderer != nullptr)
        return s_Scene;
    GetCullScene();
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.supportsRenderTextureFormat[0] = true;
    auto makeShader = [](const char* text) {
        Shader* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        shader->SetShaderScript(text);
        return shader;
    };
    // The billboard shader is created before the tree shader, which names it as its dependency.
    makeShader("Shader \"Bench/Billboard\" { SubShader { Pass { Color (1,1,1,1) } } }");
    makeShader("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
               "SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* treeShader = makeShader("Shader \"Bench/Tree\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { "
                                    "Pass { Color [_Color] } } Dependency \"BillboardShader\" = \"Bench/Billboard\" }");
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // One triangle, 2 wide and 6 high, stands in for a tree. The bounds are recalculated once
    // vertices and indices are set, so that they enclose it.
    const Vector3f p[3] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 6, 0)};
    mesh->SetVertices(p, 3);
    const uint32_t tri[3] = {0, 1, 2};
    mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    Velto::GameObject* prefab = CreateGameObject("TreePrefab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    static_cast<MeshFilter*>(prefab->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(prefab->QueryComponentImplementation(kMeshRendererClassID));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(Velto::Material::CreateMaterial(treeShader, 0), 0);

    s_Scene.terrain =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Scene.terrain->GetHeightmap().SetScale(Vector3f(2, 50, 2));
    s_Scene.terrain->GetHeightmap().SetHeights(4, {});
    TreeDatabase& trees = s_Scene.terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    trees.GetTreePrototypes()[0].prefab = prefab;
    // Run once the prefab is in place. The plain loop later reads the bounds of this prototype for
    // its frustum test.
    trees.RefreshPrototypes();
    // A fixed seed plants the same 10,000 trees in every run, so figures from different runs can
    // be compared.
    uint32_t state = 7;
    for (int i = 0; i < 10000; ++i)
    {
        TreeInstance tree;
        state = state * 1103515245u + 12345u;
        // Sixteen bits divided by 65536 give a position from 0 up to, but not including, 1. It is
        // a fraction of the terrain's size: 0x8000 becomes 0.5, the middle.
        tree.position.x = float((state >> 8) & 0xFFFF) / 65536.0f;
        state = state * 1103515245u + 12345u;
        tree.position.z = float((state >> 8) & 0xFFFF) / 65536.0f;
        trees.GetInstances().push_back(tree);
    }
    s_Scene.renderer = new TreeRenderer(trees, Vector3f(0, 0, 0), -1);
    return s_Scene;
}

void MoveTreeCamera(Camera& camera, int frame)
{
    // x repeats every 400 frames and z every 300, so the whole path repeats after 1200. Frame 450
    // stands at x = 150 and z = 225. The heading is fixed, so only the position changes.
    const Vector3f position(100.0f + float(frame % 400), 8.0f, 150.0f + float(frame % 300) * 0.5f);
    Quaternionf rotation;
    LookRotationToQuaternion(Normalize(Vector3f(0.6f, -0.05f, 1.0f)), Vector3f(0, 1, 0), &rotation);
    camera.GetGameObject().GetTransform().SetPosition(position);
    camera.GetGameObject().GetTransform().SetRotation(rotation);
}

void BM_TreeRender10000(benchmark::State& state)
{
    CullScene& cull = GetCullScene();
    TreeScene& scene = GetTreeScene();
    Camera& camera = *cull.camera;
    GetRenderManager().SetCurrentCamera(&camera);
    const std::vector<Light*> lights;
    int64_t full = 0, billboards = 0, frames = 0;
    for (auto _ : state)
    {
        MoveTreeCamera(camera, cull.frame++);
        // The plain loop repeats these distances, 400 as its outer limit and 50 + 5 as the 55 for
        // full trees. Change them in both places or the two benchmarks stop being comparable.
        scene.renderer->Render(camera, lights, 50.0f, 400.0f, 5.0f, 50, 0);
        full += int64_t(scene.renderer->GetFullTrees().size());
        // Adds up batches, not single trees, which is why the counter below is named after leaf
        // batches.
        billboards += int64_t(scene.renderer->GetRenderedBatches().size());
        ++frames;
        camera.GetOrCreateIntermediateRenderers().Clear(0);
    }
    state.counters["full trees/frame"] = double(full) / double(frames);
    state.counters["leaf batches/frame"] = double(billboards) / double(frames);
}
BENCHMARK(BM_TreeRender10000)->Unit(benchmark::kMicrosecond);

// The same per-tree work done plainly: horizontal distance and a frustum test of every tree's box.
void BM_TreePlainLoop10000(benchmark::State& state)
{
    CullScene& cull = GetCullScene();
    TreeScene& scene = GetTreeScene();
    Camera& camera = *cull.camera;
    const std::vector<TreeInstance>& trees = scene.terrain->GetTreeDatabase().GetInstances();
    const Vector3f size = scene.terrain->GetHeightmap().GetSize();
    const AABB bounds = scene.terrain->GetTreeDatabase().GetPrototypes()[0].bounds;
    int64_t near = 0, frames = 0;
    for (auto _ : state)
    {
        MoveTreeCamera(camera, cull.frame++);
        const Vector3f eye = camera.GetPosition();
        Plane planes[6];
        // The planes depend on the camera, so they are extracted again each frame after it has
        // moved.
        ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
        for (const TreeInstance& tree : trees)
        {
            const Vector3f p(tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z);
            // The height difference is left out, and the distance stays squared; the limits below
            // are squared to match.
            const float d = (p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z);
            // The distance test comes first and spares far trees the frustum test. The box is only
            // shifted to the tree's position, and 0x3F sets one bit for each of the six planes.
            if (d < 400.0f * 400.0f && IntersectAABBFrustum(AABB(p + bounds.GetCenter(), bounds.GetExtent()), planes, 0x3F))
                near += d < 55.0f * 55.0f;
        }
        ++frames;
    }
    state.counters["full trees/frame"] = double(near) / double(frames);
}
BENCHMARK(BM_TreePlainLoop10000)->Unit(benchmark::kMicrosecond);

// ---- Details ----

void BM_DetailPatchFourLayers(benchmark::State& state)
{
    GetCullScene();
    TerrainData* terrain =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    terrain->GetHeightmap().SetScale(Vector3f(4, 30, 4));
    terrain->GetHeightmap().SetHeights(2, {});
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.SetPatchCount(1);
    details.SetPatchSamples(8);
    details.GetPatches().resize(1);
    for (int layer = 0; layer < 4; ++layer)
    {
        DetailPrototype prototype;
        // Vertices, colours and uvs run in parallel, four entries each. The two triangles share
        // the diagonal from corner 0 to corner 2.
        prototype.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
        prototype.colors.assign(4, ColorRGBA32(255, 255, 255, 255));
        prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        prototype.triangles = {0, 1, 2, 2, 3, 0};
        details.GetDetailPrototypes().push_back(prototype);
        details.GetPatches()[0].layerIndices.push_back(UInt8(layer));
        // The counts of all layers lie in one flat array, 8 x 8 = 64 per layer, so layer 2
        // occupies entries 128 to 191. They must be appended in the same order as the layer
        // indices and match the patch sample count set above.
        details.GetPatches()[0].numberOfObjects.insert(details.GetPatches()[0].numberOfObjects.end(), 64, UInt8(3));
    }
    const Vector3f size = terrain->GetHeightmap().GetSize();
    int vertices = 0;
    for (auto _ : state)
    {
        Mesh* mesh = details.BuildMesh(0, 0, size, -1, kDetailRenderGrass, 1.0f);
        vertices = int(mesh->GetVertexCount());
        // Destroyed inside the loop so that meshes do not pile up over the iterations; the
        // measured time therefore includes the destruction.
        DestroySingleObject(mesh);
    }
    state.counters["vertices"] = double(vertices);
    // This terrain is made anew on each call, and the library may call the function several times
    // while it looks for an iteration count.
    DestroySingleObject(terrain);
}
BENCHMARK(BM_DetailPatchFourLayers)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
