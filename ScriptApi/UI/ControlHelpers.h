// Small helpers the UI framework's components share: the liveness test of an engine object
// reference and one component of a vector picked by axis index (0 x, 1 y).
#pragma once

#include "Runtime/Export/ScriptApi/Object.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api::ui::controls
{
inline bool Alive(const zx::Ref<api::Object>& o) { return api::Object::op_Implicit(o); }
inline float& AxisComponent(api::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float AxisComponent(const api::Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace api::ui::controls
