// The game's test level recipe.
#include "Tools/DataBuilder/GameTestsData.h"
#include "Tools/DataBuilder/GameSettingsData.h"

#include <algorithm>
#include <vector>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/IngameUI.h"
#include "Game/Move.h"
#include "Game/Play/Avatar.h"
#include "Game/Play/CameraCtrl.h"
#include "Game/Play/StartPlatform.h"
#include "Game/Showroom.h"
#include "Game/SoftBody/QuavelMesh.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

namespace
{
// A game script asset with its place in the start order, listed for preloading so behaviours find it.
MonoScript* GameTestScript(DataFileBuilder& builder, PreloadData& preload, const char* className)
{
    MonoScript* script = AddScriptAsset(builder, "sharedassets0.assets", className, "", zx::kGameImageName);
    script->SetExecutionOrder(game::ExecutionOrderOf(className));
    preload.m_Assets.push_back(PPtr<Object>(script));
    return script;
}

template <class T> T* GameTestInstance(DuruZizezodov* behaviour) { return static_cast<T*>(behaviour->GetInstance()); }

zx::Ref<api::GameObject> GameTestHandle(Transform& transform)
{
    return zx::Ref<api::GameObject>(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&transform.GetGameObject())));
}
// A cube of side 1 with rounded edges: each face a grid of quads whose points are pulled onto a rounded box
// (a box shrunk by the rounding radius, grown again by a sphere of that radius).
void BuildQuavelDropMesh(Mesh& mesh, int quads)
{
    const float rounding = 0.15f, inner = 0.5f - rounding;
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    const Vector3f axes[6][3] = {
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)}, {Vector3f(-1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
        {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1)}, {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},  {Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0)},
    };
    for (const auto& face : axes)
    {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int j = 0; j <= quads; ++j)
            for (int i = 0; i <= quads; ++i)
            {
                const float u = float(i) / float(quads), v = float(j) / float(quads);
                const Vector3f onCube = face[0] * 0.5f + face[1] * (u - 0.5f) + face[2] * (v - 0.5f);
                const Vector3f core(std::clamp(onCube.x, -inner, inner), std::clamp(onCube.y, -inner, inner),
                                    std::clamp(onCube.z, -inner, inner));
                const Vector3f out = NormalizeSafe(onCube - core, face[0]);
                vertices.push_back(core + out * rounding);
                normals.push_back(out);
                uvs.push_back(Vector2f(u, v));
            }
        for (int j = 0; j < quads; ++j)
            for (int i = 0; i < quads; ++i)
            {
                const uint32_t a = first + uint32_t(j * (quads + 1) + i), b = a + 1, c = a + uint32_t(quads + 1), d = c + 1;
                for (uint32_t index : {a, c, b, b, c, d})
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

Shader* FindQuavelDropShader()
{
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(kShaderClassID, &shaders, false);
    for (Object* shader : shaders)
        if (static_cast<Shader*>(shader)->GetScriptClassName() == builtinshaders::kSampleColorShaderName)
            return static_cast<Shader*>(shader);
    return nullptr;
}

// The drop level: a camera looking at the box from the front, the box (a collider only, so that the picture
// shows the quavel alone), and the quavel above it.
struct QuavelLook
{
    Mesh* mesh = nullptr;
    Velto::Material* material = nullptr;
};

// A flat-coloured material of the sample colour shader.
Velto::Material* GameTestMaterial(DataFileBuilder& builder, const char* name, const ColorRGBAf& color)
{
    Velto::Material* material = recipe::Make<Velto::Material>(name);
    material->SetShader(FindQuavelDropShader());
    material->SetColor(Tintforge::FastPropertyName("_Color"), color);
    builder.AddObject("sharedassets0.assets", *material);
    return material;
}

// The rounded cube and its orange material, shared by the levels.
QuavelLook DescribeQuavelLook(DataFileBuilder& builder)
{
    DescribeSampleShaders(builder, "sharedassets0.assets");
    QuavelLook look;
    look.mesh = recipe::Make<Mesh>("Rounded Cube");
    BuildQuavelDropMesh(*look.mesh, kQuavelDropQuads);
    builder.AddObject("sharedassets0.assets", *look.mesh);
    look.material = GameTestMaterial(builder, "Quavel", ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f));
    return look;
}

void DescribeQuavelDropLevel(DataFileBuilder& builder, MonoScript* quavelScript, const char* level, const QuavelLook& look)
{
    Mesh* mesh = look.mesh;
    Velto::Material* material = look.material;
    Transform* cameraObject = recipe::AddGameObject(builder, level, "Drop Camera", nullptr);
    cameraObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1.5f, -6));
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *cameraObject);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetFov(40.0f);

    Transform* box = recipe::AddGameObject(builder, level, "Box", nullptr);
    box->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kQuavelDropBoxTop - 0.5f, 0));
    recipe::AddComponent<BoxCollider>(builder, level, *box)->SetSize(Vector3f(4, 1, 4));

    Transform* quavel = recipe::AddGameObject(builder, level, "Quavel", nullptr);
    quavel->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kQuavelDropBoxTop + kQuavelDropHeight + 0.5f, 0));
    recipe::AddComponent<MeshFilter>(builder, level, *quavel)->SetSharedMesh(mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, level, *quavel);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    auto* body = GameTestInstance<game::QuavelMesh>(AddScriptBehaviour(builder, level, *quavel, *quavelScript));
    if (body == nullptr)
    {
        ErrorString("The game's soft body class could not be found");
        return;
    }
    body->m_SourceMesh = zx::Ref<api::Mesh>(static_cast<api::Mesh*>(Scripting::ScriptingWrapperFor(mesh)));
    body->m_Stiffness = kQuavelDropStiffness;
    body->m_DampingRatio = kQuavelDropDamper;
    body->m_Drag = kQuavelDropDrag;
    // The default locks all three translations, which would hold the body in the air.
    body->m_LockTranslationY = false;
}
template <class T> zx::Ref<T> GameTestRef(Object* native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(native)));
}

// The mini level: the start platform, the quavel with its avatar on it, the hazard below, the camera rig
// above, the screen controller (its run flags left for the test to set) and the showroom with the effect
// prefabs, which wait far below.
void DescribeMiniLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript* quavelScript,
                       MonoScript* showroomScript, const char* level, const QuavelLook& look)
{
    MonoScript* screenScript = GameTestScript(builder, preload, "IngameUI");
    MonoScript* platformScript = GameTestScript(builder, preload, "StartPlatform");
    MonoScript* avatarScript = GameTestScript(builder, preload, "Avatar");
    MonoScript* cameraScript = GameTestScript(builder, preload, "CameraCtrl");
    MonoScript* hazardScript = GameTestScript(builder, preload, "DeathSomething");

    Transform* rig = recipe::AddGameObject(builder, level, "Mini Camera", nullptr);
    rig->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniCameraHeight, -7));
    rig->SetLocalRotationOnCompareWithoutNotification(EulerToQuaternion(Vector3f(8.0f, 0, 0) * kDeg2Rad));
    rig->GetGameObject().SetTag(kMainCameraTag);
    Camera* camera = recipe::AddComponent<Camera>(builder, level, *rig);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetFov(40.0f);
    auto* follow = GameTestInstance<game::CameraCtrl>(AddScriptBehaviour(builder, level, *rig, *cameraScript));

    Transform* hazardObject = recipe::AddGameObject(builder, level, "Hazard", nullptr);
    hazardObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniHazardStart, 0));
    auto* hazard = GameTestInstance<game::DeathSomething>(AddScriptBehaviour(builder, level, *hazardObject, *hazardScript));

    Transform* screen = recipe::AddGameObject(builder, level, "IngameUI", nullptr);
    AddScriptBehaviour(builder, level, *screen, *screenScript);

    zx::Ref<game::AvatarSettings> effects = zx::New<game::AvatarSettings>();
    const char* const effectNames[] = {"death01", "death03", "death03_middle", "splash", "splash_middle", "tail"};
    zx::Ref<api::GameObject>* const effectSlots[] = {&effects->death01, &effects->death03, &effects->death03_middle,
                                                     &effects->splash,  &effects->splash_middle, &effects->tail};
    for (int i = 0; i < 6; ++i)
    {
        Transform* prefab = recipe::AddGameObject(builder, level, effectNames[i], nullptr);
        prefab->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -100, 0));
        *effectSlots[i] = GameTestHandle(*prefab);
    }
    effects->material = GameTestRef<api::Material>(look.material);
    Transform* showroomObject = recipe::AddGameObject(builder, level, "Showroom", nullptr);
    auto* showroom = GameTestInstance<game::Showroom>(AddScriptBehaviour(builder, level, *showroomObject, *showroomScript));

    Transform* platformObject = recipe::AddGameObject(builder, level, "Start Platform", nullptr);
    platformObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -0.25f, 0));
    platformObject->SetLocalScaleOnCompareWithoutNotification(Vector3f(3, 0.5f, 2));
    recipe::AddComponent<MeshFilter>(builder, level, *platformObject)->SetSharedMesh(look.mesh);
    MeshRenderer* platformRenderer = recipe::AddComponent<MeshRenderer>(builder, level, *platformObject);
    platformRenderer->SetMaterialCount(1);
    recipe::AddComponent<BoxCollider>(builder, level, *platformObject);
    auto* platform = GameTestInstance<game::StartPlatform>(AddScriptBehaviour(builder, level, *platformObject, *platformScript));
    Transform* pivot = recipe::AddGameObject(builder, level, "Pivot", platformObject);
    pivot->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 4, 0));

    // Component order: MeshFilter, MeshRenderer, QuavelMesh, Avatar.
    Transform* quavel = recipe::AddGameObject(builder, level, "Quavel", nullptr);
    quavel->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kMiniQuavelStart, 0));
    recipe::AddComponent<MeshFilter>(builder, level, *quavel)->SetSharedMesh(look.mesh);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, level, *quavel);
    renderer->SetMaterialCount(1);
    auto* body = GameTestInstance<game::QuavelMesh>(AddScriptBehaviour(builder, level, *quavel, *quavelScript));
    auto* avatar = GameTestInstance<game::Avatar>(AddScriptBehaviour(builder, level, *quavel, *avatarScript));
    if (!follow || !hazard || !showroom || !platform || !body || !avatar)
    {
        ErrorString("The game's play classes could not be found");
        return;
    }
    showroom->avatarSettings = effects;
    showroom->platformMaterial = GameTestRef<api::Material>(GameTestMaterial(builder, "Platform", ColorRGBAf(0.3f, 0.6f, 1.0f, 1.0f)));

    follow->blendSpeed = 1.0f;
    follow->maxOffsetFromAvatar = 5.0f;
    follow->maxOffsetFromAvatarWhenDead = 20.0f;
    follow->blendSpeedWhenDead = 1.0f;
    follow->headUpBlendSpeed = 2.0f;

    hazard->minDistance = 0.0f;
    hazard->maxDistance = 4.0f;
    hazard->minSpeed = kMiniHazardSpeed;
    hazard->maxSpeed = kMiniHazardSpeed;
    hazard->slowdownSpeed = 1.0f;

    platform->pivot = GameTestRef<api::Transform>(pivot);
    platform->moveUpTime = 1.0f;
    platform->startSpeed = 2.0f;
    platform->maxSpeed = 4.0f;
    platform->speedOver = 1.0f;
    platform->acceleration = 4.0f;
    platform->points = 10;

    body->m_SourceMesh = GameTestRef<api::Mesh>(look.mesh);
    body->m_Stiffness = kQuavelDropStiffness;
    body->m_DampingRatio = kQuavelDropDamper;
    body->m_Drag = kQuavelDropDrag;
    // A heavy centre keeps most of the take-off the avatar gives it.
    body->m_Mass = 0.1f;
    body->m_CentralMass = 2.0f;
    // The central body keeps to the vertical: x and z locked, y free.
    body->m_LockTranslationX = true;
    body->m_LockTranslationY = false;
    body->m_LockTranslationZ = true;

    avatar->mesh = zx::Ref<game::QuavelMesh>(body);
    avatar->strength = kMiniJumpStrength;
    avatar->height = 1.0f;
    avatar->jumpAttemptDelay = 0.15f;
    avatar->jumpSounds = game::Avatar::Clips::New(0);
    avatar->landingSounds = game::Avatar::Clips::New(0);
    avatar->deathSounds = game::Avatar::Clips::New(0);
}
} // namespace

void DescribeGameTestsData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "Game Tests", {"Assets/GameTests.scene", "Assets/QuavelDrop.scene", "Assets/MiniLevel.scene"});
    DescribeBuiltinResources(builder);
    DescribeGameSettingsAsset(builder);

    // No camera: the level is about state, and the player runs headless.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* stateScript = GameTestScript(builder, *preload, "GameState");
    MonoScript* showroomScript = GameTestScript(builder, *preload, "Showroom");
    MonoScript* moveScript = GameTestScript(builder, *preload, "Move");

    Transform* stateObject = recipe::AddGameObject(builder, "mainData", "GameState", nullptr);
    auto* state = GameTestInstance<game::GameState>(AddScriptBehaviour(builder, "mainData", *stateObject, *stateScript));
    Transform* coin = recipe::AddGameObject(builder, "mainData", "Coin", nullptr);
    Transform* showroomObject = recipe::AddGameObject(builder, "mainData", "Showroom", nullptr);
    auto* showroom = GameTestInstance<game::Showroom>(AddScriptBehaviour(builder, "mainData", *showroomObject, *showroomScript));
    Transform* piece = recipe::AddGameObject(builder, "mainData", "Piece", nullptr);
    Transform* pieceCollider = recipe::AddGameObject(builder, "mainData", "PieceCollider", piece);
    recipe::AddComponent<BoxCollider>(builder, "mainData", *pieceCollider)->SetSize(Vector3f(4, 1, 1));
    auto* move = GameTestInstance<game::Move>(AddScriptBehaviour(builder, "mainData", *piece, *moveScript));
    if (state == nullptr || showroom == nullptr || move == nullptr)
    {
        ErrorString("The game's script classes could not be found");
        return;
    }
    state->quavelCost = kGameTestsQuavelCost;
    state->headStartCost = kGameTestsHeadStartCost;
    showroom->avatarSettings = zx::New<game::AvatarSettings>();
    showroom->avatarSettings->coin01 = GameTestHandle(*coin);
    showroom->avatarSettings->tail = GameTestHandle(*coin);
    move->height = 1.5f;
    const QuavelLook look = DescribeQuavelLook(builder);
    MonoScript* quavelScript = GameTestScript(builder, *preload, "QuavelMesh");
    DescribeQuavelDropLevel(builder, quavelScript, "level0", look);
    DescribeMiniLevel(builder, *preload, quavelScript, showroomScript, "level1", look);
}

bool BuildGameTestsFolder(const std::string& folder) { return BuildDataFolder(folder, &DescribeGameTestsData); }
