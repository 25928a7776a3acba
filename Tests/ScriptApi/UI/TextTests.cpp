// Texts on an overlay canvas over the bitmap test font: the text setter's dirty marking, bitmap-font density
// and the scaled glyph quads, and the font tracker's notices after a glyph-texture rebuild, inside and outside
// the canvas rebuild; and over a dynamic font: sizes and quads scaled by the canvas's scale factor.
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/ScriptApi/FontClasses.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptApi/UI/Text.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using uitest::VertexRecorder;

namespace
{
std::vector<std::string>& Marks()
{
    static std::vector<std::string> s_Marks;
    return s_Marks;
}
void MarkVertsA() { Marks().push_back("A:verts"); }
void MarkLayoutA() { Marks().push_back("A:layout"); }
void MarkVertsB() { Marks().push_back("B:verts"); }

// A graphic-rebuild element that rebuilds a font's glyph texture while the registry rebuilds graphics.
class GlyphRebuildElement : public zx::Object, public ICanvasElement
{
public:
    void Rebuild(CanvasUpdate stage) override
    {
        if (stage != CanvasUpdate::PreRender)
            return;
        const int before = VertexRecorder::Calls();
        font->InvokeTextureRebuilt_Internal();
        geometryDuringRebuild = VertexRecorder::Calls() - before;
    }
    zx::Ref<api::Transform> get_transform() override { return transform; }
    bool IsDestroyed() override { return false; }

    zx::Ref<api::Font> font;
    zx::Ref<api::Transform> transform;
    int geometryDuringRebuild;
};

void RegisterGlyphRebuildElement()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<GlyphRebuildElement, zx::Object>(zx::kGameImageName, "UITest", "GlyphRebuildElement");
}

class TextTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        Marks().clear();
        m_Canvas = NewCanvas("Canvas");
        m_NativeFont = Create<::Font>();
        FillBitmapTestFont(*m_NativeFont); // size 12, advance 8, line 12
        m_Font = Handle<api::Font>(m_NativeFont);
    }
    void TearDown() override
    {
        m_Font = nullptr;
        UIGraphicFixture::TearDown();
    }
    zx::Ref<Text> NewText(const char* name, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<api::RectTransform> rect =
            NewRect(name, parent.IsNull() ? m_Canvas->get_gameObject() : parent, api::Vector2(200, 100));
        zx::Ref<Text> text = Add<Text>(rect->get_gameObject());
        Add<VertexRecorder>(rect->get_gameObject());
        return text;
    }
    zx::Ref<api::Canvas> m_Canvas;
    ::Font* m_NativeFont = nullptr;
    zx::Ref<api::Font> m_Font;
};

TEST_F(TextTest, TextSetterMarksOnlyWhatChanged)
{
    zx::Ref<Text> text = NewText("Label");
    Update();
    text->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&MarkVertsA>());
    text->RegisterDirtyLayoutCallback(Graphic::DirtyCallback::Bind<&MarkLayoutA>());
    text->set_text(nullptr);
    text->set_text(zx::Str(""));
    EXPECT_TRUE(Marks().empty());
    text->set_text(zx::Str("Press"));
    EXPECT_EQ((std::vector<std::string>{"A:verts", "A:layout"}), Marks());
    Marks().clear();
    text->set_text(zx::Str("Press"));
    text->set_fontSize(14); // the default: unchanged
    EXPECT_TRUE(Marks().empty());
    text->set_text(nullptr);
    EXPECT_EQ((std::vector<std::string>{"A:verts"}), Marks());
    EXPECT_EQ("", zx::ToUtf8(text->get_text()));

    // Stored sizes out of range are repaired on loading.
    text->m_FontData.m_MinSize = 1000;
    text->OnAfterDeserialize();
    EXPECT_EQ(300, text->get_resizeTextMinSize());

    // No font: no preferred size and no vertices.
    EXPECT_EQ(0.0f, text->get_preferredWidth());
    EXPECT_EQ(0.0f, text->get_minWidth());
    EXPECT_EQ(-1.0f, text->get_flexibleHeight());
}

TEST_F(TextTest, BitmapFontQuadsScaleByTheFontSizeRatio)
{
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Font);
    text->set_text(zx::Str("AB"));
    text->set_fontSize(6);
    EXPECT_EQ(2.0f, text->get_pixelsPerUnit());
    const api::TextGenerationSettings settings = text->GetGenerationSettings(api::Vector2(200, 100));
    EXPECT_EQ(0, settings.fontSize); // a bitmap font keeps its own size
    EXPECT_NEAR(400.0001f, settings.generationExtents.x, 1e-3f);
    Update();
    zx::Ref<zx::List<api::UIVertex>> generated = text->get_cachedTextGenerator()->get_verts();
    ASSERT_LT(0, generated->Count());
    ASSERT_EQ(size_t(generated->Count()), VertexRecorder::Last().size());
    for (int32_t i = 0; i < generated->Count(); ++i)
    {
        EXPECT_FLOAT_EQ((*generated)[i].position.x * 0.5f, VertexRecorder::Last()[i].position.x) << i;
        EXPECT_FLOAT_EQ((*generated)[i].position.y * 0.5f, VertexRecorder::Last()[i].position.y) << i;
    }
    // Two glyphs of advance 8 at half scale.
    EXPECT_NEAR(8.0f, text->get_preferredWidth(), 1e-3f);

    text->set_fontSize(0);
    EXPECT_EQ(1.0f, text->get_pixelsPerUnit());
    // Without a canvas there is nothing to scale against.
    zx::Ref<api::GameObject> loose = NewObject("Loose");
    loose->AddComponent<api::RectTransform>();
    EXPECT_EQ(1.0f, Add<Text>(loose)->get_pixelsPerUnit());
}

TEST_F(TextTest, PreferredHeightFollowsTheWidthAndCentredTextSnapsFromTheTopLeft)
{
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Font);
    text->set_fontSize(12);
    text->set_text(zx::Str("AB AB AB AB"));
    const float width = text->get_preferredWidth();
    const float height = text->get_preferredHeight();
    text->get_rectTransform()->set_sizeDelta(api::Vector2(20, 100));
    EXPECT_GT(text->get_preferredHeight(), height);
    EXPECT_EQ(width, text->get_preferredWidth());
    // A text asks for no minimum and no share of the spare room.
    EXPECT_EQ(0.0f, LayoutUtility::GetMinHeight(text->get_rectTransform()));
    EXPECT_EQ(0.0f, LayoutUtility::GetMinWidth(text->get_rectTransform()));
    EXPECT_EQ(0.0f, LayoutUtility::GetFlexibleHeight(text->get_rectTransform()));

    static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(m_Canvas->GetInstanceID()))->SetPixelPerfect(true);
    UI::GetCanvasManager().UpdateCanvasRectTransform(); // the canvas takes the screen's size and place
    zx::Ref<api::RectTransform> rect = text->get_rectTransform();
    rect->set_sizeDelta(api::Vector2(101.3f, 51.7f));
    rect->set_anchoredPosition(api::Vector2(0.4f, 0.2f));
    text->set_alignment(api::TextAnchor::MiddleCenter);
    Update();
    const api::Rect r = rect->get_rect();
    const api::Vector2 corner(r.get_xMin(), r.get_yMax());
    const api::Vector2 snapped = text->PixelAdjustPoint(corner);
    ASSERT_NE(snapped.x, corner.x); // the case is only telling when the corner is off the grid
    zx::Ref<zx::List<api::UIVertex>> generated = text->get_cachedTextGenerator()->get_verts();
    ASSERT_EQ(size_t(generated->Count()), VertexRecorder::Last().size());
    ASSERT_LT(0, generated->Count());
    EXPECT_NEAR((*generated)[0].position.x + snapped.x - corner.x, VertexRecorder::Last()[0].position.x, 1e-4f);
    EXPECT_NEAR((*generated)[0].position.y + snapped.y - corner.y, VertexRecorder::Last()[0].position.y, 1e-4f);
}

// On a pixel-perfect canvas the text moves by its reference corner's snap, which may be along one axis alone;
// a corner on the pixel grid moves nothing.
TEST_F(TextTest, APixelPerfectTextMovesByItsCornersSnapAlongEachAxis)
{
    static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(m_Canvas->GetInstanceID()))->SetPixelPerfect(true);
    UI::GetCanvasManager().UpdateCanvasRectTransform();
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Font);
    text->set_fontSize(12);
    text->set_text(zx::Str("AB"));
    text->set_alignment(api::TextAnchor::UpperLeft);
    zx::Ref<api::RectTransform> rect = text->get_rectTransform();
    rect->set_sizeDelta(api::Vector2(100, 50));
    struct Case
    {
        api::Vector2 position;
        bool movesX, movesY;
    } const cases[] = {{api::Vector2(0.4f, 0), true, false}, {api::Vector2(0, 0.3f), false, true},
                       {api::Vector2(0.4f, 0.3f), true, true}, {api::Vector2(0, 0), false, false}};
    for (const Case& c : cases)
    {
        rect->set_anchoredPosition(c.position);
        Update();
        const api::Rect r = rect->get_rect();
        const api::Vector2 corner(r.get_xMin(), r.get_yMax());
        const api::Vector2 snapped = text->PixelAdjustPoint(corner);
        ASSERT_EQ(c.movesX, snapped.x != corner.x) << c.position.x << ", " << c.position.y;
        ASSERT_EQ(c.movesY, snapped.y != corner.y) << c.position.x << ", " << c.position.y;
        zx::Ref<zx::List<api::UIVertex>> generated = text->get_cachedTextGenerator()->get_verts();
        ASSERT_LT(0, generated->Count());
        ASSERT_EQ(size_t(generated->Count()), VertexRecorder::Last().size());
        EXPECT_NEAR((*generated)[0].position.x + snapped.x - corner.x, VertexRecorder::Last()[0].position.x, 1e-4f)
            << c.position.x << ", " << c.position.y;
        EXPECT_NEAR((*generated)[0].position.y + snapped.y - corner.y, VertexRecorder::Last()[0].position.y, 1e-4f)
            << c.position.x << ", " << c.position.y;
    }
}

TEST_F(TextTest, FontRebuildReachesEachTrackedTextOnceInOrder)
{
    zx::Ref<Text> gone = NewText("Gone");
    zx::Ref<Text> a = NewText("A");
    zx::Ref<Text> b = NewText("B");
    gone->set_font(m_Font);
    a->set_font(m_Font);
    b->set_font(m_Font);
    // A text that is destroyed while still listed first: it untracks itself when told, and the walk still
    // reaches the next text.
    gone->set_enabled(false);
    a->set_enabled(false);
    b->set_enabled(false);
    FontUpdateTracker::TrackText(gone);
    a->set_enabled(true);
    b->set_enabled(true);
    FontUpdateTracker::TrackText(a); // again: one entry
    api::Object::DestroyImmediate(gone);
    Update();
    a->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&MarkVertsA>());
    b->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&MarkVertsB>());
    m_Font->InvokeTextureRebuilt_Internal();
    EXPECT_EQ((std::vector<std::string>{"A:verts", "B:verts"}), Marks());

    zx::Ref<FontUpdateTracker::TextList> list;
    ASSERT_TRUE(FontUpdateTracker::m_Tracked->TryGetValue(m_Font, list));
    EXPECT_EQ(2, list->Count());
}

TEST_F(TextTest, GlyphRebuildDuringTheCanvasRebuildUpdatesAtOnceAndOutsideItMarksDirty)
{
    RegisterGlyphRebuildElement();
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Font);
    text->set_text(zx::Str("AB"));
    Update();
    text->RegisterDirtyVerticesCallback(Graphic::DirtyCallback::Bind<&MarkVertsA>());
    text->RegisterDirtyLayoutCallback(Graphic::DirtyCallback::Bind<&MarkLayoutA>());

    // Outside the rebuild: marked dirty, rebuilt with the next canvas update.
    int calls = VertexRecorder::Calls();
    m_Font->InvokeTextureRebuilt_Internal();
    EXPECT_EQ(calls, VertexRecorder::Calls());
    EXPECT_EQ((std::vector<std::string>{"A:layout", "A:verts"}), Marks());
    Update();
    EXPECT_EQ(calls + 1, VertexRecorder::Calls());

    // Inside it: the geometry is rebuilt on the spot and nothing is marked.
    Marks().clear();
    zx::Ref<GlyphRebuildElement> element = zx::New<GlyphRebuildElement>();
    element->font = m_Font;
    element->transform = NewObject("Rebuilder")->get_transform();
    element->geometryDuringRebuild = 0;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(element);
    Update();
    EXPECT_EQ(1, element->geometryDuringRebuild);
    EXPECT_TRUE(Marks().empty());

    // A disabled text is not rebuilt either way.
    text->set_enabled(false);
    calls = VertexRecorder::Calls();
    m_Font->InvokeTextureRebuilt_Internal();
    Update();
    EXPECT_EQ(calls, VertexRecorder::Calls());
}

// Texts over a dynamic font (Liberation Sans through the font folders) on a canvas of a chosen scale factor.
class DynamicTextTest : public TextTest
{
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        ::Font::InitializeClass();
        // The font's texture is made on the fixture's own null device, which goes with the fixture's objects.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.fontTextureFlag = false;
        m_Host.Set({kLiberationFolder, kDejaVuFolder});
        SetVeltoHost(&m_Host);
        ::Font* font = Create<::Font>();
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = 16;
        font->m_FontNames = {"Arial"};
        font->m_Texture = Create<Texture2D>();
        font->AwakeFromLoad(kDidLoadFromDisk);
        m_Dynamic = Handle<api::Font>(font);
    }
    void TearDown() override
    {
        m_Dynamic = nullptr;
        TextTest::TearDown();
        SetVeltoHost(nullptr);
        gGraphicsCaps = m_SavedCaps;
    }

    FontFolderHost m_Host;
    GraphicsCaps m_SavedCaps;
    zx::Ref<api::Font> m_Dynamic;
};

TEST_F(DynamicTextTest, SizesAndQuadsFollowTheCanvasScaleFactor)
{
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Dynamic);
    text->set_text(zx::Str("Press"));
    m_Canvas->set_scaleFactor(2.0f);
    ASSERT_EQ(2.0f, text->get_pixelsPerUnit());
    api::TextGenerationSettings settings = text->GetGenerationSettings(api::Vector2(200, 100));
    EXPECT_EQ(28, settings.fontSize);
    EXPECT_EQ(20, settings.resizeTextMinSize);
    EXPECT_EQ(80, settings.resizeTextMaxSize);
    EXPECT_NEAR(400.0001f, settings.generationExtents.x, 1e-3f);
    EXPECT_NEAR(200.0001f, settings.generationExtents.y, 1e-3f);

    Update();
    zx::Ref<zx::List<api::UIVertex>> generated = text->get_cachedTextGenerator()->get_verts();
    ASSERT_LE(20, generated->Count()); // a quad for each of the five glyphs at least
    ASSERT_EQ(size_t(generated->Count()), VertexRecorder::Last().size());
    for (int32_t i = 0; i < generated->Count(); ++i)
    {
        EXPECT_FLOAT_EQ((*generated)[i].position.x * 0.5f, VertexRecorder::Last()[i].position.x) << i;
        EXPECT_FLOAT_EQ((*generated)[i].position.y * 0.5f, VertexRecorder::Last()[i].position.y) << i;
        EXPECT_EQ((*generated)[i].uv0.x, VertexRecorder::Last()[i].uv0.x) << i;
    }
    // The preferred width is measured in generator pixels and given back in canvas units.
    const float width = text->get_preferredWidth();
    m_Canvas->set_scaleFactor(1.0f);
    EXPECT_NEAR(width, text->get_preferredWidth(), 1.5f);

    // Sizes scale, then stop at 1000.
    text->set_fontSize(300);
    text->set_resizeTextMaxSize(300);
    m_Canvas->set_scaleFactor(4.0f);
    settings = text->GetGenerationSettings(api::Vector2(200, 100));
    EXPECT_EQ(1000, settings.fontSize);
    EXPECT_EQ(40, settings.resizeTextMinSize);
    EXPECT_EQ(1000, settings.resizeTextMaxSize);
}
} // namespace

namespace
{
// Line spacing scales the height each line takes: the second line's glyphs drop by that share of a line.
TEST_F(TextTest, LineSpacingMovesTheLaterLinesDown)
{
    zx::Ref<Text> text = NewText("Label");
    text->set_font(m_Font);
    text->set_fontSize(12);
    text->set_text(zx::Str("A\nA"));
    auto lineGap = [&] {
        Update();
        // The first glyph's quad opens the list and the last glyph's closes it.
        const std::vector<api::UIVertex>& verts = VertexRecorder::Last();
        EXPECT_LE(8u, verts.size());
        return verts.size() >= 8 ? verts[0].position.y - verts[verts.size() - 4].position.y : 0.0f;
    };
    const float single = lineGap();
    EXPECT_FLOAT_EQ(12.0f, single) << "one line of the 12 high font";
    text->set_lineSpacing(2.0f);
    EXPECT_FLOAT_EQ(24.0f, lineGap());
    EXPECT_FLOAT_EQ(2.0f * 24.0f, text->get_preferredHeight());
}
} // namespace
