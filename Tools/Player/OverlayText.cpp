// OverlayText: FreeType faces of the system font and the words they set for the shell's views.
#include "Tools/Player/OverlayText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/App/VeltoAppController.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The faces, opened once for the process: regular and bold. A face that fails to open stays null.
struct OverlayFaces
{
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};

    OverlayFaces()
    {
        // When the library cannot start, both faces stay null, so At returns null and measuring
        // and drawing fall back to zero width and a plain box.
        if (FT_Init_FreeType(&library) != 0)
        {
            library = nullptr;
            return;
        }
        static const char* const kFiles[2][2] = {{"LiberationSans-Regular.ttf", "DejaVuSans.ttf"},
                                                 {"LiberationSans-Bold.ttf", "DejaVuSans-Bold.ttf"}};
        // The file loop lies outside the folder loop, so Liberation Sans in a late folder still
        // wins over DejaVu Sans in an early one. Once a face is open, the folder loop's condition
        // skips whatever is left for that weight.
        for (int weight = 0; weight < 2; ++weight)
            for (const char* file : kFiles[weight])
                for (const char* const* dir = VeltoFontDirs(); *dir != nullptr && faces[weight] == nullptr; ++dir)
                {
                    const std::string path = std::string(*dir) + "/" + file;
                    if (FT_New_Face(library, path.c_str(), 0, &faces[weight]) != 0)
                        faces[weight] = nullptr;
                }
        if (faces[0] == nullptr && faces[1] == nullptr)
            printf_console("velto-player: no system font (Liberation Sans or DejaVu Sans); the shell's views "
                           "show no words\n");
    }
    ~OverlayFaces()
    {
        // The faces go before the library: FT_Done_FreeType destroys the faces it still holds, and
        // releasing one after that would touch freed memory.
        for (FT_Face face : faces)
            if (face != nullptr)
                FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    // The face of that weight at that size, or the other weight when it is missing.
    FT_Face At(bool bold, float pixelSize)
    {
        FT_Face face = faces[bold ? 1 : 0] != nullptr ? faces[bold ? 1 : 0] : faces[bold ? 0 : 1];
        if (face == nullptr)
            return nullptr;
        // The rounded size is kept from 1 to 512, so 0.3 asks for 1 pixel rather than 0.
        const FT_UInt pixels = FT_UInt(std::clamp(std::lround(pixelSize), 1L, 512L));
        // The size is state of the shared face, not of the caller. A later At call for the same
        // face changes the metrics and glyphs that an earlier caller still sees through its
        // pointer.
        if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
            return nullptr;
        return face;
    }
};

OverlayFaces& Faces()
{
    // Built on the first call, so the font folders are searched when text is first needed and the
    // console line about missing fonts appears at most once.
    static OverlayFaces s_Faces;
    return s_Faces;
}

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& utf8)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        uint32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text is invalid, which also keeps the loop below
        // from reading past the string.
        bool valid = length > 0 && i + size_t(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(utf8[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(valid ? point : 0xFFFD);
        // After a broken sequence only one byte is skipped, so a valid character right behind it
        // is still read. E2 82 at the end of the text therefore gives two U+FFFD.
        i += valid ? size_t(length) : 1;
    }
    return points;
}

// The face's kerning between two glyphs in 26.6 pixels; none after the line's start or for a missing glyph.
FT_Pos Kerning(FT_Face face, FT_UInt previous, FT_UInt glyph)
{
    FT_Vector kern{};
    if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face) &&
        FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern) == 0)
        return kern.x;
    return 0;
}

// Pen positions in 26.6 pixels, with the face's kerning.
float LineAdvance(FT_Face face, const std::vector<uint32_t>& points)
{
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (uint32_t point : points)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, point);
        pen += Kerning(face, previous, glyph);
        // A glyph that fails to load adds no advance, just as in DrawLine; the two must step the
        // pen alike, or centred and right-aligned lines would be misplaced.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0)
            pen += face->glyph->advance.x;
        previous = glyph;
    }
    return float(pen) / 64.0f;
}

// Draws one line with its pen starting at `penX` and its baseline at `baseline` (pixels from the top).
void DrawLine(FT_Face face, const std::vector<uint32_t>& points, float penX, int baseline, const float ink[3],
              OverlayPicture& picture)
{
    FT_Pos pen = FT_Pos(std::lround(penX * 64.0f));
    FT_UInt previous = 0;
    for (uint32_t point : points)
    {
        const FT_UInt glyph = FT_Get_Char_Index(face, point);
        pen += Kerning(face, previous, glyph);
        // Set before the load can fail, so the next glyph is kerned against the same neighbour as
        // in LineAdvance.
        previous = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Adding 32, half a pixel in 26.6, rounds the pen to the nearest pixel: 100 (1.56 pixels)
        // gives 132 >> 6 = 2. The glyph's own left bearing is added after that.
        const int left = int((pen + 32) >> 6) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while picture rows count downwards, hence
        // the subtraction.
        const int top = baseline - slot->bitmap_top;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                {
                    const int x = left + int(column), y = top + int(row);
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                        continue;
                    // Rows are stepped by pitch, not width, because a bitmap row may carry padding
                    // bytes.
                    const float cover = float(bitmap.buffer[int(row) * bitmap.pitch + int(column)]) / 255.0f;
                    uint8_t* p = picture.rgba.data() + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
                    // Mixes the ink over what is already there by coverage: black ink at 128 of
                    // 255 over white leaves 127. Alpha is not touched and stays 255.
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(std::lround(float(p[c]) * (1.0f - cover) + ink[c] * 255.0f * cover));
                }
        pen += slot->advance.x;
    }
}
} // namespace

bool HasOverlayFont()
{
    return Faces().At(false, 13.0f) != nullptr;
}

float MeasureOverlayText(const std::string& utf8, float pixelSize, bool bold)
{
    FT_Face face = Faces().At(bold, pixelSize);
    return face != nullptr ? LineAdvance(face, CodePoints(utf8)) : 0.0f;
}

std::vector<std::string> WrapOverlayText(const std::string& utf8, float pixelSize, bool bold, float width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    // The bound includes the size itself, where find and substr are still valid; the last word
    // then moves `at` one past it and ends the loop. Empty text gives no lines.
    while (at <= utf8.size())
    {
        const size_t space = std::min(utf8.find(' ', at), utf8.size());
        const std::string word = utf8.substr(at, space - at);
        at = space + 1;
        // Leading, trailing and repeated spaces make empty words, which are dropped, so words on a
        // line are joined by exactly one space.
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The whole candidate line is measured again so that kerning and the space count. With
        // 30-pixel words and a 4-pixel space, a width of 70 holds two words (64) and sends the
        // third (98) to the next line.
        if (!line.empty() && MeasureOverlayText(longer, pixelSize, bold) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = longer;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

namespace
{
// A small inset keeps left and right aligned words off the box's edge.
float TextInset(const OverlayTextStyle& style)
{
    // Half the text size in whole pixels: 13 gives 6.5, rounded to 7, so a wrapped box 200 wide
    // leaves 186 for words.
    return std::round(style.pixelSize * 0.5f);
}
} // namespace

std::vector<std::string> WrapOverlayBox(const std::string& utf8, const OverlayTextStyle& style, float width)
{
    return WrapOverlayText(utf8, style.pixelSize, style.bold, width - 2 * TextInset(style));
}

OverlayPicture SetOverlayText(const std::string& utf8, const OverlayTextStyle& style, int width, int height, float r,
                              float g, float b)
{
    OverlayPicture picture;
    // Negative sizes become 0 before the conversion to size_t, where they would turn into huge
    // values.
    picture.width = std::max(0, width);
    picture.height = std::max(0, height);
    picture.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
    const uint8_t fill[4] = {uint8_t(std::lround(r * 255.0f)), uint8_t(std::lround(g * 255.0f)),
                             uint8_t(std::lround(b * 255.0f)), 255};
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        std::copy(fill, fill + 4, picture.rgba.begin() + long(i));
    FT_Face face = Faces().At(style.bold, style.pixelSize);
    if (face == nullptr || picture.width == 0 || picture.height == 0)
        return picture;
    const float inset = TextInset(style);
    // Wrapping sizes the shared face again through MeasureOverlayText, but with this style's
    // weight and size, so the metrics read below still fit `face`.
    const std::vector<std::string> lines =
        style.wrap ? WrapOverlayBox(utf8, style, float(width)) : std::vector<std::string>{utf8};
    const float ascender = float(face->size->metrics.ascender) / 64.0f;
    // FreeType gives the descender as a negative distance below the baseline; it is negated to add
    // to the block's height.
    const float descender = float(-face->size->metrics.descender) / 64.0f;
    const float lineHeight = float(face->size->metrics.height) / 64.0f;
    // The block of lines centred down the box: its cap-to-descender span in the middle.
    const float block = ascender + descender + lineHeight * float(lines.size() > 0 ? lines.size() - 1 : 0);
    // With ascender 12, descender 3, line height 15 and two lines in a box 60 high, the block is
    // 30 and the baselines fall at 27 and 42. A block taller than the box starts above it and
    // DrawLine cuts the excess.
    float baseline = (float(height) - block) / 2.0f + ascender;
    const float ink[3] = {style.r, style.g, style.b};
    for (const std::string& line : lines)
    {
        const std::vector<uint32_t> points = CodePoints(line);
        const float advance = LineAdvance(face, points);
        const float penX = style.align == OverlayAlign::kLeft    ? inset
                           : style.align == OverlayAlign::kRight ? float(width) - inset - advance
                                                                 : (float(width) - advance) / 2.0f;
        DrawLine(face, points, std::round(penX), int(std::lround(baseline)), ink, picture);
        // The baseline is kept as a float and rounded only for drawing, so rounding errors do not
        // add up from line to line.
        baseline += lineHeight;
    }
    return picture;
}
