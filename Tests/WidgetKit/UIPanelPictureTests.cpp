// Widgets drawn through their panel for real: the panel's frame pass batches them into draw calls that the
// OpenGL ES 3 device (and, in the run held to 2.0, the OpenGL ES 2 one) draws headless at 128 x 128, one
// world unit per pixel; read back and compared per channel within 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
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

// Draws real widgets with an OpenGL ES device and holds the pixels against pictures computed on
// the CPU. The fixture brings up the context, device, shaders and camera, and two subclasses pick
// the ES version, so both versions run the same two picture bodies against the same expectations.
// A body adds widgets to a panel, calls Step so that the panel builds its draw calls, then calls
// Render and passes the result to CheckPicture. The expected image is painted pixel by pixel
// through Blend, in the order the widgets are drawn.
const int kPanelPictureSize = 128;

// One quad of the widget's colour over its rectangle, with a white texture and the kit's default shader.
class ColourQuadWidget : public UIWidget
{
public:
    zx::Ref<api::Texture> get_mainTexture() override { return tex; }
    zx::Ref<api::Shader> get_shader() override { return shader; }
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override
    {
        // Corner i takes uv[i], so the two orders must agree: bottom left, top left, top right,
        // bottom right.
        zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
        const api::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        api::Color col = get_color();
        // finalAlpha replaces the colour's own alpha instead of multiplying it, or the widget's
        // 0.5 would count twice.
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

class PanelPictureFixture : public KitFixture
{
protected:
    // SetUp takes 3 as ES 3 and anything else as ES 2. It is called from SetUp and not from a
    // constructor, where the subclass's override would not be in place yet.
    virtual int Major() const = 0;

    void SetUp() override
    {
        // A skip or fatal failure inside the helper returns only from the helper, so SetUp has to
        // test for both and stop by itself.
        EnterPictureContext(Major(), kPanelPictureSize, m_Context);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Copied before the device is created, so that TearDown can hand back the caps as they
        // were without it.
        m_SavedCaps = gGraphicsCaps;
        KitFixture::SetUp();
        static bool s_Registered = false;
        // SetUp runs for each test, but the class is registered once per process.
        if (!s_Registered)
        {
            s_Registered = true;
            zx::RegisterClass<ColourQuadWidget, UIWidget>(zx::kGameImageName, "KitTest", "ColourQuadWidget");
        }
        ResetContextServicesGLES();
        m_GLDevice = Major() == 3 ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
        ASSERT_NE(nullptr, m_GLDevice);
        SetGfxDevice(m_GLDevice);
        SetRealGfxDevice(m_GLDevice);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kPanelPictureSize, kPanelPictureSize));
        SetScreenSize(kPanelPictureSize, kPanelPictureSize);
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        // AddWidget finds its shader by name, so the mapper must be in place and filled before the
        // first widget is added.
        ScriptMapper* mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        for (const kit::shaders::KitShader& s : kit::shaders::GetKitShaders())
        {
            Shader* shader = Create<Shader>();
            shader->SetShaderScript(s.text);
            mapper->AddShader(shader, s.name);
        }
        // White leaves the vertex colour unchanged when multiplied in, so the expected pictures
        // need only the widgets' colours. The loop's i gives (0,0), (1,0), (0,1), (1,1).
        zx::Ref<api::Texture2D> white = zx::New<api::Texture2D>(2, 2);
        for (int i = 0; i < 4; ++i)
            white->SetPixel(i % 2, i / 2, api::Color(1, 1, 1, 1));
        white->Apply();
        m_White = white;

        zx::Ref<api::Camera> cam = NewCamera("Camera");
        // The orthographic size is half the view's height: 64 shows -64..64, which is 128 units
        // over 128 pixels. The centre of column p lies at world x = p + 0.5 - 64.
        cam->set_orthographicSize(kPanelPictureSize * 0.5f);
        cam->set_clearFlags(api::CameraClearFlags::SolidColor);
        // Cleared to zero in alpha too, so an alpha of 0 in the read-back means that nothing was
        // drawn there.
        cam->set_backgroundColor(api::Color(0, 0, 0, 0));
        cam->get_transform()->set_position(api::Vector3(0, 0, -10));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp skipped or failed; with no context there is
        // nothing set up to undo.
        if (m_Context == nullptr)
            return;
        // The texture and the draw calls are released while the device is still set; the device
        // itself goes last.
        m_White = nullptr;
        UIDrawCall::ReleaseAll();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
        SetGfxDevice(nullptr);
        DeletePictureDevice(m_GLDevice, m_SavedCaps);
    }

    // The quad is a child of the panel's object, so pos is relative to the panel and marks the
    // quad's centre.
    zx::Ref<ColourQuadWidget> AddWidget(zx::Ref<UIPanel> panel, int32_t depth, int w, int h, api::Vector3 pos,
                                        api::Color colour)
    {
        zx::Ref<ColourQuadWidget> q = NewObject("Quad", panel->get_gameObject())->AddComponent<ColourQuadWidget>();
        q->tex = m_White;
        q->shader = api::Shader::Find(zx::Str("Unlit/Transparent Colored"));
        q->set_depth(depth);
        q->SetDimensions(w, h);
        q->set_color(colour);
        q->get_transform()->set_localPosition(pos);
        return q;
    }

    // Call it after Step, which makes the panel's draw calls; this only renders what is there and
    // reads it back once the frame has ended.
    picture::Image Render()
    {
        RenderManager::UpdateAllRenderers();
        m_GLDevice->BeginFrame();
        GetRenderManager().RenderCameras();
        m_GLDevice->EndFrame();
        return ReadBackPicture(kPanelPictureSize);
    }

    // The prefix keeps the pictures of the two ES versions from overwriting each other.
    std::string Name(const char* what) const { return std::string(Major() == 3 ? "es3-" : "es2-") + what; }

    // src over dst with the kit's blending (source alpha, one minus source alpha, on alpha too).
    static void Blend(picture::Image& image, int x, int y, float r, float g, float b, float a)
    {
        // All four channels are worked out before Fill overwrites the pixel. Blue at alpha 127/255
        // over opaque red gives red 128, blue 127 and alpha 191 (63.25 + 128).
        const uint8_t* d = image.At(x, y);
        auto mix = [a](float s, uint8_t dst) { return uint8_t(std::lround(std::clamp(s * a * 255.0f + dst * (1.0f - a), 0.0f, 255.0f))); };
        const uint8_t px[4] = {mix(r, d[0]), mix(g, d[1]), mix(b, d[2]), mix(a, d[3])};
        image.Fill(x, y, x + 1, y + 1, px);
    }

    static void CheckPicture(const std::string& name, const picture::Image& expected, const picture::Image& actual)
    {
        const picture::Result result = picture::Compare(name, expected, actual, 2, 0.0);
        // EXPECT and not ASSERT, so that both pictures are written after a mismatch as well.
        EXPECT_TRUE(result.matches) << result.message;
        const std::string base = picture::OutputFolder() + "/" + name;
        picture::WritePNG(base + "-expected.png", expected);
        picture::WritePNG(base + "-actual.png", actual);
    }

    void OpaqueAndBlendedPicture()
    {
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        AddWidget(panel, 0, 100, 50, api::Vector3(0, 0, 0), api::Color(1, 0, 0, 1));
        AddWidget(panel, 1, 40, 40, api::Vector3(50, 0, 0), api::Color(0, 0, 1, 0.5f));
        Step(2);
        ASSERT_EQ(1, panel->drawCalls->Count()) << "one texture, one shader: one batch";
        const picture::Image actual = Render();

        // The opaque 100 x 50 at the centre covers columns 14..113 and rows 39..88 from the bottom left; the
        // half-transparent 40 x 40 at x 50 covers columns 94..133 (cut at 127) and rows 44..83 above it.
        picture::Image expected(kPanelPictureSize, kPanelPictureSize);
        // Vertex colours are bytes: 0.5 * 255 = 127.5 is cut to 127, so the alpha drawn is 127/255
        // and not 0.5.
        const float half = float(uint8_t(0.5f * 255.0f)) / 255.0f;
        for (int y = 0; y < kPanelPictureSize; ++y)
            for (int x = 0; x < kPanelPictureSize; ++x)
            {
                // The two tests are not exclusive: where the quads overlap, red must go down
                // before blue, as their depths 0 and 1 demand.
                if (x >= 14 && x <= 113 && y >= 39 && y <= 88)
                    Blend(expected, x, y, 1, 0, 0, 1);
                if (x >= 94 && y >= 44 && y <= 83)
                    Blend(expected, x, y, 0, 0, 1, half);
            }
        CheckPicture(Name("panel-widgets"), expected, actual);
        // These probes pin the red quad's edges to the exact pixel at two opposite corners. Rows
        // 39 and 88 lie outside the blue quad's 44..83, so it cannot disturb them.
        EXPECT_EQ(255, actual.At(14, 39)[0]);
        EXPECT_EQ(0, actual.At(13, 39)[3]);
        EXPECT_EQ(0, actual.At(14, 38)[3]);
        EXPECT_EQ(255, actual.At(113, 88)[0]);
        EXPECT_EQ(0, actual.At(114, 88)[3]);
    }

    void SoftClipPicture()
    {
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        panel->set_clipping(Clipping::SoftClip);
        // The region is given as centre and full size, while the clip range checked below holds
        // half sizes: 64 x 32 becomes 32, 16.
        panel->set_baseClipRegion(api::Vector4(0, 0, 64, 32));
        panel->set_clipSoftness(api::Vector2(4, 4));
        AddWidget(panel, 0, kPanelPictureSize, kPanelPictureSize, api::Vector3(0, 0, 0), api::Color(1, 1, 1, 1));
        Step(2);
        ASSERT_EQ(1, panel->drawCalls->Count());
        const api::Vector4 range = panel->drawCallClipRange;
        EXPECT_EQ(api::Vector4(0, 0, 32, 16), range);
        const picture::Image actual = Render();

        // Opaque inside the region less the softness, a linear ramp over the last 4 pixels, nothing outside.
        picture::Image expected(kPanelPictureSize, kPanelPictureSize);
        // Works out as (halfSize - d) / 4, with d the distance from the pixel's centre to the
        // middle and 4 the softness. For halfSize 32, column 91 gives 1.125, clamped to 1; column
        // 92 gives 0.875, column 95 gives 0.125 and column 96 gives 0.
        auto cover = [](int p, float halfSize) {
            const float d = std::fabs(float(p) + 0.5f - kPanelPictureSize * 0.5f);
            return std::clamp((1.0f - d / halfSize) * (halfSize / 4.0f), 0.0f, 1.0f);
        };
        // The smaller of the two covers counts, not their product. At pixel (95, 79) both are
        // 0.125, so the colour is 32 and the alpha, multiplied by itself in the blend, is 4.
        for (int y = 0; y < kPanelPictureSize; ++y)
            for (int x = 0; x < kPanelPictureSize; ++x)
                Blend(expected, x, y, 1, 1, 1, std::min(cover(x, 32.0f), cover(y, 16.0f)));
        CheckPicture(Name("panel-softclip"), expected, actual);
    }

    // Stays null until a context is entered, which is what TearDown goes by.
    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_GLDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    bool m_WasPlaying = false;
    // Shared by all quads of a test; with a texture each they would not fall into one batch.
    zx::Ref<api::Texture> m_White;
};

class UIPanelPicturesES3 : public PanelPictureFixture
{
protected:
    int Major() const override { return 3; }
};

class GLES20UIPanelPictures : public PanelPictureFixture
{
protected:
    int Major() const override { return 2; }
};

// TEST_F binds a test to one fixture class, so each ES version needs its own pair of tests around
// the shared bodies.
TEST_F(UIPanelPicturesES3, WidgetsDrawInDepthOrderAndBlend)
{
    OpaqueAndBlendedPicture();
}

TEST_F(UIPanelPicturesES3, SoftClippedPanelCutsAScreenFillingQuad)
{
    SoftClipPicture();
}

TEST_F(GLES20UIPanelPictures, WidgetsDrawInDepthOrderAndBlend)
{
    OpaqueAndBlendedPicture();
}

TEST_F(GLES20UIPanelPictures, SoftClippedPanelCutsAScreenFillingQuad)
{
    SoftClipPicture();
}
} // namespace
