// Native side of the script RectOffset and GUIStyle handles.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"

static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<RectOffset>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<GUIStyle>>);

namespace
{
void RectOffset_CUSTOM_Init(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    self.SetPtr(VELTO_NEW(RectOffset, kMemDefault)());
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    RectOffset* offset = self.GetPtr();
    if (!offset)
        return;
    VELTO_DELETE(offset, kMemDefault);
    self.SetPtr(nullptr);
}

int RectOffset_Get_Custom_PropLeft(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    return self.GetReference().m_Left;
}

void RectOffset_Set_Custom_PropLeft(ScriptingObjectWithIntPtrField<RectOffset> self, int value)
{
    self.GetReference().m_Left = value;
}
void GUIStyle_CUSTOM_Init(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    self.SetPtr(VELTO_NEW(GUIStyle, kMemDefault)());
}

void GUIStyle_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    GUIStyle* style = self.GetPtr();
    if (!style)
        return;
    VELTO_DELETE(style, kMemDefault);
    self.SetPtr(nullptr);
}

ScriptingStringPtr GUIStyle_Get_Custom_PropName(ScriptingObjectWithIntPtrField<GUIStyle> self)
{
    return scripting_string_new(self.GetReference().m_Name);
}

void GUIStyle_Set_Custom_PropName(ScriptingObjectWithIntPtrField<GUIStyle> self, ICallString value)
{
    self.GetReference().m_Name = value.AsUTF8();
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/IMGUI/ScriptBindings/IMGUIInternalCalls.inc"
#undef INTERNAL_CALL
