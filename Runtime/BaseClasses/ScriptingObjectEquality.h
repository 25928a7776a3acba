// Equality of script-side engine-object references: a reference whose object is gone equals null.
#pragma once

namespace Scripting
{
// Whether a script-side reference still names a usable object (may load it).
bool IsValidObjectReference(void* wrapper);
bool CompareBaseObjects(void* left, void* right);
}
