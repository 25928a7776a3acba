// UIInput: the kit's text input field. Declared here so the UI camera can tell when the selected object is
// an input field (keys then reach the field, not the navigation); the field's editing comes with the
// input controls.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIInput : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIInput>&) {}
};
} // namespace kit
