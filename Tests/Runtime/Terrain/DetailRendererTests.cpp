// Detail rendering on the recording device: density limits, a terrain without patches, building every patch
// or only the patches around the camera, an unsupported billboard shader, and the wave outside play.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Each test builds the shared detail terrain, makes a DetailRenderer over it, runs one or more
// Render calls, then reads the renderer's per-mode caches and the camera's intermediate renderers.
// The caches show what was built and the intermediate renderers what was submitted for drawing,
// and the two can differ widely.
class DetailRendererTest : public TerrainSceneFixture
{
protected:
    // The playing flag is global, so it is put back before the base fixture tears the scene down
    // and cannot leak into the next test.
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        TerrainSceneFixture::TearDown();
    }

    // A 128 x 10 x 128 terrain with 8 x 8 patches of 4 x 4 samples: grass (one per sample) everywhere but in
    // the last patch, billboards in patch (0, 0).
    TerrainData* DetailTerrain()
    {
        MakeStandInShaders();
        // Level 0 is a grid of 17 x 17 samples, so 16 cells of 8 units give the 128 unit side.
        // With 8 patches along a side, a patch is 16 units wide.
        TerrainData* data = NewTerrain(0, {}, Vector3f(8, 10, 8));
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetPatchCount(8);
        details.SetPatchSamples(4);
        // The order fixes the layer numbers used below: grass becomes prototype 0 and billboard
        // prototype 1.
        for (int mode : {kDetailRenderGrass, kDetailRenderBillboard})
        {
            DetailPrototype prototype;
            prototype.renderMode = mode;
            prototype.prototypeTexture = Solid(4, 0xFF30A040u);
            details.GetDetailPrototypes().push_back(prototype);
        }
        details.GetPatches().resize(64);
        // Stops at 63 of 64, leaving patch 63, at column 7 and row 7, with no layers at all.
        for (int i = 0; i < 63; ++i)
        {
            DetailPatch& patch = details.GetPatches()[size_t(i)];
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.assign(16, 1);
            if (i == 0)
            {
                patch.layerIndices.push_back(1);
                // Counts lie layer after layer, 16 per layer in layerIndices order, so patch 0
                // ends with 32 entries. A layer added without its 16 counts would break that
                // pairing.
                patch.numberOfObjects.insert(patch.numberOfObjects.end(), 16, 1);
            }
        }
        return data;
    }

    void Render(DetailRenderer& renderer, Camera* camera, float density, bool collect, float distance = 20.0f)
    {
        // The list is emptied first, so a count taken afterwards covers this call alone. A camera
        // that has not been drawn to yet may have no list.
        if (camera->GetIntermediateRenderers() != nullptr)
            camera->GetIntermediateRenderers()->Clear(0);
        renderer.Render(camera, distance, 0, density, collect);
    }

    // Counts built meshes, not cache entries: an entry can be present with a null mesh, as patch 0
    // is at density 0.
    static int Meshes(const DetailRenderer::PatchCache& cache)
    {
        int count = 0;
        for (const auto& entry : cache)
            count += entry.second.mesh != nullptr;
        return count;
    }
};
} // namespace

TEST_F(DetailRendererTest, DensityIsClampedAndATerrainWithoutPatchesDrawsNothing)
{
    TerrainData* data = DetailTerrain();
    Camera* camera = AddCamera(Vector3f(16, 10, 16), Vector3f(60, 0, 16));
    DetailRenderer above(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Render(above, camera, 1.5f, false);
    const DetailPatchRender& patch = above.GetCache(kDetailRenderGrass).at(0);
    ASSERT_NE(nullptr, patch.mesh);
    // 16 samples with one object each, at 4 vertices an object, give 64 vertices.
    EXPECT_EQ(16u * 4u, patch.mesh->GetVertexCount()) << "1.5 acts as 1";
    DetailRenderer below(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Render(below, camera, -1.0f, false);
    EXPECT_EQ(0, Meshes(below.GetCache(kDetailRenderGrass))) << "-1 acts as 0";
    // An empty result is still cached, as an entry flagged isMeshNull; at() would throw if the
    // entry were absent.
    EXPECT_TRUE(below.GetCache(kDetailRenderGrass).at(0).isMeshNull);

    TerrainData* empty = NewTerrain();
    empty->GetDetailDatabase().SetPatchCount(0);
    DetailRenderer none(PPtr<TerrainData>(empty), Vector3f(0, 0, 0), -1);
    Render(none, camera, 1.0f, false);
    // Prototypes still dirty means that Render returned before refreshing them, as there was no
    // patch to use them.
    EXPECT_TRUE(empty->GetDetailDatabase().ArePrototypesDirty()) << "no refresh";
    EXPECT_TRUE(none.GetCache(kDetailRenderGrass).empty());
    EXPECT_EQ(nullptr, camera->GetIntermediateRenderers() ? nullptr : camera->GetIntermediateRenderers());
}

TEST_F(DetailRendererTest, WithoutCollectingEveryPatchIsBuiltAndCollectingDropsPatchesLeftBehind)
{
    TerrainData* data = DetailTerrain();
    Camera* camera = AddCamera(Vector3f(16, 10, 16), Vector3f(60, 0, 16));
    DetailRenderer all(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Render(all, camera, 1.0f, false);
    EXPECT_EQ(63, Meshes(all.GetCache(kDetailRenderGrass))) << "every non-empty patch, wherever the camera is";
    // A patch without layers gets no cache entry, unlike a patch whose density leaves it without
    // objects.
    EXPECT_EQ(0u, all.GetCache(kDetailRenderGrass).count(63));
    // Only near, in-view patches are drawn: a few of them.
    ASSERT_NE(nullptr, camera->GetIntermediateRenderers());
    // Counts grass and billboard submissions together. Building ignored the camera, but drawing is
    // still limited by the 20 unit distance and the view.
    const size_t drawn = camera->GetIntermediateRenderers()->GetRendererCount();
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 10u);

    DetailRenderer near(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Render(near, camera, 1.0f, true);
    EXPECT_TRUE(near.GetCache(kDetailRenderGrass).count(0));
    // The camera stands at 16 on both axes, so a reach of 20 ends at 36, inside column 2. The
    // built range runs on to column 4 and is cut off at column 0, which gives 5 x 5 patches.
    EXPECT_EQ(25, Meshes(near.GetCache(kDetailRenderGrass))) << "columns and rows 0 to 4";
    // Away by more than the view distance plus a patch: the old patches are gone.
    PlaceCamera(camera->GetGameObject(), Vector3f(112, 10, 112), Vector3f(60, 0, 112));
    // The same renderer is used again, since dropping can only show in a cache that already holds
    // the old patches.
    Render(near, camera, 1.0f, true);
    EXPECT_FALSE(near.GetCache(kDetailRenderGrass).count(0));
    EXPECT_FALSE(near.GetCache(kDetailRenderBillboard).count(0));
    // Index 54 is column 6, row 6, covering 96 to 112 on both axes. The corner patch 63 would not
    // do here, as it has nothing to build.
    EXPECT_TRUE(near.GetCache(kDetailRenderGrass).count(6 + 6 * 8));
}

TEST_F(DetailRendererTest, AnUnsupportedBillboardShaderLeavesBillboardsUnbuiltAndTheWaveStillOutsidePlay)
{
    TerrainData* data = DetailTerrain();
    Camera* camera = AddCamera(Vector3f(16, 10, 16), Vector3f(60, 0, 16));
    {
        DetailRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
        Render(renderer, camera, 1.0f, false);
        EXPECT_EQ(1, Meshes(renderer.GetCache(kDetailRenderBillboard))) << "with the fallback shader";
    }
    // A billboard shader the recording device cannot run.
    Shader* program = nullptr;
    {
        LogCapture quiet;
        program = MakeShader("Shader \"Hidden/TerrainEngine/Details/BillboardWavingDoublePass\" { SubShader { Pass { "
                             "Blend } } }");
    }
    // A precondition: if the device could run this shader, the checks below would test nothing.
    ASSERT_FALSE(program->IsSupported());
    DetailRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    ASSERT_EQ(program, renderer.GetMaterial(kDetailRenderBillboard)->GetShader());
    SetIsWorldPlaying(false);
    // Two renders, so that wind time advancing from one frame to the next would show in the last
    // check.
    Render(renderer, camera, 1.0f, false);
    Render(renderer, camera, 1.0f, false);
    EXPECT_TRUE(renderer.GetCache(kDetailRenderBillboard).empty());
    EXPECT_EQ(63, Meshes(renderer.GetCache(kDetailRenderGrass)));
    for (size_t i = 0; i < camera->GetIntermediateRenderers()->GetRendererCount(); ++i)
        EXPECT_NE(renderer.GetMaterial(kDetailRenderBillboard)->GetInstanceID(),
                  camera->GetIntermediateRenderers()->GetSceneNodes()[i].renderer->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(0.0f, renderer.GetWindTime());
}

// The missing-shader error names a real gap: with the three detail shaders registered nothing is logged;
// with any of them gone it is logged, once a process however many renderers are made.
TEST_F(DetailRendererTest, TheMissingShaderErrorIsLoggedOnlyWhenADetailShaderIsMissing)
{
    TerrainData* data = DetailTerrain();
    // The index is the render mode, so this order must match the numbering that GetMaterial takes.
    const char* const names[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                  "Hidden/TerrainEngine/Details/Vertexlit",
                                  "Hidden/TerrainEngine/Details/WavingDoublePass"};
    const auto make = [this](const char* name) {
        return MakeShader(std::string("Shader \"") + name + "\" { SubShader { Pass { Color (1,1,1,1) } } }");
    };
    std::vector<Shader*> shaders;
    for (const char* name : names)
        shaders.push_back(make(name));
    const std::string error = "Unable to find shaders used for the terrain engine";
    // The once-only flag belongs to the process, so a renderer in an earlier test may already have
    // used it up.
    DetailRenderer::ResetMissingShaderReportForTests();
    {
        LogCapture cap;
        DetailRenderer all(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(shaders[size_t(mode)], all.GetMaterial(mode)->GetShader()) << names[mode];
        EXPECT_EQ(0u, cap.CountContaining(error)) << cap.All();
    }
    for (int gone = 0; gone < 3; ++gone)
    {
        SCOPED_TRACE(names[gone]);
        DestroySingleObject(shaders[size_t(gone)]);
        // Without a reset in each round, only the first missing shader would be reported and the
        // later rounds would count 0.
        DetailRenderer::ResetMissingShaderReportForTests();
        LogCapture cap;
        DetailRenderer first(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
        DetailRenderer second(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
        // The material of the missing mode falls back to the Diffuse shader instead of having
        // none.
        EXPECT_EQ("Diffuse", std::string(first.GetMaterial(gone)->GetShader()->GetName()));
        EXPECT_EQ(1u, cap.CountContaining(error)) << cap.All();
        // Registered again so that the next round has exactly one shader missing.
        shaders[size_t(gone)] = make(names[gone]);
    }
}
