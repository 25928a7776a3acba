// Character positions for hit tests, and the caret and selection quads of input fields: the text laid out
// as printing lays it out, with boundaries or boxes emitted instead of glyphs.
#include "WidgetKit/Widgets/ZUDAText.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "Runtime/Export/ScriptApi/Mathf.h"

namespace kit
{
// Appends the boundaries between characters as points at mid-height of their line, and stores the
// character index of each at the same place in the index list. A pass of the loop can emit two
// points, one before the character and one after it. "ab" with widths of 10 gives x 0, 10, 10, 20
// with indices 0, 1, 1, 2, the pairs GetApproximateCharacterIndex searches.
void ZUDAText::PrintApproximateCharacterPositions(zx::Ref<zx::String> text, zx::Ref<VertList> vertsRef,
                                                  zx::Ref<IndexList> indicesRef)
{
    if (vertsRef.IsNull() || indicesRef.IsNull())
        return;
    // The space makes the loop run once, so an empty text still yields a boundary for index 0.
    if (zx::String::IsNullOrEmpty(text))
        text = zx::Str(" ");
    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    VertList& verts = *vertsRef.Get();
    IndexList& indices = *indicesRef.Get();
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    float x = 0.0f;
    float y = 0.0f;
    const float halfSize = static_cast<float>(fontSize) * fontScale * 0.5f;
    // Alignment starts from this offset, so vertices the caller already had in the list stay where
    // they are.
    int32_t indexOffset = verts.size;
    int32_t prev = 0;

    for (int32_t i = 0; i < textLength; ++i)
    {
        const int32_t ch = chars[i];
        verts.Add(api::Vector3(x, -y - halfSize, 0.0f));
        indices.Add(i);

        if (ch == u'\n')
        {
            if (alignment != Alignment::Left)
            {
                // x includes the spacing behind the last glyph, which is taken off so that the
                // visible width is aligned. This has to happen before x is reset.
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
            prev = 0;
            continue;
        }
        if (encoding)
        {
            int32_t next = i;
            if (SkipSymbolAt(chars, textLength, next))
            {
                // The loop's own increment then lands on the first character after the markup:
                // with next at 11, i becomes 10 here and 11 on the next pass.
                i = next - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, i, textLength) : nullptr;
        float w;
        if (symbol == nullptr)
        {
            w = GlyphWidthWith(fonts, ch, prev);
            if (w == 0.0f)
                continue;
        }
        else
            w = static_cast<float>(symbol->get_advance()) * fontScale;
        w += finalSpacingX;
        // Rounding forgives less than half a unit: in a region of 100 a sum of 100.4 stays on the
        // line, 100.6 wraps.
        if (api::Mathf::RoundToInt(x + w) > regionWidth)
        {
            // A glyph too wide for an empty line would not fit on the next one either, so the
            // layout stops.
            if (x == 0.0f)
                return;
            if (alignment != Alignment::Left && indexOffset < verts.size)
            {
                AlignRange(verts, indexOffset, x - finalSpacingX);
                indexOffset = verts.size;
            }
            // The overflowing glyph becomes the first of the new line, so the pen already stands
            // behind it. The boundary emitted before it still belongs to the finished line.
            x = w;
            y += finalLineHeight;
        }
        else
            x += w;
        verts.Add(api::Vector3(x, -y - halfSize, 0.0f));
        indices.Add(i + 1);
        if (symbol == nullptr)
            prev = ch;
        else
        {
            // A symbol stands for several characters; the rest of them are passed over, and the
            // glyph after it is measured without a left neighbour.
            i += symbol->get_length() - 1;
            prev = 0;
        }
    }
    if (alignment != Alignment::Left && indexOffset < verts.size)
        AlignRange(verts, indexOffset, x - finalSpacingX);
}

// Appends one index and two vertices per visible character: the lower left and the upper right
// corner of its box. Character k of the index list therefore owns vertices 2k and 2k + 1, the
// layout GetExactCharacterIndex reads. Line breaks, control characters, markup and glyphs of zero
// width get no box.
void ZUDAText::PrintExactCharacterPositions(zx::Ref<zx::String> text, zx::Ref<VertList> vertsRef, zx::Ref<IndexList> indicesRef)
{
    if (vertsRef.IsNull() || indicesRef.IsNull())
        return;
    if (zx::String::IsNullOrEmpty(text))
        text = zx::Str(" ");
    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    VertList& verts = *vertsRef.Get();
    IndexList& indices = *indicesRef.Get();
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    const float fullSize = static_cast<float>(fontSize) * fontScale;
    float x = 0.0f;
    float y = 0.0f;
    int32_t indexOffset = verts.size;
    int32_t prev = 0;

    for (int32_t i = 0; i < textLength; ++i)
    {
        const int32_t ch = chars[i];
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
            prev = 0;
            continue;
        }
        if (encoding)
        {
            int32_t next = i;
            if (SkipSymbolAt(chars, textLength, next))
            {
                i = next - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, i, textLength) : nullptr;
        float w;
        if (symbol == nullptr)
        {
            w = GlyphWidthWith(fonts, ch, prev);
            if (w == 0.0f)
                continue;
        }
        else
            w = static_cast<float>(symbol->get_advance()) * fontScale;
        // The box reaches over the spacing as well, so neighbouring boxes touch and a hit between
        // two glyphs still finds one of them.
        const float gx = x + w + finalSpacingX;
        if (api::Mathf::RoundToInt(gx) > regionWidth)
        {
            // This also ends the retry below: a character that overflows at x 0 again would
            // otherwise be repeated without end.
            if (x == 0.0f)
                return;
            if (alignment != Alignment::Left && indexOffset < verts.size)
            {
                AlignRange(verts, indexOffset, x - finalSpacingX);
                indexOffset = verts.size;
            }
            // The same character again, at the start of the next line.
            x = 0.0f;
            y += finalLineHeight;
            // The retried character now starts a line, so its width is measured again without the
            // neighbour it had before.
            prev = 0;
            --i;
            continue;
        }
        indices.Add(i);
        verts.Add(api::Vector3(x, -y - fullSize, 0.0f));
        verts.Add(api::Vector3(gx, -y, 0.0f));
        x = gx;
        if (symbol == nullptr)
            prev = ch;
        else
        {
            i += symbol->get_length() - 1;
            prev = 0;
        }
    }
    if (alignment != Alignment::Left && indexOffset < verts.size)
        AlignRange(verts, indexOffset, x - finalSpacingX);
}

// Returns the index of the first box that contains the point, edges included. With boxes 0 to 10
// and 10 to 20, x = 10 finds the first one. A point outside the boxes gives 0, which a caller
// cannot tell from a hit on character 0.
int32_t ZUDAText::GetExactCharacterIndex(zx::Ref<VertList> vertsRef, zx::Ref<IndexList> indicesRef, api::Vector2 pos)
{
    if (vertsRef.IsNull() || indicesRef.IsNull())
        return 0;
    VertList& verts = *vertsRef.Get();
    IndexList& indices = *indicesRef.Get();
    // The second condition stops at an incomplete pair when the vertex list is shorter than the
    // index list calls for.
    for (int32_t k = 0; k < indices.size && 2 * k + 1 < verts.size; ++k)
    {
        const api::Vector3& a = verts[2 * k];
        const api::Vector3& b = verts[2 * k + 1];
        if (pos.x >= a.x && pos.x <= b.x && pos.y >= a.y && pos.y <= b.y)
            return indices[k];
    }
    return 0;
}

// Picks the nearest line first and the nearest boundary on it second, so a point far to the right
// of a short line still resolves to that line. On equal distances the earlier entry wins.
int32_t ZUDAText::GetApproximateCharacterIndex(zx::Ref<VertList> vertsRef, zx::Ref<IndexList> indicesRef, api::Vector2 pos)
{
    // The final read of indices[best] needs at least one entry, even when no vertex was compared.
    if (vertsRef.IsNull() || indicesRef.IsNull() || indicesRef->size == 0)
        return 0;
    VertList& verts = *vertsRef.Get();
    IndexList& indices = *indicesRef.Get();
    float mindx = FLT_MAX;
    float mindy = FLT_MAX;
    int32_t best = 0;
    for (int32_t k = 0; k < verts.size && k < indices.size; ++k)
    {
        const float dy = std::fabs(pos.y - verts[k].y);
        if (dy > mindy)
            continue;
        const float dx = std::fabs(pos.x - verts[k].x);
        // A closer line discards the horizontal distance found so far. Points of one line share
        // the same y, so the dx comparison below takes place among points at equal vertical
        // distance.
        if (dy < mindy)
        {
            mindy = dy;
            mindx = dx;
            best = k;
        }
        else if (dx < mindx)
        {
            mindx = dx;
            best = k;
        }
    }
    return indices[best];
}

namespace
{
// Corners run lower left, upper left, upper right, lower right, with y0 below y1.
void CaretQuad(ZUDAText::VertList& list, float x0, float y0, float x1, float y1)
{
    list.Add(api::Vector3(x0, y0, 0.0f));
    list.Add(api::Vector3(x0, y1, 0.0f));
    list.Add(api::Vector3(x1, y1, 0.0f));
    list.Add(api::Vector3(x1, y0, 0.0f));
}
} // namespace

// Lays the text out once and emits a caret quad and one highlight quad per selected run of a line.
// Either list may be null, which turns that part off. Both are appended to, and each line is
// aligned as soon as its width is known.
void ZUDAText::PrintCaretAndSelection(zx::Ref<zx::String> text, int32_t start, int32_t end, zx::Ref<VertList> caretRef,
                                      zx::Ref<VertList> highlightRef)
{
    if (zx::String::IsNullOrEmpty(text))
        text = zx::Str(" ");
    const FontAccess fonts = ResolveFonts();
    PrepareWith(fonts, text);
    // Taken before the swap, so the caret stays at the end the caller passed: start 7 and end 3
    // select 3 to 7 with the caret at 3.
    const int32_t caretPos = end;
    if (start > end)
        std::swap(start, end);

    VertList* caret = caretRef.Get();
    VertList* highlight = highlightRef.Get();
    const char16_t* chars = text->GetChars();
    const int32_t textLength = text->GetLength();
    const float fs = static_cast<float>(fontSize) * fontScale;
    float x = 0.0f;
    float y = 0.0f;
    const int32_t caretOffset = caret != nullptr ? caret->size : 0;
    int32_t highlightOffset = highlight != nullptr ? highlight->size : 0;
    // Declared outside the loop because closeLine and the code after the loop read it.
    int32_t index = 0;
    int32_t prev = 0;
    bool highlighting = false;
    bool caretSet = false;
    api::Vector3 lastBottom(0.0f, 0.0f, 0.0f);
    api::Vector3 lastTop(0.0f, 0.0f, 0.0f);

    // Reads x as the width of the finished line, so it must run before the pen is moved back to 0.
    auto closeLine = [&]() {
        if (caret != nullptr && caretSet)
        {
            if (alignment != Alignment::Left)
                AlignRange(*caret, caretOffset, x - finalSpacingX);
            caret = nullptr; // complete: later lines do not move it
        }
        if (highlight != nullptr)
        {
            // An open highlight gets its right edge from the last glyph placed. A selected break
            // with no open highlight, as on an empty line, is shown as a strip 2 units wide.
            if (highlighting)
            {
                highlighting = false;
                highlight->Add(lastTop);
                highlight->Add(lastBottom);
            }
            else if (start <= index && end > index)
                CaretQuad(*highlight, x, -y - fs, x + 2.0f, -y);
            if (alignment != Alignment::Left && highlightOffset < highlight->size)
            {
                AlignRange(*highlight, highlightOffset, x - finalSpacingX);
                highlightOffset = highlight->size;
            }
        }
    };

    for (; index < textLength; ++index)
    {
        // The comparison is not an equality because index jumps over markup and symbols. With
        // markup from 3 to 10 and the caret at 5, the caret is placed when index reaches 11.
        if (caret != nullptr && !caretSet && caretPos <= index)
        {
            caretSet = true;
            CaretQuad(*caret, x - 1.0f, -y - fs, x + 1.0f, -y);
        }
        const int32_t ch = chars[index];
        if (ch == u'\n')
        {
            closeLine();
            x = 0.0f;
            y += finalLineHeight;
            prev = 0;
            continue;
        }
        if (ch < u' ')
        {
            prev = 0;
            continue;
        }
        if (encoding)
        {
            int32_t next = index;
            if (SkipSymbolAt(chars, textLength, next))
            {
                index = next - 1;
                continue;
            }
        }

        BMSymbol* symbol = useSymbols ? SymbolWith(fonts, chars, index, textLength) : nullptr;
        const float w = symbol != nullptr ? static_cast<float>(symbol->get_advance()) * fontScale
                                          : GlyphWidthWith(fonts, ch, prev);
        if (w != 0.0f)
        {
            float v0x = x;
            float v1x = x + w;
            float v0y = -y - fs;
            float v1y = -y;
            if (api::Mathf::RoundToInt(v1x + finalSpacingX) > regionWidth)
            {
                if (x == 0.0f)
                    return;
                closeLine();
                // The edges were computed for the old line: with x 40 and w 10 they move from 40
                // and 50 to 0 and 10, one line lower. x is cleared after this because the shift
                // needs its old value.
                v0x -= x;
                v1x -= x;
                v0y -= finalLineHeight;
                v1y -= finalLineHeight;
                x = 0.0f;
                y += finalLineHeight;
            }
            x += w + finalSpacingX;
            if (highlight != nullptr)
            {
                // The selection is half open: the character at start belongs to it, the one at end
                // does not.
                if (start > index || end <= index)
                {
                    if (highlighting)
                    {
                        highlighting = false;
                        highlight->Add(lastTop);
                        highlight->Add(lastBottom);
                    }
                }
                else if (!highlighting)
                {
                    // Adds the left edge; the right edge follows when the run or the line ends, so
                    // a run costs one quad however long it is. Selecting 2 to 5 of "abcdef" opens
                    // at c and closes at f with the right edge of e.
                    highlighting = true;
                    highlight->Add(api::Vector3(v0x, v0y, 0.0f));
                    highlight->Add(api::Vector3(v0x, v1y, 0.0f));
                }
            }
            // Kept without the spacing, so a highlight ends at the glyph's advance.
            lastBottom = api::Vector3(v1x, v0y, 0.0f);
            lastTop = api::Vector3(v1x, v1y, 0.0f);
            prev = ch;
        }
        if (symbol != nullptr)
        {
            index += symbol->get_length() - 1;
            prev = 0;
        }
    }

    // Still non-null when the caret is on the last line or lies at or past the end of the text;
    // the latter has not been placed yet.
    if (caret != nullptr)
    {
        if (!caretSet)
            CaretQuad(*caret, x - 1.0f, -y - fs, x + 1.0f, -y);
        if (alignment != Alignment::Left)
            AlignRange(*caret, caretOffset, x - finalSpacingX);
    }
    if (highlight != nullptr)
    {
        // With "ab\n" selected from 0 to 3 the line break has closed the first quad, so the empty
        // last line gets the narrow strip.
        if (highlighting)
        {
            highlight->Add(lastTop);
            highlight->Add(lastBottom);
        }
        else if (start < index && end == index)
            CaretQuad(*highlight, x, -y - fs, x + 2.0f, -y);
        if (alignment != Alignment::Left && highlightOffset < highlight->size)
            AlignRange(*highlight, highlightOffset, x - finalSpacingX);
    }
}
} // namespace kit
