// Native bindings of `VeltoEngine.RectTransform`: the rectangle and the five layout values. Reads give
// the stored field; writes go through the setters, which ignore changes within their tolerance.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/UI/RectTransform.h"

namespace
{
using RectTransformSelf = ReadOnlyScriptingObjectOfType<UI::RectTransform>;

// The script side passes the address of its own Rect and the result is written straight into it,
// so Rectf must keep the same memory layout. The same holds for Vector2f and the script Vector2
// below.
void RectTransform_CUSTOM_INTERNAL_get_rect(RectTransformSelf self, Rectf& value) { value = self->GetRect(); }

// Name forms the binding's function name, and Field selects the native accessor pair. The setter
// takes a const reference because the script's variable is only input here.
#define RECT_TRANSFORM_VECTOR(Name, Field)                                                                     \
    void RectTransform_CUSTOM_INTERNAL_get_##Name(RectTransformSelf self, Vector2f& value)                    \
    {                                                                                                          \
        value = self->Get##Field();                                                                            \
    }                                                                                                          \
    void RectTransform_CUSTOM_INTERNAL_set_##Name(RectTransformSelf self, const Vector2f& value)              \
    {                                                                                                          \
        self->Set##Field(value);                                                                               \
    }
// Expands to RectTransform_CUSTOM_INTERNAL_get_anchorMin, which calls GetAnchorMin, and the
// matching set function, which calls SetAnchorMin.
RECT_TRANSFORM_VECTOR(anchorMin, AnchorMin)
RECT_TRANSFORM_VECTOR(anchorMax, AnchorMax)
RECT_TRANSFORM_VECTOR(anchoredPosition, AnchoredPosition)
RECT_TRANSFORM_VECTOR(sizeDelta, SizeDelta)
RECT_TRANSFORM_VECTOR(pivot, Pivot)
#undef RECT_TRANSFORM_VECTOR
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/UI/ScriptBindings/UIInternalCalls.inc"
#undef INTERNAL_CALL
