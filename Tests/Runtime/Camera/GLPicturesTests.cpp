// Immediate-mode drawing from a script: a camera's "OnPostRender" draws a coloured quad and a line with
// `GL` on the OpenGL ES 3 device (Mesa's software renderer, headless); the frame is read back and
// compared with the expected picture (per channel within 2).
#include <gtest/gtest.h>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"
#include "Tests/Runtime/Camera/PictureDevice.h"
#include "Tests/Support/PictureCompare.h"

namespace gltest
{
// Draws with GL calls from a script's OnPostRender and compares the frame read back with a picture
// filled by hand. The fixture brings up context, device, shader programs and script class in that
// order; the test then hangs Painter on a camera and renders one frame. The material passes from
// test to script through a static slot, which has to be filled before rendering and emptied before
// the base fixture is torn down. The size here fixes the scale: with a view two world units high,
// one unit is 64 pixels.
const int kGLPictureSize = 128;

// Vertex colours straight through; no depth test, so post-render geometry lands on top.
const char* const kVertexColourShader = R"(Shader "Test/VertexColour" { SubShader { Pass { Cull Off ZTest Always ZWrite Off
 Program "vp" {
  SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out lowp vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out mediump vec4 fragColor;
void main() { fragColor = colour; }
#endif
" }
} } } })";

// The script that draws after its camera: a red quad over world x, y in [-0.5, 0.5] and a green line
// through the middle of pixel row 100.
class Painter : public api::DuruZizezodov
{
public:
    // The function-local static is returned by reference, so the test can fill it and TearDown can
    // empty it. OnPostRender uses it without a null check.
    static zx::Ref<api::Material>& PaintMaterial()
    {
        static zx::Ref<api::Material> s_Material;
        return s_Material;
    }
    void OnPostRender()
    {
        PaintMaterial()->SetPass(0);
        api::GL::Begin(api::GL::kQuads);
        api::GL::Color(api::Color(1, 0, 0, 1));
        // Corners go round the quad. With 64 pixels per unit and the origin at pixel 64, -0.5
        // lands at 32 and 0.5 at 96.
        api::GL::Vertex3(-0.5f, -0.5f, 0.0f);
        api::GL::Vertex3(0.5f, -0.5f, 0.0f);
        api::GL::Vertex3(0.5f, 0.5f, 0.0f);
        api::GL::Vertex3(-0.5f, 0.5f, 0.0f);
        api::GL::End();
        // Half a pixel is added to hit the row's centre: 100.5 * 2 / 128 - 1 = 0.5703125, and
        // (0.5703125 + 1) * 64 = 100.5 again.
        const float row = -1.0f + 100.5f * 2.0f / kGLPictureSize;
        api::GL::Begin(api::GL::kLines);
        api::GL::Color(api::Color(0, 1, 0, 1));
        api::GL::Vertex3(-1.0f, row, 0.0f);
        api::GL::Vertex3(1.0f, row, 0.0f);
        api::GL::End();
    }
};

void RegisterPainter()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Painter, api::DuruZizezodov>(zx::kGameImageName, "GLTest", "Painter");
}
} // namespace gltest

namespace
{
using namespace gltest;

class GLPicturesTest : public CameraScriptFixture
{
protected:
    void SetUp() override
    {
        EnterPictureContext(3, kGLPictureSize, m_Context);
        // A skip or fatal failure inside a helper leaves just the helper, so SetUp has to check
        // for it itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        CameraScriptFixture::SetUp();
        m_GLDevice = CreateQuietGLESDevice(3);
        ASSERT_NE(nullptr, m_GLDevice);
        SetGfxDevice(m_GLDevice);
        SetRealGfxDevice(m_GLDevice);
        RegisterGlslGpuProgramsGLES();
        Tintforge::InitShaderRuntime();
        RegisterPainter();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kGLPictureSize, kGLPictureSize));
    }
    // googletest runs TearDown even when SetUp skipped or failed; a null context is the sign that
    // setup stopped early.
    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        Painter::PaintMaterial() = nullptr;
        CameraScriptFixture::TearDown();
        // Unset first, so the global pointer does not outlive the device deleted next.
        SetGfxDevice(nullptr);
        DeletePictureDevice(m_GLDevice, m_SavedCaps);
    }

    gles::EGLContextHost* m_Context = nullptr;
    GfxDevice* m_GLDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GLPicturesTest, LinesAndQuadsDrawnAfterTheCameraReadBackInTheirColours)
{
    Camera* camera = MakeCamera("Camera");
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Velto::Material* material = Velto::Material::CreateMaterial(kVertexColourShader, 0);
    Painter::PaintMaterial() = Handle<api::Material>(material);
    AddScript(&camera->GetGameObject(), GameClass("GLTest", "Painter"))->AwakeFromLoad(kDefaultAwakeFromLoad);

    m_GLDevice->BeginFrame();
    GetRenderManager().RenderCameras();
    m_GLDevice->EndFrame();
    const picture::Image actual = ReadBackPicture(kGLPictureSize);
    picture::WritePNG(picture::OutputFolder() + "/es3-gl-post-render-actual.png", actual);

    picture::Image expected(kGLPictureSize, kGLPictureSize);
    const uint8_t blue[4] = {0, 0, 255, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    expected.Fill(0, 0, kGLPictureSize, kGLPictureSize, blue);
    // The end coordinates are exclusive: 32 to 96 is 64 pixels, and 100 to 101 below is a single
    // row.
    expected.Fill(32, 32, 96, 96, red);
    expected.Fill(0, 100, kGLPictureSize, 101, green);
    const picture::Result result = picture::Compare("es3-gl-post-render", expected, actual);
    EXPECT_TRUE(result.matches) << result.message;
}
} // namespace
