// CalculateLocalAABB: a game object's bounds in its own space, from its renderer or else its mesh filter.
#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Velto
{
class GameObject;
}

// False, with a zero box, when the game object has neither an active enabled renderer nor a mesh filter
// whose mesh resolves. The box is centre and half extent.
bool CalculateLocalAABB(Velto::GameObject& gameObject, AABB* result);

// The mesh filter builds above this folder, so it hands in the query for its mesh's bounds when its class
// registers: true with the bounds when the game object has a mesh filter whose shared mesh resolves.
typedef bool (*MeshFilterBoundsQuery)(Velto::GameObject& gameObject, AABB* result);
void SetMeshFilterBoundsQuery(MeshFilterBoundsQuery query);
