// FreeType faces: the library and its memory callbacks, embedded faces, the face search and glyph
// rasterization with synthetic bold and italic.
#include "Runtime/Filters/Misc/DynamicFontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/SystemFonts.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Turns a font name, style and character into a grey glyph bitmap, using one FreeType library for
// the process. InitializeFreeType has to succeed before a face can be opened; after that
// Font::SetupDynamicFont registers faces from embedded bytes, and GetFaceForFontRef opens device
// font files on demand. Font::GetCharacterBitmap gets its face from GetFaceForCharacter, renders
// the glyph and copies its rows into s_GlyphPixels. A DynamicFontData closes its own faces unless
// CleanupFreeType has already ended their library, which it learns by comparing its generation
// with s_LibraryGeneration.
FT_Library s_Library = nullptr;
bool s_LibraryInitialized = false;
// Raised when the library goes: its faces went with it, so maps made before must not close them again.
int s_LibraryGeneration = 0;
// Made on first need by GetCharacterBitmap and reused for later glyphs. Its pixels are allocated
// through the library, so it has to be released before the library is.
FT_Bitmap* s_ConversionBitmap = nullptr;
// The memory record each library was made over; the library does not release it.
std::vector<std::pair<FT_Library, FT_Memory>> s_LibraryMemory;
// The last rendered glyph's tight copy; valid until the next rasterization.
std::vector<uint8_t> s_GlyphPixels;

// No glyph is rasterized above the glyph cache's largest texture side: a huge size typed into a size tag
// would otherwise ask FreeType for a bitmap of gigabytes.
const int kMaxRasterSize = 4096;

void* FTAlloc(FT_Memory, long size)
{
    return VELTO_MALLOC_ALIGNED(kMemFont, size_t(size), 16);
}

void FTFree(FT_Memory, void* block)
{
    VELTO_FREE(kMemFont, block);
}

// FreeType also passes the block's current size, which this allocator does not need. The alignment
// matches FTAlloc, so a grown block keeps it.
void* FTRealloc(FT_Memory, long, long newSize, void* block)
{
    return VELTO_REALLOC_ALIGNED(kMemFont, block, size_t(newSize), 16);
}

// Glyph index 0 is FreeType's answer for a character the face does not map, so it counts as
// absent; a null face maps nothing.
bool MapsCharacter(FontFace face, unsigned character)
{
    return face && FT_Get_Char_Index(face, character) != 0;
}

// Removes the first occurrence of `word` from `name`; true when there was one.
bool RemoveWord(std::string& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}
} // namespace

// The two bit orders are swapped: FreeType's italic (1) becomes 2 and its bold (2) becomes 1, so
// the flags cannot be passed through as they are.
int32_t StyleFromFreeTypeFlags(long styleFlags)
{
    int32_t style = 0;
    if (styleFlags & FT_STYLE_FLAG_BOLD)
        style |= kStyleBold;
    if (styleFlags & FT_STYLE_FLAG_ITALIC)
        style |= kStyleItalic;
    return style;
}

// ---- Library -------------------------------------------------------------------------------------------

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return s_Library;
}

int Velto_FT_Init_FreeType(FT_LibraryRec_** library, FT_MemoryRec_* memory)
{
    // The library keeps the pointer to its memory record for as long as it lives, while the
    // caller's record may be a local, as in InitializeFreeType. It therefore gets a heap copy.
    FT_Memory copy = static_cast<FT_Memory>(VELTO_MALLOC_NULL(kMemFont, sizeof(FT_MemoryRec_)));
    if (!copy)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *copy = *memory;
    const FT_Error error = FT_New_Library(copy, library);
    if (error)
    {
        VELTO_FREE(kMemFont, copy);
        return error;
    }
    // FT_New_Library gives a library without modules; without the font drivers and renderers added
    // here it could open no face.
    FT_Add_Default_Modules(*library);
    s_LibraryMemory.emplace_back(*library, copy);
    return 0;
}

int Velto_FT_Done_FreeType(FT_LibraryRec_* library)
{
    if (library)
    {
        // The library frees its own memory through the record, so the record is released only
        // afterwards. Faces still open in the library are destroyed with it.
        FT_Done_Library(library);
        for (size_t i = 0; i < s_LibraryMemory.size(); ++i)
            if (s_LibraryMemory[i].first == library)
            {
                VELTO_FREE(kMemFont, s_LibraryMemory[i].second);
                s_LibraryMemory.erase(s_LibraryMemory.begin() + long(i));
                break;
            }
    }
    return 0;
}

void InitializeFreeType()
{
    FT_MemoryRec_ memory;
    memory.user = nullptr;
    memory.alloc = &FTAlloc;
    memory.free = &FTFree;
    memory.realloc = &FTRealloc;
    s_Library = nullptr;
    if (Velto_FT_Init_FreeType(&s_Library, &memory) != 0)
    {
        ErrorString("Could not initialize FreeType");
        s_Library = nullptr;
    }
    // Set even when creation failed: s_Library is then null, the face functions check for that,
    // and CleanupFreeType still runs, since Velto_FT_Done_FreeType accepts null.
    s_LibraryInitialized = true;
}

void ReleaseFreeTypeConversionBitmap()
{
    if (!s_ConversionBitmap)
        return;
    // FT_Bitmap_Done frees the pixels through the library, so this function has to run before
    // CleanupFreeType, as Font::CleanupClass does.
    if (s_Library)
        FT_Bitmap_Done(s_Library, s_ConversionBitmap);
    delete s_ConversionBitmap;
    s_ConversionBitmap = nullptr;
}

void CleanupFreeType()
{
    if (!s_LibraryInitialized)
        return;
    Velto_FT_Done_FreeType(s_Library);
    s_Library = nullptr;
    s_LibraryInitialized = false;
    ++s_LibraryGeneration;
    // Swapping with an empty vector gives the memory back, which clear() would not have to do.
    std::vector<uint8_t>().swap(s_GlyphPixels);
}

// Modes 0 and 3 render the outlines unhinted, mode 1 uses the default hinting, and mode 2 hints
// for one-bit output. GetCharacterBitmap also takes the render mode from these flags, so mode 2
// yields a mono bitmap that it then converts to grey.
int32_t GetLoadTarget(int renderingMode)
{
    switch (renderingMode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

// ---- Faces ---------------------------------------------------------------------------------------------

void DynamicFontData::Clear()
{
    // With a different generation the faces were already destroyed along with their library, and
    // closing them again would touch freed memory.
    if (m_Generation == s_LibraryGeneration)
        for (auto& entry : m_Faces)
            if (entry.second)
                FT_Done_Face(entry.second);
    m_Faces.clear();
}

std::map<FontRef, FontFace>& DynamicFontData::Faces()
{
    // An empty map has no faces from an earlier library, so it can take the current generation.
    // Code that adds a face should come through here, or Clear may misjudge whether to close it.
    if (m_Faces.empty())
        m_Generation = s_LibraryGeneration;
    return m_Faces;
}

// Looks in this font's map, then in the maps of its fallback fonts, and only then opens a device
// font file. A face found in a fallback font stays owned by that font, so the caller must not
// close it.
FontFace DynamicFontData::GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks)
{
    auto own = m_Faces.find(ref);
    // The entry may be null: an earlier open failed, and returning it avoids trying the file again
    // for every character.
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback.Resolve();
        if (!font)
            continue;
        auto& faces = font->GetDynamicData().Faces();
        auto it = faces.find(ref);
        if (it != faces.end())
            return it->second;
    }
    if (!DynamicFontMap::Get())
        DynamicFontMap::ReadFontFiles();
    auto& map = *DynamicFontMap::Get();
    auto os = map.find(ref);
    if (os == map.end())
        return nullptr;
    FT_Face face = nullptr;
    if (!s_Library || FT_New_Face(s_Library, os->second.path.c_str(), os->second.index, &face) != 0)
        face = nullptr;
    // Failures are stored as well as faces. A reference the device map does not list returned
    // above without being stored.
    Faces()[ref] = face;
    return face;
}

FontFace DynamicFontData::GetFaceForCharacterIfAvailableInFont(const FontRef& ref,
                                                               const std::vector<PPtr<Font>>& fallbacks,
                                                               unsigned character)
{
    FontFace face = GetFaceForFontRef(ref, fallbacks);
    if (MapsCharacter(face, character))
        return face;
    // A styled face that is missing or lacks the character gives way to the family's plain face;
    // GetCharacterBitmap then imitates the bold or italic with its matrix.
    if (ref.style != 0)
    {
        face = GetFaceForFontRef(FontRef(ref.family, 0), fallbacks);
        if (MapsCharacter(face, character))
            return face;
    }
    return nullptr;
}

// Names are tried in order and the first face that maps the character wins. The fixed fallback
// families follow once every name has failed, and null means no face has the character.
FontFace DynamicFontData::GetFaceForCharacter(const std::vector<std::string>& names,
                                              const std::vector<PPtr<Font>>& fallbacks, unsigned style,
                                              unsigned character)
{
    for (const std::string& name : names)
    {
        if (FontFace face = GetFaceForCharacterIfAvailableInFont(FontRef(name, int32_t(style)), fallbacks, character))
            return face;
        // A full name such as "Arial Bold" may be listed as family "Arial" with the bold bit. With
        // style 0 the second try therefore asks for ("Arial", 1), and the requested style bits are
        // kept alongside those found in the name.
        std::string stripped = name;
        unsigned strippedStyle = style;
        if (RemoveWord(stripped, " Bold"))
            strippedStyle |= kStyleBold;
        if (RemoveWord(stripped, " Italic"))
            strippedStyle |= kStyleItalic;
        if (FontFace face = GetFaceForCharacterIfAvailableInFont(FontRef(stripped, int32_t(strippedStyle)), fallbacks,
                                                                 character))
            return face;
    }
    for (const std::string& name : GetFontsManager::GetFallbacks())
        if (FontFace face = GetFaceForCharacterIfAvailableInFont(FontRef(name, int32_t(style)), fallbacks, character))
            return face;
    return nullptr;
}

// ---- Font's faces ---------------------------------------------------------------------------------------

void Font::SetupDynamicFont()
{
    if (m_FontData.empty())
        return;
    FT_Face face = nullptr;
    const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    // FreeType reads a memory face straight from these bytes without copying them, so m_FontData
    // must stay unchanged while the face is open.
    if (!s_Library || FT_New_Memory_Face(s_Library, bytes, FT_Long(m_FontData.size()), 0, &face) != 0 || !face)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    const std::string family = face->family_name ? face->family_name : "Unreadeable font name.";
    // The embedded family goes to the front so that the search finds the embedded face first; a
    // repeated setup does not insert it twice.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int32_t style = StyleFromFreeTypeFlags(face->style_flags);
    auto& faces = m_DynamicData.Faces();
    FontFace& slot = faces[FontRef(family, style)];
    // A repeated setup replaces the face in the slot, so the old one is closed here or it would
    // leak.
    if (slot)
        FT_Done_Face(slot);
    slot = face;
    // A bold or italic file is also registered under style 0, so a plain request for the family
    // finds it. It is opened a second time because each map entry is closed separately, and one
    // shared face would be closed twice.
    if (style != 0)
    {
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(s_Library, bytes, FT_Long(m_FontData.size()), 0, &plain) == 0 && plain)
        {
            FontFace& plainSlot = faces[FontRef(family, 0)];
            if (plainSlot)
                FT_Done_Face(plainSlot);
            plainSlot = plain;
        }
    }
}

// Size 0 means the font's own size. Null means there are no pixels, yet a glyph without ink, such
// as a space, still gets its advance; earlier failures leave all outputs zero.
const uint8_t* Font::GetCharacterBitmap(unsigned& width, unsigned& height, unsigned& pitch, Rectf& vert,
                                        float& advance, unsigned character, int size, unsigned style)
{
    width = height = pitch = 0;
    vert = Rectf();
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    if (size <= 0 || size > kMaxRasterSize || !s_Library)
        return nullptr;
    FT_Face face = m_DynamicData.GetFaceForCharacter(m_FontNames, m_FallbackFonts, style, character);
    if (!face)
    {
        IFontServices* services = GetFontServices();
        Font* builtin = services ? services->GetBuiltinFont() : nullptr;
        // The built-in font's map and fallback fonts are searched with this font's names. It is
        // skipped when it is this font, whose search has just failed.
        if (builtin && builtin != this)
            face = builtin->m_DynamicData.GetFaceForCharacter(m_FontNames, builtin->m_FallbackFonts, style, character);
    }
    if (!face)
        return nullptr;

    FT_Matrix matrix;
    // The matrix is 16.16 fixed point: 0x14000 widens the glyph by 1.25 for bold, and 0x4000
    // slants it by a quarter of its height for italic. A face that already has the style is left
    // alone, so the effect is not doubled.
    matrix.xx = (style & kStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
    matrix.xy = (style & kStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The transform stays on the face, which is shared between requests, so it is set even when it
    // is the identity; otherwise the last slant or widening would carry over.
    FT_Set_Transform(face, &matrix, nullptr);
    // The size is in 1/64 points, and at 72 dpi a point is one pixel: size 16 passes 1024 and
    // gives 16 pixels per em.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return nullptr;
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return nullptr;
    const int32_t loadFlags = GetLoadTarget(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConversionBitmap)
        {
            s_ConversionBitmap = new FT_Bitmap;
            FT_Bitmap_Init(s_ConversionBitmap);
        }
        if (FT_Bitmap_Convert(s_Library, bitmap, s_ConversionBitmap, 4) != 0)
            return nullptr;
        bitmap = s_ConversionBitmap;
        if (bitmap->num_grays != 256 && bitmap->num_grays > 1)
        {
            // Stretches the grey levels to the full byte range: a converted mono bitmap has 2
            // levels, so the scale is 255 and a set pixel goes from 1 to 255.
            const float scale = 255.0f / float(bitmap->num_grays - 1);
            const size_t bytes = size_t(bitmap->rows) * size_t(std::abs(bitmap->pitch));
            for (size_t k = 0; k < bytes; ++k)
                bitmap->buffer[k] = uint8_t(float(bitmap->buffer[k]) * scale);
        }
    }
    width = bitmap->width;
    height = bitmap->rows;
    pitch = unsigned(std::abs(bitmap->pitch));
    // The top edge is measured from the ascent, and the negative height makes the rectangle run
    // downwards: top 12, ascent 14 and 12 rows give y -2 and height -12.
    vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(width), -float(height));
    // The advance is in 1/64 pixels and is rounded to whole pixels: 610 is 9.53 and becomes 10.
    advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    if (width * height == 0 || !bitmap->buffer)
        return nullptr;
    // Rows top to bottom whatever the bitmap's flow, so callers read a plain pitch.
    s_GlyphPixels.resize(size_t(pitch) * height);
    for (unsigned row = 0; row < height; ++row)
    {
        // A negative pitch means the buffer starts with the bottom row, so with 3 rows, output row
        // 0 is read from buffer row 2.
        const uint8_t* src = bitmap->pitch >= 0 ? bitmap->buffer + size_t(row) * pitch
                                                : bitmap->buffer + size_t(height - 1 - row) * pitch;
        std::memcpy(&s_GlyphPixels[size_t(row) * pitch], src, pitch);
    }
    return s_GlyphPixels.data();
}
