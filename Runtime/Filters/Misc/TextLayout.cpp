// The text layout engine: set-up (markup, materials, glyph caching, line heights), the per-character
// steps (glyphs, spaces, tabs, line feeds, inline image quads), word wrap, line alignment and bounds.
#include "Runtime/Filters/Misc/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns a string into positioned glyph quads, index lists per material, and cursor and line data.
// Setup parses the markup, caches glyphs and sizes the arrays; ProcessString then walks the
// characters, applying format changes before handing each one to the matching Insert method.
// Character i owns vertices 4i to 4i + 3 even when it draws nothing, and moving finished lines
// relies on that. Lines are placed at the pen first, then shifted for ascent and alignment once
// their height and width are known. The pen, line start and word start are shared by all these
// steps, so their update order matters.
UI::UIVertex UI::DefaultUIVertex()
{
    UIVertex v;
    v.normal = Vector3f(0.0f, 0.0f, -1.0f);
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return v;
}

NativeTextGenerator::NativeTextGenerator(const UTF16String& text, Font& font, ColorRGBA32 color, int size,
                                         Vector2f extents, bool richText, unsigned fontStyle, float lineSpacing,
                                         int alignment, int tabSize, bool pixelCorrect, float scale,
                                         bool generateOutOfBounds, std::vector<UI::UIVertex>& vertices)
    : m_Text(text), m_Font(font),
      m_FontSize(int(std::floor(float(size != 0 ? size : font.m_FontSize) * scale + 0.5f))), m_Extents(extents),
      m_RichText(richText), m_PixelCorrect(pixelCorrect), m_FontStyle(fontStyle), m_LineSpacing(lineSpacing),
      m_Alignment(alignment), m_TabSize(tabSize), m_Scale(scale), m_GenerateOutOfBounds(generateOutOfBounds),
      m_Vertices(vertices), m_FormatStack(color, m_FontSize, fontStyle)
{
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2. Without pixel correction the
// value passes through unchanged.
float NativeTextGenerator::Snap(float v) const
{
    return m_PixelCorrect ? std::floor(v + 0.5f) : v;
}

// Bitmap fonts have one size and style: asking them for another only logs, so glyph queries go without.
int NativeTextGenerator::TopSize() const
{
    return m_Font.IsDynamic() ? m_FormatStack.Top().size : 0;
}

unsigned NativeTextGenerator::TopStyle() const
{
    return m_Font.IsDynamic() ? m_FormatStack.Top().style : 0;
}

// ---- Set-up --------------------------------------------------------------------------------------------

bool NativeTextGenerator::Setup()
{
    if (m_RichText)
        GetFormatString(m_Text, m_Formats, m_Scale);

    m_MaterialCount = 1;
    float smallest = FLT_MAX;
    for (TextFormatChange& change : m_Formats)
    {
        // A size of 0 in a change stands for the base size, which is already scaled.
        if (change.flags & kFormatSize)
            smallest = std::min(smallest, change.size != 0 ? float(change.size) * m_Scale : float(m_FontSize));
        if (change.flags & (kFormatMaterial | kFormatImage))
        {
            // An index outside the range falls back to material 0, which keeps m_Indices accesses
            // within its array.
            if (change.material >= kMaxTextMaterials || change.material < 0)
            {
                WarningString(Format("Only %d materials are allowed per TextMesh.", kMaxTextMaterials));
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }
    int minSize = m_FontSize;
    if (smallest < float(m_FontSize))
        minSize = int(smallest);

    const int fontSize = m_Font.IsDynamic() ? m_FontSize : 0;
    const unsigned style = m_Font.IsDynamic() ? m_FontStyle : 0;
    const uint16_t space = ' ';
    // The space is cached on its own because the text may contain none, yet its width is needed
    // below for the tab interval.
    m_Font.CacheFontForText(&space, 1, fontSize, style);
    m_Font.CacheFontForText(m_Text.text, m_Text.length, fontSize, style, m_Formats);

    float spaceWidth = m_Font.GetCharacterWidth(' ', fontSize, style);
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    // m_TabSize changes here from a number of spaces to a distance: 4 spaces of width 5.5 give 22.
    // A second Setup on the same instance would multiply it again.
    m_TabSize = int(spaceWidth * float(m_TabSize));

    // The default height comes from the smallest size in use, so a line of small text is not
    // forced up to the base size. Larger characters raise m_LineHeight as they are placed.
    m_DefaultLineHeight = m_LineHeight = Snap(m_Font.GetLineSpacing(minSize) * m_LineSpacing);
    m_CharLineHeights.clear();
    m_Pen = Vector2f(0.0f, 0.0f);

    m_CharCount = m_Text.length;
    // The extra 4 vertices belong to the closing line break. 16382 characters need 65532 vertices
    // and pass; 16383 would need 65536, so the text is cut to the limit.
    if (int64_t(m_CharCount) * 4 + 4 >= 65536)
        m_CharCount = kMaxLaidOutCharacters;
    m_CursorPositions.assign(size_t(m_CharCount) + 1, Vector2f(0.0f, 0.0f));
    m_CharWidths.assign(size_t(m_CharCount) + 1, 0.0f);
    m_CharLineHeights.reserve(size_t(m_CharCount) + 1);
    // Default attributes go only to vertices that resize adds; those already in the caller's
    // vector keep their old ones.
    m_Vertices.resize(size_t(m_CharCount) * 4 + 4, UI::DefaultUIVertex());
    m_VertexWrite = 0;
    m_Reached = 0;

    m_Fits = m_DefaultLineHeight <= m_Extents.y;
    return m_Fits;
}

// ---- The pass ------------------------------------------------------------------------------------------

bool NativeTextGenerator::ProcessString()
{
    // Runs one step past the text, where a line feed is supplied so that the last line is closed
    // and aligned like the others.
    for (m_CharIndex = 0; m_CharIndex <= m_CharCount; ++m_CharIndex)
    {
        // May move m_CharIndex past tags, so the character has to be read after this call.
        ProcessFormatForPosition();
        const uint16_t c = m_CharIndex < m_CharCount ? m_Text.text[m_CharIndex] : uint16_t('\n');
        m_CursorPositions[size_t(m_CharIndex)] = m_Pen;
        m_Reached = m_CharIndex + 1;
        bool ok = true;
        switch (c)
        {
        case '\t':
            ok = InsertTab();
            break;
        case ' ':
            InsertSpace();
            break;
        case '\n':
            if (!InsertLineBreak())
            {
                // A failed break means that no further line fits. After the last character nothing
                // follows, so there it does not count against the result.
                m_Fits = m_Fits && m_CharIndex == m_CharCount;
                if (!m_GenerateOutOfBounds)
                {
                    FillUnreachedCharacters();
                    return m_Fits;
                }
            }
            break;
        default:
            ok = InsertCharacter(c);
            break;
        }
        // A tab or character was refused for lack of height; the pass ends with the remaining
        // cursor entries filled in.
        if (!ok)
        {
            FillUnreachedCharacters();
            return false;
        }
    }
    return m_Fits;
}

// Characters the pass never reached keep the last pen position and advance 0.
void NativeTextGenerator::FillUnreachedCharacters()
{
    for (int k = m_Reached; k <= m_CharCount; ++k)
    {
        m_CursorPositions[size_t(k)] = m_Pen;
        m_CharWidths[size_t(k)] = 0.0f;
    }
}

// Four equal corners cover no area, but they keep the quad numbering in step with the characters.
void NativeTextGenerator::WriteDegenerateQuad()
{
    if (size_t(m_VertexWrite) + 4 > m_Vertices.size())
        return;
    for (int k = 0; k < 4; ++k)
        m_Vertices[size_t(m_VertexWrite + k)].position = Vector3f(m_Pen.x, m_Pen.y, 0.0f);
    m_VertexWrite += 4;
}

void NativeTextGenerator::AddTriangles(int character, int material)
{
    // Character 2 starts at vertex 8 and yields the triangles 9, 10, 8 and 10, 11, 8. A quad whose
    // last vertex would exceed 16 bits is left out.
    const int base = character * 4;
    if (base + 3 > 0xFFFF)
        return;
    std::vector<uint16_t>& list = m_Indices[material];
    const uint16_t b = uint16_t(base);
    const uint16_t tri[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
    list.insert(list.end(), tri, tri + 6);
}

void NativeTextGenerator::ProcessFormatForPosition()
{
    // A loop, because tags can follow each other directly: after one is skipped, the next may
    // start at the new index. On return m_CharLineHeights has one entry for each character up to
    // and including m_CharIndex.
    while (m_NextFormat < m_Formats.size() && m_CharIndex >= m_Formats[m_NextFormat].position)
    {
        const TextFormatChange& change = m_Formats[m_NextFormat];
        const int first = m_CharIndex;
        int skip = std::max(change.skipLength, 0);
        bool passesEnd = false;
        if (first + skip > m_CharCount)
        {
            // A tag that runs past the laid-out characters (an unclosed quad, the 16382 limit): its
            // characters up to the end stay undrawn and the pass goes on with the closing line break.
            skip = m_CharCount - first;
            passesEnd = true;
        }
        for (int k = first; k < first + skip; ++k)
        {
            // Tag characters still take a cursor entry, a width of 0, a quad and a line height, so
            // arrays indexed by character stay aligned.
            m_CursorPositions[size_t(k)] = m_Pen;
            m_CharWidths[size_t(k)] = 0.0f;
            WriteDegenerateQuad();
            m_CharLineHeights.push_back(m_LineHeight);
        }
        m_CharIndex = first + skip;
        if (passesEnd)
        {
            // Supplies the closing line break's height, since this return bypasses the push at the
            // end of the method.
            m_CharLineHeights.push_back(m_LineHeight);
            m_NextFormat = m_Formats.size();
            return;
        }
        m_FormatStack.PushFormat(change);
        // The image is drawn in the quad of the tag's last character, so at least one character
        // must have been skipped.
        if ((change.flags & kFormatImage) && !(change.flags & kFormatPop) && skip > 0)
            InsertImageQuad(change);
        ++m_NextFormat;
    }
    // Gives the current character its height; InsertCharacter and CloseLine read this entry
    // without checking bounds.
    m_CharLineHeights.push_back(Snap(m_Font.GetLineSpacing(m_FormatStack.Top().size) * m_LineSpacing));
}

void NativeTextGenerator::InsertImageQuad(const TextFormatChange& change)
{
    const float ascent = m_Font.m_Ascent;
    const float fontSize = float(m_Font.m_FontSize);
    const float top = float(m_FormatStack.Top().size != 0 ? m_FormatStack.Top().size : m_Font.m_FontSize);
    // The ascent scaled to the current size: font size 16, ascent 12 and current size 32 give a
    // height of 24. An image rectangle twice as wide as high then gets width 48, with its bottom
    // edge 12 below the pen.
    const float h = (fontSize != 0.0f) ? top / fontSize * ascent : ascent;
    const TextImageRect& r = change.imageRect;
    const float w = r.height != 0.0f ? h * r.width / r.height : 0.0f;
    const int last = m_CharIndex - 1;
    UI::UIVertex* q = &m_Vertices[size_t(last) * 4];
    const float y0 = m_Pen.y + ascent - h, y1 = m_Pen.y + ascent;
    q[0].position = Vector3f(m_Pen.x, y0, 0.0f);
    q[1].position = Vector3f(m_Pen.x + w, y0, 0.0f);
    q[2].position = Vector3f(m_Pen.x + w, y1, 0.0f);
    q[3].position = Vector3f(m_Pen.x, y1, 0.0f);
    q[0].uv0 = Vector2f(r.x, r.y + r.height);
    q[1].uv0 = Vector2f(r.x + r.width, r.y + r.height);
    q[2].uv0 = Vector2f(r.x + r.width, r.y);
    q[3].uv0 = Vector2f(r.x, r.y);
    for (int k = 0; k < 4; ++k)
        q[k].color = m_FormatStack.Top().color;
    m_Pen.x += Snap(w);
    m_LineWidth = m_Pen.x;
    m_LineHeight = std::max(m_LineHeight, h);
    // The skipped character's quad was written without triangles, so they are added now that it
    // has an area.
    AddTriangles(last, std::clamp(m_FormatStack.Top().material, 0, kMaxTextMaterials - 1));
}

float NativeTextGenerator::MaxCharLineHeight(int first, int last) const
{
    // An empty range still measures its first character, which happens when the first character of
    // a line is already too wide.
    if (last < first)
        last = first;
    float h = 0.0f;
    bool any = false;
    for (int k = std::max(first, 0); k <= last && size_t(k) < m_CharLineHeights.size(); ++k)
    {
        // The first height is taken as it is, not compared with 0, so negative heights from a
        // negative line spacing survive.
        h = any ? std::max(h, m_CharLineHeights[size_t(k)]) : m_CharLineHeights[size_t(k)];
        any = true;
    }
    return h;
}

bool NativeTextGenerator::InsertCharacter(uint16_t c)
{
    const int i = m_CharIndex;
    Rectf vr, ur;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(c, TopSize(), TopStyle(), vr, ur, flipped);
    const float advance = Snap(m_Font.GetCharacterWidth(c, TopSize(), TopStyle()));
    m_CharWidths[size_t(i)] = advance;
    if (m_PixelCorrect)
        vr = Rectf(Snap(vr.x), Snap(vr.y), Snap(vr.width), Snap(vr.height));

    if (!m_Font.m_KerningValues.empty() && m_LastChar != -1)
    {
        const std::pair<Font::KerningPair, float> key(Font::KerningPair(uint16_t(m_LastChar), c), 0.0f);
        auto it = std::lower_bound(m_Font.m_KerningValues.begin(), m_Font.m_KerningValues.end(), key,
                                   Font::KerningCompare());
        // lower_bound stops at the first entry not below the key, which may be a different pair,
        // hence the equality check.
        if (it != m_Font.m_KerningValues.end() && it->first == key.first)
        {
            float k = it->second;
            // Kerning is stored for the font's own size: a value of 1 at size 16 becomes 2 at size
            // 32.
            if (m_FontSize != 0 && m_Font.m_FontSize != 0)
                k = Snap(k * float(m_FontSize) / float(m_Font.m_FontSize));
            m_Pen.x += k;
        }
    }

    UI::UIVertex* q = &m_Vertices[size_t(m_VertexWrite)];
    // Glyph rectangles measure y upwards and the layout measures it downwards, so their y is
    // subtracted from the pen.
    q[0].position = Vector3f(m_Pen.x + vr.x, m_Pen.y - vr.y, 0.0f);
    q[1].position = Vector3f(m_Pen.x + vr.x + vr.width, m_Pen.y - vr.y, 0.0f);
    q[2].position = Vector3f(m_Pen.x + vr.x + vr.width, m_Pen.y - (vr.y + vr.height), 0.0f);
    q[3].position = Vector3f(m_Pen.x + vr.x, m_Pen.y - (vr.y + vr.height), 0.0f);
    q[0].uv0 = Vector2f(ur.x, ur.y + ur.height);
    q[1].uv0 = Vector2f(ur.x + ur.width, ur.y + ur.height);
    q[2].uv0 = Vector2f(ur.x + ur.width, ur.y);
    q[3].uv0 = Vector2f(ur.x, ur.y);
    if (flipped)
        std::swap(q[0].uv0, q[2].uv0);
    for (int k = 0; k < 4; ++k)
        q[k].color = m_FormatStack.Top().color;
    m_VertexWrite += 4;
    const int material = std::clamp(m_FormatStack.Top().material, 0, kMaxTextMaterials - 1);
    AddTriangles(i, material);

    m_LineHeight = std::max(m_LineHeight, m_CharLineHeights[size_t(i)]);

    // A width of 0 or less turns wrapping off. The quad is already placed at this point, so
    // breaking the line means moving it along with the rest of its word.
    if (m_Extents.x > 0.0f && m_Pen.x + advance > m_Extents.x)
    {
        // The current word began with the line, so there is no earlier place to break; the word is
        // split before this character.
        if (m_WordStart == m_LineStart)
        {
            m_WordStart = i;
            m_WordWidth = 0.0f;
            m_WordStartX = m_SpaceRunStartX = m_Pen.x;
        }
        // The finished line is measured without the word that moves down, so a tall word does not
        // stretch the line it leaves.
        float closing = MaxCharLineHeight(m_LineStart, m_WordStart - 1);
        m_LineHeight = std::max(m_DefaultLineHeight, MaxCharLineHeight(m_WordStart, i));
        bool truncate = false;
        if (m_Pen.y + closing + m_LineHeight > m_Extents.y)
        {
            m_Fits = false;
            if (!m_GenerateOutOfBounds)
            {
                truncate = true;
                // The word now stays on this line, so its characters before the refused one count
                // towards the height too.
                closing = MaxCharLineHeight(m_LineStart, i - 1);
            }
        }
        const float a = GetFontAscentForSize(closing);
        const int lastMoved = truncate ? i - 1 : m_WordStart - 1;
        if (a != 0.0f)
            OffsetCharacters(Vector2f(0.0f, a), m_LineStart, lastMoved - m_LineStart + 1, true);
        m_LineStarts.push_back(m_LineStart);
        m_LineHeights.push_back(closing);
        if (truncate)
        {
            // The character does not show: its quad and triangles go.
            m_VertexWrite -= 4;
            std::vector<uint16_t>& list = m_Indices[material];
            if (list.size() >= 6)
                list.resize(list.size() - 6);
            // Trailing spaces are left out of the width and of the moved range, so they do not
            // push centred or right-aligned text aside.
            FixLineOffset(m_Pen.x - m_SpaceRunWidth, m_LineStart, i - m_LineStart - m_SpaceCount);
            m_MaxLineWidth = std::max(m_MaxLineWidth, m_Pen.x);
            m_Pen.y += closing;
            m_CharWidths[size_t(i)] = 0.0f;
            // Takes back the count set by ProcessString, so that FillUnreachedCharacters rewrites
            // this character's cursor as well.
            m_Reached = i;
            return false;
        }
        // Aligns by the point where the last run of spaces began. With spaces from 55 to 60 before
        // the word, the line counts as 55 wide.
        FixLineOffset(m_SpaceRunStartX, m_LineStart, m_WordStart - m_LineStart);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
        m_Pen.y += closing;
        // Carries the word to the left edge of the next line: a word starting at 60 with the pen
        // at 95 moves left by 60, and the pen ends up at 35. Quads and cursors move together.
        OffsetCharacters(Vector2f(-m_WordStartX, closing), m_WordStart, i - m_WordStart + 1, true);
        m_Pen.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        // Word start and line start now coincide, so if the same word overflows again it is split.
        m_LineStart = m_WordStart;
        m_WordStartX = 0.0f;
    }

    m_WordWidth += advance;
    m_Pen.x += advance;
    // Spaces are added to the line width once a character follows them, so trailing spaces do not
    // affect the alignment of a line.
    m_LineWidth += advance + m_SpaceRunWidth;
    m_SpaceRunWidth = 0.0f;
    m_SpaceCount = 0;
    m_LastChar = c;
    return true;
}

void NativeTextGenerator::InsertSpace()
{
    const int i = m_CharIndex;
    WriteDegenerateQuad();
    const float w = m_Font.GetCharacterWidth(' ', TopSize(), TopStyle());
    m_CharWidths[size_t(i)] = w;
    // Remembers where the run began; further spaces widen the run without moving its start.
    if (m_SpaceRunWidth == 0.0f)
        m_SpaceRunStartX = m_Pen.x;
    m_SpaceRunWidth += w;
    m_SpaceCount += 1;
    // The next character begins a word. A space itself does not wrap, even past the width.
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_Pen.x += w;
    m_WordStartX = m_Pen.x;
}

// Moves the pen to the next stop strictly beyond it: with an interval of 22, a pen at 22 or at 30
// goes to 44. A stop past the wrap width ends the line instead, and the following text starts at x
// 0.
bool NativeTextGenerator::InsertTab()
{
    const int i = m_CharIndex;
    if (m_SpaceRunWidth == 0.0f)
        m_SpaceRunStartX = m_Pen.x;
    m_SpaceRunWidth = 0.0f;
    m_SpaceCount = 0;
    // An interval of 0 (a font without width and a tab size of 0) has no next stop: the pen stays.
    const float stop = m_TabSize > 0 ? float(m_TabSize) * (std::floor(m_Pen.x / float(m_TabSize)) + 1.0f) : m_Pen.x;
    if (m_Extents.x > 0.0f && stop > m_Extents.x)
    {
        // Written before the shifts below, whose range includes the tab's own quad.
        WriteDegenerateQuad();
        m_CharWidths[size_t(i)] = 0.0f;
        FixLineOffset(m_LineWidth, m_LineStart, i - m_LineStart + 1);
        const float a = GetFontAscentForSize(m_LineHeight);
        if (a != 0.0f)
            OffsetCharacters(Vector2f(0.0f, a), m_LineStart, i - m_LineStart + 1, true);
        if (!CloseLine())
        {
            m_Fits = false;
            if (!m_GenerateOutOfBounds)
                return false;
        }
        ResetLine();
        return true;
    }
    // The gap counts as part of the line width used for alignment, although the tab's recorded
    // advance is 0.
    m_Pen.x = m_LineWidth = stop;
    WriteDegenerateQuad();
    m_CharWidths[size_t(i)] = 0.0f;
    m_WordStart = i + 1;
    m_WordWidth = 0.0f;
    m_WordStartX = m_Pen.x;
    return true;
}

bool NativeTextGenerator::InsertLineBreak()
{
    const int i = m_CharIndex;
    WriteDegenerateQuad();
    m_CharWidths[size_t(i)] = 0.0f;
    // Alignment and ascent shifts need the old m_LineStart and m_LineHeight, so they come before
    // ResetLine.
    FixLineOffset(m_LineWidth, m_LineStart, i - m_LineStart + 1);
    const float a = GetFontAscentForSize(m_LineHeight);
    if (a != 0.0f)
        OffsetCharacters(Vector2f(0.0f, a), m_LineStart, i - m_LineStart + 1, false);
    const bool fits = CloseLine();
    if (!fits && !m_GenerateOutOfBounds)
        return false;
    ResetLine();
    return fits;
}

bool NativeTextGenerator::CloseLine()
{
    m_LineStarts.push_back(m_LineStart);
    m_LineHeights.push_back(m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_Pen.y += m_LineHeight;
    // Tests whether another line of the breaking character's height fits; an exact fit passes.
    // With height 40 and lines of 20, the first break gives 20 + 20 and fits, the second gives 40
    // + 20 and does not.
    return !(m_Pen.y + m_CharLineHeights[size_t(m_CharIndex)] > m_Extents.y);
}

void NativeTextGenerator::ResetLine()
{
    m_LineHeight = m_DefaultLineHeight;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceRunWidth = 0.0f;
    m_SpaceCount = 0;
    m_WordWidth = 0.0f;
    m_WordStartX = 0.0f;
    // The breaking character belongs to the closed line, so the new one begins right after it.
    m_WordStart = m_LineStart = m_CharIndex + 1;
}

// Gives the distance by which a line moves down because it is taller than the font's normal line.
// With font size 16 and ascent 12, a height that corresponds to size 32 gives 12, and one for size
// 16 gives 0. The zero checks guard the divisions.
float NativeTextGenerator::GetFontAscentForSize(float lineHeight) const
{
    if (!m_Font.IsDynamic())
        return lineHeight - m_DefaultLineHeight;
    if (m_LineSpacing == 0.0f || m_Font.m_LineSpacing == 0.0f || m_Font.m_FontSize == 0)
        return 0.0f;
    const float size = m_Font.GetFontSizeFromSpacing(lineHeight / m_LineSpacing);
    return Snap(m_Font.m_Ascent * (size / float(m_Font.m_FontSize) - 1.0f));
}

// Lines are laid out from x 0 and then moved so that x 0 becomes their centre or right edge. A
// centred width of 55 moves by -27 with pixel correction. Other alignments stay in place.
void NativeTextGenerator::FixLineOffset(float width, int first, int count)
{
    float dx;
    if (m_Alignment == kTextAlignCenter)
        dx = Snap(-width * 0.5f);
    else if (m_Alignment == kTextAlignRight)
        dx = -width;
    else
        return;
    OffsetCharacters(Vector2f(dx, 0.0f), first, count, true);
}

void NativeTextGenerator::OffsetCharacters(Vector2f offset, int first, int count, bool cursors)
{
    first = std::max(first, 0);
    // The upper bound includes the closing line break, which has a cursor entry and a quad of its
    // own.
    count = std::min(count, m_CharCount + 1 - first);
    for (int k = 0; k < count; ++k)
    {
        const size_t c = size_t(first + k);
        for (size_t v = c * 4; v < c * 4 + 4 && v < m_Vertices.size(); ++v)
        {
            m_Vertices[v].position.x += offset.x;
            m_Vertices[v].position.y += offset.y;
        }
        if (cursors)
        {
            m_CursorPositions[c].x += offset.x;
            m_CursorPositions[c].y += offset.y;
        }
    }
}

// The pen's y is the sum of the closed lines' heights, so this is meaningful after ProcessString.
// The left edge follows the alignment, as in FixLineOffset; a value other than the three gives a
// width of 0.
Rectf NativeTextGenerator::GetBounds() const
{
    const float width = Snap(m_MaxLineWidth);
    switch (m_Alignment)
    {
    case kTextAlignLeft:
        return Rectf(0.0f, 0.0f, width, m_Pen.y);
    case kTextAlignCenter:
        return Rectf(-Snap(m_MaxLineWidth * 0.5f), 0.0f, width, m_Pen.y);
    case kTextAlignRight:
        return Rectf(-width, 0.0f, width, m_Pen.y);
    default:
        return Rectf(0.0f, 0.0f, 0.0f, m_Pen.y);
    }
}
