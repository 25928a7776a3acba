// Font: the font asset. A bitmap font carries a fixed glyph atlas and its glyph records; a dynamic font
// (m_ConvertCase -2) carries TrueType/OpenType bytes or family names and renders glyphs on demand into
// its glyph-cache texture (FontGlyphCache.cpp) through FreeType faces (DynamicFontFreeType.h).
//
// Sections: glyph records and lookups (Font.cpp), the glyph cache (FontGlyphCache.cpp), faces and
// rasterization (DynamicFontFreeType.cpp), system fonts (SystemFonts.cpp).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/DynamicFontFreeType.h"
#include "Runtime/IMGUI/TextFormat.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Texture;
namespace Velto
{
class Material;
}

template<>
const char* PPtrTypeString<Texture>();

// Style bits: bit 0 bold, bit 1 italic.
enum FontStyleBits : uint32_t
{
    kStyleDefault = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

const int kDynamicFontConvertCase = -2;

class Font : public NamedObject
{
public:
    typedef NamedObject Super;
    DECLARE_OBJECT_SERIALIZE()

    // One glyph record.
    struct CharacterInfo
    {
        uint32_t index = uint32_t(-1); // glyph number; -1 in stored bitmap data: the record's position
        Rectf uv;                      // texture rectangle
        Rectf vert;                    // quad relative to the pen; height negative
        float width = 0.0f;            // advance
        int32_t size = 0;              // 0: the font's own size
        uint32_t style = 0;
        int32_t lastUsedFrame = 0;
        bool flipped = false;          // stored turned in the texture

        DECLARE_SERIALIZE(CharacterInfo)
        // By index (unsigned), size, style.
        bool operator<(const CharacterInfo& o) const
        {
            if (index != o.index)
                return index < o.index;
            if (size != o.size)
                return size < o.size;
            return style < o.style;
        }
    };

    typedef std::pair<uint16_t, uint16_t> KerningPair;
    // Whole 16-bit codes, first then second.
    struct KerningCompare
    {
        bool operator()(const KerningPair& a, const KerningPair& b) const
        {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        }
        bool operator()(const std::pair<KerningPair, float>& a, const std::pair<KerningPair, float>& b) const
        {
            return (*this)(a.first, b.first);
        }
    };
    typedef std::vector<std::pair<KerningPair, float>> KerningValues;

    struct IntRect
    {
        int32_t x, y, width, height;
    };
    struct TexturePosition
    {
        int32_t x, y;
    };
    // By x + y, then x.
    struct TexturePositionCompare
    {
        bool operator()(const TexturePosition& a, const TexturePosition& b) const
        {
            const int64_t sa = int64_t(a.x) + a.y, sb = int64_t(b.x) + b.y;
            return sa != sb ? sa < sb : a.x < b.x;
        }
    };
    typedef std::set<TexturePosition, TexturePositionCompare> FreePositions;

    Font(ObjectMemLabel label, ObjectCreationMode mode);
    ~Font() override;

    static constexpr int GetClassIDStatic() { return kFontClassID; }
    int GetClassIDVirtualInternal() const override { return kFontClassID; }

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();
    static void CleanupClass();

    // ---- Glyph lookups ----
    int GetGlyphNo(unsigned character) const;
    void GetCharacterRenderInfo(unsigned character, int size, unsigned style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    bool HasCharacterInTexture(unsigned character, int size, unsigned style);
    bool HasCharacter(unsigned character, int size = 0, unsigned style = 0);
    float GetCharacterWidth(unsigned character, int size = 0, unsigned style = 0) const;
    float GetLineSpacing(int size = 0) const;
    float GetFontSizeFromSpacing(float spacing) const;
    // The kerning offset of a pair, 0 when the table has none.
    float GetKerningOffset(uint16_t first, uint16_t second) const;

    // ---- Glyph cache (dynamic fonts) ----
    bool CacheFontForText(const uint16_t* text, int length, int size = 0, unsigned style = 0,
                          const std::vector<TextFormatChange>& formats = {});
    bool ResetCachedTexture();
    bool AddCharacterToTexture(unsigned character, int size, unsigned style);
    void GrowTexture(int largestSize);
    // The text followed by every glyph used this frame; per-character sizes and styles (-1: from the text).
    void CollectAllUsedCharacters(std::vector<uint16_t>& text, std::vector<int>& sizes, std::vector<int>& styles) const;
    void ResetPackingData();
    bool IsRectFree(const IntRect& rect) const;

    // ---- Faces ----
    void SetupDynamicFont();
    // 8-bit coverage of one glyph, valid until the next rasterization; null when nothing renders.
    const uint8_t* GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert,
                                      float& advance, unsigned character, int size, unsigned style);
    DynamicFontData& GetDynamicData() { return m_DynamicData; }

    void InvokeFontTextureRebuildCallback();
    // Regenerates every text mesh; filled by the text-mesh component.
    void ApplyToMeshes();

    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // ---- Members (script bindings, builder and tests read and set them) ----
    void CacheRects();
    void AddRectToCache(const CharacterInfo& info);

    KerningValues m_KerningValues;
    float m_Kerning;
    float m_LineSpacing;
    int32_t m_CharacterSpacing;
    int32_t m_CharacterPadding;
    int32_t m_AsciiStartOffset;
    int32_t m_FontSize;
    int32_t m_ConvertCase;
    PPtr<Velto::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<CharacterInfo> m_SortedCharacterCache;
    std::vector<CharacterInfo> m_DirectCharacterCache;
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<IntRect> m_PlacedRects;
    FreePositions m_FreePositions;
    TexturePosition m_FreePositionsStart;
    int32_t m_TexWidth;
    int32_t m_TexHeight;
    int32_t m_PackingTileSize;
    int32_t m_PackingTileIndex;
    uint32_t m_DefaultStyle;
    float m_Ascent;
    int32_t m_FontRenderingMode;
    DynamicFontData m_DynamicData;

    // Advanced once per frame by the player loop; glyph records are stamped with it.
    static int32_t s_FrameCount;

private:
    const CharacterInfo* FindCharacter(unsigned character, int size, unsigned style, bool requireWidth) const;
    void NormalizeRequest(int& size, unsigned& style) const;
    void AddCharacterInfoEntry(const Rectf& uv, const Rectf& vert, float advance, unsigned character, int size,
                               unsigned style, bool flipped);
    void ConvertOldPixelScale();
};

// What a font needs from the texture, script and resource subsystems, which sit above this folder. The
// engine installs its implementation at start-up; without one the glyph cache has no texture.
class IFontServices
{
public:
    virtual ~IFontServices() = default;
    // The texture the font's m_Texture names resolves to a Texture2D.
    virtual bool IsGlyphTexture(const Font& font) = 0;
    // Makes m_Texture an Alpha8 texture of the size (when it is another or never uploaded), marks it for
    // keeping, and clears it to 0. False when the texture cannot be made.
    virtual bool ResetGlyphTexture(Font& font, int width, int height, bool keepInMemory) = 0;
    // Writes rows of 8-bit coverage at (x, y); uploaded at once unless `deferUpload`.
    virtual void WriteGlyph(Font& font, int x, int y, int width, int height, int pitch, const uint8_t* pixels,
                            bool deferUpload) = 0;
    // Uploads the whole texture (after deferred writes).
    virtual void UploadGlyphTexture(Font& font) = 0;
    // The data width of m_Texture, or of the material's "_MainTex" when there is no texture; 0 without one.
    virtual int GetAtlasDataWidth(const Font& font) = 0;
    // The built-in font resource "Arial.ttf", or null.
    virtual Font* GetBuiltinFont() = 0;
    // Runs the script Font's InvokeTextureRebuilt_Internal on the font's script object.
    virtual void InvokeTextureRebuilt(Font& font) = 0;
};

void SetFontServices(IFontServices* services);
IFontServices* GetFontServices();

// Seams the text-mesh cache and component fill: dropping cached text meshes, regenerating text meshes.
struct FontTextMeshHooks
{
    void (*flushTextMeshes)() = nullptr;
    void (*applyToMeshes)() = nullptr;
};
FontTextMeshHooks& GetFontTextMeshHooks();

void RegisterClass_Font();
