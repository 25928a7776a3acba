// The sample Data folder's recipe: scene objects in the main data and the first level (a ball with a body
// over a floor), script assets and a physic material in the two shared asset files.
#include "Tools/DataBuilder/SampleData.h"

#include <filesystem>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/AvatarData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/NavMeshData.h"

namespace
{
template<class T>
T* Make(const char* name)
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    object->SetName(name);
    return object;
}

// A game object with its transform, both placed in `file`; under `parent` when one is given.
Transform* AddGameObject(DataFileBuilder& builder, const char* file, const char* name, Transform* parent)
{
    Velto::GameObject* gameObject = Make<Velto::GameObject>(name);
    Transform* transform = static_cast<Transform*>(
        Object::Produce(kTransformClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    Velto::GameObject::AddComponentInternal(*gameObject, *transform);
    if (parent)
    {
        transform->SetParentInternal(parent);
        parent->GetChildrenInternal().push_back(ImmediatePtr<Transform>(transform));
    }
    // Scene objects load active.
    gameObject->Activate();
    builder.AddObject(file, *gameObject);
    builder.AddObject(file, *transform);
    return transform;
}
// A component placed in `file` on the game object of `transform`.
template<class T>
T* AddComponent(DataFileBuilder& builder, const char* file, Transform& transform)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    component->Reset();
    Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
    builder.AddObject(file, *component);
    return component;
}

// The first level's physics: the player is a ball with a body that drops onto the ground's box, whose
// material lives in the first shared asset file.
void DescribeSamplePhysics(DataFileBuilder& builder, Transform& player, Transform& ground)
{
    player.SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1, 0));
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
// from the shared assets.
void Describe2DPhysics(DataFileBuilder& builder)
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
}
} // namespace

void DescribeSampleData(DataFileBuilder& builder)
{
    // The camera rides under the game root, a step behind and above it.
    Transform* root = AddGameObject(builder, "mainData", "Game Root", nullptr);
    Transform* camera = AddGameObject(builder, "mainData", "Main Camera", root);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 1, -10));
    AddGameObject(builder, "mainData", "Directional Light", nullptr);
    // The settings managers: the player reads them from the main data before anything else.
    PlayerSettings* player = Make<PlayerSettings>("PlayerSettings");
    player->companyName = "Velto";
    player->productName = "Sample";
    builder.AddObject("mainData", *player);
    builder.AddObject("mainData", *Make<TimeManager>("TimeManager"));
    QualitySettings* quality = Make<QualitySettings>("QualitySettings");
    quality->Reset();
    builder.AddObject("mainData", *quality);
    BuildSettings* build = Make<BuildSettings>("BuildSettings");
    build->levels = {"Assets/Main.scene", "Assets/Level.scene", "Assets/Avatars.scene", "Assets/Navigation.scene",
                     "Assets/NavigationLinks.scene"};
    build->m_Version = "1.0.0f1";
    builder.AddObject("mainData", *build);
    // Start-up preloads these with the settings above, and makes from code any global manager the main
    // data lacks; their stored forms hold what Reset gives them (the navigation layers' table).
    for (int classID : {kInputManagerClassID, kGraphicsSettingsClassID, kTagManagerClassID, kAudioManagerClassID,
                        kScriptMapperClassID, kMonoManagerClassID, kDelayedCallManagerClassID,
                        kPhysicsManagerClassID, kResourceManagerClassID, kNavMeshLayersClassID,
                        kPhysics2DSettingsClassID})
    {
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        manager->Reset();
        builder.AddObject("mainData", *manager);
    }
    Transform* playerObject = AddGameObject(builder, "level0", "Player", nullptr);
    Transform* ground = AddGameObject(builder, "level0", "Ground", nullptr);
    for (const char* name : {"PlayerController", "CameraFollow"})
        builder.AddObject("sharedassets0.assets", *Make<MonoScript>(name));
    DescribeSamplePhysics(builder, *playerObject, *ground);
    Describe2DPhysics(builder);
    // Every level carries its navigation settings; those without navigation name no mesh.
    builder.AddObject("level0", *MakeNavMeshSettings(nullptr));
    builder.AddObject("sharedassets1.assets", *Make<MonoScript>("ScoreBoard"));
    // The third level: a generic and a humanoid avatar for the animation runtime.
    DescribeAvatarTestLevel(builder, "level1");
    builder.AddObject("level1", *MakeNavMeshSettings(nullptr));
    // The fourth level: the navigation test floor with an agent and an obstacle.
    DescribeNavMeshTestLevel(builder, "level2");
    // The fifth level: raised platforms joined by a baked link, a dynamic link and a carving obstacle.
    DescribeNavMeshLinkTestLevel(builder, "level3");
    DescribeBuiltinResources(builder);
}

bool BuildSampleDataFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        ErrorString(Format("Could not create the folder '%s'", folder.c_str()));
        return false;
    }
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();

    bool written = false;
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        written = builder.WriteAll(folder);
    }

    std::vector<Object*> objects;
    Object::FindObjectsOfType(kObjectClassID, &objects, false);
    for (Object* object : objects)
        DestroySingleObject(object);
    Object::CleanupAllClasses();
    BaseObjectManager::StaticDestroy();
    return written;
}
