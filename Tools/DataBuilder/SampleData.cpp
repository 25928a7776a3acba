// The sample Data folder's recipe: scene objects in the main data and the first level, script assets in
// the two shared asset files.
#include "Tools/DataBuilder/SampleData.h"

#include <filesystem>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/AvatarData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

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
    build->levels = {"Assets/Main.scene", "Assets/Level.scene", "Assets/Avatars.scene"};
    build->m_Version = "1.0.0f1";
    builder.AddObject("mainData", *build);
    // Start-up preloads these with the settings above, and makes from code any global manager the main
    // data lacks; their stored forms are still empty.
    for (int classID : {kInputManagerClassID, kGraphicsSettingsClassID, kTagManagerClassID, kAudioManagerClassID,
                        kScriptMapperClassID, kMonoManagerClassID, kDelayedCallManagerClassID,
                        kPhysicsManagerClassID, kResourceManagerClassID, kNavMeshLayersClassID,
                        kPhysics2DSettingsClassID})
    {
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        manager->Reset();
        builder.AddObject("mainData", *manager);
    }
    AddGameObject(builder, "level0", "Player", nullptr);
    AddGameObject(builder, "level0", "Ground", nullptr);
    for (const char* name : {"PlayerController", "CameraFollow"})
        builder.AddObject("sharedassets0.assets", *Make<MonoScript>(name));
    builder.AddObject("sharedassets1.assets", *Make<MonoScript>("ScoreBoard"));
    // The third level: a generic and a humanoid avatar for the animation runtime.
    DescribeAvatarTestLevel(builder, "level1");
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
