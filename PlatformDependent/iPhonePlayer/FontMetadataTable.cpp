// The device's font metadata table. Each branch holds the rows this platform knows for that OS range:
// the telling rows of the platform's own fonts where known, and in every branch Debian's fonts that stand
// in for the device's: Liberation Sans as "Arial" and DejaVu Sans as the fallback "Arial Unicode MS".
// Files the table does not list are read through FreeType.
#include "PlatformDependent/iPhonePlayer/FontMetadataTable.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/iOS/DeviceProfile.h"

namespace
{
struct FontRow
{
    const char* file;
    int face;
    const char* family;
    const char* style;
    unsigned styleFlags;
    unsigned faceFlags;
};

// Debian's stand-ins, in every branch.
const FontRow kDebianRows[] = {
    {"LiberationSans-Regular", 0, "Arial", "Regular", 0, 0xa59},
    {"LiberationSans-Bold", 0, "Arial", "Bold", 2, 0xa59},
    {"LiberationSans-Italic", 0, "Arial", "Italic", 1, 0xa59},
    {"LiberationSans-BoldItalic", 0, "Arial", "Bold Italic", 3, 0xa59},
    {"DejaVuSans", 0, "Arial Unicode MS", "Book", 0, 0xa59},
    {"DejaVuSans-Bold", 0, "Arial Unicode MS", "Bold", 2, 0xa59},
    {"DejaVuSans-Oblique", 0, "Arial Unicode MS", "Oblique", 1, 0xa59},
    {"DejaVuSans-BoldOblique", 0, "Arial Unicode MS", "Bold Oblique", 3, 0xa59},
};

// iOS 4.2 up to 5.0.
const FontRow kBranch1Rows[] = {
    {"AppleColorEmoji", 0, "Apple Color Emoji", "Regular", 0, 0x819},
    {"Arial", 0, "Arial", "Regular", 0, 0x859},
    {"ArialBold", 0, "Arial", "Bold", 2, 0x859},
};

// iOS 8.2 and later.
const FontRow kBranch7Rows[] = {
    {"Avenir", 1, "Avenir", "Book Oblique", 1, 0x859},
    {"Avenir", 3, "Avenir", "Black Oblique", 3, 0x859},
    {"Damascus", 1, ".Damascus PUA", "Regular", 0, 0x819},
    {"HelveticaNeue", 10, "Helvetica Neue", "Medium Italic", 0, 0x859},
    {"HelveticaNeue", 11, ".Helvetica Neue Interface", "Bold", 2, 0x859},
    {"LastResort", 0, ".LastResort", "Regular", 0, 0x819},
};

template<size_t N>
void AddRows(FontMetadataTable& table, const FontRow (&rows)[N])
{
    for (const FontRow& row : rows)
        AddMetadataItem(table, row.file, row.face, row.family, row.style, row.styleFlags, row.faceFlags);
}

// The numbers of a dotted version ("8.1.2" → 8, 1, 2); parsing stops at anything else.
std::vector<long> VersionParts(const char* text)
{
    std::vector<long> parts;
    while (*text >= '0' && *text <= '9')
    {
        char* end = nullptr;
        parts.push_back(std::strtol(text, &end, 10));
        text = *end == '.' ? end + 1 : end;
    }
    return parts;
}

// Numeric comparison; missing parts count as 0 ("8.10" is above "8.2", "8" equals "8.0").
int CompareVersions(const char* a, const char* b)
{
    std::vector<long> pa = VersionParts(a), pb = VersionParts(b);
    const size_t n = std::max(pa.size(), pb.size());
    pa.resize(n, 0);
    pb.resize(n, 0);
    return pa < pb ? -1 : (pb < pa ? 1 : 0);
}
} // namespace

namespace iphone
{
int GetFontMetadataBranch(const char* systemVersion)
{
    static const char* const kVersions[] = {"4.2", "5.0", "6.0", "7.0", "8.0", "8.1", "8.2"};
    if (!systemVersion || !*systemVersion)
        return 0;
    int branch = 0;
    for (int i = 0; i < 7; ++i)
        if (CompareVersions(systemVersion, kVersions[i]) >= 0)
            branch = i + 1;
    return branch;
}

void FillFontMetadataBranch(FontMetadataTable& table, int branch)
{
    if (branch < 1 || branch > 7)
        return;
    if (branch == 1)
        AddRows(table, kBranch1Rows);
    if (branch == 7)
        AddRows(table, kBranch7Rows);
    AddRows(table, kDebianRows);
}

void FillFontMetadataPreset(FontMetadataTable& table)
{
    const std::string version = ios::GetCurrentDeviceProfile().systemVersion;
    FillFontMetadataBranch(table, GetFontMetadataBranch(version.c_str()));
}
} // namespace iphone
