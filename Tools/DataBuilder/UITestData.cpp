// The UI layout level's recipe: a screen-sized root, an inset panel, a button pinned to the panel's
// lower-right corner and a label stretched inside the button; a world-space canvas on the root (it leaves the
// layout alone), a half-transparent group on the panel and an empty canvas renderer on the label; the
// built-in shaders listed by name for the default canvas materials.
#include "Tools/DataBuilder/UITestData.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ShaderData.h"

void DescribeUITestData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Layout", {"Assets/UILayout.scene"});

    Transform* camera = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    camera->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    recipe::AddComponent<Camera>(builder, "mainData", *camera);
    camera->GetGameObject().SetTag(kMainCameraTag);

    recipe::RectLayout screen;
    screen.sizeDelta = Vector2f(640, 960);
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Screen", nullptr, screen);
    UI::Canvas* canvas = recipe::AddComponent<UI::Canvas>(builder, "mainData", *root);
    canvas->SetRenderMode(UI::kRenderModeWorldSpace);
    canvas->SetPlaneDistance(50.0f);
    canvas->SetPixelPerfect(true);
    canvas->SetSortingOrder(3);

    recipe::RectLayout panel;
    panel.anchorMin = Vector2f(0, 0);
    panel.anchorMax = Vector2f(1, 1);
    panel.sizeDelta = Vector2f(-40, -40);
    UI::RectTransform* panelRect = recipe::AddUIGameObject(builder, "mainData", "Panel", root, panel);
    recipe::AddComponent<UI::CanvasGroup>(builder, "mainData", *panelRect)->SetAlpha(0.5f);

    recipe::RectLayout button;
    button.anchorMin = Vector2f(1, 0);
    button.anchorMax = Vector2f(1, 0);
    button.anchoredPosition = Vector2f(-10, 10);
    button.sizeDelta = Vector2f(120, 40);
    button.pivot = Vector2f(1, 0);
    UI::RectTransform* buttonRect = recipe::AddUIGameObject(builder, "mainData", "Button", panelRect, button);

    recipe::RectLayout label;
    label.anchorMin = Vector2f(0, 0);
    label.anchorMax = Vector2f(1, 1);
    label.sizeDelta = Vector2f(-8, -8);
    UI::RectTransform* labelRect = recipe::AddUIGameObject(builder, "mainData", "Label", buttonRect, label);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *labelRect);

    // The default canvas materials find "UI/Default" and "UI/Default Font" by name.
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);
}

bool BuildUITestFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUITestData);
}
