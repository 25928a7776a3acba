// A camera that keeps what its target holds (depth-only clear) and draws through an image filter starts the
// filter chain from the target's picture: over a picture another camera drew into the same texture, an
// inverting filter leaves the inverse of that picture.
#include "Tests/Runtime/Camera/EffectPictureFixture.h"

#include "Runtime/Camera/CameraEffectShaderTexts.h"

namespace
{
using namespace effectpictures;

const std::string kChainInvertShader = InvertShaderText("Test/ChainInvert");

Velto::Material* s_ChainInvert = nullptr;

void ChainInvertFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ImageFilters::Blit(source, destination, s_ChainInvert, 0, true);
}

class CameraChainPictures : public EffectPictureFixture
{
protected:
    void SetUp() override
    {
        SetUpDevice(3);
        if (m_Device == nullptr)
            return;
        Shader* blit = Create<Shader>();
        blit->SetShaderScript(builtinshaders::GetBlitCopyShaderText());
        s_ChainInvert = Velto::Material::CreateMaterial(kChainInvertShader.c_str(), 0);
    }
    void TearDown() override
    {
        s_ChainInvert = nullptr;
        EffectPictureFixture::TearDown();
    }
};
} // namespace

TEST_F(CameraChainPictures, AFilteredCameraKeepingItsTargetStartsFromItsPicture)
{
    if (m_Device == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3 device";
    const ColorRGBAf background(0.2f, 0.4f, 0.6f, 1.0f), quadColour(0.8f, 0.1f, 0.3f, 1.0f);
    RenderTexture* target = Create<RenderTexture>();
    target->SetWidth(kEffectPictureSize);
    target->SetHeight(kEffectPictureSize);
    target->SetDepthFormat(kDepthFormat24);
    Camera* first = MakeCamera(1, background);
    first->SetTargetTexture(target);
    MakeQuad(MakeMaterial(FlatShader("Test/ChainFlat", "Geometry"), quadColour), Vector3f(0, 0, 0), 1.0f);
    // The second draws nothing of its own: its layer holds no object.
    Camera* second = MakeCamera(1, ColorRGBAf(0, 0, 0, 1));
    second->SetDepth(1.0f);
    second->SetClearFlags(Camera::kDepthOnly);
    second->SetCullingMask(0);
    second->SetTargetTexture(target);
    second->AddImageFilter(ImageFilter(second, &ChainInvertFilter, false, false));
    m_Device->BeginFrame();
    RenderManager::UpdateAllRenderers();
    GetRenderManager().RenderOffscreenCameras();
    m_Device->EndFrame();
    const picture::Image actual = ReadBackRenderTexture(*target);
    picture::WritePNG(picture::OutputFolder() + "/es3-chain-kept-actual.png", actual);
    picture::Image expected(kEffectPictureSize, kEffectPictureSize);
    const auto fill = [&expected](int x0, int y0, int x1, int y1, const ColorRGBAf& c) {
        const uint8_t colour[4] = {uint8_t(255 - ToByte(c.r)), uint8_t(255 - ToByte(c.g)), uint8_t(255 - ToByte(c.b)), 255};
        expected.Fill(x0, y0, x1, y1, colour);
    };
    fill(0, 0, kEffectPictureSize, kEffectPictureSize, background);
    fill(32, 32, 96, 96, quadColour);
    const picture::Result result = picture::Compare("es3-chain-kept", expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());
}
