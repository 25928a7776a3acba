// The UI input field level's recipe: the field, its label, placeholder and background image, the echo label
// its end-of-editing event writes to, the raycaster and the event system, stored as script behaviours of the
// UI framework with their rect transforms and canvas renderers.
#include "Tools/DataBuilder/UIInputData.h"

#include <vector>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/GraphicRaycaster.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/InputField.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Text.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/UICanvasData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

namespace
{
// The label's behaviour (the listener's target) in `behaviour` when asked for.
api::ui::Text* AddLabel(DataFileBuilder& builder, MonoScript& script, const char* name, Transform* parent,
                        Vector2f position, const char* text, float alpha, DuruZizezodov** behaviour = nullptr)
{
    // All labels share one text size and differ in parent and offset. In the field, 220 x 30
    // inside 240 x 40 leaves a margin of 10 at each side and 5 above and below.
    recipe::RectLayout layout;
    layout.anchoredPosition = position;
    layout.sizeDelta = Vector2f(kUIInputTextWidth, kUIInputTextHeight);
    UI::RectTransform* rect = recipe::AddUIGameObject(builder, "mainData", name, parent, layout);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *rect);
    DuruZizezodov* native = AddScriptBehaviour(builder, "mainData", *rect, script);
    // Written before the instance is checked, so the caller receives the behaviour even when null
    // is returned for the text.
    if (behaviour != nullptr)
        *behaviour = native;
    auto* label = static_cast<api::ui::Text*>(native->GetInstance());
    if (label == nullptr)
        ErrorString("The UI input level's class Text could not be found");
    // The rect, renderer and behaviour stay in the scene; only the text's settings are skipped.
    if (label == nullptr)
        return nullptr;
    // When no font is found the reference stays as it was, and the rest of the label is still set
    // up.
    if (Font* font = uicanvas::BuiltinFont(builder))
        label->m_FontData.m_Font = zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(font)));
    label->m_FontData.m_FontSize = kUIInputFontSize;
    label->m_FontData.m_Alignment = api::TextAnchor::MiddleLeft;
    // Text wider than the rect runs past its edge instead of wrapping, which keeps the field on a
    // single line.
    label->m_FontData.m_HorizontalOverflow = api::HorizontalWrapMode::Overflow;
    // Typed angle brackets are to appear as characters, not be read as style tags.
    label->m_FontData.m_RichText = false;
    label->m_Text = zx::Str(text);
    label->m_Color = uicanvas::CanvasColour(kUIInputTextColour);
    // Must follow the colour assignment, which replaces all four components. The placeholder
    // passes 0.5 to look fainter than typed text.
    label->m_Color.a = alpha;
    return label;
}
} // namespace

// Builds the scene in order of dependency: built-in resources, script assets, camera, canvas, then
// the field's parts before the field that refers to them. The event system stands apart from the
// canvas tree and comes last.
void DescribeUIInputData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Input Field", {"Assets/UIInputField.scene"});
    // The built-in resources first: the texts name the built-in font.
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    // Registers a script asset and lists it in the preload data in one step, so that neither is
    // forgotten. The namespace is a parameter because the event classes live in a different one
    // from the graphics.
    const auto script = [&](const char* name, const char* ns) {
        MonoScript* asset = AddScriptAsset(builder, "sharedassets0.assets", name, ns, zx::kEngineUIImageName);
        preload->m_Assets.push_back(PPtr<Object>(asset));
        return asset;
    };
    MonoScript* imageScript = script("Image", "VeltoEngine.UI");
    MonoScript* textScript = script("Text", "VeltoEngine.UI");
    MonoScript* fieldScript = script("InputField", "VeltoEngine.UI");
    MonoScript* raycasterScript = script("GraphicRaycaster", "VeltoEngine.UI");
    MonoScript* systemScript = script("EventSystem", "VeltoEngine.EventSystems");
    MonoScript* touchScript = script("TouchInputModule", "VeltoEngine.EventSystems");

    uicanvas::AddUICamera(builder, "mainData", kUIInputBackground);

    recipe::RectLayout screen;
    screen.sizeDelta = Vector2f(float(kUIInputWidth), float(kUIInputHeight));
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Canvas", nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // The raycaster goes on the canvas object itself, where it can find the graphics below it for
    // the event system.
    uicanvas::AddFrameworkBehaviour<api::ui::GraphicRaycaster>(builder, "mainData", *root, *raycasterScript);

    recipe::RectLayout fieldLayout;
    // The field spans x -120 to 120 and y 60 to 100 from the view's centre.
    fieldLayout.anchoredPosition = Vector2f(kUIInputFieldX, kUIInputFieldY);
    fieldLayout.sizeDelta = Vector2f(kUIInputFieldWidth, kUIInputFieldHeight);
    UI::RectTransform* fieldRect = recipe::AddUIGameObject(builder, "mainData", kUIInputFieldName, root, fieldLayout);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *fieldRect);
    // May be null when the class is missing. The field further down is then given an empty target
    // graphic.
    api::ui::Image* background = uicanvas::AddFrameworkBehaviour<api::ui::Image>(builder, "mainData", *fieldRect, *imageScript);
    if (background != nullptr)
        background->m_Color = uicanvas::CanvasColour(kUIInputFieldColour);
    // Starts empty, as the field writes the typed text into it. The placeholder occupies the same
    // rect and shows while there is no text.
    api::ui::Text* label = AddLabel(builder, *textScript, kUIInputLabelName, fieldRect, Vector2f(0, 0), "", 1.0f);
    api::ui::Text* placeholder =
        AddLabel(builder, *textScript, kUIInputPlaceholderName, fieldRect, Vector2f(0, 0), kUIInputPlaceholderText, 0.5f);
    // The echo is a child of the canvas, not of the field. At the view's centre it spans y -15 to
    // 15, clear of the field's lower edge at 60.
    DuruZizezodov* echoBehaviour = nullptr;
    api::ui::Text* echo =
        AddLabel(builder, *textScript, kUIInputEchoName, root, Vector2f(0, 0), "", 1.0f, &echoBehaviour);
    // White replaces the dark text colour of AddLabel: (20, 20, 20) could hardly be read on the
    // camera's (20, 24, 60), while the other two labels lie on the light field.
    if (echo != nullptr)
        echo->m_Color = api::Color(1, 1, 1, 1);
    // Shares the object with the background image. It is added after the label, placeholder and
    // echo because it stores references to them.
    if (auto* field = uicanvas::AddFrameworkBehaviour<api::ui::InputField>(builder, "mainData", *fieldRect, *fieldScript))
    {
        field->m_TargetGraphic = zx::Ref<api::ui::Graphic>(background);
        field->m_TextComponent = zx::Ref<api::ui::Text>(label);
        field->m_Placeholder = zx::Ref<api::ui::Graphic>(placeholder);
        field->m_ContentType = api::ui::InputField::ContentType::Name;
        // Applies the settings that belong to the content type, so it has to come after the type
        // is assigned.
        field->EnforceContentType();
        field->m_CharacterLimit = kUIInputLimit;
        field->m_HideMobileInput = true;
        // A non-null echo also means that AddLabel has filled echoBehaviour, so one test covers
        // both. The listener names the text property's setter, and the EventDefined mode passes it
        // the event's own argument, the edited text, instead of a stored value.
        if (echo != nullptr)
            AddPersistentListener(*field->m_EndEdit.Get(), *echoBehaviour, "set_text",
                                  int32_t(api::PersistentListenerMode::EventDefined));
    }

    // The event system and its touch module share one object at the top level of the scene.
    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", "EventSystem", nullptr);
    uicanvas::AddFrameworkBehaviour<api::ui::EventSystem>(builder, "mainData", *systemTransform, *systemScript);
    uicanvas::AddFrameworkBehaviour<api::ui::TouchInputModule>(builder, "mainData", *systemTransform, *touchScript);
}

// Passes the recipe to BuildDataFolder and returns its result.
bool BuildUIInputFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUIInputData);
}
