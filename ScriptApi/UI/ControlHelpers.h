// The component of a vector picked by axis index (0 x, 1 y), shared by the value controls and the scroll
// rect.
#pragma once

#include "Runtime/Export/ScriptApi/Vector.h"

namespace api::ui::controls
{
inline float& AxisComponent(api::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float AxisComponent(const api::Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace api::ui::controls
