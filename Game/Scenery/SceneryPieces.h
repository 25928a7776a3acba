// What the background and water generators share: a piece's half-length along its stacking axis, and
// placing a fresh copy of a piece prefab under its generator.
#pragma once

#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace game::scenery
{
// The piece's mesh extent along the mesh's z axis times the piece's local scale in y: the meshes are
// modelled with z as their length and then turned.
float HalfLength(const zx::Ref<api::GameObject>& piece);
// A copy of `prefab` under `parent`, turned as the prefab is in the world.
zx::Ref<api::GameObject> PlaceCopy(const zx::Ref<api::GameObject>& prefab, const zx::Ref<api::Transform>& parent);
// A random index into `prefabs`.
int32_t RandomPrefab(const zx::Ref<zx::Array<zx::Ref<api::GameObject>>>& prefabs);
} // namespace game::scenery
