// Native side of the script AnimationCurve handle: making and freeing its native curve.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Math/AnimationCurve.h"

// Creates an empty native curve for a script AnimationCurve handle and frees it again, with the
// handle's pointer as the record of ownership between the two calls.
static_assert(kIsSinglePointerArgument<ScriptingObjectWithIntPtrField<AnimationCurveTpl<float>>>);

namespace
{
void AnimationCurve_CUSTOM_Init(ScriptingObjectWithIntPtrField<AnimationCurveTpl<float>> self)
{
    self.SetPtr(VELTO_NEW(AnimationCurveTpl<float>, kMemAnimation)());
}

void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectWithIntPtrField<AnimationCurveTpl<float>> self)
{
    AnimationCurveTpl<float>* curve = self.GetPtr();
    if (!curve)
        return;
    VELTO_DELETE(curve, kMemAnimation);
    // Clearing the pointer lets a repeated Cleanup, such as one from the script finalizer, return
    // early instead of deleting twice.
    self.SetPtr(nullptr);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Animation/ScriptBindings/AnimationInternalCalls.inc"
#undef INTERNAL_CALL
