// `Canvas`, `CanvasGroup`, `CanvasRenderer` and `RectTransformUtility`: the stubs of their internal calls,
// the members written on the script side, and their registration (internal-call members marked
// WrapperlessIcall).
#include "Runtime/UI/ScriptApi/CanvasClasses.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Implements the script-side canvas classes. The internal-call members forward through a
// ScriptCall, named by its full script signature, to a function pointer whose type is spelled out
// at the call. The rest is ordinary code: the vertex limit, the canvas event, the conversion of
// screen points to points on a rectangle's plane, and the mirroring and transposing of layouts.
// The describing functions list members under their script names, and the registration function
// registers the classes before it has members described.
ScriptCall s_CanvasRenderMode("VeltoEngine.Canvas::get_renderMode()");
ScriptCall s_CanvasIsRoot("VeltoEngine.Canvas::get_isRootCanvas()");
ScriptCall s_CanvasWorldCamera("VeltoEngine.Canvas::get_worldCamera()");
ScriptCall s_CanvasGetScale("VeltoEngine.Canvas::get_scaleFactor()");
// The text uses script type names, so System.Single here goes with float in the pointer type at
// the call, and System.Int32 with int32_t. A changed signature has to be changed in both places.
ScriptCall s_CanvasSetScale("VeltoEngine.Canvas::set_scaleFactor(System.Single)");
ScriptCall s_CanvasGetPixelsPerUnit("VeltoEngine.Canvas::get_referencePixelsPerUnit()");
ScriptCall s_CanvasSetPixelsPerUnit("VeltoEngine.Canvas::set_referencePixelsPerUnit(System.Single)");
ScriptCall s_CanvasPixelPerfect("VeltoEngine.Canvas::get_pixelPerfect()");
ScriptCall s_CanvasRenderOrder("VeltoEngine.Canvas::get_renderOrder()");
ScriptCall s_CanvasSortingOrder("VeltoEngine.Canvas::get_sortingOrder()");
ScriptCall s_CanvasSortingLayerID("VeltoEngine.Canvas::get_sortingLayerID()");
ScriptCall s_CanvasDefaultMaterial("VeltoEngine.Canvas::GetDefaultCanvasMaterial()");
ScriptCall s_CanvasDefaultTextMaterial("VeltoEngine.Canvas::GetDefaultCanvasTextMaterial()");

ScriptCall s_GroupInteractable("VeltoEngine.CanvasGroup::get_interactable()");
ScriptCall s_GroupBlocksRaycasts("VeltoEngine.CanvasGroup::get_blocksRaycasts()");
ScriptCall s_GroupIgnoreParentGroups("VeltoEngine.CanvasGroup::get_ignoreParentGroups()");

// In the INTERNAL_CALL forms the object is an explicit first parameter and structs go by
// reference, hence the & after Color.
ScriptCall s_RendererSetColor("VeltoEngine.CanvasRenderer::INTERNAL_CALL_SetColor(VeltoEngine.CanvasRenderer,VeltoEngine.Color&)");
ScriptCall s_RendererGetColor("VeltoEngine.CanvasRenderer::GetColor()");
ScriptCall s_RendererSetIsMask("VeltoEngine.CanvasRenderer::set_isMask(System.Boolean)");
ScriptCall s_RendererSetMaterial("VeltoEngine.CanvasRenderer::SetMaterial(VeltoEngine.Material,VeltoEngine.Texture)");
// List`1 is the metadata spelling of a generic type with one type parameter.
ScriptCall s_RendererSetVertices(
    "VeltoEngine.CanvasRenderer::SetVerticesInternal(System.Collections.Generic.List`1<VeltoEngine.UIVertex>)");
ScriptCall s_RendererSetVerticesArray(
    "VeltoEngine.CanvasRenderer::SetVerticesInternalArray(VeltoEngine.UIVertex[],System.Int32)");
ScriptCall s_RendererClear("VeltoEngine.CanvasRenderer::Clear()");
ScriptCall s_RendererAbsoluteDepth("VeltoEngine.CanvasRenderer::get_absoluteDepth()");

// The adjacent literals join into one signature, so no space may slip in at the seam.
ScriptCall s_UtilityContains("VeltoEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("
                             "VeltoEngine.RectTransform,VeltoEngine.Vector2&,VeltoEngine.Camera)");
ScriptCall s_UtilityAdjustPoint("VeltoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint("
                                "VeltoEngine.Vector2&,VeltoEngine.Transform,VeltoEngine.Canvas,VeltoEngine.Vector2&)");
ScriptCall s_UtilityAdjustRect(
    "VeltoEngine.RectTransformUtility::PixelAdjustRect(VeltoEngine.RectTransform,VeltoEngine.Canvas)");

// The flips walk children that are rect transforms, each flipped with the caller's axis and keep false.
template <class Flip>
void FlipRectChildren(const zx::Ref<RectTransform>& rect, Flip flip)
{
    // Read once, which is enough because the flips change layout values and not the list of
    // children.
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<RectTransform> child = zx::As<RectTransform>(rect->GetChild(i));
        // A child that is not a rect transform is passed over together with everything below it,
        // since the walk does not descend through it.
        if (child)
            flip(child);
    }
}
} // namespace

// ---- Canvas ----

RenderMode Canvas::get_renderMode() { return RenderMode(s_CanvasRenderMode.Get<int32_t (*)(Obj)>()(this)); }
bool Canvas::get_isRootCanvas() { return s_CanvasIsRoot.Get<bool (*)(Obj)>()(this); }
// The call yields a bare object pointer, which RefFrom turns into a typed reference. The default
// materials below are returned the same way.
zx::Ref<Camera> Canvas::get_worldCamera() { return RefFrom<Camera>(s_CanvasWorldCamera.Get<Obj (*)(Obj)>()(this)); }
float Canvas::get_scaleFactor() { return s_CanvasGetScale.Get<float (*)(Obj)>()(this); }
void Canvas::set_scaleFactor(float value) { s_CanvasSetScale.Get<void (*)(Obj, float)>()(this, value); }
float Canvas::get_referencePixelsPerUnit() { return s_CanvasGetPixelsPerUnit.Get<float (*)(Obj)>()(this); }
void Canvas::set_referencePixelsPerUnit(float value) { s_CanvasSetPixelsPerUnit.Get<void (*)(Obj, float)>()(this, value); }
bool Canvas::get_pixelPerfect() { return s_CanvasPixelPerfect.Get<bool (*)(Obj)>()(this); }
int32_t Canvas::get_renderOrder() { return s_CanvasRenderOrder.Get<int32_t (*)(Obj)>()(this); }
int32_t Canvas::get_sortingOrder() { return s_CanvasSortingOrder.Get<int32_t (*)(Obj)>()(this); }
int32_t Canvas::get_sortingLayerID() { return s_CanvasSortingLayerID.Get<int32_t (*)(Obj)>()(this); }

zx::Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    // The empty parameter list fits a static script method: no canvas is passed along.
    return RefFrom<Material>(s_CanvasDefaultMaterial.Get<Obj (*)()>()());
}

zx::Ref<Material> Canvas::GetDefaultCanvasTextMaterial()
{
    return RefFrom<Material>(s_CanvasDefaultTextMaterial.Get<Obj (*)()>()());
}

// The handlers sit in one static field, so they belong to the class and not to a single canvas.
// Combine returns the joined handlers, which must be stored back for the addition to count.
void Canvas::add_willRenderCanvases(zx::Ref<WillRenderCanvases> value)
{
    willRenderCanvases = WillRenderCanvases::Combine(willRenderCanvases, value);
}

void Canvas::remove_willRenderCanvases(zx::Ref<WillRenderCanvases> value)
{
    // As with adding, the removal takes effect only through the assignment.
    willRenderCanvases = WillRenderCanvases::Remove(willRenderCanvases, value);
}

void Canvas::SendWillRenderCanvases()
{
    // The local reference keeps the null test and the call on the same handlers, even if a handler
    // changes the static field while it runs. The field is null while there are no handlers.
    zx::Ref<WillRenderCanvases> handlers = willRenderCanvases;
    if (!handlers.IsNull())
        handlers->Invoke();
}

// ---- CanvasGroup ----

bool CanvasGroup::get_interactable() { return s_GroupInteractable.Get<bool (*)(Obj)>()(this); }
bool CanvasGroup::get_blocksRaycasts() { return s_GroupBlocksRaycasts.Get<bool (*)(Obj)>()(this); }
bool CanvasGroup::get_ignoreParentGroups() { return s_GroupIgnoreParentGroups.Get<bool (*)(Obj)>()(this); }

// ---- CanvasRenderer ----

void CanvasRenderer::INTERNAL_CALL_SetColor(zx::Ref<CanvasRenderer> self, Color& color)
{
    // The object comes from self and not from this, to match the explicit first parameter in the
    // signature text.
    s_RendererSetColor.Get<void (*)(Obj, Color&)>()(self.Get(), color);
}

Color CanvasRenderer::GetColor() { return s_RendererGetColor.Get<Color (*)(Obj)>()(this); }
void CanvasRenderer::set_isMask(bool value) { s_RendererSetIsMask.Get<void (*)(Obj, bool)>()(this, value); }

void CanvasRenderer::SetMaterial(zx::Ref<Material> material, zx::Ref<Texture> texture)
{
    s_RendererSetMaterial.Get<void (*)(Obj, Obj, Obj)>()(this, material.Get(), texture.Get());
}

// Shared by both SetVertices overloads. The skipping that the message announces is left to them:
// each goes on with zero vertices after the warning.
void CanvasRenderer::WarnTooManyVertices()
{
    const std::string text = "Number of vertices set exceeds " + std::to_string(kMaxVertices) +
                             ", rendering of this element will be skipped";
    // The renderer itself goes along as the context object of the warning.
    Debug::LogWarning(zx::Str(text), zx::Ref<Object>(this));
}

// Exactly kMaxVertices vertices still pass; one more triggers the warning. A null list skips the
// check and is handed on as it is.
void CanvasRenderer::SetVertices(zx::Ref<zx::List<UIVertex>> vertices)
{
    if (vertices && vertices->Count() > kMaxVertices)
    {
        WarnTooManyVertices();
        // This empties the caller's own list, so the caller finds it without vertices afterwards.
        vertices->Clear();
    }
    // Runs after an overflow too, so the internal call receives the emptied list and not silence.
    SetVerticesInternal(vertices);
}

// Goes by the size argument, not by the length of the array. Unlike the list overload, an overflow
// leaves the caller's data alone and only sets the local count to 0.
void CanvasRenderer::SetVertices(zx::Ref<zx::Array<UIVertex>> vertices, int32_t size)
{
    if (size > kMaxVertices)
    {
        WarnTooManyVertices();
        size = 0;
    }
    SetVerticesInternalArray(vertices, size);
}

void CanvasRenderer::SetVerticesInternal(zx::Ref<zx::List<UIVertex>> vertices)
{
    s_RendererSetVertices.Get<void (*)(Obj, Obj)>()(this, vertices.Get());
}

void CanvasRenderer::SetVerticesInternalArray(zx::Ref<zx::Array<UIVertex>> vertices, int32_t size)
{
    s_RendererSetVerticesArray.Get<void (*)(Obj, Obj, int32_t)>()(this, vertices.Get(), size);
}

void CanvasRenderer::Clear() { s_RendererClear.Get<void (*)(Obj)>()(this); }
int32_t CanvasRenderer::get_absoluteDepth() { return s_RendererAbsoluteDepth.Get<int32_t (*)(Obj)>()(this); }

// ---- RectTransformUtility ----

bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(zx::Ref<RectTransform> rect, Vector2& screenPoint,
                                                                      zx::Ref<Camera> cam)
{
    // The reference and object order here must follow the signature text: rectangle, point,
    // camera.
    return s_UtilityContains.Get<bool (*)(Obj, Vector2&, Obj)>()(rect.Get(), screenPoint, cam.Get());
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, zx::Ref<Transform> elementTransform, zx::Ref<Canvas> canvas)
{
    // The internal call returns nothing and writes its result through the last reference, so this
    // local receives the snapped point. The point itself is a by-value copy whose address can be
    // passed on.
    Vector2 output;
    INTERNAL_CALL_PixelAdjustPoint(point, elementTransform, canvas, output);
    return output;
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2& point, zx::Ref<Transform> elementTransform,
                                                          zx::Ref<Canvas> canvas, Vector2& output)
{
    s_UtilityAdjustPoint.Get<void (*)(Vector2&, Obj, Obj, Vector2&)>()(point, elementTransform.Get(), canvas.Get(),
                                                                        output);
}

Rect RectTransformUtility::PixelAdjustRect(zx::Ref<RectTransform> rectTransform, zx::Ref<Canvas> canvas)
{
    // Unlike the point version, the rectangle comes back as a plain return value, so no output
    // reference is needed.
    return s_UtilityAdjustRect.Get<Rect (*)(Obj, Obj)>()(rectTransform.Get(), canvas.Get());
}

Ray RectTransformUtility::ScreenPointToRay(zx::Ref<Camera> cam, Vector2 screenPos)
{
    if (cam)
        return cam->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
    // Without a camera, screen coordinates are taken as world x and y, and the ray starts 100
    // units in front of the z = 0 plane. Screen point (200, 150) gives the origin (200, 150,
    // -100), looking along +z.
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0f), Vector3::get_forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(zx::Ref<RectTransform> rect, Vector2 screenPoint,
                                                              zx::Ref<Camera> cam, Vector3& worldPoint)
{
    // Set first, so that a miss leaves a defined zero point behind the false result.
    worldPoint = Vector3::get_zero();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    // The plane passes through the transform's position, facing back along its own z axis. It has
    // no borders, so a point far outside the rectangle still gives true; use the contains test to
    // ask about the rectangle itself.
    const Plane plane(rect->get_rotation() * Vector3::get_back(), rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    // enter is the distance along the ray at which it meets the plane.
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(zx::Ref<RectTransform> rect, Vector2 screenPoint,
                                                              zx::Ref<Camera> cam, Vector2& localPoint)
{
    localPoint = Vector2::get_zero();
    Vector3 world;
    // On a miss localPoint keeps the zero set above.
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world))
        return false;
    // The result is relative to the transform's origin, which is the pivot, and not to a corner of
    // the rectangle. The hit lies in the transform's own xy plane, so its local z is zero up to
    // rounding and can be dropped.
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

// Mirrors the layout along one axis, 0 for x and 1 for y; the other axis keeps its values. With
// keepPositioning only the pivot of this transform is mirrored. The size delta is untouched, since
// mirroring does not change a size.
void RectTransformUtility::FlipLayoutOnAxis(zx::Ref<RectTransform> rect, int32_t axis, bool keepPositioning, bool recursive)
{
    if (!rect)
        return;
    // Children are flipped with keepPositioning false whatever the caller passed, so that they
    // also change places inside their parent.
    if (recursive)
        FlipRectChildren(rect, [axis](const zx::Ref<RectTransform>& child) { FlipLayoutOnAxis(child, axis, false, true); });

    Vector2 pivot = rect->get_pivot();
    // The pivot is a fraction of the rectangle, so its mirror image is 1 minus the value: 0.25
    // becomes 0.75.
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;

    Vector2 position = rect->get_anchoredPosition();
    // The anchored position is an offset from the anchors, so mirroring only turns its sign: 30
    // becomes -30.
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);

    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // Saved because the next line overwrites anchorMin before the new maximum is worked out from
    // it.
    const float oldMin = anchorMin.get_Item(axis);
    // The two anchors trade places as they are mirrored, which keeps the minimum at or below the
    // maximum. Anchors 0 and 0.25 become 0.75 and 1; mirroring each in place would give 1 and
    // 0.75.
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - oldMin);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// Works like FlipLayoutOnAxis, but puts whole vectors through GetTransposed and so needs no axis.
// Children again get keepPositioning false.
void RectTransformUtility::FlipLayoutAxes(zx::Ref<RectTransform> rect, bool keepPositioning, bool recursive)
{
    if (!rect)
        return;
    if (recursive)
        FlipRectChildren(rect, [](const zx::Ref<RectTransform>& child) { FlipLayoutAxes(child, false, true); });

    rect->set_pivot(GetTransposed(rect->get_pivot()));
    // The size delta is transposed along with the pivot even when positioning is kept; only the
    // position and the anchors below depend on that flag.
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}

// ---- Registration ----

void Canvas::DescribeMembers(zx::ClassBuilder<Canvas>& b)
{
    // Registered as a private static, so scripts reach the handlers through the add and remove
    // methods.
    b.Static("willRenderCanvases", &Canvas::willRenderCanvases).Private();
    // The string is the script name of the member, and the attribute marks it as an internal call.
    // A new stub needs both, along with its ScriptCall above.
    b.Method<&Canvas::get_renderMode>("get_renderMode").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_isRootCanvas>("get_isRootCanvas").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_worldCamera>("get_worldCamera").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_scaleFactor>("get_scaleFactor").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::set_scaleFactor>("set_scaleFactor").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_pixelPerfect>("get_pixelPerfect").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_renderOrder>("get_renderOrder").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_sortingOrder>("get_sortingOrder").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_sortingLayerID>("get_sortingLayerID").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::GetDefaultCanvasTextMaterial>("GetDefaultCanvasTextMaterial").Attribute<WrapperlessIcall>();
    // The event members carry no WrapperlessIcall, because their bodies are ordinary code and not
    // stubs.
    b.Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases");
    b.Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases");
    b.Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases").Private().Attribute<NotRenamedAttribute>();
    b.Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
}

void CanvasGroup::DescribeMembers(zx::ClassBuilder<CanvasGroup>& b)
{
    b.Method<&CanvasGroup::get_interactable>("get_interactable").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups").Attribute<WrapperlessIcall>();
    b.Method<&CanvasGroup::IsRaycastLocationValid>("IsRaycastLocationValid");
}

void CanvasRenderer::DescribeMembers(zx::ClassBuilder<CanvasRenderer>& b)
{
    using ListForm = void (CanvasRenderer::*)(zx::Ref<zx::List<UIVertex>>);
    using ArrayForm = void (CanvasRenderer::*)(zx::Ref<zx::Array<UIVertex>>, int32_t);
    b.Method<&CanvasRenderer::SetColor>("SetColor");
    // The internal form is private, while the SetColor registered above it is the one scripts see.
    b.Method<&CanvasRenderer::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor").Private().Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::GetColor>("GetColor").Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::set_isMask>("set_isMask").Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::SetMaterial>("SetMaterial").Attribute<WrapperlessIcall>();
    // SetVertices is overloaded, so its bare address would be ambiguous as a template argument;
    // the casts pick one overload each. Both are registered under the same name and differ by
    // their parameters.
    b.Method<static_cast<ListForm>(&CanvasRenderer::SetVertices)>("SetVertices");
    b.Method<static_cast<ArrayForm>(&CanvasRenderer::SetVertices)>("SetVertices");
    b.Method<&CanvasRenderer::SetVerticesInternal>("SetVerticesInternal").Private().Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::SetVerticesInternalArray>("SetVerticesInternalArray").Private().Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::Clear>("Clear").Attribute<WrapperlessIcall>();
    b.Method<&CanvasRenderer::get_absoluteDepth>("get_absoluteDepth").Attribute<WrapperlessIcall>();
}

void RectTransformUtility::Describe(zx::ClassBuilder<RectTransformUtility>& b)
{
    using U = RectTransformUtility;
    b.Method<&U::RectangleContainsScreenPoint>("RectangleContainsScreenPoint");
    // The public methods for the hit test and the point are unmarked, and their private
    // INTERNAL_CALL partners carry the attribute. PixelAdjustRect has no such partner and is
    // marked itself.
    b.Method<&U::INTERNAL_CALL_RectangleContainsScreenPoint>("INTERNAL_CALL_RectangleContainsScreenPoint").Private().Attribute<WrapperlessIcall>();
    b.Method<&U::PixelAdjustPoint>("PixelAdjustPoint");
    b.Method<&U::INTERNAL_CALL_PixelAdjustPoint>("INTERNAL_CALL_PixelAdjustPoint").Private().Attribute<WrapperlessIcall>();
    b.Method<&U::PixelAdjustRect>("PixelAdjustRect").Attribute<WrapperlessIcall>();
    b.Method<&U::ScreenPointToWorldPointInRectangle>("ScreenPointToWorldPointInRectangle");
    b.Method<&U::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle");
    b.Method<&U::ScreenPointToRay>("ScreenPointToRay");
    b.Method<&U::FlipLayoutOnAxis>("FlipLayoutOnAxis");
    b.Method<&U::FlipLayoutAxes>("FlipLayoutAxes");
    b.Method<&U::GetTransposed>("GetTransposed").Private();
}

void RegisterScriptClasses_UI()
{
    const char* image = zx::kEngineImageName;
    // These numbers must agree with the integers behind get_renderMode, which casts the result of
    // its call straight to RenderMode.
    zx::RegisterEnum<RenderMode>(image, kEngineNamespace, "RenderMode",
                                 {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    // The second template argument is the script base class. Canvas and CanvasGroup are
    // behaviours, while CanvasRenderer is a plain component.
    zx::RegisterClass<Canvas, Behaviour>(image, kEngineNamespace, "Canvas");
    zx::RegisterClass<CanvasGroup, Behaviour>(image, kEngineNamespace, "CanvasGroup");
    zx::RegisterClass<CanvasRenderer, Component>(image, kEngineNamespace, "CanvasRenderer");
    zx::RegisterClass<RectTransformUtility, zx::Object>(image, kEngineNamespace, "RectTransformUtility");
    // Members are described only after the enum and the classes above have been registered; keep
    // new classes in that order.
    DescribeMembersOf<Canvas>();
    DescribeMembersOf<CanvasGroup>();
    DescribeMembersOf<CanvasRenderer>();
}
} // namespace api
