// The UI graphics level's recipe: raw images and masks of the UI framework, stored as script behaviours
// with their rect transforms and canvas renderers, on an overlay canvas.
#include "Tools/DataBuilder/UIGraphicsData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/Mask.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

namespace
{
// Describes one scene to a DataFileBuilder: the game objects and their components go to mainData,
// while the textures, the script assets and the preload list go to sharedassets0.assets. The
// script assets come first and travel in UIGraphicsScripts, then the textures are generated, and
// last the canvas tree is built from the root down, because a raw image needs its script, its
// texture and its parent rect to exist already. Nesting in that tree is what puts an image under a
// mask. BuildUIGraphicsFolder runs the whole recipe through BuildDataFolder.
struct UIGraphicsScripts
{
    MonoScript* rawImage;
    MonoScript* mask;
};

// Fills a texture by calling `texel` once per pixel, row 0 first. The callback returns a pointer
// to three bytes, which are copied at once but must outlive the call, so the callers return arrays
// with static storage.
template <class F> Texture2D* AddTexture(DataFileBuilder& builder, const char* name, int width, int height, F texel)
{
    Texture2D* texture = recipe::Make<Texture2D>(name);
    texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* rgb = texel(x, y);
            // Four bytes per pixel and no padding between rows: in the 63 wide texture row 1
            // starts at byte 252, and pixel (2, 1) is at (63 + 2) * 4 = 260.
            uint8_t* out = texture->GetRawImageData() + (y * width + x) * 4;
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            // The colour tables hold no alpha, so each texel is written opaque.
            out[3] = 255;
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texture);
    return texture;
}

// Sets only the position and size; the other fields of RectLayout keep their defaults. The
// position is relative to `parent`, so a mask's child at (0, 0) is centred on the mask.
UI::RectTransform* AddRect(DataFileBuilder& builder, const char* name, Transform* parent, const UIGraphicsRect& r)
{
    recipe::RectLayout layout;
    layout.anchoredPosition = Vector2f(r.x, r.y);
    layout.sizeDelta = Vector2f(r.width, r.height);
    return recipe::AddUIGameObject(builder, "mainData", name, parent, layout);
}

// A raw image showing `texture` through `uvRect`; a mask on it too when `mask` is set.
UI::RectTransform* AddRawImage(DataFileBuilder& builder, const UIGraphicsScripts& scripts, const char* name,
                               Transform* parent, const UIGraphicsRect& r, Texture2D& texture,
                               api::Rect uvRect = api::Rect(0, 0, 1, 1), bool mask = false)
{
    UI::RectTransform* rect = AddRect(builder, name, parent, r);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *rect);
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, "mainData", *rect, *scripts.rawImage);
    auto* image = static_cast<api::ui::RawImage*>(behaviour->GetInstance());
    // Without the class the rect is still returned, with its renderer but no texture, so that a
    // caller can go on using it as a parent.
    if (image == nullptr)
    {
        ErrorString("The UI graphics level's raw image class could not be found");
        return rect;
    }
    image->m_Color = api::Color(1, 1, 1, 1);
    // The script field refers to the texture's script-side wrapper, not to the native object,
    // hence the lookup.
    image->m_Texture = zx::Ref<api::Texture>(static_cast<api::Texture*>(Scripting::ScriptingWrapperFor(&texture)));
    image->m_UVRect = uvRect;
    // The mask sits on the same object as the raw image, whose area it clips its children to. With
    // its graphic hidden, the white texture shapes the mask without being drawn.
    if (mask)
        if (auto* m = static_cast<api::ui::Mask*>(AddScriptBehaviour(builder, "mainData", *rect, *scripts.mask)->GetInstance()))
            m->m_ShowMaskGraphic = false;
    return rect;
}
} // namespace

void DescribeUIGraphicsData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Graphics", {"Assets/UIGraphics.scene"});

    PreloadData* preload = recipe::Make<PreloadData>("");
    builder.AddObject("sharedassets0.assets", *preload, 1);
    UIGraphicsScripts scripts;
    scripts.rawImage = AddScriptAsset(builder, "sharedassets0.assets", "RawImage", "VeltoEngine.UI", zx::kEngineUIImageName);
    scripts.mask = AddScriptAsset(builder, "sharedassets0.assets", "Mask", "VeltoEngine.UI", zx::kEngineUIImageName);
    // Each script asset is also listed in the preload data, in the order of its creation.
    preload->m_Assets.push_back(PPtr<Object>(scripts.rawImage));
    preload->m_Assets.push_back(PPtr<Object>(scripts.mask));

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kUIGraphicsBackground[0] / 255.0f, kUIGraphicsBackground[1] / 255.0f,
                                          kUIGraphicsBackground[2] / 255.0f, 1.0f));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);

    // The split is at x = 32 and y = 16: texel (40, 5) gets the lower right colour, texel (40, 20)
    // the upper right one.
    Texture2D* quadrants = AddTexture(builder, "Quadrants", 64, 32, [](int x, int y) {
        return y < 16 ? (x < 32 ? kUIGraphicsLowerLeft : kUIGraphicsLowerRight)
                      : (x < 32 ? kUIGraphicsUpperLeft : kUIGraphicsUpperRight);
    });
    Texture2D* odd = AddTexture(builder, "Odd", 63, 32, [](int, int) { return kUIGraphicsPlain; });
    Texture2D* masked = AddTexture(builder, "Masked", 4, 4, [](int, int) { return kUIGraphicsMasked; });
    Texture2D* nested = AddTexture(builder, "Nested", 4, 4, [](int, int) { return kUIGraphicsNested; });
    // Static, so that the lambda can return a pointer to it without a capture and the pointer
    // stays valid.
    static const unsigned char kWhite[3] = {255, 255, 255};
    Texture2D* white = AddTexture(builder, "Mask White", 4, 4, [](int, int) { return kWhite; });

    recipe::RectLayout screen;
    screen.sizeDelta = Vector2f(float(kUIGraphicsWidth), float(kUIGraphicsHeight));
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Canvas", nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);

    AddRawImage(builder, scripts, "Quadrants", root, kUIGraphicsQuadrants, *quadrants);
    AddRawImage(builder, scripts, "Odd", root, kUIGraphicsOdd, *odd);
    // The UV rect starts at half the width, so columns 32 to 63 are stretched over the whole 200 x
    // 100 rect and only the two right-hand colours show.
    AddRawImage(builder, scripts, "Half", root, kUIGraphicsHalf, *quadrants, api::Rect(0.5f, 0, 0.5f, 1));
    // The child is 160 x 160 on an 80 x 80 mask, so only its middle 80 x 80 stays visible.
    UI::RectTransform* mask = AddRawImage(builder, scripts, "Mask", root, kUIGraphicsMask, *white, api::Rect(0, 0, 1, 1), true);
    AddRawImage(builder, scripts, "Masked", mask, kUIGraphicsMaskChild, *masked);
    UI::RectTransform* outer =
        AddRawImage(builder, scripts, "Outer Mask", root, kUIGraphicsOuterMask, *white, api::Rect(0, 0, 1, 1), true);
    // The inner mask's centre is at 80 + 30 = 110, so it spans x 80 to 140 and y -220 to -120. The
    // outer one spans x 30 to 130 and y -200 to -140. The nested image can show only where they
    // overlap: x 80 to 130, y -200 to -140.
    UI::RectTransform* inner =
        AddRawImage(builder, scripts, "Inner Mask", outer, kUIGraphicsInnerMask, *white, api::Rect(0, 0, 1, 1), true);
    AddRawImage(builder, scripts, "Nested", inner, kUIGraphicsNestedChild, *nested);

    // The default canvas material finds "UI/Default" by name.
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);
}

// Hands the recipe over as a callback and returns the result of BuildDataFolder unchanged.
bool BuildUIGraphicsFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUIGraphicsData);
}
