// UI text generation: the attempt loop with the best-fit search, placement in the rectangle and the
// conversion of the layout into script-visible records.
#include "Runtime/Filters/Misc/ScriptingTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/UTF16String.h"

namespace
{
// Rounds halves upward: 2.5 gives 3 and -0.5 gives 0.
float SnapIf(bool on, float v)
{
    return on ? std::floor(v + 0.5f) : v;
}
} // namespace

// Anchors 0 to 8 run row by row from the upper left; others act like 0. For size 100x50, d 30,
// anchor 4 and pivot (0.5, 0.5), column 50 and row 15 give the offset (0, -10). The pivot part is
// not snapped.
Vector2f GetUITextOffset(Vector2f size, float d, int anchor, Vector2f pivot, bool pixelCorrect)
{
    float column = 0.0f, row = 0.0f;
    if (anchor == 1 || anchor == 4 || anchor == 7)
        column = SnapIf(pixelCorrect, size.x * 0.5f);
    else if (anchor == 2 || anchor == 5 || anchor == 8)
        column = SnapIf(pixelCorrect, size.x);
    if (anchor >= 6 && anchor <= 8)
        row = SnapIf(pixelCorrect, d);
    else if (anchor >= 3 && anchor <= 5)
        row = SnapIf(pixelCorrect, d * 0.5f);
    return Vector2f(column - pivot.x * size.x, row - (1.0f - pivot.y) * size.y);
}

void ScriptingTextGenerator::InitVerts(int n)
{
    m_Verts.resize(size_t(std::max(n, 0)) * 4 + 4, UI::DefaultUIVertex());
}

void ScriptingTextGenerator::InitCharAndLineInfo(int lineCount, int charCount)
{
    m_Lines.resize(size_t(std::max(lineCount, 0)));
    m_Characters.resize(size_t(std::max(charCount, 0)));
}

void ScriptingTextGenerator::GetStringRenderInfo(const char* text, Font* font, const Settings& s)
{
    m_Valid = false;
    if (font == nullptr)
        return;
    m_AttemptSizes.clear();
    // If the maximum is below the minimum, the minimum serves as both.
    int hi = std::max(s.resizeTextMinSize, s.resizeTextMaxSize);
    const int column = (s.anchor >= 0 && s.anchor <= 8) ? s.anchor % 3 : 0;
    const int alignment = column == 1 ? kTextAlignCenter : column == 2 ? kTextAlignRight : kTextAlignLeft;

    Vector2f layoutExtents = s.extents;
    if (s.verticalOverflow == kVerticalWrapOverflow)
        layoutExtents.y = FLT_MAX;
    if (s.horizontalOverflow == kHorizontalWrapOverflow)
        layoutExtents.x = FLT_MAX;
    const float heightLimit = s.verticalOverflow == kVerticalWrapOverflow ? FLT_MAX : s.extents.y;

    int startSize = s.fontSize != 0 ? s.fontSize : font->m_FontSize;
    if (s.resizeTextForBestFit)
        startSize = std::max(std::min(startSize, hi), s.resizeTextMinSize);

    const char* utf8 = text ? text : "";
    // The byte count is an upper bound for the UTF-16 length, since no UTF-8 sequence yields more
    // code units than it has bytes.
    InitVerts(int(std::strlen(utf8)));
    const UTF16String string(utf8);

    int lo = s.resizeTextMinSize;
    int size = startSize;
    int lastGood = startSize;
    bool final = !s.resizeTextForBestFit;
    for (;;)
    {
        // A start size of 0 (a font whose own size is 0) cannot be divided by: its attempts use scale 1.
        const float scale = startSize != 0 ? float(size) / float(startSize) : 1.0f;
        // Every attempt keeps startSize as the base size and varies only the scale: size 28 from a
        // start of 14 uses scale 2.
        NativeTextGenerator layout(string, *font, s.color, startSize, layoutExtents, s.richText, s.fontStyle,
                                   s.lineSpacing, alignment, 4, true, scale, s.generateOutOfBounds, m_Verts);
        const bool setup = layout.Setup();
        const bool ok = setup && layout.ProcessString();
        m_AttemptSizes.push_back(size);
        if (final)
        {
            m_FontSizeUsedForBestFit = size;
            int anchor = s.anchor;
            // A line taller than the rectangle is anchored to the top row in the same column: 4
            // becomes 1 and 8 becomes 2.
            if (layout.GetLineHeight() > heightLimit && anchor >= 3 && anchor <= 8)
                anchor = anchor % 3;
            const Rectf bounds = layout.GetBounds();
            m_RectExtents.x = (s.horizontalOverflow == kHorizontalWrapOverflow && s.updateBounds) ? bounds.width
                                                                                                 : s.extents.x;
            m_RectExtents.y = (s.verticalOverflow == kVerticalWrapOverflow && s.updateBounds) ? bounds.height
                                                                                             : s.extents.y;
            // When the height was taken from the bounds, the difference is 0 and the row shift
            // vanishes.
            const Vector2f offset =
                GetUITextOffset(m_RectExtents, m_RectExtents.y - bounds.height, anchor, s.pivot, true);
            for (UI::UIVertex& v : m_Verts)
            {
                // The offset is in downward y, so it must be added before the sign flip. The
                // cursor positions below go through the same steps and stay aligned with the
                // vertices.
                v.position.x += offset.x;
                v.position.y = -(v.position.y + offset.y);
            }
            const std::vector<Vector2f>& cursors = layout.GetCursorPositions();
            const std::vector<float>& widths = layout.GetCharWidths();
            const std::vector<int>& starts = layout.GetLineStarts();
            const std::vector<float>& heights = layout.GetLineHeights();
            InitCharAndLineInfo(int(starts.size()), int(cursors.size()));
            for (size_t i = 0; i < cursors.size(); ++i)
            {
                m_Characters[i].cursorPos = Vector2f(cursors[i].x + offset.x, -(cursors[i].y + offset.y));
                m_Characters[i].charWidth = widths[i];
            }
            for (size_t i = 0; i < starts.size(); ++i)
            {
                m_Lines[i].startCharIdx = starts[i];
                // The conversion drops the fraction: 17.9 becomes 17.
                m_Lines[i].height = int32_t(heights[i]);
            }
            // Only what the last pass wrote is kept (0 when not even one line fitted).
            m_VertexCount = setup ? layout.GetVertexCount() : 0;
            m_Verts.resize(size_t(m_VertexCount));
            m_Valid = true;
            return;
        }
        // A fitting size raises the lower bound, a failing one lowers the upper. With limits 10
        // and 40, start 14 and 20 as the largest fit, the attempts are 14, 28, 21, 18, 20 and a
        // final 20.
        if (ok)
            lastGood = lo = size;
        else
            hi = size - 1;
        // Happens when the minimum itself fails as the start size: 10 sets hi to 9, and resetting
        // both bounds to 10 ends the search.
        if (hi < lo)
            hi = lo = s.resizeTextMinSize;
        InitVerts(int(std::strlen(utf8)));
        if (hi == lo)
        {
            // The chosen size is laid out once more because the last probe may have used a
            // different, failing size.
            final = true;
            size = lastGood;
        }
        else
            size = lo + (hi - lo) / 2 + 1;
    }
}
