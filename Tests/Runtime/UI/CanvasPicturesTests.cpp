// Canvas pictures on both OpenGL ES devices (Mesa's software renderer, headless, 128 x 128): overlay
// canvases drawn by the canvas manager and a camera canvas drawn through its camera, read back and
// compared per channel within 2; actual and difference pictures are written on failure.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// Draws small canvas scenes on a real device and compares the pixels with pictures filled in by
// hand. Every test runs once per OpenGL ES generation given as the parameter. SetUp makes the
// device, the scene and a 128 x 128 screen; a test then builds canvases and quads, begins a frame,
// calls the player loop hook that draws them, and reads the frame back. With an overlay of scale
// 1, a canvas unit is a pixel and the canvas's origin is pixel (64, 64), which is how the expected
// rectangles are worked out.
const int kCanvasPictureSize = 128;
const uint8_t kCanvasBackground[4] = {0, 0, 0, 255};

class CanvasPictures : public PictureFixture, public ::testing::WithParamInterface<int>
{
protected:
    int Generation() const { return GetParam(); }

    void SetUp() override
    {
        SetUpPictureDevice(Generation(), kCanvasPictureSize);
        // Without a device, set-up stops before the scene and the global view info are touched.
        if (m_Device == nullptr)
            return;
        StartPictureScene(kCanvasPictureSize);
        m_MadeScreen = GetScreenManagerPtr() == nullptr;
        InitScreenManager();
        m_SavedViewInfo = g_ViewInfo;
        g_ViewInfo.screenWidth = kCanvasPictureSize;
        g_ViewInfo.screenHeight = kCanvasPictureSize;
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // The objects go while the screen manager and the device still exist; the teardown of
        // those two follows.
        DestroyEveryObject();
        g_ViewInfo = m_SavedViewInfo;
        if (m_MadeScreen)
            ReleaseScreenManager();
        TearDownPictureDevice();
    }

    UI::Canvas* MakeCanvas(int mode)
    {
        Velto::GameObject* go = CreateGameObject("Canvas", "RectTransform", "Canvas", nullptr);
        auto* canvas = static_cast<UI::Canvas*>(go->QueryComponentExactTypeImplementation(kCanvasClassID));
        canvas->SetRenderMode(mode);
        canvas->UpdateCanvasRectTransform(true);
        return canvas;
    }

    Texture2D* SolidTexture(const ColorRGBAf& colour)
    {
        // One texel is enough: MakeQuad gives all four corners the uv (0.5, 0.5), the texel's
        // centre, so no other colour can be sampled.
        Texture2D* texture = Create<Texture2D>();
        texture->InitTexture(1, 1, kTexFormatRGBA32);
        texture->SetPixel(0, 0, 0, colour);
        texture->Apply(false, false);
        return texture;
    }

    // A quad element covering `rect` of the canvas's space (the canvas's centre at the origin).
    UI::CanvasRenderer* MakeQuad(Transform& parent, const Rectf& r, const ColorRGBA32& colour, Texture2D* texture,
                                 Velto::Material* material)
    {
        Velto::GameObject* go = CreateGameObject("Quad", "RectTransform", "CanvasRenderer", nullptr);
        // Keeping the local position leaves the element at the canvas's origin. Keeping the world
        // position instead would offset it by the canvas's place on the screen, and `rect` would
        // no longer be in canvas space.
        go->GetTransform().SetParent(&parent, Transform::kLocalPositionStays);
        auto* renderer = static_cast<UI::CanvasRenderer*>(go->QueryComponentExactTypeImplementation(kCanvasRendererClassID));
        std::vector<UI::UIVertex> vertices(4, UI::DefaultUIVertex());
        const Vector3f corners[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                                     Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
        for (int i = 0; i < 4; ++i)
        {
            vertices[size_t(i)].position = corners[i];
            vertices[size_t(i)].color = colour;
            vertices[size_t(i)].uv0 = Vector2f(0.5f, 0.5f);
        }
        renderer->SetVertices(vertices.data(), 4);
        renderer->SetMaterial(material, texture);
        return renderer;
    }

    Velto::Material* UIMaterial()
    {
        return Velto::Material::CreateMaterial(builtinshaders::GetUIDefaultShaderText().c_str(), 0);
    }

    // For overlay tests, where no camera clears the target. The scissor is switched off first
    // because a clear is limited by it, and the clear colour equals kCanvasBackground, so
    // untouched pixels match the expected picture.
    void BeginCanvasFrame()
    {
        m_Device->BeginFrame();
        m_Device->SetViewport(0, 0, kCanvasPictureSize, kCanvasPictureSize);
        m_Device->DisableScissor();
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    picture::Image EndCanvasFrame()
    {
        m_Device->EndFrame();
        return ReadBackPicture(kCanvasPictureSize);
    }

    picture::Image Background()
    {
        picture::Image image(kCanvasPictureSize, kCanvasPictureSize);
        image.Fill(0, 0, kCanvasPictureSize, kCanvasPictureSize, kCanvasBackground);
        return image;
    }

    void ExpectPicture(const char* name, const picture::Image& expected, const picture::Image& actual)
    {
        // The generation goes into the name so that the two runs of a test don't overwrite each
        // other's pictures. The actual picture is written before the comparison, whatever its
        // result.
        const std::string full = std::string(Generation() == 3 ? "es3-canvas-" : "es2-canvas-") + name;
        picture::WritePNG(picture::OutputFolder() + "/" + full + "-actual.png", actual);
        const picture::Result result = picture::Compare(full, expected, actual);
        EXPECT_TRUE(result.matches) << result.message;
    }

    bool m_MadeScreen = false;
    ViewInfo m_SavedViewInfo;
};

TEST_P(CanvasPictures, AnOverlayDrawsOverlappingQuadsOfTwoMaterialsInInstructionOrder)
{
    UI::Canvas* canvas = MakeCanvas(UI::kRenderModeScreenSpaceOverlay);
    Transform& root = canvas->GetGameObject().GetTransform();
    // Red under blue: the blue quad comes later and overlaps the red one.
    MakeQuad(root, Rectf(-40, -40, 48, 48), ColorRGBA32(255, 255, 255, 255), SolidTexture(ColorRGBAf(1, 0, 0, 1)),
             UIMaterial());
    MakeQuad(root, Rectf(-8, -8, 48, 48), ColorRGBA32(255, 255, 255, 255), SolidTexture(ColorRGBAf(0, 0, 1, 1)),
             UIMaterial());
    BeginCanvasFrame();
    CallPlayerLoopHook(kPlayerLoopHookCanvasManagerRenderOverlays);
    const picture::Image actual = EndCanvasFrame();

    picture::Image expected = Background();
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    // Red spans -40 + 64 = 24 to 8 + 64 = 72, blue -8 + 64 = 56 to 40 + 64 = 104. Filling blue
    // second gives it the shared square from 56 to 72, so a swapped drawing order fails.
    expected.Fill(24, 24, 72, 72, red);
    expected.Fill(56, 56, 104, 104, blue);
    ExpectPicture("two-materials", expected, actual);
}

TEST_P(CanvasPictures, AGroupAlphaOfAHalfHalvesTheQuadsAlpha)
{
    UI::Canvas* canvas = MakeCanvas(UI::kRenderModeScreenSpaceOverlay);
    // The group sits on the canvas's own object, so the quad takes its alpha from an ancestor, not
    // from itself.
    auto* group = static_cast<UI::CanvasGroup*>(AddComponent(canvas->GetGameObject(), "CanvasGroup", nullptr));
    group->SetAlpha(0.5f);
    MakeQuad(canvas->GetGameObject().GetTransform(), Rectf(-32, -32, 64, 64), ColorRGBA32(0, 255, 0, 255),
             SolidTexture(ColorRGBAf(1, 1, 1, 1)), UIMaterial());
    BeginCanvasFrame();
    CallPlayerLoopHook(kPlayerLoopHookCanvasManagerRenderOverlays);
    const picture::Image actual = EndCanvasFrame();

    // Half green over opaque black; the alpha channel blends the same way: 0.5 * 0.5 + 0.5 * 1.
    picture::Image expected = Background();
    // Green is 0.5 * 255 = 127.5, rounded to 128; alpha is 0.75 * 255 = 191.25, so 191.
    const uint8_t halfGreen[4] = {0, 128, 0, 191};
    expected.Fill(32, 32, 96, 96, halfGreen);
    ExpectPicture("group-alpha", expected, actual);
}

TEST_P(CanvasPictures, ACameraCanvasShowsInItsCameraOnly)
{
    // The cameras' normalized rectangles are fractions of this window: a width of 0.5 is 64
    // pixels.
    GetRenderManager().SetWindowRect(Rectf(0, 0, float(kCanvasPictureSize), float(kCanvasPictureSize)));
    Camera* left = MakePictureCamera(ColorRGBAf(0, 0, 0, 1));
    left->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    Camera* right = MakePictureCamera(ColorRGBAf(0, 0, 0, 1));
    right->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    UI::Canvas* canvas = MakeCanvas(UI::kRenderModeScreenSpaceOverlay);
    // The camera mode is set once the camera and the distance are in place. The rectangle is then
    // updated again, since the update in MakeCanvas ran while the canvas was still an overlay.
    canvas->SetCamera(left);
    canvas->SetPlaneDistance(10.0f);
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceCamera);
    canvas->UpdateCanvasRectTransform(true);
    // The left view is 64 x 128 canvas units: a quad of 32 x 32 in its middle.
    MakeQuad(canvas->GetGameObject().GetTransform(), Rectf(-16, -16, 32, 32), ColorRGBA32(255, 255, 0, 255),
             SolidTexture(ColorRGBAf(1, 1, 1, 1)), UIMaterial());

    // The cameras clear their own views, so BeginCanvasFrame isn't used. The canvas geometry has
    // to be emitted before the renderers are updated and the cameras render, or this frame would
    // not contain it.
    m_Device->BeginFrame();
    CallPlayerLoopHook(kPlayerLoopHookCanvasmanagerEmitScreenSpaceCameraGeometry);
    RenderManager::UpdateAllRenderers();
    GetRenderManager().RenderCameras();
    const picture::Image actual = EndCanvasFrame();

    picture::Image expected = Background();
    const uint8_t yellow[4] = {255, 255, 0, 255};
    // The left view's centre is pixel (32, 64), so the quad covers 16 to 48 across and 48 to 80
    // up. The right half stays background, which shows that the second camera did not draw the
    // canvas.
    expected.Fill(16, 48, 48, 80, yellow);
    ExpectPicture("camera-canvas", expected, actual);
}

// The OpenGL ES 2 suite's names start with GLES20, so the run held to OpenGL ES 2.0 picks them up.
INSTANTIATE_TEST_SUITE_P(ES3, CanvasPictures, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, CanvasPictures, ::testing::Values(2));
} // namespace
