// FreeType faces: glyphs of Debian's Liberation Sans against direct FreeType calls with the same face,
// size, flags and transform; synthetic bold and italic; monochrome mode; embedded faces, nameless and
// broken ones; family names with " Bold".
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const std::string kLiberationRegular = std::string(kLiberationFolder) + "/LiberationSans-Regular.ttf";
const std::string kLiberationBold = std::string(kLiberationFolder) + "/LiberationSans-Bold.ttf";

struct Glyph
{
    std::vector<uint8_t> pixels; // rows top to bottom, tight
    unsigned width = 0, height = 0;
    int left = 0, top = 0;
    float advance = 0.0f;
};

// The glyph as FreeType gives it directly.
Glyph DirectGlyph(const std::string& path, unsigned character, int size, FT_Int32 flags, FT_Fixed xx, FT_Fixed xy)
{
    Glyph g;
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    EXPECT_EQ(0, FT_New_Face(library, path.c_str(), 0, &face));
    FT_Matrix m{xx, xy, 0, 0x10000};
    FT_Set_Transform(face, &m, nullptr);
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, character), flags);
    FT_Render_Glyph(face->glyph, FT_Render_Mode(FT_LOAD_TARGET_MODE(flags)));
    const FT_Bitmap& b = face->glyph->bitmap;
    g.width = b.width;
    g.height = b.rows;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = std::floor(float(face->glyph->metrics.horiAdvance) / 64.0f + 0.5f);
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
        for (unsigned row = 0; row < b.rows; ++row)
            g.pixels.insert(g.pixels.end(), b.buffer + row * b.pitch, b.buffer + row * b.pitch + b.width);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return g;
}

Glyph EngineGlyph(Font* font, unsigned character, int size, unsigned style)
{
    Glyph g;
    unsigned pitch = 0;
    Rectf vert;
    const uint8_t* pixels = font->GetCharacterBitmap(g.width, g.height, pitch, vert, g.advance, character, size, style);
    g.left = int(vert.x);
    g.top = int(vert.y + font->m_Ascent);
    if (pixels)
        for (unsigned row = 0; row < g.height; ++row)
            g.pixels.insert(g.pixels.end(), pixels + row * pitch, pixels + row * pitch + g.width);
    return g;
}

void ExpectSameGlyph(const Glyph& expected, const Glyph& actual, const char* what)
{
    EXPECT_EQ(expected.width, actual.width) << what;
    EXPECT_EQ(expected.height, actual.height) << what;
    EXPECT_EQ(expected.left, actual.left) << what;
    EXPECT_EQ(expected.top, actual.top) << what;
    EXPECT_EQ(expected.advance, actual.advance) << what;
    EXPECT_TRUE(expected.pixels == actual.pixels) << what;
}

// The engine's services, with a built-in font of the test's choosing.
class BuiltinFontServices : public IFontServices
{
public:
    BuiltinFontServices(IFontServices* inner, Font* builtin) : m_Inner(inner), m_Builtin(builtin) {}
    bool IsGlyphTexture(const Font& f) override { return m_Inner && m_Inner->IsGlyphTexture(f); }
    bool ResetGlyphTexture(Font& f, int w, int h, bool keep) override
    {
        return m_Inner && m_Inner->ResetGlyphTexture(f, w, h, keep);
    }
    void WriteGlyph(Font& f, int x, int y, int w, int h, int pitch, const uint8_t* p, bool defer) override
    {
        if (m_Inner)
            m_Inner->WriteGlyph(f, x, y, w, h, pitch, p, defer);
    }
    void UploadGlyphTexture(Font& f) override
    {
        if (m_Inner)
            m_Inner->UploadGlyphTexture(f);
    }
    int GetAtlasDataWidth(const Font& f) override { return m_Inner ? m_Inner->GetAtlasDataWidth(f) : 0; }
    Font* GetBuiltinFont() override { return m_Builtin; }
    void InvokeTextureRebuilt(Font& f) override
    {
        if (m_Inner)
            m_Inner->InvokeTextureRebuilt(f);
    }

private:
    IFontServices* m_Inner;
    Font* m_Builtin;
};

class DynamicFontFreeTypeTest : public FontFixture
{
};
} // namespace

// Font references are equal only with the same family and style, and order by family before style.
TEST(FontRef, EqualityAndOrderFollowTheFamilyThenTheStyle)
{
    const FontRef plain("Liberation Sans", 0);
    EXPECT_TRUE(plain == FontRef("Liberation Sans", 0));
    EXPECT_FALSE(plain == FontRef("Liberation Sans", kStyleBold));
    EXPECT_FALSE(plain == FontRef("Liberation Serif", 0));
    EXPECT_TRUE(FontRef("A", kStyleBold) < FontRef("B", 0));
    EXPECT_TRUE(plain < FontRef("Liberation Sans", kStyleItalic));
    EXPECT_FALSE(plain < plain);
}

TEST_F(DynamicFontFreeTypeTest, ArialIsLiberationSansAsFreeTypeRendersIt)
{
    UseDebianFonts();
    Font* font = NewDynamicFont({"Arial"});
    font->m_Ascent = 15.0f;
    for (unsigned c : {unsigned('A'), unsigned('g'), unsigned('%')})
    {
        ExpectSameGlyph(DirectGlyph(kLiberationRegular, c, 32, FT_LOAD_NO_HINTING, 0x10000, 0),
                        EngineGlyph(font, c, 32, 0), "regular");
        // Arial's bold is a face of its own: no synthetic widening.
        ExpectSameGlyph(DirectGlyph(kLiberationBold, c, 32, FT_LOAD_NO_HINTING, 0x10000, 0),
                        EngineGlyph(font, c, 32, kStyleBold), "bold face");
    }
    unsigned w = 0, h = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* pixels = font->GetCharacterBitmap(w, h, pitch, vert, advance, 'A', 32, 0);
    ASSERT_NE(nullptr, pixels);
    EXPECT_FLOAT_EQ(float(DirectGlyph(kLiberationRegular, 'A', 32, FT_LOAD_NO_HINTING, 0x10000, 0).top) - 15.0f, vert.y);
    EXPECT_FLOAT_EQ(-float(h), vert.height);
    // The built-in size limit: no bitmap for a size past the cache's largest texture.
    EXPECT_EQ(nullptr, font->GetCharacterBitmap(w, h, pitch, vert, advance, 'A', 99999, 0));
    EXPECT_EQ(0u, w * h);
}

TEST_F(DynamicFontFreeTypeTest, SyntheticBoldItalicAndMonochrome)
{
    // Liberation Sans embedded alone (no font folders): bold and italic are made by a transform.
    Font* font = NewDynamicFont({"Liberation Sans"}, 16, ReadFontBytes(kLiberationRegular));
    const Glyph plain = EngineGlyph(font, 'H', 40, 0);
    const Glyph bold = EngineGlyph(font, 'H', 40, kStyleBold);
    ExpectSameGlyph(DirectGlyph(kLiberationRegular, 'H', 40, FT_LOAD_NO_HINTING, 0x14000, 0), bold, "bold");
    EXPECT_NEAR(1.25f * float(plain.width), float(bold.width), 2.0f);
    EXPECT_EQ(plain.advance, bold.advance);
    const Glyph italic = EngineGlyph(font, 'H', 40, kStyleItalic);
    ExpectSameGlyph(DirectGlyph(kLiberationRegular, 'H', 40, FT_LOAD_NO_HINTING, 0x10000, 0x4000), italic, "italic");
    EXPECT_GT(italic.width, plain.width);

    font->m_FontRenderingMode = 2;
    const Glyph mono = EngineGlyph(font, 'H', 40, 0);
    ASSERT_FALSE(mono.pixels.empty());
    std::set<uint8_t> levels(mono.pixels.begin(), mono.pixels.end());
    EXPECT_EQ((std::set<uint8_t>{0, 255}), levels);
    font->m_FontRenderingMode = 1;
    ExpectSameGlyph(DirectGlyph(kLiberationRegular, 'H', 40, FT_LOAD_DEFAULT, 0x10000, 0), EngineGlyph(font, 'H', 40, 0),
                    "hinted");
}

TEST_F(DynamicFontFreeTypeTest, EmbeddedFaces)
{
    Font* bold = NewDynamicFont({"Display"}, 16, ReadFontBytes(kLiberationBold));
    EXPECT_EQ((std::vector<std::string>{"Liberation Sans", "Display"}), bold->m_FontNames);
    auto& faces = bold->GetDynamicData().Faces();
    ASSERT_EQ(1u, faces.count(FontRef("Liberation Sans", kStyleBold)));
    ASSERT_EQ(1u, faces.count(FontRef("Liberation Sans", 0)));
    EXPECT_NE(nullptr, faces[FontRef("Liberation Sans", 0)]);
    EXPECT_NE(faces[FontRef("Liberation Sans", 0)], faces[FontRef("Liberation Sans", kStyleBold)]);

    Font* nameless = NewDynamicFont({"Arial"}, 16, ReadFontBytes(FontFixturePath("nameless.ttf")));
    EXPECT_EQ("Unreadeable font name.", nameless->m_FontNames.front());

    for (const char* bad : {"garbage.ttf", "fonts/g_truncated.ttf"})
    {
        LogCapture log;
        Font* broken = NewDynamicFont({"Broken"}, 16, ReadFontBytes(FontFixturePath(bad)));
        EXPECT_EQ(1u, log.CountContaining("Failed to load font from memory")) << bad;
        EXPECT_TRUE(broken->GetDynamicData().Faces().empty()) << bad;
        const uint16_t text[] = {'A', 'b'};
        EXPECT_TRUE(broken->CacheFontForText(text, 2)) << bad;
        EXPECT_FLOAT_EQ(0.0f, broken->GetCharacterWidth('A')) << bad; // an empty glyph
    }
}

TEST_F(DynamicFontFreeTypeTest, FamilyFacesAndFallbacks)
{
    // "X Bold" has no face of its own: the bold face of "X" serves it.
    m_Host.Set({FontFixturePath("")});
    Font* font = NewDynamicFont({"X Bold"});
    FontFace face = font->GetDynamicData().GetFaceForCharacter(font->m_FontNames, font->m_FallbackFonts, 0, 'A');
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ("X", face->family_name);
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
    // A character no face has falls through every family to null.
    EXPECT_EQ(nullptr, font->GetDynamicData().GetFaceForCharacter(font->m_FontNames, font->m_FallbackFonts, 0, 0x4E2D));

    // A fallback font's faces serve a family this font does not have.
    Font* owner = NewDynamicFont({"Liberation Sans"}, 16, ReadFontBytes(kLiberationRegular));
    Font* user = NewDynamicFont({"Liberation Sans"});
    user->m_FallbackFonts.push_back(PPtr<Font>(owner));
    EXPECT_EQ(owner->GetDynamicData().Faces()[FontRef("Liberation Sans", 0)],
              user->GetDynamicData().GetFaceForCharacter(user->m_FontNames, user->m_FallbackFonts, 0, 'A'));
    EXPECT_TRUE(user->GetDynamicData().Faces().empty()); // borrowed, not copied
}

TEST_F(DynamicFontFreeTypeTest, BitmapStrikeFace)
{
    // A bitmap-only face: its glyphs are 1-bit bitmaps, converted to 0 and 255.
    Font* font = NewDynamicFont({"Strike"}, 8, ReadFontBytes(FontFixturePath("strike.bdf")));
    EXPECT_EQ("Fixture Strike", font->m_FontNames.front());
    const Glyph a = EngineGlyph(font, 'A', 8, 0);
    ASSERT_EQ(8u, a.width);
    ASSERT_EQ(8u, a.height);
    EXPECT_EQ(8.0f, a.advance);
    const uint8_t rows[8] = {0xFF, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81, 0x81};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            ASSERT_EQ((rows[y] >> (7 - x)) & 1 ? 255 : 0, a.pixels[y * 8 + x]) << x << "," << y;
    // The smallest glyph there is, one pixel, still renders.
    const Glyph dot = EngineGlyph(font, '.', 8, 0);
    EXPECT_EQ(1u, dot.width);
    EXPECT_EQ(1u, dot.height);
    EXPECT_EQ(std::vector<uint8_t>{255}, dot.pixels);
    EXPECT_EQ(2.0f, dot.advance);
    // No strike of another size: nothing renders, and the cache keeps an empty glyph.
    EXPECT_TRUE(EngineGlyph(font, 'A', 12, 0).pixels.empty());
    const uint16_t text[] = {'A', 'B'};
    ASSERT_TRUE(font->CacheFontForText(text, 2));
    EXPECT_FLOAT_EQ(5.0f, font->GetCharacterWidth('B'));
}

// A font that has no face for a character gets the built-in font's glyph, looked up by this font's own
// family names; one that has a face keeps its own glyph; the built-in font finds no further fallback.
TEST_F(DynamicFontFreeTypeTest, CharactersWithoutAFaceFallBackToTheBuiltinFont)
{
    // No font folders: the only faces are the embedded ones.
    Font* builtin = NewDynamicFont({"Liberation Sans"}, 16, ReadFontBytes(kLiberationRegular));
    Font* strike = NewDynamicFont({"Liberation Sans"}, 8, ReadFontBytes(FontFixturePath("strike.bdf")));
    Font* named = NewDynamicFont({"Liberation Sans"});
    Font* unrelated = NewDynamicFont({"Strike"}, 8, ReadFontBytes(FontFixturePath("strike.bdf")));
    IFontServices* engine = GetFontServices();
    BuiltinFontServices services(engine, builtin);
    SetFontServices(&services);
    const Glyph liberationG = DirectGlyph(kLiberationRegular, 'g', 8, FT_LOAD_NO_HINTING, 0x10000, 0);
    const Glyph liberationA = DirectGlyph(kLiberationRegular, 'A', 8, FT_LOAD_NO_HINTING, 0x10000, 0);
    const struct
    {
        const char* what;
        Font* font;
        unsigned character;
        const Glyph* expected; // null: the strike's own 8 × 8 'A'; `empty`: no glyph
        bool empty;
    } cases[] = {
        {"own face", strike, 'A', nullptr, false},
        {"missing from the strike", strike, 'g', &liberationG, false},
        {"no face at all", named, 'A', &liberationA, false},
        {"a family the built-in font lacks", unrelated, 'g', nullptr, true},
        {"missing from the built-in font itself", builtin, 0x4E2D, nullptr, true},
    };
    for (const auto& c : cases)
    {
        const Glyph g = EngineGlyph(c.font, c.character, 8, 0);
        if (c.empty)
        {
            EXPECT_TRUE(g.pixels.empty()) << c.what;
        }
        else if (!c.expected)
        {
            EXPECT_EQ(8u, g.width) << c.what;
            EXPECT_EQ(8u, g.height) << c.what;
            EXPECT_EQ(8.0f, g.advance) << c.what;
        }
        else
        {
            EXPECT_EQ(c.expected->width, g.width) << c.what;
            EXPECT_EQ(c.expected->height, g.height) << c.what;
            EXPECT_EQ(c.expected->advance, g.advance) << c.what;
            EXPECT_TRUE(c.expected->pixels == g.pixels) << c.what;
        }
    }
    SetFontServices(engine);
}
