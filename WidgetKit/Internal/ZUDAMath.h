// ZUDAMath: the kit's static math: index and angle wrapping, hexadecimal and colour packing, rectangle
// conversions, constraining a rectangle to an area, spring interpolation and dampening, distances to screen
// quadrilaterals, pivots, the density-independent height and screen-to-local conversions.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Widgets/UIRect.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class ZUDAMath : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ZUDAMath>& b);

    // from × (1 − factor) + to × factor, factor not clamped.
    static float Lerp(float from, float to, float factor);
    static int32_t ClampIndex(int32_t val, int32_t max);
    // val wrapped into 0 .. max − 1; 0 when max < 1.
    static int32_t RepeatIndex(int32_t val, int32_t max);
    // The angle in −180 .. 180 (both ends kept as they are).
    static float WrapAngle(float angle);
    static float Wrap01(float val);
    // `from` turned toward `to` the short way, by at most maxAngle.
    static float RotateTowards(float from, float to, float maxAngle);

    // 0–9, A–F and a–f as their values; any other character 15.
    static int32_t HexToDecimal(char16_t ch);
    static char16_t DecimalToHexChar(int32_t num);
    static zx::Ref<zx::String> DecimalToHex8(int32_t num);
    static zx::Ref<zx::String> DecimalToHex24(int32_t num);
    static zx::Ref<zx::String> DecimalToHex32(int32_t num);
    // RGBA packed from the highest byte down; each component clamped to 0..255 first.
    static int32_t ColorToInt(api::Color c);
    static api::Color IntToColor(int32_t val);
    static api::Color HexToColor(uint32_t val);
    // Bits of val from bit `bits` − 1 down, a space before bits 24, 16 and 8.
    static zx::Ref<zx::String> IntToBinary(int32_t val, int32_t bits);

    static api::Rect ConvertToTexCoords(api::Rect rect, int32_t width, int32_t height);
    static api::Rect ConvertToPixels(api::Rect rect, int32_t width, int32_t height, bool round);
    static api::Rect MakePixelPerfect(api::Rect rect);
    static api::Rect MakePixelPerfect(api::Rect rect, int32_t width, int32_t height);
    // The offset that moves the rectangle (minRect..maxRect) into the area, widened to the rectangle's size
    // when it is smaller.
    static api::Vector2 ConstrainRect(api::Vector2 minRect, api::Vector2 maxRect, api::Vector2 minArea, api::Vector2 maxArea);

    // Screen distance from mousePos to the quadrilateral of four points in order; 0 inside.
    static float DistanceToRectangle(zx::Ref<zx::Array<api::Vector2>> screenPoints, api::Vector2 mousePos);
    static float DistanceToRectangle(zx::Ref<zx::Array<api::Vector3>> worldPoints, api::Vector2 mousePos, zx::Ref<api::Camera> cam);

    static api::Vector2 GetPivotOffset(Pivot pv);
    static Pivot GetPivot(api::Vector2 offset);

    // Moves the rectangle by whole pixels (floor(v + 0.5)) and its anchored sides' offsets with it, so the
    // next anchor update keeps it there; anchors update once when any side is anchored.
    static void MoveRect(zx::Ref<UIRect> rect, float x, float y);
    static void MoveWidget(zx::Ref<UIWidget> w, float x, float y) { MoveRect(w, x, y); }

    // Moves each edge of w by whole pixels along the widget's own axes (positive is right or up), keeping
    // the size within the limits (the edge not dragged stays) and centred widgets even; then re-derives the
    // offsets of its anchored sides so the next anchor update keeps it there.
    static void AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top);
    static void AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top, int32_t minWidth,
                             int32_t minHeight);
    static void AdjustWidget(zx::Ref<UIWidget> w, float left, float bottom, float right, float top, int32_t minWidth,
                             int32_t minHeight, int32_t maxWidth, int32_t maxHeight);
    // Resizes w by dragging the handle at `pivot` by (x, y); for Center, (x, y) is the wanted size.
    static void ResizeWidget(zx::Ref<UIWidget> w, Pivot pivot, float x, float y, int32_t minWidth, int32_t minHeight);
    static void ResizeWidget(zx::Ref<UIWidget> w, Pivot pivot, float x, float y, int32_t minWidth, int32_t minHeight,
                             int32_t maxWidth, int32_t maxHeight);

    // World bounds of the enabled widgets at and below trans (active objects only); zero-size at trans when
    // there are none, at the origin without trans.
    static api::Bounds CalculateAbsoluteWidgetBounds(zx::Ref<api::Transform> trans);
    // Bounds of the widgets and clipped panels under content in relativeTo's local space; zero-size at the
    // origin when there are none. A clipped panel counts with its clip corners, not its widgets.
    static api::Bounds CalculateRelativeWidgetBounds(zx::Ref<api::Transform> trans);
    static api::Bounds CalculateRelativeWidgetBounds(zx::Ref<api::Transform> trans, bool considerInactive);
    static api::Bounds CalculateRelativeWidgetBounds(zx::Ref<api::Transform> relativeTo, zx::Ref<api::Transform> content);
    static api::Bounds CalculateRelativeWidgetBounds(zx::Ref<api::Transform> relativeTo, zx::Ref<api::Transform> content,
                                                     bool considerInactive, bool considerParents = true);

    // Frame-rate independent approach: the factor after deltaTime (capped at 1 s) in whole milliseconds.
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static api::Vector2 SpringLerp(api::Vector2 from, api::Vector2 to, float strength, float deltaTime);
    static api::Vector3 SpringLerp(api::Vector3 from, api::Vector3 to, float strength, float deltaTime);
    static api::Quaternion SpringLerp(api::Quaternion from, api::Quaternion to, float strength, float deltaTime);
    // Dampens the velocity in place and returns the distance travelled meanwhile. Strength 0 or below means
    // no dampening; 1000 or above stops at once.
    static api::Vector2 SpringDampen(api::Vector2& velocity, float strength, float deltaTime);
    static api::Vector3 SpringDampen(api::Vector3& velocity, float strength, float deltaTime);

    // An even pixel height scaled to 96 dots per inch; a screen that reports 0 dpi counts as 160 on iOS and
    // Android and 96 elsewhere.
    static int32_t AdjustByDPI(float height);

    // A screen position in relativeTo's local space (its parent's for the second form), through the camera
    // that draws its layer; unchanged, with a warning, when none does.
    static api::Vector2 ScreenToPixels(api::Vector2 pos, zx::Ref<api::Transform> relativeTo);
    static api::Vector2 ScreenToParentPixels(api::Vector2 pos, zx::Ref<api::Transform> relativeTo);
    // A world position seen by worldCam, at the same viewport position of uiCam, in relativeTo's parent space.
    static api::Vector3 WorldToLocalPoint(api::Vector3 worldPos, zx::Ref<api::Camera> worldCam, zx::Ref<api::Camera> uiCam,
                                          zx::Ref<api::Transform> relativeTo);
    // Moves trans so that it overlays worldPos as worldCam sees it.
    static void OverlayPosition(zx::Ref<api::Transform> trans, api::Vector3 worldPos, zx::Ref<api::Camera> worldCam,
                                zx::Ref<api::Camera> myCam);
    static void OverlayPosition(zx::Ref<api::Transform> trans, api::Vector3 worldPos, zx::Ref<api::Camera> worldCam);
    static void OverlayPosition(zx::Ref<api::Transform> trans, zx::Ref<api::Transform> target);

private:
    static float DistancePointToLineSegment(api::Vector2 point, api::Vector2 a, api::Vector2 b);
    static void CalculateRelativeWidgetBounds(zx::Ref<api::Transform> content, bool considerInactive, bool isRoot,
                                              api::Matrix4x4& toLocal, api::Vector3& vMin, api::Vector3& vMax, bool& isSet,
                                              bool considerParents);
};
} // namespace kit
