// Start-up and tear-down of the Tintforge runtime, and the shader tag table that turns tag names
// and values into small integers.
#pragma once

#include <cstdint>
#include <string>

namespace Tintforge
{
// Global maximum shader LOD; every subshader above it is skipped.
extern int g_GlobalMaximumShaderLOD;

// One-time start-up; later calls do nothing.
void InitTintforge();
bool IsTintforgeInitialized();
// Tear-down: frees the property names, the tag table and the keyword table, and forgets the last
// parsed shader name. Start-up is not repeated afterwards.
void CleanupTintforge();
void StaticInitializeTintforge();
void StaticDestroyTintforge();

// Id of a tag text (letter case ignored for A-Z), created when new: 0, 1, 2 ... in order of request.
int GetShaderTagID(const std::string& text);
// The tag's number when the table holds it (in any letter case), else -1; adds nothing.
int FindShaderTagID(const std::string& text);
// Changes whenever the table gains a tag or is emptied: a number looked up earlier, or the absence of one,
// still holds while this stays the same.
uint32_t GetShaderTagTableVersion();
// The first spelling of an id, or "<unknown tag>".
const char* GetShaderTagName(int id);
int GetShaderTagCount();
} // namespace Tintforge
