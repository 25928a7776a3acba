// The render-test recipe: its unlit programs pass glslangValidator, and each builder-made scene, loaded
// back through the persistent manager, renders headless on the OpenGL ES 3 device to its expected picture
// (per channel within 2, at most 0.1 % of the pixels differing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Support/GlslangValidator.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/RenderTestData.h"

namespace
{
// Checks the recipe's shader texts, then renders its scenes and compares them with pictures
// computed on the CPU. The scene number ties the parts together: it selects the recipe entry, the
// case in ExpectedPicture and the object counts the test asserts. The fixture installs an OpenGL
// ES 3 device around the data file fixture, LoadScene brings in a whole file and RenderFrame draws
// one frame and reads it back. The lightmapped scene reuses that fixture but also has to place its
// settings in the manager context before drawing.
const int kSize = 128;

TEST(RenderTestRecipe, UnlitProgramsPassTheValidatorAsGlslEs100And300)
{
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    for (int version : {100, 300})
        for (testsupport::GlslStage stage : testsupport::kGlslStages)
        {
            // The 300 text brings its own version line, which must come first in a shader; the 100
            // text has none, so one is put in front for the validator.
            const std::string text = GetRenderTestProgramStage(version, testsupport::GlslStageName(stage));
            EXPECT_TRUE(testsupport::GlslangAccepts("the GLSL " + std::to_string(version) + " recipe program", stage,
                                                    (version == 100 ? "#version 100\n" : "") + text));
        }
    // Both shader texts carry both generations' programs.
    for (bool transparent : {false, true})
    {
        const std::string text = GetRenderTestShaderText(transparent);
        // The newline in the search text matters: without it the GLES3 marker would match too, and
        // a missing GLES program would go unnoticed.
        EXPECT_NE(std::string::npos, text.find("!!GLES\n")) << transparent;
        EXPECT_NE(std::string::npos, text.find("!!GLES3\n#version 300 es")) << transparent;
    }
}

uint8_t ToByte(float v)
{
    // Clamping comes first because a value above 1 would wrap in the byte: 1.2 gives 306, which
    // would become 50. Rounding is to the nearest, so 0.5 gives 127.5 and then 128.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void ToBytes(const ColorRGBAf& c, uint8_t out[4])
{
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
}

// The picture each scene of the recipe must give, in the recipe's order.
picture::Image ExpectedPicture(int scene)
{
    picture::Image image(kSize, kSize);
    uint8_t background[4];
    ToBytes(GetRenderTestBackground(), background);
    image.Fill(0, 0, kSize, kSize, background);
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255};
    // Scene 0 has no case of its own and keeps the plain background.
    switch (scene)
    {
    case 1:  // a unit quad under an orthographic camera of size 1 fills pixels 32-95
        // The camera shows two units over 128 pixels, so an edge at -0.5 falls on (-0.5 + 1) * 64
        // = 32 and one at 0.5 on 96. Fill's upper bounds are exclusive.
        image.Fill(32, 32, 96, 96, red);
        break;
    case 2:
    case 3:  // the nearer red quad over the larger green one, whatever the list order
        // Fill overwrites, so painting the nearer quad last stands in for the depth test. The
        // green quad is 96 pixels wide, or 1.5 units.
        image.Fill(16, 16, 112, 112, green);
        image.Fill(32, 32, 96, 96, red);
        break;
    case 4:  // back to front: the far red half-transparent quad first, the near blue one over it
    {
        const ColorRGBAf bg = GetRenderTestBackground(), nearColour(0, 0, 1, 0.5f), farColour(1, 0, 0, 0.5f);
        // Alpha is blended with the same factors as the colour, so it is multiplied by itself: 0.5
        // over an opaque pixel gives 0.25 + 0.5 = 0.75, not 1.
        auto over = [](const ColorRGBAf& src, const ColorRGBAf& dst) {
            return ColorRGBAf(src.r * src.a + dst.r * (1 - src.a), src.g * src.a + dst.g * (1 - src.a),
                              src.b * src.a + dst.b * (1 - src.a), src.a * src.a + dst.a * (1 - src.a));
        };
        uint8_t farOnly[4], nearOnly[4], both[4];
        ToBytes(over(farColour, bg), farOnly);
        ToBytes(over(nearColour, bg), nearOnly);
        // The far colour is blended into the background first and the near one into that result;
        // swapping them would give a redder overlap. Rounding to bytes happens once, at the end.
        ToBytes(over(nearColour, over(farColour, bg)), both);
        image.Fill(16, 32, 80, 96, farOnly);
        image.Fill(48, 32, 112, 96, nearOnly);
        // The quads span 16 to 80 and 48 to 112, so they share 48 to 80, which is painted last to
        // replace both single colours.
        image.Fill(48, 32, 80, 96, both);
        break;
    }
    case 5:  // two half-screen cameras
        image.Fill(0, 0, 64, kSize, red);
        image.Fill(64, 0, kSize, kSize, blue);
        break;
    case 6:  // the sprite's 4 x 4 texels, 16 x 16 pixels each, times the tint
    {
        const ColorRGBAf tint = GetRenderTestSpriteTint();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                uint8_t texel[4], shaded[4];
                GetRenderTestSpriteTexel(x, y, texel);
                // The texel's own alpha is not used; the expected pixel is opaque.
                ToBytes(ColorRGBAf(texel[0] / 255.0f * tint.r, texel[1] / 255.0f * tint.g, texel[2] / 255.0f * tint.b,
                                   1.0f),
                        shaded);
                // Four cells of 16 pixels cover 32 to 96; the last, x = 3, runs from 80 to 96.
                image.Fill(32 + 16 * x, 32 + 16 * y, 48 + 16 * x, 48 + 16 * y, shaded);
            }
        break;
    }
    default:
        break;
    }
    return image;
}

class RenderTestScenes : public DataFileFixture, public ::testing::WithParamInterface<int>
{
protected:
    void RegisterTestAssetClasses() override {}
    void SetUp() override
    {
        EnterPictureContext(3, kSize, m_Context);
        // The helper can skip or fail the test without ending this method, and going on would
        // create a device without a context.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device = CreateQuietGLESDevice(3);
        // A fatal failure here ends SetUp with m_Context already set, so TearDown still runs its
        // full course.
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        // The data fixture starts after the device and shader runtime, so they are in place before
        // any scene is loaded.
        DataFileFixture::SetUp();
        StartGameObjectMessages();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize));
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // The game objects go first, while the managers and the device they were drawn with still
        // exist.
        DestroyAllGameObjects();
        DataFileFixture::TearDown();
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        // Deleting the device comes last, once the earlier one is current again.
        SetGfxDevice(m_PreviousDevice);
        DeletePictureDevice(m_Device, m_SavedCaps);
    }

    // Loads every object of the scene file as a level load does (the objects leave their file, so the
    // game objects are active), then integrates and awakes them.
    void LoadScene(const char* file)
    {
        std::vector<int> locals, ids;
        // ASSERT_EQ ends only this helper, not the test that called it; the callers assert the
        // object counts they need straight afterwards.
        ASSERT_EQ(0, GetPersistentManager().LoadFileCompletelyThreaded(file, locals, ids, -1, true, nullptr));
        GetPersistentManager().IntegrateAllThreadedObjects();
    }

    picture::Image RenderFrame()
    {
        m_Device->BeginFrame();
        // The renderers are updated before any camera draws, and offscreen cameras go ahead of the
        // others. The pixels are read once the frame has ended.
        RenderManager::UpdateAllRenderers();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        return ReadBackPicture(kSize);
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_P(RenderTestScenes, ABuilderMadeSceneRendersToItsPicture)
{
    // The parameter is also passed to ExpectedPicture, so the recipe's table and the cases there
    // must keep the same order.
    const RenderTestScene& scene = GetRenderTestScenes()[size_t(GetParam())];
    {
        DataFileBuilder builder;
        // The builder describes the whole recipe, but only this scene's file is loaded, so the
        // counts below concern one scene.
        DescribeRenderTestScenes(builder);
        WriteAndForget(builder);
    }
    LoadScene(scene.file);
    std::vector<Object*> cameras, renderers, sprites;
    Object::FindObjectsOfType(kCameraClassID, &cameras, false);
    Object::FindObjectsOfType(kSpriteRendererClassID, &sprites, false);
    // Of the scenes run here only number 6 has a sprite, and only number 5 has two cameras.
    ASSERT_EQ(GetParam() == 6 ? 1u : 0u, sprites.size()) << scene.name;
    Object::FindObjectsOfType(kMeshRendererClassID, &renderers, false);
    ASSERT_EQ(GetParam() == 5 ? 2u : 1u, cameras.size()) << scene.name;
    // A scene without mesh renderers passes through this loop unchecked. Where there are some, the
    // material and its shader must both have survived the trip through the file.
    for (Object* object : renderers)
    {
        Velto::Material* material = static_cast<MeshRenderer*>(object)->GetMaterial(0).Resolve();
        ASSERT_NE(nullptr, material) << scene.name;
        ASSERT_NE(nullptr, material->GetShader()) << scene.name;
        // Only the first 10 characters are compared, the length of "Test/Unlit", so variants with
        // a longer name pass too.
        EXPECT_EQ(0, std::strncmp("Test/Unlit", material->GetShader()->GetName(), 10)) << scene.name;
    }

    const picture::Image actual = RenderFrame();
    const std::string name = std::string("builder-") + scene.file;
    const picture::Result result = picture::Compare(name, ExpectedPicture(GetParam()), actual);
    EXPECT_TRUE(result.matches) << scene.name << ": " << result.message;
    // The ImageMagick count only adds detail to the report; the comparison above has already
    // failed the test.
    if (!result.matches)
    {
        const std::string base = picture::OutputFolder() + "/" + name;
        ADD_FAILURE() << "ImageMagick counts "
                      << picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2)
                      << " differing pixels";
    }
    // The expected background comes from the same recipe as the scene, so a changed colour would
    // still match itself. These fixed bytes pin the colour down; the scene is uniform, so one
    // pixel is enough.
    if (GetParam() == 0)
    {
        const uint8_t* p = actual.At(64, 64);
        EXPECT_EQ((std::vector<int>{49, 77, 121, 5}), (std::vector<int>{p[0], p[1], p[2], p[3]}));
    }
}

// The end of the range is exclusive: scenes 0 to 6 run here, and scene 8 has its own test below.
INSTANTIATE_TEST_SUITE_P(ES3, RenderTestScenes, ::testing::Range(0, 7));

// Adds the clearing of two context entries to the scene fixture. Its test uses TEST_F and so has
// no parameter: the inherited SetUp works because it names generation 3 outright, and neither it
// nor the test may call GetParam().
class LightmappedRenderTestScene : public RenderTestScenes
{
protected:
    void TearDown() override
    {
        // The entries point at loaded scene objects, so they are cleared before the base class
        // destroys those. With a null m_Context there was no setup to undo.
        if (m_Context != nullptr)
        {
            SetManagerPtrInContext(kLightmapSettings, nullptr);
            SetManagerPtrInContext(kSceneSettings, nullptr);
        }
        RenderTestScenes::TearDown();
    }
};

// The level's lightmap settings (two lightmaps) and scene settings load back and become the level's; each
// quad shows its lightmap through the tiling, doubled, in the diffuse shader's lightmapped base pass.
TEST_F(LightmappedRenderTestScene, LightmapsAndTheirTilingsDrawFromTheLoadedLevel)
{
    const RenderTestScene& scene = GetRenderTestScenes()[8];
    {
        DataFileBuilder builder;
        DescribeRenderTestScenes(builder);
        WriteAndForget(builder);
    }
    LoadScene(scene.file);
    std::vector<Object*> lightmapSettings, sceneSettings, renderers;
    Object::FindObjectsOfType(kLightmapSettingsClassID, &lightmapSettings, false);
    Object::FindObjectsOfType(kSceneSettingsClassID, &sceneSettings, false);
    ASSERT_EQ(1u, lightmapSettings.size());
    ASSERT_EQ(1u, sceneSettings.size());
    auto* settings = static_cast<LightmapSettings*>(lightmapSettings[0]);
    // Both settings objects are made current before the frame is drawn, so that rendering finds
    // this level's lightmaps.
    SetManagerPtrInContext(kLightmapSettings, settings);
    SetManagerPtrInContext(kSceneSettings, sceneSettings[0]);
    ASSERT_EQ(2u, settings->GetLightmaps().size());
    EXPECT_EQ(LightmapSettings::kSingleLightmapsMode, settings->GetLightmapsMode());
    EXPECT_EQ(2, settings->GetTextureIDLightmapCount());
    for (const LightmapData& data : settings->GetLightmaps())
        EXPECT_NE(nullptr, data.m_Lightmap.Resolve());
    Object::FindObjectsOfType(kMeshRendererClassID, &renderers, false);
    ASSERT_EQ(2u, renderers.size());
    for (Object* object : renderers)
    {
        const MeshRenderer& renderer = *static_cast<MeshRenderer*>(object);
        const int index = renderer.GetLightmapIndexInt();
        // The index is checked before it is used to look up the expected tiling. Going by index
        // also makes the order in which the renderers were found irrelevant.
        ASSERT_TRUE(index == 0 || index == 1);
        const Vector4f st = GetRenderTestLightmapST(index);
        EXPECT_EQ(st.x, renderer.GetLightmapST().x);
        EXPECT_EQ(st.z, renderer.GetLightmapST().z);
    }

    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/builder-" + scene.file + "-actual.png", actual);
    picture::Image expected(kSize, kSize);
    uint8_t background[4];
    ToBytes(GetRenderTestBackground(), background);
    expected.Fill(0, 0, kSize, kSize, background);
    // Quad 0: lightmap 0's quarter at texel (4, 0); quad 1: lightmap 1; both doubled. Scale 0.8 at x = -/+0.5.
    for (int quad = 0; quad < 2; ++quad)
    {
        uint8_t texel[4], lit[4];
        GetRenderTestLightmapTexel(quad, quad == 0 ? 4 : 0, 0, texel);
        // The sum is done in int, so doubling cannot wrap before the limit applies: 100 gives 200,
        // while 200 gives 400 and is cut to 255.
        for (int i = 0; i < 3; ++i)
            lit[i] = uint8_t(std::min(255, 2 * texel[i]));
        lit[3] = 255;
        // A quad 0.8 units wide covers 51.2 pixels. Centred on pixel 32 it runs from 6.4 to 57.6,
        // which holds the centres of pixels 6 to 57, 52 in number; the one centred on 96 starts at
        // pixel 70. Vertically, 38.4 to 89.6 gives rows 38 to 89.
        const int left = quad == 0 ? 6 : 70;
        expected.Fill(left, 38, left + 52, 90, lit);
    }
    const picture::Result result = picture::Compare(std::string("builder-") + scene.file, expected, actual);
    EXPECT_TRUE(result.matches) << scene.name << ": " << result.message;
}
} // namespace
