// FreeType faces of dynamic fonts: the process-wide library with its memory callbacks, the per-font map
// from (family, style) to an open face, and the search for a face that has a character (own families,
// fallback fonts, the device's fonts, the fixed fallback families).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_MemoryRec_;
typedef FT_FaceRec_* FontFace;
class Font;

// A family name and style bits (bit 0 bold, bit 1 italic); by name (byte-wise), then style.
struct FontRef
{
    std::string family;
    int32_t style = 0;

    FontRef() = default;
    FontRef(std::string f, int32_t s) : family(std::move(f)), style(s) {}
    bool operator<(const FontRef& o) const { return family != o.family ? family < o.family : style < o.style; }
    bool operator==(const FontRef& o) const { return family == o.family && style == o.style; }
};

// A font's faces by reference; a null face records a failed open. Owns and closes its faces.
class DynamicFontData
{
public:
    DynamicFontData() = default;
    DynamicFontData(const DynamicFontData&) = delete;
    DynamicFontData& operator=(const DynamicFontData&) = delete;
    ~DynamicFontData() { Clear(); }

    void Clear();
    std::map<FontRef, FontFace>& Faces();

    FontFace GetFaceForFontRef(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks);
    FontFace GetFaceForCharacterIfAvailableInFont(const FontRef& ref, const std::vector<PPtr<Font>>& fallbacks,
                                                  unsigned character);
    FontFace GetFaceForCharacter(const std::vector<std::string>& names, const std::vector<PPtr<Font>>& fallbacks,
                                 unsigned style, unsigned character);

private:
    std::map<FontRef, FontFace> m_Faces;
    int m_Generation = 0; // the library's generation its faces were opened in
};

// FreeType style flags (1 italic, 2 bold) to style bits (bit 0 bold, bit 1 italic).
int32_t StyleFromFreeTypeFlags(long styleFlags);

// The process-wide library, null until the font class is initialized (or when that failed).
FT_LibraryRec_* GetFreeTypeLibrary();
int Velto_FT_Init_FreeType(FT_LibraryRec_** library, FT_MemoryRec_* memory);
int Velto_FT_Done_FreeType(FT_LibraryRec_* library);
void InitializeFreeType();
void CleanupFreeType();
// Releases the shared conversion bitmap.
void ReleaseFreeTypeConversionBitmap();

// The load flags of a rendering mode (0 to 3); any other logs "Unknown font rendering mode.".
int32_t GetLoadTarget(int renderingMode);
