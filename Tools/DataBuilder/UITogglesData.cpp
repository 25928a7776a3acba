// The UI toggles level's recipe: a canvas scaled by its canvas scaler, three toggles of one group with their
// check marks, and a text with a shadow and an outline, all stored as UI framework behaviours; an event
// system with the touch module takes the view's taps.
#include "Tools/DataBuilder/UITogglesData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "ScriptApi/UI/CanvasScaler.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/GraphicRaycaster.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Text.h"
#include "ScriptApi/UI/Toggle.h"
#include "ScriptApi/UI/VertexEffects.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

// Describes a canvas that scales with the screen's width, with three linked toggles and a
// decorated text. Script assets are made before the behaviours that use them, and the toggle group
// before the toggles that refer to it. Each toggle is a background image with a check mark as its
// child; the toggle behaviour ties the two together. The raycaster on the canvas and the touch
// module beside the event system work together to turn a tap into a toggle change.
void DescribeUITogglesData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Toggles", {"Assets/UIToggles.scene"});
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    // Makes a script asset and lists it for preloading in one step, so that no script can be left
    // off the list. The preload object is already in the builder by then and is filled through its
    // pointer.
    auto script = [&](const char* className, const char* nameSpace) {
        MonoScript* s = AddScriptAsset(builder, "sharedassets0.assets", className, nameSpace, zx::kEngineUIImageName);
        preload->m_Assets.push_back(PPtr<Object>(s));
        return s;
    };
    const char* ui = "VeltoEngine.UI";
    const char* events = "VeltoEngine.EventSystems";
    MonoScript* imageScript = script("Image", ui);
    MonoScript* textScript = script("Text", ui);
    MonoScript* toggleScript = script("Toggle", ui);
    MonoScript* groupScript = script("ToggleGroup", ui);
    MonoScript* shadowScript = script("Shadow", ui);
    MonoScript* outlineScript = script("Outline", ui);
    MonoScript* scalerScript = script("CanvasScaler", ui);
    MonoScript* raycasterScript = script("GraphicRaycaster", ui);
    MonoScript* systemScript = script("EventSystem", events);
    MonoScript* touchScript = script("TouchInputModule", events);

    uicanvas::AddUICamera(builder, "mainData", kUITogglesBackground);

    // The canvas's own rect is the scaler's business: it is laid out from the screen at run time.
    recipe::RectLayout screen;
    screen.sizeDelta = Vector2f(kUITogglesReferenceWidth, kUITogglesReferenceHeight);
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", kUITogglesCanvasName, nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    if (auto* scaler = uicanvas::AddFrameworkBehaviour<api::ui::CanvasScaler>(builder, "mainData", *root, *scalerScript))
    {
        scaler->m_UiScaleMode = api::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->m_ReferenceResolution = api::Vector2(kUITogglesReferenceWidth, kUITogglesReferenceHeight);
        // 0 matches the width alone, so the scale is screen width / 800. On a 320 x 480 screen
        // that is 0.4: a 240-unit box is 96 pixels wide, and the canvas is 480 / 0.4 = 1200 units
        // high. That height is what gives the text at y = -400 room; on an 800 x 600 screen the
        // canvas ends at -300.
        scaler->m_MatchWidthOrHeight = 0;
    }
    uicanvas::AddFrameworkBehaviour<api::ui::GraphicRaycaster>(builder, "mainData", *root, *raycasterScript);

    // The group only links the toggles and draws nothing, so a plain transform is enough. The
    // toggles are children of the canvas, not of this object; they belong to the group through
    // m_Group.
    Transform* groupTransform = recipe::AddGameObject(builder, "mainData", kUITogglesGroupName, root);
    auto* group = uicanvas::AddFrameworkBehaviour<api::ui::ToggleGroup>(builder, "mainData", *groupTransform, *groupScript);
    for (int i = 0; i < 3; ++i)
    {
        UI::RectTransform* box = uicanvas::AddRect(builder, "mainData", kUITogglesToggleNames[i], root, kUITogglesBoxes[i]);
        api::ui::Image* background = uicanvas::AddImage(builder, "mainData", *imageScript, *box, kUITogglesBox);
        UI::RectTransform* checkRect = uicanvas::AddRect(builder, "mainData", "Checkmark", box, kUITogglesCheckRect);
        api::ui::Image* check = uicanvas::AddImage(builder, "mainData", *imageScript, *checkRect, kUITogglesCheck);
        if (auto* toggle = uicanvas::AddFrameworkBehaviour<api::ui::Toggle>(builder, "mainData", *box, *toggleScript))
        {
            // The target graphic is the one tinted on a press, while `graphic` is the one shown or
            // hidden with the toggle's state. Swapping them would make the box vanish when the
            // toggle is off.
            toggle->m_TargetGraphic = zx::Ref<api::ui::Graphic>(background);
            toggle->graphic = zx::Ref<api::ui::Graphic>(check);
            toggle->m_Group = zx::Ref<api::ui::ToggleGroup>(group);
            // Only the first starts on, in keeping with the group's rule that at most one of its
            // toggles is on.
            toggle->m_IsOn = i == 0;
        }
    }

    UI::RectTransform* textRect = uicanvas::AddRect(builder, "mainData", kUITogglesTextName, root, kUITogglesTextRect);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *textRect);
    Font* font = uicanvas::BuiltinFont(builder);
    if (auto* text = uicanvas::AddFrameworkBehaviour<api::ui::Text>(builder, "mainData", *textRect, *textScript))
    {
        text->m_Color = uicanvas::CanvasColour(kUITogglesTextColour);
        text->m_Text = zx::Str(kUITogglesText);
        // The text's font field holds a script-side reference, so the native font is passed
        // through its wrapper.
        text->m_FontData.m_Font = zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(font)));
        // In canvas units, so it scales too: 80 becomes 32 pixels at a scale of 0.4.
        text->m_FontData.m_FontSize = kUITogglesTextSize;
        text->m_FontData.m_Alignment = api::TextAnchor::MiddleCenter;
    }
    // Effects change the text's mesh in the order of the components. With the shadow first, the
    // outline also goes round the shadow's copy of the letters; the other order would give the
    // outlined text a shadow. The shadow keeps its default colour and distance.
    uicanvas::AddFrameworkBehaviour<api::ui::Shadow>(builder, "mainData", *textRect, *shadowScript);
    if (auto* outline = uicanvas::AddFrameworkBehaviour<api::ui::Outline>(builder, "mainData", *textRect, *outlineScript))
    {
        outline->m_EffectColor = uicanvas::CanvasColour(kUITogglesOutline);
        outline->m_EffectDistance = api::Vector2(kUITogglesOutlineDistance, kUITogglesOutlineDistance);
    }

    // Kept outside the canvas, as it has no place in the layout and isn't drawn.
    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", "EventSystem", nullptr);
    uicanvas::AddFrameworkBehaviour<api::ui::EventSystem>(builder, "mainData", *systemTransform, *systemScript);
    uicanvas::AddFrameworkBehaviour<api::ui::TouchInputModule>(builder, "mainData", *systemTransform, *touchScript);
}

bool BuildUITogglesFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUITogglesData);
}
