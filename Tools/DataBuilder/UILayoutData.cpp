// The UI layout level's recipe: images, layout groups, layout elements, a text and a content size fitter of
// the UI framework, stored as script behaviours with their rect transforms and canvas renderers.
#include "Tools/DataBuilder/UILayoutData.h"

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
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Layout/ContentSizeFitter.h"
#include "ScriptApi/UI/Layout/GridLayoutGroup.h"
#include "ScriptApi/UI/Layout/LayoutElement.h"
#include "ScriptApi/UI/Layout/LayoutGroup.h"
#include "ScriptApi/UI/Text.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

namespace
{
// Describes a scene whose rects are mostly stored with a dummy size, so that the layout groups
// have to compute the visible arrangement. DescribeUILayoutData registers the built-in resources,
// then the script assets, which it gathers in UILayoutScripts, then the camera and the canvas.
// AddLayoutContent hangs a panel on the canvas whose vertical group stacks a row, a grid and a
// label. The small helpers create a rect, attach a behaviour and return its instance, and a
// missing class is logged and leaves that part unset while the rest is still built.
struct UILayoutScripts
{
    MonoScript* image;
    MonoScript* text;
    MonoScript* vertical;
    MonoScript* horizontal;
    MonoScript* grid;
    MonoScript* element;
    MonoScript* fitter;
};

// Takes a reference to an array of exactly three bytes, so a table of another length does not
// compile. It maps 0..255 to 0..1, for example 51 to 0.2, with full alpha.
api::Color ColourOf(const unsigned char (&rgb)[3]) { return api::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1); }

// The instance of a new behaviour of `script` on `rect`, as T; null (logged) when the class is missing.
template <class T> T* AddScript(DataFileBuilder& builder, UI::RectTransform& rect, MonoScript& script)
{
    // T has to be the class that `script` stands for, since static_cast does not check it.
    auto* instance = static_cast<T*>(AddScriptBehaviour(builder, "mainData", rect, script)->GetInstance());
    if (instance == nullptr)
        ErrorString("The UI layout level's class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

// A rect the layout will place: its stored place and size are deliberately off, so only the layout puts it right.
UI::RectTransform* AddPlacedRect(DataFileBuilder& builder, const char* name, Transform* parent)
{
    recipe::RectLayout layout;
    layout.sizeDelta = Vector2f(7, 7);
    return recipe::AddUIGameObject(builder, "mainData", name, parent, layout);
}

// Returns the rect even when the image class is missing, so the row can still put a layout element
// on it.
UI::RectTransform* AddImage(DataFileBuilder& builder, const UILayoutScripts& scripts, const char* name,
                            Transform* parent, const unsigned char (&rgb)[3])
{
    UI::RectTransform* rect = AddPlacedRect(builder, name, parent);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *rect);
    if (auto* image = AddScript<api::ui::Image>(builder, *rect, *scripts.image))
        image->m_Color = ColourOf(rgb);
    return rect;
}

// A template, so that the vertical, horizontal and grid groups can share it. It sets the same
// padding on all four sides and a default alignment; a caller that wants another alignment has to
// assign it afterwards.
template <class G> void SetGroupBase(G& group, int padding)
{
    group.m_Padding = zx::New<api::RectOffset>(padding, padding, padding, padding);
    group.m_ChildAlignment = api::TextAnchor::UpperLeft;
}

// Searches the fonts that exist at the moment of the call and returns the script wrapper of the
// first one named Arial. The built-in resources must therefore have been described before. When
// none matches, it logs an error and returns an empty reference.
zx::Ref<api::Font> BuiltinFont()
{
    std::vector<Object*> fonts;
    Object::FindObjectsOfType(kFontClassID, &fonts, false);
    for (Object* font : fonts)
        if (std::string(font->GetName()) == "Arial")
            return zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(font)));
    ErrorString("The UI layout level found no built-in font");
    return nullptr;
}

// Creates the panel's children in the order in which the column stacks them: row, grid, label.
// Moving one of these blocks changes the layout from top to bottom.
void AddLayoutContent(DataFileBuilder& builder, const UILayoutScripts& scripts, UI::RectTransform* root)
{
    recipe::RectLayout panelLayout;
    // The panel keeps its stored size: its parent, the canvas, has no layout group to place it.
    // The sizes of everything inside follow from this one.
    panelLayout.sizeDelta = Vector2f(kUILayoutPanelWidth, kUILayoutPanelHeight);
    UI::RectTransform* panel = recipe::AddUIGameObject(builder, "mainData", "Panel", root, panelLayout);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *panel);
    if (auto* image = AddScript<api::ui::Image>(builder, *panel, *scripts.image))
        image->m_Color = ColourOf(kUILayoutPanel);
    if (auto* column = AddScript<api::ui::VerticalLayoutGroup>(builder, *panel, *scripts.vertical))
    {
        SetGroupBase(*column, kUILayoutPadding);
        column->m_Spacing = kUILayoutSpacing;
        // Each child is stretched to the panel's width less the padding on both sides. Height is
        // not stretched, so spare space stays below the last child instead of being shared out.
        column->m_ChildForceExpandWidth = true;
        column->m_ChildForceExpandHeight = false;
    }

    // The row: fixed-size images centred in the full width the column gives it.
    UI::RectTransform* row = AddPlacedRect(builder, "Row", panel);
    if (auto* group = AddScript<api::ui::HorizontalLayoutGroup>(builder, *row, *scripts.horizontal))
    {
        SetGroupBase(*group, 0);
        // Overrides the upper left alignment that SetGroupBase has just set, so it must stay after
        // that call.
        group->m_ChildAlignment = api::TextAnchor::UpperCenter;
        group->m_Spacing = kUILayoutRowSpacing;
        // Without this the group would share out the spare width among the images' slots, and they
        // would no longer stand together in the centre.
        group->m_ChildForceExpandWidth = false;
        group->m_ChildForceExpandHeight = false;
    }
    // Reads three entries of the row's colour table, which needs at least that many.
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "Row Image " + std::to_string(i);
        UI::RectTransform* rect = AddImage(builder, scripts, name.c_str(), row, kUILayoutRowColours[i]);
        if (auto* element = AddScript<api::ui::LayoutElement>(builder, *rect, *scripts.element))
        {
            element->m_IgnoreLayout = false;
            // Equal minimum and preferred sizes leave the row no range to shrink the image in, so
            // it keeps its size whatever the width of the panel.
            element->m_MinWidth = element->m_PreferredWidth = kUILayoutRowImageWidth;
            element->m_MinHeight = element->m_PreferredHeight = kUILayoutRowImageHeight;
            element->m_FlexibleWidth = element->m_FlexibleHeight = -1;
        }
    }

    UI::RectTransform* gridRect = AddPlacedRect(builder, "Grid", panel);
    if (auto* grid = AddScript<api::ui::GridLayoutGroup>(builder, *gridRect, *scripts.grid))
    {
        SetGroupBase(*grid, 0);
        grid->m_StartCorner = api::ui::GridLayoutGroup::Corner::UpperLeft;
        grid->m_StartAxis = api::ui::GridLayoutGroup::Axis::Horizontal;
        // The grid gives each child this size, which is why the cells carry no layout element of
        // their own, unlike the row's images.
        grid->m_CellSize = api::Vector2(kUILayoutCellWidth, kUILayoutCellHeight);
        grid->m_Spacing = api::Vector2(kUILayoutCellSpacing, kUILayoutCellSpacing);
        // Flexible lets the number of columns follow from the grid's width, the cell size and the
        // spacing. The constraint count below applies only to a fixed number of columns or rows.
        grid->m_Constraint = api::ui::GridLayoutGroup::Constraint::Flexible;
        grid->m_ConstraintCount = 2;
    }
    // The colour table needs an entry for each of the kUILayoutCells cells. They are created in
    // the order in which the grid fills them: along a row from the upper left corner, then down to
    // the next.
    for (int i = 0; i < kUILayoutCells; ++i)
    {
        const std::string name = "Cell " + std::to_string(i);
        AddImage(builder, scripts, name.c_str(), gridRect, kUILayoutCellColours[i]);
    }

    UI::RectTransform* label = AddPlacedRect(builder, "Label", panel);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *label);
    if (auto* text = AddScript<api::ui::Text>(builder, *label, *scripts.text))
    {
        // The reference is empty if the font was not found; the remaining text settings are stored
        // all the same.
        text->m_FontData.m_Font = BuiltinFont();
        text->m_FontData.m_FontSize = 16;
        // The text wraps at the width the column gives it, so its height depends on the number of
        // lines. Vertical overflow keeps lines from being cut off while the rect is too low for
        // them.
        text->m_FontData.m_HorizontalOverflow = api::HorizontalWrapMode::Wrap;
        text->m_FontData.m_VerticalOverflow = api::VerticalWrapMode::Overflow;
        text->m_Text = zx::Str(kUILayoutText);
        text->m_Color = api::Color(1, 1, 1, 1);
    }
    // The fitter shares the label's object and sets only its height, to what the wrapped text
    // prefers. The width stays unconstrained here because the column already controls it.
    if (auto* fitter = AddScript<api::ui::ContentSizeFitter>(builder, *label, *scripts.fitter))
    {
        fitter->m_HorizontalFit = api::ui::ContentSizeFitter::FitMode::Unconstrained;
        fitter->m_VerticalFit = api::ui::ContentSizeFitter::FitMode::PreferredSize;
    }
}
} // namespace

void DescribeUILayoutData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Layout Groups", {"Assets/UILayoutGroups.scene"});
    // The built-in resources first: the text names the built-in font.
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    UILayoutScripts scripts;
    // Creates the asset and lists it in the preload data together. The namespace is fixed, as all
    // the classes used here are in the same one.
    const auto script = [&](const char* name) {
        MonoScript* asset = AddScriptAsset(builder, "sharedassets0.assets", name, "VeltoEngine.UI", zx::kEngineUIImageName);
        preload->m_Assets.push_back(PPtr<Object>(asset));
        return asset;
    };
    // The struct has no initialisers, so each field must be assigned before AddLayoutContent,
    // which dereferences them all.
    scripts.image = script("Image");
    scripts.text = script("Text");
    scripts.vertical = script("VerticalLayoutGroup");
    scripts.horizontal = script("HorizontalLayoutGroup");
    scripts.grid = script("GridLayoutGroup");
    scripts.element = script("LayoutElement");
    scripts.fitter = script("ContentSizeFitter");

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    // The camera stands 10 units back from the origin. Its clear colour is scaled from bytes to
    // 0..1.
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kUILayoutBackground[0] / 255.0f, kUILayoutBackground[1] / 255.0f,
                                          kUILayoutBackground[2] / 255.0f, 1.0f));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);

    recipe::RectLayout screen;
    // The canvas is stored with the view's size and drawn as a screen overlay, so its contents do
    // not depend on the camera's position.
    screen.sizeDelta = Vector2f(float(kUILayoutWidth), float(kUILayoutHeight));
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Canvas", nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    AddLayoutContent(builder, scripts, root);
}

// Runs the recipe through BuildDataFolder and returns its result as it is.
bool BuildUILayoutFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUILayoutData);
}
