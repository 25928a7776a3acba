// System fonts: font folders and files, face metadata from the platform's table or FreeType, the
// (family, style) → (file, face) map and the fallback families.
#include "Runtime/Filters/Misc/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Lists the font files in the platform's folders and indexes their scalable faces by family and
// style. ReadFontFiles drives this: GetFontPaths collects the files, GetFontMetadata describes one
// face at a time, and the accepted faces go into s_FontMap. Metadata comes from the preset table
// when it knows the file, otherwise from FreeType. The pointers below are process-wide state owned
// here, so references and pointers handed out by the getters die with the matching StaticDestroy.
std::vector<std::string>* s_FontDirs = nullptr;
FontMetadataTable* s_MetadataTable = nullptr;
std::vector<std::string>* s_Fallbacks = nullptr;
std::map<FontRef, OSFont>* s_FontMap = nullptr;
// Outlives GetFontsManager::StaticDestroy, so a table recreated later is filled again on the next
// metadata query.
FontMetadataPresetFiller s_PresetFiller = nullptr;

bool IsFontFileExtension(const std::string& path)
{
    const std::string ext = ToLowerASCII(GetPathNameExtension(path));
    return ext == "ttf" || ext == "ttc" || ext == "otf" || ext == "dfont";
}

// Style names that let a later face take over a (family, style) another file already provides.
const char* const kCanonicalStyleNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
} // namespace

void AddMetadataItem(FontMetadataTable& table, const std::string& file, int32_t face, const char* family,
                     const char* styleName, uint32_t styleFlags, uint32_t faceFlags)
{
    // Both subscripts create missing entries, so rows can be added in any order. The two names are
    // assigned to std::string and must not be null.
    VeltoFontInfo& info = table[file][face];
    info.familyName = family;
    info.styleName = styleName;
    info.styleFlags = styleFlags;
    info.faceFlags = faceFlags;
}

void SetFontMetadataPresetFiller(FontMetadataPresetFiller filler)
{
    s_PresetFiller = filler;
}

namespace GetFontsManager
{
void StaticInitialize()
{
    // A repeated initialization drops the earlier lists instead of leaking them.
    StaticDestroy();
    s_FontDirs = new std::vector<std::string>();
    s_MetadataTable = new FontMetadataTable();
    s_Fallbacks = new std::vector<std::string>();
}

void StaticDestroy()
{
    delete s_FontDirs;
    delete s_MetadataTable;
    delete s_Fallbacks;
    s_FontDirs = nullptr;
    s_MetadataTable = nullptr;
    s_Fallbacks = nullptr;
}

std::vector<std::string>& GetFontDirs()
{
    if (!s_FontDirs)
        s_FontDirs = new std::vector<std::string>();
    return *s_FontDirs;
}

FontMetadataTable& GetMetadataTable()
{
    if (!s_MetadataTable)
        s_MetadataTable = new FontMetadataTable();
    return *s_MetadataTable;
}

const std::vector<std::string>& GetFallbacks()
{
    if (!s_Fallbacks)
        s_Fallbacks = new std::vector<std::string>();
    // Tests for an empty list as well as a null pointer, because StaticInitialize allocates the
    // list without filling it.
    if (s_Fallbacks->empty())
        *s_Fallbacks = {"Arial",       "Arial Unicode MS", "Microsoft Sans Serif",     "Microsoft YaHei",
                        "Gulim",       "MS Gothic",        "Hiragino Kaku Gothic ProN", "Heiti TC",
                        "AppleGothic", ".LastResort",      "LastResort"};
    return *s_Fallbacks;
}
} // namespace GetFontsManager

void GetFontPaths(std::vector<std::string>& paths)
{
    paths.clear();
    std::vector<std::string>& dirs = GetFontsManager::GetFontDirs();
    // This is the shared folder list, so it is emptied first; otherwise a second call would scan
    // each folder twice.
    dirs.clear();
    if (const char* const* shellDirs = GetVeltoHost().GetFontDirs())
        for (; *shellDirs; ++shellDirs)
            dirs.push_back(*shellDirs);
    for (const std::string& dir : dirs)
    {
        // The set's sorted order carries over to the paths, and so decides which file
        // ReadFontFiles meets first for a style.
        std::set<std::string> entries;
        if (!GetFolderContentsAtPath(dir, entries))
            continue;
        for (const std::string& entry : entries)
            if (IsFontFileExtension(entry))
                paths.push_back(entry);
    }
}

void InitFontMetadataPreset()
{
    FontMetadataTable& table = GetFontsManager::GetMetadataTable();
    // Runs while the table is still empty, so a filler that adds no rows is called again on the
    // next query.
    if (table.empty() && s_PresetFiller)
        s_PresetFiller(table);
}

// The return value says whether the table knows the file, while found says whether it lists this
// face. The count is the highest listed index plus one: with faces 0 and 2 listed, faceCount is 3
// and face 1 returns true with found false.
bool GetFontMetadataPreset(const std::string& key, int32_t face, bool& found, VeltoFontInfo& info, int32_t& faceCount)
{
    InitFontMetadataPreset();
    found = false;
    const FontMetadataTable& table = GetFontsManager::GetMetadataTable();
    auto file = table.find(key);
    if (file == table.end() || file->second.empty())
        return false;
    faceCount = file->second.rbegin()->first + 1;
    auto entry = file->second.find(face);
    if (entry != file->second.end())
    {
        info = entry->second;
        found = true;
    }
    return true;
}

bool GetFontMetadata(const std::string& path, int32_t face, VeltoFontInfo& info, int32_t& faceCount)
{
    // "/fonts/Arial.ttf" becomes "Arial", so files with the same base name in different folders
    // share their table rows.
    const std::string key = DeletePathNameExtension(GetLastPathNameComponent(path));
    bool found = false;
    // A file the table knows is not opened, even when the requested face is unlisted.
    if (GetFontMetadataPreset(key, face, found, info, faceCount))
        return found;
    FT_Library library = GetFreeTypeLibrary();
    if (path.empty() || !library)
        return false;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(library, path.c_str(), face, &ftFace) != 0 || !ftFace)
        return false;
    faceCount = int32_t(ftFace->num_faces);
    if (ftFace->family_name)
    {
        info.familyName = ftFace->family_name;
        info.styleName = ftFace->style_name ? ftFace->style_name : "";
        info.styleFlags = uint32_t(ftFace->style_flags);
        info.faceFlags = uint32_t(ftFace->face_flags);
        found = true;
    }
    // The names were copied into strings above, so the face can be released here.
    FT_Done_Face(ftFace);
    return found;
}

namespace DynamicFontMap
{
// Hands out the map without building it; ownership stays here, and ReadFontFiles replaces the
// object.
std::map<FontRef, OSFont>* Get()
{
    return s_FontMap;
}

void ReadFontFiles()
{
    StaticDestroy();
    s_FontMap = new std::map<FontRef, OSFont>();
    std::vector<std::string> paths;
    GetFontPaths(paths);
    for (const std::string& path : paths)
    {
        // One is enough to query face 0, which then sets the real count. A collection of three
        // faces raises it to 3 at j = 0, and the loop goes on to faces 1 and 2.
        int32_t faceCount = 1;
        for (int32_t j = 0; j < faceCount; ++j)
        {
            VeltoFontInfo info;
            if (!GetFontMetadata(path, j, info, faceCount) || !(info.faceFlags & 1))
                continue;
            const int32_t style = StyleFromFreeTypeFlags(long(info.styleFlags));
            const FontRef ref(info.familyName, style);
            auto it = s_FontMap->find(ref);
            if (it == s_FontMap->end())
            {
                (*s_FontMap)[ref] = OSFont{path, j};
                continue;
            }
            if (it->second.path == path && it->second.index == j)
                continue;
            // The first face found for a key stays unless a later one has the plain style name: a
            // "Heavy" face stored as style 1 gives way to a later "Bold". Among plain names the
            // last one wins.
            if (style >= 0 && style <= 3 && info.styleName == kCanonicalStyleNames[style])
                it->second = OSFont{path, j};
        }
    }
}

void StaticDestroy()
{
    delete s_FontMap;
    s_FontMap = nullptr;
}
} // namespace DynamicFontMap
