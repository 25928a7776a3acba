// Native bindings of `VeltoEngine.Transform`: the parent, the children and the has-changed flag. A parent
// argument resolves with GetPtr, so null and a destroyed transform both mean "no parent".
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Transform>>);

namespace
{
using TransformSelf = ReadOnlyScriptingObjectOfType<Transform>;

ScriptingObjectPtr Transform_Get_Custom_PropParentInternal(TransformSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetParent());
}

// The engine refuses cycles and changes during activation; the bindings ignore its answer.
void Transform_Set_Custom_PropParentInternal(TransformSelf self, TransformSelf parent)
{
    self->SetParent(parent.GetPtr(), Transform::kWorldPositionStays);
}

void Transform_CUSTOM_SetParent(TransformSelf self, TransformSelf parent, ScriptingBool worldPositionStays)
{
    self->SetParent(parent.GetPtr(), worldPositionStays ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
}

int Transform_Get_Custom_PropChildCount(TransformSelf self)
{
    return self->GetChildrenCount();
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(TransformSelf self, int index)
{
    Transform& transform = *self;
    if (index < 0 || index >= transform.GetChildrenCount())
        Scripting::RaiseMonoException("Transform child out of bounds");
    return Scripting::ScriptingWrapperFor(&transform.GetChild(index));
}

void Transform_CUSTOM_SetAsFirstSibling(TransformSelf self)
{
    self->SetAsFirstSibling();
}

ScriptingBool Transform_Get_Custom_PropHasChanged(TransformSelf self)
{
    return self->GetHasChanged();
}

void Transform_Set_Custom_PropHasChanged(TransformSelf self, ScriptingBool value)
{
    self->SetHasChanged(value != 0);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/TransformInternalCalls.inc"
#undef INTERNAL_CALL
