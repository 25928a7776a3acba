// Terrain pictures on the OpenGL ES 3 device (Mesa's software renderer, headless): a flat terrain's two
// splats through the splat passes and through the base map, lit by a directional light and the ambient as
// the default diffuse shader lights, and sloped terrains, alone and as neighbours, without cracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Camera/CameraServices.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainShaderTexts.h"
#include "Tests/Runtime/Camera/LitPictureSupport.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Runtime/Camera/ShadowSetUp.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"
#include "Tests/Support/GlslangValidator.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
const int kPictureSize = 128;
const ColorRGBAf kSplatA(0.8f, 0.3f, 0.2f, 1.0f);
const ColorRGBAf kSplatB(0.2f, 0.6f, 0.8f, 1.0f);
const ColorRGBAf kSun(0.5f, 0.4f, 0.3f, 1.0f);
const float kAmbient = 0.2f;
// N·L = 0.5 on level ground.
const Vector3f kSunDirection(0.0f, -0.5f, 0.8660254f);
const ColorRGBAf kBackground(1.0f, 0.0f, 1.0f, 1.0f);

uint32_t PackRGBA(const ColorRGBAf& c)
{
    auto b = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The byte the texture holds for a colour, lit as the default diffuse shader lights: albedo × (2 N·L light + ambient).
ColorRGBAf Lit(const ColorRGBAf& albedo, float ndotl)
{
    auto q = [](float v) { return float(std::lround(v * 255.0f)) / 255.0f; };
    return ColorRGBAf(q(albedo.r) * (2 * ndotl * kSun.r + kAmbient), q(albedo.g) * (2 * ndotl * kSun.g + kAmbient),
                      q(albedo.b) * (2 * ndotl * kSun.b + kAmbient), 1.0f);
}

uint8_t Channel(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The picture as written for viewing: the splat passes leave alpha 0, which viewers show as empty.
picture::Image Opaque(picture::Image image)
{
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

class TerrainPictures : public TerrainSceneFixture
{
protected:
    void SetUp() override
    {
        EnterPictureContext(3, kPictureSize, m_Context);
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        m_GLDevice = CreateQuietGLESDevice(3);
        ASSERT_NE(nullptr, m_GLDevice);
        RegisterGlslGpuProgramsGLES();
        TerrainSceneFixture::SetUp();
        SetGfxDevice(m_GLDevice);
        SetRealGfxDevice(m_GLDevice);
        GetRenderManager().SetWindowRect(Rectf(0, 0, kPictureSize, kPictureSize));
        m_Settings = Create<RenderSettings>();
        m_Settings->Reset();
        m_Settings->SetAmbientLight(ColorRGBAf(kAmbient, kAmbient, kAmbient, 1.0f));
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        builtintex::GenerateBuiltinTextures();
        MakeShader(builtinshaders::GetDiffuseShaderText());
        MakeShader(terrainshaders::GetSplatFirstPassShaderText());
        MakeShader(terrainshaders::GetSplatAddPassShaderText());
        m_Sun = litpictures::MakeSun(kSunDirection, kSun);
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        SetManagerPtrInContext(kQualitySettings, nullptr);
        if (m_OwnsBufferManager)
            RenderBufferManager::CleanupRenderBufferManager();
        SetManagerPtrInContext(kRenderSettings, nullptr);
        builtintex::ResetBuiltinTexturesForTests();
        TerrainSceneFixture::TearDown();
        DeletePictureDevice(m_GLDevice, m_SavedCaps);
    }

    Camera* PictureCamera(const Vector3f& position, const Vector3f& target, float orthographicSize = 0.0f)
    {
        Camera* camera = AddCamera(position, target);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(kBackground);
        camera->SetRenderingPath(1);
        if (orthographicSize > 0.0f)
        {
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(orthographicSize);
        }
        return camera;
    }

    picture::Image RenderFrame() { return litpictures::RenderLitFrame(*m_GLDevice, kPictureSize); }

    Texture2D* UploadedSolid(const ColorRGBAf& colour)
    {
        Texture2D* texture = Solid(4, PackRGBA(colour));
        texture->UpdateImageData();
        return texture;
    }

    // A 33 x 33 flat terrain (32 units a side) whose alpha map gives splat A to x < 0.5 and splat B beyond.
    TerrainData* SplitTerrain()
    {
        TerrainData* data = NewTerrain(1, std::vector<SInt16>(33 * 33, 8000), Vector3f(1, 10, 1));
        SplatDatabase& splats = data->GetSplatDatabase();
        for (const ColorRGBAf& colour : {kSplatA, kSplatB})
        {
            splats.GetSplatPrototypes().emplace_back();
            splats.GetSplatPrototypes().back().texture = UploadedSolid(colour);
        }
        splats.SetAlphamapResolution(16);
        splats.SetBaseMapResolution(16);
        Texture2D* alpha = splats.AllocateAlphamap(ColorRGBAf(1, 0, 0, 0));
        ImageReference image;
        EXPECT_TRUE(alpha->GetWriteImageReference(&image, 0, 0));
        // Alpha maps are ARGB: the first control channel is the second byte.
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            UInt8* row = image.GetImageData() + size_t(y) * image.GetRowBytes();
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const bool left = x < image.GetWidth() / 2;
                const UInt8 texel[4] = {0, UInt8(left ? 255 : 0), UInt8(left ? 0 : 255), 0};
                std::copy(texel, texel + 4, row + x * 4);
            }
        }
        alpha->UpdateImageData();
        splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alpha));
        data->AwakeFromLoad(kDefaultAwakeFromLoad);
        return data;
    }

    // A sloped terrain with one splat, so its surface is never the background's colour.
    TerrainData* SineTerrain()
    {
        TerrainData* data = NewTerrain(3, SineHeights(129, 3.0f), Vector3f(1, 60, 1));
        data->GetSplatDatabase().GetSplatPrototypes().emplace_back();
        data->GetSplatDatabase().GetSplatPrototypes().back().texture = UploadedSolid(kSplatB);
        data->GetSplatDatabase().SetAlphamapResolution(16);
        data->GetSplatDatabase().SetBaseMapResolution(16);
        data->AwakeFromLoad(kDefaultAwakeFromLoad);
        return data;
    }

    // The two halves of the flat terrain seen from above, filling the picture; the alpha map's blend
    // around the split and the outermost pixels are left out.
    void ExpectSplitHalves(const picture::Image& actual, const char* name)
    {
        const ColorRGBAf a = Lit(kSplatA, 0.5f), b = Lit(kSplatB, 0.5f);
        picture::Image expected(kPictureSize, kPictureSize);
        picture::Image masked = actual;
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x)
            {
                const ColorRGBAf& c = x < kPictureSize / 2 ? a : b;
                const uint8_t colour[4] = {Channel(c.r), Channel(c.g), Channel(c.b), actual.At(x, y)[3]};
                std::copy(colour, colour + 4, expected.At(x, y));
                if (std::abs(x - kPictureSize / 2) < 12 || x < 2 || y < 2 || x >= kPictureSize - 2 || y >= kPictureSize - 2)
                    std::copy(colour, colour + 4, masked.At(x, y));
            }
        picture::WritePNG(picture::OutputFolder() + "/es3-terrain-" + name + "-actual.png", Opaque(actual));
        const picture::Result result = picture::Compare(std::string("es3-terrain-") + name, expected, masked, 2, 0.0);
        EXPECT_TRUE(result.matches) << result.message;
    }

    int BackgroundPixels(const picture::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                count += image.At(x, y)[0] == 255 && image.At(x, y)[1] == 0 && image.At(x, y)[2] == 255;
        return count;
    }

    // Shadows on at the quality level, with the render targets and the buffer pool the maps are drawn in.
    void TurnShadowsOn()
    {
        QualitySettings* quality = Create<QualitySettings>();
        QualitySetting& level = SelectShadowingLevel(*quality);
        level.shadowResolution = 3;
        level.shadowDistance = 150.0f;
        SetManagerPtrInContext(kQualitySettings, quality);
        if (GetCameraRenderTargets() == nullptr)
            InstallCameraRenderTargets();
        if (GetRenderBufferManagerPtr() == nullptr)
        {
            RenderBufferManager::InitRenderBufferManager();
            m_OwnsBufferManager = true;
        }
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_GLDevice = nullptr;
    Light* m_Sun = nullptr;
    bool m_OwnsBufferManager = false;
    GraphicsCaps m_SavedCaps;
    RenderSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(TerrainPictures, TheFlatTerrainsHalvesShowTheirSplatsLit)
{
    TerrainInstance* terrain = AddTerrainObject(SplitTerrain());
    PictureCamera(Vector3f(16, 50, 16), Vector3f(16, 0, 16), 16.0f);
    terrain->m_BasemapDistance = 1000.0f;
    ExpectSplitHalves(RenderFrame(), "splats");
}

TEST_F(TerrainPictures, BeyondTheBasemapDistanceTheHalvesShowThroughTheBaseMap)
{
    TerrainInstance* terrain = AddTerrainObject(SplitTerrain());
    Camera* camera = PictureCamera(Vector3f(16, 50, 16), Vector3f(16, 0, 16), 16.0f);
    terrain->m_BasemapDistance = 5.0f;
    const picture::Image actual = RenderFrame();
    TerrainRenderer* surface = SurfaceOf(terrain, camera);
    ASSERT_NE(nullptr, surface);
    for (const QuadTreeNode* node : DrawnNodes(*surface))
        EXPECT_FALSE(node->flags & QuadTreeNode::kNear);
    ExpectSplitHalves(actual, "basemap");
}

// A box standing over the flat terrain in the sun: with the sun's shadows on, the terrain darkens where the box's
// shadow falls, to the colour the ambient alone gives it, through the splat passes and through the base map, seen
// from above by an orthographic camera on the forward path and by a perspective one on the light pre-pass (the
// terrain has no pre-pass passes: the forward loop draws it after the lighting).
TEST_F(TerrainPictures, TheTerrainReceivesTheShadowOfWhatStandsOnIt)
{
    TurnShadowsOn();
    gGraphicsCaps.hasPrePassRenderLoop = true;
    for (const std::string& text :
         {builtinshaders::GetBlitCopyShaderText(), builtinshaders::GetCameraDepthTextureShaderText(),
          builtinshaders::GetCameraDepthNormalTextureShaderText(), builtinshaders::GetCombineDepthNormalsShaderText(),
          builtinshaders::GetPrePassLightingShaderText(), builtinshaders::GetPrePassCollectShadowsShaderText()})
        MakeShader(text);
    TerrainInstance* terrain = AddTerrainObject(SplitTerrain());
    Mesh* box = Create<Mesh>();
    FillQuadMesh(*box, true);
    // A horizontal square of 3 units, 3 above the ground (at 8000 / 32767 of 10) over splat A's half.
    MeshRenderer* caster = MakeMeshObject("Box", box, Vector3f(8, 2.44f + 3.0f, 8), 3.0f,
                                          Velto::Material::CreateMaterial(MakeShader(builtinshaders::GetDiffuseShaderText()), 0));
    caster->GetGameObject().GetTransform().SetRotation(EulerToQuaternion(Vector3f(1.5707963f, 0, 0)));
    caster->SetReceiveShadows(false);
    const ColorRGBAf shadowed = Lit(kSplatA, 0.0f);
    for (const int path : {1, 2})
    {
        Camera* camera = path == 1 ? PictureCamera(Vector3f(16, 50, 16), Vector3f(16, 0, 16), 16.0f)
                                   : PictureCamera(Vector3f(16, 32, 16), Vector3f(16, 0, 16));
        camera->SetRenderingPath(path);
        ASSERT_EQ(path, camera->CalculateRenderingPath());
        for (const float basemapDistance : {1000.0f, 5.0f})
        {
            terrain->m_BasemapDistance = basemapDistance;
            m_Sun->GetShadowsWritable().m_Type = 0;
            const picture::Image off = RenderFrame();
            m_Sun->GetShadowsWritable().m_Type = 1;
            const picture::Image on = RenderFrame();
            const std::string name =
                std::string(basemapDistance > 100.0f ? "splats" : "basemap") + (path == 2 ? "-prepass" : "");
            picture::WritePNG(picture::OutputFolder() + "/es3-terrain-shadow-" + name + "-actual.png", Opaque(on));
            int darkened = 0, wrong = 0;
            for (int y = 0; y < kPictureSize; ++y)
                for (int x = 0; x < kPictureSize; ++x)
                    if (int(on.At(x, y)[1]) + 8 < int(off.At(x, y)[1]))
                    {
                        ++darkened;
                        wrong += std::abs(int(on.At(x, y)[0]) - Channel(shadowed.r)) > 3;
                    }
            // The square's shadow: 3 x 3 units at about 4 pixels a unit, less its own pixels where it hides it.
            EXPECT_GT(darkened, 60) << name;
            EXPECT_LT(darkened, 3 * 3 * 16 + 40) << name;
            EXPECT_LE(wrong, darkened / 5) << name;
        }
        camera->SetEnabled(false);
    }
}

// A terrain without splats (its splat passes have no textures) under a shadowing sun: drawn everywhere (black:
// no splat weighs in), with at most one line logged, beside one without its asset, which draws nothing.
TEST_F(TerrainPictures, ATerrainWithoutSplatsIsDrawnCleanlyUnderAShadowingSun)
{
    TurnShadowsOn();
    TerrainData* data = NewTerrain(1, std::vector<SInt16>(33 * 33, 8000), Vector3f(1, 10, 1));
    data->AwakeFromLoad(kDefaultAwakeFromLoad);
    AddTerrainObject(data);
    // And one without its asset: nothing to draw.
    AddTerrainObject(nullptr, Vector3f(40, 0, 0));
    PictureCamera(Vector3f(16, 50, 16), Vector3f(16, 0, 16), 16.0f);
    Mesh* box = Create<Mesh>();
    FillQuadMesh(*box, true);
    MeshRenderer* caster = MakeMeshObject("Box", box, Vector3f(8, 2.44f + 3.0f, 8), 3.0f,
                                          Velto::Material::CreateMaterial(MakeShader(builtinshaders::GetDiffuseShaderText()), 0));
    caster->GetGameObject().GetTransform().SetRotation(EulerToQuaternion(Vector3f(1.5707963f, 0, 0)));
    m_Sun->GetShadowsWritable().m_Type = 1;
    LogCapture log;
    RenderFrame();
    const picture::Image on = RenderFrame();
    EXPECT_LE(log.Count(), 1u) << log.All();
    picture::WritePNG(picture::OutputFolder() + "/es3-terrain-no-splats-actual.png", Opaque(on));
    EXPECT_EQ(0, BackgroundPixels(on));
}

TEST_F(TerrainPictures, SlopedTerrainsShowNoCracksAtStitchedEdges)
{
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    Camera* camera = PictureCamera(Vector3f(64, 90, 30), Vector3f(64, 0, 63.0f));
    for (float pixelError : {1.0f, 50.0f})
    {
        terrain->m_HeightmapPixelError = pixelError;
        const picture::Image actual = RenderFrame();
        const std::string name = "es3-terrain-sine-" + std::to_string(int(pixelError)) + "-actual.png";
        picture::WritePNG(picture::OutputFolder() + "/" + name, Opaque(actual));
        TerrainRenderer* surface = SurfaceOf(terrain, camera);
        ASSERT_NE(nullptr, surface);
        std::set<int> levels;
        int stitched = 0;
        for (const QuadTreeNode* node : DrawnNodes(*surface))
        {
            levels.insert(node->level);
            stitched += node->edgeMask != 15;
        }
        if (pixelError == 1.0f)
        {
            EXPECT_GT(levels.size(), 1u);
            EXPECT_GT(stitched, 0);
        }
        EXPECT_EQ(0, BackgroundPixels(actual)) << "see " << name;
    }
}

TEST_F(TerrainPictures, NeighbouringTerrainsShowNoCracksAlongTheirBorder)
{
    TerrainInstance* left = AddTerrainObject(SineTerrain(), Vector3f(-128, 0, 0));
    TerrainInstance* right = AddTerrainObject(SineTerrain(), Vector3f(0, 0, 0));
    left->SetNeighbors(nullptr, nullptr, right, nullptr);
    right->SetNeighbors(left, nullptr, nullptr, nullptr);
    Camera* camera = PictureCamera(Vector3f(0, 90, 30), Vector3f(0, 0, 63.0f));
    for (float pixelError : {1.0f, 50.0f})
    {
        left->m_HeightmapPixelError = right->m_HeightmapPixelError = pixelError;
        const picture::Image actual = RenderFrame();
        const std::string name = "es3-terrain-pair-" + std::to_string(int(pixelError)) + "-actual.png";
        picture::WritePNG(picture::OutputFolder() + "/" + name, Opaque(actual));
        TerrainRenderer* r = SurfaceOf(right, camera);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(SurfaceOf(left, camera), r->GetNeighbor(TerrainRenderer::kLeft));
        EXPECT_EQ(0, BackgroundPixels(actual)) << "see " << name;
    }
    // The quadtree walks across the border at every level: beside the right terrain's first patch lies the
    // left one's last, for a neighbour search and for a position one patch outside; past the right
    // terrain's far edge there is none.
    TerrainRenderer* r = SurfaceOf(right, camera);
    TerrainRenderer* l = SurfaceOf(left, camera);
    const int levels = right->GetTerrainData().Resolve()->GetHeightmap().GetLevels();
    ASSERT_GT(levels, 0);
    for (int level = 0; level <= levels; ++level)
    {
        const int last = (1 << (levels - level)) - 1;
        QuadTreeNode* first = r->GetNode(0, 3 % (last + 1), level);
        ASSERT_NE(nullptr, first) << level;
        TerrainRenderer* owner = nullptr;
        EXPECT_EQ(l->GetNode(last, 3 % (last + 1), level), r->FindNeighborAndRenderer(*first, 0, owner)) << level;
        EXPECT_EQ(l, owner) << level;
        EXPECT_EQ(nullptr, r->FindNeighbor(*r->GetNode(last, 0, level), 1)) << level;
        // Positions just outside a terrain name its neighbour's patches too.
        EXPECT_EQ(l->GetNode(last, 0, level), r->GetNode(-1, 0, level)) << level;
        EXPECT_EQ(r->GetNode(0, 0, level), l->GetNode(last + 1, 0, level)) << level;
        EXPECT_EQ(nullptr, r->GetNode(last + 1, 0, level)) << level;
    }
}

TEST_F(TerrainPictures, TheImposterTextureHasNoMipMapsOnTheOpenGLESDevice)
{
    ASSERT_TRUE(RenderTexture::IsEnabled());
    TerrainData* data = NewTerrain();
    ImposterRenderTexture imposters(data->GetTreeDatabase());
    ASSERT_NE(nullptr, imposters.GetTexture());
    EXPECT_FALSE(imposters.GetTexture()->GetMipMap());
    EXPECT_EQ(256, imposters.GetTexture()->GetHeight());
}

TEST_F(TerrainPictures, NearMeshTreesAndFarBillboardsShowTheTreesColour)
{
    MakeShader(terrainshaders::GetBillboardTreeShaderText());
    MakeShader(terrainshaders::GetTestTreeBillboardShaderText());
    Shader* treeShader = MakeShader(terrainshaders::GetTestTreeShaderText());
    // The prototype: a vertical 2 x 6 quad standing on its root, in one colour.
    const ColorRGBAf colour(0.9f, 0.2f, 0.1f, 1.0f);
    Mesh* mesh = Create<Mesh>();
    const Vector3f corners[4] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 6, 0), Vector3f(-1, 6, 0)};
    mesh->SetVertices(corners, 4);
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices(quad, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    Velto::Material* material = Velto::Material::CreateMaterial(treeShader, 0);
    material->SetColor(Velto::Material::PropertyName("_Color"), colour);
    Velto::GameObject* prefab = CreateGameObject("TreePrefab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    static_cast<MeshFilter*>(prefab->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
    MeshRenderer* prefabRenderer = static_cast<MeshRenderer*>(prefab->QueryComponentImplementation(kMeshRendererClassID));
    prefabRenderer->SetMaterialCount(1);
    prefabRenderer->SetMaterial(material, 0);

    // A flat 128 x 128 terrain at height 0 with a near tree (20 ahead) and a far one (80 ahead, to the right).
    TerrainData* data = NewTerrain(3, std::vector<SInt16>(129 * 129, 0), Vector3f(1, 10, 1));
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    trees.GetTreePrototypes()[0].prefab = prefab;
    trees.RefreshPrototypes();
    for (const Vector3f& at : {Vector3f(64, 0, 20), Vector3f(80, 0, 80)})
    {
        TreeInstance tree;
        tree.position = Vector3f(at.x / 128.0f, 0.0f, at.z / 128.0f);
        trees.GetInstances().push_back(tree);
    }
    TerrainInstance* terrain = AddTerrainObject(data);
    terrain->m_TreeBillboardDistance = 50.0f;
    terrain->m_TreeCrossFadeLength = 0.0f;
    terrain->m_TreeDistance = 300.0f;
    Camera* camera = PictureCamera(Vector3f(64, 3, 0), Vector3f(64, 3, 100));
    camera->SetFar(500.0f);
    RenderFrame();
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-terrain-trees-actual.png", Opaque(actual));

    TreeRenderer* renderer = terrain->GetRenderers()[0].trees;
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(std::vector<int>{0}, renderer->GetFullTrees());
    EXPECT_EQ(1u, renderer->GetRenderedBatches().size() + renderer->GetSingleBillboards().size());
    // The near tree at the middle of the picture; the far one at x = 64 + 16 / (80 tan 30°) × 64 ≈ 86.
    auto expectColour = [&](int x, int y, const char* what) {
        const uint8_t* p = actual.At(x, y);
        EXPECT_NEAR(Channel(colour.r), p[0], 3) << what;
        EXPECT_NEAR(Channel(colour.g), p[1], 3) << what;
        EXPECT_NEAR(Channel(colour.b), p[2], 3) << what;
    };
    expectColour(64, 64, "near mesh tree");
    expectColour(64, 75, "near mesh tree, higher");
    expectColour(86, 64, "far billboard");
    // Beside them: not the tree.
    EXPECT_GT(std::abs(int(actual.At(76, 64)[2]) - int(Channel(colour.b))), 30);
    EXPECT_GT(std::abs(int(actual.At(96, 64)[2]) - int(Channel(colour.b))), 30);
}

TEST_F(TerrainPictures, EveryTerrainShaderRunsOnTheDevice)
{
    for (const std::string* text :
         {&terrainshaders::GetBillboardTreeShaderText(), &terrainshaders::GetDetailBillboardShaderText(),
          &terrainshaders::GetDetailVertexLitShaderText(), &terrainshaders::GetDetailGrassShaderText(),
          &terrainshaders::GetTestTreeBillboardShaderText(), &terrainshaders::GetTestTreeShaderText()})
    {
        Shader* shader = MakeShader(*text);
        EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
    }
    EXPECT_NE(nullptr, MakeShader(terrainshaders::GetTestTreeShaderText())->GetDependency("BillboardShader"));
}

TEST(TerrainShaders, ProgramsPassTheValidatorAsGlslEs100And300)
{
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    const std::vector<std::string> programs = terrainshaders::GetProgramTexts();
    ASSERT_EQ(16u, programs.size());
    for (size_t i = 0; i < programs.size(); ++i)
        for (testsupport::GlslStage stage : testsupport::kGlslStages)
            EXPECT_TRUE(testsupport::GlslangAcceptsProgramStage(
                "terrain program " + std::to_string(i) + " (" + programs[i].substr(0, programs[i].find('\n')) + ")",
                stage, programs[i]));
    // Both shaders carry both generations and the tag the splat materials look for; the add pass blends.
    for (const std::string* text : {&terrainshaders::GetSplatFirstPassShaderText(), &terrainshaders::GetSplatAddPassShaderText()})
    {
        EXPECT_NE(std::string::npos, text->find("!!GLES\n"));
        EXPECT_NE(std::string::npos, text->find("!!GLES3\n"));
        EXPECT_NE(std::string::npos, text->find("\"SplatCount\" = \"4\""));
    }
    EXPECT_NE(std::string::npos, terrainshaders::GetSplatAddPassShaderText().find("Blend One One"));
}
