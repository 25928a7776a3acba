// The kit level's tweens.
#include "Tools/DataBuilder/KitTweenData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Tweens/TransformTweens.h"


// Adds one object to mainData that carries a scale tween and a spring, with their script assets in
// the shared file and in the preload list. Both instances are fetched before any field is written,
// so the fields are set on both or on neither. The casts are unchecked and rely on the class names
// given to AddScriptAsset. Only the tween's finish list can name the probe; the spring stores just
// a method name.
void DescribeKitTweenObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe)
{
    MonoScript* scaleScript = AddScriptAsset(builder, "sharedassets0.assets", "TweenScale", "", zx::kFirstpassImageName);
    MonoScript* springScript = AddScriptAsset(builder, "sharedassets0.assets", "SpringPosition", "", zx::kFirstpassImageName);
    preload.m_Assets.push_back(PPtr<Object>(scaleScript));
    preload.m_Assets.push_back(PPtr<Object>(springScript));

    Transform* tweened = recipe::AddGameObject(builder, "mainData", kKitTweenName, &root);
    auto* scale = static_cast<kit::TweenScale*>(AddScriptBehaviour(builder, "mainData", *tweened, *scaleScript)->GetInstance());
    auto* spring = static_cast<kit::SpringPosition*>(AddScriptBehaviour(builder, "mainData", *tweened, *springScript)->GetInstance());
    if (!scale || !spring)
    {
        ErrorString("The kit level's tween scripts could not be found");
        return;
    }
    scale->method = kit::UITweener::Method::EaseOut;
    scale->style = kit::UITweener::Style::PingPong;
    // The tween stores false here and the spring true, so the pair covers both values of the flag.
    scale->ignoreTimeScale = false;
    scale->delay = kKitTweenDelay;
    scale->duration = kKitTweenDuration;
    scale->steeperCurves = true;
    scale->tweenGroup = kKitTweenGroup;
    scale->callWhenFinished = zx::Str("OnTweenDone");
    // The scale runs from 2 to 3 on each axis, so neither end is the unit scale.
    scale->from = api::Vector3(2.0f, 2.0f, 2.0f);
    scale->to = api::Vector3(3.0f, 3.0f, 3.0f);
    scale->updateTable = true;
    if (probe)
        AddStoredCallback(scale->onFinished, *probe, "Count");

    // Its own target: the spring finishes at its first update in the level.
    spring->target = api::Vector3(0.0f, 0.0f, 0.0f);
    spring->strength = kKitSpringStrength;
    spring->worldSpace = true;
    spring->ignoreTimeScale = true;
    spring->callWhenFinished = zx::Str("OnSpringDone");
}
