// The UI event scene's recipe: the camera looks down +z from (0, 0, -10) at the cube on its left and the
// marker on its right; the event system stores a drag threshold and navigation setting other than the
// defaults, and the raycaster a mask without layer 9, so a load that dropped them would show.
#include "Tools/DataBuilder/UIEventsData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/Raycasters.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace
{
template<class T>
T* AddFrameworkBehaviour(DataFileBuilder& builder, Transform& transform, MonoScript& script)
{
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, "mainData", transform, script);
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    if (instance == nullptr)
        ErrorString("The UI event scene's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

void AddUIEventsCube(DataFileBuilder& builder, const char* name, const Vector3f& position)
{
    Transform* cube = recipe::AddGameObject(builder, "mainData", name, nullptr);
    cube->SetLocalPositionOnCompareWithoutNotification(position);
    recipe::AddComponent<BoxCollider>(builder, "mainData", *cube)->SetSize(Vector3f(1, 1, 1));
}
} // namespace

void DescribeUIEventsData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Events", {"Assets/UIEvents.scene"});
    DescribeBuiltinResources(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    const char* ns = "VeltoEngine.EventSystems";
    MonoScript* systemScript = AddScriptAsset(builder, "sharedassets0.assets", "EventSystem", ns, zx::kEngineUIImageName);
    MonoScript* raycasterScript =
        AddScriptAsset(builder, "sharedassets0.assets", "PhysicsRaycaster", ns, zx::kEngineUIImageName);
    preload->m_Assets.push_back(PPtr<Object>(systemScript));
    preload->m_Assets.push_back(PPtr<Object>(raycasterScript));

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", kUIEventsCameraName, nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    if (auto* raycaster = AddFrameworkBehaviour<api::ui::PhysicsRaycaster>(builder, *cameraTransform, *raycasterScript))
        raycaster->m_EventMask.m_Mask = kUIEventsEventMask;

    AddUIEventsCube(builder, kUIEventsCubeName, Vector3f(-1.5f, 0, 0));
    AddUIEventsCube(builder, kUIEventsMarkerName, Vector3f(1.5f, 0, 0));

    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", kUIEventsSystemName, nullptr);
    if (auto* system = AddFrameworkBehaviour<api::ui::EventSystem>(builder, *systemTransform, *systemScript))
    {
        system->m_sendNavigationEvents = false;
        system->m_DragThreshold = kUIEventsDragThreshold;
    }
}

bool BuildUIEventsFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUIEventsData);
}
