// Native side of the script RectOffset and GUIStyle handles.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Rect.h"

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

int RectOffset_Get_Custom_PropRight(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Right; }
void RectOffset_Set_Custom_PropRight(ScriptingObjectWithIntPtrField<RectOffset> self, int value) { self.GetReference().m_Right = value; }
int RectOffset_Get_Custom_PropTop(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Top; }
void RectOffset_Set_Custom_PropTop(ScriptingObjectWithIntPtrField<RectOffset> self, int value) { self.GetReference().m_Top = value; }
int RectOffset_Get_Custom_PropBottom(ScriptingObjectWithIntPtrField<RectOffset> self) { return self.GetReference().m_Bottom; }
void RectOffset_Set_Custom_PropBottom(ScriptingObjectWithIntPtrField<RectOffset> self, int value)
{
    self.GetReference().m_Bottom = value;
}

int RectOffset_Get_Custom_PropHorizontal(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    const RectOffset& offset = self.GetReference();
    return offset.m_Left + offset.m_Right;
}

int RectOffset_Get_Custom_PropVertical(ScriptingObjectWithIntPtrField<RectOffset> self)
{
    const RectOffset& offset = self.GetReference();
    return offset.m_Top + offset.m_Bottom;
}

Rectf RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObjectWithIntPtrField<RectOffset> self, const Rectf& rect)
{
    const RectOffset& o = self.GetReference();
    return Rectf(rect.x - float(o.m_Left), rect.y - float(o.m_Top), rect.width + float(o.m_Left + o.m_Right),
                 rect.height + float(o.m_Top + o.m_Bottom));
}

Rectf RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObjectWithIntPtrField<RectOffset> self, const Rectf& rect)
{
    const RectOffset& o = self.GetReference();
    return Rectf(rect.x + float(o.m_Left), rect.y + float(o.m_Top), rect.width - float(o.m_Left + o.m_Right),
                 rect.height - float(o.m_Top + o.m_Bottom));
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
