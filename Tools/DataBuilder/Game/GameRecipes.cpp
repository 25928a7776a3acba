// The game levels' shared recipe helpers.
#include "Tools/DataBuilder/Game/GameRecipes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Game/GameImage.h"
#include "Game/Play/Avatar.h"
#include "Game/Screens/Crafter.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace gamerecipe
{
// Builds the game's shared objects in memory: meshes, a flat material, a capture texture, two
// prefabs and the generator's table entries. Mesh and material helpers feed PrefabPart, which
// hangs a drawn part under a parent, and the placeholder and crafter prefabs are put together from
// such parts plus scripts, colliders and effects. Most helpers register what they make with the
// builder under kSharedFile, while BuildRoundedCubeMesh only fills a mesh the caller owns and the
// generator helpers return plain script objects. Script components come through this function, and
// prefab roots reach the generator's sets as handles.
MonoScript* Script(DataFileBuilder& builder, PreloadData& preload, const char* className)
{
    // The execution order is looked up by the same class name, so one string decides both which
    // script is taken and when it runs.
    return PreloadedScript(builder, preload, className, zx::kGameImageName, game::ExecutionOrderOf(className));
}

// Script fields hold wrappers, not native objects, so this goes from the transform to its game
// object and takes that object's wrapper. The cast is unchecked and relies on a game object's
// wrapper being an api::GameObject.
zx::Ref<api::GameObject> Handle(Transform& transform)
{
    return zx::Ref<api::GameObject>(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&transform.GetGameObject())));
}

// Lays a grid over each face of a unit cube, pulls each point back to an inner box and pushes it
// out again by the rounding. With 4 quads a face has 25 vertices and 32 triangles, so the mesh has
// 150 vertices and 576 indices. quads must be at least 1, since it divides, and rounding must lie
// from 0 to 0.5, or the clamp's limits cross. Each rect is x, y, width, height.
void BuildRoundedCubeMesh(Mesh& mesh, int quads, float rounding, const float* uvRect, const float* sideRect)
{
    const float inner = 0.5f - rounding;
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    // Each row is the outward direction, then the directions in which u and v grow. u cross v
    // gives the outward direction in all six rows, which lets one index pattern wind every face
    // the same way; a changed row must keep this.
    const Vector3f axes[6][3] = {
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)}, {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
        {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1)}, {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  {Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const auto& face : axes)
    {
        // Faces share no vertices: points on a common edge are repeated, because each face needs
        // its own texture coordinates there.
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        const bool front = face[0].z < -0.5f;
        // The face towards negative z is the front and takes uvRect; the other five take sideRect
        // when it is given, else uvRect too. A face left with no rect spans the whole 0 to 1
        // range.
        const float* rect = sideRect && !front ? sideRect : uvRect;
        for (int j = 0; j <= quads; ++j)
            for (int i = 0; i <= quads; ++i)
            {
                const float u = float(i) / float(quads), v = float(j) / float(quads);
                const Vector3f onCube = face[0] * 0.5f + face[1] * (u - 0.5f) + face[2] * (v - 0.5f);
                // The nearest point of the inner box. With rounding 0.1 the corner (0.5, 0.5, 0.5)
                // has its core at 0.4 on each axis and ends near 0.458, while a face's middle
                // stays at 0.5.
                const Vector3f core(std::clamp(onCube.x, -inner, inner), std::clamp(onCube.y, -inner, inner),
                                    std::clamp(onCube.z, -inner, inner));
                // With no rounding the point and its core coincide and the difference has no
                // direction, so the face's own direction is the fallback and the result is a sharp
                // cube.
                const Vector3f out = NormalizeSafe(onCube - core, face[0]);
                vertices.push_back(core + out * rounding);
                normals.push_back(out);
                // The front's u runs to the viewer's right, so its picture reads unmirrored.
                const float across = front ? 1.0f - u : u;
                uvs.push_back(rect ? Vector2f(rect[0] + across * rect[2], rect[1] + v * rect[3]) : Vector2f(across, v));
            }
        for (int j = 0; j < quads; ++j)
            for (int i = 0; i < quads; ++i)
            {
                // Clockwise seen from outside, the winding the renderer takes as the front.
                const uint32_t a = first + uint32_t(j * (quads + 1) + i), b = a + 1, c = a + uint32_t(quads + 1), d = c + 1;
                // With 4 quads on the second face, first is 25, and the cell i = 1, j = 2 gives a
                // = 36, b = 37, c = 41, d = 42.
                for (uint32_t index : {a, b, c, b, d, c})
                    indices.push_back(index);
            }
    }
    mesh.SetVertices(vertices.data(), vertices.size());
    mesh.SetNormals(normals.data(), normals.size());
    mesh.SetUv(0, uvs.data(), uvs.size());
    mesh.SetSubMeshCount(1);
    mesh.SetIndicesComplex(indices.data(), static_cast<int>(indices.size()), 0, kPrimitiveTriangles, 0);
    mesh.RecalculateBounds();
}

Shader* FindSampleColorShader()
{
    // A recipe asks once for every material it makes: the shader found last is taken again while it lives and
    // is that shader, so a level of n materials costs no n searches through every object made so far.
    static int s_FoundID = 0;
    // The class ID is tested before the cast, so the script name is read from real shaders only.
    const auto isTheShader = [](Object* object) {
        return object != nullptr && object->GetClassID() == kShaderClassID &&
               static_cast<Shader*>(object)->GetScriptClassName() == builtinshaders::kSampleColorShaderName;
    };
    // An ID is kept instead of a pointer because it can be looked up again after the shader is
    // gone, where a kept pointer would dangle. The name is checked again in case the ID now leads
    // to another object.
    if (Object* known = s_FoundID != 0 ? Object::IDToPointerNoThreadCheck(s_FoundID) : nullptr; isTheShader(known))
        return static_cast<Shader*>(known);
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(kShaderClassID, &shaders, false);
    for (Object* shader : shaders)
        if (isTheShader(shader))
        {
            s_FoundID = shader->GetInstanceID();
            return static_cast<Shader*>(shader);
        }
    // A miss is not remembered, so the next call searches again. FlatMaterial passes this result
    // straight on, so the shader has to exist before the first material is made.
    return nullptr;
}

// Every call makes and registers a new material, even for a name and colour used before; a caller
// wanting to share one must keep the pointer.
Velto::Material* FlatMaterial(DataFileBuilder& builder, const char* name, const ColorRGBAf& color)
{
    Velto::Material* material = recipe::Make<Velto::Material>(name);
    material->SetShader(FindSampleColorShader());
    material->SetColor(Tintforge::FastPropertyName("_Color"), color);
    builder.AddObject(kSharedFile, *material);
    return material;
}

void SetUpJumpingQuavel(game::QuavelMesh& body, Mesh* mesh)
{
    body.m_SourceMesh = Ref<api::Mesh>(mesh);
    body.m_Stiffness = kQuavelSpring;
    body.m_DampingRatio = kQuavelDamper;
    body.m_Drag = kQuavelDrag;
    body.m_Mass = 0.1f;
    body.m_CentralMass = 2.0f;
    // Sideways and depth movement are locked and only y is left free, so the body as a whole
    // travels straight up and down.
    body.m_LockTranslationX = true;
    body.m_LockTranslationY = false;
    body.m_LockTranslationZ = true;
}

// Draws the mark from five flat bars around the origin, 0.6 wide and 1.1 high, giving 20 vertices
// and 60 indices. It sets no texture coordinates.
Mesh* QuestionMarkMesh(DataFileBuilder& builder)
{
    std::vector<Vector3f> vertices, normals;
    std::vector<uint32_t> indices;
    // Each bar is left, bottom, right, top. The last is the dot, parted from the stem by the gap
    // between -0.4 and -0.2.
    const float bars[5][4] = {{-0.3f, 0.4f, 0.3f, 0.55f},  {0.15f, 0.05f, 0.3f, 0.55f}, {-0.05f, 0.05f, 0.3f, 0.2f},
                              {-0.05f, -0.2f, 0.1f, 0.2f}, {-0.05f, -0.55f, 0.1f, -0.4f}};
    for (const auto& bar : bars)
    {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (const Vector3f& v : {Vector3f(bar[0], bar[1], 0), Vector3f(bar[0], bar[3], 0), Vector3f(bar[2], bar[3], 0),
                                  Vector3f(bar[2], bar[1], 0)})
        {
            vertices.push_back(v);
            normals.push_back(Vector3f(0, 0, -1));
        }
        // The first two triangles face negative z, like the normals; the last two are the same
        // ones reversed, so the mark also shows from behind.
        for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
            indices.push_back(first + index);
    }
    Mesh* mesh = recipe::Make<Mesh>("?");
    mesh->SetVertices(vertices.data(), vertices.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetSubMeshCount(1);
    mesh->SetIndicesComplex(indices.data(), static_cast<int>(indices.size()), 0, kPrimitiveTriangles, 0);
    mesh->RecalculateBounds();
    builder.AddObject(kSharedFile, *mesh);
    return mesh;
}

// The object and both its components go to the same file, so a part is never split between files.
Transform* PrefabPart(DataFileBuilder& builder, const char* name, Transform* parent, Mesh* mesh,
                      Velto::Material* material, Vector3f offset, Vector3f scale, const char* file)
{
    Transform* part = recipe::AddGameObject(builder, file, name, parent);
    part->SetLocalPositionOnCompareWithoutNotification(offset);
    part->SetLocalScaleOnCompareWithoutNotification(scale);
    recipe::AddComponent<MeshFilter>(builder, file, *part)->SetSharedMesh(mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, file, *part);
    // The slot has to exist before a material can be put into slot 0.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    return part;
}

// Moves the whole game object to the given layer, not just the box. The box is always registered
// in the shared file, so the holder should belong there too. As a trigger it reports overlaps
// without pushing anything.
void HitBox(DataFileBuilder& builder, Transform& holder, Vector3f size, int layer)
{
    holder.GetGameObject().SetLayer(layer);
    BoxCollider* box = recipe::AddComponent<BoxCollider>(builder, kSharedFile, holder);
    box->SetSize(size);
    box->SetIsTrigger(true);
}

// The script sits on the root while the mesh, the rigidbody and the hit box sit on the child, so
// physics can move the mark and leave the root in place.
Transform* PlaceholderPrefab(DataFileBuilder& builder, PreloadData& preload, const ColorRGBAf& colour, int hitLayer)
{
    Transform* root = recipe::AddGameObject(builder, kSharedFile, "Hidden Avatar", nullptr);
    AddScriptBehaviour(builder, kSharedFile, *root, *Script(builder, preload, "UnknownAvatar"));
    Transform* mark = PrefabPart(builder, "Question Mark", root, QuestionMarkMesh(builder),
                                 FlatMaterial(builder, "Question Mark", colour), Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Rigidbody* body = recipe::AddComponent<Rigidbody>(builder, kSharedFile, *mark);
    // 126 is 2 + 4 + 8 + 16 + 32 + 64, one flag for each of the three position and three rotation
    // axes.
    body->SetConstraints(126); // every position and rotation held until it falls away
    // Slightly larger than the mark, by 0.1 at each side and 0.05 at top and bottom, with depth
    // added because the mesh itself is flat.
    HitBox(builder, *mark, Vector3f(0.8f, 1.2f, 0.4f), hitLayer);
    return root;
}

// Builds the hierarchy first, then points the script's fields at its parts. The phase times come
// from the caller; the motion, shake and rotation values are fixed here.
Transform* CrafterPrefab(DataFileBuilder& builder, PreloadData& preload, Mesh* mesh, Velto::Material* material,
                         const CrafterTimes& times)
{
    Transform* root = recipe::AddGameObject(builder, kSharedFile, "Mixer", nullptr);
    auto* crafter =
        Instance<game::Crafter>(AddScriptBehaviour(builder, kSharedFile, *root, *Script(builder, preload, "Crafter")));
    Transform* body = PrefabPart(builder, "Body", root, mesh, material, Vector3f(0, 1.5f, 0), Vector3f(1.6f, 0.9f, 1.2f));
    // With a mesh one unit high the body reaches from 1.05 to 1.95 and the rotor from 2.125 to
    // 2.275, so the rotor turns clear of the body.
    Transform* rotor = PrefabPart(builder, "Rotor", root, mesh, material, Vector3f(0, 2.2f, 0), Vector3f(2.2f, 0.15f, 0.4f));
    Transform* effects[2] = {recipe::AddGameObject(builder, kSharedFile, "Fill Effect", root),
                             recipe::AddGameObject(builder, kSharedFile, "Crafting Effect", root)};
    for (Transform* effect : effects)
        recipe::AddComponent<ParticleSystem>(builder, kSharedFile, *effect);
    Transform* spawn = recipe::AddGameObject(builder, kSharedFile, "Spawn Point", root);
    // Without a script instance there is nothing to wire up. The objects above are already
    // registered by then, and callers have to test for null before using the result.
    if (!crafter)
        return nullptr;
    crafter->rotaryPart = Ref<api::Transform>(rotor);
    crafter->shakablePart = Ref<api::Transform>(body);
    crafter->quavelSpawnPoint = Ref<api::Transform>(spawn);
    crafter->fillUpEffect = Handle(*effects[0]);
    crafter->craftingEffect = Handle(*effects[1]);
    crafter->moveDownTime = times.moveDown;
    crafter->fillTime = times.fill;
    crafter->beforeCraft = times.beforeCraft;
    crafter->craftTime = times.craft;
    crafter->beforeQuavelSpawn = times.beforeSpawn;
    crafter->beforeGoUp = times.beforeGoUp;
    crafter->startOffset = 4.0f;
    crafter->destroyInTime = 1.5f;
    crafter->startSpeed = 1.0f;
    crafter->moveUpAcceleration = 6.0f;
    // The shake and rotation settings are objects of their own and must be created before their
    // fields are set.
    crafter->shake = zx::New<game::ShakeData>();
    crafter->shake->amplitudeMin = 0.03f;
    crafter->shake->amplitudeMax = 0.08f;
    crafter->shake->sensivity = 10.0f;
    crafter->shake->frequency = 15.0f;
    crafter->shake->rotationAmplitude = 0.04f;
    crafter->shake->fadeoutPercent = 0.25f;
    crafter->rotation = zx::New<game::RotationData>();
    crafter->rotation->maxSpeed = 540.0f;
    crafter->rotation->acceleration = 360.0f;
    crafter->rotation->fadeoutPercent = 0.25f;
    return root;
}

// Prefabs keep their order, which matters when inSequence is set. Each pointer is dereferenced, so
// none may be null; an empty list gives an array of length zero.
zx::Ref<game::Generator::Set> GeneratorSet(const char* name, std::vector<Transform*> prefabs, bool inSequence,
                                            int spawnMin, int spawnMax)
{
    zx::Ref<game::Generator::Set> set = zx::New<game::Generator::Set>();
    set->name = zx::Str(name);
    set->prefabs = game::Generator::Prefabs::New(int32_t(prefabs.size()));
    for (size_t i = 0; i < prefabs.size(); ++i)
        (*set->prefabs)[int32_t(i)] = Handle(*prefabs[i]);
    set->inSequence = inSequence;
    set->spawnNumberMin = spawnMin;
    set->spawnNumberMax = spawnMax;
    // These distances and the delay are the same for every set made here; a caller needing others
    // changes them on the returned set.
    set->minDoneDistance = 0.6f;
    set->maxDoneDistance = 0.9f;
    set->maxDelay = 0.2f;
    return set;
}

zx::Ref<game::Generator::DifficultyLevel> GeneratorLevel(const char* name, float duration,
                                                          std::vector<zx::Ref<game::Generator::Set>> sets)
{
    zx::Ref<game::Generator::DifficultyLevel> level = zx::New<game::Generator::DifficultyLevel>();
    level->name = zx::Str(name);
    level->duration = duration;
    // Each level starts with a move-up probability of 1 and a collectable probability of 0, so a
    // caller that wants collectables must raise the latter afterwards.
    level->moveUpProbability = 1.0f;
    level->collectableProbablity = 0.0f;
    level->sets = zx::Array<zx::Ref<game::Generator::Set>>::New(int32_t(sets.size()));
    for (size_t i = 0; i < sets.size(); ++i)
        (*level->sets)[int32_t(i)] = sets[i];
    return level;
}

// Only the size and depth format are described here; nothing is rendered or filled in.
RenderTexture* CaptureTarget(DataFileBuilder& builder, const char* name, int width, int height)
{
    RenderTexture* target = recipe::Make<RenderTexture>(name);
    target->SetWidth(width);
    target->SetHeight(height);
    target->SetDepthFormat(kDepthFormat16);
    builder.AddObject(kSharedFile, *target);
    return target;
}

// A flat strip in the xz plane, centred on the origin. The texture sizes say how much length one
// repeat covers, and the pattern is centred on the strip.
Mesh* SceneryStripMesh(DataFileBuilder& builder, const char* name, float width, float length, float textureWidth,
                       float textureLength)
{
    Mesh* mesh = recipe::Make<Mesh>(name);
    const float x = width / 2, z = length / 2;
    // Half the number of repeats, counted from the centre: a width of 10 with a texture width of 4
    // gives 1.25, so u runs from -0.75 to 1.75, 2.5 repeats. A size of zero or less stretches the
    // texture once across.
    const float u = textureWidth > 0.0f ? x / textureWidth : 0.5f;
    const float v = textureLength > 0.0f ? z / textureLength : 0.5f;
    const Vector3f vertices[] = {Vector3f(-x, 0, -z), Vector3f(x, 0, -z), Vector3f(-x, 0, z), Vector3f(x, 0, z)};
    const Vector3f normals[] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    const Vector2f uvs[] = {Vector2f(0.5f - u, 0.5f - v), Vector2f(0.5f + u, 0.5f - v), Vector2f(0.5f - u, 0.5f + v),
                            Vector2f(0.5f + u, 0.5f + v)};
    // Both triangles wind so that they face up, matching the normals; there are none for the
    // underside.
    const uint32_t indices[] = {0, 2, 1, 1, 2, 3};
    mesh->SetVertices(vertices, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uvs, 4);
    mesh->SetSubMeshCount(1);
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, 0);
    mesh->RecalculateBounds();
    builder.AddObject(kSharedFile, *mesh);
    return mesh;
}
} // namespace gamerecipe
