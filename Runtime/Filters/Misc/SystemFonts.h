// System fonts: the font files in the platform's font folders, the metadata of each face (from the
// platform's built-in table when it lists the file, else read through FreeType), the process-wide map
// from (family, style) to (file, face index), and the fixed fallback families.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/DynamicFontFreeType.h"

struct VeltoFontInfo
{
    std::string familyName;
    std::string styleName;
    uint32_t styleFlags = 0; // FreeType: 1 italic, 2 bold
    uint32_t faceFlags = 0;  // FreeType; bit 0 scalable
};

// File base name → face index → metadata.
typedef std::map<std::string, std::map<int32_t, VeltoFontInfo>> FontMetadataTable;

struct OSFont
{
    std::string path;
    int32_t index = 0;
};

// Sets one table entry, replacing an earlier one.
void AddMetadataItem(FontMetadataTable& table, const std::string& file, int32_t face, const char* family,
                     const char* styleName, uint32_t styleFlags, uint32_t faceFlags);

// The platform's side: its built-in table rows for the running OS version (none leaves the table empty).
typedef void (*FontMetadataPresetFiller)(FontMetadataTable& table);
void SetFontMetadataPresetFiller(FontMetadataPresetFiller filler);

namespace GetFontsManager
{
void StaticInitialize();
void StaticDestroy();
std::vector<std::string>& GetFontDirs();
FontMetadataTable& GetMetadataTable();
// "Arial", "Arial Unicode MS", ... "LastResort", built on first use.
const std::vector<std::string>& GetFallbacks();
} // namespace GetFontsManager

// Every font file (ttf, ttc, otf, dfont in any case) of the platform's font folders, each folder sorted.
void GetFontPaths(std::vector<std::string>& paths);
void InitFontMetadataPreset();
bool GetFontMetadataPreset(const std::string& key, int32_t face, bool& found, VeltoFontInfo& info, int32_t& faceCount);
bool GetFontMetadata(const std::string& path, int32_t face, VeltoFontInfo& info, int32_t& faceCount);

namespace DynamicFontMap
{
// Built by ReadFontFiles on first need; null before.
std::map<FontRef, OSFont>* Get();
void ReadFontFiles();
void StaticDestroy();
} // namespace DynamicFontMap
