// UIWidgetContainer: the empty behaviour base of the kit's controls that hold widgets (buttons and the like).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIWidgetContainer : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIWidgetContainer>&) {}
};
} // namespace kit
