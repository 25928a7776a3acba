// The GUI scene's recipe.
#include "Tools/DataBuilder/GUISceneData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/SampleScripts.h"

// Describes a level for checking GUI elements: a black camera with a GUI layer, a nine-sliced
// panel whose texels are computed from their position, a text label, and a logging behaviour on
// the panel. GetGUIScenePanelTexel is the one source of the panel's colours, so other code can ask
// it what a texel should be. The behaviour is set up last, and when its script class is missing
// the rest of the scene is already complete.
void GetGUIScenePanelTexel(int x, int y, uint8_t out[4])
{
    const int b = kGUIScenePanelBorder;
    // With a border of 4 the edge bands are 0 .. 3 and 12 .. 15. Texel (2, 14) lies in both an x
    // and a y band and is red, (2, 8) lies in one and is green, (8, 8) lies in none and is blue.
    const bool edgeX = x < b || x >= 16 - b, edgeY = y < b || y >= 16 - b;
    out[0] = edgeX && edgeY ? 255 : 0;
    out[1] = edgeX != edgeY ? 255 : 0;
    out[2] = !edgeX && !edgeY ? 255 : 0;
    out[3] = 255;
}

void DescribeGUISceneData(DataFileBuilder& builder)
{
    BuildSettings& build = DescribeMainDataManagers(builder, "GUI Scene", {"Assets/GUIScene.scene"});
    // Taps reach the GUI elements' behaviours only when the build says a script listens for them.
    build.usesOnMouseEvents = true;
    DescribeBuiltinResources(builder);

    Transform* cameraObject = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    cameraObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraObject);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    cameraObject->GetGameObject().SetTag(kMainCameraTag);
    recipe::AddComponent<GUILayer>(builder, "mainData", *cameraObject);

    Texture2D* texels = recipe::Make<Texture2D>("Panel Texels");
    texels->InitTexture(16, 16, kTexFormatRGBA32, 0, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            GetGUIScenePanelTexel(x, y, texels->GetRawImageData() + (y * 16 + x) * 4);
    texels->SetFilterMode(0);
    texels->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texels);

    Transform* panelObject = recipe::AddGameObject(builder, "mainData", kGUIScenePanelName, nullptr);
    panelObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(0.5f, 0.5f, 0));
    // With no scale across or up, the size comes from the pixel inset alone: on a view 128 wide
    // the middle is 64, and 64 - 32 puts the left edge at pixel 32.
    panelObject->SetLocalScaleOnCompareWithoutNotification(Vector3f(0, 0, 1));
    GUITexture* panel = recipe::AddComponent<GUITexture>(builder, "mainData", *panelObject);
    panel->m_Texture = PPtr<Texture>(texels);
    panel->m_PixelInset = Rectf(kGUIScenePanelInset[0], kGUIScenePanelInset[1], kGUIScenePanelInset[2],
                                kGUIScenePanelInset[3]);
    // The same constant paints the texture's bands, so the slices meet exactly where the colours
    // change.
    panel->m_LeftBorder = panel->m_RightBorder = panel->m_TopBorder = panel->m_BottomBorder = kGUIScenePanelBorder;

    Transform* labelObject = recipe::AddGameObject(builder, "mainData", "Label", nullptr);
    labelObject->SetLocalPositionOnCompareWithoutNotification(
        Vector3f(kGUISceneTextPosition[0], kGUISceneTextPosition[1], 1));
    GUIText* label = recipe::AddComponent<GUIText>(builder, "mainData", *labelObject);
    label->m_Text = kGUISceneText;

    // The behaviour's script is read before the level through the preload list, as the script tour's is.
    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    MonoScript* script = AddScriptAsset(builder, "sharedassets0.assets", sample::kLifeLoggerClass,
                                        sample::kSampleScriptNamespace, zx::kGameImageName);
    preload->m_Assets.push_back(PPtr<Object>(script));
    // The behaviour sits on the panel's own game object, because it is the panel's taps it has to
    // report.
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, "mainData", *panelObject, *script);
    auto* logger = static_cast<sample::LifeLogger*>(behaviour->GetInstance());
    // Without an instance there are no fields to set; the error is logged and the scene is still
    // written.
    if (logger == nullptr)
    {
        ErrorString("The sample's LifeLogger script class could not be found");
        return;
    }
    logger->label = zx::Str("panel");
    logger->reportMouseUp = true;
}

bool BuildGUISceneFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeGUISceneData);
}
