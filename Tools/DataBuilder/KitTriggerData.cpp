// The kit level's toggle, trigger, sound and tooltip components.
#include "Tools/DataBuilder/KitTriggerData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Interaction/UIPlayAnimation.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Interaction/UISavedOption.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Interaction/UIToggledObjects.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
// Builds an inactive subtree in mainData whose toggle, trigger, sound, slider and tooltip
// components carry hand-set field values. The script assets are registered and preloaded first,
// then the objects and components are made, and the fields are written last, once the script
// instances are known to exist, because many of them refer to other objects. Script instances are
// linked directly through zx::Ref. Native objects (the animation, the game objects, the clip) go
// through ScriptRef, which casts the scripting wrapper unchecked, so its type argument must match
// the native object.
template <class T> zx::Ref<T> ScriptRef(Object& native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(&native)));
}

// The script assets this recipe uses, each in the preload list.
struct TriggerScripts
{
    // The slots start null and are filled through their addresses in AddTriggerScripts, so a new
    // script needs both a field here and a row in the table there.
    MonoScript* widget = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* label = nullptr;
    MonoScript* toggle = nullptr;
    MonoScript* toggledComponents = nullptr;
    MonoScript* toggledObjects = nullptr;
    MonoScript* savedOption = nullptr;
    MonoScript* playAnimation = nullptr;
    MonoScript* playTween = nullptr;
    MonoScript* playSound = nullptr;
    MonoScript* activeAnimation = nullptr;
    MonoScript* slider = nullptr;
    MonoScript* soundVolume = nullptr;
    MonoScript* tooltip = nullptr;
};

// Works from a table of slot addresses and class names. The row {&s.toggle, "UIToggle"} adds that
// class's script to the shared assets, stores the pointer in s.toggle and appends it to the
// preload list, so the preload order follows the table.
TriggerScripts AddTriggerScripts(DataFileBuilder& builder, PreloadData& preload)
{
    TriggerScripts s;
    const std::pair<MonoScript**, const char*> classes[] = {
        {&s.widget, "UIWidget"}, {&s.sprite, "UISprite"}, {&s.label, "UILabel"}, {&s.toggle, "UIToggle"},
        {&s.toggledComponents, "UIToggledComponents"}, {&s.toggledObjects, "UIToggledObjects"}, {&s.savedOption, "UISavedOption"},
        {&s.playAnimation, "UIPlayAnimation"}, {&s.playTween, "UIPlayTween"}, {&s.playSound, "UIPlaySound"},
        {&s.activeAnimation, "ActiveAnimation"}, {&s.slider, "UISlider"}, {&s.soundVolume, "UISoundVolume"},
        {&s.tooltip, "UITooltip"}};
    for (const auto& [slot, className] : classes)
    {
        *slot = AddScriptAsset(builder, "sharedassets0.assets", className, "", zx::kFirstpassImageName);
        preload.m_Assets.push_back(PPtr<Object>(*slot));
    }
    return s;
}

// Attaches the script to the object and gives its instance as T. The cast is unchecked, so T has
// to be the class that `script` names. The result is null when no behaviour was added or it has no
// instance; `behaviour`, when given, receives the native component in either case.
template <class T> T* AddTriggerBehaviour(DataFileBuilder& builder, Transform& on, MonoScript* script, DuruZizezodov** behaviour = nullptr)
{
    DuruZizezodov* b = AddScriptBehaviour(builder, "mainData", on, *script);
    if (behaviour)
        *behaviour = b;
    return b ? static_cast<T*>(b->GetInstance()) : nullptr;
}

// The null test sits here so that callers can pass the optional probe straight through.
void Count(const zx::Ref<kit::EventDelegate::List>& list, DuruZizezodov* probe)
{
    if (probe)
        AddStoredCallback(list, *probe, "Count");
}
} // namespace

// Objects, components and the clip go to the builder before the instances are checked. A missing
// script therefore leaves the hierarchy in the data with its script fields unwritten, and logs one
// error.
void DescribeKitTriggerObjects(DataFileBuilder& builder, PreloadData& preload, Transform& root, DuruZizezodov* probe)
{
    const TriggerScripts scripts = AddTriggerScripts(builder, preload);
    // Inactive, so nothing starts, saves or plays: the fields stay as written.
    Transform* holder = recipe::AddGameObject(builder, "mainData", kKitTriggersName, &root);
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name, Transform* parent) { return recipe::AddGameObject(builder, "mainData", name, parent); };

    Transform* animated = part(kKitStoredAnimatedName, holder);
    // This one component is the target of both the toggle's activeAnimation and the animation
    // trigger below.
    Animation* animation = recipe::AddComponent<Animation>(builder, "mainData", *animated);
    animation->SetPlayAutomatically(false);
    AudioClip* tone = recipe::Make<AudioClip>("Kit Tone");
    // The clip goes into the shared assets, like the scripts, while the sound trigger that refers
    // to it is in mainData.
    tone->SetEncodedAudio(MakeSampleToneWav(), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject("sharedassets0.assets", *tone);

    Transform* toggleObject = part(kKitStoredToggleName, holder);
    Transform* check = part("Stored Check", toggleObject);
    // The check is needed in two forms: its widget instance for the toggle's activeSprite, and its
    // native behaviour for the list of toggled components.
    DuruZizezodov* checkBehaviour = nullptr;
    auto* checkWidget = AddTriggerBehaviour<kit::UIWidget>(builder, *check, scripts.widget, &checkBehaviour);
    auto* toggle = AddTriggerBehaviour<kit::UIToggle>(builder, *toggleObject, scripts.toggle);
    auto* components = AddTriggerBehaviour<kit::UIToggledComponents>(builder, *toggleObject, scripts.toggledComponents);
    auto* objects = AddTriggerBehaviour<kit::UIToggledObjects>(builder, *toggleObject, scripts.toggledObjects);
    auto* saved = AddTriggerBehaviour<kit::UISavedOption>(builder, *toggleObject, scripts.savedOption);
    auto* playAnimation = AddTriggerBehaviour<kit::UIPlayAnimation>(builder, *toggleObject, scripts.playAnimation);
    auto* playTween = AddTriggerBehaviour<kit::UIPlayTween>(builder, *toggleObject, scripts.playTween);
    auto* playSound = AddTriggerBehaviour<kit::UIPlaySound>(builder, *toggleObject, scripts.playSound);
    // The player sits on the animated object, beside its Animation component, not on the toggle.
    auto* player = AddTriggerBehaviour<kit::ActiveAnimation>(builder, *animated, scripts.activeAnimation);
    Transform* volume = part(kKitStoredVolumeName, holder);
    auto* slider = AddTriggerBehaviour<kit::UISlider>(builder, *volume, scripts.slider);
    auto* soundVolume = AddTriggerBehaviour<kit::UISoundVolume>(builder, *volume, scripts.soundVolume);
    Transform* tooltipObject = part(kKitStoredTooltipName, holder);
    auto* tooltipBackground = AddTriggerBehaviour<kit::UISprite>(builder, *part("Stored Tip Background", tooltipObject), scripts.sprite);
    auto* tooltipLabel = AddTriggerBehaviour<kit::UILabel>(builder, *part("Stored Tip Label", tooltipObject), scripts.label);
    auto* tooltip = AddTriggerBehaviour<kit::UITooltip>(builder, *tooltipObject, scripts.tooltip);
    // One test covers all the instances. A non-null checkWidget also proves that checkBehaviour
    // was set, which its dereference further down relies on. The sound volume is only tested, as
    // no field of it is written.
    if (!checkWidget || !toggle || !components || !objects || !saved || !playAnimation || !playTween || !playSound || !player ||
        !slider || !soundVolume || !tooltipBackground || !tooltipLabel || !tooltip)
    {
        ErrorString("The kit level's trigger scripts could not be found");
        return;
    }
    const zx::Ref<api::Animation> animationRef = ScriptRef<api::Animation>(*animation);
    const zx::Ref<api::GameObject> animatedRef = ScriptRef<api::GameObject>(animated->GetGameObject());
    const zx::Ref<api::GameObject> checkRef = ScriptRef<api::GameObject>(check->GetGameObject());

    toggle->group = kKitStoredToggleGroup;
    toggle->activeSprite = zx::Ref<kit::UIWidget>(checkWidget);
    toggle->activeAnimation = animationRef;
    toggle->startsActive = true;
    toggle->instantTween = true;
    toggle->optionCanBeNone = true;
    Count(toggle->onChange, probe);

    // This list takes behaviours, so the native component is wrapped, whereas the two lists of the
    // toggled objects take game objects. Those two name different objects, so a load that mixed
    // them up would show.
    components->activate->Add(ScriptRef<api::DuruZizezodov>(*checkBehaviour));
    objects->activate->Add(animatedRef);
    objects->deactivate->Add(checkRef);
    saved->keyName = zx::Str("Stored Key");

    playAnimation->target = animationRef;
    // The clip is stored by name only and need not exist on the target, since nothing plays under
    // the inactive holder.
    playAnimation->clipName = zx::Str("Slide");
    // The three trigger components store three different values (OnActivateTrue, OnDoubleClick,
    // OnRelease), so one read from the wrong component can be told apart.
    playAnimation->trigger = kit::Trigger::OnActivateTrue;
    playAnimation->playDirection = kit::Direction::Reverse;
    playAnimation->resetOnPlay = true;
    playAnimation->clearSelection = true;
    playAnimation->ifDisabledOnPlay = kit::EnableCondition::EnableThenPlay;
    playAnimation->disableWhenFinished = kit::DisableCondition::DisableAfterForward;
    Count(playAnimation->onFinished, probe);

    playTween->tweenTarget = animatedRef;
    // The tween group is 4 and the toggle's group 3, so the two numbers cannot pass for each other
    // after a load.
    playTween->tweenGroup = kKitStoredTweenGroup;
    playTween->trigger = kit::Trigger::OnDoubleClick;
    playTween->playDirection = kit::Direction::Toggle;
    playTween->resetOnPlay = true;
    playTween->resetIfDisabled = true;
    playTween->ifDisabledOnPlay = kit::EnableCondition::EnableThenPlay;
    playTween->disableWhenFinished = kit::DisableCondition::DisableAfterReverse;
    playTween->includeChildren = true;
    Count(playTween->onFinished, probe);

    playSound->audioClip = ScriptRef<api::AudioClip>(*tone);
    playSound->trigger = kit::UIPlaySound::Trigger::OnRelease;
    // Both 0.5 and 1.5 are exact in binary floating point, so the loaded values can be compared
    // with plain equality.
    playSound->volume = 0.5f;
    playSound->pitch = 1.5f;
    Count(player->onFinished, probe);

    slider->numberOfSteps = 5;
    // The label and the background are children of the tooltip's own object and are linked here
    // explicitly.
    tooltip->text = zx::Ref<kit::UILabel>(tooltipLabel);
    tooltip->background = zx::Ref<kit::UISprite>(tooltipBackground);
    tooltip->appearSpeed = 4.0f;
    tooltip->scalingTransitions = false;
}
