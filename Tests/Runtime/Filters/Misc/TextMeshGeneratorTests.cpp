// The text-mesh cache over the bitmap-font fixture: lookups, the generated mesh, placement, collection by
// frame, and flushes while an entry is held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/Filters/Misc/TextMeshFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

class TextMeshGeneratorTest : public TextMeshFixture
{
protected:
    TextMeshGenerator2& Get(const char* text, int anchor = 0, int alignment = 0, ColorRGBA32 color = kWhite,
                            float lineSpacing = 1.0f, int size = 0, int style = 0)
    {
        return TextMeshGenerator2::Get(UTF16String(text), m_Font, anchor, alignment, 0.0f, 4.0f, lineSpacing, true,
                                       true, color, size, style);
    }
};

TEST_F(TextMeshGeneratorTest, IdenticalLookupsShareAnEntryAndAlphaMakesAnother)
{
    TextMeshGenerator2& first = Get("Hi");
    EXPECT_EQ(&first, &Get("Hi"));
    TextMeshGenerator2& faded = Get("Hi", 0, 0, ColorRGBA32(255, 255, 255, 254));
    EXPECT_NE(&first, &faded);
    EXPECT_NE(&first, &Get("Hi", 0, 1));
    EXPECT_EQ(3u, TextMeshGenerator2::GetCacheSize());

    // Alignment 3 follows the anchor's column.
    TextMeshGenerator2& automatic = Get("Hi", 5, kTextAlignAuto);
    EXPECT_EQ(kTextAlignRight, automatic.GetAlignment());
    EXPECT_EQ(&automatic, &Get("Hi", 5, kTextAlignRight));
}

TEST_F(TextMeshGeneratorTest, AnEntryWhoseMeshWentWithTheOtherObjectsLaysOutAgain)
{
    // A level change destroys every object, the cache's meshes among them; the entry stays cached.
    TextMeshGenerator2& entry = Get("ab");
    DestroySingleObject(entry.GetMesh());
    EXPECT_EQ(nullptr, entry.GetMesh());
    TextMeshGenerator2& again = Get("ab");
    EXPECT_EQ(&entry, &again);
    ASSERT_NE(nullptr, again.GetMesh());
    EXPECT_EQ(12u, again.GetMesh()->GetVertexCount());
}

TEST_F(TextMeshGeneratorTest, AnyAnchorFindsEveryEntryAndMakesUpperLeft)
{
    TextMeshGenerator2& centred = Get("x", kTextAnchorMiddleCenter, kTextAlignCenter);
    EXPECT_EQ(&centred, &Get("x", kTextAnchorAny, kTextAlignRight));
    TextMeshGenerator2& made = Get("y", kTextAnchorAny, kTextAlignLeft);
    EXPECT_EQ(kTextAnchorUpperLeft, made.GetAnchor());
}

// Among entries of one text an open anchor finds the first made, and the next once a collection took that
// one; settings that compare equal (both zeros of a width) find the same entry.
TEST_F(TextMeshGeneratorTest, LookupsFindTheFirstMadeOfEqualEntriesThroughCollections)
{
    s_Frame = 1;
    TextMeshGenerator2* centred = &Get("x", kTextAnchorMiddleCenter, kTextAlignCenter);
    s_Frame = 4;
    TextMeshGenerator2* right = &Get("x", kTextAnchorLowerRight, kTextAlignRight);
    TextMeshGenerator2* other = &Get("z", kTextAnchorLowerRight, kTextAlignRight);
    EXPECT_EQ(centred, &Get("x", kTextAnchorAny, kTextAlignLeft));
    EXPECT_EQ(right, &Get("x", kTextAnchorLowerRight, kTextAlignRight));
    EXPECT_EQ(right, &TextMeshGenerator2::Get(UTF16String("x"), m_Font, kTextAnchorLowerRight, kTextAlignRight, -0.0f, 4.0f,
                                              1.0f, true, true, kWhite, 0, 0));
    s_Frame = 10;
    right->RenderRaw(ChannelAssigns());
    other->RenderRaw(ChannelAssigns());
    TextMeshGenerator2::GarbageCollect(); // the centred entry, last used at frame 4, goes
    EXPECT_EQ(2u, TextMeshGenerator2::GetCacheSize());
    EXPECT_EQ(right, &Get("x", kTextAnchorAny, kTextAlignLeft));
    EXPECT_EQ(other, &Get("z", kTextAnchorAny, kTextAlignLeft));
    EXPECT_EQ(2u, TextMeshGenerator2::GetCacheSize());

    // An unused entry between used ones goes alone; the others are still found.
    s_Frame = 20;
    TextMeshGenerator2* first = &Get("first");
    Get("middle");
    TextMeshGenerator2* last = &Get("last");
    s_Frame = 26;
    for (TextMeshGenerator2* used : {right, other, first, last})
        used->RenderRaw(ChannelAssigns());
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(4u, TextMeshGenerator2::GetCacheSize());
    EXPECT_EQ(first, &Get("first"));
    EXPECT_EQ(last, &Get("last"));
    EXPECT_EQ(other, &Get("z", kTextAnchorAny, kTextAlignLeft));
    EXPECT_EQ(4u, TextMeshGenerator2::GetCacheSize());
}

TEST_F(TextMeshGeneratorTest, MeshHoldsTheLaidOutText)
{
    TextMeshGenerator2& entry = Get("ab", 0, 0, ColorRGBA32(255, 0, 0, 255));
    Mesh* mesh = entry.GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(12u, mesh->GetVertexCount());
    EXPECT_EQ(1, mesh->GetSubMeshCount());
    EXPECT_EQ(12u, mesh->GetTotalndexCount());
    EXPECT_EQ(13, mesh->GetHideFlags());
    std::vector<ColorRGBA32> colors(12);
    mesh->ExtractColorArray(colors.data());
    EXPECT_EQ(255, colors[4].r);
    EXPECT_EQ(0, colors[4].g);
    EXPECT_FLOAT_EQ(16.0f, entry.m_Rect.width);
    EXPECT_FLOAT_EQ(12.0f, entry.m_Rect.height);
    EXPECT_FLOAT_EQ(16.0f, mesh->GetBounds().GetMax().x);
    EXPECT_FLOAT_EQ(0.0f, mesh->GetBounds().GetMin().x);
    ASSERT_EQ(3u, entry.GetCursorPositions().size());
    EXPECT_FLOAT_EQ(8.0f, entry.GetCursorPositions()[1].x);

    TextMeshGenerator2& two = Get("a<material=1>b</material>");
    EXPECT_EQ(2, two.GetMesh()->GetSubMeshCount());

    TextMeshGenerator2& longText = Get(std::string(20000, 'a').c_str());
    EXPECT_EQ(unsigned(4 * kMaxLaidOutCharacters + 4), longText.GetMesh()->GetVertexCount());
}

// Drawing hands the device the mesh interleaved as position, colour and first UV set, 24 bytes a vertex, with
// its indices; an entry without vertices draws nothing.
TEST_F(TextMeshGeneratorTest, RenderRawHandsTheDeviceInterleavedVertices)
{
    TextMeshGenerator2& entry = Get("ab", 0, 0, ColorRGBA32(255, 0, 0, 128));
    Mesh* mesh = entry.GetMesh();
    const unsigned n = mesh->GetVertexCount();
    std::vector<Vector3f> positions(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<Vector2f> uvs(n);
    mesh->ExtractVertexArray(positions.data());
    mesh->ExtractColorArray(colors.data());
    mesh->ExtractUvArray(0, uvs.data());
    entry.RenderRaw(ChannelAssigns());
    const NullDynamicVBO& vbo = static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO());
    ASSERT_EQ(n, vbo.GetChunkVertexCount());
    ASSERT_EQ(size_t(n) * 24, vbo.GetVertices().size());
    for (unsigned v = 0; v < n; ++v)
    {
        const uint8_t* record = vbo.GetVertices().data() + size_t(v) * 24;
        Vector3f p;
        ColorRGBA32 c;
        Vector2f uv;
        std::memcpy(&p, record, 12);
        std::memcpy(&c, record + 12, 4);
        std::memcpy(&uv, record + 16, 8);
        EXPECT_EQ(positions[v], p) << v;
        EXPECT_EQ(colors[v], c) << v;
        EXPECT_EQ(uvs[v], uv) << v;
    }
    std::vector<uint16_t> indices(mesh->GetIndexBuffer().size() / 2);
    std::memcpy(indices.data(), mesh->GetIndexBuffer().data(), indices.size() * 2);
    EXPECT_EQ(12u, indices.size());
    EXPECT_EQ(indices, vbo.GetIndices());
    EXPECT_EQ(1u, m_Device.GetCalls("DrawChunk").size());

    ResetDefaultTextFont();
    TextMeshGenerator2& empty = TextMeshGenerator2::Get(UTF16String("ab"), nullptr, 0, 0, 0.0f, 4.0f, 1.0f, true, true,
                                                        kWhite);
    ASSERT_EQ(0u, empty.GetMesh()->GetVertexCount());
    empty.RenderRaw(ChannelAssigns());
    EXPECT_EQ(1u, m_Device.GetCalls("GetChunk").size());
    EXPECT_EQ(1u, m_Device.GetCalls("DrawChunk").size());
}

TEST_F(TextMeshGeneratorTest, CollectionByFrame)
{
    s_Frame = 3;
    TextMeshGenerator2* unused = &Get("old");
    EXPECT_EQ(0, unused->GetLastUsedFrame());
    s_Frame = 5;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(1u, TextMeshGenerator2::GetCacheSize());
    s_Frame = 6;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());

    s_Frame = 10;
    TextMeshGenerator2& drawn = Get("drawn");
    ChannelAssigns channels;
    drawn.RenderRaw(channels);
    EXPECT_EQ(10, drawn.GetLastUsedFrame());
    for (s_Frame = 11; s_Frame <= 15; ++s_Frame)
    {
        TextMeshGenerator2::GarbageCollect();
        EXPECT_EQ(1u, TextMeshGenerator2::GetCacheSize()) << s_Frame;
    }
    s_Frame = 16;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
}

TEST_F(TextMeshGeneratorTest, TextOffsetAndCursorPositions)
{
    // Lines of 12 × 2.5 = 30.
    TextMeshGenerator2& centred = Get("ab", kTextAnchorMiddleCenter, kTextAlignCenter, kWhite, 2.5f);
    EXPECT_FLOAT_EQ(30.0f, centred.m_Rect.height);
    const Vector2f offset = centred.GetTextOffset(Rectf(0, 0, 200, 100));
    EXPECT_EQ(Vector2f(100, 35), offset);

    TextMeshGenerator2& entry = Get("ab");
    const Rectf rect(10, 20, 100, 50);
    EXPECT_EQ(Vector2f(10, 20), entry.GetCursorPosition(rect, -3));
    EXPECT_EQ(Vector2f(26, 20), entry.GetCursorPosition(rect, 2));
    EXPECT_EQ(Vector2f(26, 20), entry.GetCursorPosition(rect, 99));

    // Each anchor puts its point of the 12-high block on the same point of the rectangle; an anchor out of
    // range places nothing (9 asks for any anchor).
    const struct
    {
        int anchor;
        Vector2f offset;
    } anchors[] = {
        {0, Vector2f(10, 20)}, {1, Vector2f(60, 20)}, {2, Vector2f(110, 20)},
        {3, Vector2f(10, 39)}, {4, Vector2f(60, 39)}, {5, Vector2f(110, 39)},
        {6, Vector2f(10, 58)}, {7, Vector2f(60, 58)}, {8, Vector2f(110, 58)},
        {-1, Vector2f(0, 0)},  {10, Vector2f(0, 0)},
    };
    for (const auto& a : anchors)
        EXPECT_EQ(a.offset, Get("ab", a.anchor, kTextAlignLeft).GetTextOffset(rect)) << a.anchor;
}

TEST_F(TextMeshGeneratorTest, OverridesOnABitmapFontWarnOnceAndAreIgnored)
{
    LogCapture log;
    TextMeshGenerator2& entry = Get("x", 0, 0, kWhite, 1.0f, 30, 1);
    EXPECT_EQ(1u, log.CountContaining("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_FLOAT_EQ(12.0f, entry.m_Rect.height);
    EXPECT_EQ(&entry, &Get("x", 0, 0, kWhite, 1.0f, 30, 1));
    EXPECT_EQ(1u, log.CountContaining("Font size and style overrides"));

    // Either override alone warns; none, or a dynamic font, does not.
    UseDebianFonts();
    Font* dynamic = NewDynamicFont({"Liberation Sans"});
    const struct
    {
        const char* text;
        Font* font;
        int size, style;
        bool warns;
    } cases[] = {
        {"size", m_Font, 30, 0, true},
        {"style", m_Font, 0, 2, true},
        {"neither", m_Font, 0, 0, false},
        {"dynamic", dynamic, 30, 1, false},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        TextMeshGenerator2::Get(UTF16String(c.text), c.font, 0, 0, 0.0f, 4.0f, 1.0f, true, true, kWhite, c.size,
                                c.style);
        EXPECT_EQ(c.warns ? 1u : 0u, log.CountContaining("Font size and style overrides")) << c.text;
    }
}

// A glyph-texture rebuild during a lookup drops the cache, but an entry a caller measured this frame stays
// whole until the next collection.
TEST_F(TextMeshGeneratorTest, FlushKeepsHeldEntriesUntilTheNextCollection)
{
    TextMeshGenerator2& held = Get("held");
    Mesh* mesh = held.GetMesh();
    const int meshID = mesh->GetInstanceID();
    GetFontTextMeshHooks().flushTextMeshes();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
    EXPECT_EQ(1u, TextMeshGenerator2::GetPendingFreeCount());
    EXPECT_EQ(mesh, Object::IDToPointerNoThreadCheck(meshID));
    EXPECT_EQ(20u, held.GetMesh()->GetVertexCount());
    EXPECT_FLOAT_EQ(28.0f, held.m_Rect.width); // h, e, l (4), d
    EXPECT_NE(&held, &Get("held")); // flushed entries are not found again

    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator2::GetPendingFreeCount());
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(meshID));

    // The engine's flush (clean-up, shutdown, level load) frees at once.
    Get("later");
    GetFontTextMeshHooks().flushTextMeshes();
    RunEngineStep(kEngineStepFlushTextMeshGenerator);
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
    EXPECT_EQ(0u, TextMeshGenerator2::GetPendingFreeCount());
}
} // namespace

namespace
{
// The engine reaches the cache through slots its module fills: the once-per-frame collection at the end of
// the loop, the flush of clean-up, shutdown and level loads, and the font's rebuild seam.
TEST_F(TextMeshGeneratorTest, TheModuleFillsTheLoopAndEngineSlots)
{
    EXPECT_EQ(&TextMeshGenerator2::GarbageCollect, m_SavedHooks.playerLoop[kPlayerLoopHookCollectTextMeshes]);
    EXPECT_EQ(&TextMeshGenerator2::FlushAndFree, m_SavedHooks.engineSteps[kEngineStepFlushTextMeshGenerator]);
    EXPECT_EQ(&TextMeshGenerator2::Flush, GetFontTextMeshHooks().flushTextMeshes);
}
} // namespace

namespace
{
// With no font at all (none given, no built-in one loaded) an entry is an empty mesh with one caret at
// the origin, whatever the text.
TEST_F(TextMeshGeneratorTest, WithoutAnyFontAnEntryIsEmptyWithOneCaret)
{
    ResetDefaultTextFont();
    ASSERT_EQ(nullptr, GetDefaultTextFont());
    TextMeshGenerator2& entry = TextMeshGenerator2::Get(UTF16String("ab\ncd"), nullptr, 0, 0, 0.0f, 4.0f, 1.0f,
                                                        true, true, kWhite);
    EXPECT_EQ(Rectf(), entry.m_Rect);
    ASSERT_EQ(1u, entry.GetCursorPositions().size());
    EXPECT_EQ(Vector2f(0, 0), entry.GetCursorPositions()[0]);
    ASSERT_NE(nullptr, entry.GetMesh());
    EXPECT_EQ(0u, entry.GetMesh()->GetVertexCount());
}
} // namespace
