// Piece measures and copies for the scenery generators.
#include "Game/Scenery/SceneryPieces.h"

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"

namespace game::scenery
{
// Measures piece prefabs and makes turned copies of them, so that a generator can space piece
// centres by half-lengths.
float HalfLength(const zx::Ref<api::GameObject>& piece)
{
    zx::Ref<api::Mesh> mesh = piece->GetComponent<api::MeshFilter>()->get_sharedMesh();
    // Extents are half the bounds' size: a z extent of 5 at scale 2 gives 10.
    return mesh->get_bounds().get_extents().z * piece->get_transform()->get_localScale().y;
}

zx::Ref<api::GameObject> PlaceCopy(const zx::Ref<api::GameObject>& prefab, const zx::Ref<api::Transform>& parent)
{
    zx::Ref<api::GameObject> copy = zx::As<api::GameObject>(api::Object::Instantiate(prefab));
    zx::Ref<api::Transform> t = copy->get_transform();
    t->set_parent(parent);
    // Set after the parent, because a local rotation is relative to it.
    t->set_localRotation(prefab->get_transform()->get_rotation());
    return copy;
}

int32_t RandomPrefab(const zx::Ref<zx::Array<zx::Ref<api::GameObject>>>& prefabs)
{
    // The upper bound is excluded, so the array must hold at least one prefab.
    return api::Random::Range(0, prefabs->GetLength());
}
} // namespace game::scenery
