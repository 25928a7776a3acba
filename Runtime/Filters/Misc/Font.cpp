// Font: construction and defaults, the stored layout, glyph numbers and lookups, the lookup tables,
// awakening, the rebuild notice and class registration.
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Misc/SystemFonts.h"
#include "Runtime/Utilities/LogAssert.h"

// Answers text layout's questions about a font: where a character's picture lies, how wide it is
// and how lines and pairs are spaced. Awakening copies the character records into two lookup
// tables, a direct one for glyphs 0 to 255 at the default size and style and a sorted one for the
// rest. Queries reach them through FindCharacter, which first reduces character, size and style to
// the key used there. After m_CharacterRects is replaced, CacheRects has to run or lookups still
// answer from the old records. This counter is the stamp HasCharacterInTexture puts on the records
// it finds.
int32_t Font::s_FrameCount = 0;

namespace
{
// Not owned, and may be null; the code here checks before each use.
IFontServices* s_FontServices = nullptr;
FontTextMeshHooks s_TextMeshHooks;

// Must match the split at 255 in AddRectToCache, which indexes the direct table without a further
// check.
const int kDirectCacheSize = 256;
} // namespace

void SetFontServices(IFontServices* services)
{
    s_FontServices = services;
}

IFontServices* GetFontServices()
{
    return s_FontServices;
}

FontTextMeshHooks& GetFontTextMeshHooks()
{
    return s_TextMeshHooks;
}

Font::Font(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Kerning(1.0f), m_LineSpacing(0.1f), m_CharacterSpacing(1), m_CharacterPadding(0),
      m_AsciiStartOffset(0), m_FontSize(0), m_ConvertCase(0), m_PixelScale(0.1f),
      m_DirectCharacterCache(kDirectCacheSize), m_FreePositionsStart{0, 0}, m_TexWidth(256), m_TexHeight(256),
      m_PackingTileSize(1), m_PackingTileIndex(0), m_DefaultStyle(0), m_Ascent(0.0f), m_FontRenderingMode(0)
{
    // Packing starts with a single free position, the texture's top-left origin at 0, 0.
    m_FreePositions.insert(TexturePosition{0, 0});
}

Font::~Font() = default;

// Beyond the base class, four settings return to their constructor values; font data, names,
// records and lookup tables are left as they are.
void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// ---- Stored layout -------------------------------------------------------------------------------------

template<class TransferFunction>
void Font::CharacterInfo::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving one changes the format. Size, style
    // and the last-used stamp are not stored.
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv.x, "uv.x");
    transfer.Transfer(uv.y, "uv.y");
    transfer.Transfer(uv.width, "uv.width");
    transfer.Transfer(uv.height, "uv.height");
    transfer.Transfer(vert.x, "vert.x");
    transfer.Transfer(vert.y, "vert.y");
    transfer.Transfer(vert.width, "vert.width");
    transfer.Transfer(vert.height, "vert.height");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    // The one-byte flag would leave the next record unaligned, so padding follows it.
    transfer.Align();
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // This test relies on m_ConvertCase having been read just above, so it has to stay before the
    // records. An empty list is still transferred to keep the layout the same for both kinds of
    // font.
    if (m_ConvertCase == kDynamicFontConvertCase)
    {
        // A dynamic font's records describe its cache texture, which is made anew after loading.
        std::vector<CharacterInfo> none;
        transfer.Transfer(none, "m_CharacterRects");
        if (transfer.IsReading())
            m_CharacterRects.clear();
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", kMetaHidden);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kMetaHidden);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kMetaHidden);
    transfer.Align();
    if (transfer.IsReading())
        m_DynamicData.Clear(); // its faces read the bytes about to be replaced
    transfer.Transfer(m_FontData, "m_FontData", kMetaHidden);
    transfer.Align();
    // The size is stored as a float but kept as an integer, so it passes through a local and is
    // truncated back after reading.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kMetaHidden);
    transfer.Transfer(m_Ascent, "m_Ascent", kMetaHidden);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kMetaHidden);
    transfer.Transfer(m_FontNames, "m_FontNames", kMetaHidden);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kMetaHidden);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    if (transfer.IsReading())
    {
        m_FontSize = int32_t(fontSize);
        // Lookups search by halves with whole 16-bit codes; a table stored in another order, or with
        // keys that once compared equal by their low bytes, is put in order here (first entry kept).
        std::stable_sort(m_KerningValues.begin(), m_KerningValues.end(), KerningCompare());
        m_KerningValues.erase(std::unique(m_KerningValues.begin(), m_KerningValues.end(),
                                          [](const auto& a, const auto& b) { return a.first == b.first; }),
                              m_KerningValues.end());
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Font)

// ---- Glyph numbers and lookups -------------------------------------------------------------------------

int Font::GetGlyphNo(unsigned character) const
{
    int c = int(character);
    // Only ASCII letters change case; every other code stays whole.
    if (m_ConvertCase == 2 && character >= 'A' && character <= 'Z')
        c = int(character) + ('a' - 'A');
    else if (m_ConvertCase == 1 && character >= 'a' && character <= 'z')
        c = int(character) - ('a' - 'A');
    return c - m_AsciiStartOffset;
}

void Font::NormalizeRequest(int& size, unsigned& style) const
{
    // The font's own size is keyed as 0, so asking for 16 in a 16-point font finds the same record
    // as asking for the default.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

// Returns a pointer into the lookup tables, so it must not be kept across CacheRects. Without
// requireWidth the direct table's entry is returned even when it is empty, and the caller reads
// its default values; with it, an absent character gives null.
const Font::CharacterInfo* Font::FindCharacter(unsigned character, int size, unsigned style, bool requireWidth) const
{
    NormalizeRequest(size, style);
    // As unsigned, a negative glyph number becomes very large, fails the range test below and
    // cannot index before the direct table.
    const unsigned glyph = unsigned(GetGlyphNo(character));
    if (glyph < unsigned(kDirectCacheSize) && size == 0 && style == 0)
    {
        const CharacterInfo& direct = m_DirectCharacterCache[glyph];
        // A bitmap font's entry of width 0 is absent; a dynamic font remembers a rendered glyph of advance 0
        // too, so it is not rendered and appended again on every request.
        if (!requireWidth || direct.width != 0.0f || (IsDynamic() && direct.index == glyph))
            return &direct;
    }
    CharacterInfo key;
    key.index = glyph;
    key.size = size;
    key.style = style;
    auto it = std::lower_bound(m_SortedCharacterCache.begin(), m_SortedCharacterCache.end(), key);
    // The binary search gives the first record not less than the key, which may belong to another
    // glyph, size or style, so all three are compared.
    if (it != m_SortedCharacterCache.end() && it->index == glyph && it->size == size && it->style == style)
        return &*it;
    return nullptr;
}

void Font::GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    if (const CharacterInfo* info = FindCharacter(character, size, style, false))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        return;
    }
    vert = Rectf();
    uv = Rectf();
    flipped = false;
}

// Besides answering, this marks the record as used in the current frame, so it is not a pure
// query.
bool Font::HasCharacterInTexture(unsigned character, int size, unsigned style)
{
    const CharacterInfo* info = FindCharacter(character, size, style, true);
    if (!info)
        return false;
    // The lookup table's copy carries the stamp; a rebuild reads it from there.
    const_cast<CharacterInfo*>(info)->lastUsedFrame = s_FrameCount;
    return true;
}

bool Font::HasCharacter(unsigned character, int size, unsigned style)
{
    // A dynamic font accepts every code from 32 up without looking for a face, so true does not
    // promise that a glyph can be rendered. Other fonts need a record with a width.
    if (IsDynamic())
        return character >= 32;
    return HasCharacterInTexture(character, size, style);
}

// m_Kerning scales the width of every character; the offsets for particular pairs come from
// GetKerningOffset. An absent character has width 0.
float Font::GetCharacterWidth(unsigned character, int size, unsigned style) const
{
    const CharacterInfo* info = FindCharacter(character, size, style, false);
    return info ? info->width * m_Kerning : 0.0f;
}

float Font::GetLineSpacing(int size) const
{
    // Scales the spacing with the requested size: spacing 20 at font size 16 gives 40 at size 32.
    // Size 0, or a font without a size, gets the plain spacing.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * float(size) / float(m_FontSize);
    return m_LineSpacing;
}

// The inverse of GetLineSpacing: with spacing 20 at font size 16, a spacing of 40 gives size 32.
float Font::GetFontSizeFromSpacing(float spacing) const
{
    return float(m_FontSize) * spacing / m_LineSpacing;
}

// The order of the pair matters, and a pair not in the table gives 0. The binary search depends on
// the sorting Transfer does after reading, so code that changes the table must keep that order.
float Font::GetKerningOffset(uint16_t first, uint16_t second) const
{
    const std::pair<KerningPair, float> key(KerningPair(first, second), 0.0f);
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key, KerningCompare());
    return it != m_KerningValues.end() && it->first == key.first ? it->second : 0.0f;
}

// ---- Lookup tables -------------------------------------------------------------------------------------

void Font::AddRectToCache(const CharacterInfo& info)
{
    // The same split as in FindCharacter; a record filed on the wrong side would not be found.
    if (info.index > 255 || info.size != 0 || info.style != 0)
    {
        auto it = std::lower_bound(m_SortedCharacterCache.begin(), m_SortedCharacterCache.end(), info);
        // The search already ensures that *it is not less than info, so if info is not less
        // either, the keys are equal. The first record with a key is kept here, while in the
        // direct table a later one overwrites it.
        const bool present = it != m_SortedCharacterCache.end() && !(info < *it);
        if (!present)
            m_SortedCharacterCache.insert(it, info);
        return;
    }
    m_DirectCharacterCache[info.index] = info;
}

void Font::CacheRects()
{
    m_DirectCharacterCache.assign(kDirectCacheSize, CharacterInfo());
    m_SortedCharacterCache.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo info = m_CharacterRects[i];
        // An index of -1 means the record's place in the list is its glyph number. The number is
        // filled in on the copy, and the stored record keeps its -1.
        if (info.index == uint32_t(-1))
            info.index = uint32_t(i);
        AddRectToCache(info);
    }
}

// ---- Awakening -----------------------------------------------------------------------------------------

void Font::ConvertOldPixelScale()
{
    const int dataWidth = s_FontServices ? s_FontServices->GetAtlasDataWidth(*this) : 0;
    const float c = dataWidth > 0 ? -m_PixelScale / float(dataWidth) : 1.0f;
    // The new scale is positive, so a later awakening does not convert the records again.
    m_PixelScale = c;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf(0.0f, 0.0f, 1.0f / c, -1.0f / c);
        info.width /= c;
    }
    m_LineSpacing /= c;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Has to come before CacheRects, which copies the records; otherwise the tables would keep the
    // unconverted sizes.
    if (m_PixelScale < 0.0f)
        ConvertOldPixelScale();
    CacheRects();
    if (IsDynamic())
    {
        // Gives the face search a name to work with. If the font has embedded data,
        // SetupDynamicFont then puts that data's family in front of this one.
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont();
        ResetCachedTexture();
    }
    // Meshes are told only when the font was not just loaded from disk, as after a change to a
    // font already in use.
    if (!(mode & kDidLoadFromDisk))
        ApplyToMeshes();
}

void Font::ApplyToMeshes()
{
    if (s_TextMeshHooks.applyToMeshes)
        s_TextMeshHooks.applyToMeshes();
}

void Font::InvokeFontTextureRebuildCallback()
{
    if (s_FontServices)
        s_FontServices->InvokeTextureRebuilt(*this);
}

// ---- Class ---------------------------------------------------------------------------------------------

void Font::InitializeClass()
{
    GetFontsManager::StaticInitialize();
    InitializeFreeType();
}

void Font::CleanupClass()
{
    // The order matters: the conversion bitmap is freed through the FreeType library, so it goes
    // first. Fonts that outlive this call see the raised generation and do not close their faces
    // again.
    ReleaseFreeTypeConversionBitmap();
    CleanupFreeType();
    DynamicFontMap::StaticDestroy();
    GetFontsManager::StaticDestroy();
}

void RegisterClass_Font()
{
    RegisterInitializeClassCallback(kFontClassID, &RegisterClassWithSuper<Font>, &Font::InitializeClass, nullptr,
                                    &Font::CleanupClass);
}
