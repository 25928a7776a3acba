// A box style drawn for real on both OpenGL ES devices: a nine-sliced background and the text "OK" inside a
// group that cuts the box's right half. The left half shows the background as sliced; nothing shows beyond
// the clip, the text's cut-off part included.
#include <algorithm>

#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
// The screen size in g_ViewInfo, the group's height and the read-back all use this side, so one
// GUI unit covers one pixel and the expected picture can be worked out pixel by pixel.
const int kPictureSize = 128;
const int kSlice = 4;                  // border texels of the 16 x 16 background, each drawn one to one
const Rectf kBox(20, 30, 80, 60);      // GUI coordinates, y down
// The box spans x 20 to 100, so 60 is its middle and centred text has to straddle the cut.
const float kClipRight = 60.0f;        // the group's right edge cuts the box here
const uint8_t kRed[4] = {255, 0, 0, 255};
const uint8_t kBlue[4] = {0, 0, 255, 255};

class GUIStylePictures : public PictureFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SetUpPictureDevice(GetParam(), kPictureSize);
        // Without a device the rest of the setup is skipped; the test body makes the same check
        // and returns early.
        if (m_Device == nullptr)
            return;
        StartPictureScene(kPictureSize);
        // Noted before InitScreenManager runs, because TearDown releases the screen manager only
        // if there was none before this test.
        m_HadScreen = GetScreenManagerPtr() != nullptr;
        InitScreenManager();
        m_SavedView = g_ViewInfo;
        g_ViewInfo.screenWidth = g_ViewInfo.screenHeight = kPictureSize;
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        // A fixed frame number keeps the text generators from depending on a running player loop.
        // TearDown takes the source away again after flushing them.
        TextMeshGenerator2::SetFrameSource([] { return 0; });
        for (auto kind : {builtinshaders::kGUIClipShaderBlit, builtinshaders::kGUIClipShaderClip,
                          builtinshaders::kGUIClipShaderText})
            Create<Shader>()->SetShaderScript(builtinshaders::GetGUIClipShaderText(kind));
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        // Generators and GUI resources are released first, while the objects and the device they
        // were made with still exist; the device goes last.
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        CleanupGUIState();
        CleanupGUIStyleResources();
        g_ViewInfo = m_SavedView;
        if (!m_HadScreen)
            ReleaseScreenManager();
        DestroyEveryObject();
        Tintforge::GetGlobalProperties().Clear();
        TearDownPictureDevice();
    }

    // 16 x 16: a red frame kSlice texels wide around blue, sampled point by point.
    Texture2D* MakeSlicedBackground()
    {
        Texture2D* texture = Create<Texture2D>();
        texture->InitTexture(16, 16, kTexFormatRGBA32);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // With kSlice 4, texels 0 to 3 and 12 to 15 on either axis are red, and 4 to 11
                // are blue.
                const bool frame = x < kSlice || y < kSlice || x >= 16 - kSlice || y >= 16 - kSlice;
                std::copy(frame ? kRed : kBlue, (frame ? kRed : kBlue) + 4, pixels + (y * 16 + x) * 4);
            }
        // The 8 blue texels in the middle are stretched over 72 x 52 pixels. Blending between
        // texels would smear the edge between red and blue, and the exact comparison would fail.
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        return texture;
    }

    bool m_HadScreen = false;
    ViewInfo m_SavedView;
};

TEST_P(GUIStylePictures, AGroupCutsTheBoxAndItsTextAtItsEdge)
{
    if (m_Device == nullptr)
        return;
    Font* font = Create<Font>();
    FillBitmapTestFont(*font);
    GUIStyle box;
    box.m_Normal.m_Background = PPtr<Texture2D>(MakeSlicedBackground());
    // Neither red nor blue has any green in it, so a strong green channel in the picture can only
    // come from the text.
    box.m_Normal.m_TextColor = ColorRGBAf(0, 1, 0, 1);
    box.m_Border = RectOffset{kSlice, kSlice, kSlice, kSlice};
    box.m_Alignment = 4; // middle centre: "OK" straddles the cut
    box.m_Font = PPtr<Font>(font);
    GUIContent content;
    content.m_Text = UTF16String("OK");

    const float black[4] = {0, 0, 0, 1};
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    GUIState& state = GetGUIState();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    repaint.mousePosition = Vector2f(-100, -100);
    state.SetEvent(repaint);
    ObjectGUIState behaviour;
    state.BeginOnGUI(behaviour);
    InputEvent& event = *state.m_CurrentEvent;
    state.m_CanvasGUIState.BeginOnGUI(event);
    // The group starts at the origin, so kBox needs no offset inside it. It is as tall as the
    // picture, which leaves the right edge as the one that cuts the box.
    state.m_CanvasGUIState.Push(event, Rectf(0, 0, kClipRight, float(kPictureSize)), Vector2f(0, 0), Vector2f(0, 0),
                                false);
    box.Draw(state, kBox, content, false, false, false, false);
    state.m_CanvasGUIState.Pop(event);
    state.m_CanvasGUIState.EndOnGUI(event);
    state.EndOnGUI();
    m_Device->EndFrame();
    const picture::Image actual = ReadBackPicture(kPictureSize);
    const std::string name = GetParam() == 3 ? "gui-box-clip-es3" : "gui-box-clip-es2";
    // Written before any check, so the picture is there to look at when a check fails.
    picture::WritePNG(picture::OutputFolder() + "/" + name + ".png", actual);

    // The text lies in the middle of the box; its left part is drawn and not compared pixel by pixel.
    TextMeshGenerator2* text = box.GetGenerator(state, kBox, content);
    ASSERT_NE(nullptr, text);
    // Centring is rounded to whole pixels: a text 15 wide would leave (80 - 15) / 2 = 32.5, which
    // becomes 33, and start at x = 53.
    const float textLeft = kBox.x + std::floor((kBox.width - text->m_Rect.width) * 0.5f + 0.5f);
    const float textTop = kBox.y + std::floor((kBox.height - text->m_Rect.height) * 0.5f + 0.5f);
    // Both conditions must hold for the test to mean anything: the text begins before the cut and
    // ends after it.
    ASSERT_LT(textLeft, kClipRight);
    ASSERT_GT(textLeft + text->m_Rect.width, kClipRight);

    picture::Image expected(kPictureSize, kPictureSize);
    const uint8_t clear[4] = {0, 0, 0, 255};
    expected.Fill(0, 0, kPictureSize, kPictureSize, clear);
    int textPixels = 0;
    for (int row = 0; row < kPictureSize; ++row)
        for (int x = 0; x < kPictureSize; ++x)
        {
            // Pixel centres in GUI coordinates. Picture rows run against GUI y, so row 0 is at y
            // 127.5 and row 127 at y 0.5.
            const float gx = float(x) + 0.5f, gy = float(kPictureSize - 1 - row) + 0.5f;
            const bool inBox = gx >= kBox.x && gx < kBox.x + kBox.width && gy >= kBox.y && gy < kBox.y + kBox.height;
            // Skipped pixels keep the black fill, so whatever is drawn outside the box or past the
            // cut shows up as a difference.
            if (!inBox || gx >= kClipRight)
                continue;
            // The right-hand frame is not tested for because it starts at x = 96, well beyond the
            // cut.
            const bool frame = gx < kBox.x + kSlice || gy < kBox.y + kSlice || gy >= kBox.y + kBox.height - kSlice;
            std::copy(frame ? kRed : kBlue, (frame ? kRed : kBlue) + 4, expected.At(x, row));
            const bool inText = gx >= textLeft && gx < textLeft + text->m_Rect.width + 1 && gy >= textTop - 1 &&
                                gy < textTop + text->m_Rect.height + 1;
            if (inText)
            {
                // Text pixels are copied from the actual picture and therefore always match. The
                // count of green ones is what notices text that was not drawn.
                std::copy(actual.At(x, row), actual.At(x, row) + 4, expected.At(x, row));
                textPixels += actual.At(x, row)[1] > 128 ? 1 : 0;
            }
        }
    EXPECT_GT(textPixels, 10);
    const picture::Result result =
        picture::Compare(name, expected, actual, 2, 0.0);
    EXPECT_TRUE(result.matches) << result.message;
}

INSTANTIATE_TEST_SUITE_P(ES3, GUIStylePictures, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, GUIStylePictures, ::testing::Values(2));
} // namespace
