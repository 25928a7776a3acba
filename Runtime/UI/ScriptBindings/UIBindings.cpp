// Native bindings of the UI canvas's script classes. The called object goes through GetReference (a
// destroyed one raises the null-reference exception); the utility's object arguments and SetMaterial's go
// through GetPtr and may be null. Rect transform reads give the stored field; writes go through the
// setters, which ignore changes within their tolerance.
#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace
{
using RectTransformSelf = ReadOnlyScriptingObjectOfType<UI::RectTransform>;

// The value is written through the reference into the caller's Rect, which must therefore have the
// same layout as Rectf.
void RectTransform_CUSTOM_INTERNAL_get_rect(RectTransformSelf self, Rectf& value) { value = self->GetRect(); }
// Resolves the object once and fills both outputs, where separate getters would cost two calls
// from script.
void RectTransform_CUSTOM_Internal_GetRectAndPivot(RectTransformSelf self, Rectf& rect, Vector2f& pivot)
{
    // The pivot first, as the two reads would run: reading a rect never computed lays it out.
    UI::RectTransform& transform = *self;
    pivot = transform.GetPivot();
    rect = transform.GetRect();
}

// Each use defines a getter and a setter; the first argument is spelled as in the script property,
// the second as in the native accessor.
#define RECT_TRANSFORM_VECTOR(Name, Field)                                                                     \
    void RectTransform_CUSTOM_INTERNAL_get_##Name(RectTransformSelf self, Vector2f& value)                    \
    {                                                                                                          \
        value = self->Get##Field();                                                                            \
    }                                                                                                          \
    void RectTransform_CUSTOM_INTERNAL_set_##Name(RectTransformSelf self, const Vector2f& value)              \
    {                                                                                                          \
        self->Set##Field(value);                                                                               \
    }
RECT_TRANSFORM_VECTOR(anchorMin, AnchorMin)
RECT_TRANSFORM_VECTOR(anchorMax, AnchorMax)
RECT_TRANSFORM_VECTOR(anchoredPosition, AnchoredPosition)
RECT_TRANSFORM_VECTOR(sizeDelta, SizeDelta)
RECT_TRANSFORM_VECTOR(pivot, Pivot)
#undef RECT_TRANSFORM_VECTOR

// ---- Canvas ----

using CanvasSelf = ReadOnlyScriptingObjectOfType<UI::Canvas>;
using CanvasGroupSelf = ReadOnlyScriptingObjectOfType<UI::CanvasGroup>;
using CanvasRendererSelf = ReadOnlyScriptingObjectOfType<UI::CanvasRenderer>;

int Canvas_Get_Custom_PropRenderMode(CanvasSelf self) { return self->GetRenderMode(); }
// A canvas is a root exactly when it has no parent canvas; nothing is stored for this.
ScriptingBool Canvas_Get_Custom_PropIsRootCanvas(CanvasSelf self) { return self->GetParentCanvas() == nullptr; }

ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(CanvasSelf self)
{
    // The camera is taken from the root canvas, so a nested canvas reports the root's camera and
    // not one of its own.
    return Scripting::ScriptingWrapperFor(self->GetRootCanvas()->GetCamera());
}

// Scale factor and pixels per unit are asked of the called canvas directly; no step to the root is
// made here, unlike for the camera.
float Canvas_Get_Custom_PropScaleFactor(CanvasSelf self) { return self->GetScaleFactor(); }
void Canvas_Set_Custom_PropScaleFactor(CanvasSelf self, float value) { self->SetScaleFactor(value); }
float Canvas_Get_Custom_PropReferencePixelsPerUnit(CanvasSelf self) { return self->GetReferencePixelsPerUnit(); }
void Canvas_Set_Custom_PropReferencePixelsPerUnit(CanvasSelf self, float value) { self->SetReferencePixelsPerUnit(value); }
ScriptingBool Canvas_Get_Custom_PropPixelPerfect(CanvasSelf self) { return self->GetPixelPerfect(); }

int Canvas_Get_Custom_PropRenderOrder(CanvasSelf self)
{
    // The object is resolved before the manager is looked up, so a destroyed canvas raises its
    // exception even when there is no manager.
    UI::Canvas& canvas = *self;
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    // Without a manager there is no order to ask for, and 0 is reported.
    return manager != nullptr ? manager->GetRenderOrder(&canvas) : 0;
}

int Canvas_Get_Custom_PropSortingOrder(CanvasSelf self) { return self->GetSortingOrder(); }
int Canvas_Get_Custom_PropSortingLayerID(CanvasSelf self) { return int(self->GetSortingLayerID()); }

// A static script method, so there is no called object to resolve; the native material is returned
// as its script wrapper.
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
}

ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
{
    return Scripting::ScriptingWrapperFor(UI::GetDefaultUITextMaterial());
}

// ---- CanvasGroup ----

ScriptingBool CanvasGroup_Get_Custom_PropInteractable(CanvasGroupSelf self) { return self->GetInteractable(); }
// CanvasGroup's IsRaycastLocationValid returns this value alone and ignores its point and camera,
// so it decides that test for the whole group.
ScriptingBool CanvasGroup_Get_Custom_PropBlocksRaycasts(CanvasGroupSelf self) { return self->GetBlocksRaycasts(); }
ScriptingBool CanvasGroup_Get_Custom_PropIgnoreParentGroups(CanvasGroupSelf self) { return self->GetIgnoreParentGroups(); }

// ---- CanvasRenderer ----

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(CanvasRendererSelf self, const ColorRGBAf& color) { self->SetColor(color); }
ColorRGBAf CanvasRenderer_CUSTOM_GetColor(CanvasRendererSelf self) { return self->GetColor(); }
// A script boolean arrives as a number; comparing with 0 makes any non-zero value true.
void CanvasRenderer_Set_Custom_PropIsMask(CanvasRendererSelf self, ScriptingBool value) { self->SetIsMask(value != 0); }

void CanvasRenderer_CUSTOM_SetMaterial(CanvasRendererSelf self, ReadOnlyScriptingObjectOfType<Velto::Material> material,
                                       ReadOnlyScriptingObjectOfType<Texture> texture)
{
    // Null pointers are passed on as they are, so a missing material or texture raises nothing in
    // this binding.
    self->SetMaterial(material.GetPtr(), texture.GetPtr());
}

// A script List<UIVertex>: its element storage and count.
void CanvasRenderer_CUSTOM_SetVerticesInternal(CanvasRendererSelf self, ScriptingObjectPtr list)
{
    // Resolved before the list is looked at, so a destroyed renderer raises first, whatever the
    // list holds.
    UI::CanvasRenderer& renderer = *self;
    if (list == nullptr)
    {
        // A null list empties the element instead of raising.
        renderer.SetVertices(nullptr, 0);
        return;
    }
    // The list is read directly from its memory, so the positions of its storage and count fields
    // are looked up by its class.
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    // A graphic rebuild hands a list over every frame.
    const ScriptingListFields& fields = ScriptingListFieldsOf(listClass);
    ScriptingFieldPtr itemsField = fields.items;
    ScriptingFieldPtr sizeField = fields.size;
    // An object whose class lacks either field cannot be read as a list. The raise must not
    // return, since the offsets below need both fields.
    if (!itemsField || !sizeField)
        Scripting::RaiseArgumentException("The vertex list is not a list of UIVertex");
    // Field offsets count bytes from the start of the object, hence the char pointer.
    const char* raw = reinterpret_cast<const char*>(list);
    // This is the backing array, whose length is the list's capacity and can exceed the number of
    // elements in use.
    ScriptingArrayPtr items = *reinterpret_cast<const ScriptingArrayPtr*>(raw + scripting_field_get_offset(itemsField));
    int count = *reinterpret_cast<const int32_t*>(raw + scripting_field_get_offset(sizeField));
    // The count never exceeds the storage: 4 elements in storage for 8 give 4, and a count of 6
    // over storage for 4 is cut to 4. A list without storage counts as empty.
    if (items == nullptr)
        count = 0;
    else
        count = std::min<int>(count, int(scripting_array_length(items)));
    // The address of element 0 is asked for only when there is one. The size passed as the stride
    // means that the script's UIVertex and the native one must have the same layout.
    const UI::UIVertex* vertices = count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(
                                                   items, 0, int(sizeof(UI::UIVertex))))
                                             : nullptr;
    // The pointer leads into the script array's own storage, not into a copy made here.
    renderer.SetVertices(vertices, count);
}

// The same hand-over for a plain array, where the caller states how many leading elements are in
// use.
void CanvasRenderer_CUSTOM_SetVerticesInternalArray(CanvasRendererSelf self, ScriptingArrayPtr array, int size)
{
    UI::CanvasRenderer& renderer = *self;
    // Negative sizes are raised to 0 first, then the array length caps the result. For an array of
    // 4, a size of -3 gives 0, 2 gives 2 and 10 gives 4; a null array gives 0.
    int count = array != nullptr ? std::min<int>(std::max(size, 0), int(scripting_array_length(array))) : 0;
    const UI::UIVertex* vertices =
        count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(array, 0, int(sizeof(UI::UIVertex))))
                  : nullptr;
    renderer.SetVertices(vertices, count);
}

void CanvasRenderer_CUSTOM_Clear(CanvasRendererSelf self) { self->Clear(); }
int CanvasRenderer_Get_Custom_PropAbsoluteDepth(CanvasRendererSelf self) { return self->GetAbsoluteDepth(); }

// ---- RectTransformUtility ----

ScriptingBool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(
    ReadOnlyScriptingObjectOfType<UI::RectTransform> rect, const Vector2f& screenPoint,
    ReadOnlyScriptingObjectOfType<Camera> camera)
{
    // The point arrives by reference because the script method passes the address of its own
    // by-value parameter.
    return UI::PointInRectangle(screenPoint, rect.GetPtr(), camera.GetPtr());
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f& point,
                                                                ReadOnlyScriptingObjectOfType<Transform> transform,
                                                                CanvasSelf canvas, Vector2f& output)
{
    // The canvas has the same handle type as a called object elsewhere, but GetPtr is used here,
    // so null reaches the native function instead of raising. The result goes back through
    // `output`.
    output = UI::PixelAdjustPoint(point, transform.GetPtr(), canvas.GetPtr());
}

Rectf RectTransformUtility_CUSTOM_PixelAdjustRect(ReadOnlyScriptingObjectOfType<UI::RectTransform> rect, CanvasSelf canvas)
{
    // In contrast to the point version, the rectangle is the return value and needs no output
    // reference.
    return UI::PixelAdjustRect(rect.GetPtr(), canvas.GetPtr());
}
} // namespace

// INTERNAL_CALL has this meaning only while the list is included. The functions above sit in an
// unnamed namespace and cannot be named from another source file, so their registration has to be
// expanded here, after their definitions.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/UI/ScriptBindings/UIInternalCalls.inc"
#undef INTERNAL_CALL
