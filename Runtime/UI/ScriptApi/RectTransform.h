// `VeltoEngine.RectTransform`, the script handle of a UI layout transform: its rectangle and five layout
// values (internal calls), the corner, inset and size helpers written here, the `Edge` and `Axis`
// enumerations, the driven-property flags with their (empty) tracker, and the static event told when a
// driven rect transform should be laid out again.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Transform.h"

namespace api
{
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
    AnchoredPositionX = 2,
    AnchoredPositionY = 4,
    AnchoredPositionZ = 8,
    Rotation = 16,
    ScaleX = 32,
    ScaleY = 64,
    ScaleZ = 128,
    AnchorMinX = 256,
    AnchorMinY = 512,
    AnchorMaxX = 1024,
    AnchorMaxY = 2048,
    SizeDeltaX = 4096,
    SizeDeltaY = 8192,
    PivotX = 16384,
    PivotY = 32768,
    AnchoredPosition = 6,
    AnchoredPosition3D = 14,
    Scale = 224,
    AnchorMin = 768,
    AnchorMax = 3072,
    Anchors = 3840,
    SizeDelta = 12288,
    Pivot = 49152,
};

class RectTransform : public Transform
{
public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using ReapplyDrivenProperties = zx::Callback<void(zx::Ref<RectTransform>)>;

    static void DescribeMembers(zx::ClassBuilder<RectTransform>& b);

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);
    void INTERNAL_get_rect(Rect& value);
    // Private to scripts: `pivot`, then `rect`, in one engine call (a raw image's geometry reads both).
    void Internal_GetRectAndPivot(Rect& rect, Vector2& pivot);
    void INTERNAL_get_anchorMin(Vector2& value);
    void INTERNAL_set_anchorMin(Vector2& value);
    void INTERNAL_get_anchorMax(Vector2& value);
    void INTERNAL_set_anchorMax(Vector2& value);
    void INTERNAL_get_anchoredPosition(Vector2& value);
    void INTERNAL_set_anchoredPosition(Vector2& value);
    void INTERNAL_get_sizeDelta(Vector2& value);
    void INTERNAL_set_sizeDelta(Vector2& value);
    void INTERNAL_get_pivot(Vector2& value);
    void INTERNAL_set_pivot(Vector2& value);

    // Lower-left, upper-left, upper-right, lower-right of `rect`; an array that is null or shorter than 4 is
    // logged and left alone.
    void GetLocalCorners(zx::Ref<zx::Array<Vector3>> fourCornersArray);
    // The local corners through TransformPoint.
    void GetWorldCorners(zx::Ref<zx::Array<Vector3>> fourCornersArray);
    // Anchors both ends to the edge, sets the size, and places the pivot `inset` from the edge; each value
    // goes through its own setter.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The parent's rect size when the parent is a live RectTransform, else (0, 0).
    Vector2 GetParentSize();

    static void add_reapplyDrivenProperties(zx::Ref<ReapplyDrivenProperties> value);
    static void remove_reapplyDrivenProperties(zx::Ref<ReapplyDrivenProperties> value);
    // Called by the engine for a rect transform that woke or went inactive.
    static void SendReapplyDrivenProperties(zx::Ref<RectTransform> driven);

    static inline zx::Ref<ReapplyDrivenProperties> reapplyDrivenProperties;
};

// Who drives which values of a rect transform; the player keeps no such record, so both do nothing.
struct DrivenRectTransformTracker
{
    uint8_t unused;
    void Add(zx::Ref<Object>, zx::Ref<RectTransform>, DrivenTransformProperties) {}
    void Clear() {}
};

void RegisterScriptClasses_RectTransform();
} // namespace api
