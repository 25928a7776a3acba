// Image filters on the OpenGL ES 3 device: an inverting filter's picture is the inverse of the unfiltered
// one, a filter marked opaque runs before the transparent objects are drawn, and the engine's blit to the
// system frame buffer stretches the shell's texture over the target; a camera into a multisampled texture
// through the filter holds the inverse too.
#include "Tests/Runtime/Camera/EffectPictureFixture.h"

#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
using namespace effectpictures;

const std::string kInvertShader = InvertShaderText("Test/Invert");

Velto::Material* s_InvertMaterial = nullptr;
int s_InvertCalls = 0;

void InvertFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++s_InvertCalls;
    ImageFilters::Blit(source, destination, s_InvertMaterial, 0, true);
}

const ColorRGBAf kBackground(0.2f, 0.4f, 0.6f, 1.0f);
const ColorRGBAf kQuadColour(0.8f, 0.1f, 0.3f, 1.0f);
const ColorRGBAf kGlassColour(0.1f, 0.9f, 0.5f, 1.0f);

class ImageFilterPictures : public EffectPictureFixture
{
protected:
    void SetUp() override
    {
        SetUpDevice(3);
        if (m_Device == nullptr)
            return;
        Shader* blit = Create<Shader>();
        blit->SetShaderScript(builtinshaders::GetBlitCopyShaderText());
        ASSERT_STREQ("Hidden/BlitCopy", blit->GetName());
        s_InvertMaterial = Velto::Material::CreateMaterial(kInvertShader.c_str(), 0);
        s_InvertCalls = 0;
    }
    void TearDown() override
    {
        s_InvertMaterial = nullptr;
        EffectPictureFixture::TearDown();
    }
};

picture::Image Inverted(const picture::Image& image)
{
    picture::Image out = image;
    for (size_t i = 0; i < out.rgba.size(); ++i)
        out.rgba[i] = i % 4 == 3 ? 255 : uint8_t(255 - out.rgba[i]);
    return out;
}

void FillColour(picture::Image& image, int x0, int y0, int x1, int y1, const ColorRGBAf& c)
{
    const uint8_t colour[4] = {uint8_t(ToByte(c.r)), uint8_t(ToByte(c.g)), uint8_t(ToByte(c.b)), 255};
    image.Fill(x0, y0, x1, y1, colour);
}
} // namespace

TEST_F(ImageFilterPictures, AnInvertingFilterGivesTheInverseOfTheUnfilteredPicture)
{
    Camera* camera = MakeCamera(1, kBackground);
    MakeQuad(MakeMaterial(FlatShader("Test/FlatOpaque", "Geometry"), kQuadColour), Vector3f(0, 0, 0), 1.0f);
    const picture::Image plain = RenderFrame();
    picture::Image expectedPlain(kEffectPictureSize, kEffectPictureSize);
    FillColour(expectedPlain, 0, 0, kEffectPictureSize, kEffectPictureSize, kBackground);
    FillColour(expectedPlain, 32, 32, 96, 96, kQuadColour);
    const picture::Result plainResult = picture::Compare("es3-filter-plain", expectedPlain, plain);
    EXPECT_TRUE(plainResult.matches) << plainResult.message;

    camera->AddImageFilter(ImageFilter(camera, &InvertFilter, false, false));
    const picture::Image filtered = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-filter-inverted-actual.png", filtered);
    EXPECT_EQ(1, s_InvertCalls);
    const picture::Result result = picture::Compare("es3-filter-inverted", Inverted(expectedPlain), filtered);
    EXPECT_TRUE(result.matches) << result.message;
    for (const auto& point : {std::pair<int, int>(64, 64), std::pair<int, int>(5, 5), std::pair<int, int>(120, 40)})
        ExpectNear(filtered.At(point.first, point.second), Inverted(plain).At(point.first, point.second), 2, "flat area");
    // Every temporary target went back to the pool.
    ASSERT_NE(nullptr, GetRenderBufferManagerPtr());
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());

    // Removed again, the camera draws straight into the screen.
    camera->RemoveImageFilter(ImageFilter(camera, &InvertFilter, false, false));
    const picture::Image again = RenderFrame();
    EXPECT_EQ(1, s_InvertCalls);
    ExpectNear(again.At(64, 64), plain.At(64, 64), 2, "unfiltered again");
}

TEST_F(ImageFilterPictures, AnOpaqueFilterRunsBeforeTheTransparentObjectsAreDrawn)
{
    Camera* camera = MakeCamera(1, kBackground);
    MakeQuad(MakeMaterial(FlatShader("Test/FlatOpaque", "Geometry"), kQuadColour), Vector3f(0, 0, 0), 1.0f);
    // A transparent quad over the left part of the opaque one, nearer to the camera.
    MakeQuad(MakeMaterial(FlatShader("Test/FlatGlass", "Transparent"), kGlassColour), Vector3f(-0.5f, 0, -1), 0.5f);
    camera->AddImageFilter(ImageFilter(camera, &InvertFilter, false, true));
    const picture::Image actual = RenderFrame();
    picture::WritePNG(picture::OutputFolder() + "/es3-filter-opaque-actual.png", actual);
    EXPECT_EQ(1, s_InvertCalls);
    picture::Image expected(kEffectPictureSize, kEffectPictureSize);
    FillColour(expected, 0, 0, kEffectPictureSize, kEffectPictureSize, ColorRGBAf(1 - kBackground.r, 1 - kBackground.g, 1 - kBackground.b, 1));
    FillColour(expected, 32, 32, 96, 96, ColorRGBAf(1 - kQuadColour.r, 1 - kQuadColour.g, 1 - kQuadColour.b, 1));
    FillColour(expected, 16, 48, 48, 80, kGlassColour);
    const picture::Result result = picture::Compare("es3-filter-opaque", expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());
}

// The engine's blit of a frame rendered at a lower resolution onto the system frame buffer draws the shell's
// texture over the whole target through the image-filter blit.
TEST_F(ImageFilterPictures, TheBlitToTheSystemFrameBufferStretchesTheShellsTexture)
{
    const bool hadScreen = GetScreenManagerPtr() != nullptr;
    InitScreenManager();
    // A 2 x 2 texture: red, green (bottom row), blue, white (top row).
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint name = 0;
    gles::gGL->glGenTextures(1, &name);
    gles::gGL->glBindTexture(GL_TEXTURE_2D, name);
    gles::gGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    gles::gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gles::gGL->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gles::gGL->glBindTexture(GL_TEXTURE_2D, 0);

    m_Device->BeginFrame();
    VeltoBlitToSystemFB(name, 2, 2, kEffectPictureSize, kEffectPictureSize);
    m_Device->EndFrame();
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    picture::Image actual(kEffectPictureSize, kEffectPictureSize);
    gles::gGL->glReadPixels(0, 0, kEffectPictureSize, kEffectPictureSize, GL_RGBA, GL_UNSIGNED_BYTE, actual.rgba.data());
    picture::WritePNG(picture::OutputFolder() + "/es3-blit-system-fb-actual.png", actual);
    // The blit texture's identifier stays mapped to the shell's name: forget it with the texture.
    TextureIdMap::RemoveTexture(GetScreenManager().GetBlitTexture()->GetTextureID());
    gles::gGL->glDeleteTextures(1, &name);
    if (!hadScreen)
        ReleaseScreenManager();

    picture::Image expected(kEffectPictureSize, kEffectPictureSize);
    const int half = kEffectPictureSize / 2;
    for (int quadrant = 0; quadrant < 4; ++quadrant)
    {
        const uint8_t* texel = texels + quadrant * 4;
        const int x = (quadrant % 2) * half, y = (quadrant / 2) * half;
        expected.Fill(x, y, x + half, y + half, texel);
    }
    const picture::Result result = picture::Compare("es3-blit-system-fb", expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}

// A camera drawing into a multisampled render texture through the inverting filter: the texture holds the
// inverse of the picture, as a camera into a plain texture does, the quad's edges smoothed.
TEST_F(ImageFilterPictures, AnInvertingFilterOnACameraIntoAMultisampledTexture)
{
    Camera* camera = MakeCamera(1, kBackground);
    MakeQuad(MakeMaterial(FlatShader("Test/FlatOpaque", "Geometry"), kQuadColour), Vector3f(0.1f, 0.05f, 0), 1.0f);
    camera->AddImageFilter(ImageFilter(camera, &InvertFilter, false, false));
    std::vector<picture::Image> pictures;
    for (const int samples : {1, 4})
    {
        RenderTexture* target = Create<RenderTexture>();
        target->SetWidth(kEffectPictureSize);
        target->SetHeight(kEffectPictureSize);
        target->SetDepthFormat(kDepthFormat24);
        target->SetAntiAliasing(samples);
        camera->SetTargetTexture(target);
        for (int i = 0; i < 2; ++i)
        {
            m_Device->BeginFrame();
            RenderManager::UpdateAllRenderers();
            GetRenderManager().RenderOffscreenCameras();
            m_Device->EndFrame();
        }
        pictures.push_back(ReadBackRenderTexture(*target));
        picture::WritePNG(picture::OutputFolder() + "/es3-filter-msaa-" + std::to_string(samples) + "-actual.png",
                          pictures.back());
        camera->SetTargetTexture(nullptr);
    }
    EXPECT_EQ(4, s_InvertCalls);
    const uint8_t* inside = pictures[1].At(64, 64);
    const float quad[3] = {kQuadColour.r, kQuadColour.g, kQuadColour.b};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(255 - ToByte(quad[c]), int(inside[c]), 2) << "inside channel " << c;
    // The same away from the quad's edges; along them the multisampled picture blends where the plain steps.
    int blended = 0, farOff = 0;
    for (int y = 0; y < kEffectPictureSize; ++y)
        for (int x = 0; x < kEffectPictureSize; ++x)
        {
            const int d = std::abs(int(pictures[0].At(x, y)[0]) - int(pictures[1].At(x, y)[0]));
            const bool edge = std::abs(x - 38) <= 1 || std::abs(x - 102) <= 1 || std::abs(y - 35) <= 1 || std::abs(y - 99) <= 1;
            blended += edge && d > 2;
            farOff += !edge && d > 2;
        }
    EXPECT_EQ(0, farOff);
    EXPECT_GT(blended, 60) << "edge pixels the samples blend";
    EXPECT_EQ(0u, GetRenderBufferManagerPtr()->GetTakenCount());
}
