// UIWidgetContainer: the empty base of the kit's components that hold or arrange widgets (buttons, grids and
// tables).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIWidgetContainer : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIWidgetContainer>& b)
    {
        b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Widget Container");
    }
};
} // namespace kit
