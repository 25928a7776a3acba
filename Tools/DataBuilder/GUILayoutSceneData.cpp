// The GUI layout scene's recipe.
#include "Tools/DataBuilder/GUILayoutSceneData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/GUILayoutProbe.h"
#include "Tools/SampleScripts/SampleScripts.h"

namespace
{
// The level's camera, black behind the GUI, and the probe's script read before the level.
MonoScript* DescribeGUIProbeLevel(DataFileBuilder& builder, const char* levelName, const char* scene,
                                  const char* probeClass)
{
    // The managers and the built-in resources go in first, then the camera, and last the probe's
    // script; the callers add the game object that carries the behaviour.
    DescribeMainDataManagers(builder, levelName, {scene});
    DescribeBuiltinResources(builder);

    Transform* cameraObject = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    cameraObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraObject);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    cameraObject->GetGameObject().SetTag(kMainCameraTag);

    // The preload data asks for identifier 1 and is added before the script. Otherwise the script,
    // which takes the next free identifier, would get 1 and the preload data would be turned away.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* script =
        AddScriptAsset(builder, "sharedassets0.assets", probeClass, sample::kSampleScriptNamespace, zx::kGameImageName);
    // The behaviour in mainData refers to this script in another file, so the script is listed
    // here to be loaded by the time the level is read.
    preload->m_Assets.push_back(PPtr<Object>(script));
    return script;
}
} // namespace

void DescribeGUILayoutSceneData(DataFileBuilder& builder)
{
    // The class name chosen here also decides the cast below: the instance is treated as a
    // GUILayoutProbe without a check of its type.
    MonoScript* script =
        DescribeGUIProbeLevel(builder, "GUI Layout Scene", "Assets/GUILayoutScene.scene", sample::kGUILayoutProbeClass);
    Transform* probeObject = recipe::AddGameObject(builder, "mainData", "Layout", nullptr);
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, "mainData", *probeObject, *script);
    auto* probe = static_cast<sample::GUILayoutProbe*>(behaviour->GetInstance());
    // A missing class is only logged. The behaviour stays in the scene without its box sizes, and
    // the folder is still written, since nothing here calls Refuse.
    if (probe == nullptr)
    {
        ErrorString("The sample's GUILayoutProbe script class could not be found");
        return;
    }
    probe->firstWidth = kGUILayoutSceneFirstBox[0];
    probe->firstHeight = kGUILayoutSceneFirstBox[1];
    probe->secondWidth = kGUILayoutSceneSecondBox[0];
    probe->secondHeight = kGUILayoutSceneSecondBox[1];
}

bool BuildGUILayoutSceneFolder(const std::string& folder)
{
    // Handed over as a callback because the objects it creates need the registry, which
    // BuildDataFolder brings up before the call and takes down after it.
    return BuildDataFolder(folder, &DescribeGUILayoutSceneData);
}

void DescribeGUIWindowSceneData(DataFileBuilder& builder)
{
    MonoScript* script =
        DescribeGUIProbeLevel(builder, "GUI Window Scene", "Assets/GUIWindowScene.scene", sample::kGUIWindowProbeClass);
    Transform* probeObject = recipe::AddGameObject(builder, "mainData", "Window", nullptr);
    // This probe has no fields to fill, so the instance is looked at only to report a class that
    // could not be found.
    if (AddScriptBehaviour(builder, "mainData", *probeObject, *script)->GetInstance() == nullptr)
        ErrorString("The sample's GUIWindowProbe script class could not be found");
}

bool BuildGUIWindowSceneFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeGUIWindowSceneData);
}

void DescribeGUIFormSceneData(DataFileBuilder& builder)
{
    MonoScript* script =
        DescribeGUIProbeLevel(builder, "GUI Form Scene", "Assets/GUIFormScene.scene", sample::kGUIFormProbeClass);
    Transform* probeObject = recipe::AddGameObject(builder, "mainData", "Form", nullptr);
    // As in the window scene, a null instance is logged and the scene is kept.
    if (AddScriptBehaviour(builder, "mainData", *probeObject, *script)->GetInstance() == nullptr)
        ErrorString("The sample's GUIFormProbe script class could not be found");
}

bool BuildGUIFormSceneFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeGUIFormSceneData);
}
