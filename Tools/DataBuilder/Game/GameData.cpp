// The game's content recipe: settings, scenes and prefabs.
#include "Tools/DataBuilder/Game/GameData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/Music.h"
#include "Game/Play/Pickups.h"
#include "Game/Play/PlatformMoves.h"
#include "Game/Play/Scores.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Scenery/BackgroundGenerator.h"
#include "Game/Scenery/SceneryEffects.h"
#include "Game/Scenery/WaterGenerator.h"
#include "Game/Screens/Screenshot.h"
#include "Game/Screens/Skins.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/Game/GameAssets.h"
#include "Tools/DataBuilder/Game/GameRecipes.h"
#include "Tools/DataBuilder/Game/IngameScreensData.h"
#include "Tools/DataBuilder/GameSettingsData.h"
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
namespace gr = gamerecipe;
const char* const kShared = gr::kSharedFile;

// ---- Palettes: what tells the three scenes apart ----

// A scene's colours come from the content pack's palettes; the fog's reach is the scene's own. The fog starts
// just behind the row the quavel plays on (13 units from the camera, the pieces a unit either side), so the
// quavel and its pieces keep their colours and the sea fades into the horizon behind them; the sky's backdrop
// is not fogged. A run draws its fog end nearer, to between 0.4 and 1 times the scene's (IngameUI), so each
// end is well over 2.5 times the start: the nearest a run brings it still lies behind the row.
struct Palette
{
    ColorRGBAf fog;
    float fogStart, fogEnd;
};
Palette ScenePalette(int scene)
{
    const float(&fog)[3] = kGameScenePalettes[size_t(scene)].fog;
    const float reach[kGameSceneCount][2] = {{13.0f, 50.0f}, {13.0f, 45.0f}, {13.0f, 40.0f}};
    return {ColorRGBAf(fog[0], fog[1], fog[2], 1), reach[scene][0], reach[scene][1]};
}

// ---- Skins ----

const int kSkinQuads = 8;

struct SkinRecipe
{
    const char* name;
    float rounding;
    ColorRGBAf main, second;
    // Moves a point of the unit rounded cube (its normal alongside); the shape's own form.
    std::function<void(Vector3f& point, const Vector3f& normal)> shape;
    // Picks the second colour for a point with this normal and its face coordinates (u, v in 0..1).
    std::function<bool(const Vector3f& normal, const Vector3f& point)> pattern;
};

std::vector<SkinRecipe> SkinRecipes()
{
    auto none = [](Vector3f&, const Vector3f&) {};
    auto plain = [](const Vector3f&, const Vector3f&) { return false; };
    return {
        {"Quavel", 0.15f, ColorRGBAf(1.0f, 0.55f, 0.12f, 1), ColorRGBAf(1, 1, 1, 1), none, plain},
        // Two eyes and a mouth on the front face (the face toward the camera, -z).
        {"Smiley", 0.12f, ColorRGBAf(1.0f, 0.85f, 0.2f, 1), ColorRGBAf(0.2f, 0.12f, 0.05f, 1), none,
         [](const Vector3f& n, const Vector3f& p) {
             if (n.z > -0.7f)
                 return false;
             const bool eye = p.y > 0.08f && p.y < 0.26f && std::fabs(std::fabs(p.x) - 0.18f) < 0.08f;
             const bool mouth = p.y < -0.1f && p.y > -0.24f && std::fabs(p.x) < 0.24f;
             return eye || mouth;
         }},
        {"Pyramid", 0.1f, ColorRGBAf(0.3f, 0.75f, 0.35f, 1), ColorRGBAf(0.2f, 0.55f, 0.25f, 1),
         [](Vector3f& p, const Vector3f&) {
             const float narrow = 1.0f - 0.75f * (p.y + 0.5f);
             p.x *= narrow;
             p.z *= narrow;
         },
         [](const Vector3f& n, const Vector3f&) { return n.y < -0.7f; }},
        {"Capsule", 0.45f, ColorRGBAf(0.3f, 0.55f, 0.95f, 1), ColorRGBAf(1, 1, 1, 1),
         [](Vector3f& p, const Vector3f&) {
             p.y *= 1.2f;
             p.x *= 0.8f;
             p.z *= 0.8f;
         },
         [](const Vector3f&, const Vector3f& p) { return std::fabs(p.y) < 0.08f; }},
        // Each face's middle pushed out into a point.
        {"Star", 0.1f, ColorRGBAf(0.95f, 0.3f, 0.55f, 1), ColorRGBAf(1.0f, 0.85f, 0.9f, 1),
         [](Vector3f& p, const Vector3f& n) {
             const Vector3f across = p - n * Dot(p, n);
             const float spread = std::clamp(1.0f - Magnitude(across) / 0.45f, 0.0f, 1.0f);
             p += n * (0.18f * spread);
         },
         [](const Vector3f& n, const Vector3f& p) { return Magnitude(p - n * Dot(p, n)) < 0.15f; }},
        {"Stripes", 0.15f, ColorRGBAf(0.9f, 0.15f, 0.15f, 1), ColorRGBAf(0.98f, 0.95f, 0.9f, 1), none,
         [](const Vector3f&, const Vector3f& p) { return int(std::floor((p.y + 0.5f) * 5.0f)) % 2 == 1; }},
        {"Checker", 0.08f, ColorRGBAf(0.15f, 0.15f, 0.18f, 1), ColorRGBAf(0.92f, 0.92f, 0.92f, 1), none,
         [](const Vector3f&, const Vector3f& p) {
             const int a = int(std::floor((p.x + 0.5f) * 3.99f)), b = int(std::floor((p.y + 0.5f) * 3.99f)),
                       c = int(std::floor((p.z + 0.5f) * 3.99f));
             return (a + b + c) % 2 == 0;
         }},
        {"Pebble", 0.3f, ColorRGBAf(0.6f, 0.58f, 0.55f, 1), ColorRGBAf(0.5f, 0.48f, 0.45f, 1),
         [](Vector3f& p, const Vector3f&) {
             p.y *= 0.8f;
             p.x *= 1.1f;
         },
         [](const Vector3f& n, const Vector3f&) { return n.x > 0.5f; }},
        {"TwoTone", 0.15f, ColorRGBAf(0.55f, 0.25f, 0.8f, 1), ColorRGBAf(0.3f, 0.9f, 0.85f, 1), none,
         [](const Vector3f&, const Vector3f& p) { return p.y > 0.0f; }},
        {"Ball", 0.5f, ColorRGBAf(0.95f, 0.95f, 0.3f, 1), ColorRGBAf(0.95f, 0.45f, 0.1f, 1), none,
         [](const Vector3f&, const Vector3f& p) { return std::fabs(p.z) < 0.1f; }},
    };
}

// A skin's mesh: the rounded cube formed by its recipe, its UVs in the skin's region of the skin atlas (every
// avatar draws with the one skin material; the face on the front only), and its pattern with a soft light from the upper left in the
// vertex colours, for shaders that show them.
Mesh* SkinMesh(DataFileBuilder& builder, const SkinRecipe& recipe, int index)
{
    Mesh* mesh = recipe::Make<Mesh>(recipe.name);
    const GameUVRect region = GameSkinRegion(index);
    const float cell[4] = {region.x, region.y, region.width, region.height};
    // The face is on the front alone: the other sides take a square of the region's plain lower half, the
    // skin's own colour and pattern at the front's aspect.
    const float plain[4] = {region.x + region.width * 0.25f, region.y, region.width * 0.5f, region.height * 0.5f};
    gr::BuildRoundedCubeMesh(*mesh, kSkinQuads, recipe.rounding, cell, plain);
    std::vector<Vector3f> points(mesh->GetVertexCount()), normals(mesh->GetVertexCount());
    mesh->ExtractVertexArray(points.data());
    mesh->ExtractNormalArray(normals.data());
    std::vector<ColorRGBAf> colours(points.size());
    const Vector3f light = Normalize(Vector3f(-0.4f, 0.8f, -0.6f));
    for (size_t i = 0; i < points.size(); ++i)
    {
        const ColorRGBAf base = recipe.pattern(normals[i], points[i]) ? recipe.second : recipe.main;
        const float shade = 0.6f + 0.4f * std::max(0.0f, Dot(normals[i], light));
        colours[i] = ColorRGBAf(base.r * shade, base.g * shade, base.b * shade, 1);
        recipe.shape(points[i], normals[i]);
    }
    mesh->SetVertices(points.data(), points.size());
    mesh->SetColorsConverting(colours.data(), colours.size());
    mesh->RecalculateBounds();
    builder.AddObject(kShared, *mesh);
    return mesh;
}

// A flat square of side 1 facing up, for the blob shadow and the record marker.
Mesh* FlatQuadMesh(DataFileBuilder& builder)
{
    return gr::SceneryStripMesh(builder, "Flat Quad", 1.0f, 1.0f);
}

// A clip list of a script field: the clips that could be made (a missing one is logged where it is made).
template <class List, class Clip, size_t N> zx::Ref<List> Clips(const std::array<Clip*, N>& clips)
{
    int32_t count = 0;
    for (Clip* clip : clips)
        count += clip ? 1 : 0;
    zx::Ref<List> list = List::New(count);
    int32_t next = 0;
    for (Clip* clip : clips)
        if (clip)
            (*list)[next++] = gr::Ref<api::AudioClip>(clip);
    return list;
}

struct Scripts
{
    MonoScript* quavel = nullptr;
    MonoScript* avatar = nullptr;
    MonoScript* shadow = nullptr;
};

// The skin prefabs: the root on "Blob" (MeshFilter, MeshRenderer, QuavelMesh, Avatar), a "HitCollider" child
// the showroom's taps find, and a blob shadow on the platform below.
zx::Ref<game::Skins::Prefabs> SkinPrefabs(DataFileBuilder& builder, const Scripts& scripts, const GameAssets& assets,
                                          Mesh* quad)
{
    Velto::Material* material = assets.skinMaterial;
    Velto::Material* shadowMaterial = assets.shadowMaterial;
    const std::vector<SkinRecipe> recipes = SkinRecipes();
    zx::Ref<game::Skins::Prefabs> prefabs = game::Skins::Prefabs::New(int32_t(recipes.size()));
    for (size_t i = 0; i < recipes.size(); ++i)
    {
        Mesh* mesh = SkinMesh(builder, recipes[i], int(i));
        Transform* skin = recipe::AddGameObject(builder, kShared, recipes[i].name, nullptr);
        skin->GetGameObject().SetLayer(kGameBlobLayer);
        recipe::AddComponent<MeshFilter>(builder, kShared, *skin)->SetSharedMesh(mesh);
        MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, kShared, *skin);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
        auto* body = gr::Instance<game::QuavelMesh>(AddScriptBehaviour(builder, kShared, *skin, *scripts.quavel));
        auto* avatar = gr::Instance<game::Avatar>(AddScriptBehaviour(builder, kShared, *skin, *scripts.avatar));
        gr::HitBox(builder, *recipe::AddGameObject(builder, kShared, "HitCollider", skin), Vector3f(1.2f, 1.2f, 1.2f),
                   kGameHitLayer);
        Transform* shadow = gr::PrefabPart(builder, "Blob Shadow", skin, quad, shadowMaterial, Vector3f(0, -0.49f, 0),
                                           Vector3f(1.1f, 1, 1.1f));
        auto* caster = gr::Instance<game::RaycastShadow>(AddScriptBehaviour(builder, kShared, *shadow, *scripts.shadow));
        if (!body || !avatar || !caster)
            return nullptr;
        gr::SetUpJumpingQuavel(*body, mesh);
        body->m_Mass = 0.02f;
        body->m_Style = game::QuavelMesh::PhysicsStyle::Cube;
        body->m_LockRotationX = body->m_LockRotationY = body->m_LockRotationZ = true;
        avatar->mesh = zx::Ref<game::QuavelMesh>(body);
        avatar->strength = 12.0f;
        avatar->height = 1.0f;
        avatar->jumpAttemptDelay = 0.15f;
        avatar->jumpSounds = Clips<game::Avatar::Clips>(assets.jumps);
        avatar->landingSounds = Clips<game::Avatar::Clips>(assets.landings);
        avatar->collectableSounds = Clips<game::Avatar::Clips>(assets.coins);
        avatar->deathSounds = Clips<game::Avatar::Clips>(assets.deaths);
        caster->caster = gr::Handle(*skin);
        (*prefabs)[int32_t(i)] = gr::Handle(*skin);
    }
    return prefabs;
}

// ---- Platform pieces ----

const float kPieceHeight = 0.3f;

struct PieceScripts
{
    MonoScript* move = nullptr;
    MonoScript* linear = nullptr;
    MonoScript* angular = nullptr;
    MonoScript* record = nullptr;
};

struct PieceLook
{
    Mesh* cube = nullptr;
    Mesh* quad = nullptr;
    Velto::Material* material = nullptr;
    Velto::Material* record = nullptr;
};

// A piece under a prefab root: a slab of the rounded cube `width` wide at `offset`, with its box collider,
// a rigid body when it slides (gravity off, turning frozen, kept on the column's plane) and, on a main piece,
// the record marker quad on its top.
Transform* AddPiece(DataFileBuilder& builder, Transform& root, const char* name, Vector3f offset, float width,
                    bool slides, bool main, const PieceScripts& scripts, const PieceLook& look)
{
    Transform* piece = recipe::AddGameObject(builder, kShared, name, &root);
    piece->SetLocalPositionOnCompareWithoutNotification(offset);
    piece->SetLocalScaleOnCompareWithoutNotification(Vector3f(width, kPieceHeight, 1.5f));
    recipe::AddComponent<MeshFilter>(builder, kShared, *piece)->SetSharedMesh(look.cube);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, kShared, *piece);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(look.material), 0);
    recipe::AddComponent<BoxCollider>(builder, kShared, *piece);
    if (slides)
    {
        Rigidbody* body = recipe::AddComponent<Rigidbody>(builder, kShared, *piece);
        body->SetUseGravity(false);
        body->SetIsKinematic(false);
        body->SetMass(50.0f);
        body->SetConstraints(8 | 112);
    }
    if (main)
    {
        // Far enough over the slab's lit top that the screen's depth buffer keeps the two apart.
        Transform* marker = gr::PrefabPart(builder, "New Record", piece, look.quad, look.record, Vector3f(0, 0.6f, 0),
                                           Vector3f(1, 1, 1));
        AddScriptBehaviour(builder, kShared, *marker, *scripts.record);
    }
    return piece;
}

template <class T> T* PieceMove(DataFileBuilder& builder, Transform& piece, MonoScript& script, bool main)
{
    T* move = gr::Instance<T>(AddScriptBehaviour(builder, kShared, piece, script));
    if (!move)
        return nullptr;
    move->height = kPieceHeight;
    move->heightToNext = 0.4f;
    move->camHeight = 1.0f;
    move->points = main ? 1 : 0;
    move->main = main;
    move->trackThis = main;
    return move;
}

struct PieceShape
{
    const char* name;
    enum Kind { Static, Slide, DoubleSlide, Flap } kind;
    float side;   // -1 from the left, 1 from the right
    float width;
    float speed;
    float rise;   // the rise after sliding in; 0: none
    const char* forbidden;
};

const PieceShape kPieces[] = {
    {"Static Wide", PieceShape::Static, 0, 3.0f, 0, 0, nullptr},
    {"Static", PieceShape::Static, 0, 2.0f, 0, 0, nullptr},
    {"Slider Left", PieceShape::Slide, -1, 2.0f, 3.0f, 0, nullptr},
    {"Slider Right", PieceShape::Slide, 1, 2.0f, 3.0f, 0, nullptr},
    {"Broad Left", PieceShape::Slide, -1, 3.0f, 3.0f, 0, nullptr},
    {"Broad Right", PieceShape::Slide, 1, 3.0f, 3.0f, 0, nullptr},
    {"Slider Left Wide", PieceShape::Slide, -1, 2.6f, 2.5f, 0, nullptr},
    {"Slider Right Wide", PieceShape::Slide, 1, 2.6f, 2.5f, 0, nullptr},
    {"Slider Left Rise", PieceShape::Slide, -1, 2.0f, 3.0f, 1.5f, nullptr},
    {"Slider Right Rise", PieceShape::Slide, 1, 2.0f, 3.0f, 1.5f, nullptr},
    {"Double Sliders", PieceShape::DoubleSlide, -1, 1.2f, 3.0f, 0, nullptr},
    {"Double Sliders Rise", PieceShape::DoubleSlide, 1, 1.2f, 3.0f, 1.5f, nullptr},
    {"Narrow Fast Left", PieceShape::Slide, -1, 1.2f, 6.0f, 0, nullptr},
    {"Narrow Fast Right", PieceShape::Slide, 1, 1.2f, 6.0f, 0, nullptr},
    // Short enough to hang clear of the piece below; up in a third of a second, under a quavel in the air.
    {"Flap Left", PieceShape::Flap, -1, 1.5f, 300.0f, 0, nullptr},
    {"Flap Right", PieceShape::Flap, 1, 1.5f, 300.0f, 0, nullptr},
    // Never straight after a right slider: two pieces from opposite sides in a row look like one.
    {"Slider Left Late", PieceShape::Slide, -1, 2.0f, 4.0f, 0, "Slider Right"},
    // The warm-up's and the breathers' pieces: wide and slow.
    {"Slider Left Slow", PieceShape::Slide, -1, 2.6f, 2.0f, 0, nullptr},
    {"Slider Right Slow", PieceShape::Slide, 1, 2.6f, 2.0f, 0, nullptr},
};

void SetUpSlide(game::LinearMove& move, const PieceShape& shape)
{
    move.speed = shape.speed;
    move.direction = shape.side < 0 ? 1.0f : -1.0f;
    move.allowNormalizedDoneDistance = true;
    if (shape.rise > 0)
    {
        move.moveUpDistance = shape.rise;
        move.upSpeed = 2.0f;
        move.heightToNextWhenMoveUp = shape.rise;
        move.delayToNextWhenMoveUp = 0.3f;
    }
}

std::vector<Transform*> PiecePrefabs(DataFileBuilder& builder, const PieceScripts& scripts, const PieceLook& look)
{
    std::vector<Transform*> prefabs;
    for (const PieceShape& shape : kPieces)
    {
        Transform* root = recipe::AddGameObject(builder, kShared, shape.name, nullptr);
        prefabs.push_back(root);
        const float start = 5.0f * shape.side;
        switch (shape.kind)
        {
        case PieceShape::Static: {
            Transform* piece = AddPiece(builder, *root, "Piece", Vector3f(0, 0, 0), shape.width, false, true, scripts, look);
            if (auto* move = PieceMove<game::Move>(builder, *piece, *scripts.move, true))
                move->hasDone = move->hasClosed = true; // in place from the start
            break;
        }
        case PieceShape::Slide: {
            Transform* piece = AddPiece(builder, *root, "Piece", Vector3f(start, 0, 0), shape.width, true, true, scripts, look);
            if (auto* move = PieceMove<game::LinearMove>(builder, *piece, *scripts.linear, true))
            {
                SetUpSlide(*move, shape);
                if (shape.forbidden)
                {
                    move->forbidden = zx::Array<zx::Ref<zx::String>>::New(1);
                    (*move->forbidden)[0] = zx::Str(shape.forbidden);
                }
            }
            break;
        }
        case PieceShape::DoubleSlide: {
            // Two halves meet in the column; the first is the one the generator follows.
            for (int half = 0; half < 2; ++half)
            {
                const float side = half == 0 ? shape.side : -shape.side;
                Transform* piece = AddPiece(builder, *root, half == 0 ? "Piece" : "Other Half",
                                            Vector3f(5.0f * side, 0, 0), shape.width, true, half == 0, scripts, look);
                if (auto* move = PieceMove<game::LinearMove>(builder, *piece, *scripts.linear, half == 0))
                {
                    PieceShape halfShape = shape;
                    halfShape.side = side;
                    SetUpSlide(*move, halfShape);
                    move->distance = shape.width / 2;
                }
            }
            break;
        }
        case PieceShape::Flap: {
            // The flap hangs from a hinge at its outer end, beside the column, and swings up into it, flat
            // under a quavel that has jumped: turning about a point of the column instead, the slab stood
            // across the quavel's way at every angle. Hanging, it is clear of the quavel standing below and of
            // the piece under it, risen or not (the flaps' layer meets the quavel's points only).
            Transform* hinge = recipe::AddGameObject(builder, kShared, "Hinge", root);
            hinge->SetLocalPositionOnCompareWithoutNotification(Vector3f(shape.side * shape.width * 0.5f, 0, 0));
            hinge->SetLocalRotationOnCompareWithoutNotification(
                EulerToQuaternion(Vector3f(0, 0, 90.0f * shape.side) * kDeg2Rad));
            Transform* piece = AddPiece(builder, *hinge, "Piece", Vector3f(-shape.side * shape.width * 0.5f, 0, 0),
                                        shape.width, false, true, scripts, look);
            piece->GetGameObject().SetLayer(kGameFlapLayer);
            if (auto* move = PieceMove<game::AngularMove>(builder, *hinge, *scripts.angular, true))
            {
                move->speed = shape.speed;
                // Up the short way: the left flap hangs at 270 degrees, so it turns on to 360.
                move->targetAngle = shape.side < 0 ? 360.0f : 0.0f;
                move->doneAngle = 5.0f;
            }
            break;
        }
        }
    }
    return prefabs;
}

Transform* FindPiece(const std::vector<Transform*>& prefabs, const char* name)
{
    for (Transform* prefab : prefabs)
        if (prefab->GetGameObject().GetName() == std::string(name))
            return prefab;
    return nullptr;
}

// Flaps wait a second before they swing up: the piece below them is still arriving when they are placed,
// and the quavel must stand on it, ready to jump, when the flap starts.
zx::Ref<game::Generator::Set> FlapSet(std::vector<Transform*> flaps)
{
    zx::Ref<game::Generator::Set> set = gr::GeneratorSet("Flaps", std::move(flaps), false, 1, 2);
    set->minDelay = 1.0f;
    set->maxDelay = 1.2f;
    return set;
}

// The level table: windows of 15 to 40 seconds at rising priorities, from slow wide sliders to fast sliders,
// rises and flaps. The still pieces are no step: placed in the column above the quavel they are a roof it
// cannot jump through.
zx::Ref<game::Generator::Levels> LevelTable(const std::vector<Transform*>& p)
{
    auto piece = [&](const char* name) { return FindPiece(p, name); };
    zx::Ref<game::Generator::Levels> levels = game::Generator::Levels::New(6);
    (*levels)[0] = gr::GeneratorLevel("Warm-up", 15.0f,
                                      {gr::GeneratorSet("Slow", {piece("Slider Left Slow"), piece("Slider Right Slow")}, true, 1, 2),
                                       gr::GeneratorSet("Wide Sliders", {piece("Slider Left Wide"), piece("Slider Right Wide")}, false, 2, 4)});
    (*levels)[1] = gr::GeneratorLevel("Sliders", 20.0f,
                                      {gr::GeneratorSet("Sliders", {piece("Slider Left"), piece("Slider Right"), piece("Slider Left Late")}, false, 3, 5),
                                       gr::GeneratorSet("Rest", {piece("Slider Right Slow")}, true, 0, 0)});
    (*levels)[2] = gr::GeneratorLevel("Rises", 25.0f,
                                      {gr::GeneratorSet("Rises", {piece("Slider Left Rise"), piece("Slider Right Rise")}, false, 1, 2),
                                       gr::GeneratorSet("Sliders", {piece("Slider Left"), piece("Slider Right")}, false, 2, 3)});
    (*levels)[3] = gr::GeneratorLevel("Doubles", 30.0f,
                                      {gr::GeneratorSet("Doubles", {piece("Double Sliders"), piece("Double Sliders Rise")}, false, 1, 3),
                                       FlapSet({piece("Flap Left"), piece("Flap Right")})});
    (*levels)[4] = gr::GeneratorLevel("Fast", 35.0f,
                                      {gr::GeneratorSet("Fast", {piece("Narrow Fast Left"), piece("Narrow Fast Right")}, false, 2, 4),
                                       gr::GeneratorSet("Rises", {piece("Slider Left Rise"), piece("Slider Right Rise")}, false, 1, 2)});
    (*levels)[5] = gr::GeneratorLevel("Everything", 40.0f,
                                      {gr::GeneratorSet("Mix", {piece("Narrow Fast Left"), piece("Double Sliders"),
                                                                piece("Slider Right Rise"), piece("Slider Left Late")}, false, 3, 6),
                                       FlapSet({piece("Flap Right")})});
    for (int32_t i = 0; i < levels->GetLength(); ++i)
    {
        (*levels)[i]->priority = i;
        // The game's defaults: pickups now and then, rises as each level allows.
        (*levels)[i]->collectableProbablity = 0.5f;
        (*levels)[i]->collectableUpTimeMin = 3.0f;
        (*levels)[i]->collectableUpTimeMax = 6.0f;
    }
    return levels;
}

// ---- Pickups and effects ----

// A pickup: a trigger ball of the rounded cube in its colour, with its pickup behaviour (`script`).
Transform* PickupPrefab(DataFileBuilder& builder, const char* name, Mesh* cube, Velto::Material* material,
                        MonoScript& script, DuruZizezodov** behaviour)
{
    Transform* root = recipe::AddGameObject(builder, kShared, name, nullptr);
    *behaviour = AddScriptBehaviour(builder, kShared, *root, script);
    SphereCollider* trigger = recipe::AddComponent<SphereCollider>(builder, kShared, *root);
    trigger->SetRadius(0.4f);
    trigger->SetIsTrigger(true);
    gr::PrefabPart(builder, "Look", root, cube, material, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.2f));
    return root;
}

// The effect bundle: one particle system prefab per effect, and the skin material.
zx::Ref<game::AvatarSettings> EffectBundle(DataFileBuilder& builder, Velto::Material* skinMaterial)
{
    zx::Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
    struct Slot
    {
        const char* name;
        zx::Ref<api::GameObject> game::AvatarSettings::*member;
    };
    const Slot slots[] = {{"coin01", &game::AvatarSettings::coin01},
                          {"coin02", &game::AvatarSettings::coin02},
                          {"coin02_middle", &game::AvatarSettings::coin02_middle},
                          {"slowMoMutator", &game::AvatarSettings::slowMoMutator},
                          {"slowMoMutatorPick", &game::AvatarSettings::slowMoMutatorPick},
                          {"death01", &game::AvatarSettings::death01},
                          {"death03", &game::AvatarSettings::death03},
                          {"death03_middle", &game::AvatarSettings::death03_middle},
                          {"splash", &game::AvatarSettings::splash},
                          {"splash_middle", &game::AvatarSettings::splash_middle},
                          {"tail", &game::AvatarSettings::tail}};
    for (const Slot& slot : slots)
    {
        Transform* prefab = recipe::AddGameObject(builder, kShared, slot.name, nullptr);
        recipe::AddComponent<ParticleSystem>(builder, kShared, *prefab);
        (*effects).*slot.member = gr::Handle(*prefab);
    }
    effects->material = gr::Ref<api::Material>(skinMaterial);
    return effects;
}

// ---- Scenery ----

// A background piece: the strip stood up behind the action, facing the camera.
Transform* BackgroundPiece(DataFileBuilder& builder, const char* name, Mesh* strip, Velto::Material* material)
{
    Transform* prefab = recipe::AddGameObject(builder, kShared, name, nullptr);
    prefab->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(-90.0f, 0, 0) * kDeg2Rad));
    recipe::AddComponent<MeshFilter>(builder, kShared, *prefab)->SetSharedMesh(strip);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, kShared, *prefab);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    return prefab;
}

// A water piece: the strip lying flat, its length along the depth axis.
Transform* WaterPiece(DataFileBuilder& builder, const char* name, Mesh* strip, Velto::Material* material)
{
    Transform* prefab = recipe::AddGameObject(builder, kShared, name, nullptr);
    recipe::AddComponent<MeshFilter>(builder, kShared, *prefab)->SetSharedMesh(strip);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, kShared, *prefab);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    return prefab;
}

// The backdrop's pieces come and go with the camera's climb, so a view looking down from where it climbed (the
// finish screen after a death) can reach below the lowest: one tall sheet just behind them, from well below
// the start to far above any run, shows the same sky wherever no piece does.
const float kBackdropFillHeight = 4000.0f;
const float kBackdropFillBelow = 24.0f;

// ---- The shared content every scene refers to ----

struct Content
{
    PreloadData* preload = nullptr;
    Mesh* cube = nullptr;
    Mesh* quad = nullptr;
    Mesh* backgroundStrip = nullptr;
    Mesh* backdropFill = nullptr;
    Mesh* waterStrip = nullptr;
    GameAssets assets;
    zx::Ref<game::Skins::Prefabs> skins;
    Transform* hidden = nullptr;
    Transform* mixer = nullptr;
    std::vector<Transform*> pieces;
    Transform* coin = nullptr;
    Transform* slowmo = nullptr;
    zx::Ref<game::AvatarSettings> effects;
    Velto::Material* recordMaterial = nullptr;
};

bool DescribeContent(DataFileBuilder& builder, Content& content)
{
    PreloadData& preload = *content.preload;
    content.cube = recipe::Make<Mesh>("Rounded Cube");
    gr::BuildRoundedCubeMesh(*content.cube, 6);
    builder.AddObject(kShared, *content.cube);
    content.quad = FlatQuadMesh(builder);
    // Wide enough for the view from the showroom's last skin, 22.5 to the right (the textures keep the
    // density they have over the middle 40 and 24).
    content.backgroundStrip = gr::SceneryStripMesh(builder, "Background Strip", 64.0f, 8.0f, 40.0f);
    content.waterStrip = gr::SceneryStripMesh(builder, "Water Strip", 64.0f, 4.0f, 24.0f);
    content.backdropFill = gr::SceneryStripMesh(builder, "Backdrop Fill", 64.0f, kBackdropFillHeight, 40.0f, 8.0f);

    Scripts scripts{gr::Script(builder, preload, "QuavelMesh"), gr::Script(builder, preload, "Avatar"),
                    gr::Script(builder, preload, "RaycastShadow")};
    content.skins = SkinPrefabs(builder, scripts, content.assets, content.quad);
    content.hidden = gr::PlaceholderPrefab(builder, preload, ColorRGBAf(0.95f, 0.95f, 0.95f, 1), kGameHitLayer);
    content.mixer = gr::CrafterPrefab(builder, preload, content.cube,
                                      gr::FlatMaterial(builder, "Mixer", ColorRGBAf(0.62f, 0.64f, 0.68f, 1)));
    PieceScripts pieceScripts{gr::Script(builder, preload, "Move"), gr::Script(builder, preload, "LinearMove"),
                              gr::Script(builder, preload, "AngularMove"), gr::Script(builder, preload, "NewRecordObject")};
    content.recordMaterial = gr::FlatMaterial(builder, "New Record", ColorRGBAf(1.0f, 0.9f, 0.3f, 1));
    // The pieces are shared by the scenes; the generator gives every piece it places the scene's own platform
    // material (the showroom's), so the home scene's tint stored here never shows in another scene.
    const PieceLook look{content.cube, content.quad, content.assets.platformMaterials[0], content.recordMaterial};
    content.pieces = PiecePrefabs(builder, pieceScripts, look);
    DuruZizezodov* coinBehaviour = nullptr;
    DuruZizezodov* slowmoBehaviour = nullptr;
    content.coin = PickupPrefab(builder, "Coin", content.cube, gr::FlatMaterial(builder, "Coin", ColorRGBAf(1.0f, 0.82f, 0.1f, 1)),
                                *gr::Script(builder, preload, "Collectable"), &coinBehaviour);
    content.slowmo = PickupPrefab(builder, "Slowmo", content.cube,
                                  gr::FlatMaterial(builder, "Slowmo", ColorRGBAf(0.3f, 0.9f, 1.0f, 1)),
                                  *gr::Script(builder, preload, "MutatorSlowmo"), &slowmoBehaviour);
    auto* coin = gr::Instance<game::Collectable>(coinBehaviour);
    auto* slowmo = gr::Instance<game::MutatorSlowmo>(slowmoBehaviour);
    if (!coin || !slowmo)
        return false;
    coin->amount = 1;
    // The slowdown divides the time scale: 2 is half speed (the component's 0.5 would be double speed).
    slowmo->duration = 3.0f;
    slowmo->slowdown = 2.0f;
    slowmo->sounds = game::MutatorSlowmo::Clips::New(content.assets.slowMotion ? 1 : 0);
    if (content.assets.slowMotion)
        (*slowmo->sounds)[0] = gr::Ref<api::AudioClip>(content.assets.slowMotion);
    content.effects = EffectBundle(builder, content.assets.skinMaterial);
    return content.skins && content.mixer;
}

// ---- A game scene ----

// The running score and the frame-rate label on the running overlay, in the game font; the frame-rate label
// stays hidden, as the frame-rate counter is off.
std::pair<kit::UILabel*, kit::UILabel*> RunningLabels(DataFileBuilder& builder, PreloadData& preload, const char* level,
                                                       Transform& running, kit::UIFont* font)
{
    MonoScript* labelScript = PreloadedScript(builder, preload, "UILabel", zx::kFirstpassImageName);
    kit::UILabel* made[2] = {};
    const char* const names[] = {"Score", "FPS"};
    for (int i = 0; i < 2; ++i)
    {
        Transform* t = recipe::AddGameObject(builder, level, names[i], &running);
        t->GetGameObject().SetLayer(kIngameScreensLayer);
        t->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, i == 0 ? 380.0f : -480.0f, 0));
        if (i == 1)
            t->GetGameObject().Deactivate(Velto::kNormalDeactivate);
        kit::UILabel* label = gr::Instance<kit::UILabel>(AddScriptBehaviour(builder, level, *t, *labelScript));
        if (!label)
            return {};
        label->mWidth = 300;
        label->mHeight = i == 0 ? 130 : 40;
        label->mDepth = 20;
        label->mColor = api::Color(1, 1, 1, 1);
        label->mFont = zx::Ref<kit::UIFont>(font);
        label->mFontSize = i == 0 ? 120 : 32;
        label->mText = zx::Str("0");
        made[i] = label;
    }
    return {made[0], made[1]};
}

void DescribeScene(DataFileBuilder& builder, const Content& content, const char* level, const Palette& palette, int sceneIndex)
{
    const GameAssets& assets = content.assets;
    PreloadData& preload = *content.preload;
    auto script = [&](const char* name) { return gr::Script(builder, preload, name); };

    RenderSettings* render = recipe::Make<RenderSettings>("RenderSettings");
    render->Reset();
    render->SetUseFog(true);
    render->SetFogMode(1); // linear
    render->SetFogColor(palette.fog);
    render->SetLinearFogStart(palette.fogStart);
    render->SetLinearFogEnd(palette.fogEnd);
    // With the sun below, a face turned to the sun shows about its own colour and one turned away about half
    // of it, so no palette colour is clipped to white.
    render->SetAmbientLight(ColorRGBAf(0.45f, 0.45f, 0.45f, 1));
    builder.AddObject(level, *render);

    // The platforms, scenery and skins draw lit: a soft sun from the upper left, in front.
    Transform* sun = recipe::AddGameObject(builder, level, "Sun", nullptr);
    sun->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(40.0f, 30.0f, 0) * kDeg2Rad));
    Light* light = recipe::AddComponent<Light>(builder, level, *sun);
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1, 1, 1, 1));
    light->SetIntensity(0.45f);

    Transform* stateObject = recipe::AddGameObject(builder, level, "GameState", nullptr);
    AddScriptBehaviour(builder, level, *stateObject, *script("GameState"));
    AddScriptBehaviour(builder, level, *stateObject, *script("EveryplayState"));

    // The sound over its three sources: the avatar's, the other effects' and the theme's.
    Transform* musicObject = recipe::AddGameObject(builder, level, "Music", nullptr);
    auto* music = gr::Instance<game::Music>(AddScriptBehaviour(builder, level, *musicObject, *script("Music")));
    AudioSource* sources[3] = {};
    const char* const sourceNames[] = {"Avatar Sound", "Common Sound", "Theme"};
    for (int i = 0; i < 3; ++i)
    {
        Transform* holder = recipe::AddGameObject(builder, level, sourceNames[i], musicObject);
        sources[i] = recipe::AddComponent<AudioSource>(builder, level, *holder);
        sources[i]->SetPlayOnAwake(false);
    }

    Transform* skinsObject = recipe::AddGameObject(builder, level, "Skins", nullptr);
    auto* skins = gr::Instance<game::Skins>(AddScriptBehaviour(builder, level, *skinsObject, *script("Skins")));

    // The rig: Showroom -> CameraRig (follow) -> Main Camera, with the capture camera beside the main one.
    Transform* showroomObject = recipe::AddGameObject(builder, level, "Showroom", nullptr);
    auto* showroom = gr::Instance<game::Showroom>(AddScriptBehaviour(builder, level, *showroomObject, *script("Showroom")));
    Transform* rig = recipe::AddGameObject(builder, level, "CameraRig", showroomObject);
    auto* follow = gr::Instance<game::CameraCtrl>(AddScriptBehaviour(builder, level, *rig, *script("CameraCtrl")));
    Transform* eye = recipe::AddGameObject(builder, level, "Main Camera", rig);
    // Far enough back that the portrait view shows the neighbours one slot to each side.
    eye->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 3.5f, -13.0f));
    eye->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(10.0f, 0, 0) * kDeg2Rad));
    eye->GetGameObject().SetTag(kMainCameraTag);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *eye);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(palette.fog);
    camera->SetFov(50.0f);
    camera->SetFar(100.0f);
    camera->SetCullingMask(~((1u << 5) | (1u << kGameShareOverlayLayer)));
    recipe::AddComponent<AudioListener>(builder, level, *eye);

    // The capture camera that renders the play field for the share picture.
    Transform* captureObject = recipe::AddGameObject(builder, level, "Capture Camera", eye);
    Camera* capture = recipe::AddComponent<Camera>(builder, level, *captureObject);
    capture->SetClearFlags(Camera::kSolidColor);
    capture->SetBackgroundColor(palette.fog);
    capture->SetCullingMask(~((1u << 5) | (1u << kGameShareOverlayLayer)));
    capture->SetDepth(-1.0f);
    capture->SetFov(50.0f);
    auto* shot = gr::Instance<game::Screenshot>(AddScriptBehaviour(builder, level, *captureObject, *script("Screenshot")));

    // The start platform: long enough for the whole row, its top at 0.
    const float offset = 2.5f;
    const float rowLength = offset * float(kGameSkinCount);
    Transform* platformObject = recipe::AddGameObject(builder, level, "StartPlatform", nullptr);
    platformObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(rowLength / 2 - offset, -0.25f, 0));
    platformObject->SetLocalScaleOnCompareWithoutNotification(Vector3f(rowLength + 4, 0.5f, 2));
    recipe::AddComponent<MeshFilter>(builder, level, *platformObject)->SetSharedMesh(content.cube);
    MeshRenderer* platformRenderer = recipe::AddComponent<MeshRenderer>(builder, level, *platformObject);
    platformRenderer->SetMaterialCount(1);
    platformRenderer->SetMaterial(PPtr<Velto::Material>(assets.platformMaterials[size_t(sceneIndex)]), 0);
    // Slippery, so that the row's neighbours, pushed forward once at the start, slide off its back edge
    // instead of stopping on it; the playing quavel is held in x and z and does not slide.
    PhysicMaterial* slippery = recipe::Make<PhysicMaterial>("Start Platform");
    slippery->Reset();
    slippery->dynamicFriction = slippery->staticFriction = 0.0f;
    slippery->frictionCombine = NX_CM_MIN;
    builder.AddObject(kShared, *slippery);
    recipe::AddComponent<BoxCollider>(builder, level, *platformObject)->SetMaterial(slippery);
    // Kinematic: the head-start rise moves it as a body, so that it carries the quavel up at any speed.
    Rigidbody* platformBody = recipe::AddComponent<Rigidbody>(builder, level, *platformObject);
    platformBody->SetIsKinematic(true);
    platformBody->SetUseGravity(false);
    auto* platform = gr::Instance<game::StartPlatform>(AddScriptBehaviour(builder, level, *platformObject, *script("StartPlatform")));
    Transform* pivot = recipe::AddGameObject(builder, level, "Pivot", platformObject);
    pivot->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0.5f, 0)); // the top, where the column begins
    Transform* start = recipe::AddGameObject(builder, level, "StartPoint", nullptr);
    start->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0.6f, 0));

    // The hazard below, a dark slab across the view.
    Transform* hazardObject = recipe::AddGameObject(builder, level, "Hazard", nullptr);
    hazardObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -10, 0));
    auto* hazard = gr::Instance<game::DeathSomething>(AddScriptBehaviour(builder, level, *hazardObject, *script("DeathSomething")));
    gr::PrefabPart(builder, "Hazard Look", hazardObject, content.cube, assets.hazardMaterial, Vector3f(0, -2, 0),
                   Vector3f(60, 4, 6), level);

    Transform* generatorObject = recipe::AddGameObject(builder, level, "Generator", nullptr);
    auto* generator = gr::Instance<game::Generator>(AddScriptBehaviour(builder, level, *generatorObject, *script("Generator")));

    Transform* backgroundObject = recipe::AddGameObject(builder, level, "Background", nullptr);
    backgroundObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -4, 14));
    auto* background = gr::Instance<game::BackgroundGenerator>(
        AddScriptBehaviour(builder, level, *backgroundObject, *script("BackgroundGenerator")));
    Transform* waterObject = recipe::AddGameObject(builder, level, "Water", nullptr);
    waterObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -3, -10));
    auto* water = gr::Instance<game::WaterGenerator>(AddScriptBehaviour(builder, level, *waterObject, *script("WaterGenerator")));

    Transform* scoresObject = recipe::AddGameObject(builder, level, "Scores", nullptr);
    auto* scores = gr::Instance<game::Scores>(AddScriptBehaviour(builder, level, *scoresObject, *script("Scores")));
    DuruZizezodov* fpsBehaviour = AddScriptBehaviour(builder, level, *scoresObject, *script("HUDFPS"));
    auto* fps = gr::Instance<game::HUDFPS>(fpsBehaviour);
    if (fpsBehaviour)
        fpsBehaviour->SetEnabled(false);

    // The screens, in the game atlas and font; the share picture shows on the finish screen through the
    // kit's shader.
    Velto::Material* thumbnail = recipe::Make<Velto::Material>("Share Thumbnail");
    thumbnail->SetShader(assets.kitShader);
    builder.AddObject(kShared, *thumbnail);
    IngameScreensLook look;
    look.atlas = assets.uiAtlas;
    look.font = assets.font;
    look.panelSprite = kGameFramePanel;
    look.buttonSprite = kGameFrameButton;
    look.markerSprite = kGameSpriteWhite;
    look.shareMaterial = thumbnail;
    look.shareLayer = kGameShareOverlayLayer;
    // Portrait: the iPhone 5's 640 x 1136 pixels.
    look.screensWidth = 640;
    look.screensHeight = 1136;
    look.fontSize = kGameFontSize;
    for (AudioClip* tap : assets.taps)
        if (tap)
            look.tapSounds.push_back(tap);
    look.headStartWaitTime = 3.0f;
    look.finishDelay = 1.2f;
    const IngameScreens screens = DescribeIngameScreens(builder, preload, level, look);
    kit::UILabel* scoreLabel = nullptr;
    kit::UILabel* fpsLabel = nullptr;
    if (screens.running)
        std::tie(scoreLabel, fpsLabel) = RunningLabels(builder, preload, level, *screens.running, assets.font);

    if (!music || !skins || !showroom || !follow || !shot || !platform || !hazard || !generator || !background ||
        !water || !scores || !fps || !screens.controller || !scoreLabel || !fpsLabel)
    {
        ErrorString("The game's scene classes could not be found");
        return;
    }
    music->avatar = gr::Ref<api::AudioSource>(sources[0]);
    music->commonSource = gr::Ref<api::AudioSource>(sources[1]);
    music->music = gr::Ref<api::AudioSource>(sources[2]);
    music->fadeInTime = 1.0f;
    music->intro = gr::Ref<api::AudioClip>(assets.craftingIntro);
    music->mainTheme = gr::Ref<api::AudioClip>(assets.theme);

    skins->quavel = content.skins;
    skins->firstUpTo = 4;
    skins->secondUpTo = 7;
    skins->offset = offset;

    showroom->avatarSettings = content.effects;
    showroom->platformMaterial = gr::Ref<api::Material>(assets.platformMaterials[size_t(sceneIndex)]);
    showroom->mixer = gr::Handle(*content.mixer);
    showroom->hiddenAvatar = gr::Handle(*content.hidden);
    showroom->hiddenAvatarHeight = 1.0f;
    showroom->startPoint = gr::Ref<api::Transform>(start);
    showroom->moveSpeedCloser = 2.0f;
    showroom->moveSpeedFarther = 4.0f;
    showroom->moveSpeedWhenDrag = 10.0f;

    follow->blendSpeed = 2.0f;
    follow->maxOffsetFromAvatar = 5.0f;
    follow->maxOffsetFromAvatarWhenDead = 20.0f;
    follow->blendSpeedWhenDead = 1.0f;
    follow->headUpBlendSpeed = 2.0f;

    shot->uiCamera = gr::Ref<api::Camera>(screens.shareCamera);
    shot->rt1 = gr::Ref<api::RenderTexture>(gr::CaptureTarget(builder, "Share 1", kGameCaptureWidth, kGameCaptureHeight));
    shot->rt2 = gr::Ref<api::RenderTexture>(gr::CaptureTarget(builder, "Share 2", kGameCaptureWidth, kGameCaptureHeight));
    shot->material = gr::Ref<api::Material>(thumbnail);

    platform->pivot = gr::Ref<api::Transform>(pivot);
    platform->moveUpTime = 1.5f;
    platform->startSpeed = 4.0f;
    platform->maxSpeed = 10.0f;
    platform->speedOver = 1.0f;
    platform->acceleration = 4.0f;
    platform->points = 10;

    hazard->minDistance = 1.0f;
    hazard->maxDistance = 8.0f;
    hazard->minSpeed = 0.4f;
    hazard->maxSpeed = 3.0f;
    hazard->slowdownSpeed = 1.0f;

    generator->death = zx::Ref<game::DeathSomething>(hazard);
    generator->newRecordMaterial = gr::Ref<api::Material>(content.recordMaterial);
    generator->fadeInTime = 0.5f;
    generator->collectable = gr::Handle(*content.coin);
    generator->mutatorSlowmo = gr::Handle(*content.slowmo);
    generator->newRecord = game::Avatar::Clips::New(assets.fanfare ? 1 : 0);
    if (assets.fanfare)
        (*generator->newRecord)[0] = gr::Ref<api::AudioClip>(assets.fanfare);
    generator->maxCnt = 8;
    generator->moveUpTimeMin = 8.0f;
    generator->moveUpTimeMax = 14.0f;
    generator->screenShotDelayMin = 2.0f;
    generator->screenShotDelayMax = 4.0f;
    generator->difficulty = LevelTable(content.pieces);
    CheckGeneratorTable(builder, *generator, level);

    background->maxObjectsAhead = 5;
    background->prefabs = game::BackgroundGenerator::Pieces::New(2);
    water->maxObjectsAhead = 5;
    water->velocity = api::Vector3(0, 0, -1.0f);
    water->slowdownSpeed = 1.0f;
    water->prefabs = game::WaterGenerator::Pieces::New(2);
    for (int i = 0; i < 2; ++i)
    {
        const std::string suffix = std::string(level) + (i == 0 ? " A" : " B");
        (*background->prefabs)[i] = gr::Handle(*BackgroundPiece(builder, ("Background " + suffix).c_str(), content.backgroundStrip,
                                                                assets.backgroundMaterials[size_t(sceneIndex)]));
        (*water->prefabs)[i] = gr::Handle(*WaterPiece(builder, ("Water " + suffix).c_str(), content.waterStrip,
                                                      assets.waterMaterials[size_t(sceneIndex)]));
    }
    Transform* fill = gr::PrefabPart(builder, "Backdrop Fill", backgroundObject, content.backdropFill,
                                     assets.backgroundMaterials[size_t(sceneIndex)],
                                     Vector3f(0, kBackdropFillHeight / 2 - kBackdropFillBelow, 0.5f), Vector3f(1, 1, 1),
                                     level);
    fill->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(-90.0f, 0, 0) * kDeg2Rad));

    scores->label = zx::Ref<kit::UILabel>(scoreLabel);
    fps->fpsLabel = zx::Ref<kit::UILabel>(fpsLabel);
}

// ---- Settings ----

template <class T> T* FindManager()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(T::GetClassIDStatic(), &found, false);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

void DescribeSettings()
{
    // The tag tables are the process's: a second build in one process finds the layers there already.
    for (const auto& [layer, name] : {std::make_pair(kGameBlobLayer, "Blob"), std::make_pair(kGameHitLayer, "HitCollider"),
                                      std::make_pair(kGameShareOverlayLayer, "ShareOverlay"),
                                      std::make_pair(kGameFlapLayer, "Flap")})
        if (StringToLayer(name) != layer)
            RegisterLayer(layer, name);
    if (PlayerSettings* player = FindManager<PlayerSettings>())
    {
        player->defaultScreenOrientation = 0;
        player->allowedAutorotateToPortrait = true;
        player->allowedAutorotateToPortraitUpsideDown = false;
        player->allowedAutorotateToLandscapeLeft = false;
        player->allowedAutorotateToLandscapeRight = false;
    }
    if (TimeManager* time = FindManager<TimeManager>())
        time->SetFixedDeltaTime(0.02f);
    if (PhysicsManager* physics = FindManager<PhysicsManager>())
    {
        physics->SetGravity(Vector3f(0, -20, 0));
        // The showroom's hit boxes are for taps only.
        for (int layer = 0; layer < 32; ++layer)
        {
            physics->SetIgnoreLayerCollision(kGameHitLayer, layer, true);
            if (layer != kGameBlobLayer)
                physics->SetIgnoreLayerCollision(kGameFlapLayer, layer, true);
        }
    }
    if (InputManager* input = FindManager<InputManager>())
    {
        std::vector<InputAxis>& axes = input->GetAxes();
        axes.erase(std::remove_if(axes.begin(), axes.end(),
                                  [](const InputAxis& axis) {
                                      return axis.m_Name != "Horizontal" && axis.m_Name != "Vertical" &&
                                             axis.m_Name != "Submit" && axis.m_Name != "Cancel";
                                  }),
                   axes.end());
    }
}
} // namespace

void DescribeGameData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "quavel", {"Assets/Scenes/Home.scene", "Assets/Scenes/Dusk.scene", "Assets/Scenes/Night.scene"});
    DescribeSettings();
    DescribeBuiltinResources(builder);
    DescribeSampleShaders(builder, kShared);

    Content content;
    content.preload = recipe::Make<PreloadData>("");
    builder.AddObject(kShared, *content.preload, 1);
    // Textures, materials, the atlas and font, sounds, the localization table and the settings asset.
    content.assets = DescribeGameAssets(builder, *content.preload);
    if (!DescribeContent(builder, content))
    {
        ErrorString("The game's prefab classes could not be found");
        return;
    }
    // The first scene of the build list lives in the main data, the next ones in "level0", "level1".
    const char* const files[kGameSceneCount] = {"mainData", "level0", "level1"};
    for (int i = 0; i < kGameSceneCount; ++i)
        DescribeScene(builder, content, files[i], ScenePalette(i), i);
}

bool BuildGameFolder(const std::string& folder) { return BuildDataFolder(folder, &DescribeGameData); }
