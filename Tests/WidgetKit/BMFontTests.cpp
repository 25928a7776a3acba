// Bitmap font data: glyph lookup and creation, kerning pairs, trimming, symbols against their atlas, and
// damaged stored tables.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitTextFixture.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/BMFont.h"

namespace
{
using kit::BMFont;
using kit::BMGlyph;
using kit::ZUDAText;

class BMFontTest : public KitTextFixture
{
};

TEST_F(BMFontTest, GlyphLookupCreatesOnlyWhenAsked)
{
    zx::Ref<BMFont> font = zx::New<BMFont>();
    EXPECT_FALSE(font->get_isValid());
    EXPECT_EQ(0, font->get_glyphCount());
    EXPECT_EQ(16, font->get_charSize());
    zx::Ref<BMGlyph> a = zx::New<BMGlyph>();
    a->index = 65;
    // The glyph goes straight into the stored list before the first lookup, and GetGlyph must hand
    // back that same object, not a copy.
    font->get_glyphs()->Add(a);
    EXPECT_EQ(a.Get(), font->GetGlyph(65).Get());
    EXPECT_TRUE(font->GetGlyph(66, false).IsNull());
    EXPECT_EQ(1, font->get_glyphCount());
    // Asking with true fills the gap: the new glyph takes the requested index and joins the list,
    // so a later plain lookup returns the same object.
    zx::Ref<BMGlyph> b = font->GetGlyph(66, true);
    ASSERT_FALSE(b.IsNull());
    EXPECT_EQ(66, b->index);
    EXPECT_EQ(2, font->get_glyphCount());
    EXPECT_EQ(b.Get(), font->GetGlyph(66).Get());
    font->Clear();
    EXPECT_EQ(0, font->get_glyphCount());
    EXPECT_TRUE(font->GetGlyph(65).IsNull());
}

TEST_F(BMFontTest, KerningPairs)
{
    zx::Ref<BMGlyph> v = zx::New<BMGlyph>();
    EXPECT_EQ(0, v->GetKerning(65)); // no list
    v->SetKerning(86, -2);
    v->SetKerning(86, -2);
    // One pair takes two entries, the previous character and then the amount. Setting 86 twice
    // still leaves 2 entries, not 4.
    ASSERT_EQ(2, v->kerning->Count());
    EXPECT_EQ(-2, v->GetKerning(86));
    v->SetKerning(0, 5);
    EXPECT_EQ(0, v->GetKerning(0)); // no previous character, no kerning
    // A stored list of odd length: the unpaired last entry is not read as a pair.
    v->kerning->Clear();
    v->kerning->Add(65);
    v->kerning->Add(-3);
    // 65 and -3 form a pair; 70 sits at index 2 with no amount at index 3, so its lookup gives 0.
    v->kerning->Add(70);
    EXPECT_EQ(-3, v->GetKerning(65));
    EXPECT_EQ(0, v->GetKerning(70));
}

TEST_F(BMFontTest, TrimmingKeepsTheVisiblePartInPlace)
{
    // Trim changes the glyph in place, so each cut starts from a fresh one covering x 10 to 30 and
    // y 20 to 30.
    auto glyph = [] {
        zx::Ref<BMGlyph> g = zx::New<BMGlyph>();
        g->x = 10;
        g->y = 20;
        g->width = 20;
        g->height = 10;
        g->offsetX = 3;
        g->offsetY = 4;
        return g;
    };
    zx::Ref<BMGlyph> g = glyph();
    // The limits are left, top, right and bottom. A left limit of 12 cuts two columns: x goes from
    // 10 to 12, width from 20 to 18, and offsetX from 3 to 5 so that the remaining pixels are
    // drawn where they were.
    g->Trim(12, 0, 1000, 1000);
    EXPECT_EQ(12, g->x);
    EXPECT_EQ(18, g->width);
    EXPECT_EQ(5, g->offsetX);
    g = glyph();
    g->Trim(0, 0, 25, 1000);
    EXPECT_EQ(15, g->width);
    g = glyph();
    // Both vertical edges are cut: y moves from 20 to 22, the height becomes 27 - 22 = 5, and only
    // the two rows lost at the top add to offsetY.
    g->Trim(0, 22, 1000, 27);
    EXPECT_EQ(22, g->y);
    EXPECT_EQ(5, g->height);
    EXPECT_EQ(6, g->offsetY);
}

TEST_F(BMFontTest, SymbolsTakeTheirSpriteMetricsFromTheAtlas)
{
    zx::Ref<kit::UIFont> font = MakeBitmapFont(true);
    zx::Ref<kit::BMSymbol> smile = (*font->get_symbols())[0];
    EXPECT_EQ(2, smile->get_length());
    ASSERT_TRUE(smile->Validate(font->get_atlas()));
    EXPECT_EQ(23, smile->get_advance());
    EXPECT_EQ(1, smile->get_offsetX());
    EXPECT_EQ(3, smile->get_offsetY());
    EXPECT_FLOAT_EQ(4.0f / 64.0f, smile->get_uvRect().get_xMin());
    // An earlier success does not carry over to a null atlas.
    EXPECT_FALSE(smile->Validate(nullptr));

    zx::Ref<kit::BMSymbol> missing = zx::New<kit::BMSymbol>();
    missing->sequence = zx::Str(":(");
    EXPECT_FALSE(missing->Validate(font->get_atlas())); // no sprite name
    missing->spriteName = zx::Str("frown");
    EXPECT_FALSE(missing->Validate(font->get_atlas()));

    // The two numbers are the start offset and the text length. The two-character symbol starting
    // at 1 ends at 3, which just fits.
    EXPECT_EQ(smile.Get(), font->MatchSymbol(zx::Str("a:)"), 1, 3).Get());
    EXPECT_TRUE(font->MatchSymbol(zx::Str("a:)"), 1, 2).IsNull()); // runs past the length given
    EXPECT_TRUE(font->MatchSymbol(zx::Str("a:("), 1, 3).IsNull());
}

TEST_F(BMFontTest, AFontInAnAtlasSpriteTakesItsUntrimmedAreaAndTrimsItsGlyphs)
{
    zx::Ref<kit::UIFont> font = MakeBitmapFont(true);
    EXPECT_EQ(api::Rect(0, 0, 1, 1), font->get_uvRect()); // no sprite named yet
    zx::Ref<kit::UISpriteData> sprite = zx::New<kit::UISpriteData>();
    sprite->name = zx::Str("glyphs");
    sprite->SetRect(10, 12, 40, 30);
    sprite->SetPadding(2, 0, 1, 3);
    font->get_atlas()->get_spriteList()->Add(sprite);
    font->get_bmFont()->set_spriteName(zx::Str("glyphs"));
    // Padding widens the sprite's rectangle back to its untrimmed size: x is 10 - 2 = 8, y is 12 -
    // 3 = 9, the width 40 + 2 + 1 = 43 and the height 30 + 0 + 3 = 33.
    const api::Rect expected = kit::ZUDAMath::ConvertToTexCoords(api::Rect(8, 9, 43, 33), 64, 64);
    EXPECT_EQ(expected, font->get_uvRect());
    // Trimmed to (2, 3)–(42, 33) of the untrimmed area: "!" at (16, 32) keeps one row.
    zx::Ref<BMGlyph> bang = font->get_bmFont()->GetGlyph('!');
    EXPECT_EQ(16, bang->x);
    EXPECT_EQ(1, bang->height);
    zx::Ref<BMGlyph> space = font->get_bmFont()->GetGlyph(' ');
    EXPECT_EQ(2, space->x);
    EXPECT_EQ(6, space->width);
    EXPECT_EQ(3, space->offsetX);

    // A sprite name the atlas lacks is forgotten; the font draws with the whole texture.
    zx::Ref<kit::UIFont> other = MakeBitmapFont(true);
    other->get_bmFont()->set_spriteName(zx::Str("missing"));
    EXPECT_EQ(api::Rect(0, 0, 1, 1), other->get_uvRect());
    // Only the area was read since the name was set, so that read is what clears the name; this
    // check has to follow it.
    EXPECT_TRUE(zx::String::IsNullOrEmpty(other->get_bmFont()->get_spriteName()));
}

TEST_F(BMFontTest, RepeatedGlyphIndexKeepsTheFirstWithAWarning)
{
    zx::Ref<BMFont> font = zx::New<BMFont>();
    for (int advance : {10, 20})
    {
        zx::Ref<BMGlyph> g = zx::New<BMGlyph>();
        g->index = 'A';
        g->advance = advance;
        font->get_glyphs()->Add(g);
    }
    zx::Ref<BMGlyph> b = zx::New<BMGlyph>();
    b->index = 'B';
    font->get_glyphs()->Add(b);
    // The capture must begin before the first lookup, which is what logs the warning. The second
    // lookup adds none, hence a count of exactly one; 65 is the code of 'A'.
    LogCapture cap;
    EXPECT_EQ(10, font->GetGlyph('A')->advance);
    EXPECT_EQ(b.Get(), font->GetGlyph('B').Get()); // later glyphs still found
    EXPECT_EQ(1u, cap.CountContaining("glyph 65 is stored more than once")) << cap.All();
}

TEST_F(BMFontTest, DamagedTablesLayOutWithoutHarm)
{
    UseBitmapFont();
    zx::Ref<BMFont> bm = ZUDAText::bitmapFont->get_bmFont();
    bm->set_texWidth(0);
    bm->set_texHeight(-5);
    // GetGlyph returns the stored glyph itself, so these edits reach the layout calls below.
    zx::Ref<BMGlyph> g = bm->GetGlyph('a');
    g->width = -40;
    g->height = -3;
    g->x = 100000;
    g->advance = -1000;
    bm->GetGlyph('b')->kerning = nullptr;
    auto verts = NewVerts();
    auto uvs = NewUVs();
    ZUDAText::regionWidth = 50;
    ZUDAText::Print(zx::Str("ab\nba [u]ab"), verts, uvs, NewCols());
    // Even with a texture size of 0 by -5, no coordinate may come out infinite or NaN.
    for (int i = 0; i < uvs->size; ++i)
        EXPECT_TRUE(std::isfinite((*uvs)[i].x) && std::isfinite((*uvs)[i].y));
    zx::Ref<zx::String> wrapped;
    // The results of wrapping and measuring are not compared with anything; the calls only have to
    // return despite an advance of -1000.
    ZUDAText::WrapText(zx::Str("abababab ab"), wrapped);
    ZUDAText::CalculatePrintedSize(zx::Str("abab"));

    // A font without a glyph table lays out nothing.
    ZUDAText::bitmapFont->set_bmFont(nullptr);
    // A new list is needed, since the earlier print may have left vertices in the old one and the
    // count must be 0.
    verts = NewVerts();
    ZUDAText::Print(zx::Str("ab"), verts, nullptr, nullptr);
    EXPECT_EQ(0, verts->size);
    EXPECT_FLOAT_EQ(0.0f, ZUDAText::GetGlyphWidth('a', 0));
}
} // namespace
