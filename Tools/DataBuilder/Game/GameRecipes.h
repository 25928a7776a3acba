// Recipe helpers the game's levels share: the game's Data folder (velto-data game) and the game test levels
// (velto-data gametests) build their scripts, meshes, materials, prefabs and level tables with them.
#pragma once

#include <vector>

#include "Game/Generator.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

class DataFileBuilder;
class Mesh;
class MonoScript;
class PreloadData;
class RenderTexture;
class Shader;
class Transform;
namespace Velto
{
class Material;
}
namespace game
{
class QuavelMesh;
}

namespace gamerecipe
{
// The shared asset file every prefab and asset of the game's levels goes to.
inline constexpr const char* kSharedFile = "sharedassets0.assets";

// A game script asset with its place in the start order, listed for preloading so behaviours find it; levels
// that share a class share its script asset.
MonoScript* Script(DataFileBuilder& builder, PreloadData& preload, const char* className);

template <class T> T* Instance(DuruZizezodov* behaviour)
{
    return behaviour ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
}

// The script wrapper of an engine object, typed as the script side sees it.
template <class T> zx::Ref<T> Ref(Object* native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(native)));
}
zx::Ref<api::GameObject> Handle(Transform& transform);

// A cube of side 1 with rounded edges (`rounding` of the side): each face a grid of quads x quads whose points
// are pulled onto a rounded box. UVs run 0..1 over each face, or into `uvRect` (x, y, width, height) when one
// is given; with `sideRect` too, only the front face (toward -z) maps into `uvRect` and the other five into
// `sideRect`.
void BuildRoundedCubeMesh(Mesh& mesh, int quads, float rounding = 0.15f, const float* uvRect = nullptr,
                          const float* sideRect = nullptr);

// The sample's flat colour shader, once the sample shaders are described.
Shader* FindSampleColorShader();
// A flat-coloured material of the sample colour shader, in the shared assets.
Velto::Material* FlatMaterial(DataFileBuilder& builder, const char* name, const ColorRGBAf& color);

// The quavel body of the levels the player jumps in: a stiff damped spring, a heavy centre that keeps most of
// the take-off the avatar gives it, and kept to the vertical (x and z locked, y free).
inline constexpr float kQuavelSpring = 500.0f;
inline constexpr float kQuavelDamper = 20.0f;
inline constexpr float kQuavelDrag = 1.0f;
void SetUpJumpingQuavel(game::QuavelMesh& body, Mesh* mesh);

// A flat question mark of five bars in the plane z = 0, facing both ways, about one unit high.
Mesh* QuestionMarkMesh(DataFileBuilder& builder);
// A shown part of a prefab (or, placed in a level `file`, of a scene object): the mesh in one material, at
// `offset` under `parent`, scaled.
Transform* PrefabPart(DataFileBuilder& builder, const char* name, Transform* parent, Mesh* mesh,
                      Velto::Material* material, Vector3f offset, Vector3f scale, const char* file = kSharedFile);
// The hit box of a showroom row entry on `layer`: a trigger, so that the soft body inside it does not collide
// with it.
void HitBox(DataFileBuilder& builder, Transform& holder, Vector3f size, int layer);

// The placeholder prefab: a "?" in `colour` on a held body, with its hit box on `hitLayer`.
Transform* PlaceholderPrefab(DataFileBuilder& builder, PreloadData& preload, const ColorRGBAf& colour, int hitLayer);
// The crafting machine's timings (moving down, filling, before the craft, the craft, before the new skin shows
// and before going up, in seconds).
struct CrafterTimes
{
    float moveDown = 0.8f, fill = 1.0f, beforeCraft = 0.3f, craft = 2.0f, beforeSpawn = 0.3f, beforeGoUp = 0.5f;
};
// The crafting machine: a body in `material` that shakes above the new skin, a bar on top that spins, the two
// effects and the spawn point at its foot.
Transform* CrafterPrefab(DataFileBuilder& builder, PreloadData& preload, Mesh* mesh, Velto::Material* material,
                         const CrafterTimes& times = {});

// A generator set over `prefabs`, drawn in order or at random, spawned spawnMin..spawnMax times in a row.
zx::Ref<game::Generator::Set> GeneratorSet(const char* name, std::vector<Transform*> prefabs, bool inSequence,
                                            int spawnMin, int spawnMax);
// A difficulty level of `duration` seconds over `sets`, every rise allowed and no pickups.
zx::Ref<game::Generator::DifficultyLevel> GeneratorLevel(const char* name, float duration,
                                                          std::vector<zx::Ref<game::Generator::Set>> sets);
// A capture target of width x height with a 16-bit depth, in the shared assets.
RenderTexture* CaptureTarget(DataFileBuilder& builder, const char* name, int width, int height);

// A flat strip `width` wide and `length` long, modelled along z as the game's scenery pieces are (the
// generators place copies at the mesh's own size), in the shared assets. Its texture spans the middle
// `textureWidth` by `textureLength` of it (the whole width, the whole length when 0) and repeats around.
Mesh* SceneryStripMesh(DataFileBuilder& builder, const char* name, float width = 10.0f, float length = 2.0f,
                       float textureWidth = 0.0f, float textureLength = 0.0f);
} // namespace gamerecipe
