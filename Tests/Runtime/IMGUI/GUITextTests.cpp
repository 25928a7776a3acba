// GUIText's place on the screen (pixel-correct from its transform's viewport position and pixel offset, or
// scaled with its transform), the font it falls back to and the message when there is none, the material its
// script property hands out, and stored data that does not fit together.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/ScriptApi/GUIClasses.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/IMGUI/BuiltinResourceObject.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A text on a 640 x 480 window, with the bitmap test font ("Hi" is 12 x 12) and its material.
class GUITextTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        TextMeshGenerator2::SetFrameSource([] { return 0; });
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 480));
        m_Font = Create<Font>();
        FillBitmapTestFont(*m_Font);
        m_Font->m_DefaultMaterial = PPtr<Velto::Material>(Create<Velto::Material>());
        Velto::GameObject* go = CreateGameObject("Text", "Transform", "GUIText", nullptr);
        go->GetTransform().SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
        m_Text = static_cast<GUIText*>(go->QueryComponentImplementation(kGUITextClassID));
        m_Text->m_Text = "Hi";
    }
    void TearDown() override
    {
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        GUIText::CleanupClass();
        CameraFixture::TearDown();
    }

    Font* m_Font = nullptr;
    GUIText* m_Text = nullptr;
};

TEST_F(GUITextTest, APixelCorrectTextStartsAtItsViewportPointMovedByTheRoundedPixelOffset)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    // The upper-left anchor: the text's top-left corner at (320, 240), y up.
    Rectf r = m_Text->GetScreenRect(Rectf(0, 0, 640, 480));
    EXPECT_EQ(Rectf(320, 228, 12, 12), r);
    // (3.4, -2.6) rounds to (3, -3).
    m_Text->m_PixelOffset = Vector2f(3.4f, -2.6f);
    r = m_Text->GetScreenRect(Rectf(0, 0, 640, 480));
    EXPECT_EQ(Rectf(323, 225, 12, 12), r);
    // The transform's scale leaves a pixel-correct text as it is.
    m_Text->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 3, 1));
    EXPECT_EQ(r, m_Text->GetScreenRect(Rectf(0, 0, 640, 480)));
}

TEST_F(GUITextTest, AnUnscaledTextFollowsItsTransformsScaleAndKeepsItsExactPlace)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    m_Text->m_PixelCorrect = false;
    m_Text->m_PixelOffset = Vector2f(3.4f, -2.6f);  // pixel-correct texts only
    // One unit of scale is the font's pixel scale (0.1) times 0.05 of the window per pixel of the text.
    const float k = 0.1f * 0.05f;
    Rectf r = m_Text->GetScreenRect(Rectf(0, 0, 640, 480));
    EXPECT_FLOAT_EQ(320.0f, r.x);
    EXPECT_FLOAT_EQ(640.0f * 12.0f * k, r.width);
    EXPECT_FLOAT_EQ(480.0f * 12.0f * k, r.height);
    EXPECT_FLOAT_EQ(240.0f, r.y + r.height);
    m_Text->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 3, 1));
    r = m_Text->GetScreenRect(Rectf(0, 0, 640, 480));
    EXPECT_FLOAT_EQ(320.0f, r.x);
    EXPECT_FLOAT_EQ(2.0f * 640.0f * 12.0f * k, r.width);
    EXPECT_FLOAT_EQ(3.0f * 480.0f * 12.0f * k, r.height);
    EXPECT_FLOAT_EQ(240.0f, r.y + r.height);
}

TEST_F(GUITextTest, WithoutAFontTheBuiltinOneStandsInAndItsAbsenceIsSaid)
{
    // A font without a material of its own draws with the font's material.
    m_Text->m_Font = PPtr<Font>(m_Font);
    EXPECT_EQ(std::make_pair(m_Font, m_Font->m_DefaultMaterial.Resolve()), m_Text->GetFontAndMaterial());
    Velto::Material* own = Create<Velto::Material>();
    m_Text->SetMaterial(own);
    EXPECT_EQ(std::make_pair(m_Font, own), m_Text->GetFontAndMaterial());

    // No font, and the built-in resources (none here) have no "Arial.ttf": said, nothing measured or drawn.
    m_Text->m_Font = PPtr<Font>();
    LogCapture log;
    EXPECT_EQ(std::make_pair(static_cast<Font*>(nullptr), static_cast<Velto::Material*>(nullptr)),
              m_Text->GetFontAndMaterial());
    EXPECT_EQ(1u, log.CountContaining("Couldn't load default font!")) << log.All();
    EXPECT_EQ(Rectf(0, 0, 0, 0), m_Text->GetScreenRect(Rectf(0, 0, 640, 480)));
    m_Device.ClearCallLog();
    m_Text->RenderGUIElement(Rectf(0, 0, 640, 480));
    EXPECT_TRUE(m_Device.GetCallLog().empty());
}

// The built-in "Arial.ttf" font where the built-in table expects it: the bitmap test font with a material.
struct BuiltinArial
{
    explicit BuiltinArial(Velto::Material* material) : m_Material(material)
    {
        FillBitmapTestFont(*m_Font);
        m_Font->m_DefaultMaterial = PPtr<Velto::Material>(m_Material);
        m_Font->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    BuiltinResourceObject m_Resource {kFontClassID, "Arial.ttf"};
    Font* m_Font = static_cast<Font*>(m_Resource.Get());
    Velto::Material* m_Material = nullptr;
};

TEST_F(GUITextTest, WithoutAFontTheBuiltinArialDrawsTheText)
{
    BuiltinArial arial(Create<Velto::Material>());
    ASSERT_NE(0, arial.m_Font->GetInstanceID());
    ASSERT_EQ(arial.m_Font, GetBuiltinResourceManager().GetResource<Font>("Arial.ttf"));
    m_Text->m_Font = PPtr<Font>();
    LogCapture log;
    EXPECT_EQ(std::make_pair(arial.m_Font, arial.m_Material), m_Text->GetFontAndMaterial());
    // Measured with the built-in font: "Hi" is 12 x 12 at the text's viewport point.
    EXPECT_EQ(Rectf(320, 228, 12, 12), m_Text->GetScreenRect(Rectf(0, 0, 640, 480)));
    // An own material is kept over the built-in font's.
    Velto::Material* own = Create<Velto::Material>();
    m_Text->SetMaterial(own);
    EXPECT_EQ(std::make_pair(arial.m_Font, own), m_Text->GetFontAndMaterial());
    EXPECT_EQ(0u, log.Count()) << log.All();
    m_Text->SetMaterial(nullptr);
    GUIText::CleanupClass();
}

TEST_F(GUITextTest, DamagedStoredDataIsRefusedWithAnError)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    m_Text->m_PixelOffset = Vector2f(3, 4);
    const std::vector<uint8_t> bytes = WriteToBytes(*m_Text);
    // The text's length word sits just before its two characters.
    size_t text = 0;
    while (text + 2 <= bytes.size() && std::memcmp(bytes.data() + text, "Hi", 2) != 0)
        ++text;
    ASSERT_GE(text, 4u);
    std::vector<uint8_t> huge = bytes;
    const int32_t length = 0x7fffffff;
    std::memcpy(huge.data() + text - 4, &length, 4);
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(text) - 2),
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(text) + 1),
        std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),
        huge,
    };
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        GUIText* back = Create<GUIText>();
        LogCapture log;
        ReadFromBytes(*back, damaged[i]);
        EXPECT_GE(log.CountContaining("is corrupted!"), 1u) << "case " << i << log.All();
        EXPECT_LE(back->m_Text.size(), 2u) << "case " << i;
        EXPECT_TRUE(std::isfinite(back->m_LineSpacing) && std::isfinite(back->m_PixelOffset.x)) << "case " << i;
    }
}

// The script property: a per-object copy of the text's material, made once.
class GUITextScriptTest : public ScriptApiFixture
{
protected:
    void TearDown() override
    {
        GUIText::CleanupClass();
        ScriptApiFixture::TearDown();
    }
};

TEST_F(GUITextScriptTest, TheMaterialIsCopiedForTheTextOnceAndHandedOutAgain)
{
    Font* font = Create<Font>();
    FillBitmapTestFont(*font);
    Velto::Material* shared = Create<Velto::Material>();
    shared->SetName("Font Material");
    font->m_DefaultMaterial = PPtr<Velto::Material>(shared);
    Velto::GameObject* go = CreateGameObject("Text", "Transform", "GUIText", nullptr);
    GUIText* text = static_cast<GUIText*>(go->QueryComponentImplementation(kGUITextClassID));
    text->m_Font = PPtr<Font>(font);
    zx::Ref<api::GUIText> script = Handle<api::GUIText>(text);
    LogCapture log;
    zx::Ref<api::Material> first = script->get_material();
    zx::Ref<api::Material> second = script->get_material();
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(first.Get(), second.Get()) << "the second read hands out the same copy";
    EXPECT_NE(Handle<api::Material>(shared).Get(), first.Get());
    EXPECT_EQ(text->m_Material.Resolve(), PPtr<Velto::Material>::FromInstanceID(first->GetInstanceID()).Resolve());
    EXPECT_EQ(shared, font->m_DefaultMaterial.Resolve()) << "the font's own material is left as it was";
}
} // namespace

namespace
{
// The anchor names the point of the text that stands at the text's place: its corners, edge middles and centre.
TEST_F(GUITextTest, TheAnchorPutsItsPointOfTheTextAtTheViewportPoint)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    const struct
    {
        int16_t anchor;
        Rectf rect;
    } cases[] = {
        {0, Rectf(320, 228, 12, 12)}, {2, Rectf(308, 228, 12, 12)}, {4, Rectf(314, 234, 12, 12)},
        {5, Rectf(308, 234, 12, 12)}, {6, Rectf(320, 240, 12, 12)}, {7, Rectf(314, 240, 12, 12)},
        {8, Rectf(308, 240, 12, 12)},
    };
    for (const auto& c : cases)
    {
        m_Text->m_Anchor = c.anchor;
        EXPECT_EQ(c.rect, m_Text->GetScreenRect(Rectf(0, 0, 640, 480))) << "anchor " << c.anchor;
    }
}

// Line spacing scales the height of every line, the first as well.
TEST_F(GUITextTest, LineSpacingSpreadsTheLines)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    m_Text->m_Text = "Hi\nHi";
    const float single = m_Text->GetScreenRect(Rectf(0, 0, 640, 480)).height;
    m_Text->m_LineSpacing = 2.0f;
    const float doubled = m_Text->GetScreenRect(Rectf(0, 0, 640, 480)).height;
    EXPECT_FLOAT_EQ(24.0f, single);
    EXPECT_FLOAT_EQ(48.0f, doubled);
}
} // namespace

namespace
{
// A new text reads rich-text markup rather than showing it; switched off, the tags are laid out as characters.
TEST_F(GUITextTest, RichTextIsOnForANewTextAndShowsTheTagsWhenOff)
{
    m_Text->m_Font = PPtr<Font>(m_Font);
    m_Text->m_Text = "<b>Hi</b>";
    EXPECT_FLOAT_EQ(12.0f, m_Text->GetScreenRect(Rectf(0, 0, 640, 480)).width) << "the markup is not drawn";
    m_Text->m_RichText = false;
    EXPECT_FLOAT_EQ(8 * 7 + 8 + 4, m_Text->GetScreenRect(Rectf(0, 0, 640, 480)).width);
    m_Text->m_RichText = true;
    EXPECT_FLOAT_EQ(12.0f, m_Text->GetScreenRect(Rectf(0, 0, 640, 480)).width);
}
} // namespace
