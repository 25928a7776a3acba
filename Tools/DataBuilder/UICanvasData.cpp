// The UI canvas level's recipe: images, a button and its label stored as script behaviours of the UI
// framework with their rect transforms and canvas renderers, and the event system that takes the view's
// touches. The panel sprite is point-sampled so that its unstretched corners show texel for pixel.
#include "Tools/DataBuilder/UICanvasData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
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
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/Selectable.h"
#include "ScriptApi/UI/Text.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

// Builds a small UI level in which pressing a button hides a marker, and offers the steps that
// other UI recipes reuse. Scripts and the panel sprite go into sharedassets0.assets, the scene
// objects into mainData. The recipe runs from shared assets to scene objects, since each behaviour
// needs its script asset and the button's stored call needs the marker to exist.
// UICanvasPanelTexel computes the sprite's colours from texel coordinates alone, so expected
// pixels can be worked out without reading the texture.
void UICanvasPanelTexel(int x, int y, unsigned char (&rgb)[3])
{
    // First texel of the right and top bands: 32 - 8 = 24, so columns 0 to 7 are left and 24 to 31
    // are right.
    const int last = kUICanvasPanelTexels - kUICanvasPanelBorder;
    const bool left = x < kUICanvasPanelBorder, right = x >= last;
    const bool bottom = y < kUICanvasPanelBorder, top = y >= last;
    // Both bands at once means a corner. Texel (25, 30) gives red 100 + 16 * 1 = 116, green 100 +
    // 16 * 6 = 196 and blue 40 + 60 + 120 = 220.
    if ((left || right) && (bottom || top))
    {
        // A ramp in x and y inside each corner, and one blue value per corner.
        rgb[0] = static_cast<unsigned char>(100 + 16 * (x % kUICanvasPanelBorder));
        rgb[1] = static_cast<unsigned char>(100 + 16 * (y % kUICanvasPanelBorder));
        // Blue is 40, 100, 160 or 220 by corner, which keeps equal ramp positions in different
        // corners apart. The ramps end at 100 + 16 * 7 = 212, so all three channels fit a byte; a
        // wider border would need a smaller step.
        rgb[2] = static_cast<unsigned char>(40 + (right ? 60 : 0) + (top ? 120 : 0));
        return;
    }
    const unsigned char* plain = (left || right || bottom || top) ? kUICanvasPanelEdge : kUICanvasPanelMiddle;
    rgb[0] = plain[0];
    rgb[1] = plain[1];
    rgb[2] = plain[2];
}

namespace uicanvas
{
// The result is untyped, and AddFrameworkBehaviour casts it without a check, so the script passed
// in must be the one for the type asked for. A null result comes after the behaviour was created,
// so callers test it before they set fields.
void* AddFrameworkInstance(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script)
{
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, file, transform, script);
    void* instance = behaviour->GetInstance();
    if (instance == nullptr)
        ErrorString("The UI level's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

// Maps 0..255 to 0..1 with full alpha: {51, 102, 204} becomes (0.2, 0.4, 0.8, 1).
api::Color CanvasColour(const unsigned char (&rgb)[3])
{
    return api::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
}

// The anchors stay at the layout's defaults, so x and y are an offset and width and height a plain
// size. {0, 80, 160, 60} covers -80 to 80 across and 50 to 110 up.
UI::RectTransform* AddRect(DataFileBuilder& builder, const char* file, const char* name, Transform* parent,
                           const UICanvasRect& r)
{
    recipe::RectLayout layout;
    layout.anchoredPosition = Vector2f(r.x, r.y);
    layout.sizeDelta = Vector2f(r.width, r.height);
    return recipe::AddUIGameObject(builder, file, name, parent, layout);
}

api::ui::Image* AddImage(DataFileBuilder& builder, const char* file, MonoScript& imageScript, UI::RectTransform& rect,
                         const unsigned char (&rgb)[3], Sprite* sprite)
{
    // The renderer goes on before the image that draws through it, and it stays on the object even
    // when the image's class is not found.
    recipe::AddComponent<UI::CanvasRenderer>(builder, file, rect);
    auto* image = uicanvas::AddFrameworkBehaviour<api::ui::Image>(builder, file, rect, imageScript);
    if (image == nullptr)
        return nullptr;
    image->m_Color = uicanvas::CanvasColour(rgb);
    if (sprite)
    {
        // The script field refers to the sprite's scripting wrapper, not to the native object
        // itself.
        image->m_Sprite = zx::Ref<api::Sprite>(static_cast<api::Sprite*>(Scripting::ScriptingWrapperFor(sprite)));
        // Without a sprite there are no borders to slice by, so the image type is left as it was.
        image->m_Type = api::ui::Image::Type::Sliced;
    }
    return image;
}

void AddUICamera(DataFileBuilder& builder, const char* file, const unsigned char (&rgb)[3])
{
    Transform* cameraTransform = recipe::AddGameObject(builder, file, "Main Camera", nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, file, *cameraTransform);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
}

// Returns the first font among the built-in resources, so DescribeBuiltinResources must have run
// on this builder before.
Font* BuiltinFont(DataFileBuilder& builder)
{
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kFontClassID)
            return static_cast<Font*>(object);
    ErrorString("The UI level finds no built-in font");
    return nullptr;
}
} // namespace uicanvas

namespace
{
// One script asset per class, shared by the behaviours of that class: the panel, the button and
// the marker all use `image`. A new field also has to go into the preload list in
// DescribeUICanvasData.
struct UICanvasScripts
{
    MonoScript* image;
    MonoScript* text;
    MonoScript* button;
    MonoScript* raycaster;
    MonoScript* system;
    MonoScript* touch;
};

Sprite* AddPanelSprite(DataFileBuilder& builder)
{
    Texture2D* texture = recipe::Make<Texture2D>("Panel");
    texture->InitTexture(kUICanvasPanelTexels, kUICanvasPanelTexels, kTexFormatRGBA32, 0, 1);
    for (int y = 0; y < kUICanvasPanelTexels; ++y)
        for (int x = 0; x < kUICanvasPanelTexels; ++x)
        {
            unsigned char rgb[3];
            UICanvasPanelTexel(x, y, rgb);
            // Four bytes a texel, row after row: texel (1, 2) starts at byte (2 * 32 + 1) * 4 =
            // 260.
            uint8_t* out = texture->GetRawImageData() + (y * kUICanvasPanelTexels + x) * 4;
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            out[3] = 255;
        }
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texture);

    const float size = float(kUICanvasPanelTexels), border = float(kUICanvasPanelBorder);
    Sprite* sprite = recipe::Make<Sprite>("Panel");
    sprite->m_Rect = Rectf(0, 0, size, size);
    // The same width on all four sides, taken from the constant that UICanvasPanelTexel uses, so
    // the slices cut exactly where the colours change.
    sprite->m_Border = Vector4f(border, border, border, border);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = texture;
    rd.textureRect = Rectf(0, 0, size, size);
    // A single small triangle serves as the sprite's geometry. It does not follow the 32 x 32
    // rect; the picture's extent is given by the rects and the border above.
    rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
    rd.indices = {0, 1, 2};
    builder.AddObject("sharedassets0.assets", *sprite);
    return sprite;
}
} // namespace

void DescribeUICanvasData(DataFileBuilder& builder)
{
    DescribeMainDataManagers(builder, "UI Canvas", {"Assets/UICanvas.scene"});
    // The built-in font and the canvas's default materials, which find "UI/Default" and "UI/Default Font".
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);

    PreloadData* preload = recipe::Make<PreloadData>("");
    // The preload object goes in ahead of the scripts; its list is filled further down, once they
    // exist.
    builder.AddObject("sharedassets0.assets", *preload, 1);
    const char* ui = "VeltoEngine.UI";
    const char* events = "VeltoEngine.EventSystems";
    UICanvasScripts scripts;
    scripts.image = AddScriptAsset(builder, "sharedassets0.assets", "Image", ui, zx::kEngineUIImageName);
    scripts.text = AddScriptAsset(builder, "sharedassets0.assets", "Text", ui, zx::kEngineUIImageName);
    scripts.button = AddScriptAsset(builder, "sharedassets0.assets", "Button", ui, zx::kEngineUIImageName);
    scripts.raycaster = AddScriptAsset(builder, "sharedassets0.assets", "GraphicRaycaster", ui, zx::kEngineUIImageName);
    scripts.system = AddScriptAsset(builder, "sharedassets0.assets", "EventSystem", events, zx::kEngineUIImageName);
    scripts.touch = AddScriptAsset(builder, "sharedassets0.assets", "TouchInputModule", events, zx::kEngineUIImageName);
    // Scripts named here are loaded along with the level, so the behaviours in mainData can find
    // their classes.
    for (MonoScript* script :
         {scripts.image, scripts.text, scripts.button, scripts.raycaster, scripts.system, scripts.touch})
        preload->m_Assets.push_back(PPtr<Object>(script));

    uicanvas::AddUICamera(builder, "mainData", kUICanvasBackground);

    Sprite* panelSprite = AddPanelSprite(builder);

    recipe::RectLayout screen;
    // The root has the view's size, which makes one canvas unit one pixel of the 320 x 480 view.
    screen.sizeDelta = Vector2f(float(kUICanvasWidth), float(kUICanvasHeight));
    UI::RectTransform* root = recipe::AddUIGameObject(builder, "mainData", "Canvas", nullptr, screen);
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    // Touches reach the canvas's graphics through this raycaster, so it sits on the canvas's own
    // object.
    uicanvas::AddFrameworkBehaviour<api::ui::GraphicRaycaster>(builder, "mainData", *root, *scripts.raycaster);

    static const unsigned char kWhite[3] = {255, 255, 255};
    UI::RectTransform* panelRect = uicanvas::AddRect(builder, "mainData", kUICanvasPanelName, root, kUICanvasPanel);
    // White leaves the sprite's colours unchanged. Sliced to 240 x 360, the 8-unit corners keep
    // their size and the middle stretches to 224 x 344.
    uicanvas::AddImage(builder, "mainData", *scripts.image, *panelRect, kWhite, panelSprite);

    UI::RectTransform* buttonRect = uicanvas::AddRect(builder, "mainData", kUICanvasButtonName, root, kUICanvasButtonRect);
    api::ui::Image* buttonImage = uicanvas::AddImage(builder, "mainData", *scripts.image, *buttonRect, kUICanvasButton);
    auto* button = uicanvas::AddFrameworkBehaviour<api::ui::Button>(builder, "mainData", *buttonRect, *scripts.button);

    recipe::RectLayout fill;
    // Anchors at the parent's opposite corners with no size added give the label the button's own
    // 160 x 60 and let it follow any change of it.
    fill.anchorMin = Vector2f(0, 0);
    fill.anchorMax = Vector2f(1, 1);
    fill.sizeDelta = Vector2f(0, 0);
    UI::RectTransform* labelRect = recipe::AddUIGameObject(builder, "mainData", kUICanvasLabelName, buttonRect, fill);
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *labelRect);
    Font* builtinFont = uicanvas::BuiltinFont(builder);
    if (auto* label = uicanvas::AddFrameworkBehaviour<api::ui::Text>(builder, "mainData", *labelRect, *scripts.text))
    {
        label->m_Color = uicanvas::CanvasColour(kUICanvasLabel);
        label->m_Text = zx::Str(kUICanvasLabelText);
        label->m_FontData.m_Font = zx::Ref<api::Font>(static_cast<api::Font*>(Scripting::ScriptingWrapperFor(builtinFont)));
        label->m_FontData.m_FontSize = kUICanvasLabelSize;
        label->m_FontData.m_Alignment = api::TextAnchor::MiddleCenter;
    }

    UI::RectTransform* markerRect = uicanvas::AddRect(builder, "mainData", kUICanvasMarkerName, root, kUICanvasMarkerRect);
    uicanvas::AddImage(builder, "mainData", *scripts.image, *markerRect, kUICanvasMarker);

    // Both parts can be null when a script class is not found; the click is then left unwired.
    if (button && buttonImage)
    {
        button->m_TargetGraphic = zx::Ref<api::ui::Graphic>(buttonImage);
        // The call is stored as target, method name and argument mode. The mode must agree with
        // the argument filled in next: Bool goes with m_BoolArgument.
        api::PersistentCall* call = AddPersistentListener(*button->m_OnClick.Get(), markerRect->GetGameObject(),
                                                          "SetActive", int32_t(api::PersistentListenerMode::Bool));
        call->m_Arguments->m_BoolArgument = false;
    }

    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", "EventSystem", nullptr);
    // The touch module works for the event system on its own object, so both go on this one.
    uicanvas::AddFrameworkBehaviour<api::ui::EventSystem>(builder, "mainData", *systemTransform, *scripts.system);
    uicanvas::AddFrameworkBehaviour<api::ui::TouchInputModule>(builder, "mainData", *systemTransform, *scripts.touch);
}

bool BuildUICanvasFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeUICanvasData);
}
