// Draw calls drawn for real: a white 100 x 100 quad through a draw call with the kit's shaders, under a soft
// clip and under a texture mask, and widgets batched by their panel (blending in depth order, a soft-clipped
// panel), on the OpenGL ES 3 device and (in the run held to 2.0) the OpenGL ES 2
// one, read back at 128 x 128 and compared per channel within 2. The kit's programs also pass
// glslangValidator as GLSL ES 1.00 and 3.00.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Support/GlslangValidator.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/KitShaderTexts.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::Clipping;
using kit::UIDrawCall;
using kit::UIPanel;
using kit::UIWidget;

const int kDrawCallPictureSize = 128;


// One quad of the widget's colour over its rectangle, with a white texture and the kit's default shader.
class ColourQuadWidget : public UIWidget
{
public:
    zx::Ref<api::Texture> get_mainTexture() override { return tex; }
    zx::Ref<api::Shader> get_shader() override { return shader; }
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override
    {
        zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
        const api::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        api::Color col = get_color();
        col.a = finalAlpha;
        for (int i = 0; i < 4; ++i)
        {
            verts->Add(c->Data()[i]);
            uvs->Add(uv[i]);
            cols->Add(api::Color32(col));
        }
    }

    zx::Ref<api::Texture> tex;
    zx::Ref<api::Shader> shader;
};

class DrawCallPictureFixture : public KitFixture
{
protected:
    virtual int Major() const = 0;

    void SetUp() override
    {
        EnterPictureContext(Major(), kDrawCallPictureSize, m_Context);
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        KitFixture::SetUp();
        kittest::RegisterKitTestClass<ColourQuadWidget, UIWidget>("ColourQuadWidget");
        // An in-process player run earlier in this program leaves its shell's context services behind; the
        // device is to take the picture context as it is.
        ResetContextServicesGLES();
        {
            LogCapture startUp;
            m_GLDevice = Major() == 3 ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
            std::string said;
            for (const LogCapture::Entry& e : startUp.Entries())
                said += e.text + "\n";
            ASSERT_NE(nullptr, m_GLDevice) << said;
        }
        SetGfxDevice(m_GLDevice);
        SetRealGfxDevice(m_GLDevice);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kDrawCallPictureSize, kDrawCallPictureSize));
        SetScreenSize(kDrawCallPictureSize, kDrawCallPictureSize);
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        ScriptMapper* mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const kit::shaders::KitShader& s : kit::shaders::GetKitShaders())
        {
            Shader* shader = Create<Shader>();
            shader->SetShaderScript(s.text);
            mapper->AddShader(shader, s.name);
            EXPECT_TRUE(shader->IsSupported()) << s.name;
        }
    }
    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        m_White = nullptr;
        UIDrawCall::ReleaseAll();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
        SetGfxDevice(nullptr);
        DeletePictureDevice(m_GLDevice, m_SavedCaps);
    }

    // One world unit per pixel, origin in the middle, cleared to transparent black.
    void MakePictureCamera()
    {
        zx::Ref<api::Camera> cam = NewCamera("Camera");
        cam->set_orthographicSize(kDrawCallPictureSize * 0.5f);
        cam->set_clearFlags(api::CameraClearFlags::SolidColor);
        cam->set_backgroundColor(api::Color(0, 0, 0, 0));
        cam->get_transform()->set_position(api::Vector3(0, 0, -10));
    }

    // The white 100 x 100 quad through a draw call of `panel`, its corners bottom-left, top-left, top-right,
    // bottom-right.
    zx::Ref<UIDrawCall> WhiteQuad(zx::Ref<UIPanel> panel)
    {
        // A white texture of its own: the test has no built-in default textures.
        zx::Ref<api::Texture2D> white = zx::New<api::Texture2D>(2, 2);
        for (int i = 0; i < 4; ++i)
            white->SetPixel(i % 2, i / 2, api::Color(1, 1, 1, 1));
        white->Apply();
        zx::Ref<UIDrawCall> dc = UIDrawCall::Create(panel, nullptr, white, nullptr);
        dc->panel = panel;
        const api::Vector3 corners[4] = {{-50, -50, 0}, {-50, 50, 0}, {50, 50, 0}, {50, -50, 0}};
        const api::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            dc->verts->Add(corners[i]);
            dc->uvs->Add(uv[i]);
            dc->cols->Add(api::Color32(255, 255, 255, 255));
        }
        dc->UpdateGeometry(1);
        return dc;
    }

    picture::Image Render()
    {
        // As the frame does: the renderers' step (bounds and the scene's list), then the cameras.
        RenderManager::UpdateAllRenderers();
        m_GLDevice->BeginFrame();
        GetRenderManager().RenderCameras();
        m_GLDevice->EndFrame();
        return ReadBackPicture(kDrawCallPictureSize);
    }

    std::string Name(const char* what) const { return std::string(Major() == 3 ? "es3-" : "es2-") + what; }

    // White at coverage a over transparent black: colour a, alpha a * a (the alpha blends too).
    static void Put(picture::Image& image, int x, int y, float a)
    {
        const uint8_t c = uint8_t(std::lround(a * 255.0f));
        const uint8_t alpha = uint8_t(std::lround(a * a * 255.0f));
        const uint8_t px[4] = {c, c, c, alpha};
        image.Fill(x, y, x + 1, y + 1, px);
    }

    // Per channel within 2 on every pixel; ImageMagick's count of the same two files agrees.
    static void CheckPicture(const std::string& name, const picture::Image& expected, const picture::Image& actual)
    {
        const picture::Result result = picture::Compare(name, expected, actual, 2, 0.0);
        EXPECT_TRUE(result.matches) << result.message;
        const std::string base = picture::OutputFolder() + "/" + name;
        picture::WritePNG(base + "-expected.png", expected);
        picture::WritePNG(base + "-actual.png", actual);
        const int magick = picture::ImageMagickDifferingPixels(base + "-expected.png", base + "-actual.png", 2);
        if (magick >= 0)
        {
            EXPECT_EQ(result.differing, magick) << "ImageMagick counts the differing pixels differently";
        }
    }

    // Widgets drawn through their panel: the panel's frame pass batches them into the draw calls drawn here.
    zx::Ref<api::Texture> WhiteTexture()
    {
        if (m_White)
            return m_White;
        zx::Ref<api::Texture2D> white = zx::New<api::Texture2D>(2, 2);
        for (int i = 0; i < 4; ++i)
            white->SetPixel(i % 2, i / 2, api::Color(1, 1, 1, 1));
        white->Apply();
        m_White = white;
        return white;
    }

    zx::Ref<ColourQuadWidget> AddWidget(zx::Ref<UIPanel> panel, int32_t depth, int w, int h, api::Vector3 pos,
                                        api::Color colour)
    {
        zx::Ref<ColourQuadWidget> q = NewObject("Quad", panel->get_gameObject())->AddComponent<ColourQuadWidget>();
        q->tex = WhiteTexture();
        q->shader = api::Shader::Find(zx::Str("Unlit/Transparent Colored"));
        q->set_depth(depth);
        q->SetDimensions(w, h);
        q->set_color(colour);
        q->get_transform()->set_localPosition(pos);
        return q;
    }

    // src over dst with the kit's blending (source alpha, one minus source alpha, on alpha too).
    static void Blend(picture::Image& image, int x, int y, float r, float g, float b, float a)
    {
        const uint8_t* d = image.At(x, y);
        auto mix = [a](float s, uint8_t dst) { return uint8_t(std::lround(std::clamp(s * a * 255.0f + dst * (1.0f - a), 0.0f, 255.0f))); };
        const uint8_t px[4] = {mix(r, d[0]), mix(g, d[1]), mix(b, d[2]), mix(a, d[3])};
        image.Fill(x, y, x + 1, y + 1, px);
    }

    void PanelWidgetsPicture()
    {
        MakePictureCamera();
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        AddWidget(panel, 0, 100, 50, api::Vector3(0, 0, 0), api::Color(1, 0, 0, 1));
        AddWidget(panel, 1, 40, 40, api::Vector3(50, 0, 0), api::Color(0, 0, 1, 0.5f));
        Step(2);
        ASSERT_EQ(1, panel->drawCalls->Count()) << "one texture, one shader: one batch";
        const picture::Image actual = Render();

        // The opaque 100 x 50 at the centre covers columns 14..113 and rows 39..88 from the bottom left; the
        // half-transparent 40 x 40 at x 50 covers columns 94..133 (cut at 127) and rows 44..83 above it.
        picture::Image expected(kDrawCallPictureSize, kDrawCallPictureSize);
        const float half = float(uint8_t(0.5f * 255.0f)) / 255.0f;
        for (int y = 0; y < kDrawCallPictureSize; ++y)
            for (int x = 0; x < kDrawCallPictureSize; ++x)
            {
                if (x >= 14 && x <= 113 && y >= 39 && y <= 88)
                    Blend(expected, x, y, 1, 0, 0, 1);
                if (x >= 94 && y >= 44 && y <= 83)
                    Blend(expected, x, y, 0, 0, 1, half);
            }
        CheckPicture(Name("panel-widgets"), expected, actual);
        EXPECT_EQ(255, actual.At(14, 39)[0]);
        EXPECT_EQ(0, actual.At(13, 39)[3]);
        EXPECT_EQ(0, actual.At(14, 38)[3]);
        EXPECT_EQ(255, actual.At(113, 88)[0]);
        EXPECT_EQ(0, actual.At(114, 88)[3]);
    }

    void PanelSoftClipPicture()
    {
        MakePictureCamera();
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        panel->set_clipping(Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0, 0, 64, 32));
        panel->set_clipSoftness(api::Vector2(4, 4));
        AddWidget(panel, 0, kDrawCallPictureSize, kDrawCallPictureSize, api::Vector3(0, 0, 0), api::Color(1, 1, 1, 1));
        Step(2);
        ASSERT_EQ(1, panel->drawCalls->Count());
        const api::Vector4 range = panel->drawCallClipRange;
        EXPECT_EQ(api::Vector4(0, 0, 32, 16), range);
        const picture::Image actual = Render();

        // Opaque inside the region less the softness, a linear ramp over the last 4 pixels, nothing outside.
        picture::Image expected(kDrawCallPictureSize, kDrawCallPictureSize);
        auto cover = [](int p, float halfSize) {
            const float d = std::fabs(float(p) + 0.5f - kDrawCallPictureSize * 0.5f);
            return std::clamp((1.0f - d / halfSize) * (halfSize / 4.0f), 0.0f, 1.0f);
        };
        for (int y = 0; y < kDrawCallPictureSize; ++y)
            for (int x = 0; x < kDrawCallPictureSize; ++x)
                Blend(expected, x, y, 1, 1, 1, std::min(cover(x, 32.0f), cover(y, 16.0f)));
        CheckPicture(Name("panel-softclip"), expected, actual);
    }

    zx::Ref<api::Texture> m_White;
    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_GLDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    bool m_WasPlaying = false;

    void SoftClipPicture()
    {
        MakePictureCamera();
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        panel->set_clipping(Clipping::SoftClip);
        panel->set_clipSoftness(api::Vector2(8, 8));
        panel->drawCallClipRange = api::Vector4(0, 0, 32, 32);
        zx::Ref<UIDrawCall> dc = WhiteQuad(panel);
        ASSERT_EQ("Hidden/Unlit/Transparent Colored 1", dc->get_dynamicMaterial()->get_shader()->get_name()->ToUtf8());
        const picture::Image actual = Render();

        // Inside the clip less its softness opaque; across the last 8 pixels a linear ramp; outside nothing.
        picture::Image expected(kDrawCallPictureSize, kDrawCallPictureSize);
        auto cover = [](int p) {
            const float d = std::fabs(float(p) + 0.5f - kDrawCallPictureSize * 0.5f);
            return std::clamp((1.0f - d / 32.0f) * 4.0f, 0.0f, 1.0f);
        };
        for (int y = 0; y < kDrawCallPictureSize; ++y)
            for (int x = 0; x < kDrawCallPictureSize; ++x)
                Put(expected, x, y, std::min(cover(x), cover(y)));
        CheckPicture(Name("drawcall-softclip"), expected, actual);

        // Along the middle row the colour never falls while approaching the centre.
        for (int x = 1; x <= kDrawCallPictureSize / 2; ++x)
            EXPECT_GE(actual.At(x, 64)[0], actual.At(x - 1, 64)[0]) << x;
        EXPECT_EQ(255, actual.At(64, 64)[0]);
        EXPECT_EQ(0, actual.At(20, 64)[0]);
    }

    void TextureMaskPicture()
    {
        MakePictureCamera();
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        panel->set_clipping(Clipping::TextureMask);
        panel->drawCallClipRange = api::Vector4(0, 0, 32, 32);
        // A 4 x 4 mask, opaque in its middle 2 x 2 texels, sampled nearest and clamped: over the clip square
        // of 64 pixels the opaque part covers the middle 32.
        zx::Ref<api::Texture2D> mask = zx::New<api::Texture2D>(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                mask->SetPixel(x, y, api::Color(1, 1, 1, inside ? 1.0f : 0.0f));
            }
        mask->Apply();
        auto* native = static_cast<Texture*>(Scripting::GetCachedPtrFromScriptingWrapper(mask.Get()));
        native->SetFilterMode(kTexFilterNearest);
        native->SetWrapMode(kTexWrapClamp);
        zx::Ref<UIDrawCall> dc = WhiteQuad(panel);
        dc->clipTexture = mask;
        ASSERT_EQ("Hidden/Unlit/Transparent Colored (TextureClip)",
                  dc->get_dynamicMaterial()->get_shader()->get_name()->ToUtf8());
        const picture::Image actual = Render();

        picture::Image expected(kDrawCallPictureSize, kDrawCallPictureSize);
        for (int y = 0; y < kDrawCallPictureSize; ++y)
            for (int x = 0; x < kDrawCallPictureSize; ++x)
                Put(expected, x, y, x >= 48 && x < 80 && y >= 48 && y < 80 ? 1.0f : 0.0f);
        CheckPicture(Name("drawcall-texturemask"), expected, actual);
    }
};

class UIDrawCallPicturesES3 : public DrawCallPictureFixture
{
protected:
    int Major() const override { return 3; }
};

class GLES20UIDrawCallPictures : public DrawCallPictureFixture
{
protected:
    int Major() const override { return 2; }
};

TEST_F(UIDrawCallPicturesES3, SoftClipIsOpaqueInsideRampsAcrossTheEdgeAndClearOutside)
{
    SoftClipPicture();
}

TEST_F(UIDrawCallPicturesES3, TextureMaskShowsOnlyWhereTheMaskIsOpaque)
{
    TextureMaskPicture();
}

TEST_F(GLES20UIDrawCallPictures, SoftClipIsOpaqueInsideRampsAcrossTheEdgeAndClearOutside)
{
    SoftClipPicture();
}

TEST_F(GLES20UIDrawCallPictures, TextureMaskShowsOnlyWhereTheMaskIsOpaque)
{
    TextureMaskPicture();
}

TEST_F(UIDrawCallPicturesES3, PanelWidgetsDrawInDepthOrderAndBlend)
{
    PanelWidgetsPicture();
}

TEST_F(UIDrawCallPicturesES3, SoftClippedPanelCutsAScreenFillingQuad)
{
    PanelSoftClipPicture();
}

TEST_F(GLES20UIDrawCallPictures, PanelWidgetsDrawInDepthOrderAndBlend)
{
    PanelWidgetsPicture();
}

TEST_F(GLES20UIDrawCallPictures, SoftClippedPanelCutsAScreenFillingQuad)
{
    PanelSoftClipPicture();
}

TEST(KitShaders, ProgramsPassTheValidatorAsGlslEs100And300)
{
    SKIP_WITHOUT_GLSLANG_VALIDATOR();
    const std::vector<std::string> programs = kit::shaders::GetKitProgramTexts();
    ASSERT_EQ(28u, programs.size());
    for (size_t i = 0; i < programs.size(); ++i)
        for (testsupport::GlslStage stage : testsupport::kGlslStages)
            EXPECT_TRUE(testsupport::GlslangAcceptsProgramStage("kit program " + std::to_string(i), stage, programs[i]))
                << programs[i];
    EXPECT_EQ(14u, kit::shaders::GetKitShaders().size());
    EXPECT_NE(std::string::npos, kit::shaders::GetKitShaderText("Hidden/Unlit/Text 4").find("_ClipRange4"));
    EXPECT_EQ(std::string::npos, kit::shaders::GetKitShaderText("Hidden/Unlit/Text 4").find("_ClipRange3"));
}
} // namespace
