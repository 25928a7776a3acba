// CalculateLocalAABB: a game object's bounds in its own space, from its renderer or else its mesh filter.
#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Velto
{
class GameObject;
}

// False, with a zero box, when the game object has neither an active visible renderer nor a mesh filter
// whose mesh resolves. The box is centre and half extent.
bool CalculateLocalAABB(Velto::GameObject& gameObject, AABB* result);

// The mesh filter and the renderer component build above this folder, so each hands in its query when
// its class registers: true with the bounds when the game object has such a component.
typedef bool (*MeshFilterBoundsQuery)(Velto::GameObject& gameObject, AABB* result);
void SetMeshFilterBoundsQuery(MeshFilterBoundsQuery query);
// The mesh filter's shared mesh bounds, untransformed; false without a query or a mesh.
bool QueryMeshFilterBounds(Velto::GameObject& gameObject, AABB* result);
// The first usable renderer's local bounds brought into the game object's frame.
typedef bool (*RendererLocalBoundsQuery)(Velto::GameObject& gameObject, AABB* result);
void SetRendererLocalBoundsQuery(RendererLocalBoundsQuery query);
