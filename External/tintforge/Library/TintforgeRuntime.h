// Start-up and tear-down of the Tintforge runtime, and the shader tag table that turns tag names
// and values into small integers.
#pragma once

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
// The first spelling of an id, or "<unknown tag>".
const char* GetShaderTagName(int id);
int GetShaderTagCount();
} // namespace Tintforge
