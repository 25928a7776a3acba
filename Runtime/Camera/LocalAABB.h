// CalculateLocalAABB: a game object's bounds in its own space, gathered from its renderers and colliders.
#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Velto
{
class GameObject;
}

// False when nothing on the game object has bounds; `result` is then left alone.
bool CalculateLocalAABB(Velto::GameObject& gameObject, AABB* result);
