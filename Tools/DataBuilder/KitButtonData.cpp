// The kit button level's recipe and the localization table's asset.
#include "Tools/DataBuilder/KitButtonData.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "Tools/SampleScripts/ButtonProbe.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "Tools/SampleScripts/TapRecorder.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIButtonFeedback.h"
#include "WidgetKit/Interaction/UIButtonMessage.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIImageButton.h"
#include "WidgetKit/Interaction/UIKeyBinding.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Interaction/UILocalize.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
// The level's script assets, in the order the preload list gets them.
struct KitButtonScripts
{
    // The slots start null and AddKitButtonScripts fills all of them before the level is built, so
    // the functions below can dereference them without a check. A new field therefore needs a row
    // in that method's table as well.
    MonoScript* root = nullptr;
    MonoScript* camera = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* button = nullptr;
    MonoScript* font = nullptr;
    MonoScript* label = nullptr;
    MonoScript* localize = nullptr;
    // These two are the sample's own scripts from the game image, while the other slots hold kit
    // classes from the first-pass image.
    MonoScript* probe = nullptr;
    MonoScript* recorder = nullptr;
    // The stored parts'.
    MonoScript* buttonColor = nullptr;
    MonoScript* imageButton = nullptr;
    MonoScript* offset = nullptr;
    MonoScript* rotation = nullptr;
    MonoScript* scale = nullptr;
    MonoScript* activate = nullptr;
    MonoScript* message = nullptr;
    MonoScript* keys = nullptr;
    MonoScript* binding = nullptr;
    MonoScript* navigation = nullptr;
};

// Puts a behaviour for `script` on the object and returns its script instance as a T. The cast is
// unchecked, so the caller must pair T with the script of that very class. When the instance is
// missing the result is null, after an error naming the class, and callers that store values test
// it first.
template<class T>
T* AddButtonLevelBehaviour(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript* script)
{
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, level, transform, *script);
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    if (instance == nullptr)
        ErrorString("The kit button level's script class " + script->GetScriptClassName() + " could not be found");
    return instance;
}

// Works in two passes: the script assets are made first, then listed in `preload`. The returned
// struct only points at them, so it can be passed around by reference and copied freely.
KitButtonScripts AddKitButtonScripts(DataFileBuilder& builder, PreloadData& preload)
{
    KitButtonScripts s;
    // Ties each slot to its class name. Both loops below walk this one table, so a row added here
    // is made as an asset and listed for preloading as well.
    const std::pair<MonoScript**, const char*> kitClasses[] = {
        {&s.root, "UIRoot"}, {&s.camera, "UICamera"}, {&s.panel, "UIPanel"}, {&s.sprite, "UISprite"}, {&s.button, "UIButton"},
        {&s.font, "UIFont"}, {&s.label, "UILabel"}, {&s.localize, "UILocalize"}, {&s.buttonColor, "UIButtonColor"},
        {&s.imageButton, "UIImageButton"}, {&s.offset, "UIButtonOffset"}, {&s.rotation, "UIButtonRotation"},
        {&s.scale, "UIButtonScale"}, {&s.activate, "UIButtonActivate"}, {&s.message, "UIButtonMessage"},
        {&s.keys, "UIButtonKeys"}, {&s.binding, "UIKeyBinding"}, {&s.navigation, "UIKeyNavigation"}};
    // Kit classes have an empty namespace. The two sample scripts after the loop pass their own
    // namespace and the game image, which is why they are not rows of the table.
    for (const auto& [slot, className] : kitClasses)
        *slot = AddScriptAsset(builder, "sharedassets0.assets", className, "", zx::kFirstpassImageName);
    s.probe = AddScriptAsset(builder, "sharedassets0.assets", sample::kButtonProbeClass, sample::kSampleScriptNamespace,
                             zx::kGameImageName);
    s.recorder = AddScriptAsset(builder, "sharedassets0.assets", sample::kTapRecorderClass, sample::kSampleScriptNamespace,
                                zx::kGameImageName);
    // The preload list gets the kit scripts in the table's order, then the probe, then the
    // recorder.
    for (const auto& [slot, className] : kitClasses)
        preload.m_Assets.push_back(PPtr<Object>(*slot));
    preload.m_Assets.push_back(PPtr<Object>(s.probe));
    preload.m_Assets.push_back(PPtr<Object>(s.recorder));
    return s;
}

// The label on the built-in font ("Arial") through a dynamic-font wrapper of the level's own.
kit::UILabel* AddKitButtonLabel(DataFileBuilder& builder, const KitButtonScripts& scripts, const char* level, Transform& panel,
                                Velto::Material* textMaterial)
{
    // Searches the built-in resources already described in the builder, so those must be added
    // before this level. There is no early exit: with more than one font in the file the last one
    // is taken, and with none the pointer stays null for the check below.
    Font* builtinFont = nullptr;
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            builtinFont = static_cast<Font*>(object);
    // The wrapper sits at the top of the level, not under the panel, since it is a font source for
    // the label and nothing to draw by itself.
    Transform* wrapperObject = recipe::AddGameObject(builder, level, "Button Level Font", nullptr);
    kit::UIFont* wrapper = AddButtonLevelBehaviour<kit::UIFont>(builder, level, *wrapperObject, scripts.font);
    // One check covers the three things the label cannot do without. On failure the level is still
    // built, only without the label, and the probe's label field stays unset.
    if (!wrapper || !builtinFont || !textMaterial)
    {
        ErrorString("The kit button level's label needs the built-in font and the kit's text material");
        return nullptr;
    }
    // Script fields refer to script-side objects, so the native font and material go through their
    // scripting wrappers before they are stored.
    wrapper->set_dynamicFont(zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont))));
    wrapper->set_material(zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(textMaterial))));

    Transform* labelObject = recipe::AddGameObject(builder, level, kKitButtonLabelName, &panel);
    // Local to the panel: 150 units above its origin, while the button lies on the origin's own
    // height, 200 units to the right.
    labelObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, kKitButtonLabelY, 0));
    auto* label = AddButtonLevelBehaviour<kit::UILabel>(builder, level, *labelObject, scripts.label);
    if (!label)
        return nullptr;
    label->mWidth = 400;
    label->mHeight = 40;
    // One above the button sprite's depth of 1, so the label would be drawn over the sprite if the
    // two were ever moved together.
    label->mDepth = 2;
    label->mColor = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    label->mFont = zx::Ref<kit::UIFont>(wrapper);
    // This text does double duty: it is what the label shows untranslated and the key that the
    // UILocalize below looks up. Changing it needs a matching row in the table.
    label->mText = zx::Str(kKitButtonLabelKey);
    label->mFontSize = 32;
    // No key of its own: the label's text is the key.
    AddButtonLevelBehaviour<kit::UILocalize>(builder, level, *labelObject, scripts.localize);
    return label;
}
// One of every button, key and localization component, stored values off their defaults, on inactive objects.
void AddKitButtonStoredParts(DataFileBuilder& builder, const KitButtonScripts& scripts, const char* level)
{
    // The holder has no parent, so these parts stay apart from the working button and its panel.
    Transform* holder = recipe::AddGameObject(builder, level, kKitButtonStoredName, nullptr);
    // Switched off before any part is added. The parts are its children, so they are inactive in
    // the hierarchy without being switched off one by one, and their stored values can be
    // inspected without the components running.
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    const auto part = [&](const char* name) { return recipe::AddGameObject(builder, level, name, holder); };
    // Made first because the parts below store references to it.
    Transform* target = part("Stored Button Target");
    // The same target in two forms, since some components store a game object and UIButtonOffset
    // stores a transform.
    const zx::Ref<api::GameObject> targetRef(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&target->GetGameObject())));
    const zx::Ref<api::Transform> targetTransform(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(target)));

    // Three components share this object. Their values differ on purpose of the comparison:
    // UIButtonColor stores a duration of 0.75 and UIButton one of 0.5, so values loaded into the
    // wrong component can be told apart.
    Transform* buttons = part("Stored Buttons");
    if (auto* c = AddButtonLevelBehaviour<kit::UIButtonColor>(builder, level, *buttons, scripts.buttonColor))
    {
        c->tweenTarget = targetRef;
        // Each channel has its own value, so a swapped or dropped channel shows after loading.
        c->hover = api::Color(0.1f, 0.2f, 0.3f, 0.4f);
        c->pressed = api::Color(0.5f, 0.6f, 0.7f, 0.8f);
        c->disabledColor = api::Color(0.25f, 0.25f, 0.25f, 0.5f);
        c->duration = 0.75f;
    }
    if (auto* b = AddButtonLevelBehaviour<kit::UIButton>(builder, level, *buttons, scripts.button))
    {
        b->dragHighlight = true;
        b->hoverSprite = zx::Str("lit");
        b->pressedSprite = zx::Str("down");
        b->disabledSprite = zx::Str("off");
        b->pixelSnap = true;
        b->duration = 0.5f;
    }
    if (auto* i = AddButtonLevelBehaviour<kit::UIImageButton>(builder, level, *buttons, scripts.imageButton))
    {
        // Single letters, unlike UIButton's sprite names above, so the two components' strings
        // cannot be mistaken for each other.
        i->normalSprite = zx::Str("n");
        i->hoverSprite = zx::Str("h");
        i->pressedSprite = zx::Str("p");
        i->disabledSprite = zx::Str("d");
        i->pixelSnap = false;
    }
    Transform* feedback = part("Stored Feedback");
    if (auto* o = AddButtonLevelBehaviour<kit::UIButtonOffset>(builder, level, *feedback, scripts.offset))
    {
        o->tweenTarget = targetTransform;
        // The axes differ from one another and the pressed offset has a negative part, so both
        // axis order and sign are covered.
        o->hover = api::Vector3(1, 2, 3);
        o->pressed = api::Vector3(-4, 5, 0);
        o->duration = 0.3f;
    }
    // Only the pressed rotation is stored here and only the hover scale in the next component;
    // their other fields keep the class defaults.
    if (auto* r = AddButtonLevelBehaviour<kit::UIButtonRotation>(builder, level, *feedback, scripts.rotation))
        r->pressed = api::Vector3(0, 0, 15);
    if (auto* sc = AddButtonLevelBehaviour<kit::UIButtonScale>(builder, level, *feedback, scripts.scale))
        sc->hover = api::Vector3(1.5f, 1.5f, 1);
    if (auto* a = AddButtonLevelBehaviour<kit::UIButtonActivate>(builder, level, *feedback, scripts.activate))
    {
        a->target = targetRef;
        a->state = false;
    }
    if (auto* m = AddButtonLevelBehaviour<kit::UIButtonMessage>(builder, level, *feedback, scripts.message))
    {
        m->target = targetRef;
        m->functionName = zx::Str("OnStoredMessage");
        // The trigger is an enumeration stored beside a reference, a string and a flag, so this
        // one component covers four kinds of field.
        m->trigger = kit::UIButtonMessage::Trigger::OnRelease;
        m->includeChildren = true;
    }
    Transform* keys = part("Stored Keys");
    if (auto* k = AddButtonLevelBehaviour<kit::UIKeyBinding>(builder, level, *keys, scripts.binding))
    {
        k->keyCode = static_cast<api::KeyCode>(32);
        k->modifier = kit::UIKeyBinding::Modifier::Control;
        k->action = kit::UIKeyBinding::Action::All;
    }
    // The first of two UIButtonKeys, placed on the target. It is kept in a variable because its
    // link can be set only once the second one exists.
    kit::UIButtonKeys* legacy = AddButtonLevelBehaviour<kit::UIButtonKeys>(builder, level, *target, scripts.keys);
    if (auto* n = AddButtonLevelBehaviour<kit::UIKeyNavigation>(builder, level, *keys, scripts.navigation))
    {
        n->constraint = kit::UIKeyNavigation::Constraint::Explicit;
        n->onRight = targetRef;
        n->startsSelected = true;
    }
    // The link goes from the target's component to the one on the feedback object, a reference
    // from one script component to another. It is skipped when either could not be made.
    kit::UIButtonKeys* above = AddButtonLevelBehaviour<kit::UIButtonKeys>(builder, level, *feedback, scripts.keys);
    if (legacy && above)
        legacy->selectOnUp = zx::Ref<kit::UIButtonKeys>(above);
    Transform* text = part("Stored Text");
    // Here the label's text and the localization key differ (\"stored\" and \"Play\"), unlike the
    // welcome label, whose UILocalize has no key stored.
    if (auto* l = AddButtonLevelBehaviour<kit::UILabel>(builder, level, *text, scripts.label))
        l->mText = zx::Str("stored");
    if (auto* lo = AddButtonLevelBehaviour<kit::UILocalize>(builder, level, *text, scripts.localize))
        lo->key = zx::Str("Play");
}
} // namespace

// The directory is fixed when the tool is compiled, so the table is found whatever folder the tool
// is started from, as long as the source tree stays in place.
std::string KitLocalizationSourcePath()
{
    return std::string(VELTO_SOURCE_DIR) + "/Tools/DataBuilder/Content/Localization.csv";
}

// Uses the repository's own table and reduces the asset pointer to success or failure; the error
// has already been logged by then.
bool DescribeKitLocalization(DataFileBuilder& builder, const std::string& file)
{
    return DescribeLocalizationAsset(builder, file, KitLocalizationSourcePath()) != nullptr;
}

// Reads the whole table, then makes the asset and its Resources entry. Both checks come before the
// asset is made, so a failed call adds nothing to the builder.
TextAsset* DescribeLocalizationAsset(DataFileBuilder& builder, const std::string& file, const std::string& path)
{
    // Binary mode keeps the bytes as they are in the source, line endings included, so the asset
    // does not depend on the system the tool runs on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        ErrorString("The localization table " + path + " could not be read");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. An empty file is not an error: it gives an asset with empty text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Object*> managers;
    // Looks among the live objects, not in the builder's files, so the resource manager must have
    // been created before this is called.
    Object::FindObjectsOfType(kResourceManagerClassID, &managers, false);
    if (managers.empty())
    {
        ErrorString("The localization table needs the Resources table in the main data");
        return nullptr;
    }
    TextAsset* asset = recipe::Make<TextAsset>("Localization");
    asset->SetScriptDontDirty(text);
    builder.AddObject(file, *asset);
    // The entry's path is in lower case while the asset's own name keeps its capital.
    static_cast<ResourceManager*>(managers.front())->AddAsset("localization", asset);
    return asset;
}

// Builds the level from the top down: scripts, root and camera, the panel with its button and
// label, then the tap field and the stored parts. The order matters where one object refers to
// another, as the probe is tied to the button's click list and later to the label.
void DescribeKitButtonLevel(DataFileBuilder& builder, PreloadData& preload, const char* level, kit::UIAtlas* atlas,
                            Velto::Material* textMaterial)
{
    const KitButtonScripts scripts = AddKitButtonScripts(builder, preload);
    Transform* root = recipe::AddGameObject(builder, level, "Button Root", nullptr);
    AddButtonLevelBehaviour<kit::UIRoot>(builder, level, *root, scripts.root);
    Transform* cameraTransform = AddKitWidgetCamera(builder, level, *root, "Button Camera");
    // The event camera goes on the same object as the camera that AddKitWidgetCamera returned.
    AddButtonLevelBehaviour<kit::UICamera>(builder, level, *cameraTransform, scripts.camera);

    Transform* panel = recipe::AddGameObject(builder, level, "Button Panel", root);
    AddButtonLevelBehaviour<kit::UIPanel>(builder, level, *panel, scripts.panel);
    // This one object carries the sprite, the trigger box, the UIButton and the probe.
    Transform* buttonObject = recipe::AddGameObject(builder, level, kKitButtonName, panel);
    buttonObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitButtonX, 0, 0));
    if (auto* sprite = AddButtonLevelBehaviour<kit::UISprite>(builder, level, *buttonObject, scripts.sprite))
    {
        sprite->mWidth = kKitButtonWidth;
        sprite->mHeight = kKitButtonHeight;
        sprite->mDepth = 1;
        sprite->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        sprite->mSpriteName = zx::Str(kKitButtonAtlasEntry);
        // Sliced drawing keeps the entry's border at its own size and stretches the middle to fill
        // 200 x 80.
        sprite->mType = kit::SpriteType::Sliced;
    }
    // The box has the sprite's size, so the area that takes presses matches the picture. Change
    // the two together.
    AddKitTriggerBox(builder, level, *buttonObject, kKitButtonWidth, kKitButtonHeight);
    auto* button = AddButtonLevelBehaviour<kit::UIButton>(builder, level, *buttonObject, scripts.button);
    // Both forms of the probe are needed: the stored callback targets the behaviour, while the
    // label is set on the script instance.
    DuruZizezodov* probeBehaviour = AddScriptBehaviour(builder, level, *buttonObject, *scripts.probe);
    auto* probe = static_cast<sample::ButtonProbe*>(probeBehaviour->GetInstance());
    // The method is stored by name, so renaming OnPlay in the probe means changing this string
    // too; the compiler will not notice.
    if (button && probe)
        AddStoredCallback(button->onClick, *probeBehaviour, "OnPlay");
    else
        ErrorString("The kit button level's button or probe could not be made");

    // May be null, with the reason logged by the helper. The button still works then, but the
    // probe has no label to refer to.
    kit::UILabel* label = AddKitButtonLabel(builder, scripts, level, *panel, textMaterial);
    if (probe && label)
        probe->label = zx::Ref<kit::UILabel>(label);

    // Placed outside the root and panel with no trigger box of its own; the recorder relies on the
    // camera's fall-through, so it is told to take it.
    Transform* field = recipe::AddGameObject(builder, level, kKitButtonFieldName, nullptr);
    if (auto* recorder = AddButtonLevelBehaviour<sample::TapRecorder>(builder, level, *field, scripts.recorder))
        recorder->takeFallThrough = true;
    AddKitButtonStoredParts(builder, scripts, level);
}
