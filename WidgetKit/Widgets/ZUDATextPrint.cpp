// Printing: a wrapped text into quads (positions, texture coordinates, colours) with markup, symbols,
// gradient and tint, and the alignment of each finished line within the rectangle.
#include "WidgetKit/Widgets/ZUDAText.h"

#include <algorithm>

#include "Runtime/Export/ScriptApi/Mathf.h"

namespace kit
{
namespace
{
// The corner order, lower left, upper left, upper right, lower right, is the one the texture
// coordinates and colours are added in. Changing it here alone would turn or mirror the image on
// the quad.
void PrintQuad(ZUDAText::VertList& verts, float x0, float y0, float x1, float y1)
{
    verts.Add(api::Vector3(x0, y0, 0.0f));
    verts.Add(api::Vector3(x0, y1, 0.0f));
    verts.Add(api::Vector3(x1, y1, 0.0f));
    verts.Add(api::Vector3(x1, y0, 0.0f));
}

// The count is in vertices: 4 for a plain quad, 16 for a bold glyph.
void PrintRepeat(ZUDAText::ColorList32& cols, const api::Color32& c, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        cols.Add(c);
}

// The gradient colour at a glyph's edge: fraction of the rendered size from bottom to top.
api::Color32 PrintGradientAt(const api::Color& bottom, const api::Color& top, float sizePD, float edgeY)
{
    // edgeY is measured from the top of the line and is negative downwards. With sizePD 20 and a
    // scale of 1, an edge at 0 gives 1 (top colour), -5 gives 0.75 and -20 gives 0 (bottom
    // colour). Callers leave the line's own y out, so each line runs through the whole gradient.
    const float f = (sizePD + edgeY / ZUDAText::fontScale) / sizePD;
    return api::Color32(api::Color::Lerp(bottom, top, f));
}
} // namespace

// Appends to the lists without clearing them. The three lists run in parallel, one entry per
// vertex, so a branch that adds a quad has to add four entries to each list that is present.
// Texture coordinates and colours may be null; without a vertex list nothing is printed.
void ZUDAText::Print(zx::Ref<zx::String> text, zx::Ref<VertList> vertsRef, zx::Ref<UVList> uvsRef, zx::Ref<ColorList32> colsRef)
{
    if (zx::String::IsNullOrEmpty(text) || vertsRef.IsNull())
        return;
    const FontAccess fonts = ResolveFonts();
    VertList& verts = *vertsRef.Get();
    UVList* uvs = uvsRef.Get();
    ColorList32* cols = colsRef.Get();
    ColorList& colors = *mColors.Get();

    int32_t indexOffset = verts.size;
    PrepareWith(fonts, text);
    colors.Clear();
    // White at the base of the stack leaves the tint unchanged when multiplied with it.
    colors.Add(api::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mAlpha = 1.0f;

    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    int32_t prev = 0;
    float x = 0.0f;
    float y = 0.0f;
    const float sizePD = static_cast<float>(finalSize) * pixelDensity;
    // These colours hold until the first markup symbol, after which they are computed anew from
    // the colour stack.
    api::Color gb = tint * gradientBottom;
    api::Color gt = tint * gradientTop;
    api::Color32 uc = api::Color32(tint);
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;

    api::Rect uvRect;
    float invX = 0.0f, invY = 0.0f;
    if (fonts.bitmap && fonts.font != nullptr)
    {
        // invX and invY are the texture share of one font pixel: a uvRect 0.5 wide over a texture
        // width of 256 gives 0.5 / 256 per pixel.
        uvRect = fonts.font->get_uvRect();
        // Damaged font data may carry no texture size; one pixel keeps the coordinates finite.
        invX = uvRect.get_width() / static_cast<float>(std::max(fonts.font->get_texWidth(), 1));
        invY = uvRect.get_height() / static_cast<float>(std::max(fonts.font->get_texHeight(), 1));
    }
    const bool mapToAtlas = fonts.bitmap;

    // Has to run before the quad of the overflowing glyph is added and before x is reset.
    // Otherwise that glyph would be shifted with the line it just left, or the line would be
    // aligned with a width of 0.
    auto closeLine = [&]() {
        if (alignment != Alignment::Left && indexOffset < verts.size)
        {
            AlignRange(verts, indexOffset, x - finalSpacingX);
            indexOffset = verts.size;
        }
    };

    for (int32_t i = 0; i < textLength; ++i)
    {
        int32_t ch = chars[i];

        if (ch == u'\n')
        {
            if (alignment != Alignment::Left)
            {
                AlignRange(verts, indexOffset, x - finalSpacingX);
                indexOffset = verts.size;
            }
            x = 0.0f;
            y += finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = ch;
            continue;
        }

        if (encoding)
        {
            int32_t next = i;
            if (ParseSymbolAt(chars, textLength, next, &colors, premultiply, sub, bold, italic, underline, strike, ignoreColor))
            {
                api::Color fc;
                const api::Color& top = colors[colors.size - 1];
                // Here the markup colour replaces the tint's red, green and blue, but the tint's
                // alpha still counts, so fading the text fades this part too. An alpha of 0.5
                // under a tint alpha of 0.5 and mAlpha 1 gives 0.25 before the lower stack entries
                // are applied.
                if (ignoreColor)
                {
                    fc = top;
                    fc.a = top.a * tint.a * mAlpha;
                }
                else
                {
                    fc = tint * top;
                    fc.a *= mAlpha;
                }
                for (int32_t b = 0, bmax = colors.size - 2; b < bmax; ++b)
                    fc.a *= colors[b].a;
                uc = api::Color32(fc);
                if (gradient)
                {
                    // fc already carries the colour and alpha worked out above, so the gradient
                    // follows the markup. Without this step gradient text would keep the colours
                    // from before the symbol.
                    gb = gradientBottom * fc;
                    gt = gradientTop * fc;
                }
                i = next - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, i, textLength) : nullptr;
        if (symbol != nullptr)
        {
            // Offsets count from the pen and the top of the line, and y grows downwards until it
            // is negated. With y 20, offset 2, height 16 and scale 1 the top edge is at -22 and
            // the bottom edge at -38.
            float v0x = x + static_cast<float>(symbol->get_offsetX()) * fontScale;
            float v1x = v0x + static_cast<float>(symbol->get_width()) * fontScale;
            float v1y = -(y + static_cast<float>(symbol->get_offsetY()) * fontScale);
            float v0y = v1y - static_cast<float>(symbol->get_height()) * fontScale;
            const float advance = static_cast<float>(symbol->get_advance()) * fontScale;
            if (api::Mathf::RoundToInt(x + advance) > regionWidth)
            {
                // Leaves the loop rather than the method, so that the last alignment and the
                // clearing of the colour stack still run.
                if (x == 0.0f)
                    break;
                closeLine();
                // The corners were computed at the old pen position; taking x off keeps the
                // symbol's own offset and puts it at the start of the next line.
                v0x -= x;
                v1x -= x;
                v0y -= finalLineHeight;
                v1y -= finalLineHeight;
                x = 0.0f;
                y += finalLineHeight;
            }
            PrintQuad(verts, v0x, v0y, v1x, v1y);
            x += finalSpacingX + advance;
            i += symbol->get_length() - 1;
            prev = 0;
            if (uvs != nullptr)
            {
                const api::Rect uv = symbol->get_uvRect();
                uvs->Add(api::Vector2(uv.get_xMin(), uv.get_yMin()));
                uvs->Add(api::Vector2(uv.get_xMin(), uv.get_yMax()));
                uvs->Add(api::Vector2(uv.get_xMax(), uv.get_yMax()));
                uvs->Add(api::Vector2(uv.get_xMax(), uv.get_yMin()));
            }
            if (cols != nullptr)
            {
                // Other styles use white, which keeps the symbol's own texture colours; the text
                // passes on its alpha alone.
                if (symbolStyle == SymbolStyle::Colored)
                    PrintRepeat(*cols, uc, 4);
                else
                    PrintRepeat(*cols, api::Color32(255, 255, 255, uc.a), 4);
            }
            continue;
        }

        GlyphInfo* g = GlyphWith(fonts, ch, prev);
        if (g == nullptr)
            continue;
        prev = ch;

        if (sub != 0)
        {
            // The glyph is scaled towards the pen and the top of the line, then moved. At font
            // size 20 and scale 1, edges at -16 and -4 become -12 and -3; the drop of 8 gives -20
            // and -11 for sub 1, the rise of 1 gives -11 and -2 otherwise.
            g->v0 = g->v0 * 0.75f;
            g->v1 = g->v1 * 0.75f;
            if (sub == 1)
            {
                const float drop = fontScale * static_cast<float>(fontSize) * 0.4f;
                g->v0.y -= drop;
                g->v1.y -= drop;
            }
            else
            {
                const float rise = fontScale * static_cast<float>(fontSize) * 0.05f;
                g->v0.y += rise;
                g->v1.y += rise;
            }
        }

        float v0x = g->v0.x + x;
        float v0y = g->v0.y - y;
        float v1x = g->v1.x + x;
        float v1y = g->v1.y - y;
        float w = g->advance;
        // Positive spacing does not count towards the fit, since it would be empty space behind
        // the last glyph. At x 90 in a region of 100, an advance of 10 with spacing 2 still fits.
        if (finalSpacingX < 0.0f)
            w += finalSpacingX;
        if (api::Mathf::RoundToInt(x + w) > regionWidth)
        {
            if (x == 0.0f)
                break;
            closeLine();
            v0x -= x;
            v1x -= x;
            v0y -= finalLineHeight;
            v1y -= finalLineHeight;
            x = 0.0f;
            y += finalLineHeight;
        }

        // The start of the underline or strike line. It runs from here to the advanced pen,
        // spacing included, so the pieces under neighbouring glyphs join without gaps.
        const float prevX = x;
        x += sub == 0 ? finalSpacingX + g->advance : (finalSpacingX + g->advance) * 0.75f;
        // A space has nothing to draw, but the pen has moved. With underline or strike it goes on,
        // because the line must cover the gap between words.
        if (IsSpace(ch) && !underline && !strike)
            continue;

        // Bold is the same glyph drawn four times at small offsets, so coordinates and colours are
        // repeated as often as the quads.
        const int32_t copies = bold ? 4 : 1;
        if (uvs != nullptr)
        {
            api::Vector2 u0 = g->u0, u1 = g->u1, u2 = g->u2, u3 = g->u3;
            if (mapToAtlas)
            {
                // Bitmap glyphs give pixel positions with y growing downwards, hence the
                // subtraction from yMax. With yMax 1 and invY 1 / 256, pixel row 64 lands at 0.75.
                // The other two corners are built from this diagonal pair.
                u0.x = uvRect.get_xMin() + invX * g->u0.x;
                u2.x = uvRect.get_xMin() + invX * g->u2.x;
                u0.y = uvRect.get_yMax() - invY * g->u0.y;
                u2.y = uvRect.get_yMax() - invY * g->u2.y;
                u1 = api::Vector2(u0.x, u2.y);
                u3 = api::Vector2(u2.x, u0.y);
            }
            for (int32_t k = 0; k < copies; ++k)
            {
                uvs->Add(u0);
                uvs->Add(u1);
                uvs->Add(u2);
                uvs->Add(u3);
            }
        }

        if (cols != nullptr)
        {
            if (g->channel == 0 || g->channel == 15)
            {
                if (gradient)
                {
                    s_c0 = PrintGradientAt(gb, gt, sizePD, g->v0.y);
                    s_c1 = PrintGradientAt(gb, gt, sizePD, g->v1.y);
                    for (int32_t k = 0; k < copies; ++k)
                    {
                        cols->Add(s_c0);
                        cols->Add(s_c1);
                        cols->Add(s_c1);
                        cols->Add(s_c0);
                    }
                }
                else
                    PrintRepeat(*cols, uc, 4 * copies);
            }
            else
            {
                // A glyph packed into one channel: the shader picks the channel whose weight passes one half.
                api::Color col = api::Color(uc) * 0.49f;
                // The base colour is at most 0.49 per component, so the added 0.51 lifts one
                // component above a half whatever the colour: 0 becomes 0.51 and 1 becomes 1,
                // while the others stay at 0.49 or less. The shader can therefore read both the
                // channel and the colour.
                switch (g->channel)
                {
                case 1: col.b += 0.51f; break;
                case 2: col.g += 0.51f; break;
                case 4: col.r += 0.51f; break;
                case 8: col.a += 0.51f; break;
                default: break;
                }
                PrintRepeat(*cols, api::Color32(col), 4 * copies);
            }
        }

        // The font size cancels out, leaving a tenth of the quad's height. A glyph 20 high has its
        // top edge moved 2 to the right and its bottom edge 2 to the left.
        const float slant = italic ? 0.1f * static_cast<float>(fontSize) * ((v1y - v0y) / static_cast<float>(fontSize)) : 0.0f;
        if (!bold)
        {
            verts.Add(api::Vector3(v0x - slant, v0y, 0.0f));
            verts.Add(api::Vector3(v0x + slant, v1y, 0.0f));
            verts.Add(api::Vector3(v1x + slant, v1y, 0.0f));
            verts.Add(api::Vector3(v1x - slant, v0y, 0.0f));
        }
        else
        {
            for (int32_t k = 0; k < 4; ++k)
            {
                // The offsets are stored as x, y pairs, one pair for each of the four copies.
                const float a = mBoldOffset[k * 2];
                const float b = mBoldOffset[k * 2 + 1];
                verts.Add(api::Vector3(v0x + a - slant, v0y + b, 0.0f));
                verts.Add(api::Vector3(v0x + a + slant, v1y + b, 0.0f));
                verts.Add(api::Vector3(v1x + a + slant, v1y + b, 0.0f));
                verts.Add(api::Vector3(v1x + a - slant, v0y + b, 0.0f));
            }
        }

        if (underline || strike)
        {
            // Strike wins when both flags are set, so one line is drawn. g is not read after this
            // lookup; what is still needed from the glyph is already in prevX and x.
            GlyphInfo* dash = GlyphWith(fonts, strike ? u'-' : u'_', ch);
            // The glyph itself is complete in the lists by now, so skipping its line keeps them in
            // step.
            if (dash == nullptr)
                continue;
            if (uvs != nullptr)
            {
                api::Vector2 u0 = dash->u0, u2 = dash->u2;
                if (mapToAtlas)
                {
                    u0.x = uvRect.get_xMin() + invX * dash->u0.x;
                    u2.x = uvRect.get_xMin() + invX * dash->u2.x;
                    u0.y = uvRect.get_yMax() - invY * dash->u0.y;
                    u2.y = uvRect.get_yMax() - invY * dash->u2.y;
                }
                // Both sides take the middle column of the dash, so stretching the quad to any
                // width does not smear the rounded or faded ends of the glyph.
                const float cx = (u0.x + u2.x) * 0.5f;
                for (int32_t k = 0; k < copies; ++k)
                {
                    uvs->Add(api::Vector2(cx, u0.y));
                    uvs->Add(api::Vector2(cx, u2.y));
                    uvs->Add(api::Vector2(cx, u2.y));
                    uvs->Add(api::Vector2(cx, u0.y));
                }
            }
            const float d0 = dash->v0.y - y;
            const float d1 = dash->v1.y - y;
            if (!bold)
                PrintQuad(verts, prevX, d0, x, d1);
            else
                for (int32_t k = 0; k < 4; ++k)
                {
                    const float a = mBoldOffset[k * 2];
                    const float b = mBoldOffset[k * 2 + 1];
                    PrintQuad(verts, prevX + a, d0 + b, x + a, d1 + b);
                }
            if (cols != nullptr)
            {
                if (gradient)
                {
                    s_c0 = PrintGradientAt(gb, gt, sizePD, dash->v0.y);
                    s_c1 = PrintGradientAt(gb, gt, sizePD, dash->v1.y);
                    for (int32_t k = 0; k < copies; ++k)
                    {
                        cols->Add(s_c0);
                        cols->Add(s_c1);
                        cols->Add(s_c1);
                        cols->Add(s_c0);
                    }
                }
                else
                    PrintRepeat(*cols, uc, 4 * copies);
            }
        }
    }

    // The last line has no break behind it to align it, and it may also have been cut short by a
    // break out of the loop.
    if (alignment != Alignment::Left && indexOffset < verts.size)
        AlignRange(verts, indexOffset, x - finalSpacingX);
    colors.Clear();
}

void ZUDAText::Align(zx::Ref<VertList> verts, int32_t indexOffset, float printedWidth)
{
    if (!verts.IsNull())
        AlignRange(*verts.Get(), indexOffset, printedWidth);
}

// Moves the vertices from indexOffset to the end of the list, which must be one line laid out from
// x 0. The caller advances its offset afterwards; aligning the same range twice would shift it
// twice. Left alignment changes nothing.
void ZUDAText::AlignRange(VertList& verts, int32_t indexOffset, float printedWidth)
{
    if (indexOffset < 0)
        indexOffset = 0;
    switch (alignment)
    {
    case Alignment::Right:
    {
        const float padding = static_cast<float>(rectWidth) - printedWidth;
        // A line wider than the rectangle keeps its start at the left edge instead of being pushed
        // out of it.
        if (padding < 0.0f)
            return;
        for (int32_t i = indexOffset; i < verts.size; ++i)
            verts[i].x += padding;
        break;
    }
    case Alignment::Center:
    {
        float padding = (static_cast<float>(rectWidth) - printedWidth) * 0.5f;
        if (padding < 0.0f)
            return;
        // Whole-pixel glyphs stay on whole pixels when the slack and the width differ in parity.
        const int32_t diff = api::Mathf::RoundToInt(static_cast<float>(rectWidth) - printedWidth);
        const int32_t intWidth = rectWidth;
        const bool oddDiff = (diff & 1) == 1;
        const bool oddWidth = (intWidth & 1) == 1;
        // With a width of 100 and a printed width of 81 the slack is 19, odd against even: the
        // padding of 9.5 becomes 10 at scale 1.
        if (oddDiff != oddWidth)
            padding += 0.5f * fontScale;
        for (int32_t i = indexOffset; i < verts.size; ++i)
            verts[i].x += padding;
        break;
    }
    case Alignment::Justified:
    {
        // Short lines, such as the end of a paragraph, are not stretched: at a width of 200 a line
        // under 130 stays as it is.
        if (printedWidth < static_cast<float>(rectWidth) * 0.65f)
            return;
        const float padding = (static_cast<float>(rectWidth) - printedWidth) * 0.5f;
        // Less than 2 units of slack in total is not worth spreading.
        if (padding < 1.0f)
            return;
        const int32_t chars = (verts.size - indexOffset) / 4;
        if (chars < 1)
            return;
        const float progressPerChar = 1.0f / static_cast<float>(chars - 1);
        const float scale = static_cast<float>(rectWidth) / printedWidth;
        // The first quad keeps its place, so the walk starts at the second. i advances by the four
        // writes in the body, and the condition leaves an incomplete quad alone.
        for (int32_t i = indexOffset + 4, charIndex = 1; i + 3 < verts.size; ++charIndex)
        {
            const float x0 = verts[i].x;
            const float x1 = verts[i + 2].x;
            const float w = x1 - x0;
            // Two placements with the glyph's width kept: one scales its left edge, the other its
            // right edge. Progress blends from the first to the second, so the line ends flush.
            // With width 200 and printed width 160, a last glyph from 150 to 160 has progress 1
            // and lands at 190 to 200.
            const float x0a = x0 * scale;
            const float x1a = x0a + w;
            const float x1b = x1 * scale;
            const float x0b = x1b - w;
            const float progress = static_cast<float>(charIndex) * progressPerChar;
            const float left = static_cast<float>(api::Mathf::RoundToInt(api::Mathf::Lerp(x0a, x0b, progress)));
            const float right = static_cast<float>(api::Mathf::RoundToInt(api::Mathf::Lerp(x1a, x1b, progress)));
            verts[i++].x = left;
            verts[i++].x = left;
            verts[i++].x = right;
            verts[i++].x = right;
        }
        break;
    }
    default:
        break;
    }
}
} // namespace kit
