// The script tour's recipe.
#include "Tools/DataBuilder/ScriptTourData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/SampleScripts.h"

void DescribeScriptTourData(DataFileBuilder& builder)
{
    BuildSettings& build = DescribeMainDataManagers(builder, "Script Tour", {"Assets/ScriptTour.scene", "Assets/ScriptTourVisitor.scene"});
    // Clicks reach the colliders' behaviours only when the build says a script listens for them.
    build.usesOnMouseEvents = true;
    DescribeBuiltinResources(builder);

    Transform* camera = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    recipe::AddComponent<Camera>(builder, "mainData", *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);

    Transform* box = recipe::AddGameObject(builder, "mainData", kScriptTourBoxName, nullptr);
    recipe::AddComponent<BoxCollider>(builder, "mainData", *box)->SetSize(Vector3f(2, 2, 2));

    // A behaviour finds its script only when the script is in memory before it: the first level's preload
    // list (the first object of its shared assets) names the script, so the load reads it first.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* script = AddScriptAsset(builder, "sharedassets0.assets", sample::kLifeLoggerClass,
                                        sample::kSampleScriptNamespace, zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(script));
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, "mainData", *box, *script);
    auto* logger = static_cast<sample::LifeLogger*>(behaviour->GetInstance());
    if (logger == nullptr)
    {
        ErrorString("The sample's LifeLogger script class could not be found");
        return;
    }
    logger->label = zx::Str("box");
    logger->quitAfterUpdates = kScriptTourQuitAfterUpdates;
    logger->throwInUpdate = kScriptTourThrowInUpdate;
    logger->speed = 2.5f;
    logger->loud = true;
    logger->offset = api::Vector3(1, 2, 3);
    logger->partner = zx::Ref<api::GameObject>(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&camera->GetGameObject())));
    for (int32_t step : {3, 5, 8})
        logger->steps->Add(step);
    logger->addLevelAsync = 1;

    // The second level, added by the box: an object whose behaviour only says its life.
    Transform* visitor = recipe::AddGameObject(builder, "level0", kScriptTourVisitorName, nullptr);
    DuruZizezodov* visitorBehaviour = AddScriptBehaviour(builder, "level0", *visitor, *script);
    if (auto* visiting = static_cast<sample::LifeLogger*>(visitorBehaviour->GetInstance()))
        visiting->label = zx::Str("visitor");
}

bool BuildScriptTourFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeScriptTourData);
}
