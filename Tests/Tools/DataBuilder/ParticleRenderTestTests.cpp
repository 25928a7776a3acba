// The render-test recipe's particle scene: 16 motionless billboards written by the data builder, loaded as a
// level, simulated one frame and drawn headless at 128 x 128 on the OpenGL ES 3 device (and the OpenGL ES 2
// device on a run held to 2.0), matching the picture computed from the particle positions and colours per
// channel within 2 with at most 0.1 % of the pixels differing; ImageMagick's `compare` agrees.
#include <gtest/gtest.h>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/RenderTestData.h"

namespace
{
// Draws the particle scene through the full render path and compares it with a picture painted on
// the CPU from the same particle data. The test parameter is the OpenGL ES generation, which picks
// both the context and the device. SetUp installs the device and the shader runtime before the
// data fixture starts, and TearDown removes the objects before the device goes.
const int kBillboardPictureSize = 128;

class ParticleRenderTestScene : public DataFileFixture, public ::testing::WithParamInterface<int>
{
protected:
    void RegisterTestAssetClasses() override {}
    int Generation() const { return GetParam(); }

    void SetUp() override
    {
        EnterPictureContext(Generation(), kBillboardPictureSize, m_Context);
        // A skip or fatal failure inside the helper only returns from the helper, so it has to be
        // checked here. GoogleTest still runs TearDown afterwards, which takes a null m_Context to
        // mean that nothing was set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The caps are global, so they are copied before the new device is created; TearDown hands
        // the copy to DeletePictureDevice.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device = CreateQuietGLESDevice(Generation());
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        DataFileFixture::SetUp();
        StartGameObjectMessages();
        ResetGlobalRandomSeed();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kBillboardPictureSize, kBillboardPictureSize));
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // Particle updates begun by BeginUpdateAll have to finish before the systems they work on
        // are destroyed.
        ParticleSystem::SyncJobs();
        DestroyAllGameObjects();
        DataFileFixture::TearDown();
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        // The previous device becomes current again before m_Device is deleted, so the current
        // device pointer does not dangle.
        SetGfxDevice(m_PreviousDevice);
        DeletePictureDevice(m_Device, m_SavedCaps);
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_P(ParticleRenderTestScene, SixteenBuilderMadeBillboardsRenderToThePictureOfTheirPositions)
{
    const RenderTestScene& scene = GetRenderTestScenes()[7];
    // The scene is picked by position, so the name check stops the test if the recipe's order
    // changes.
    ASSERT_STREQ("particle billboards", scene.name);
    {
        DataFileBuilder builder;
        DescribeRenderTestScenes(builder);
        WriteAndForget(builder);
    }
    std::vector<int> locals, ids;
    ASSERT_EQ(0, GetPersistentManager().LoadFileCompletelyThreaded(scene.file, locals, ids, -1, true, nullptr));
    GetPersistentManager().IntegrateAllThreadedObjects();
    std::vector<Object*> systems;
    Object::FindObjectsOfType(kParticleSystemClassID, &systems, false);
    ASSERT_EQ(1u, systems.size());
    auto* system = static_cast<ParticleSystem*>(systems[0]);
    ASSERT_NE(nullptr, system->GetRenderer());
    system->Play();

    ParticleSystem::BeginUpdateAll(0.02f);
    m_Device->BeginFrame();
    RenderManager::UpdateAllRenderers();
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
    m_Device->EndFrame();
    const picture::Image actual = ReadBackPicture(kBillboardPictureSize);

    ASSERT_EQ(16u, system->GetParticleCount());
    picture::Image expected(kBillboardPictureSize, kBillboardPictureSize);
    const uint8_t black[4] = {0, 0, 0, 255};
    expected.Fill(0, 0, kBillboardPictureSize, kBillboardPictureSize, black);
    // The particles are read after the frame, so the expected picture uses the state left by the
    // update that was drawn.
    const ParticleSystemParticles& ps = system->GetParticles();
    // The view spans two world units, -1 to 1, over 128 pixels, which makes 64 pixels a unit.
    const float pixelsPerUnit = kBillboardPictureSize / 2.0f;
    for (size_t i = 0; i < ps.array_size(); ++i)
    {
        const float h = 0.5f * ps.size[i];
        const uint8_t colour[4] = {ps.color[i].r, ps.color[i].g, ps.color[i].b, ps.color[i].a};
        for (int y = 0; y < kBillboardPictureSize; ++y)
            for (int x = 0; x < kBillboardPictureSize; ++x)
            {
                // Samples the pixel's centre: x = 0 gives 0.5 / 64 - 1 = -0.992.
                const float wx = (float(x) + 0.5f) / pixelsPerUnit - 1.0f;
                const float wy = (float(y) + 0.5f) / pixelsPerUnit - 1.0f;
                // The lower edges count as inside and the upper ones do not, so touching
                // billboards never claim the same pixel. A size of 0.25 at x = 0 covers centres
                // from -0.125 up to 0.125, which is pixels 56 to 71.
                if (wx >= ps.position[i].x - h && wx < ps.position[i].x + h && wy >= ps.position[i].y - h &&
                    wy < ps.position[i].y + h)
                    expected.Fill(x, y, x + 1, y + 1, colour);
            }
    }
    const std::string name = std::string(Generation() == 3 ? "es3-" : "es2-") + "builder-" + scene.file;
    const picture::Result result = picture::Compare(name, expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
    const std::string base = picture::OutputFolder() + "/" + name;
    // Both pictures are written even when they match, because the ImageMagick check reads them
    // from disk.
    picture::WritePNG(base + "-actual.png", actual);
    picture::WritePNG(base + "-expected.png", expected);
    const int magick = picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2);
    // A negative result is no count, so it leaves the verdict to the comparison above.
    if (magick >= 0)
    {
        // Integer division: 16384 / 1000 allows 16 pixels.
        EXPECT_LE(magick, kBillboardPictureSize * kBillboardPictureSize / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(ES3, ParticleRenderTestScene, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, ParticleRenderTestScene, ::testing::Values(2));
} // namespace
