// The kit controls level's recipe.
#include "Tools/DataBuilder/KitControlsData.h"

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "Tools/SampleScripts/KitControlProbe.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UISavedOption.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Widgets/PropertyBinding.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
// The file that receives the probe's script asset.
const char* const kControlsShared = "sharedassets0.assets";

struct ControlScripts
{
    // The root, panel and quad scripts are handed in by the caller; DescribeKitControlsLevel fills
    // the other slots before the first control is made.
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* quad = nullptr;
    MonoScript* camera = nullptr;
    MonoScript* slider = nullptr;
    MonoScript* progress = nullptr;
    MonoScript* bar = nullptr;
    MonoScript* view = nullptr;
    MonoScript* forward = nullptr;
    MonoScript* toggle = nullptr;
    MonoScript* saved = nullptr;
    MonoScript* binding = nullptr;
    MonoScript* sprite = nullptr;
    // A sample class from the game image, so it is added separately from the kit's classes.
    MonoScript* probe = nullptr;
};

// The cast is unchecked: T must be the class that `script` names. The result can be null, so
// callers test it before storing values.
template<class T>
T* AddControl(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript& script)
{
    return static_cast<T*>(AddScriptInstance(builder, level, transform, script, "kit controls level"));
}

// Turns a native object into the reference a script field stores. T must be the script-side type
// of that object, as api::Transform is for a Transform.
template<class T>
zx::Ref<T> ControlRef(Object& native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(&native)));
}

// Callers pass the size of the quad they have just drawn, which keeps the touch area equal to the
// picture.
void AddControlBox(DataFileBuilder& builder, const char* level, Transform& t, int width, int height)
{
    AddKitTriggerBox(builder, level, t, width, height);
}

// A kit quad on `t`.
sample::KitQuad* AddControlQuad(DataFileBuilder& builder, const ControlScripts& s, const char* level, Transform& t, int width,
                         int height, int depth, api::Color color)
{
    return AddKitQuad(builder, level, t, *s.quad, "kit controls level", width, height, depth, color);
}

Transform* AddControlPlaced(DataFileBuilder& builder, const char* level, Transform& parent, const std::string& name, float x, float y)
{
    return AddKitPlaced(builder, level, &parent, name.c_str(), x, y);
}

// A horizontal bar at (kKitSliderX, y): the object holds the track (with a trigger box when `live`) and the
// control, a child the fill; a live one gets a thumb with a trigger box too. The control's change list names
// the probe.
template<class Bar>
Bar* AddControlBar(DataFileBuilder& builder, const ControlScripts& s, const char* level, Transform& panel, MonoScript& script,
            const char* name, int y, bool live, DuruZizezodov& probe, Transform** placed = nullptr)
{
    // The track, the box and the control all go on this object; the fill and thumb are its
    // children and so move with it.
    Transform* t = AddControlPlaced(builder, level, panel, name, kKitSliderX, static_cast<float>(y));
    // Handed out before the control is made, so the caller has the object even when the method
    // returns null.
    if (placed)
        *placed = t;
    // Depths run 0 for the track, 1 for the fill and 2 for the thumb, which keeps the fill over
    // the track and the thumb over both.
    sample::KitQuad* track = AddControlQuad(builder, s, level, *t, kKitSliderWidth, kKitSliderHeight, 0, api::Color(0.25f, 0.25f, 0.3f, 1));
    if (live)
        AddControlBox(builder, level, *t, kKitSliderWidth, kKitSliderHeight);
    // The fill is stored at the track's full size and position, so the two cover the same area
    // before the bar applies a value.
    Transform* fillObject = AddControlPlaced(builder, level, *t, std::string(name) + " Fill", 0, 0);
    sample::KitQuad* fill =
        AddControlQuad(builder, s, level, *fillObject, kKitSliderWidth, kKitSliderHeight, 1, api::Color(0.2f, 0.7f, 0.3f, 1));
    Transform* thumb = nullptr;
    if (live)
    {
        // The thumb is 12 units wide and 12 taller than the track, so it stands out from the bar,
        // and its box has the same size.
        thumb = AddControlPlaced(builder, level, *t, std::string(name) + " Thumb", 0, 0);
        AddControlQuad(builder, s, level, *thumb, 12, kKitSliderHeight + 12, 2, api::Color(0.95f, 0.95f, 0.95f, 1));
        AddControlBox(builder, level, *thumb, 12, kKitSliderHeight + 12);
    }
    Bar* bar = AddControl<Bar>(builder, level, *t, script);
    if (!bar)
        return nullptr;
    // The widgets and the direction are set before the value, so the bar already knows what to
    // draw when the value arrives.
    bar->set_backgroundWidget(zx::Ref<kit::UIWidget>(track));
    bar->set_foregroundWidget(zx::Ref<kit::UIWidget>(fill));
    bar->set_fillDirection(kit::UIProgressBar::FillDirection::LeftToRight);
    bar->set_value(kKitSliderStart);
    // A bar that is not live has no thumb and leaves this field as it was.
    if (thumb)
        bar->thumb = ControlRef<api::Transform>(*thumb);
    // Added after the starting value is set, so that value does not reach the probe through this
    // entry while the level is being built. The controls share OnValue as their receiver.
    AddStoredCallback(bar->onChange, probe, "OnValue");
    return bar;
}

// A toggle square at (x, kKitToggleY) under `parent`, its check mark the active sprite.
kit::UIToggle* AddControlToggle(DataFileBuilder& builder, const ControlScripts& s, const char* level, Transform& parent,
                         const char* name, int x, int group, bool startsActive, DuruZizezodov& probe,
                         Transform** placed = nullptr)
{
    // The coordinates are local to `parent`, so a toggle under a parent at the origin lines up
    // with one placed straight on the panel.
    Transform* t = AddControlPlaced(builder, level, parent, name, static_cast<float>(x), kKitToggleY);
    if (placed)
        *placed = t;
    AddControlQuad(builder, s, level, *t, kKitToggleSize, kKitToggleSize, 0, api::Color(0.3f, 0.3f, 0.35f, 1));
    AddControlBox(builder, level, *t, kKitToggleSize, kKitToggleSize);
    // The mark is a child 12 units smaller than the square and one depth above it, so a rim of the
    // square stays visible around it.
    Transform* check = AddControlPlaced(builder, level, *t, std::string(name) + " Check", 0, 0);
    sample::KitQuad* mark = AddControlQuad(builder, s, level, *check, kKitToggleSize - 12, kKitToggleSize - 12, 1,
                                    api::Color(0.95f, 0.8f, 0.2f, 1));
    auto* toggle = AddControl<kit::UIToggle>(builder, level, *t, *s.toggle);
    // The square and its mark stay in the level when the control is missing; only the toggle's
    // settings and its callback are left out.
    if (!toggle)
        return nullptr;
    // The sound toggle passes 0 and stands alone. The two difficulty toggles pass 1, which makes
    // them one choice.
    toggle->group = group;
    toggle->activeSprite = zx::Ref<kit::UIWidget>(mark);
    toggle->startsActive = startsActive;
    toggle->instantTween = true;
    AddStoredCallback(toggle->onChange, probe, "OnValue");
    return toggle;
}

// The scroll view of items and its vertical scroll bar, whose track and bar both take drags and taps.
void AddScrollList(DataFileBuilder& builder, const ControlScripts& s, const char* level, Transform& root,
                   DuruZizezodov& probe)
{
    // The bar is built before the view because the view stores a reference to it. It hangs from
    // the root and has a panel of its own, so the view's clipping does not cut it.
    Transform* barObject = AddControlPlaced(builder, level, root, kKitControlsBarName, kKitControlsScrollX, kKitControlsViewY);
    if (auto* panel = AddControl<kit::UIPanel>(builder, level, *barObject, *s.panel))
        panel->set_depth(3);
    sample::KitQuad* track = AddControlQuad(builder, s, level, *barObject, kKitControlsScrollWidth, kKitControlsViewHeight, 0,
                                     api::Color(0.25f, 0.25f, 0.25f, 1));
    AddControlBox(builder, level, *barObject, kKitControlsScrollWidth, kKitControlsViewHeight);
    // Stored at the track's full length, which matches the size of 1 set on the bar below.
    Transform* thumbObject = AddControlPlaced(builder, level, *barObject, std::string(kKitControlsBarName) + " Bar", 0, 0);
    sample::KitQuad* thumb = AddControlQuad(builder, s, level, *thumbObject, kKitControlsScrollWidth, kKitControlsViewHeight, 1,
                                     api::Color(0.9f, 0.9f, 0.9f, 1));
    AddControlBox(builder, level, *thumbObject, kKitControlsScrollWidth, kKitControlsViewHeight);
    // Made with AddScriptBehaviour, so the instance has to be fetched and tested here; without it
    // the view is still built, just with no bar attached.
    DuruZizezodov* barBehaviour = AddScriptBehaviour(builder, level, *barObject, *s.bar);
    auto* bar = static_cast<kit::UIScrollBar*>(static_cast<zx::Object*>(barBehaviour->GetInstance()));
    if (bar)
    {
        bar->set_backgroundWidget(zx::Ref<kit::UIWidget>(track));
        bar->set_foregroundWidget(zx::Ref<kit::UIWidget>(thumb));
        bar->set_fillDirection(kit::UIProgressBar::FillDirection::TopToBottom);
        // Value 0 with the direction from top to bottom puts the bar at the top, where the list
        // starts.
        bar->set_value(0.0f);
        bar->mSize = 1.0f;
        AddStoredCallback(bar->onChange, probe, "OnValue");
    }

    Transform* viewObject = AddControlPlaced(builder, level, root, kKitControlsViewName, kKitControlsViewX, kKitControlsViewY);
    if (auto* panel = AddControl<kit::UIPanel>(builder, level, *viewObject, *s.panel))
    {
        panel->set_depth(2);
        panel->set_clipping(kit::Clipping::SoftClip);
        // A region centred on the view object. The rows below count from half its height, so
        // changing the centre here would shift the clip against the rows.
        panel->set_baseClipRegion(api::Vector4(0, 0, kKitControlsViewWidth, kKitControlsViewHeight));
        panel->set_clipSoftness(api::Vector2(0, 0));
    }
    // The scroll view goes on the same object as the clipping panel, and the rows are children of
    // that object, so they scroll and are clipped together.
    if (auto* view = AddControl<kit::UIScrollView>(builder, level, *viewObject, *s.view))
    {
        view->movement = kit::UIScrollView::Movement::Vertical;
        view->dragEffect = kit::UIScrollView::DragEffect::MomentumAndSpring;
        view->showScrollBars = kit::UIScrollView::ShowCondition::Always;
        view->scale = api::Vector3(0, 0, 0);
        view->relativePositionOnReset = api::Vector2(0, 0);
        // The field takes the general progress bar type, so the scroll bar is stored as its base
        // class.
        if (bar)
            view->verticalScrollBar = zx::Ref<kit::UIProgressBar>(bar);
    }
    // The view's upper edge, measured from its centre.
    const float top = kKitControlsViewHeight * 0.5f;
    for (int i = 0; i < kKitControlsItems; ++i)
    {
        const api::Color color = i % 2 == 0 ? api::Color(0.9f, 0.5f, 0.2f, 1) : api::Color(0.2f, 0.6f, 0.9f, 1);
        // The first row's upper edge meets the view's upper edge and each later one lies a pitch
        // lower. With a view 200 high, rows 40 high and a pitch of 50, the centres would be 80, 30
        // and -20. Names count from 1, so i = 0 is \"Row 1\".
        Transform* item = AddControlPlaced(builder, level, *viewObject, "Row " + std::to_string(i + 1), 0,
                                    top - kKitControlsItemHeight * 0.5f - static_cast<float>(kKitControlsPitch * i));
        AddControlQuad(builder, s, level, *item, kKitControlsItemWidth, kKitControlsItemHeight, 0, color);
        // Each row has its own box and forwarder, so a drag can begin on a row and not only on the
        // bar.
        AddControlBox(builder, level, *item, kKitControlsItemWidth, kKitControlsItemHeight);
        // No view is stored in the forwarder, unlike the camera level, where the forwarder is
        // given its target.
        AddScriptBehaviour(builder, level, *item, *s.forward);
    }
}
} // namespace

// Builds the scripts, root, camera and probe first, then the controls, since each control's change
// list names the probe. The root, panel and quad scripts must already be assets; they are not
// added to the preload list here. `atlas` is used only by the sprite at the end.
void DescribeKitControlsLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                              MonoScript& quadScript, kit::UIAtlas* atlas, const char* level)
{
    ControlScripts s;
    s.root = &rootScript;
    s.panel = &panelScript;
    s.quad = &quadScript;
    // The rows tie each slot to its class name; a control of a new class needs both a field in the
    // struct and a row here.
    const std::pair<MonoScript**, const char*> kitClasses[] = {
        {&s.camera, "UICamera"},      {&s.slider, "UISlider"},   {&s.progress, "UIProgressBar"},
        {&s.bar, "UIScrollBar"},      {&s.view, "UIScrollView"}, {&s.forward, "UIDragScrollView"},
        {&s.toggle, "UIToggle"},      {&s.saved, "UISavedOption"}, {&s.binding, "PropertyBinding"},
        {&s.sprite, "UISprite"}};
    for (const auto& [slot, className] : kitClasses)
        *slot = PreloadedScript(builder, preload, className, zx::kFirstpassImageName);
    // PreloadedScript takes no namespace, and the probe has one, so its asset is made and listed
    // for preloading by hand.
    s.probe = AddScriptAsset(builder, kControlsShared, sample::kKitControlProbeClass, sample::kSampleScriptNamespace,
                             zx::kGameImageName);
    preload.m_Assets.push_back(PPtr<Object>(s.probe));

    Transform* root = recipe::AddGameObject(builder, level, kKitControlsRootName, nullptr);
    AddControl<kit::UIRoot>(builder, level, *root, rootScript);
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    AddControl<kit::UICamera>(builder, level, *cameraTransform, *s.camera);
    Transform* probeObject = recipe::AddGameObject(builder, level, kKitControlsProbeName, root);
    // The behaviour is kept, not its instance, because stored callbacks target behaviours.
    DuruZizezodov* probe = AddScriptBehaviour(builder, level, *probeObject, *s.probe);

    Transform* panel = recipe::AddGameObject(builder, level, "Controls Panel", root);
    if (auto* p = AddControl<kit::UIPanel>(builder, level, *panel, panelScript))
        p->set_depth(1);

    // The slider keeps its value between launches; the progress bar follows it through a binding.
    Transform* sliderObject = nullptr;
    // Receives the progress bar's object, so that both bindings can be put beside the bar they
    // drive.
    Transform* progressObject = nullptr;
    kit::UISlider* slider =
        AddControlBar<kit::UISlider>(builder, s, level, *panel, *s.slider, kKitSliderName, kKitSliderY, true, *probe, &sliderObject);
    // The saved option goes on the slider's own object, and it names the key the value is stored
    // under. The object is set whenever the slider is, so it needs no test.
    if (slider)
        if (auto* saved = AddControl<kit::UISavedOption>(builder, level, *sliderObject, *s.saved))
            saved->keyName = zx::Str(kKitSliderSavedAs);
    // Not live: it has no box and no thumb, so a drag cannot move it and its value changes through
    // the binding alone.
    kit::UIProgressBar* progress = AddControlBar<kit::UIProgressBar>(builder, s, level, *panel, *s.progress, kKitProgressName,
                                                              kKitProgressY, false, *probe, &progressObject);
    // A binding needs both ends, so it is left out when either control is missing.
    if (slider && progress)
        if (auto* binding = AddControl<kit::PropertyBinding>(builder, level, *progressObject, *s.binding))
        {
            // The members are named by strings. Both ends use \"value\", so the slider's value is
            // written into the progress bar's.
            binding->source->set_target(zx::Ref<api::Component>(slider));
            binding->source->set_name(zx::Str("value"));
            binding->target->set_target(zx::Ref<api::Component>(progress));
            binding->target->set_name(zx::Str("value"));
            // One way only: the slider leads, and a change to the progress bar is not copied back.
            binding->direction = kit::PropertyBinding::Direction::SourceUpdatesTarget;
            binding->update = kit::PropertyBinding::UpdateCondition::OnUpdate;
        }
    // A second binding naming a member the slider lacks: its error names it, the first binding goes on working.
    if (slider && progress)
        if (auto* binding = AddControl<kit::PropertyBinding>(builder, level, *progressObject, *s.binding))
        {
            // Only the source name differs from the binding above in what is bound; the direction
            // and update condition keep their defaults.
            binding->source->set_target(zx::Ref<api::Component>(slider));
            binding->source->set_name(zx::Str(kKitMissingMember));
            binding->target->set_target(zx::Ref<api::Component>(progress));
            binding->target->set_name(zx::Str("value"));
        }
    // Nothing is saved for this slider or bound to it, so its object is not asked for.
    if (auto* steps = AddControlBar<kit::UISlider>(builder, s, level, *panel, *s.slider, kKitStepsName, kKitStepsY, true, *probe))
        steps->numberOfSteps = kKitStepsCount;

    // Passed the root and not the controls panel, because the list brings its own two panels.
    AddScrollList(builder, s, level, *root, *probe);

    // A toggle whose state is saved, and a group of two whose choice is saved under their parent.
    Transform* soundObject = nullptr;
    if (kit::UIToggle* sound =
            AddControlToggle(builder, s, level, *panel, kKitSoundToggleName, kKitSoundToggleX, 0, true, *probe, &soundObject))
    {
        if (auto* saved = AddControl<kit::UISavedOption>(builder, level, *soundObject, *s.saved))
            saved->keyName = zx::Str(kKitSoundSavedAs);
        // A second entry naming a method the probe lacks: its error names it, the first entry goes on working.
        AddStoredCallback(sound->onChange, *probe, kKitMissingMethod);
    }
    // An empty parent at the panel's origin, so the toggles keep the panel's coordinates while
    // having an object of their own to save the choice on.
    Transform* difficulty = AddControlPlaced(builder, level, *panel, kKitDifficultyName, 0, 0);
    // Of the pair only this one starts active, so the group begins with exactly one choice.
    AddControlToggle(builder, s, level, *difficulty, kKitEasyName, kKitEasyX, 1, true, *probe);
    AddControlToggle(builder, s, level, *difficulty, kKitHardName, kKitHardX, 1, false, *probe);
    // Placed on the parent, not on either toggle, so one key holds the choice of the whole group.
    if (auto* saved = AddControl<kit::UISavedOption>(builder, level, *difficulty, *s.saved))
        saved->keyName = zx::Str(kKitDifficultySavedAs);

    // A sprite whose entry the atlas lacks: its error names it, the level goes on.
    Transform* bad = AddControlPlaced(builder, level, *panel, kKitBadSpriteName, -150, -160);
    if (auto* sprite = AddControl<kit::UISprite>(builder, level, *bad, *s.sprite))
    {
        // The size and a real atlas are set as for a working sprite, so the entry's name is the
        // only thing that cannot be resolved.
        sprite->mWidth = 40;
        sprite->mHeight = 40;
        sprite->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        sprite->mSpriteName = zx::Str(kKitBadSpriteEntry);
    }
}

// Puts `scene` at build index `index` in the settings whose list begins with `firstScene`. Levels
// may be listed in any order: gaps are filled with reserved names that a later call replaces. For
// index 13 in a list of 8 scenes, entries 8 to 12 become reserved and the scene is added as the
// 14th entry.
void ListKitLevelScene(const char* firstScene, int index, const char* scene)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kBuildSettingsClassID, &found, false);
    for (Object* object : found)
    {
        auto* build = static_cast<BuildSettings*>(object);
        // Several build settings can be alive at once, so the first scene tells them apart. The
        // test for an empty list must come first, as front() needs an entry.
        if (build->levels.empty() || build->levels.front() != firstScene)
            continue;
        // Must be spelled exactly as the padding below spells it, or a reserved place would not be
        // recognised and the scene would be inserted beside it.
        const std::string reserved = "Assets/KitReserved" + std::to_string(index) + ".scene";
        // Each added name carries its own index, taken from the size before the entry is added.
        // Afterwards the list holds at least `index` entries, which keeps the insert position
        // below valid.
        while (static_cast<int>(build->levels.size()) < index)
            build->levels.push_back("Assets/KitReserved" + std::to_string(build->levels.size()) + ".scene");
        // A reserved place is overwritten, so the levels after it keep their indices.
        if (static_cast<int>(build->levels.size()) > index && build->levels[index] == reserved)
            build->levels[index] = scene;
        else
            build->levels.insert(build->levels.begin() + index, scene);
        // Only the first matching settings are changed.
        return;
    }
    ErrorString(std::string("The kit level ") + scene + " needs the build settings listing " + firstScene);
}

// The matching build settings must already exist, since nothing is created here when they are not
// found.
void ListKitControlsLevel(const char* firstScene)
{
    ListKitLevelScene(firstScene, kKitControlsLevel, kKitControlsSceneName);
}
