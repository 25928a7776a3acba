// The text-mesh cache: lookup, generation into a mesh, placement helpers, drawing through the dynamic
// buffer, per-frame collection and the flushes.
#include "Runtime/Filters/Misc/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Creation order; a lookup takes the first match.
std::vector<TextMeshGenerator2*> s_Cache;
// The same entries filed by a hash of everything a match compares but the anchor and alignment (which a
// lookup may leave open), each list in creation order: every entry that can match a lookup sits in the one
// list its key names, so the first match there is the first match in the cache.
std::unordered_map<uint64_t, std::vector<TextMeshGenerator2*>> s_Index;
// Flushed while possibly held by a caller of this frame; freed at the next collection.
std::vector<TextMeshGenerator2*> s_PendingFree;
// Null selects the time manager's counter in GetFrame.
int (*s_FrameSource)() = nullptr;
// Held by reference rather than raw pointer, so a destroyed font resolves to null and is looked up
// again.
PPtr<Font> s_DefaultFont;

const int kTextMeshHideFlags = 13;
const uint32_t kTextMeshChannels = kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
// Must equal what RenderMeshWithDynamicChunk writes for each vertex: 12 bytes of position, 4 of
// colour and 8 of UV.
const uint32_t kTextMeshStride = 24;

int TimeManagerFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame stays 0.
    return time ? time->GetRenderFrameCount() : 0;
}

int AlignmentOfAnchorColumn(int anchor)
{
    // Anchors run in rows of three, so the remainder is the column, and it serves directly as the
    // alignment value: anchor 5 gives 5 % 3 = 2, the right column. Anything outside 0 to 8 falls
    // back to left.
    return anchor >= 0 && anchor <= 8 ? anchor % 3 : kTextAlignLeft;
}

// 64-bit FNV-1a: xor a byte, then multiply. The hash is carried on from call to call, so the order
// of the calls is part of the key.
void HashBytes(uint64_t& hash, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
}

// Equal floats hash alike: both zeros as one.
void HashFloat(uint64_t& hash, float value)
{
    const float v = value == 0.0f ? 0.0f : value;
    HashBytes(hash, &v, sizeof v);
}

void DeleteEntries(std::vector<TextMeshGenerator2*>& entries)
{
    // Last to first, as they were made.
    while (!entries.empty())
    {
        TextMeshGenerator2* entry = entries.back();
        // Taken off the list before the delete, so the list holds no freed pointer while the
        // destructor runs.
        entries.pop_back();
        delete entry;
    }
}
} // namespace

Font* GetDefaultTextFont()
{
    // A failed lookup stores a null reference, which does not resolve, so the next call asks the
    // font services again until the font is there.
    if (Font* font = s_DefaultFont.Resolve())
        return font;
    IFontServices* services = GetFontServices();
    Font* font = services ? services->GetBuiltinFont() : nullptr;
    s_DefaultFont = PPtr<Font>(font);
    return font;
}

void ResetDefaultTextFont()
{
    s_DefaultFont = PPtr<Font>();
}

void TextMeshGenerator2::SetFrameSource(int (*source)())
{
    s_FrameSource = source;
}

int TextMeshGenerator2::GetFrame()
{
    return s_FrameSource ? s_FrameSource() : TimeManagerFrame();
}

size_t TextMeshGenerator2::GetCacheSize()
{
    return s_Cache.size();
}

size_t TextMeshGenerator2::GetPendingFreeCount()
{
    return s_PendingFree.size();
}

// ---- Lookup ---------------------------------------------------------------------------------------------

uint64_t TextMeshGenerator2::LookupKey(const UTF16String& text, int fontID, float wordWrapWidth, float tabSize,
                                       float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize,
                                       int fontStyle)
{
    // Two different lookups may share a key; that only puts their entries in one list, where
    // Matches tells them apart. Size and style must come in as Get normalises them, or equal
    // requests would land in different lists.
    uint64_t hash = 14695981039346656037ull;
    HashBytes(hash, &text.length, sizeof text.length);
    if (text.length > 0 && text.text != nullptr)
        HashBytes(hash, text.text, size_t(text.length) * sizeof(uint16_t));
    // Widened to int so that the hashed block has no padding bytes of undefined content.
    const int ints[] = {fontID, fontSize, fontStyle, richText ? 1 : 0, pixelCorrect ? 1 : 0};
    HashBytes(hash, ints, sizeof ints);
    HashFloat(hash, wordWrapWidth);
    HashFloat(hash, tabSize);
    HashFloat(hash, lineSpacing);
    const unsigned char rgba[] = {color.r, color.g, color.b, color.a};
    HashBytes(hash, rgba, sizeof rgba);
    return hash;
}

bool TextMeshGenerator2::Matches(const UTF16String& text, int fontID, int anchor, int alignment, float wordWrapWidth,
                                 float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                                 ColorRGBA32 color, int fontSize, int fontStyle) const
{
    // Cheap comparisons first, the text last but one.
    if (m_Font.GetInstanceID() != fontID)
        return false;
    // An open anchor skips the alignment test too, so the entry found may have any placement.
    if (anchor != kTextAnchorAny && (m_Anchor != anchor || m_Alignment != alignment))
        return false;
    if (m_WordWrapWidth != wordWrapWidth || m_TabSize != tabSize || m_LineSpacing != lineSpacing)
        return false;
    if (m_FontSize != fontSize || m_FontStyle != fontStyle || m_RichText != richText || m_PixelCorrect != pixelCorrect)
        return false;
    if (m_Text != text)
        return false;
    return m_Color.r == color.r && m_Color.g == color.g && m_Color.b == color.b && m_Color.a == color.a;
}

// Normalises the request first, so that requests with the same result share an entry, then
// searches the one list its key names, and generates a new entry on a miss. The reference belongs
// to the cache and must not be kept past a collection that frees the entry.
TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16String& text, Font* font, int anchor, int alignment,
                                            float wordWrapWidth, float tabSize, float lineSpacing, bool richText,
                                            bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultTextFont();
    const bool dynamic = font != nullptr && font->IsDynamic();
    // A font that is not dynamic ignores both overrides. Zeroing them lets requests for size 20
    // and size 30 share one entry instead of laying out the same mesh twice.
    const int size = dynamic ? fontSize : 0;
    const int style = dynamic ? fontStyle : 0;
    // Resolved before the search: automatic alignment with anchor 4 becomes 4 % 3 = 1 and finds
    // the entry made with that alignment given outright.
    if (alignment == kTextAlignAuto)
        alignment = AlignmentOfAnchorColumn(anchor);
    const int fontID = font ? font->GetInstanceID() : 0;

    const uint64_t key = LookupKey(text, fontID, wordWrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, size, style);
    const auto filed = s_Index.find(key);
    const std::vector<TextMeshGenerator2*> none;
    for (TextMeshGenerator2* entry : filed != s_Index.end() ? filed->second : none)
    {
        if (entry->Matches(text, fontID, anchor, alignment, wordWrapWidth, tabSize, lineSpacing, richText, pixelCorrect,
                           color, size, style))
        {
            // A hit renews the stamp, which keeps text that is asked for every frame out of
            // GarbageCollect's reach.
            entry->m_LastUsedFrame = GetFrame();
            // The cached layout outlived its mesh: lay it out again into a new one.
            if (entry->GetMesh() == nullptr)
            {
                entry->m_Mesh = nullptr;
                entry->Generate();
            }
            return *entry;
        }
    }

    // Tests the caller's values, not the zeroed ones. It sits after the search, so a cached text
    // does not repeat the warning on every lookup.
    if ((fontSize != 0 || fontStyle != 0) && !dynamic)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    TextMeshGenerator2* entry = new TextMeshGenerator2();
    entry->m_WordWrapWidth = wordWrapWidth;
    // An open anchor is only a way of searching; a stored entry needs a real one for GetTextOffset
    // to place it.
    entry->m_Anchor = anchor == kTextAnchorAny ? kTextAnchorUpperLeft : anchor;
    entry->m_Alignment = alignment;
    entry->m_LineSpacing = lineSpacing;
    entry->m_TabSize = tabSize;
    entry->m_RichText = richText;
    entry->m_Font = PPtr<Font>(font);
    entry->m_FontSize = size;
    entry->m_FontStyle = style;
    entry->m_Color = color;
    entry->m_PixelCorrect = pixelCorrect;
    entry->m_Text.CopyString(text);
    // Filed by what it holds, so any lookup it matches finds it.
    entry->m_LookupKey = LookupKey(entry->m_Text, fontID, wordWrapWidth, tabSize, lineSpacing, richText, pixelCorrect,
                                   color, size, style);
    entry->Generate();
    // The list and the index must always hold the same entries: GarbageCollect walks the one and
    // removes from the other.
    s_Cache.push_back(entry);
    s_Index[entry->m_LookupKey].push_back(entry);
    return *entry;
}

// ---- Generation -----------------------------------------------------------------------------------------

void TextMeshGenerator2::Generate()
{
    // A living mesh is emptied and reused; otherwise a new one is made and its ID recorded, which
    // GetMesh needs to recognise it.
    if (GetMesh() == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
        m_Mesh->MarkDynamic();
        m_MeshID = m_Mesh->GetInstanceID();
    }
    else
        m_Mesh->Clear(true);

    Font* font = m_Font.Resolve();
    if (font == nullptr)
    {
        // Without even the built-in font there is nothing to lay out: an empty mesh, one caret.
        m_Rect = Rectf();
        // One caret at the origin keeps GetCursorPosition answering with the plain text offset.
        m_CursorPositions.assign(1, Vector2f(0.0f, 0.0f));
        return;
    }

    std::vector<UI::UIVertex> vertices;
    // The height is unlimited; only the wrap width bounds the layout. The tab size is cut to a
    // whole number here, so 4.9 lays out as 4 although the cache tells the two apart. The layout
    // writes into vertices, which must outlive it.
    NativeTextGenerator layout(m_Text, *font, m_Color, m_FontSize, Vector2f(m_WordWrapWidth, FLT_MAX), m_RichText,
                               unsigned(m_FontStyle), m_LineSpacing, m_Alignment, int(m_TabSize), m_PixelCorrect, 1.0f,
                               false, vertices);
    // Six indices a character: two triangles for each glyph's quad.
    layout.ReserveIndices(size_t(std::min(m_Text.length, kMaxLaidOutCharacters)) * 6);
    layout.Setup();
    layout.ProcessString();
    m_Rect = layout.GetBounds();

    const size_t count = vertices.size();
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    // Of the laid-out vertex only the three channels that RenderRaw draws are kept.
    for (size_t i = 0; i < count; ++i)
    {
        positions[i] = vertices[i].position;
        colors[i] = vertices[i].color;
        uvs[i] = vertices[i].uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors(colors.data(), count);
    m_Mesh->SetUv(0, uvs.data(), count);
    const int materials = layout.GetMaterialCount();
    // One sub-mesh for each material. A material without indices still keeps its slot, so the
    // numbering of the later ones does not shift.
    m_Mesh->SetSubMeshCount(unsigned(materials), false);
    for (int m = 0; m < materials; ++m)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(m);
        if (!indices.empty())
            m_Mesh->SetIndicesComplex(indices.data(), unsigned(indices.size()), unsigned(m), kPrimitiveTriangles,
                                      kMeshIndices16Bit | kMeshIndicesSkipBounds);
    }
    // Index setting skipped the bounds, so they are set here. The box always takes in the origin:
    // a rectangle from (10, 5) to (60, 25) gives a box from (0, 0) to (60, 25), flat in z.
    MinMaxAABB box;
    box.Encapsulate(Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(m_Rect.x, m_Rect.y, 0.0f));
    box.Encapsulate(Vector3f(m_Rect.x + m_Rect.width, m_Rect.y + m_Rect.height, 0.0f));
    m_Mesh->SetBounds(AABB(box));
    m_Mesh->SetChannelsDirty(m_Mesh->GetAvailableChannels(), true);
    // Copied out because the layout object ends with this call.
    m_CursorPositions = layout.GetCursorPositions();
}

Mesh* TextMeshGenerator2::GetMesh() const
{
    // The stored pointer is never followed before its ID resolves to the same address, since the
    // mesh may have been destroyed without the entry hearing of it.
    return m_Mesh != nullptr && Object::IDToPointerNoThreadCheck(m_MeshID) == m_Mesh ? m_Mesh : nullptr;
}

Font* TextMeshGenerator2::GetFont() const
{
    return m_Font.Resolve();
}

TextMeshGenerator2::~TextMeshGenerator2()
{
    if (m_Mesh != nullptr && Object::IDToPointerNoThreadCheck(m_MeshID) == m_Mesh)
        DestroySingleObject(m_Mesh);
}

// ---- Placement ------------------------------------------------------------------------------------------

Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const float h = m_Rect.height;
    // Anchor 7 is column 1, row 2. In a rectangle at (10, 10), 200 wide and 100 high, with text 20
    // high, x = 10 + 100 = 110 and y = 10 + 100 - 20 = 90. The text's height is taken off in y,
    // but its width is not taken off in x.
    const int column = m_Anchor % 3, row = m_Anchor / 3;
    float x = rect.x;
    if (column == 1)
        x = rect.x + rect.width * 0.5f;
    else if (column == 2)
        x = rect.x + rect.width;
    float y = rect.y;
    if (row == 1)
        y = (rect.y + (rect.y + rect.height) - h) * 0.5f;
    else if (row == 2)
        y = rect.y + rect.height - h;
    // Rounds to whole pixels with halves going up: 10.5 becomes 11 and -1.5 becomes -1.
    if (m_PixelCorrect)
        return Vector2f(std::floor(x + 0.5f), std::floor(y + 0.5f));
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    // An index equal to the length is valid: it is the caret after the last character.
    int i = index < 0 ? 0 : std::min(index, m_Text.length);
    // Four vertices a character against the range of 16-bit indices: 16382 gives 65532 and stays,
    // 16383 gives 65536 and becomes the layout's limit. The 64-bit product cannot overflow.
    if (int64_t(i) * 4 + 4 >= 65536)
        i = kMaxLaidOutCharacters;
    // The layout may hold fewer carets than the text has characters, so the last one stands for
    // the rest. With no carets this gives -1, caught below.
    i = std::min(i, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rect);
    if (i < 0)
        return offset;
    return Vector2f(m_CursorPositions[size_t(i)].x + offset.x, m_CursorPositions[size_t(i)].y + offset.y);
}

// ---- Drawing --------------------------------------------------------------------------------------------

void RenderMeshWithDynamicChunk(Mesh& mesh, const ChannelAssigns& channels, uint32_t channelMask, uint32_t stride)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    const unsigned vertexCount = mesh.GetVertexCount();
    const unsigned indexCount = mesh.GetTotalndexCount();
    if (device == nullptr || vertexCount == 0)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // When no chunk is to be had, the draw is dropped without an error.
    if (!vbo.GetChunk(channelMask, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return;
    // Position, colour and first UV set, interleaved in that order. The arrays are kept from draw to draw (a
    // repaint draws every label), zeroed as new ones would be for a channel the mesh lacks.
    static thread_local std::vector<Vector3f> positions;
    static thread_local std::vector<ColorRGBA32> colors;
    static thread_local std::vector<Vector2f> uvs;
    positions.assign(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    colors.assign(vertexCount, ColorRGBA32());
    uvs.assign(vertexCount, Vector2f(0.0f, 0.0f));
    mesh.ExtractVertexArray(positions.data());
    mesh.ExtractColorArray(colors.data());
    mesh.ExtractUvArray(0, uvs.data());
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (unsigned v = 0; v < vertexCount; ++v, out += stride)
    {
        // These offsets are fixed, so channelMask and stride have to describe the same 24 bytes;
        // the function does not check them.
        std::memcpy(out, &positions[v], 12);
        std::memcpy(out + 12, &colors[v], 4);
        std::memcpy(out + 16, &uvs[v], 8);
    }
    // Two bytes an index: the mesh must hold 16-bit indices, as Generate makes them. All
    // sub-meshes go out in one run, drawn with the same material.
    if (indexCount != 0 && indices != nullptr)
        std::memcpy(indices, mesh.GetIndexBuffer().data(), size_t(indexCount) * 2);
    // The chunk is filled, then released with the counts really written, then drawn; the order
    // matters.
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels);
}

void TextMeshGenerator2::RenderRaw(const ChannelAssigns& channels)
{
    // A lost mesh is skipped, not rebuilt; only a lookup through Get lays the text out again. The
    // entry is stamped either way.
    if (Mesh* mesh = GetMesh())
        RenderMeshWithDynamicChunk(*mesh, channels, kTextMeshChannels, kTextMeshStride);
    m_LastUsedFrame = GetFrame();
}

// ---- Collection and flushes -----------------------------------------------------------------------------

void TextMeshGenerator2::GarbageCollect()
{
    // Entries flushed since the last collection end here, so any reference to one must be gone by
    // now.
    DeleteEntries(s_PendingFree);
    const int frame = GetFrame();
    // Runs backwards so that erasing an entry moves only those already visited. Creation order is
    // kept, which the first-match rule relies on.
    for (size_t i = s_Cache.size(); i-- > 0;)
    {
        // An entry last used in frame 10 survives frame 15 (15 - 10 = 5) and goes in frame 16.
        if (frame - s_Cache[i]->m_LastUsedFrame > 5)
        {
            const auto filed = s_Index.find(s_Cache[i]->m_LookupKey);
            if (filed != s_Index.end())
            {
                std::vector<TextMeshGenerator2*>& list = filed->second;
                list.erase(std::find(list.begin(), list.end(), s_Cache[i]));
                // Empty lists are dropped, or the index would keep a key for every text ever
                // shown.
                if (list.empty())
                    s_Index.erase(filed);
            }
            delete s_Cache[i];
            s_Cache.erase(s_Cache.begin() + std::ptrdiff_t(i));
        }
    }
}

void TextMeshGenerator2::Flush()
{
    // Only ownership moves: the entries and their meshes stay intact. Cache and index are cleared
    // together, so no lookup can return an entry that is waiting to be freed.
    s_PendingFree.insert(s_PendingFree.end(), s_Cache.begin(), s_Cache.end());
    s_Cache.clear();
    s_Index.clear();
}

void TextMeshGenerator2::FlushAndFree()
{
    // Flushing first puts all entries on one list, so a single pass frees them. Unlike after Flush
    // alone, held references are dead at once.
    Flush();
    DeleteEntries(s_PendingFree);
}

void InstallTextMeshFontHooks()
{
    // Only the flush hook is set here; the refresh hook is set by TextMesh::InitializeClass.
    GetFontTextMeshHooks().flushTextMeshes = &TextMeshGenerator2::Flush;
}
