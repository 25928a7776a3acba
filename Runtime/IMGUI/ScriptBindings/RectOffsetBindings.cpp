// Native side of the script RectOffset handle.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/IMGUI/RectOffset.h"

static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<RectOffset>>);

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
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/IMGUI/ScriptBindings/IMGUIInternalCalls.inc"
#undef INTERNAL_CALL
