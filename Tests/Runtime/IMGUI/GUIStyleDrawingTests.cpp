// Style drawing on the null device: the visual state a style picks, snapped and culled rectangles, the
// geometry its background writes, image and text placement, measuring, and the clip texture matrix.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyleResources.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"

namespace
{
class GUIStyleDrawingTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        GetEternalGUIState().m_AllowHover = true;
        TextMeshGenerator2::SetFrameSource([] { return 0; });
        m_Font = Create<Font>();
        FillBitmapTestFont(*m_Font);
        m_Texture = Create<Texture2D>();
        m_Texture->InitTexture(16, 16, kTexFormatARGB32);
    }
    void TearDown() override
    {
        TextMeshGenerator2::FlushAndFree();
        TextMeshGenerator2::SetFrameSource(nullptr);
        CleanupGUIState();
        CleanupGUIStyleResources();
        GetEternalGUIState().m_HotControl = 0;
        CameraFixture::TearDown();
    }

    // A repaint pass inside a group at (0, 0, 100, 100): the visible area the drawing culls against.
    GUIState& BeginRepaint(Vector2f mouse = Vector2f(-50, -50))
    {
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = InputEvent::kRepaint;
        event.mousePosition = mouse;
        state.SetEvent(event);
        state.BeginOnGUI(m_Object);
        state.m_CanvasGUIState.BeginOnGUI(*state.m_CurrentEvent);
        state.m_CanvasGUIState.Push(*state.m_CurrentEvent, Rectf(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0),
                                    false);
        return state;
    }

    std::vector<GUIVertex> ChunkVertices()
    {
        const NullDynamicVBO& vbo = m_Device.GetNullDynamicVBO();
        std::vector<GUIVertex> vertices(vbo.GetChunkVertexCount());
        std::memcpy(vertices.data(), vbo.GetVertices().data(), vertices.size() * sizeof(GUIVertex));
        return vertices;
    }

    GUIStyle StyleWith(std::initializer_list<GUIStyleState GUIStyle::*> states)
    {
        GUIStyle style;
        for (GUIStyleState GUIStyle::*s : states)
            (style.*s).m_Background = PPtr<Texture2D>(m_Texture);
        return style;
    }

    ObjectGUIState m_Object;
    Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_F(GUIStyleDrawingTest, TheStateFollowsHoverFocusActiveOnAndEnabled)
{
    GUIState& state = GetGUIState();
    using S = GUIStyleState GUIStyle::*;
    const struct
    {
        std::vector<S> backgrounds;
        bool hover, active, on, focus, enabled;
        S expected;
    } cases[] = {
        // A hover state without a background shows normal, text colour included.
        {{&GUIStyle::m_Normal}, true, false, false, false, true, &GUIStyle::m_Normal},
        {{&GUIStyle::m_Normal, &GUIStyle::m_Hover}, true, false, false, false, true, &GUIStyle::m_Hover},
        // Keyboard focus without a focused background but with a hover one: hover, without the mouse.
        {{&GUIStyle::m_Hover}, false, false, false, true, true, &GUIStyle::m_Hover},
        {{&GUIStyle::m_Hover, &GUIStyle::m_Focused}, false, false, false, true, true, &GUIStyle::m_Focused},
        {{&GUIStyle::m_Hover, &GUIStyle::m_Active}, true, true, false, false, true, &GUIStyle::m_Active},
        {{&GUIStyle::m_Active}, false, true, false, false, true, &GUIStyle::m_Normal},
        // Disabled: an on-style draws onNormal when it has a background, else normal.
        {{&GUIStyle::m_OnNormal, &GUIStyle::m_OnHover}, true, false, true, false, false, &GUIStyle::m_OnNormal},
        {{&GUIStyle::m_OnHover}, true, false, true, false, false, &GUIStyle::m_Normal},
        {{&GUIStyle::m_OnHover}, true, false, true, false, true, &GUIStyle::m_OnHover},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        GUIStyle style;
        for (S s : c.backgrounds)
            (style.*s).m_Background = PPtr<Texture2D>(m_Texture);
        state.m_OnGUIState.m_Enabled = c.enabled ? 1 : 0;
        EXPECT_EQ(&(style.*c.expected), &style.GetGUIStyleState(state, c.hover, c.active, c.on, c.focus)) << index;
        ++index;
    }
}

// The mouse is over a control on its left and upper edges, not on its right and lower ones.
TEST_F(GUIStyleDrawingTest, TheMouseIsOverAControlFromItsLeftAndUpperEdges)
{
    const struct
    {
        Vector2f mouse;
        bool over;
    } cases[] = {
        {{10, 15}, true}, {{15, 10}, true}, {{29.5f, 29.5f}, true}, {{30, 15}, false}, {{15, 30}, false}, {{9.9f, 15}, false},
    };
    GUIStyle style = StyleWith({&GUIStyle::m_Normal, &GUIStyle::m_Hover});
    GUIContent content;
    for (const auto& c : cases)
    {
        GUIState& state = BeginRepaint(c.mouse);
        state.m_MouseUsed = 0;
        style.Draw(state, Rectf(10, 10, 20, 20), content, 7, false);
        EXPECT_EQ(c.over ? 1 : 0, int(state.m_MouseUsed)) << c.mouse.x << ", " << c.mouse.y;
    }
}

TEST_F(GUIStyleDrawingTest, TheBackgroundSnapsToWholePixelsAndFadesWhenDisabled)
{
    GUIStyle style = StyleWith({&GUIStyle::m_Normal});
    GUIState& state = BeginRepaint();
    GUIContent content;
    style.Draw(state, Rectf(0, 10.4f, 50, 20.2f), content, false, false, false, false);
    std::vector<GUIVertex> v = ChunkVertices();
    ASSERT_EQ(4u, v.size());
    // floor(30.6 + 0.5) - 10: drawn at 10 with height 21; the first row is the bottom edge.
    EXPECT_FLOAT_EQ(31.0f, v[0].position.y);
    EXPECT_FLOAT_EQ(10.0f, v[2].position.y);
    EXPECT_EQ(255, v[0].color.a);

    state.m_OnGUIState.m_Enabled = 0;
    state.m_OnGUIState.m_BackgroundColor = ColorRGBAf(1, 0, 0, 1);
    style.Draw(state, Rectf(0, 10, 50, 20), content, false, false, false, false);
    v = ChunkVertices();
    EXPECT_NEAR(128, v[0].color.a, 1);
    EXPECT_EQ(0, v[0].color.g);

    // Overflow grows the drawn rectangle, borders make it a nine-slice.
    style.m_Overflow.m_Left = 3;
    style.m_Border.m_Top = 4;
    style.Draw(state, Rectf(10, 10, 50, 20), content, false, false, false, false);
    v = ChunkVertices();
    ASSERT_EQ(16u, v.size());
    EXPECT_FLOAT_EQ(7.0f, v[0].position.x);
}

TEST_F(GUIStyleDrawingTest, AControlBelowTheVisibleAreaDrawsNothingAndBuildsNoText)
{
    GUIStyle style = StyleWith({&GUIStyle::m_Normal});
    style.m_Font = PPtr<Font>(m_Font);
    GUIState& state = BeginRepaint();
    GUIContent content;
    content.m_Text = UTF16String("OK");
    const size_t cached = TextMeshGenerator2::GetCacheSize();
    style.Draw(state, Rectf(0, 150, 50, 20), content, false, false, false, false);
    style.Draw(state, Rectf(0, -40, 50, 20), content, false, false, false, false);
    EXPECT_EQ(0u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    EXPECT_EQ(cached, TextMeshGenerator2::GetCacheSize());

    style.Draw(state, Rectf(0, 50, 50, 20), content, false, false, false, false);
    EXPECT_EQ(4u, m_Device.GetNullDynamicVBO().GetChunkVertexCount());
    EXPECT_EQ(cached + 1, TextMeshGenerator2::GetCacheSize());
}

TEST_F(GUIStyleDrawingTest, AnImageLeftOfTheTextIsFittedToTheHeight)
{
    Rectf image, text;
    float width = 0, height = 0;
    GUIStyle::CalcContentRects(Rectf(0, 0, 300, 40), Vector2f(64, 64), Vector2f(30, 12), image, text, width, height,
                               kImageLeft, 0, Vector2f(0, 0));
    EXPECT_EQ(Rectf(0, 0, 40, 40), image);
    EXPECT_FLOAT_EQ(41.0f, text.x);
    EXPECT_FLOAT_EQ(14.0f, text.y);
    EXPECT_FLOAT_EQ(70.0f, width);
    // An image shorter than the text sits in the middle of the line's height.
    GUIStyle::CalcContentRects(Rectf(0, 0, 300, 40), Vector2f(8, 8), Vector2f(30, 12), image, text, width, height,
                               kImageLeft, 0, Vector2f(0, 0));
    EXPECT_EQ(Rectf(0, 2, 8, 8), image);
    EXPECT_FLOAT_EQ(0.0f, text.y);

    // Centred (anchor 4) text only; an unknown image position produces nothing.
    GUIStyle::CalcContentRects(Rectf(0, 0, 100, 40), Vector2f(0, 0), Vector2f(30, 12), image, text, width, height,
                               kTextOnly, 4, Vector2f(0, 0));
    EXPECT_EQ(Rectf(35, 14, 30, 12), text);
    GUIStyle::CalcContentRects(Rectf(0, 0, 100, 40), Vector2f(8, 8), Vector2f(30, 12), image, text, width, height, 7,
                               0, Vector2f(0, 0));
    EXPECT_EQ(0.0f, text.width);
    EXPECT_EQ(0.0f, image.width);
}

// The nine anchors place a 30 x 12 text in a 100 x 40 rectangle; one outside them places it as upper left.
TEST_F(GUIStyleDrawingTest, EachAnchorPlacesTheTextAndOneOutsideThemAsUpperLeft)
{
    const struct
    {
        int alignment;
        float x, y;
    } cases[] = {{0, 0, 0}, {2, 70, 0}, {3, 0, 14}, {5, 70, 14}, {6, 0, 28}, {8, 70, 28}, {9, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
    {
        Rectf image, text;
        float width = 0, height = 0;
        GUIStyle::CalcContentRects(Rectf(0, 0, 100, 40), Vector2f(0, 0), Vector2f(30, 12), image, text, width, height,
                                   kTextOnly, c.alignment, Vector2f(0, 0));
        EXPECT_EQ(Rectf(c.x, c.y, 30, 12), text) << c.alignment;
    }
}

// An image without text is measured by the image alone, even one shorter than the font's line; with neither
// the style is a line high.
TEST_F(GUIStyleDrawingTest, AnImageWithoutTextIsMeasuredByTheImageAlone)
{
    GUIState& state = GetGUIState();
    GUIStyle style;
    style.m_Font = PPtr<Font>(m_Font);
    Texture2D* icon = Create<Texture2D>();
    icon->InitTexture(8, 6, kTexFormatARGB32);
    GUIContent content;
    content.m_Image = PPtr<Texture>(icon);
    for (int position : {kImageLeft, kImageAbove, kImageOnly})
    {
        style.m_ImagePosition = position;
        EXPECT_EQ(Vector2f(8, 6), style.CalcSize(state, content)) << position;
    }
    style.m_ImagePosition = kImageLeft;
    EXPECT_EQ(Vector2f(0, 12), style.CalcSize(state, GUIContent())) << "a line high";
}

TEST_F(GUIStyleDrawingTest, MeasuringWrappedTextAndImageOnlyContent)
{
    GUIState& state = GetGUIState();
    GUIStyle style;
    style.m_Font = PPtr<Font>(m_Font);
    style.m_WordWrap = true;
    style.m_Padding.m_Left = 2;
    style.m_Padding.m_Right = 3;
    GUIContent content;
    content.m_Text = UTF16String("MMMMMMMMMM"); // ten advances of 10: 100 pixels
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(state, content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(37.0f, minWidth);
    EXPECT_FLOAT_EQ(105.0f, maxWidth);

    style.m_WordWrap = false;
    style.CalcMinMaxWidth(state, content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(105.0f, minWidth);
    EXPECT_FLOAT_EQ(12.0f, style.GetLineHeight());

    // Word wrap with ImageOnly has no text to lay out.
    style.m_WordWrap = true;
    style.m_ImagePosition = kImageOnly;
    EXPECT_EQ(nullptr, style.GetGenerator(state, Rectf(0, 0, 100, 40), content));
    const Vector2f cursor = style.GetCursorPixelPosition(state, Rectf(0, 0, 100, 40), content, 3);
    EXPECT_FLOAT_EQ(0.0f, cursor.x);
    EXPECT_FLOAT_EQ(0.0f, cursor.y);
}

// Wrapped text left of an image wraps in what the image, fitted to the height (never enlarged), leaves:
// down to a single pixel; an image fitted to less than half a pixel leaves the whole width.
TEST_F(GUIStyleDrawingTest, WrappedTextBesideAnImageWrapsInTheWidthTheFittedImageLeaves)
{
    GUIState& state = GetGUIState();
    GUIStyle style;
    style.m_Font = PPtr<Font>(m_Font);
    style.m_WordWrap = true;
    style.m_ImagePosition = kImageLeft;
    GUIContent content;
    content.m_Text = UTF16String("MMMM MMMM"); // 88 wide: one line in the 88.5 of the rect, two in less than 88
    const struct
    {
        int imageWidth, imageHeight; // 0: no image
        float textHeight;
    } cases[] = {
        {0, 0, 12},    // the whole width
        {1, 1, 24},    // one pixel narrower
        {16, 16, 24},  // sixteen narrower
        {1, 200, 12},  // fitted to 40 high: a fifth of a pixel wide, which rounds to none
    };
    for (const auto& c : cases)
    {
        Texture2D* image = nullptr;
        if (c.imageWidth > 0)
        {
            image = Create<Texture2D>();
            image->InitTexture(c.imageWidth, c.imageHeight, kTexFormatARGB32);
        }
        content.m_Image = PPtr<Texture>(image);
        const TextMeshGenerator2* generator = style.GetGenerator(state, Rectf(0, 0, 88.5f, 40), content);
        ASSERT_NE(nullptr, generator) << c.imageWidth << " x " << c.imageHeight;
        EXPECT_FLOAT_EQ(c.textHeight, generator->m_Rect.height) << c.imageWidth << " x " << c.imageHeight;
    }
}

// The content offset moves the caret with the text: a text field drawn with an offset shows its caret
// where its characters are, on both axes.
TEST_F(GUIStyleDrawingTest, TheCaretFollowsTheContentOffset)
{
    GUIState& state = GetGUIState();
    GUIStyle style;
    style.m_Font = PPtr<Font>(m_Font);
    GUIContent content;
    content.m_Text = UTF16String("MMMM");
    const Rectf rect(0, 0, 100, 40);
    const Vector2f plain = style.GetCursorPixelPosition(state, rect, content, 3);
    style.m_ContentOffset = Vector2f(7, 3);
    const Vector2f moved = style.GetCursorPixelPosition(state, rect, content, 3);
    EXPECT_FLOAT_EQ(plain.x + 7.0f, moved.x);
    EXPECT_FLOAT_EQ(plain.y + 3.0f, moved.y);
    EXPECT_GT(plain.x, 0.0f) << "the caret after three characters";
}

TEST_F(GUIStyleDrawingTest, TheClipRectangleMapsIntoTheClipTexturesOpaqueInterior)
{
    GUIStyle::SetGUIClipRect(Rectf(10, 20, 100, 50));
    const Matrix4x4f& m = m_Device.GetBuiltinParamValues().GetMatrixParam(13);
    const Vector3f inside = m.MultiplyPoint3(Vector3f(10, 20, 0));
    const Vector3f farCorner = m.MultiplyPoint3(Vector3f(110, 70, 0));
    EXPECT_FLOAT_EQ(0.0625f, inside.x);
    EXPECT_FLOAT_EQ(0.0625f, inside.y);
    EXPECT_FLOAT_EQ(0.9375f, farCorner.x);
    EXPECT_FLOAT_EQ(0.9375f, farCorner.y);

    // An empty clip maps every point onto the transparent corner: finite, and nothing shows.
    GUIStyle::SetGUIClipRect(Rectf(10, 20, 0, 50));
    const Vector3f p = m.MultiplyPoint3(Vector3f(15, 25, 0));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FLOAT_EQ(0.0f, p.x);
    EXPECT_FLOAT_EQ(0.0f, p.y);

    // The clip texture: a transparent one-pixel frame on every side round an opaque inside.
    InitializeGUIClipTexture();
    Texture2D* clip = GetGUIClipTexture();
    ASSERT_NE(nullptr, clip);
    const int size = clip->GetDataWidth();
    ASSERT_EQ(16, size);
    const uint8_t* pixels = clip->GetRawImageData();
    for (int i = 0; i < size; ++i)
    {
        EXPECT_EQ(0, pixels[i * size]) << "left, row " << i;
        EXPECT_EQ(0, pixels[i * size + size - 1]) << "right, row " << i;
        EXPECT_EQ(0, pixels[i]) << "bottom, column " << i;
        EXPECT_EQ(0, pixels[(size - 1) * size + i]) << "top, column " << i;
    }
    EXPECT_EQ(255, pixels[size + 1]);
    EXPECT_EQ(255, pixels[(size - 2) * size + size - 2]);
}
} // namespace

namespace
{
// The image position decides how a 20 x 12 text and a 16 x 16 image share the measured size: side by side,
// stacked, or one of them alone; a fixed width alone replaces only the width.
TEST_F(GUIStyleDrawingTest, TheImagePositionAndAFixedWidthShapeTheMeasuredSize)
{
    GUIState& state = GetGUIState();
    GUIContent content;
    content.m_Text = UTF16String("MM");
    content.m_Image = PPtr<Texture>(m_Texture);
    const struct
    {
        int imagePosition;
        float fixedWidth;
        Vector2f size;
        float minWidth, maxWidth;
    } cases[] = {
        {kImageLeft, 0, {20 + 16 + 5, 16 + 5}, 41, 41},
        {kImageAbove, 0, {20 + 5, 12 + 16 + 5}, 25, 25},
        {kImageOnly, 0, {16 + 5, 16 + 5}, 21, 21},
        {kTextOnly, 0, {20 + 5, 12 + 5}, 25, 25},
        {kImageAbove, 70, {70, 12 + 16 + 5}, 70, 70},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "image position " << c.imagePosition << " fixed width " << c.fixedWidth);
        GUIStyle style;
        style.m_Font = PPtr<Font>(m_Font);
        style.m_Padding.m_Left = 2;
        style.m_Padding.m_Right = 3;
        style.m_Padding.m_Top = 1;
        style.m_Padding.m_Bottom = 4;
        style.m_ImagePosition = c.imagePosition;
        style.m_FixedWidth = c.fixedWidth;
        const Vector2f size = style.CalcSize(state, content);
        EXPECT_FLOAT_EQ(c.size.x, size.x);
        EXPECT_FLOAT_EQ(c.size.y, size.y);
        EXPECT_FLOAT_EQ(c.size.y, style.CalcHeight(state, content, 100));
        float minWidth = 0, maxWidth = 0;
        style.CalcMinMaxWidth(state, content, minWidth, maxWidth);
        EXPECT_FLOAT_EQ(c.minWidth, minWidth);
        EXPECT_FLOAT_EQ(c.maxWidth, maxWidth);
    }
}
} // namespace

namespace
{
// Overflow grows the drawn background on each side by its own amount.
TEST_F(GUIStyleDrawingTest, OverflowGrowsTheBackgroundOnEachSide)
{
    GUIStyle style = StyleWith({&GUIStyle::m_Normal});
    style.m_Overflow.m_Left = 3;
    style.m_Overflow.m_Right = 5;
    style.m_Overflow.m_Top = 2;
    style.m_Overflow.m_Bottom = 4;
    GUIState& state = BeginRepaint();
    GUIContent content;
    style.Draw(state, Rectf(10, 10, 50, 20), content, false, false, false, false);
    const std::vector<GUIVertex> v = ChunkVertices();
    ASSERT_EQ(4u, v.size());
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const GUIVertex& vertex : v)
    {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
        top = std::min(top, vertex.position.y);
        bottom = std::max(bottom, vertex.position.y);
    }
    EXPECT_FLOAT_EQ(10 - 3, left);
    EXPECT_FLOAT_EQ(60 + 5, right);
    EXPECT_FLOAT_EQ(10 - 2, top);
    EXPECT_FLOAT_EQ(30 + 4, bottom);
}

// With clipping on, content that overruns its rectangle in either direction is cut to that rectangle (moved
// by the content offset) and to the visible area: here to nothing, so not even the image is drawn. A 16 x 12
// text beside an image fitted to the height overruns a rectangle 8 high; one 10 wide as well.
TEST_F(GUIStyleDrawingTest, ClippingCutsContentThatOverrunsItsRectangleEitherWay)
{
    GUIContent content;
    content.m_Text = UTF16String("OK");
    content.m_Image = PPtr<Texture>(m_Texture);
    const struct
    {
        int clipping;
        float width, height;
        bool drawn;
    } cases[] = {
        {0, 50, 8, true}, {1, 50, 8, false}, {1, 10, 40, false}, {1, 50, 40, true},
    };
    NullDynamicVBO& vbo = m_Device.GetNullDynamicVBO();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "clipping " << c.clipping << " rect " << c.width << " x " << c.height);
        GUIStyle style;
        style.m_Font = PPtr<Font>(m_Font);
        style.m_ImagePosition = kImageLeft;
        style.m_TextClipping = c.clipping;
        style.m_ContentOffset = Vector2f(0, 200); // below the visible area
        // An empty chunk first, so that the count below is this draw's.
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(vbo.GetChunk(1, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
        vbo.ReleaseChunk(0, 0);
        GUIState& state = BeginRepaint();
        style.Draw(state, Rectf(0, 50, c.width, c.height), content, false, false, false, false);
        EXPECT_EQ(c.drawn ? 4u : 0u, vbo.GetChunkVertexCount());
    }
}
} // namespace
