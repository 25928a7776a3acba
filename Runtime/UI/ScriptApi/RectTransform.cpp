// `RectTransform`: the stubs of its internal calls, the corner, inset and size helpers, the static
// reapply event, and the registration of the class with its enumerations and the empty tracker.
#include "Runtime/UI/ScriptApi/RectTransform.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Each handle pairs with one internal call by its text: class, method and parameter list. The
// function pointer type given to Get at the call has to agree with that list, so a change to a
// parameter must be made in both places. The Vector2 reads and writes share one shape, a reference
// and no return value, which lets CallVector serve them all.
ScriptCall s_GetRect("VeltoEngine.RectTransform::INTERNAL_get_rect(VeltoEngine.Rect&)");
ScriptCall s_GetRectAndPivot("VeltoEngine.RectTransform::Internal_GetRectAndPivot(VeltoEngine.Rect&,VeltoEngine.Vector2&)");
ScriptCall s_GetAnchorMin("VeltoEngine.RectTransform::INTERNAL_get_anchorMin(VeltoEngine.Vector2&)");
ScriptCall s_SetAnchorMin("VeltoEngine.RectTransform::INTERNAL_set_anchorMin(VeltoEngine.Vector2&)");
ScriptCall s_GetAnchorMax("VeltoEngine.RectTransform::INTERNAL_get_anchorMax(VeltoEngine.Vector2&)");
ScriptCall s_SetAnchorMax("VeltoEngine.RectTransform::INTERNAL_set_anchorMax(VeltoEngine.Vector2&)");
ScriptCall s_GetAnchoredPosition("VeltoEngine.RectTransform::INTERNAL_get_anchoredPosition(VeltoEngine.Vector2&)");
ScriptCall s_SetAnchoredPosition("VeltoEngine.RectTransform::INTERNAL_set_anchoredPosition(VeltoEngine.Vector2&)");
ScriptCall s_GetSizeDelta("VeltoEngine.RectTransform::INTERNAL_get_sizeDelta(VeltoEngine.Vector2&)");
ScriptCall s_SetSizeDelta("VeltoEngine.RectTransform::INTERNAL_set_sizeDelta(VeltoEngine.Vector2&)");
ScriptCall s_GetPivot("VeltoEngine.RectTransform::INTERNAL_get_pivot(VeltoEngine.Vector2&)");
ScriptCall s_SetPivot("VeltoEngine.RectTransform::INTERNAL_set_pivot(VeltoEngine.Vector2&)");

// One path for both directions: for a getter `value` is the output that the engine fills, for a
// setter it is the input. The handle passed in decides which.
void CallVector(ScriptCall& call, RectTransform* self, Vector2& value)
{
    call.Get<void (*)(Obj, Vector2&)>()(self, value);
}

// Turns the by-reference call into a return value by letting the engine fill a local.
Vector2 ReadVector(ScriptCall& call, RectTransform* self)
{
    Vector2 value;
    CallVector(call, self, value);
    return value;
}

// `value` is taken by value, so a temporary can be handed in and the call still gets a variable it
// can refer to.
void WriteVector(ScriptCall& call, RectTransform* self, Vector2 value)
{
    CallVector(call, self, value);
}

// Guards the raw writes through Data() in both corner methods. A length of exactly 4 passes and 3
// is refused; a longer array is accepted, and its elements from index 4 on are never written.
bool HoldsFourCorners(const zx::Ref<zx::Array<Vector3>>& corners, const char* method)
{
    // The null test has to come first, because the length is read through the reference.
    if (!corners.IsNull() && corners->GetLength() >= 4)
        return true;
    // The joined string is a temporary that lives to the end of this whole statement, so the
    // pointer from c_str() stays valid until LogError returns.
    Debug::LogError(zx::Str((std::string("Calling ") + method +
                             " with an array that is null or has less than 4 elements.")
                                .c_str()));
    return false;
}
} // namespace

// ---- Internal calls ----

void RectTransform::INTERNAL_get_rect(Rect& value) { s_GetRect.Get<void (*)(Obj, Rect&)>()(this, value); }
// Both references are outputs, filled by a single engine call.
void RectTransform::Internal_GetRectAndPivot(Rect& rect, Vector2& pivot)
{
    s_GetRectAndPivot.Get<void (*)(Obj, Rect&, Vector2&)>()(this, rect, pivot);
}
// These by-reference forms are registered with scripts as private methods. They use the same
// handles as the by-value accessors below, which go directly to ReadVector and WriteVector, so a
// change made only here does not reach those accessors.
void RectTransform::INTERNAL_get_anchorMin(Vector2& value) { CallVector(s_GetAnchorMin, this, value); }
void RectTransform::INTERNAL_set_anchorMin(Vector2& value) { CallVector(s_SetAnchorMin, this, value); }
void RectTransform::INTERNAL_get_anchorMax(Vector2& value) { CallVector(s_GetAnchorMax, this, value); }
void RectTransform::INTERNAL_set_anchorMax(Vector2& value) { CallVector(s_SetAnchorMax, this, value); }
void RectTransform::INTERNAL_get_anchoredPosition(Vector2& value) { CallVector(s_GetAnchoredPosition, this, value); }
void RectTransform::INTERNAL_set_anchoredPosition(Vector2& value) { CallVector(s_SetAnchoredPosition, this, value); }
void RectTransform::INTERNAL_get_sizeDelta(Vector2& value) { CallVector(s_GetSizeDelta, this, value); }
void RectTransform::INTERNAL_set_sizeDelta(Vector2& value) { CallVector(s_SetSizeDelta, this, value); }
void RectTransform::INTERNAL_get_pivot(Vector2& value) { CallVector(s_GetPivot, this, value); }
void RectTransform::INTERNAL_set_pivot(Vector2& value) { CallVector(s_SetPivot, this, value); }

// Unlike the Vector2 accessors, this one goes through its INTERNAL_ form, so the handle is used in
// one place.
Rect RectTransform::get_rect()
{
    Rect rect;
    INTERNAL_get_rect(rect);
    return rect;
}
// Each read is a fresh engine call and returns a copy. Changing one component therefore takes a
// read, an edit of the copy and a write back, as the helpers below do.
Vector2 RectTransform::get_anchorMin() { return ReadVector(s_GetAnchorMin, this); }
void RectTransform::set_anchorMin(Vector2 value) { WriteVector(s_SetAnchorMin, this, value); }
Vector2 RectTransform::get_anchorMax() { return ReadVector(s_GetAnchorMax, this); }
void RectTransform::set_anchorMax(Vector2 value) { WriteVector(s_SetAnchorMax, this, value); }
Vector2 RectTransform::get_anchoredPosition() { return ReadVector(s_GetAnchoredPosition, this); }
void RectTransform::set_anchoredPosition(Vector2 value) { WriteVector(s_SetAnchoredPosition, this, value); }
Vector2 RectTransform::get_sizeDelta() { return ReadVector(s_GetSizeDelta, this); }
void RectTransform::set_sizeDelta(Vector2 value) { WriteVector(s_SetSizeDelta, this, value); }
Vector2 RectTransform::get_pivot() { return ReadVector(s_GetPivot, this); }
void RectTransform::set_pivot(Vector2 value) { WriteVector(s_SetPivot, this, value); }

// ---- Corners, insets and sizes ----

void RectTransform::GetLocalCorners(zx::Ref<zx::Array<Vector3>> fourCornersArray)
{
    if (!HoldsFourCorners(fourCornersArray, "GetLocalCorners"))
        return;
    // The rectangle is read once, so all four corners come from the same values. With x from -50
    // to 50 and y from -20 to 20 they are (-50, -20), (-50, 20), (50, 20) and (50, -20), each with
    // z 0.
    const Rect r = get_rect();
    Vector3* corners = fourCornersArray->Data();
    corners[0] = Vector3(r.get_x(), r.get_y(), 0.0f);
    corners[1] = Vector3(r.get_x(), r.get_yMax(), 0.0f);
    corners[2] = Vector3(r.get_xMax(), r.get_yMax(), 0.0f);
    corners[3] = Vector3(r.get_xMax(), r.get_y(), 0.0f);
}

void RectTransform::GetWorldCorners(zx::Ref<zx::Array<Vector3>> fourCornersArray)
{
    // GetLocalCorners makes the same check but returns nothing, so a refusal there could not stop
    // the loop below from using a null or short array. Checking here also puts this method's name
    // in the logged message, and logs it once.
    if (!HoldsFourCorners(fourCornersArray, "GetWorldCorners"))
        return;
    GetLocalCorners(fourCornersArray);
    Vector3* corners = fourCornersArray->Data();
    // The array serves as input and output: each local corner is replaced by its transformed
    // value, so the local corners are gone afterwards.
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // The axis is a component index: 1 (y) for Top and Bottom, 0 (x) for Left and Right.
    const int32_t axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    // Right and Top are the edges at the high end of their axis, where the normalised anchor is 1;
    // Left and Bottom sit at 0.
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;

    // The whole vector is read and only the chosen component replaced, so the other axis keeps its
    // anchor. The same pattern repeats for each value below.
    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, anchor);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, anchor);
    set_anchorMax(anchorMax);
    // Both anchors now coincide on this axis, so the parent adds nothing to the size and the size
    // delta is the size itself.
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    // Read after the anchors and size were written, so the component that is not replaced is
    // whatever those setters left in place.
    Vector2 position = get_anchoredPosition();
    const float pivot = get_pivot().get_Item(axis);
    // The position is measured from the anchor to the pivot, so the part of the size between edge
    // and pivot is added to the inset. With size 100, inset 10 and pivot 0.25, Left gives 0.25 *
    // 100 + 10 = 35, while Right gives -10 - 0.75 * 100 = -85, negative because the element lies
    // inward from the high edge.
    position.set_Item(axis, fromEnd ? -inset - (1.0f - pivot) * size : pivot * size + inset);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    // Horizontal is 0 and Vertical is 1, so the enumeration value doubles as the component index.
    // Renumbering the enumeration would break this.
    const int32_t i = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    // The share of the parent that the anchors stretch over: anchors at 0.25 and 0.75 give 0.5,
    // coinciding anchors give 0.
    const float span = get_anchorMax().get_Item(i) - get_anchorMin().get_Item(i);
    // The size delta is what remains after the stretched part. In a parent 800 wide with a span of
    // 0.5, a size of 500 gives 500 - 400 = 100, and a size of 300 gives -100, which is a valid
    // delta. The result holds for the parent size at this moment; the anchors are not changed.
    sizeDelta.set_Item(i, size - GetParentSize().get_Item(i) * span);
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    // The parent may be missing or a plain Transform with no rectangle. The zero returned then
    // makes SetSizeWithCurrentAnchors store the requested size unchanged, whatever the anchors
    // are.
    zx::Ref<RectTransform> parent = zx::As<RectTransform>(get_parent());
    if (!parent)
        return Vector2::get_zero();
    return parent->get_rect().get_size();
}

// ---- The reapply event ----

void RectTransform::add_reapplyDrivenProperties(zx::Ref<ReapplyDrivenProperties> value)
{
    // The combined callback is returned, so it has to be stored back in the static field. That
    // field is shared by all rect transforms; handlers learn which one is meant from the argument
    // of Invoke.
    reapplyDrivenProperties = ReapplyDrivenProperties::Combine(reapplyDrivenProperties, value);
}

void RectTransform::remove_reapplyDrivenProperties(zx::Ref<ReapplyDrivenProperties> value)
{
    // Taking away the last handler can leave the field null, which the sender tests for.
    reapplyDrivenProperties = ReapplyDrivenProperties::Remove(reapplyDrivenProperties, value);
}

void RectTransform::SendReapplyDrivenProperties(zx::Ref<RectTransform> driven)
{
    // The local keeps hold of the callback being invoked. A handler that adds or removes a
    // subscription during the call replaces the static field, not this reference.
    zx::Ref<ReapplyDrivenProperties> handlers = reapplyDrivenProperties;
    if (!handlers.IsNull())
        handlers->Invoke(driven);
}

// ---- Registration ----

void RectTransform::DescribeMembers(zx::ClassBuilder<RectTransform>& b)
{
    // The field is private to scripts, which subscribe through the add and remove methods
    // registered below.
    b.Static("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties).Private();
    b.Method<&RectTransform::get_rect>("get_rect");
    b.Method<&RectTransform::get_anchorMin>("get_anchorMin");
    b.Method<&RectTransform::set_anchorMin>("set_anchorMin");
    b.Method<&RectTransform::get_anchorMax>("get_anchorMax");
    b.Method<&RectTransform::set_anchorMax>("set_anchorMax");
    b.Method<&RectTransform::get_anchoredPosition>("get_anchoredPosition");
    b.Method<&RectTransform::set_anchoredPosition>("set_anchoredPosition");
    b.Method<&RectTransform::get_sizeDelta>("get_sizeDelta");
    b.Method<&RectTransform::set_sizeDelta>("set_sizeDelta");
    b.Method<&RectTransform::get_pivot>("get_pivot");
    b.Method<&RectTransform::set_pivot>("set_pivot");
    // The INTERNAL_ names are registered as private. Their names and parameters correspond to the
    // text of the call handles at the top, so a rename has to cover both.
    b.Method<&RectTransform::INTERNAL_get_rect>("INTERNAL_get_rect").Private();
    b.Method<&RectTransform::Internal_GetRectAndPivot>("Internal_GetRectAndPivot").Private();
    b.Method<&RectTransform::INTERNAL_get_anchorMin>("INTERNAL_get_anchorMin").Private();
    b.Method<&RectTransform::INTERNAL_set_anchorMin>("INTERNAL_set_anchorMin").Private();
    b.Method<&RectTransform::INTERNAL_get_anchorMax>("INTERNAL_get_anchorMax").Private();
    b.Method<&RectTransform::INTERNAL_set_anchorMax>("INTERNAL_set_anchorMax").Private();
    b.Method<&RectTransform::INTERNAL_get_anchoredPosition>("INTERNAL_get_anchoredPosition").Private();
    b.Method<&RectTransform::INTERNAL_set_anchoredPosition>("INTERNAL_set_anchoredPosition").Private();
    b.Method<&RectTransform::INTERNAL_get_sizeDelta>("INTERNAL_get_sizeDelta").Private();
    b.Method<&RectTransform::INTERNAL_set_sizeDelta>("INTERNAL_set_sizeDelta").Private();
    b.Method<&RectTransform::INTERNAL_get_pivot>("INTERNAL_get_pivot").Private();
    b.Method<&RectTransform::INTERNAL_set_pivot>("INTERNAL_set_pivot").Private();
    b.Method<&RectTransform::GetLocalCorners>("GetLocalCorners");
    b.Method<&RectTransform::GetWorldCorners>("GetWorldCorners");
    b.Method<&RectTransform::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge");
    b.Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors");
    // Public in the C++ class but private to scripts.
    b.Method<&RectTransform::GetParentSize>("GetParentSize").Private();
    b.Method<&RectTransform::add_reapplyDrivenProperties>("add_reapplyDrivenProperties");
    b.Method<&RectTransform::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties");
    b.Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties")
        .Private()
        .Attribute<NotRenamedAttribute>();
}

void RegisterScriptClasses_RectTransform()
{
    const char* image = zx::kEngineImageName;
    // The table repeats the C++ enumeration by hand, so both must change together. Single values
    // are separate bits and the grouped names are their sums: AnchoredPosition is 2 + 4 = 6, Scale
    // is 32 + 64 + 128 = 224, Anchors is 768 + 3072 = 3840. All is -1, which has every bit set.
    zx::Class* driven = zx::RegisterEnum<DrivenTransformProperties>(
        image, kEngineNamespace, "DrivenTransformProperties",
        {{"None", 0},           {"All", -1},           {"AnchoredPositionX", 2}, {"AnchoredPositionY", 4},
         {"AnchoredPositionZ", 8}, {"Rotation", 16},   {"ScaleX", 32},           {"ScaleY", 64},
         {"ScaleZ", 128},       {"AnchorMinX", 256},   {"AnchorMinY", 512},      {"AnchorMaxX", 1024},
         {"AnchorMaxY", 2048},  {"SizeDeltaX", 4096},  {"SizeDeltaY", 8192},     {"PivotX", 16384},
         {"PivotY", 32768},     {"AnchoredPosition", 6}, {"AnchoredPosition3D", 14}, {"Scale", 224},
         {"AnchorMin", 768},    {"AnchorMax", 3072},   {"Anchors", 3840},        {"SizeDelta", 12288},
         {"Pivot", 49152}});
    // The attribute is added through the class pointer that the registration returned; it marks
    // the values as combinable bits.
    driven->m_Attributes.push_back(zx::MakeAttribute<FlagsAttribute>());
    zx::RegisterClass<RectTransform, Transform>(image, kEngineNamespace, "RectTransform");
    // The slash in the name expresses nesting, matching the C++ enumeration declared inside
    // RectTransform.
    zx::RegisterEnum<RectTransform::Edge>(image, kEngineNamespace, "RectTransform/Edge",
                                          {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
    zx::RegisterEnum<RectTransform::Axis>(image, kEngineNamespace, "RectTransform/Axis",
                                          {{"Horizontal", 0}, {"Vertical", 1}});
    // A value type takes its member description here as a lambda. The struct's one byte field is
    // not described to scripts.
    zx::RegisterValueType<DrivenRectTransformTracker>(
        image, kEngineNamespace, "DrivenRectTransformTracker", [](zx::ClassBuilder<DrivenRectTransformTracker>& b) {
            b.Method<&DrivenRectTransformTracker::Add>("Add");
            b.Method<&DrivenRectTransformTracker::Clear>("Clear");
        });
    // Members are described last, when the class and the Edge and Axis types used in their
    // parameters have been registered.
    DescribeMembersOf<RectTransform>();
}
} // namespace api
