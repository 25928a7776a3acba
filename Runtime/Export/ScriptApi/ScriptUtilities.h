// Small script utilities: `VeltoString.Format` (composite formatting for scripts) and
// `GenericStack`, the stack of objects the immediate-mode GUI keeps its scroll and layout groups in.
#pragma once

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Platform/Zentrix/String.h"

namespace api
{
class VeltoString : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<VeltoString>& b);
    // The runtime's composite formatting of `format` with `args`; ArgumentNullException for a null
    // format or list, FormatException for malformed text or an index past the list.
    static zx::Ref<zx::String> Format(zx::Ref<zx::String> format, zx::Ref<zx::Array<zx::Ref<zx::Object>>> args);
};

class GenericStack : public zx::ObjectStack {};

void RegisterScriptUtilityClasses();
} // namespace api
