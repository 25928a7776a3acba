// Class-library markers that change nothing at run time but belong to a class's declared surface: extension
// operations ("System.Runtime.CompilerServices.ExtensionAttribute") and members hidden from debugger stepping
// ("System.Diagnostics.DebuggerHiddenAttribute").
#pragma once

#include "Platform/Zentrix/Attributes.h"

namespace api
{
class ExtensionAttribute : public zx::Attribute {};
class DebuggerHiddenAttribute : public zx::Attribute {};

// Registers both in the class library's image, once.
void RegisterMarkerAttributes();
} // namespace api
