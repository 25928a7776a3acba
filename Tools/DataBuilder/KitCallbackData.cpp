// The kit level's stored callbacks.
#include "Tools/DataBuilder/KitCallbackData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "Tools/SampleScripts/CallbackProbe.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"

// Adds both objects to the main data under `root` and ties the trigger's click list to the probe.
// The scripts go to the shared assets and the preload list first, since the behaviours are made
// from them.
DuruZizezodov* DescribeKitCallbackObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root)
{
    MonoScript* probeScript = AddScriptAsset(builder, "sharedassets0.assets", sample::kCallbackProbeClass,
                                             sample::kSampleScriptNamespace, zx::kGameImageName);
    MonoScript* triggerScript = AddScriptAsset(builder, "sharedassets0.assets", "UIEventTrigger", "", zx::kFirstpassImageName);
    preload.m_Assets.push_back(PPtr<Object>(probeScript));
    preload.m_Assets.push_back(PPtr<Object>(triggerScript));

    Transform* probeObject = recipe::AddGameObject(builder, "mainData", kKitCallbackProbeName, &root);
    DuruZizezodov* probeBehaviour = AddScriptBehaviour(builder, "mainData", *probeObject, *probeScript);
    auto* probe = static_cast<sample::CallbackProbe*>(probeBehaviour->GetInstance());
    Transform* triggerObject = recipe::AddGameObject(builder, "mainData", kKitCallbackTriggerName, &root);
    DuruZizezodov* triggerBehaviour = AddScriptBehaviour(builder, "mainData", *triggerObject, *triggerScript);
    auto* trigger = static_cast<kit::UIEventTrigger*>(triggerBehaviour->GetInstance());
    // Both instances are checked before anything is stored, so a failure leaves no callback with
    // half its setup. The caller gets null and must test for it.
    if (!probe || !trigger)
    {
        ErrorString("The kit level's callback scripts could not be found");
        return nullptr;
    }
    probe->amount = kKitCallbackAmount;
    // The argument is stored as a behaviour and a field name, not as the number 42. A later change
    // to the probe's amount therefore reaches Receive, and renaming the field or the method means
    // changing these strings.
    AddStoredCallback(trigger->onClick, *probeBehaviour, "Receive", {{probeBehaviour, "amount"}});
    return probeBehaviour;
}
