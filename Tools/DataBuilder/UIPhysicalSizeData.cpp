// The physical-size level's recipe: camera, overlay canvas with its scaler in constant physical size, and
// one square image of an inch.
#include "Tools/DataBuilder/UIPhysicalSizeData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/UI/Canvas.h"
#include "ScriptApi/UI/CanvasScaler.h"
#include "ScriptApi/UI/Image.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

// Describes a level whose one visible item is a square with a physical size. Manager objects,
// built-in resources and shaders come first, then the two script assets, because
// AddFrameworkBehaviour and AddImage need a MonoScript to attach. The camera, canvas, scaler and
// square follow, parents before children, since each child takes its parent's transform.
void DescribeUIPhysicalSizeData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Physical Size", {"Assets/UIPhysicalSize.scene"});
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    // The preload object is added while its list is still empty; script() fills it afterwards
    // through the same pointer.
    builder.AddObject("sharedassets0.assets", *preload, 1);
    auto script = [&](const char* className) {
        MonoScript* s =
            AddScriptAsset(builder, "sharedassets0.assets", className, "VeltoEngine.UI", zx::kEngineUIImageName);
        preload->m_Assets.push_back(PPtr<Object>(s));
        return s;
    };
    MonoScript* imageScript = script("Image");
    MonoScript* scalerScript = script("CanvasScaler");

    uicanvas::AddUICamera(builder, "mainData", kUIPhysicalBackground);
    recipe::RectLayout screen;
    screen.sizeDelta = Vector2f(320, 480);
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Canvas", nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // A null result skips only the settings below; the canvas and its square are still described.
    if (auto* scaler = uicanvas::AddFrameworkBehaviour<api::ui::CanvasScaler>(builder, "mainData", *root, *scalerScript))
    {
        scaler->m_UiScaleMode = api::ui::CanvasScaler::ScaleMode::ConstantPhysicalSize;
        scaler->m_PhysicalUnit = api::ui::CanvasScaler::Unit::Points;
        // Used where the screen reports no density. At 96 dots per inch a point is 96 / 72 pixels,
        // so the 72-unit square comes out 96 pixels wide.
        scaler->m_FallbackScreenDPI = 96.0f;
        scaler->m_DefaultSpriteDPI = 96.0f;
    }
    UI::RectTransform* square = uicanvas::AddRect(builder, "mainData", "Inch", root, kUIPhysicalSquareRect);
    uicanvas::AddImage(builder, "mainData", *imageScript, *square, kUIPhysicalSquare);
}

bool BuildUIPhysicalSizeFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUIPhysicalSizeData);
}
