// The kit form level's recipe.
#include "Tools/DataBuilder/KitFormData.h"

#include <string>
#include <utility>
#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/StoredCallbackData.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITextList.h"

namespace
{
// Builds the form level as stored data: game objects, components and field values go into the
// builder's files. DescribeKitFormLevel first fills one table of script assets, then adds the
// root, camera, panel and font object, and after them the field, the pop-up list, the chat and the
// inactive parts. The link from the list to its choice label comes last, since it needs both ends.
// The helpers that make components can return null, so results are tested before their fields are
// written. ListKitFormLevel is separate and only gives the scene its build index.
const char* const kFormShared = "sharedassets0.assets";

// The script assets the helpers share, passed as one argument. The slots start null and are
// dereferenced without a test, so they must be filled before a helper uses them: root and panel
// come from the caller, the others from the class table in DescribeKitFormLevel.
struct FormScripts
{
    MonoScript* root = nullptr;
    MonoScript* panel = nullptr;
    MonoScript* camera = nullptr;
    MonoScript* font = nullptr;
    MonoScript* label = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* input = nullptr;
    MonoScript* popup = nullptr;
    MonoScript* textList = nullptr;
};

// The cast to T is unchecked, so the script passed in must be the one for class T. The result can
// be null, and callers that write fields test it first. The last argument is the level's name for
// AddScriptInstance.
template<class T>
T* AddFormBehaviour(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript& script)
{
    return static_cast<T*>(AddScriptInstance(builder, level, transform, script, "kit form level"));
}

void AddTriggerBox(DataFileBuilder& builder, const char* level, Transform& t, int width, int height)
{
    AddKitTriggerBox(builder, level, t, width, height);
}

// Adds a child object holding one label in the form's common style. The object is made and placed
// before its script is added, so it stays in the level even when null is returned. A caller that
// needs another overflow or line count sets it on the returned label.
kit::UILabel* AddFormLabel(DataFileBuilder& builder, const FormScripts& scripts, const char* level, Transform& parent,
                           const char* name, kit::UIFont* font, const char* text, int width, int height,
                           Vector3f position = Vector3f(0, 0, 0))
{
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    auto* label = AddFormBehaviour<kit::UILabel>(builder, level, *t, *scripts.label);
    if (!label)
        return nullptr;
    label->mWidth = width;
    label->mHeight = height;
    // Depth 3 draws the text over the pop-up list's sprite, which has depth 1 in the same panel.
    label->mDepth = 3;
    label->mColor = api::Color(0.7f, 0.7f, 0.7f, 1.0f);
    label->mFont = zx::Ref<kit::UIFont>(font);
    label->mText = zx::Str(text);
    label->mFontSize = 24;
    return label;
}

// An inactive object with a field, a pop-up list and a text list whose stored values are off their defaults.
void AddFormStoredParts(DataFileBuilder& builder, const FormScripts& scripts, const char* level, kit::UIAtlas* atlas,
                        kit::UIFont* font)
{
    Transform* holder = recipe::AddGameObject(builder, level, kKitFormStoredName, nullptr);
    // Switched off before anything is added to it, so the label beneath it and the three
    // components on it are inactive from the start and their values stay as written.
    holder->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    // One label serves both the field and the text list below. If it is null, both store an empty
    // reference and their other values are still written.
    kit::UILabel* label = AddFormLabel(builder, scripts, level, *holder, "Stored Field Label", font, "", 100, 30);
    if (auto* input = AddFormBehaviour<kit::UIInput>(builder, level, *holder, *scripts.input))
    {
        input->label = zx::Ref<kit::UILabel>(label);
        input->inputType = kit::UIInput::InputType::AutoCorrect;
        input->onReturnKey = kit::UIInput::OnReturnKey::NewLine;
        input->keyboardType = kit::UIInput::KeyboardType::EmailAddress;
        input->hideInput = true;
        input->validation = kit::UIInput::Validation::Name;
        input->characterLimit = 12;
        input->savedAs = zx::Str("Stored Key");
        input->activeTextColor = api::Color(0.1f, 0.2f, 0.3f, 1.0f);
        input->caretColor = api::Color(0.4f, 0.5f, 0.6f, 0.7f);
        input->selectionColor = api::Color(0.9f, 0.8f, 0.7f, 0.6f);
    }
    if (auto* list = AddFormBehaviour<kit::UIPopupList>(builder, level, *holder, *scripts.popup))
    {
        list->atlas = zx::Ref<kit::UIAtlas>(atlas);
        list->bitmapFont = zx::Ref<kit::UIFont>(font);
        list->fontSize = 20;
        list->backgroundSprite = zx::Str("bordered");
        list->highlightSprite = zx::Str("simple");
        list->position = kit::UIPopupList::Position::Below;
        list->alignment = kit::ZUDAText::Alignment::Center;
        // The items go in through AddItem, as in the live list, while the other values are written
        // straight to the fields.
        list->AddItem(zx::Str("One"));
        list->AddItem(zx::Str("Two"));
        list->padding = api::Vector2(6.0f, 2.0f);
        list->textColor = api::Color(0.5f, 0.5f, 0.5f, 1.0f);
        list->isAnimated = false;
        list->isLocalized = true;
        list->openOn = kit::UIPopupList::OpenOn::DoubleClick;
    }
    if (auto* chat = AddFormBehaviour<kit::UITextList>(builder, level, *holder, *scripts.textList))
    {
        chat->textLabel = zx::Ref<kit::UILabel>(label);
        chat->style = kit::UITextList::Style::Chat;
        chat->paragraphHistory = 7;
    }
}
} // namespace

// Changes the first build settings object whose first level is firstScene and skips those with an
// empty list, which have no front to compare. Call it once for each build: with the form scene
// already at its index, another call would insert it a second time.
void ListKitFormLevel(const char* firstScene)
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kBuildSettingsClassID, &found, false);
    for (Object* object : found)
    {
        auto* build = static_cast<BuildSettings*>(object);
        if (build->levels.empty() || build->levels.front() != firstScene)
            continue;
        // A later level may already hold this place under a reserved name; earlier places wait under theirs.
        while (static_cast<int>(build->levels.size()) < kKitFormLevel)
            build->levels.push_back("Assets/KitReserved" + std::to_string(build->levels.size()) + ".scene");
        // With three levels listed, the loop adds KitReserved3 to KitReserved7, the size becomes 8
        // and the scene is inserted at the end, as index 8. With ten listed and KitReserved8 at
        // index 8, only that name is replaced and the other levels keep their indices. With
        // another name there, the insert moves it and those after it one place on.
        if (static_cast<int>(build->levels.size()) > kKitFormLevel &&
            build->levels[kKitFormLevel] == "Assets/KitReserved" + std::to_string(kKitFormLevel) + ".scene")
            build->levels[kKitFormLevel] = kKitFormSceneName;
        else
            build->levels.insert(build->levels.begin() + kKitFormLevel, kKitFormSceneName);
        // Leaving here keeps the change to one settings object, so the error below is reached only
        // when none matched.
        return;
    }
    ErrorString(std::string("The kit form level needs the build settings listing ") + firstScene);
}

// Objects take their places in the file in the order they are added, so a new one belongs at the
// end. The root and panel scripts already exist and are passed in; only the classes in the table
// below are added and preloaded here.
void DescribeKitFormLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                          const char* level, kit::UIAtlas* atlas, Velto::Material* textMaterial)
{
    FormScripts scripts;
    scripts.root = &rootScript;
    scripts.panel = &panelScript;
    // Each row pairs the address of a slot with its class name, so a further script needs one
    // field in FormScripts and one row here. The loop both fills the slot and lists the script for
    // preloading.
    const std::pair<MonoScript**, const char*> kitClasses[] = {
        {&scripts.camera, "UICamera"}, {&scripts.font, "UIFont"},         {&scripts.label, "UILabel"},
        {&scripts.sprite, "UISprite"}, {&scripts.input, "UIInput"},       {&scripts.popup, "UIPopupList"},
        {&scripts.textList, "UITextList"}};
    for (const auto& [slot, className] : kitClasses)
    {
        *slot = AddScriptAsset(builder, kFormShared, className, "", zx::kFirstpassImageName);
        preload.m_Assets.push_back(PPtr<Object>(*slot));
    }

    Transform* root = recipe::AddGameObject(builder, level, kKitFormRootName, nullptr);
    AddFormBehaviour<kit::UIRoot>(builder, level, *root, rootScript);
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    AddFormBehaviour<kit::UICamera>(builder, level, *cameraTransform, *scripts.camera);
    Transform* panel = recipe::AddGameObject(builder, level, "Form Panel", root);
    AddFormBehaviour<kit::UIPanel>(builder, level, *panel, panelScript);

    // The labels draw the built-in font through the kit's text material.
    Font* builtinFont = nullptr;
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            builtinFont = static_cast<Font*>(object);
    // The font object has no parent: it only carries the UIFont that the labels and both pop-up
    // lists refer to, and is no part of the panel's layout.
    Transform* fontObject = recipe::AddGameObject(builder, level, "Form Font", nullptr);
    kit::UIFont* font = AddFormBehaviour<kit::UIFont>(builder, level, *fontObject, *scripts.font);
    // Tested before anything that refers to these four is built. On failure the root, camera,
    // panel and font object already added remain in the level, but no field, list or chat follows.
    if (!font || !builtinFont || !textMaterial || !atlas)
    {
        ErrorString("The kit form level needs the built-in font, the kit's text material and its atlas");
        return;
    }
    // The kit's fields hold script-side references, so the native font and material are passed as
    // their scripting wrappers.
    font->set_dynamicFont(zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont))));
    font->set_material(zx::Ref<api::Material>(static_cast<api::Material*>(Scripting::ScriptingWrapperFor(textMaterial))));

    // The text field.
    Transform* field = recipe::AddGameObject(builder, level, kKitFieldName, panel);
    // Positions are relative to the panel. The field is centred at x -200 and its box is 300 wide,
    // so it covers x from -350 to -50.
    field->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitFieldX, kKitFieldY, 0));
    AddTriggerBox(builder, level, *field, kKitFieldWidth, kKitFieldHeight);
    // The label is a child of the field and has the same size as its trigger box, so the area that
    // takes a click matches the area of the text. The hint is stored as the label's own text.
    kit::UILabel* fieldLabel =
        AddFormLabel(builder, scripts, level, *field, kKitFieldLabelName, font, kKitFieldHint, kKitFieldWidth, kKitFieldHeight);
    if (fieldLabel)
    {
        fieldLabel->mOverflow = kit::UILabel::Overflow::ClampContent;
        fieldLabel->mMaxLineCount = 1; // a one-line keyboard: Return ends it
    }
    if (auto* input = AddFormBehaviour<kit::UIInput>(builder, level, *field, *scripts.input))
    {
        input->label = zx::Ref<kit::UILabel>(fieldLabel);
        input->savedAs = zx::Str(kKitFormSavedAs);
        input->characterLimit = 20;
    }

    // The pop-up list on a sliced sprite.
    Transform* popup = recipe::AddGameObject(builder, level, kKitPopupName, panel);
    // The list covers x from 100 to 300. The choice label added at the end is 190 further right,
    // at 390, and is 160 wide, so its left edge is at 310, 10 clear of the list, taking both as
    // centred on their positions.
    popup->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitPopupX, kKitPopupY, 0));
    if (auto* sprite = AddFormBehaviour<kit::UISprite>(builder, level, *popup, *scripts.sprite))
    {
        sprite->mWidth = kKitPopupWidth;
        sprite->mHeight = kKitPopupHeight;
        sprite->mDepth = 1;
        sprite->mAtlas = zx::Ref<kit::UIAtlas>(atlas);
        sprite->mSpriteName = zx::Str("bordered");
        sprite->mType = kit::SpriteType::Sliced;
    }
    AddTriggerBox(builder, level, *popup, kKitPopupWidth, kKitPopupHeight);
    // Declared outside the block that fills it, because the last step adds a callback to this list
    // once the choice label exists.
    kit::UIPopupList* list = AddFormBehaviour<kit::UIPopupList>(builder, level, *popup, *scripts.popup);
    if (list)
    {
        list->atlas = zx::Ref<kit::UIAtlas>(atlas);
        list->bitmapFont = zx::Ref<kit::UIFont>(font);
        list->fontSize = 24;
        list->backgroundSprite = zx::Str("bordered");
        list->highlightSprite = zx::Str("simple");
        for (const char* item : {"Red", "Green", "Blue"})
            list->AddItem(zx::Str(item));
    }

    // The chat list over one label.
    Transform* chat = recipe::AddGameObject(builder, level, kKitChatName, panel);
    chat->SetLocalPositionOnCompareWithoutNotification(Vector3f(-400, -100, 0));
    // The label is a child of the chat object and starts empty. Only the style is written to the
    // text list that follows.
    AddFormLabel(builder, scripts, level, *chat, kKitChatLabelName, font, "", 400, 120);
    if (auto* chatList = AddFormBehaviour<kit::UITextList>(builder, level, *chat, *scripts.textList))
        chatList->style = kit::UITextList::Style::Chat;

    // Must stay after the null test above, as these parts store references to the same atlas and
    // font.
    AddFormStoredParts(builder, scripts, level, atlas, font);

    // Beside the pop-up list, the colour it holds; last, so the objects above keep their places in the file.
    kit::UILabel* choice = AddFormLabel(builder, scripts, level, *popup, kKitPopupChoiceName, font, "", 160, 30,
                                        Vector3f(kKitPopupWidth / 2 + 90, 0, 0));
    // The callback needs a native target, so the label's wrapper is turned back into the object
    // behind it. The method is stored by name as a string, which the compiler does not check
    // against UILabel: renaming the method means changing it here too.
    if (list && choice)
        if (auto* native = static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(choice)))
            AddStoredCallback(list->onChange, *native, "SetCurrentSelection");
}
