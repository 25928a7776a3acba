// A pixel-correct GUI text drawn for real on both OpenGL ES devices: the glyph block lands at its transform's
// viewport point moved by its rounded pixel offset, and nowhere else.
#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Camera/PictureFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
const int kTextPictureSize = 128;
const uint8_t kTextGreen[4] = {0, 255, 0, 255};
const uint8_t kTextBlack[4] = {0, 0, 0, 255};

class GUITextPictures : public PictureFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        SetUpPictureDevice(GetParam(), kTextPictureSize);
        if (m_Device == nullptr)
            return;
        StartPictureScene(kTextPictureSize);
        TextMeshGenerator2::SetFrameSource([] { return 0; });
    }

    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        GUIText::CleanupClass();
        DestroyEveryObject();
        Tintforge::GetGlobalProperties().Clear();
        TearDownPictureDevice();
    }

    // A green pixel-correct text at the view's middle in the bitmap test font.
    GUIText* MakeText(const char* characters)
    {
        Font* font = Create<Font>();
        FillBitmapTestFont(*font);
        font->m_DefaultMaterial =
            PPtr<Velto::Material>(Velto::Material::CreateMaterial(builtinshaders::GetFontShaderText().c_str(), 0));
        Velto::GameObject* go = CreateGameObject("Text", "Transform", "GUIText", nullptr);
        go->GetTransform().SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
        GUIText* text = static_cast<GUIText*>(go->QueryComponentImplementation(kGUITextClassID));
        text->m_Font = PPtr<Font>(font);
        text->m_Text = characters;
        text->m_Color = ColorRGBA32(0, 255, 0, 255);
        return text;
    }
    // The text drawn over black, read back and written out as `name`.
    picture::Image Draw(GUIText& text, const std::string& name)
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->BeginFrame();
        m_Device->SetViewport(0, 0, kTextPictureSize, kTextPictureSize);
        m_Device->DisableScissor();
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        text.RenderGUIElement(Rectf(0, 0, float(kTextPictureSize), float(kTextPictureSize)));
        m_Device->EndFrame();
        const picture::Image actual = ReadBackPicture(kTextPictureSize);
        picture::WritePNG(picture::OutputFolder() + "/" + name + ".png", actual);
        return actual;
    }
};

// "H" of the bitmap test font is one 8 x 12 glyph quad; without a font texture the font shader fills it with
// the text's colour. At the middle of the view, (64, 64), moved by the offset (13.4, -9.6) rounded to
// (13, -10), its top-left corner is (77, 54), y up.
TEST_P(GUITextPictures, APixelCorrectTextIsDrawnAtItsViewportPointMovedByItsPixelOffset)
{
    if (m_Device == nullptr)
        return;
    GUIText* text = MakeText("H");
    text->m_PixelOffset = Vector2f(13.4f, -9.6f);
    const std::string name = GetParam() == 3 ? "gui-text-offset-es3" : "gui-text-offset-es2";
    const picture::Image actual = Draw(*text, name);

    picture::Image expected(kTextPictureSize, kTextPictureSize);
    expected.Fill(0, 0, kTextPictureSize, kTextPictureSize, kTextBlack);
    expected.Fill(77, 54 - 12, 77 + 8, 54, kTextGreen);
    const picture::Result result = picture::Compare(name, expected, actual, 2, 0.0);
    EXPECT_TRUE(result.matches) << result.message;
}

// "HH" over "H": the lines share the text's left edge, its middle or its right edge by the alignment, the
// block's top-left corner staying at the view's middle.
TEST_P(GUITextPictures, EachAlignmentPutsTheShorterLineAtTheLeftTheMiddleOrTheRightOfTheLongerOne)
{
    if (m_Device == nullptr)
        return;
    GUIText* text = MakeText("HH\nH");
    const struct
    {
        int16_t alignment;
        int shortLineX;
    } cases[] = {{0, 64}, {1, 68}, {2, 72}};
    for (const auto& c : cases)
    {
        text->m_Alignment = c.alignment;
        const std::string name = std::string(GetParam() == 3 ? "gui-text-alignment-es3-" : "gui-text-alignment-es2-") +
                                 std::to_string(c.alignment);
        const picture::Image actual = Draw(*text, name);
        picture::Image expected(kTextPictureSize, kTextPictureSize);
        expected.Fill(0, 0, kTextPictureSize, kTextPictureSize, kTextBlack);
        expected.Fill(64, 52, 80, 64, kTextGreen);
        expected.Fill(c.shortLineX, 40, c.shortLineX + 8, 52, kTextGreen);
        const picture::Result result = picture::Compare(name, expected, actual, 2, 0.0);
        EXPECT_TRUE(result.matches) << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(ES3, GUITextPictures, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(GLES20, GUITextPictures, ::testing::Values(2));
} // namespace
