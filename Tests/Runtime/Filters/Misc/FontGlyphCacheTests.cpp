// The glyph cache: cell placement, turned glyphs, sliding, tiles, growth and the texture limit, rebuilds
// and their notices, tags that change size, and the texels under a glyph's rectangle.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/TextFormat.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Counts rebuild notices and passes everything else to the engine's services.
class CountingServices : public IFontServices
{
public:
    explicit CountingServices(IFontServices* inner) : m_Inner(inner) {}
    bool IsGlyphTexture(const Font& f) override { return m_Inner->IsGlyphTexture(f); }
    bool ResetGlyphTexture(Font& f, int w, int h, bool keep) override
    {
        ++resets;
        return m_Inner->ResetGlyphTexture(f, w, h, keep);
    }
    void WriteGlyph(Font& f, int x, int y, int w, int h, int pitch, const uint8_t* p, bool defer) override
    {
        m_Inner->WriteGlyph(f, x, y, w, h, pitch, p, defer);
    }
    void UploadGlyphTexture(Font& f) override { m_Inner->UploadGlyphTexture(f); }
    int GetAtlasDataWidth(const Font& f) override { return m_Inner->GetAtlasDataWidth(f); }
    Font* GetBuiltinFont() override { return nullptr; }
    void InvokeTextureRebuilt(Font&) override { ++notices; }
    int notices = 0;
    int resets = 0;

private:
    IFontServices* m_Inner;
};

std::vector<uint16_t> Units(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

class FontGlyphCacheTest : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UseDebianFonts();
        m_Engine = GetFontServices();
        m_Counting = std::make_unique<CountingServices>(m_Engine);
        SetFontServices(m_Counting.get());
    }
    void TearDown() override
    {
        SetFontServices(m_Engine);
        FontFixture::TearDown();
    }

    // The glyph's texels: `height` rows of `width` from (x, y) of the cache texture's CPU image.
    static std::vector<uint8_t> Texels(Font* font, int x, int y, int width, int height)
    {
        Texture2D* texture = TextureOf(font);
        std::vector<uint8_t> out;
        for (int row = 0; row < height; ++row)
        {
            const uint8_t* line = texture->GetRawImageData() + size_t(y + row) * texture->GetDataWidth() + x;
            out.insert(out.end(), line, line + width);
        }
        return out;
    }

    static std::vector<uint8_t> Bitmap(Font* font, unsigned c, int size, unsigned& w, unsigned& h)
    {
        unsigned pitch = 0;
        Rectf vert;
        float advance = 0.0f;
        const uint8_t* pixels = font->GetCharacterBitmap(w, h, pitch, vert, advance, c, size, 0);
        std::vector<uint8_t> out;
        for (unsigned row = 0; pixels && row < h; ++row)
            out.insert(out.end(), pixels + row * pitch, pixels + row * pitch + w);
        return out;
    }

    IFontServices* m_Engine = nullptr;
    std::unique_ptr<CountingServices> m_Counting;
};
} // namespace

TEST_F(FontGlyphCacheTest, FirstCellTexelsAndCandidates)
{
    Font* font = NewDynamicFont({"Arial"});
    EXPECT_EQ(128, font->m_PackingTileSize); // 8 × 16 → four 128-texel tiles in 256 × 256
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> bitmap = Bitmap(font, 'A', 16, w, h);
    ASSERT_LE(w, h);
    ASSERT_TRUE(font->AddCharacterToTexture('A', 16, 0));
    ASSERT_EQ(1u, font->m_PlacedRects.size());
    const Font::IntRect cell = font->m_PlacedRects[0];
    EXPECT_EQ(0, cell.x);
    EXPECT_EQ(0, cell.y);
    EXPECT_EQ(int(w) + 1, cell.width); // spacing 1, padding 0
    EXPECT_EQ(int(h) + 1, cell.height);
    EXPECT_EQ(1u, font->m_FreePositions.count(Font::TexturePosition{cell.width, 0}));
    EXPECT_EQ(1u, font->m_FreePositions.count(Font::TexturePosition{0, cell.height}));
    EXPECT_EQ(0u, font->m_FreePositions.count(Font::TexturePosition{0, 0}));
    EXPECT_EQ(bitmap, Texels(font, 0, 0, int(w), int(h)));

    ASSERT_EQ(1u, font->m_CharacterRects.size());
    const Font::CharacterInfo& info = font->m_CharacterRects[0];
    EXPECT_EQ(0, info.size); // cached at the font's own size
    EXPECT_FALSE(info.flipped);
    EXPECT_EQ(Rectf(0.0f, float(h) / 256.0f, float(w) / 256.0f, -float(h) / 256.0f), info.uv);
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 16, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('A', 20, 0));
}

TEST_F(FontGlyphCacheTest, WideGlyphIsStoredTurned)
{
    Font* font = NewDynamicFont({"Arial"});
    unsigned w = 0, h = 0;
    const std::vector<uint8_t> bitmap = Bitmap(font, '-', 40, w, h);
    ASSERT_GT(w, h);
    ASSERT_TRUE(font->AddCharacterToTexture('-', 40, 0));
    const Font::CharacterInfo& info = font->m_CharacterRects[0];
    EXPECT_TRUE(info.flipped);
    const std::vector<uint8_t> stored = Texels(font, 0, 0, int(h), int(w)); // h wide, w rows
    for (unsigned j = 0; j < h; ++j)
        for (unsigned i = 0; i < w; ++i)
            ASSERT_EQ(bitmap[j * w + i], stored[(w - 1 - i) * h + (h - 1 - j)]) << i << "," << j;
    EXPECT_FLOAT_EQ(float(h) / 256.0f, info.uv.width);
}

// Blanks render no pixels but keep their advance: a space of Liberation Sans (569 of 2048 units) at 16
// is 4 wide, an em space 16.
TEST_F(FontGlyphCacheTest, BlanksKeepTheirAdvance)
{
    const struct
    {
        uint16_t character;
        float advance;
    } cases[] = {{' ', 4.0f}, {0xA0, 4.0f}, {0x2003, 16.0f}};
    for (const auto& c : cases)
    {
        Font* font = NewDynamicFont({"Arial"});
        unsigned w = 1, h = 1;
        EXPECT_TRUE(Bitmap(font, c.character, 16, w, h).empty()) << c.character;
        EXPECT_EQ(0u, w * h) << c.character;
        const uint16_t text[] = {'a', c.character, 'b'};
        ASSERT_TRUE(font->CacheFontForText(text, 3));
        EXPECT_FLOAT_EQ(c.advance, font->GetCharacterWidth(c.character)) << c.character;
        EXPECT_GT(font->GetCharacterWidth('a'), 0.0f);
    }
}

TEST_F(FontGlyphCacheTest, CellsSlideButNotOntoTheEdge)
{
    Font* font = NewDynamicFont({"Arial"});
    font->m_FreePositions = {{10, 0}};
    font->m_FreePositionsStart = {10, 0};
    ASSERT_TRUE(font->AddCharacterToTexture('B', 16, 0));
    EXPECT_EQ(1, font->m_PlacedRects[0].x);
    EXPECT_EQ(0, font->m_PlacedRects[0].y);

    font->ResetPackingData();
    font->m_FreePositions = {{0, 10}};
    font->m_FreePositionsStart = {0, 10};
    ASSERT_TRUE(font->AddCharacterToTexture('C', 16, 0));
    EXPECT_EQ(0, font->m_PlacedRects[0].x);
    EXPECT_EQ(1, font->m_PlacedRects[0].y);
}

TEST_F(FontGlyphCacheTest, TilesGrowthAndTheLimit)
{
    Font* font = NewDynamicFont({"Arial"});
    // The fourth tile full: the next glyph does not fit.
    font->m_PackingTileIndex = 3;
    font->m_PlacedRects = {{0, 0, 128, 128}};
    EXPECT_FALSE(font->AddCharacterToTexture('D', 16, 0));
    // Tile 2 has its origin at (0, 128).
    font->m_PackingTileIndex = 2;
    font->ResetPackingData();
    ASSERT_TRUE(font->AddCharacterToTexture('E', 16, 0));
    EXPECT_FLOAT_EQ(0.0f, font->m_CharacterRects.back().uv.x);
    EXPECT_GT(font->m_CharacterRects.back().uv.y, 0.5f);

    font->GrowTexture(16);
    EXPECT_EQ(256, font->m_TexWidth);
    EXPECT_EQ(512, font->m_TexHeight);
    font->GrowTexture(16);
    EXPECT_EQ(512, font->m_TexWidth);
    EXPECT_EQ(512, font->m_TexHeight);
    EXPECT_EQ(128, font->m_PackingTileSize);
    font->GrowTexture(100); // 4 × 100 → 512
    EXPECT_EQ(512, font->m_PackingTileSize);

    gGraphicsCaps.maxTextureSize = 8192;
    font->m_TexWidth = 8192;
    font->m_TexHeight = 4096;
    LogCapture log;
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_EQ(1u, log.CountContaining("Failed to generate dynamic font texture, because all the needed characters do "
                                      "not fit onto a single texture. Try using less text or a smaller font size."));
    EXPECT_EQ(4096, font->m_TexWidth);
    EXPECT_EQ(4096, font->m_TexHeight);
}

TEST_F(FontGlyphCacheTest, TextsWithTagsAndControlCharacters)
{
    Font* font = NewDynamicFont({"Arial"});
    const UTF16String text("a<size=30>b</size>\tc");
    std::vector<TextFormatChange> formats;
    ASSERT_TRUE(GetFormatString(text, formats, 1.0f));
    ASSERT_TRUE(font->CacheFontForText(text.text, text.length, 0, 0, formats));
    EXPECT_TRUE(font->HasCharacterInTexture('a', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('b', 30, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('b', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('<', 0, 0)); // tag characters are skipped
    EXPECT_FALSE(font->HasCharacterInTexture('s', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('\t', 0, 0));
    EXPECT_EQ(3u, font->m_CharacterRects.size());

    // A glyph below 256 of advance 0 (no face has DEL) is remembered: asking again adds nothing.
    const std::vector<uint16_t> zeroWidth = {0x7F, 0x7F};
    ASSERT_TRUE(font->CacheFontForText(zeroWidth.data(), 2));
    const size_t count = font->m_CharacterRects.size();
    ASSERT_TRUE(font->CacheFontForText(zeroWidth.data(), 2));
    EXPECT_EQ(count, font->m_CharacterRects.size());

    // A huge size tag in typed text gives empty glyphs, not a giant bitmap.
    const UTF16String huge("<size=99999>W</size>");
    ASSERT_TRUE(GetFormatString(huge, formats = {}, 1.0f));
    EXPECT_TRUE(font->CacheFontForText(huge.text, huge.length, 0, 0, formats));
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth('W', 99999, 0));
}

TEST_F(FontGlyphCacheTest, RebuildsKeepTheFramesGlyphsAndNotifyOnce)
{
    Font* font = NewDynamicFont({"Arial"}, 16);
    const std::vector<uint16_t> first = Units("Hello");
    ASSERT_TRUE(font->CacheFontForText(first.data(), int(first.size())));
    EXPECT_EQ(0, m_Counting->notices);

    // A text that cannot fit at this size: the cache is rebuilt, then grown, and told once.
    ++Font::s_FrameCount;
    const std::vector<uint16_t> letters = Units("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    ASSERT_TRUE(font->CacheFontForText(letters.data(), int(letters.size()), 60));
    EXPECT_EQ(1, m_Counting->notices);
    EXPECT_GT(font->m_TexWidth * font->m_TexHeight, 256 * 256);
    EXPECT_TRUE(font->HasCharacterInTexture('z', 60, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('H', 0, 0)); // last frame's glyph went with the rebuild

    // A rebuild while meshes regenerate after another: only the outer one notifies.
    Font* inner = NewDynamicFont({"Arial"}, 16);
    static Font* s_Inner = nullptr;
    static const std::vector<uint16_t>* s_Text = nullptr;
    s_Inner = inner;
    s_Text = &letters;
    GetFontTextMeshHooks().applyToMeshes = [] {
        Font* f = s_Inner;
        s_Inner = nullptr;
        if (f)
            f->CacheFontForText(s_Text->data(), int(s_Text->size()), 60);
    };
    m_Counting->notices = 0;
    font->m_TexWidth = font->m_TexHeight = 256;
    ASSERT_TRUE(font->ResetCachedTexture());
    ASSERT_TRUE(font->CacheFontForText(letters.data(), int(letters.size()), 61));
    EXPECT_EQ(nullptr, s_Inner); // the inner font rebuilt too
    EXPECT_GT(inner->m_TexHeight, 256);
    EXPECT_EQ(1, m_Counting->notices);
}

// Cells that only share an edge do not overlap: the second glyph sits right of the first, the third below it.
TEST_F(FontGlyphCacheTest, CellsPackEdgeToEdge)
{
    Font* font = NewDynamicFont({"Arial"});
    for (unsigned c : {'A', 'B', 'C'})
        ASSERT_TRUE(font->AddCharacterToTexture(c, 16, 0));
    ASSERT_EQ(3u, font->m_PlacedRects.size());
    const Font::IntRect a = font->m_PlacedRects[0], b = font->m_PlacedRects[1], c = font->m_PlacedRects[2];
    EXPECT_EQ(a.width, b.x);
    EXPECT_EQ(0, b.y);
    EXPECT_EQ(0, c.x);
    EXPECT_EQ(a.height, c.y);
}

// A cell may touch a cell placed before it on any side, also when the earlier one lies right of it or below
// it; it may not reach past its tile's right or bottom edge, so such a candidate is passed over.
TEST_F(FontGlyphCacheTest, CellsTouchEarlierCellsButStayInsideTheirTile)
{
    Font* font = NewDynamicFont({"Arial"});
    unsigned w = 0, h = 0;
    Bitmap(font, 'A', 16, w, h);
    const int cw = int(w) + 1, ch = int(h) + 1; // spacing 1
    struct Case
    {
        const char* what;
        Font::IntRect placed;
        std::vector<Font::TexturePosition> free;
        int x, y; // where the cell goes
    } const cases[] = {
        {"earlier cell to the right", {cw, 0, 10, 10}, {{0, 0}}, 0, 0},
        {"earlier cell below", {0, ch, 10, 10}, {{0, 0}}, 0, 0},
        // A blocker left of (or above) the tile's last column (or row): nothing slides past it.
        {"past the tile's right edge", {0, 0, 128 - cw, 10}, {{128 - cw + 1, 0}, {0, 40}}, 0, 10},
        {"exactly at the right edge", {0, 0, 128 - cw, 10}, {{128 - cw, 0}, {0, 40}}, 128 - cw, 0},
        {"past the tile's bottom edge", {0, 0, 10, 128 - ch}, {{0, 128 - ch + 1}, {40, 0}}, 10, 0},
        {"exactly at the bottom edge", {0, 0, 10, 128 - ch}, {{0, 128 - ch}, {40, 0}}, 0, 128 - ch},
    };
    for (const Case& c : cases)
    {
        font->ResetPackingData();
        font->m_PlacedRects = {c.placed};
        font->m_FreePositions = Font::FreePositions(c.free.begin(), c.free.end());
        font->m_FreePositionsStart = c.free.front();
        ASSERT_TRUE(font->AddCharacterToTexture('A', 16, 0)) << c.what;
        EXPECT_EQ(0, font->m_PackingTileIndex) << c.what;
        ASSERT_EQ(2u, font->m_PlacedRects.size()) << c.what;
        EXPECT_EQ(c.x, font->m_PlacedRects[1].x) << c.what;
        EXPECT_EQ(c.y, font->m_PlacedRects[1].y) << c.what;
    }
}

// Padding grows a glyph's cell, its quad and its UV rectangle by the padding on every side and writes the
// pixels inside it; spacing adds to the cell only.
TEST_F(FontGlyphCacheTest, PaddingAndSpacingAroundACell)
{
    Font* font = NewDynamicFont({"Arial"});
    font->m_CharacterPadding = 2;
    font->m_CharacterSpacing = 3;
    unsigned w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    ASSERT_NE(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'A', 16, 0));
    const std::vector<uint8_t> bitmap = Bitmap(font, 'A', 16, w, h);
    ASSERT_TRUE(font->AddCharacterToTexture('A', 16, 0));
    const Font::IntRect cell = font->m_PlacedRects[0];
    EXPECT_EQ(int(w) + 3 + 4, cell.width);
    EXPECT_EQ(int(h) + 3 + 4, cell.height);
    const Font::CharacterInfo& info = font->m_CharacterRects[0];
    EXPECT_EQ(Rectf(vert.x - 2.0f, vert.y + 2.0f, vert.width + 4.0f, vert.height - 4.0f), info.vert);
    EXPECT_EQ(Rectf(0.0f, float(h + 4) / 256.0f, float(w + 4) / 256.0f, -float(h + 4) / 256.0f), info.uv);
    EXPECT_FLOAT_EQ(advance, info.width);
    EXPECT_EQ(bitmap, Texels(font, 2, 2, int(w), int(h)));
    EXPECT_EQ(std::vector<uint8_t>(size_t(w), 0), Texels(font, 2, 1, int(w), 1)); // the padding row stays clear
}

// A full cache is first rebuilt at its size with the glyphs this frame uses (at the font's size, at a size
// of a tag, and bold), and grows only when those do not fit either.
TEST_F(FontGlyphCacheTest, AFullCacheKeepsThisFramesGlyphsBeforeGrowing)
{
    Font* font = NewDynamicFont({"Arial"}, 16);
    const std::vector<uint16_t> earlier = Units("efg");
    ASSERT_TRUE(font->CacheFontForText(earlier.data(), int(earlier.size())));
    ++Font::s_FrameCount;
    const uint16_t h = 'H';
    ASSERT_TRUE(font->CacheFontForText(&h, 1));
    ASSERT_TRUE(font->CacheFontForText(&h, 1, 30));
    ASSERT_TRUE(font->CacheFontForText(&h, 1, 0, kStyleBold));
    // Every tile taken: the next new glyph does not fit.
    font->m_PackingTileIndex = 3;
    font->m_PlacedRects = {{0, 0, 128, 128}};
    const uint16_t z = 'Z';
    ASSERT_TRUE(font->CacheFontForText(&z, 1));
    EXPECT_EQ(1, m_Counting->notices);
    EXPECT_EQ(256, font->m_TexWidth);
    EXPECT_EQ(256, font->m_TexHeight);
    for (const auto& [size, style] : {std::pair<int, unsigned>{0, 0}, {30, 0}, {0, kStyleBold}})
        EXPECT_TRUE(font->HasCharacterInTexture('H', size, style)) << size << " " << style;
    EXPECT_TRUE(font->HasCharacterInTexture('Z', 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('e', 0, 0)); // an earlier frame's glyph went
    EXPECT_EQ(4u, font->m_CharacterRects.size());
}
