// The font asset: its stored form, glyph numbers and lookups, kerning keys, and awakening.
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records differ only in index, width and the left edge of uv, so a test can tell from uv.x which
// record a lookup returned.
Font::CharacterInfo Record(uint32_t index, float width, float x = 0.0f)
{
    Font::CharacterInfo info;
    info.index = index;
    info.uv = Rectf(x, 0.5f, 0.25f, -0.5f);
    info.vert = Rectf(1.0f, -2.0f, 8.0f, -10.0f);
    info.width = width;
    return info;
}

class FontTest : public FontFixture
{
protected:
    // A bitmap font whose records cover 'A', 'B' and 'C' by position (index -1), offset 65.
    Font* BitmapFont()
    {
        Font* font = Make<Font>();
        font->Reset();
        // With index -1 a record's code is its position plus this offset: record 2 stands for 67,
        // which is 'C'. GetGlyphNo goes the other way, 67 - 65 = 2.
        font->m_AsciiStartOffset = 65;
        font->m_FontSize = 16;
        // The record for 'B' has width 0 on purpose; the lookup test uses it as a glyph that has
        // rectangles but counts as absent.
        font->m_CharacterRects = {Record(uint32_t(-1), 9.0f, 0.0f), Record(uint32_t(-1), 0.0f, 0.25f),
                                  Record(uint32_t(-1), 7.0f, 0.5f)};
        font->AwakeFromLoad(kDidLoadFromDisk);
        return font;
    }
};
} // namespace

TEST_F(FontTest, StoredFormRoundTrips)
{
    Font* font = BitmapFont();
    font->SetName("Pixel");
    // 0x141 and 0x41 share their low byte, so reading back both offsets shows that codes above 255
    // survive storage whole.
    font->m_KerningValues = {{{0x41, 0x56}, -1.5f}, {{0x141, 0x41}, 2.0f}};
    font->m_FontNames = {"One", "Two"};
    font->m_Ascent = 12.5f;
    font->m_FontRenderingMode = 2;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*font, &bytes);

    Font* copy = Make<Font>();
    ReadObjectFromVector(copy, bytes);
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_STREQ("Pixel", copy->GetName());
    ASSERT_EQ(3u, copy->m_CharacterRects.size());
    EXPECT_EQ(uint32_t(-1), copy->m_CharacterRects[2].index); // stored as given, numbered when cached
    EXPECT_TRUE(copy->HasCharacterInTexture('C', 0, 0));
    EXPECT_FLOAT_EQ(7.0f, copy->GetCharacterWidth('C'));
    EXPECT_EQ(16, copy->m_FontSize);
    EXPECT_FLOAT_EQ(12.5f, copy->m_Ascent);
    EXPECT_EQ(2, copy->m_FontRenderingMode);
    EXPECT_EQ(font->m_FontNames, copy->m_FontNames);
    EXPECT_FLOAT_EQ(2.0f, copy->GetKerningOffset(0x141, 0x41));
    EXPECT_FLOAT_EQ(-1.5f, copy->GetKerningOffset(0x41, 0x56));

    // A dynamic font stores no glyph records, whatever it has cached.
    Font* dynamic = NewDynamicFont({"Nothing"});
    dynamic->m_CharacterRects = {Record(65, 5.0f)};
    WriteObjectToVector(*dynamic, &bytes);
    Font* back = Make<Font>();
    // The target starts with a record of its own, so an empty list afterwards proves that reading
    // cleared it and did not just skip the field.
    back->m_CharacterRects = {Record(1, 1.0f)};
    ReadObjectFromVector(back, bytes);
    EXPECT_TRUE(back->m_CharacterRects.empty());
    EXPECT_EQ(kDynamicFontConvertCase, back->m_ConvertCase);
}

TEST_F(FontTest, GlyphNumbersAndLookups)
{
    Font* font = BitmapFont();
    EXPECT_EQ(0, font->GetGlyphNo('A'));
    EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
    // A direct entry of width 0 is not in the texture, though its rectangles are set.
    EXPECT_FALSE(font->HasCharacterInTexture('B', 0, 0));
    Rectf vert, uv;
    // Starts as true so that the false below proves the call wrote it.
    bool flipped = true;
    font->GetCharacterRenderInfo('B', 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(0.25f, uv.x);
    EXPECT_FALSE(flipped);
    // 'Z' gives glyph 90 - 65 = 25, past the three records, and the lookup answers with an empty
    // rectangle.
    font->GetCharacterRenderInfo('Z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(Rectf(), uv);

    // m_Kerning multiplies the advance: 'A' is 9 wide, so 9 * 2 = 18. 'Y' has no record and stays
    // 0.
    font->m_Kerning = 2.0f;
    EXPECT_FLOAT_EQ(18.0f, font->GetCharacterWidth('A'));
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth('Y'));
    {
        LogCapture log;
        EXPECT_FLOAT_EQ(18.0f, font->GetCharacterWidth('A', 16, 0)); // the font's own size is size 0
        EXPECT_EQ(0u, log.Count());
        // A bitmap font cannot honour size 20 or bold: it logs one warning and returns the same
        // unscaled 18.
        EXPECT_FLOAT_EQ(18.0f, font->GetCharacterWidth('A', 20, kStyleBold));
        EXPECT_EQ(1u, log.CountContaining("Font size and style overrides are only supported for dynamic fonts."));
    }

    struct CaseRow
    {
        int convertCase;
        unsigned character;
        int glyph;
    };
    // Mode 2 lowers, mode 1 raises, and 0 or an unknown mode such as 5 leaves the letter alone.
    // 0x151 cut to a byte would be 0x51, 'Q', and would wrongly be lowered to 'q'.
    const CaseRow rows[] = {
        {2, 'Q', 'q' - 65}, {2, 'q', 'q' - 65}, {1, 'q', 'Q' - 65}, {0, 'Q', 'Q' - 65}, {5, 'Q', 'Q' - 65},
        // Only ASCII letters change: a code above 255 stays whole instead of being cut to a signed byte.
        {2, 0x151, 0x151 - 65}, {2, 0xC9, 0xC9 - 65},
    };
    for (const CaseRow& row : rows)
    {
        font->m_ConvertCase = row.convertCase;
        EXPECT_EQ(row.glyph, font->GetGlyphNo(row.character)) << row.convertCase << " " << row.character;
    }

    EXPECT_FLOAT_EQ(0.1f, font->GetLineSpacing(0));
    font->m_LineSpacing = 20.0f;
    // Spacing scales with the size asked for over the font's own: 20 * 32 / 16 = 40. The next call
    // is the inverse: 40 * 16 / 20 = 32.
    EXPECT_FLOAT_EQ(40.0f, font->GetLineSpacing(32));
    EXPECT_FLOAT_EQ(32.0f, font->GetFontSizeFromSpacing(40.0f));
}

TEST_F(FontTest, KerningKeysCompareWholeCodesAndAreSortedAtLoad)
{
    Font* font = Make<Font>();
    // Stored out of order, with a repeated key: sorted at load, the first of equal keys kept.
    font->m_KerningValues = {{{0x141, 'A'}, 3.0f}, {{0x41, 'A'}, 1.0f}, {{0x41, 'A'}, 9.0f}, {{0x20, 'B'}, 2.0f}};
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*font, &bytes);
    Font* copy = Make<Font>();
    ReadObjectFromVector(copy, bytes);
    ASSERT_EQ(3u, copy->m_KerningValues.size());
    EXPECT_FLOAT_EQ(1.0f, copy->GetKerningOffset(0x41, 'A'));
    EXPECT_FLOAT_EQ(3.0f, copy->GetKerningOffset(0x141, 'A'));
    EXPECT_FLOAT_EQ(2.0f, copy->GetKerningOffset(0x20, 'B'));
    // 0x241 shares its low byte with two stored keys, so 0 shows that no match is made on the low
    // byte alone.
    EXPECT_FLOAT_EQ(0.0f, copy->GetKerningOffset(0x241, 'A'));
}

TEST_F(FontTest, AwakeningDynamicFonts)
{
    int applied = 0;
    static int* s_Applied = nullptr;
    // The hook's lambda captures nothing, so it reaches the local counter through this static
    // pointer, which is set anew on each run.
    s_Applied = &applied;
    GetFontTextMeshHooks().applyToMeshes = [] { ++*s_Applied; };
    LogCapture log;
    Font* font = Make<Font>();
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_Texture = Make<Texture2D>();
    // m_FontNames is still empty, so this awakening logs the error once and falls back to "Arial".
    // It also turns the uninitialised texture into an Alpha8 atlas 256 wide.
    font->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(1u, log.CountContaining("Font does not contain font names!"));
    EXPECT_EQ(std::vector<std::string>{"Arial"}, font->m_FontNames);
    EXPECT_EQ(0, applied); // loaded from a data file: meshes are not refreshed
    EXPECT_EQ(256, TextureOf(font)->GetDataWidth());
    EXPECT_EQ(kTexFormatAlpha8, TextureOf(font)->GetTextureFormat());
    // Awakened again in the default mode, the font counts as changed in place, so the meshes using
    // it are refreshed once.
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, applied);
    // A space has nothing to draw but counts as a character of the font; a control code such as
    // the tab does not.
    EXPECT_TRUE(font->HasCharacter(' '));
    EXPECT_FALSE(font->HasCharacter('\t'));
}

TEST_F(FontTest, OldPixelScaleIsConverted)
{
    Font* font = Make<Font>();
    Texture2D* atlas = Make<Texture2D>();
    ASSERT_TRUE(atlas->InitTexture(64, 32, kTexFormatAlpha8));
    font->m_Texture = atlas;
    // A negative value marks the old form. It is divided by the texture width and made positive,
    // so -16 on a texture 64 wide becomes 0.25.
    font->m_PixelScale = -16.0f; // c = 16 / 64
    font->m_LineSpacing = 2.0f;
    font->m_CharacterRects = {Record(0, 3.0f)};
    font->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(0.25f, font->m_PixelScale);
    // The rectangle is rebuilt from uv and the texture size, and the old vert is dropped: 0.25 *
    // 64 * 0.25 = 4 wide and -0.5 * 32 * 0.25 = -4 high. The width 3 and the line spacing 2 both
    // grow fourfold, to 12 and 8.
    EXPECT_EQ(Rectf(0, 0, 4.0f, -4.0f), font->m_CharacterRects[0].vert);
    EXPECT_FLOAT_EQ(12.0f, font->m_CharacterRects[0].width);
    EXPECT_FLOAT_EQ(8.0f, font->m_LineSpacing);
}

TEST_F(FontTest, BitmapTestFontForLayout)
{
    Font* font = Make<Font>();
    FillBitmapTestFont(*font);
    EXPECT_FLOAT_EQ(4.0f, font->GetCharacterWidth('i'));
    EXPECT_FLOAT_EQ(10.0f, font->GetCharacterWidth('W'));
    EXPECT_FALSE(font->HasCharacterInTexture(' ', 0, 0) && font->GetCharacterWidth(127) != 0.0f);
    Rectf vert, uv;
    bool flipped = false;
    // The glyphs start at the space, so '0' is 48 - 32 = 16. Row 1 begins 12 texels below the top
    // of the 72-high atlas and v counts up from the bottom: (72 - 12) / 72.
    font->GetCharacterRenderInfo('0', 0, 0, vert, uv, flipped); // glyph 16: column 0, row 1
    EXPECT_FLOAT_EQ(0.0f, uv.x);
    EXPECT_FLOAT_EQ(60.0f / 72.0f, uv.y);
    EXPECT_FLOAT_EQ(-2.0f, font->GetKerningOffset('T', 'o'));
}
