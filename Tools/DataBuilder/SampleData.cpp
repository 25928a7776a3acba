// The sample Data folder's recipe: scene objects in the main data and the first level (a ball with a body
// over a floor), script assets and a physic material in the two shared asset files.
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/TerrainAssetData.h"

#include <cmath>
#include <iterator>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayout.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Terrain/ScriptApi/TerrainClasses.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Animation/Avatar.h"
#include "Tools/DataBuilder/AvatarData.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/LitSampleData.h"
#include "Tools/DataBuilder/OcclusionSampleData.h"
#include "Tools/DataBuilder/OwnLevels.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/MaterialData.h"
#include "Tools/DataBuilder/NavMeshData.h"
#include "Tools/DataBuilder/RenderTestData.h"
#include "Tools/DataBuilder/SampleLevelLooks.h"
#include "Tools/DataBuilder/ShaderData.h"
#include "Tools/DataBuilder/SoftBody2DData.h"
#include "Tools/DataBuilder/SoftBodyData.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/DataBuilder/TextureData.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
using recipe::AddComponent;
using recipe::AddGameObject;
using recipe::Make;

// The first level's physics: the player is a ball with a body that drops onto the ground's box, whose
// material lives in the first shared asset file.
void DescribeSamplePhysics(DataFileBuilder& builder, Transform& player, Transform& ground)
{
    // Beside the 2D corner and nearer the camera, high enough that its fall shows.
    player.SetLocalPositionOnCompareWithoutNotification(Vector3f(-3, 4, -2));
    ground.SetLocalPositionOnCompareWithoutNotification(Vector3f(0, -0.5f, 0));
    AddComponent<Rigidbody>(builder, "level0", player);
    AddComponent<SphereCollider>(builder, "level0", player);
    PhysicMaterial* material = Make<PhysicMaterial>("Ground");
    material->Reset();
    material->dynamicFriction = 0.6f;
    builder.AddObject("sharedassets0.assets", *material);
    BoxCollider* floor = AddComponent<BoxCollider>(builder, "level0", ground);
    floor->SetSize(Vector3f(20, 1, 20));
    floor->SetMaterial(material);
}

// The first level's 2D corner: a crate on a rigid body that falls onto a floor, with a bouncy material
// from the shared assets. Returns the crate's body.
Rigidbody2D* Describe2DPhysics(DataFileBuilder& builder)
{
    PhysicsMaterial2D* bouncy = Make<PhysicsMaterial2D>("Bouncy");
    bouncy->SetFriction(0.3f);
    bouncy->SetBounciness(0.5f);
    builder.AddObject("sharedassets0.assets", *bouncy);

    Transform* crate = AddGameObject(builder, "level0", "Crate", nullptr);
    crate->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 4, 0));
    Rigidbody2D* body = AddComponent<Rigidbody2D>(builder, "level0", *crate);
    body->SetMass(2.0f);
    BoxCollider2D* box = AddComponent<BoxCollider2D>(builder, "level0", *crate);
    box->SetMaterial(bouncy);

    Transform* floor = AddGameObject(builder, "level0", "Floor", nullptr);
    BoxCollider2D* ground = AddComponent<BoxCollider2D>(builder, "level0", *floor);
    ground->SetSize(Vector2f(20, 1));
    return body;
}

// Written after the level's other objects so their local identifiers stay: a kinematic hook above the
// crate that holds it on a spring.
void Describe2DSpring(DataFileBuilder& builder, Rigidbody2D& crate)
{
    Transform* hook = AddGameObject(builder, "level0", "Hook", nullptr);
    hook->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 7, 0));
    Rigidbody2D* body = AddComponent<Rigidbody2D>(builder, "level0", *hook);
    body->m_IsKinematic = true;
    SpringJoint2D* spring = AddComponent<SpringJoint2D>(builder, "level0", *hook);
    spring->m_ConnectedRigidBody = PPtr<Rigidbody2D>(&crate);
    spring->m_Distance = 2.5f;
    spring->m_DampingRatio = 0.3f;
    spring->m_Frequency = 2.0f;
}

// The sample colour shader the built-in resources described, or null.
Shader* FindSampleColorShader()
{
    Shader* found = nullptr;
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(kShaderClassID, &shaders, false);
    for (Object* shader : shaders)
        if (static_cast<Shader*>(shader)->GetScriptClassName() == builtinshaders::kSampleColorShaderName)
            found = static_cast<Shader*>(shader);
    return found;
}

// Written last: the level's player and ground are drawn with the sample colour shader, the player as the
// shared cube and the ground as the top face of its box; meshes and materials join the shared assets.
void DescribeSampleLevelLooks(DataFileBuilder& builder, Transform& player, Transform& ground, Mesh& cube)
{
    Shader* unlit = FindSampleColorShader();
    Mesh* top = Make<Mesh>("Ground Top");
    const Vector3f corners[4] = {Vector3f(-10, 0.5f, -10), Vector3f(-10, 0.5f, 10), Vector3f(10, 0.5f, 10),
                                 Vector3f(10, 0.5f, -10)};
    BuildQuadMesh(*top, corners);
    builder.AddObject("sharedassets0.assets", *top);
    struct Look
    {
        Transform* transform;
        Mesh* mesh;
        const char* material;
        ColorRGBAf colour;
    } const looks[] = {{&player, &cube, "Player", ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f)},
                       {&ground, top, "Ground", ColorRGBAf(0.35f, 0.55f, 0.3f, 1.0f)}};
    for (const Look& look : looks)
    {
        Velto::Material* material = Make<Velto::Material>(look.material);
        material->SetShader(unlit);
        material->SetColor(Tintforge::FastPropertyName("_Color"), look.colour);
        builder.AddObject("sharedassets0.assets", *material);
        AddComponent<MeshFilter>(builder, "level0", *look.transform)->SetSharedMesh(look.mesh);
        MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, "level0", *look.transform);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
        // The ground takes the player's shadow but casts none.
        renderer->SetCastShadows(look.transform != &ground);
    }
}

// The half width and height of a scene object's collider as the soft-body levels' cameras see it (the 3D
// centre has none and gets a small square); false for an object without a body or a collider.
bool SoftBodyLookExtent(Velto::GameObject& go, Vector2f& half)
{
    if (auto* circle = static_cast<CircleCollider2D*>(go.QueryComponentImplementation(kCircleCollider2DClassID)))
        half = Vector2f(circle->GetRadius(), circle->GetRadius());
    else if (auto* box2D = static_cast<BoxCollider2D*>(go.QueryComponentImplementation(kBoxCollider2DClassID)))
        half = Vector2f(box2D->GetSize().x * 0.5f, box2D->GetSize().y * 0.5f);
    else if (auto* sphere = static_cast<SphereCollider*>(go.QueryComponentImplementation(kSphereColliderClassID)))
        half = Vector2f(sphere->GetRadius(), sphere->GetRadius());
    else if (auto* box = static_cast<BoxCollider*>(go.QueryComponentImplementation(kBoxColliderClassID)))
        half = Vector2f(box->GetSize().x * 0.5f, box->GetSize().y * 0.5f);
    else if (go.QueryComponentImplementation(kRigidbodyClassID) != nullptr)
        half = Vector2f(0.1f, 0.1f);
    else
        return false;
    return true;
}

// Written last in a soft-body level, so its objects keep their places: every body and collider drawn in the
// sample colour shader as a flat rectangle of its collider's size facing the level's camera, the soft body
// orange, the platform green and the floor grey.
void DescribeSoftBodyLooks(DataFileBuilder& builder, const char* level)
{
    Shader* unlit = FindSampleColorShader();
    Velto::Material* materials[3];
    const char* const names[3] = {"Soft Body", "Soft Body Platform", "Soft Body Floor"};
    const ColorRGBAf colours[3] = {ColorRGBAf(1.0f, 0.5f, 0.1f, 1.0f), ColorRGBAf(0.35f, 0.55f, 0.3f, 1.0f),
                                   ColorRGBAf(0.4f, 0.4f, 0.45f, 1.0f)};
    for (int i = 0; i < 3; ++i)
    {
        materials[i] = Make<Velto::Material>(names[i]);
        materials[i]->SetShader(unlit);
        materials[i]->SetColor(Tintforge::FastPropertyName("_Color"), colours[i]);
        builder.AddObject(level, *materials[i]);
    }
    for (Object* object : builder.GetObjects(level))
    {
        Vector2f half;
        if (object->GetClassID() != kGameObjectClassID || !SoftBodyLookExtent(*static_cast<Velto::GameObject*>(object), half))
            continue;
        Velto::GameObject& go = *static_cast<Velto::GameObject*>(object);
        const std::string name = go.GetName();
        Mesh* mesh = Make<Mesh>((name + " Look").c_str());
        const Vector3f corners[4] = {Vector3f(-half.x, -half.y, 0), Vector3f(-half.x, half.y, 0),
                                     Vector3f(half.x, half.y, 0), Vector3f(half.x, -half.y, 0)};
        BuildQuadMesh(*mesh, corners);
        builder.AddObject(level, *mesh);
        AddComponent<MeshFilter>(builder, level, go.GetTransform())->SetSharedMesh(mesh);
        MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, level, go.GetTransform());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(materials[name == "Platform" ? 1 : name == "Floor" ? 2 : 0]), 0);
    }
}

void PutSampleToneLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

// Half a second of a 440 Hz tone as a mono 16-bit WAV file at 44.1 kHz.
std::vector<uint8_t> MakeSampleToneWav()
{
    const uint32_t rate = 44100, frames = rate / 2, dataBytes = frames * 2;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutSampleToneLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutSampleToneLE(out, 16, 4);
    PutSampleToneLE(out, 1, 2); // PCM
    PutSampleToneLE(out, 1, 2); // mono
    PutSampleToneLE(out, rate, 4);
    PutSampleToneLE(out, rate * 2, 4);
    PutSampleToneLE(out, 2, 2);
    PutSampleToneLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutSampleToneLE(out, dataBytes, 4);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const double value = 12000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / rate);
        PutSampleToneLE(out, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
    }
    return out;
}

namespace
{
// The directional light of the main scene, and every level's render settings and halo manager.
void DescribeSampleLighting(DataFileBuilder& builder, Transform& sun)
{
    sun.SetLocalRotationSafe(EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * (3.14159265f / 180.0f)));
    Light* light = AddComponent<Light>(builder, "mainData", sun);
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBAf(1.0f, 0.96f, 0.84f, 1.0f));
    light->SetIntensity(0.5f);
    for (const char* level : {"mainData", "level0", "level1", "level2", "level3", "level4", "level5"})
    {
        RenderSettings* settings = Make<RenderSettings>("RenderSettings");
        settings->Reset();
        builder.AddObject(level, *settings);
        builder.AddObject(level, *Make<HaloManager>("HaloManager"));
    }
}
// The shadow test level: a cube floating over a floor that takes shadows but casts none, lit by a
// directional, a spot and a point light, all with shadows of `shadowType` (1 hard, 2 soft), seen forward or
// through the light pre-pass; its own render settings, halo manager and navigation settings like every level.
void DescribeShadowTestLevel(DataFileBuilder& builder, const char* level, int shadowType, bool prePass)
{
    // Lit by the built-in "Diffuse" shader, so the lights and the cube's shadows show; the sample colour
    // shader stands in when the built-in resources lack it.
    Shader* shader = FindSampleColorShader();
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == "Diffuse")
            shader = static_cast<Shader*>(object);
    Mesh* floorMesh = Make<Mesh>("Shadow Floor");
    const Vector3f corners[4] = {Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, 5), Vector3f(5, 0, -5)};
    BuildQuadMesh(*floorMesh, corners);
    const Vector3f up[4] = {Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, 1, 0)};
    floorMesh->SetNormals(up, 4);
    builder.AddObject(level, *floorMesh);
    Mesh* cubeMesh = Make<Mesh>("Shadow Cube");
    BuildCubeMesh(*cubeMesh);
    builder.AddObject(level, *cubeMesh);
    Velto::Material* material = Make<Velto::Material>("Shadow Test");
    material->SetShader(shader);
    material->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f));
    builder.AddObject(level, *material);
    struct Shape
    {
        const char* name;
        Mesh* mesh;
        Vector3f position;
        bool casts;
    } const shapes[] = {{"Floor", floorMesh, Vector3f(0, 0, 0), false}, {"Cube", cubeMesh, Vector3f(0, 1.5f, 0), true}};
    for (const Shape& shape : shapes)
    {
        Transform* transform = AddGameObject(builder, level, shape.name, nullptr);
        transform->SetLocalPositionOnCompareWithoutNotification(shape.position);
        AddComponent<MeshFilter>(builder, level, *transform)->SetSharedMesh(shape.mesh);
        MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, level, *transform);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
        renderer->SetCastShadows(shape.casts);
        renderer->SetReceiveShadows(true);
    }
    // Intensities that keep the lit floor and cube below white in every channel under the ambient 0.1 (a
    // clipped channel hides a shadow in it): at full intensity the sun alone lights the floor's red to
    // 0.8 x 2 x 0.87 = 1.39. The spot is aimed at the cube's centre (pitched down atan(2.5 / 2) towards -x),
    // its cone 80 degrees wide and its range 16; the point light's range is 16 too. So each light still adds
    // 20 to 40 levels where its shadow's longer sides lie on the floor, and all three shadows show.
    // The maps are very high resolution: at the quality level's medium resolution the sun's map (512 texels
    // over the 51.5 units of the stable fit at 480 x 320) puts about 2.8 screen pixels on a texel here, and
    // hard edges step. The bias of 0.025 (the default is 0.05) is small enough that the caster pass's slope
    // offset is what keeps the cube's front face, at a slant to the sun, from shadowing itself (without the
    // offset it speckles at 480 x 320), and large enough that the face's top row stays lit at 160 x 120.
    struct Lamp
    {
        const char* name;
        int type;
        Vector3f position;
        Vector3f eulerDegrees;
        float intensity;
        float range;
    } const lamps[] = {{"Shadow Sun", kLightDirectional, Vector3f(0, 5, 0), Vector3f(60, 30, 0), 0.25f, 8.0f},
                       {"Shadow Spot", kLightSpot, Vector3f(2, 4, 0), Vector3f(51.34f, -90, 0), 0.6f, 16.0f},
                       {"Shadow Lamp", kLightPoint, Vector3f(-2, 3, 0), Vector3f(0, 0, 0), 0.4f, 16.0f}};
    for (const Lamp& lamp : lamps)
    {
        Transform* transform = AddGameObject(builder, level, lamp.name, nullptr);
        transform->SetLocalPositionOnCompareWithoutNotification(lamp.position);
        transform->SetLocalRotationSafe(EulerToQuaternion(lamp.eulerDegrees * (3.14159265f / 180.0f)));
        Light* light = AddComponent<Light>(builder, level, *transform);
        light->SetType(lamp.type);
        light->SetRange(lamp.range);
        light->SetSpotAngle(80.0f);
        light->SetIntensity(lamp.intensity);
        light->GetShadowsWritable().m_Type = shadowType;
        light->GetShadowsWritable().m_Resolution = 3;
        light->GetShadowsWritable().m_Bias = 0.025f;
    }
    RenderSettings* settings = Make<RenderSettings>("RenderSettings");
    settings->Reset();
    settings->SetAmbientLight(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f));
    builder.AddObject(level, *settings);
    builder.AddObject(level, *Make<HaloManager>("HaloManager"));
    builder.AddObject(level, *MakeNavMeshSettings(nullptr));
    // Its own camera (a level replaces the main scene's), written last so the objects above keep their places:
    // behind the cube and above it, looking down at the floor's middle.
    Transform* camera = AddGameObject(builder, level, kShadowCameraName, nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 6, -8));
    camera->SetLocalRotationSafe(EulerToQuaternion(Vector3f(36.87f, 0, 0) * (3.14159265f / 180.0f)));
    Camera* view = AddComponent<Camera>(builder, level, *camera);
    view->SetClearFlags(Camera::kSolidColor);
    view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
    view->SetNear(0.5f);
    view->SetFar(40.0f);
    view->SetRenderingPath(prePass ? kRenderPathPrePass : kRenderPathForward);
    camera->GetGameObject().SetTag(kMainCameraTag);
}
} // namespace

void RegisterSampleDataClasses()
{
    RegisterClass_CapsuleCollider();
}

namespace
{
// A diamond sprite whose render mesh is traced from its texture's alpha, drawn in the main scene by a
// sprite renderer through a copy of the default sprite shader. Appended after everything else.
void DescribeSampleSprite(DataFileBuilder& builder)
{
    const int side = 16;
    Texture2D* texture = Make<Texture2D>("Diamond");
    texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            uint8_t* texel = texture->GetRawImageData() + (y * side + x) * 4;
            const bool inside = std::abs(2 * x + 1 - side) + std::abs(2 * y + 1 - side) <= side;
            texel[0] = 255;
            texel[1] = uint8_t(128 + 8 * y);
            texel[2] = uint8_t(16 * x);
            texel[3] = inside ? 255 : 0;
        }
    builder.AddObject("sharedassets0.assets", *texture);

    Sprite* sprite = Make<Sprite>("Diamond");
    sprite->m_Rect = Rectf(0, 0, float(side), float(side));
    sprite->m_PixelsToUnits = float(side);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texture;
    rd.textureRect = sprite->m_Rect;
    rd.settingsRaw = kSpriteGenerateUVs;
    GenerateSpriteOutline(texture, sprite->m_PixelsToUnits, sprite->m_Rect, sprite->m_Offset, 0.5f, 0, true, 1, 1,
                          nullptr, &rd.vertices, &rd.indices, nullptr, &rd.uvTransform);
    builder.AddObject("sharedassets0.assets", *sprite);

    Shader* shader = Make<Shader>("");
    shader->SetShaderScript(builtinshaders::GetSpriteShaderText());
    builder.AddObject("sharedassets0.assets", *shader);
    Velto::Material* material = Make<Velto::Material>("Sprite Material");
    material->SetShader(shader);
    builder.AddObject("sharedassets0.assets", *material);

    Transform* shown = AddGameObject(builder, "mainData", "Diamond", nullptr);
    shown->SetLocalPositionOnCompareWithoutNotification(Vector3f(2, 1, 0));
    SpriteRenderer* renderer = AddComponent<SpriteRenderer>(builder, "mainData", *shown);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    renderer->SetSprite(sprite);
    renderer->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 0.9f));
}

// A text mesh above the scene in the built-in font (it names no font of its own), drawn with that font's
// material; written after the main data's other objects.
void DescribeSampleTitle(DataFileBuilder& builder)
{
    Transform* title = AddGameObject(builder, "mainData", "Title", nullptr);
    title->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 3, 0));
    MeshRenderer* renderer = AddComponent<MeshRenderer>(builder, "mainData", *title);
    std::vector<Object*> fonts;
    Object::FindObjectsOfType(kFontClassID, &fonts, true);
    for (Object* object : fonts)
        if (static_cast<Font*>(object)->IsDynamic())
        {
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(static_cast<Font*>(object)->m_DefaultMaterial, 0);
            break;
        }
    TextMesh* text = AddComponent<TextMesh>(builder, "mainData", *title);
    text->m_Text = "Velto";
    text->m_Anchor = kTextAnchorMiddleCenter;
    text->m_Alignment = kTextAlignCenter;
    text->m_CharacterSize = 0.25f;
}
} // namespace

namespace
{
// The ninth level: a ball dropped onto the slope of a valley terrain (33 x 33 samples, 32 m a side, 20 m
// high, the valley floor along z at x = 16) whose collider carries capsules for its trees. The terrain and
// the inactive tree prefab live in the level's own shared asset file.
void DescribeTerrainDropLevel(DataFileBuilder& builder, const char* level, const char* assets, const char* preloadAssets)
{
    Velto::GameObject* tree = Make<Velto::GameObject>("Valley Tree");
    Transform* treeTransform = static_cast<Transform*>(
        Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    Velto::GameObject::AddComponentInternal(*tree, *treeTransform);
    CapsuleCollider* trunk = static_cast<CapsuleCollider*>(
        Object::Produce(CapsuleCollider::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    trunk->Reset();
    trunk->SetRadius(0.4f);
    trunk->SetHeight(3);
    trunk->SetCenter(Vector3f(0, 1.5f, 0));
    Velto::GameObject::AddComponentInternal(*tree, *trunk);

    TerrainData* terrain = Make<TerrainData>("Valley");
    std::vector<SInt16> heights(33 * 33);
    for (int x = 0; x < 33; ++x)
        for (int z = 0; z < 33; ++z)
            heights[size_t(x) * 33 + size_t(z)] = SInt16(std::abs(x - 16) * 1000);
    terrain->GetHeightmap().SetScale(Vector3f(1, 20, 1));
    terrain->GetHeightmap().SetHeights(1, heights);
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    trees.GetTreePrototypes()[0].prefab = tree;
    // On both slopes, clear of the ball's line at z = 16.
    for (const Vector3f& at : {Vector3f(0.3f, 0, 0.2f), Vector3f(0.7f, 0, 0.2f), Vector3f(0.3f, 0, 0.8f),
                               Vector3f(0.7f, 0, 0.8f)})
    {
        TreeInstance instance;
        instance.position = at;
        trees.GetInstances().push_back(instance);
    }
    trees.RecalculateTreePositions();
    builder.AddObject(assets, *terrain);
    builder.AddObject(assets, *tree);
    builder.AddObject(assets, *treeTransform);
    builder.AddObject(assets, *trunk);
    // What a user sees of it: splats, boxes for the trees and grass blades.
    AddTerrainLooks(builder, assets, *terrain, tree);

    Transform* ground = AddGameObject(builder, level, "Valley", nullptr);
    AddComponent<TerrainCollider>(builder, level, *ground)->SetTerrainData(terrain);
    Transform* ball = AddGameObject(builder, level, "Ball", nullptr);
    ball->SetLocalPositionOnCompareWithoutNotification(Vector3f(10.5f, 8, 16));
    AddComponent<Rigidbody>(builder, level, *ball);
    AddComponent<SphereCollider>(builder, level, *ball)->SetRadius(0.5f);
    RenderSettings* settings = Make<RenderSettings>("RenderSettings");
    settings->Reset();
    builder.AddObject(level, *settings);
    builder.AddObject(level, *Make<HaloManager>("HaloManager"));
    builder.AddObject(level, *MakeNavMeshSettings(nullptr));

    // The valley's terrain component: a behaviour of the built-in "Terrain" script, which the script manager
    // lists so that terrains added from code name the same asset.
    MonoScript* terrainScript = nullptr;
    std::vector<Object*> scripts;
    Object::FindObjectsOfType(kMonoScriptClassID, &scripts, false);
    for (Object* object : scripts)
    {
        MonoScript* script = static_cast<MonoScript*>(object);
        if (script->GetScriptClassName() == "Terrain" && script->GetNameSpace() == kEngineNameSpace)
            terrainScript = script;
    }
    MonoManager* scriptManager = GetMonoManagerPtr();
    if (!terrainScript || !scriptManager)
    {
        ErrorString("The terrain level needs the built-in Terrain script and the script manager");
        return;
    }
    scriptManager->GetMonoScriptManager().RegisterRuntimeScript(terrainScript);
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, level, *ground, *terrainScript);
    api::Terrain* component = static_cast<api::Terrain*>(behaviour->GetInstance());
    if (!component)
    {
        ErrorString("The engine's Terrain script class could not be found");
        return;
    }
    component->m_TerrainData = zx::Ref<api::TerrainData>(static_cast<api::TerrainData*>(Scripting::ScriptingWrapperFor(terrain)));
    // A coarser surface than the default, so a load shows the stored settings rather than the constructor's.
    component->m_HeightmapPixelError = 8.0f;
    // A behaviour finds its script only when the script is already in memory: the level's preload list
    // names the built-in script, so a level load reads it before the behaviour.
    PreloadData* preload = Make<PreloadData>("");
    preload->m_Assets.push_back(PPtr<Object>(terrainScript));
    builder.AddObject(preloadAssets, *preload, 1);

    // A camera over the valley's near end looking up it, and the sun.
    Transform* camera = AddGameObject(builder, level, "Valley Camera", nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(16, 22, -12));
    camera->SetLocalRotationSafe(EulerToQuaternion(Vector3f(35.0f, 0.0f, 0.0f) * (3.14159265f / 180.0f)));
    AddComponent<Camera>(builder, level, *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);
    Transform* sun = AddGameObject(builder, level, "Valley Sun", nullptr);
    sun->SetLocalRotationSafe(EulerToQuaternion(Vector3f(50.0f, -30.0f, 0.0f) * (3.14159265f / 180.0f)));
    Light* light = AddComponent<Light>(builder, level, *sun);
    light->SetType(kLightDirectional);
    light->SetIntensity(0.6f);
}
} // namespace

BuildSettings& DescribeMainDataManagers(DataFileBuilder& builder, const char* productName,
                                        const std::vector<std::string>& levels)
{
    // The settings managers: the player reads them from the main data before anything else.
    PlayerSettings* player = Make<PlayerSettings>("PlayerSettings");
    player->companyName = "Velto";
    player->productName = productName;
    builder.AddObject("mainData", *player);
    builder.AddObject("mainData", *Make<TimeManager>("TimeManager"));
    QualitySettings* quality = Make<QualitySettings>("QualitySettings");
    quality->Reset();
    builder.AddObject("mainData", *quality);
    BuildSettings* build = Make<BuildSettings>("BuildSettings");
    build->levels = levels;
    build->m_Version = "1.0.0f1";
    builder.AddObject("mainData", *build);
    // Start-up preloads these with the settings above, and makes from code any global manager the main
    // data lacks; their stored forms hold what Reset gives them (the navigation layers' table).
    MonoManager* scriptManager = nullptr;
    for (int classID : {kInputManagerClassID, kGraphicsSettingsClassID, kTagManagerClassID, kAudioManagerClassID,
                        kScriptMapperClassID, kMonoManagerClassID, kDelayedCallManagerClassID,
                        kPhysicsManagerClassID, kResourceManagerClassID, kNavMeshLayersClassID,
                        kPhysics2DSettingsClassID})
    {
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        manager->Reset();
        builder.AddObject("mainData", *manager);
        if (classID == kMonoManagerClassID)
            scriptManager = static_cast<MonoManager*>(manager);
    }
    // The script runtime starts as the player starts it, and the script manager opens every script image
    // now, so the recipes can make script behaviours with their fields; the builder stores only the
    // assemblies the content's scripts belong to.
    VeltoStartScripting();
    if (scriptManager)
    {
        for (const char* image : {zx::kEngineImageName, zx::kEngineUIImageName, zx::kFirstpassImageName,
                                  zx::kGameImageName})
            if (zx::FindImage(image) != nullptr)
                scriptManager->GetAssemblyNames().push_back(image);
        scriptManager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return *build;
}

void DescribeSampleData(DataFileBuilder& builder)
{
    // The camera rides under the game root, a step behind and above it.
    Transform* root = AddGameObject(builder, "mainData", "Game Root", nullptr);
    Transform* camera = AddGameObject(builder, "mainData", "Main Camera", root);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1, -10));
    Transform* sun = AddGameObject(builder, "mainData", "Directional Light", nullptr);
    std::vector<std::string> scenes = {"Assets/Main.scene", "Assets/Level.scene", "Assets/Avatars.scene",
                                       "Assets/Navigation.scene", "Assets/NavigationLinks.scene", "Assets/SoftBody2D.scene",
                                       "Assets/SoftBody.scene", "Assets/Shadows.scene", "Assets/TerrainDrop.scene",
                                       "Assets/Lit.scene", "Assets/LitPrePass.scene", "Assets/Occlusion.scene",
                                       "Assets/OcclusionOff.scene", "Assets/OcclusionClosed.scene",
                                       "Assets/OcclusionDamaged.scene", "Assets/ShadowsSoft.scene",
                                       "Assets/ShadowsPrePass.scene", "Assets/ShadowsSoftPrePass.scene"};
    // Levels of your own follow the sample's (OwnLevels.cpp).
    const size_t firstOwnLevel = scenes.size();
    for (const OwnLevel& own : OwnLevels())
        scenes.push_back(own.scene);
    DescribeMainDataManagers(builder, "Sample", scenes);
    Transform* playerObject = AddGameObject(builder, "level0", "Player", nullptr);
    Transform* ground = AddGameObject(builder, "level0", "Ground", nullptr);
    for (const char* name : {"PlayerController", "CameraFollow"})
        builder.AddObject("sharedassets0.assets", *Make<MonoScript>(name));
    DescribeSamplePhysics(builder, *playerObject, *ground);
    Rigidbody2D* crate = Describe2DPhysics(builder);
    // Every level carries its navigation settings; those without navigation name no mesh.
    builder.AddObject("level0", *MakeNavMeshSettings(nullptr));
    Describe2DSpring(builder, *crate);
    builder.AddObject("sharedassets1.assets", *Make<MonoScript>("ScoreBoard"));
    // The third level: a generic and a humanoid avatar for the animation runtime.
    DescribeAvatarTestLevel(builder, "level1");
    builder.AddObject("level1", *MakeNavMeshSettings(nullptr));
    // The fourth level: the navigation test floor with an agent and an obstacle.
    DescribeNavMeshTestLevel(builder, "level2");
    // The fifth level: raised platforms joined by a baked link, a dynamic link and a carving obstacle.
    DescribeNavMeshLinkTestLevel(builder, "level3");
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);
    // A synthesized tone, decoded on load; it follows the shared assets' earlier objects.
    AudioClip* tone = Make<AudioClip>("Tone");
    tone->SetEncodedAudio(MakeSampleToneWav(), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject("sharedassets0.assets", *tone);
    // The camera hears; the music loops from the start through a low-pass filter.
    AddComponent<AudioListener>(builder, "mainData", *camera);
    Transform* music = AddGameObject(builder, "mainData", "Music", nullptr);
    AudioSource* source = AddComponent<AudioSource>(builder, "mainData", *music);
    source->SetAudioClip(tone);
    source->SetLoop(true);
    source->SetPlayOnAwake(true);
    AddComponent<AudioLowPassFilter>(builder, "mainData", *music);
    // A cube stored compressed; the main data's load reads and uploads it with the shared assets.
    Mesh* cube = Make<Mesh>("Cube");
    BuildCubeMesh(*cube);
    cube->SetMeshCompression(2);
    builder.AddObject("sharedassets0.assets", *cube);
    // Textures after the cube: a checker board decoded from PNG bytes (read on the loading thread,
    // uploaded on the main thread), a cubemap and a volume.
    builder.AddObject("sharedassets0.assets", *MakeTextureFromImageBytes("Checker", MakeCheckerPNG()));
    builder.AddObject("sharedassets0.assets", *MakeAxisCubemap("Axis Cube"));
    builder.AddObject("sharedassets0.assets", *MakeCoordinateVolume("Coordinate Volume"));
    // The sixth level: the 2D soft body over a kinematic platform.
    DescribeSoftBody2DLevel(builder, "level4");
    builder.AddObject("level4", *MakeNavMeshSettings(nullptr));
    // The seventh level: the 3D soft body over a sliding platform.
    DescribeSoftBody3DLevel(builder, "level5");
    builder.AddObject("level5", *MakeNavMeshSettings(nullptr));
    // A render target stored with its sizes and formats only; its surfaces are made on first use.
    RenderTexture* target = Make<RenderTexture>("Share Target");
    target->SetWidth(256);
    target->SetHeight(128);
    target->SetDepthFormat(kDepthFormat16);
    target->SetAntiAliasing(2);
    builder.AddObject("sharedassets0.assets", *target);
    // A shader of our own after the render target, found by its name through the main data's registry.
    DescribeSampleShaders(builder, "sharedassets0.assets");
    // A material with saved values over its own shader's defaults, textured with the checker board.
    Velto::Material* sampleMaterial = DescribeSampleMaterial(builder);
    // The cube shown in the main scene: a filter holding the shared cube and a renderer drawing it.
    Transform* shownCube = AddGameObject(builder, "mainData", "Cube", nullptr);
    shownCube->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1, 0));
    AddComponent<MeshFilter>(builder, "mainData", *shownCube)->SetSharedMesh(cube);
    MeshRenderer* shownCubeRenderer = AddComponent<MeshRenderer>(builder, "mainData", *shownCube);
    shownCubeRenderer->SetMaterialCount(1);
    shownCubeRenderer->SetMaterial(PPtr<Velto::Material>(sampleMaterial), 0);
    // The main camera sees the scene; the script-facing main camera is found by its tag.
    AddComponent<Camera>(builder, "mainData", *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);
    DescribeSampleLevelLooks(builder, *playerObject, *ground, *cube);
    DescribeSampleSprite(builder);
    DescribeSampleTitle(builder);
    // A looping billboard effect above the cube, drawn with the sample material.
    Transform* sparks = AddGameObject(builder, "mainData", "Sparks", nullptr);
    sparks->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 2, 0));
    ParticleSystem* sparkSystem = AddComponent<ParticleSystem>(builder, "mainData", *sparks);
    sparkSystem->GetReadOnlyState().lengthInSec = 2.0f;
    sparkSystem->GetInitialModule().startLifetime.scalar = 1.5f;
    sparkSystem->GetInitialModule().startSize.scalar = 0.2f;
    sparkSystem->GetEmissionModule().GetEmissionData().rate.scalar = 20.0f;
    ParticleSystemRenderer* sparkRenderer = AddComponent<ParticleSystemRenderer>(builder, "mainData", *sparks);
    sparkRenderer->SetMaterialCount(1);
    sparkRenderer->SetMaterial(PPtr<Velto::Material>(sampleMaterial), 0);
    DescribeSampleLighting(builder, *sun);
    // The avatar scene's animated hero over the humanoid avatar, with a controller no file holds.
    std::vector<Object*> avatars;
    Object::FindObjectsOfType(kAvatarClassID, &avatars, false);
    Avatar* humanoid = nullptr;
    for (Object* o : avatars)
        if (std::string(static_cast<Avatar*>(o)->GetName()) == "Humanoid Rig")
            humanoid = static_cast<Avatar*>(o);
    DescribeUnresolvedAnimator(builder, "level1", humanoid);
    // The eighth level: hard shadows of a cube over a floor from three kinds of light.
    DescribeShadowTestLevel(builder, "level6", 1, false);
    // The ninth level: a ball dropped onto a sloped terrain with tree capsules.
    // Its level loads with build index 8, whose shared-assets file holds its preload list.
    DescribeTerrainDropLevel(builder, "level7", "sharedassets7.assets", "sharedassets8.assets");
    // The tenth and eleventh levels: the lit level, drawn forward and through the light pre-pass.
    DescribeLitSampleLevel(builder, "level8", false);
    DescribeLitSampleLevel(builder, "level9", true);
    // The twelfth to fifteenth levels: the occlusion level with occlusion on, with the camera's occlusion
    // off, with its portal closed and with its occlusion data damaged.
    DescribeOcclusionSampleLevel(builder, "level10", kOcclusionSampleOn);
    DescribeOcclusionSampleLevel(builder, "level11", kOcclusionSampleCameraOff);
    DescribeOcclusionSampleLevel(builder, "level12", kOcclusionSamplePortalClosed);
    DescribeOcclusionSampleLevel(builder, "level13", kOcclusionSampleDamaged);
    // The sixteenth level: the shadow level with soft shadows; the seventeenth and eighteenth: the shadow
    // level with hard and with soft shadows through the light pre-pass.
    DescribeShadowTestLevel(builder, "level14", 2, false);
    DescribeShadowTestLevel(builder, "level15", 1, true);
    DescribeShadowTestLevel(builder, "level16", 2, true);
    // The soft bodies drawn, after every other object of their levels.
    DescribeSoftBodyLooks(builder, "level4");
    DescribeSoftBodyLooks(builder, "level5");
    // The physics, avatar and navigation levels drawn, after every other object of their levels.
    DescribePhysicsLevelLooks(builder, "level0");
    DescribeAvatarLevelLooks(builder, "level1");
    DescribeNavigationLevelLooks(builder, "level2");
    DescribeLinksLevelLooks(builder, "level3");
    DescribeTerrainBallLook(builder, "level7");
    // The levels are framed for a landscape view of 4:3 or wider; upright, each camera keeps that width. The main
    // scene is framed for any view.
    static const char* const kFramedLevels[] = {"level0", "level1", "level2", "level3", "level4", "level5",
                                                "level6", "level7", "level8", "level9", "level10", "level11",
                                                "level12", "level13", "level14", "level15", "level16"};
    FitCamerasToViewWidth(builder, kFramedLevels, int(std::size(kFramedLevels)), 4.0f / 3.0f);
    DescribeOwnLevels(builder, firstOwnLevel);
}

bool BuildSampleDataFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeSampleData, &RegisterSampleDataClasses);
}
