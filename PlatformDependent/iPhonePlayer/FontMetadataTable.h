// The device's font metadata table: for each range of OS versions the faces of the system font files
// (file base name, face index, family, style name, style flags, face flags), so the system-font map is
// built without opening the listed files. The branch follows the device profile's OS version.
#pragma once

#include "Runtime/Filters/Misc/SystemFonts.h"

namespace iphone
{
// 0 (below 4.2: no table) or 1 to 7, the newest of 4.2, 5.0, 6.0, 7.0, 8.0, 8.1 and 8.2 reached.
int GetFontMetadataBranch(const char* systemVersion);
// Fills the table with the rows of a branch; branch 0 leaves it empty.
void FillFontMetadataBranch(FontMetadataTable& table, int branch);
// The filler the system fonts call: the branch of the current device profile.
void FillFontMetadataPreset(FontMetadataTable& table);
} // namespace iphone
