// Shared by the value controls (slider, scroll bar) and the scroll rect: the component of a vector picked by
// axis index, arrow-key steps along a control's axis, and the layout flip when a control's direction changes.
#pragma once

#include <optional>

#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/Selectable.h"

namespace api::ui::controls
{
inline float& AxisComponent(api::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float AxisComponent(const api::Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

// The value an arrow key along the control's axis steps to, when no selectable lies that way; nothing when
// the key navigates instead (across the axis, or towards a selectable). A reversed control steps the other way.
inline std::optional<float> SteppedValue(Selectable& control, MoveDirection direction, bool horizontal, bool reverse,
                                         float value, float step)
{
    const float signedStep = reverse ? -step : step;
    switch (direction)
    {
    case MoveDirection::Left:
        if (horizontal && !control.FindSelectableOnLeft())
            return value - signedStep;
        break;
    case MoveDirection::Right:
        if (horizontal && !control.FindSelectableOnRight())
            return value + signedStep;
        break;
    case MoveDirection::Up:
        if (!horizontal && !control.FindSelectableOnUp())
            return value + signedStep;
        break;
    case MoveDirection::Down:
        if (!horizontal && !control.FindSelectableOnDown())
            return value - signedStep;
        break;
    case MoveDirection::None: break;
    }
    return std::nullopt;
}

// Automatic navigation finds nothing along a value control's own axis: those keys change its value.
inline bool AutomaticAlongAxis(const Navigation& navigation, bool onControlAxis)
{
    return navigation.m_Mode == Navigation::Mode::Automatic && onControlAxis;
}

// A control whose direction changed moves its own rect's layout with it: axes swapped when the axis changed,
// mirrored on the axis when the reading direction did.
inline void FlipLayoutForDirection(api::Component& control, bool axisChanged, bool reverseChanged, int32_t axis)
{
    zx::Ref<api::RectTransform> rect = zx::As<api::RectTransform>(control.get_transform());
    if (axisChanged)
        api::RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (reverseChanged)
        api::RectTransformUtility::FlipLayoutOnAxis(rect, axis, true, true);
}
} // namespace api::ui::controls
