// The script-facing text mesh: `VeltoEngine.TextMesh`, which reaches the component's text.
#pragma once

#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace api
{
class TextMesh : public Component
{
public:
    static void DescribeMembers(zx::ClassBuilder<TextMesh>& b);
    zx::Ref<zx::String> get_text();
    void set_text(zx::Ref<zx::String> value);
};

void RegisterScriptClasses_TextMesh();
} // namespace api
