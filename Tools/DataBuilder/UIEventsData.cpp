// The UI event scene's recipe: the camera looks down +z from (0, 0, -10) at the cube on its left and the
// marker on its right, both drawn in one unlit colour each; the event system stores a drag threshold and
// navigation setting other than the defaults, and the raycaster a mask without layer 9, so a load that
// dropped them would show. A tap on the cube runs the trigger's stored listener: the marker's SetActive(false).
#include "Tools/DataBuilder/UIEventsData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/EventTrigger.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Raycasters.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/UICanvasData.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace
{
// Builds a level in which a tap on a 3D cube hides a second one, going through physics and not
// through a canvas. The scripts, the mesh, the shader and the materials go into
// sharedassets0.assets, the scene objects into mainData. The touch module feeds the event system,
// the raycaster on the camera finds the cube's collider, and the cube's trigger runs its stored
// call on the marker. Both cubes must therefore exist before the trigger is filled in.
ColorRGBAf UIEventsColor(const unsigned char (&rgb)[3])
{
    return ColorRGBAf(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}

// The two cubes share the mesh and the shader but have a material each, since the colour lives in
// the material. The returned transform lets the caller attach the trigger or aim the stored call
// at the object.
Transform* AddUIEventsCube(DataFileBuilder& builder, const char* name, float x, Mesh& mesh, Shader& shader,
                           const unsigned char (&rgb)[3])
{
    Transform* cube = recipe::AddGameObject(builder, "mainData", name, nullptr);
    cube->SetLocalPositionOnCompareWithoutNotification(Vector3f(x, 0, 0));
    // The physics raycaster hits colliders, not drawn meshes; without this box a tap would pass
    // through the cube.
    recipe::AddComponent<BoxCollider>(builder, "mainData", *cube)->SetSize(Vector3f(1, 1, 1));
    recipe::AddComponent<MeshFilter>(builder, "mainData", *cube)->SetSharedMesh(&mesh);
    Velto::Material* material = recipe::Make<Velto::Material>((std::string(name) + " Colour").c_str());
    material->SetShader(&shader);
    // The name has to match the shader's colour property for the tint to show.
    material->SetColor(Tintforge::FastPropertyName("_Color"), UIEventsColor(rgb));
    builder.AddObject("sharedassets0.assets", *material);
    MeshRenderer* renderer = recipe::AddComponent<MeshRenderer>(builder, "mainData", *cube);
    // Slot 0 has to exist before SetMaterial can fill it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
    return cube;
}
} // namespace

void DescribeUIEventsData(DataFileBuilder& builder)
{
    // The managers and built-in resources come first, then the shared assets, then the scene
    // objects that refer to them.
    DescribeMainDataManagers(builder, "UI Events", {"Assets/UIEvents.scene"});
    DescribeBuiltinResources(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    const char* ns = "VeltoEngine.EventSystems";
    MonoScript* systemScript = AddScriptAsset(builder, "sharedassets0.assets", "EventSystem", ns, zx::kEngineUIImageName);
    MonoScript* raycasterScript =
        AddScriptAsset(builder, "sharedassets0.assets", "PhysicsRaycaster", ns, zx::kEngineUIImageName);
    MonoScript* touchScript = AddScriptAsset(builder, "sharedassets0.assets", "TouchInputModule", ns, zx::kEngineUIImageName);
    MonoScript* triggerScript = AddScriptAsset(builder, "sharedassets0.assets", "EventTrigger", ns, zx::kEngineUIImageName);
    // Each script that a behaviour below uses is listed, so that it loads with the level; a new
    // behaviour needs an entry here too.
    preload->m_Assets.push_back(PPtr<Object>(systemScript));
    preload->m_Assets.push_back(PPtr<Object>(raycasterScript));
    preload->m_Assets.push_back(PPtr<Object>(touchScript));
    preload->m_Assets.push_back(PPtr<Object>(triggerScript));

    Mesh* mesh = recipe::Make<Mesh>("UI Events Cube");
    BuildCubeMesh(*mesh);
    builder.AddObject("sharedassets0.assets", *mesh);
    // The shader takes its content from the text set next, so it is produced by class id and not
    // made under a name.
    auto* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    shader->SetShaderScript(builtinshaders::GetSampleColorShaderText());
    builder.AddObject("sharedassets0.assets", *shader);

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", kUIEventsCameraName, nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    // The cubes stand at z = 0, 10 units from the camera, well inside the range 0.3 to 100.
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(UIEventsColor(kUIEventsBackground));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    // The raycaster goes on the camera's object because it casts its rays from that camera. The
    // mask has to keep the layer the cubes are on, or the tap would find nothing.
    if (auto* raycaster = uicanvas::AddFrameworkBehaviour<api::ui::PhysicsRaycaster>(builder, "mainData", *cameraTransform, *raycasterScript))
        raycaster->m_EventMask.m_Mask = kUIEventsEventMask;

    Transform* cube = AddUIEventsCube(builder, kUIEventsCubeName, kUIEventsCubeX, *mesh, *shader, kUIEventsCubeColor);
    Transform* marker =
        AddUIEventsCube(builder, kUIEventsMarkerName, kUIEventsMarkerX, *mesh, *shader, kUIEventsMarkerColor);
    if (auto* trigger = uicanvas::AddFrameworkBehaviour<api::ui::EventTrigger>(builder, "mainData", *cube, *triggerScript))
    {
        // The trigger gets a new list, so the entry below is the one listener it holds.
        trigger->delegates = zx::New<zx::List<zx::Ref<api::ui::EventTrigger::Entry>>>();
        // The entry's event type is not set here, so a new Entry's default decides which event
        // runs the callback.
        zx::Ref<api::ui::EventTrigger::Entry> entry = zx::New<api::ui::EventTrigger::Entry>();
        // The marker is the call's target although the trigger sits on the cube. SetActive takes
        // one bool, hence the Bool mode and the value in m_BoolArgument; false switches the marker
        // off.
        api::PersistentCall* call = AddPersistentListener(*entry->callback.Get(), marker->GetGameObject(), "SetActive",
                                                          int32_t(api::PersistentListenerMode::Bool));
        call->m_Arguments->m_BoolArgument = false;
        // The entry is added once its callback is complete; an entry left out of the list would
        // not run.
        trigger->delegates->Add(entry);
    }

    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", kUIEventsSystemName, nullptr);
    // Null when the script class was not found; the settings are then skipped and the rest of the
    // level is still described.
    if (auto* system = uicanvas::AddFrameworkBehaviour<api::ui::EventSystem>(builder, "mainData", *systemTransform, *systemScript))
    {
        // Navigation events are the move, submit and cancel kind, so turning them off leaves taps
        // working.
        system->m_sendNavigationEvents = false;
        system->m_DragThreshold = kUIEventsDragThreshold;
    }
    // The module shares the event system's object, where the system looks for its input modules.
    uicanvas::AddFrameworkBehaviour<api::ui::TouchInputModule>(builder, "mainData", *systemTransform, *touchScript);
}

bool BuildUIEventsFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUIEventsData);
}
