// The dynamic font's glyph cache: one Alpha8 texture cut into square tiles, glyph cells packed into a tile
// at corner candidates; a full texture is rebuilt with the glyphs in use this frame, then grown.
#include <algorithm>
#include <cstring>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/IMGUI/TextFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The largest glyph-cache texture side, whatever the device allows.
const int kMaxGlyphCacheSize = 4096;

// Shared by all fonts: a rebuild that happens while meshes regenerate after another does not notify.
int s_RebuildDepth = 0;

// Values of 1 or less give 1, and doubling stops at 2^30 so the shift cannot overflow an int. 104
// gives 128; 128 stays 128.
int SmallestPowerOfTwoNotBelow(int value)
{
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// Strict comparisons let cells share an edge: a cell at x 0 of width 10 does not overlap one at x
// 10.
bool Overlaps(const Font::IntRect& a, const Font::IntRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

// Drops all glyph records, then restarts packing at tile 0 of a cleared texture of the current
// m_TexWidth and m_TexHeight. Glyphs that must survive have to be collected before the call.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheRects();
    const int limit = std::min(gGraphicsCaps.maxTextureSize, kMaxGlyphCacheSize);
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString("Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
                    "single texture. Try using less text or a smaller font size.");
        // Pulling the size back to the limit lets a later call pass this check and build a
        // texture, instead of failing again on the size GrowTexture left behind.
        m_TexWidth = limit;
        m_TexHeight = limit;
        return false;
    }
    IFontServices* services = GetFontServices();
    if (!services || !services->IsGlyphTexture(*this) ||
        !services->ResetGlyphTexture(*this, m_TexWidth, m_TexHeight, gGraphicsCaps.fontTextureFlag))
        return false;
    ResetPackingData();
    m_PackingTileIndex = 0;
    const int perGlyph = m_FontSize != 0 ? SmallestPowerOfTwoNotBelow(8 * m_FontSize) : 0;
    // A font size of 13 asks for 104, rounded up to 128. A larger earlier tile size is kept, which
    // preserves GrowTexture's choice, and the texture width caps the result.
    m_PackingTileSize = std::min(m_TexWidth, std::max(m_PackingTileSize, perGlyph));
    return true;
}

// Leaves m_PackingTileIndex to the callers. The origin must be seeded because further candidates
// arise only from cells already placed.
void Font::ResetPackingData()
{
    m_PlacedRects.clear();
    m_FreePositions.clear();
    m_FreePositions.insert(TexturePosition{0, 0});
    m_FreePositionsStart = TexturePosition{0, 0};
}

// Works in coordinates of the current tile, whose cells are the only ones in m_PlacedRects. A cell
// larger than the tile fails at every candidate.
bool Font::IsRectFree(const IntRect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > m_PackingTileSize || rect.y + rect.height > m_PackingTileSize)
        return false;
    for (const IntRect& placed : m_PlacedRects)
        if (Overlaps(rect, placed))
            return false;
    return true;
}

// Changes the numbers only; ResetCachedTexture must follow to resize the texture. The sides double
// in turn, 256x256 to 256x512 to 512x512, and a largest size of 40 asks for a tile of 256.
void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_PackingTileSize = std::min(m_TexWidth, std::max(m_PackingTileSize, SmallestPowerOfTwoNotBelow(4 * largestSize)));
}

void Font::AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, unsigned character, int size,
                                 unsigned style, bool flipped)
{
    CharacterInfo info;
    info.index = uint32_t(int(character) - m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.width = advance;
    // The font's own size is stored as 0, the form CollectAllUsedCharacters expects for records in
    // the direct table.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = s_FrameCount;
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    AddRectToCache(info);
}

// Returns false only when no remaining tile has room, and then adds no record. A glyph without
// pixels still takes a cell and gets a record.
bool Font::AddCharacterToTexture(unsigned character, int size, unsigned style)
{
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    // m_DefaultStyle affects the rasterized shape only; the record below is stored under the
    // requested style.
    const uint8_t* pixels = GetCharacterBitmap(width, height, pitch, vert, advance, character, size, style | m_DefaultStyle);
    if (!pixels && width * height != 0)
        width = height = 0, advance = 0.0f;

    // Wider than tall is stored turned, so cells stay tall and tiles pack in columns.
    std::vector<uint8_t> cell;
    bool flipped = false;
    if (pixels && width > height)
    {
        cell.resize(size_t(width) * height);
        // Source pixel (i, j) lands in row width-1-i, column height-1-j. For a 3x2 glyph, (0, 0)
        // goes to index 5 and (2, 1) to index 0.
        for (unsigned j = 0; j < height; ++j)
            for (unsigned i = 0; i < width; ++i)
                cell[size_t(width - 1 - i) * height + (height - 1 - j)] = pixels[size_t(j) * pitch + i];
        std::swap(width, height);
        pitch = width;
        pixels = cell.data();
        flipped = true;
    }
    else if (pixels && pitch > width)
    {
        cell.resize(size_t(width) * height);
        for (unsigned j = 0; j < height; ++j)
            std::memcpy(&cell[size_t(j) * width], pixels + size_t(j) * pitch, width);
        pitch = width;
        pixels = cell.data();
    }
    else if (!pixels)
        pitch = width;

    const int p = m_CharacterPadding;
    // The quad grows by the padding on each side. Its height is negative, so with padding 1 a y of
    // 10 and height of -8 become 11 and -10.
    vert = Rectf(vert.x - float(p), vert.y + float(p), vert.width + float(2 * p), vert.height - float(2 * p));

    IntRect rect{0, 0, int(width) + m_CharacterSpacing + 2 * p, int(height) + m_CharacterSpacing + 2 * p};
    const int tiles = (m_TexWidth / m_PackingTileSize) * (m_TexHeight / m_PackingTileSize);
    FreePositions::iterator used;
    for (;;)
    {
        // The search resumes at m_FreePositionsStart and wraps to the beginning once. When no
        // candidate sorts before the start, the first scan already covers them all and no wrap is
        // needed.
        bool fromFirst = m_FreePositions.empty() || !TexturePositionCompare()(*m_FreePositions.begin(), m_FreePositionsStart);
        used = m_FreePositions.lower_bound(m_FreePositionsStart);
        bool found = false;
        for (;;)
        {
            for (; used != m_FreePositions.end(); ++used)
            {
                rect.x = used->x;
                rect.y = used->y;
                if (IsRectFree(rect))
                {
                    found = true;
                    break;
                }
            }
            if (found || fromFirst)
                break;
            used = m_FreePositions.begin();
            fromFirst = true;
        }
        if (found)
            break;
        // Moving on abandons the remaining space of the current tile. After the last tile the
        // caller has to rebuild or grow the texture.
        if (m_PackingTileIndex + 1 >= tiles)
            return false;
        ++m_PackingTileIndex;
        ResetPackingData();
    }

    // Slide toward the tile's top-left corner, never onto column or row 0 from elsewhere.
    for (IntRect moved = rect; moved.x - 1 >= 1;)
    {
        // Single-pixel steps stop at the first obstacle, so a cell cannot jump over a placed
        // neighbour.
        --moved.x;
        if (!IsRectFree(moved))
            break;
        rect.x = moved.x;
    }
    for (IntRect moved = rect; moved.y - 1 >= 1;)
    {
        --moved.y;
        if (!IsRectFree(moved))
            break;
        rect.y = moved.y;
    }

    m_PlacedRects.push_back(rect);
    // The successor must be read before the erase invalidates the iterator. If there is none, the
    // INT32_MAX start sorts after every real candidate, so the next search wraps to the beginning.
    FreePositions::iterator next = std::next(used);
    m_FreePositionsStart = next != m_FreePositions.end() ? *next : TexturePosition{INT32_MAX, INT32_MAX};
    m_FreePositions.erase(used);
    m_FreePositions.insert(TexturePosition{rect.x + rect.width, rect.y});
    m_FreePositions.insert(TexturePosition{rect.x, rect.y + rect.height});

    // Tiles are numbered row by row. With width 256 and tile size 128, tile 3 gives base 384,
    // hence column offset 128 and row offset 128.
    const unsigned base = unsigned(m_PackingTileIndex) * unsigned(m_PackingTileSize);
    const int X = int(base % unsigned(m_TexWidth)) + rect.x;
    const int Y = m_PackingTileSize * int(base / unsigned(m_TexWidth)) + rect.y;
    if (pixels)
        if (IFontServices* services = GetFontServices())
            services->WriteGlyph(*this, X + p, Y + p, int(pitch), int(height), int(pitch), pixels,
                                 gGraphicsCaps.fontTextureFlag);

    const float texW = float(m_TexWidth), texH = float(m_TexHeight);
    // The rectangle starts at the cell's far y edge with a negative height, matching vert. It
    // includes the padding but not the character spacing.
    const Rectf uv(float(X) / texW, float(Y + int(height) + 2 * p) / texH, float(int(width) + 2 * p) / texW,
                   -float(int(height) + 2 * p) / texH);
    AddCharacterInfoEntry(uv, vert, advance, character, size, style, flipped);
    return true;
}

// Must run before ResetCachedTexture, which clears the records read here. Existing text gets -1
// entries so that its sizes and styles still come from the formats.
void Font::CollectAllUsedCharacters(std::vector<uint16_t>& text, std::vector<int>& sizes, std::vector<int>& styles) const
{
    const size_t oldLength = text.size();
    sizes.resize(oldLength, -1);
    styles.resize(oldLength, -1);
    for (const CharacterInfo& record : m_CharacterRects)
    {
        // The stamp lives on the lookup table's copy, which every lookup touches.
        const CharacterInfo* stamped = nullptr;
        if (record.index < 256 && record.size == 0 && record.style == 0)
            stamped = &m_DirectCharacterCache[record.index];
        else
        {
            auto it = std::lower_bound(m_SortedCharacterCache.begin(), m_SortedCharacterCache.end(), record);
            if (it != m_SortedCharacterCache.end() && !(record < *it))
                stamped = &*it;
        }
        if (!stamped || stamped->lastUsedFrame != s_FrameCount)
            continue;
        text.push_back(uint16_t(record.index));
        sizes.push_back(record.size);
        styles.push_back(int(record.style));
    }
}

// Each pass adds the missing glyphs. The first failure rebuilds at the same size with this frame's
// glyphs appended; each later failure grows the texture first. The loop ends when a pass completes
// or the reset fails, for example at the size limit.
bool Font::CacheFontForText(const uint16_t* text, int length, int size, unsigned style,
                            const std::vector<TextFormatChange>& formats)
{
    if (!IsDynamic())
        return true;
    IFontServices* services = GetFontServices();
    if (!services || !services->IsGlyphTexture(*this))
        if (!ResetCachedTexture())
            return false;

    std::vector<uint16_t> chars(text, text + std::max(length, 0));
    std::vector<int> sizes, styles;
    int largest = 0;
    bool collected = false, rebuilt = false, added = false;
    for (;;)
    {
        FormatStack stack(ColorRGBA32(255, 255, 255, 255), size, style);
        size_t nextFormat = 0;
        bool complete = true;
        const int count = int(chars.size());
        for (int i = 0; i < count;)
        {
            // Several formats may apply at one position, and each skipLength moves past text that
            // needs no glyphs, possibly beyond the end.
            while (nextFormat < formats.size() && formats[nextFormat].position <= i)
            {
                stack.PushFormat(formats[nextFormat]);
                i += std::max(formats[nextFormat].skipLength, 0);
                ++nextFormat;
            }
            if (i >= count)
                break;
            int charSize = stack.Top().size;
            unsigned charStyle = stack.Top().style;
            // Appended glyphs carry their own size and style, which override the format stack. A
            // stored size of 0 becomes m_FontSize just below.
            if (!sizes.empty() && sizes[i] != -1)
            {
                charSize = sizes[i];
                charStyle = unsigned(styles[i]);
            }
            if (charSize == 0)
                charSize = m_FontSize;
            largest = std::max(largest, charSize);
            const unsigned c = chars[i];
            if (c >= 32 && !HasCharacterInTexture(c, charSize, charStyle))
            {
                if (!AddCharacterToTexture(c, charSize, charStyle))
                {
                    complete = false;
                    break;
                }
                added = true;
            }
            ++i;
        }
        if (complete)
            break;
        if (!collected)
        {
            CollectAllUsedCharacters(chars, sizes, styles);
            collected = true;
        }
        else
            GrowTexture(largest);
        if (!ResetCachedTexture())
            return false;
        rebuilt = true;
    }
    // With the flag set, WriteGlyph deferred its uploads, so one upload here covers all passes and
    // precedes the mesh regeneration.
    if (gGraphicsCaps.fontTextureFlag && added && services)
        services->UploadGlyphTexture(*this);
    if (rebuilt)
    {
        // A rebuild moves glyphs, so meshes built on the old rectangles are dropped and
        // regenerated. A rebuild nested in ApplyToMeshes returns to depth 1, so only the outermost
        // reaches 0 and notifies.
        ++s_RebuildDepth;
        if (GetFontTextMeshHooks().flushTextMeshes)
            GetFontTextMeshHooks().flushTextMeshes();
        ApplyToMeshes();
        --s_RebuildDepth;
        if (s_RebuildDepth == 0)
            InvokeFontTextureRebuildCallback();
    }
    return true;
}
