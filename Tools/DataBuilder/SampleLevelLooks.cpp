// The looks of the sample's physics, avatar and navigation levels: meshes and materials in the level's own
// file, so the shared asset files keep their objects' places.
#include "Tools/DataBuilder/SampleLevelLooks.h"

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/Game/GameRecipes.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/AgentGoal.h"
#include "Tools/SampleScripts/FitViewWidth.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace
{

const float kLooksDegrees = 3.14159265f / 180.0f;

template<class T>
T* AddLooksComponent(DataFileBuilder& builder, const char* file, Transform& transform)
{
    T* component = recipe::Produce<T>();
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}

// Quads, each wound clockwise as seen from outside (the front face), with their normals.
class LooksShape
{
public:
    // The face of `centre` with outward normal n, spanned by u and v with u x v = -n.
    void Face(const Vector3f& centre, const Vector3f& u, const Vector3f& v, const Vector3f& normal)
    {
        const uint32_t first = static_cast<uint32_t>(m_Vertices.size());
        for (const Vector3f& corner : {centre - u - v, centre - u + v, centre + u + v, centre + u - v})
        {
            m_Vertices.push_back(corner);
            m_Normals.push_back(normal);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            m_Indices.push_back(first + i);
    }
    // An upward rectangle at height y.
    void Top(float x0, float x1, float z0, float z1, float y)
    {
        Face(Vector3f((x0 + x1) * 0.5f, y, (z0 + z1) * 0.5f), Vector3f((x1 - x0) * 0.5f, 0, 0),
             Vector3f(0, 0, (z1 - z0) * 0.5f), Vector3f(0, 1, 0));
    }
    // A box between two corners, bottom face left out (nothing sees it).
    void Box(const Vector3f& lo, const Vector3f& hi)
    {
        const Vector3f c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
        const Vector3f x(h.x, 0, 0), y(0, h.y, 0), z(0, 0, h.z);
        Face(c + y, x, z, Vector3f(0, 1, 0));
        Face(c + x, z, y, Vector3f(1, 0, 0));
        Face(c - x, y, z, Vector3f(-1, 0, 0));
        Face(c + z, y, x, Vector3f(0, 0, 1));
        Face(c - z, x, y, Vector3f(0, 0, -1));
    }
    // A flat rectangle facing -z.
    void Flat(float halfWidth, float halfHeight)
    {
        Face(Vector3f(0, 0, 0), Vector3f(halfWidth, 0, 0), Vector3f(0, halfHeight, 0), Vector3f(0, 0, -1));
    }
    Mesh* Commit(const std::string& name) const
    {
        Mesh* mesh = recipe::Make<Mesh>(name.c_str());
        mesh->SetVertices(m_Vertices.data(), static_cast<int>(m_Vertices.size()));
        mesh->SetNormals(m_Normals.data(), static_cast<int>(m_Normals.size()));
        mesh->SetSubMeshCount(1);
        mesh->SetIndicesComplex(m_Indices.data(), static_cast<int>(m_Indices.size()), 0, kPrimitiveTriangles, 0);
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector3f> m_Normals;
    std::vector<uint32_t> m_Indices;
};

// The shader of that script class name among the built-in resources (the sample colour shader among all
// shaders made so far), or null.
Shader* FindLooksShader(DataFileBuilder& builder, const std::string& name)
{
    if (name == builtinshaders::kSampleColorShaderName)
        return gamerecipe::FindSampleColorShader();
    std::vector<Object*> shaders = builder.GetObjects(kBuiltinResourcesFileName);
    for (Object* object : shaders)
        if (object->GetClassID() == kShaderClassID && static_cast<Shader*>(object)->GetScriptClassName() == name)
            return static_cast<Shader*>(object);
    return nullptr;
}

// The looks of one level: its materials by colour, and the meshes drawn on its objects.
class LevelLooks
{
public:
    // Lit by the built-in "Diffuse" shader when `lit`, else flat in the sample colour shader.
    LevelLooks(DataFileBuilder& builder, const char* level, bool lit) : m_Builder(builder), m_Level(level)
    {
        m_Shader = FindLooksShader(builder, lit ? "Diffuse" : builtinshaders::kSampleColorShaderName);
        if (!m_Shader)
            m_Shader = FindLooksShader(builder, builtinshaders::kSampleColorShaderName);
        if (!m_Shader)
            ErrorString(std::string("The sample's shaders are missing: ") + level + " draws nothing");
    }

    Velto::Material* Colour(const char* name, const ColorRGBAf& colour)
    {
        Velto::Material* material = recipe::Make<Velto::Material>(name);
        material->SetShader(m_Shader);
        material->SetColor(Tintforge::FastPropertyName("_Color"), colour);
        m_Builder.AddObject(m_Level, *material);
        return material;
    }

    // The level's game object of that name, or null (logged).
    Transform* Find(const char* name)
    {
        for (Object* object : m_Builder.GetObjects(m_Level))
            if (object->GetClassID() == kGameObjectClassID && std::string(object->GetName()) == name)
                return &static_cast<Velto::GameObject*>(object)->GetTransform();
        ErrorString(std::string("The sample's ") + m_Level + " has no object '" + name + "' to draw");
        return nullptr;
    }

    // `shape` drawn on `transform` in `material`.
    void Draw(Transform* transform, const LooksShape& shape, Velto::Material* material, bool castShadows = true)
    {
        if (!transform)
            return;
        Mesh* mesh = shape.Commit(std::string(transform->GetGameObject().GetName()) + " Look");
        m_Builder.AddObject(m_Level, *mesh);
        DrawMesh(transform, mesh, material, castShadows);
    }

    // `mesh` (placed in a file by the caller) drawn on `transform` in `material`.
    void DrawMesh(Transform* transform, Mesh* mesh, Velto::Material* material, bool castShadows = true)
    {
        if (!transform)
            return;
        AddLooksComponent<MeshFilter>(m_Builder, m_Level, *transform)->SetSharedMesh(mesh);
        MeshRenderer* renderer = AddLooksComponent<MeshRenderer>(m_Builder, m_Level, *transform);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
        renderer->SetCastShadows(castShadows);
    }

    // A new object at `position` drawn as `shape`.
    Transform* Mark(const char* name, const Vector3f& position, const LooksShape& shape, Velto::Material* material)
    {
        Transform* transform = recipe::AddGameObject(m_Builder, m_Level, name, nullptr);
        transform->SetLocalPositionOnCompareWithoutNotification(position);
        Draw(transform, shape, material, false);
        return transform;
    }

    // The level's main camera at `position`, pitched down by `pitch` degrees and turned by `yaw`.
    void AddCamera(const char* name, const Vector3f& position, float pitch, float yaw, float far)
    {
        Transform* camera = recipe::AddGameObject(m_Builder, m_Level, name, nullptr);
        camera->SetLocalPositionOnCompareWithoutNotification(position);
        camera->SetLocalRotationSafe(EulerToQuaternion(Vector3f(pitch, yaw, 0) * kLooksDegrees));
        Camera* view = AddLooksComponent<Camera>(m_Builder, m_Level, *camera);
        view->SetClearFlags(Camera::kSolidColor);
        view->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        view->SetNear(0.3f);
        view->SetFar(far);
        camera->GetGameObject().SetTag(kMainCameraTag);
    }

    // A directional light from the front left, high up.
    void Sun(const char* name)
    {
        Transform* sun = recipe::AddGameObject(m_Builder, m_Level, name, nullptr);
        sun->SetLocalRotationSafe(EulerToQuaternion(Vector3f(50.0f, 30.0f, 0.0f) * kLooksDegrees));
        Light* light = AddLooksComponent<Light>(m_Builder, m_Level, *sun);
        light->SetType(kLightDirectional);
        light->SetIntensity(0.7f);
    }

private:
    DataFileBuilder& m_Builder;
    const char* m_Level;
    Shader* m_Shader = nullptr;
};

LooksShape LooksBox(const Vector3f& lo, const Vector3f& hi)
{
    LooksShape shape;
    shape.Box(lo, hi);
    return shape;
}

LooksShape LooksFlat(float halfWidth, float halfHeight)
{
    LooksShape shape;
    shape.Flat(halfWidth, halfHeight);
    return shape;
}

// The navigation floor: 40 x 40 around its 16 x 16 hole, at height 0.
LooksShape LooksHoleFloor()
{
    LooksShape shape;
    shape.Top(-20, 20, -20, -8, 0);
    shape.Top(-20, 20, 8, 20, 0);
    shape.Top(-20, -8, -8, 8, 0);
    shape.Top(8, 20, -8, 8, 0);
    return shape;
}

// Sends the level's agent of `agent` to `goal` as the level starts: the goal's script in the level's own file.
void SendAgentToGoal(DataFileBuilder& builder, const char* level, Transform* agent, const Vector3f& goal)
{
    if (!agent)
        return;
    MonoScript* script = AddScriptAsset(builder, level, sample::kAgentGoalClass, sample::kSampleScriptNamespace,
                                        zx::kGameImageName);
    auto* behaviour = static_cast<sample::AgentGoal*>(AddScriptInstance(builder, level, *agent, *script, "agent goal"));
    if (behaviour)
        behaviour->goal = api::Vector3{goal.x, goal.y, goal.z};
}

const ColorRGBAf kLooksOrange(1.0f, 0.5f, 0.1f, 1.0f);
const ColorRGBAf kLooksGreen(0.35f, 0.55f, 0.3f, 1.0f);
const ColorRGBAf kLooksGrey(0.45f, 0.45f, 0.5f, 1.0f);
const ColorRGBAf kLooksYellow(0.95f, 0.85f, 0.2f, 1.0f);
const ColorRGBAf kLooksBlue(0.3f, 0.5f, 0.95f, 1.0f);
} // namespace

void DescribePhysicsLevelLooks(DataFileBuilder& builder, const char* level)
{
    // A crate of its own beside the sprung one: it falls free onto the floor, bounces on its material and
    // comes to rest there.
    Transform* falling = recipe::AddGameObject(builder, level, "Falling Crate", nullptr);
    falling->SetLocalPositionOnCompareWithoutNotification(Vector3f(3, 6, 0));
    AddLooksComponent<Rigidbody2D>(builder, level, *falling);
    BoxCollider2D* box = AddLooksComponent<BoxCollider2D>(builder, level, *falling);
    for (Object* object : builder.GetObjects("sharedassets0.assets"))
        if (object->GetClassID() == kPhysicsMaterial2DClassID)
            box->SetMaterial(static_cast<PhysicsMaterial2D*>(object));

    LevelLooks looks(builder, level, false);
    Velto::Material* crate = looks.Colour("Crate Look", kLooksYellow);
    Velto::Material* floor = looks.Colour("Floor Look", kLooksGrey);
    // The 2D bodies as flat squares in their plane (z = 0), the floor a strip standing on the 3D ground.
    looks.Draw(looks.Find("Crate"), LooksFlat(0.5f, 0.5f), crate);
    looks.Draw(falling, LooksFlat(0.5f, 0.5f), crate);
    looks.Draw(looks.Find("Floor"), LooksFlat(10, 0.5f), floor);
    looks.Draw(looks.Find("Hook"), LooksFlat(0.2f, 0.2f), floor);
    // In front of both corners and a little above the ground, looking along +z.
    looks.AddCamera(kPhysicsCameraName, Vector3f(0, 3.5f, -13), 8.0f, 0.0f, 60.0f);
}

void DescribeAvatarLevelLooks(DataFileBuilder& builder, const char* level)
{
    LevelLooks looks(builder, level, true);
    // The stage a slab under the hero, the hero a figure of the humanoid rig's height (hips at 1).
    looks.Draw(looks.Find("Avatar Stage"), LooksBox(Vector3f(-3, -0.2f, -2), Vector3f(3, 0, 2)),
               looks.Colour("Stage Look", kLooksGreen), false);
    LooksShape figure;
    figure.Box(Vector3f(-0.25f, 0, -0.1f), Vector3f(-0.05f, 0.95f, 0.1f));  // legs
    figure.Box(Vector3f(0.05f, 0, -0.1f), Vector3f(0.25f, 0.95f, 0.1f));
    figure.Box(Vector3f(-0.3f, 0.95f, -0.15f), Vector3f(0.3f, 1.55f, 0.15f));  // body
    figure.Box(Vector3f(-0.45f, 0.85f, -0.08f), Vector3f(-0.32f, 1.5f, 0.08f));  // arms
    figure.Box(Vector3f(0.32f, 0.85f, -0.08f), Vector3f(0.45f, 1.5f, 0.08f));
    figure.Box(Vector3f(-0.12f, 1.6f, -0.12f), Vector3f(0.12f, 1.85f, 0.12f));  // head
    looks.Draw(looks.Find("Animated Hero"), figure, looks.Colour("Hero Look", kLooksOrange));
    looks.Sun("Avatar Sun");
    looks.AddCamera(kAvatarCameraName, Vector3f(0, 2.2f, -5), 15.0f, 0.0f, 30.0f);
}

void DescribeNavigationLevelLooks(DataFileBuilder& builder, const char* level)
{
    LevelLooks looks(builder, level, true);
    looks.Mark("Floor", Vector3f(0, 0, 0), LooksHoleFloor(), looks.Colour("Floor Look", kLooksGreen));
    // The walker is carried 1 above the floor by its base offset; the pillar stands on it.
    looks.Draw(looks.Find("Walker"), LooksBox(Vector3f(-0.5f, -1, -0.5f), Vector3f(0.5f, 1, 0.5f)),
               looks.Colour("Walker Look", kLooksOrange));
    looks.Draw(looks.Find("Pillar"), LooksBox(Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 2, 0.5f)),
               looks.Colour("Pillar Look", kLooksGrey));
    const Vector3f goal(15, 0, 15);
    SendAgentToGoal(builder, level, looks.Find("Walker"), goal);
    looks.Mark(kWalkerGoalName, goal, LooksBox(Vector3f(-1, 0, -1), Vector3f(1, 0.05f, 1)),
               looks.Colour("Goal Look", kLooksYellow));
    looks.Sun("Navigation Sun");
    // Over the near edge, the whole floor in view.
    looks.AddCamera(kNavigationCameraName, Vector3f(0, 36, -38), 50.0f, 0.0f, 120.0f);
}

void DescribeLinksLevelLooks(DataFileBuilder& builder, const char* level)
{
    LevelLooks looks(builder, level, true);
    looks.Mark("Floor", Vector3f(0, 0, 0), LooksHoleFloor(), looks.Colour("Floor Look", kLooksGreen));
    // The platforms stand in the hole, 2 high, joined only by the baked link between them.
    LooksShape platforms;
    platforms.Box(Vector3f(-7, -0.5f, 2), Vector3f(-5, 2, 6));
    platforms.Box(Vector3f(-3, -0.5f, 2), Vector3f(-1, 2, 6));
    looks.Mark("Platforms", Vector3f(0, 0, 0), platforms, looks.Colour("Platform Look", kLooksGrey));
    looks.Draw(looks.Find("Jumper"), LooksBox(Vector3f(-0.4f, 0, -0.4f), Vector3f(0.4f, 1.6f, 0.4f)),
               looks.Colour("Jumper Look", kLooksOrange));
    Velto::Material* marker = looks.Colour("Link Look", kLooksBlue);
    const LooksShape end = LooksBox(Vector3f(-0.4f, 0, -0.4f), Vector3f(0.4f, 0.3f, 0.4f));
    looks.Draw(looks.Find("Link Start"), end, marker, false);
    looks.Draw(looks.Find("Link End"), end, marker, false);
    looks.Draw(looks.Find("Carver"), LooksBox(Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 2, 0.5f)),
               looks.Colour("Carver Look", kLooksGrey));
    // On the second platform: the only way there is the baked link.
    const Vector3f goal(-1.5f, 2, 5);
    SendAgentToGoal(builder, level, looks.Find("Jumper"), goal);
    looks.Mark(kJumperGoalName, goal, LooksBox(Vector3f(-0.4f, 0, -0.4f), Vector3f(0.4f, 0.05f, 0.4f)),
               looks.Colour("Goal Look", kLooksYellow));
    looks.Sun("Links Sun");
    // Above the platforms' near side, looking down across them.
    looks.AddCamera(kLinksCameraName, Vector3f(-4, 11, -6), 42.0f, 0.0f, 60.0f);
}

void DescribeTerrainBallLook(DataFileBuilder& builder, const char* level)
{
    LevelLooks looks(builder, level, true);
    Mesh* sphere = recipe::Make<Mesh>("Ball Look");
    BuildBuiltinMesh("Sphere.fbx", *sphere);
    builder.AddObject(level, *sphere);
    // The built-in sphere's radius is the ball collider's, 0.5.
    looks.DrawMesh(looks.Find("Ball"), sphere, looks.Colour("Ball Look", kLooksOrange));
}

void FitCamerasToViewWidth(DataFileBuilder& builder, const char* const* levels, int count, float framedAspect)
{
    for (int i = 0; i < count; ++i)
    {
        std::vector<Transform*> cameras;
        for (Object* object : builder.GetObjects(levels[i]))
            if (object->GetClassID() == kCameraClassID)
                cameras.push_back(&static_cast<Camera*>(object)->GetGameObject().GetTransform());
        if (cameras.empty())
            continue;
        MonoScript* script = AddScriptAsset(builder, levels[i], sample::kFitViewWidthClass, sample::kSampleScriptNamespace,
                                            zx::kGameImageName);
        for (Transform* camera : cameras)
            if (auto* fit = static_cast<sample::FitViewWidth*>(AddScriptInstance(builder, levels[i], *camera, *script,
                                                                                 "sample camera")))
                fit->framedAspect = framedAspect;
    }
}
