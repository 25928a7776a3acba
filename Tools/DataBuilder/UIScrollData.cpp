// The UI scroll level's recipe: a scroll rect over banded content with a scroll bar, and a slider with a
// filled fill image, stored as script behaviours on an overlay canvas with a graphic raycaster, beside an
// event system with the touch module.
#include "Tools/DataBuilder/UIScrollData.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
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
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/GraphicRaycaster.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Mask.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "ScriptApi/UI/ScrollRect.h"
#include "ScriptApi/UI/Scrollbar.h"
#include "ScriptApi/UI/Slider.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/DataBuilder/ShaderData.h"

namespace
{
// Describes a scroll view, its scroll bar and a slider as native objects carrying script
// behaviours. The script assets are made first and gathered in this struct, which the helpers use
// to attach behaviours. Every behaviour goes into "mainData", while the scripts, the white texture
// and its sprite go into "sharedassets0.assets". Objects are made parent first, and a behaviour
// that refers to another object is filled in after that object exists: the bar before the scroll
// rect, the fill before the slider. The damaged flag changes stored values only, so both variants
// have the same objects.
struct UIScrollScripts
{
    MonoScript* rawImage;
    MonoScript* image;
    MonoScript* mask;
    MonoScript* scrollRect;
    MonoScript* scrollbar;
    MonoScript* slider;
    MonoScript* raycaster;
    MonoScript* eventSystem;
    MonoScript* touchModule;
};

// Maps 0..255 to 0..1 with full alpha, so 50 becomes about 0.196.
api::Color ScrollColour(const unsigned char (&rgb)[3]) { return api::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f); }

// Script fields hold references to script-side wrappers, not to native objects, so the native
// object's wrapper is fetched here. The cast is unchecked: T has to be the script type that
// matches the native object, such as api::Texture for a Texture2D.
template <class T> zx::Ref<T> ScrollRef(Object& native)
{
    return zx::Ref<T>(static_cast<T*>(Scripting::ScriptingWrapperFor(&native)));
}

// Attaches the script to the object and hands back its instance, so that the caller can write the
// fields directly. T has to match the class named by `script`, as the cast is unchecked. When
// there is no instance an error is logged and null returned; callers that set fields test for it,
// and the rest of the level is still described.
template <class T> T* AddScrollBehaviour(DataFileBuilder& builder, Transform& transform, MonoScript& script)
{
    auto* instance = static_cast<T*>(AddScriptBehaviour(builder, "mainData", transform, script)->GetInstance());
    if (instance == nullptr)
        ErrorString("The UI scroll level's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

UI::RectTransform* AddScrollRect(DataFileBuilder& builder, const char* name, Transform* parent, const recipe::RectLayout& layout)
{
    return recipe::AddUIGameObject(builder, "mainData", name, parent, layout);
}

// Leaves the anchors and pivot at RectLayout's defaults, so x and y are offsets of the rect's
// centre from its parent's centre and not the top-left pixels the header's constants use. Callers
// convert between the two.
recipe::RectLayout ScrollCentred(float x, float y, float width, float height)
{
    recipe::RectLayout layout;
    layout.anchoredPosition = Vector2f(x, y);
    layout.sizeDelta = Vector2f(width, height);
    return layout;
}

// With the anchors on the parent's opposite corners the size delta is added to the parent's size,
// so zero makes the rect exactly as large as its parent.
recipe::RectLayout ScrollStretched()
{
    recipe::RectLayout layout;
    layout.anchorMin = Vector2f(0, 0);
    layout.anchorMax = Vector2f(1, 1);
    layout.sizeDelta = Vector2f(0, 0);
    return layout;
}

// A plain-coloured raw image over the white texture on `rect`.
api::ui::RawImage* AddScrollColour(DataFileBuilder& builder, const UIScrollScripts& scripts, UI::RectTransform& rect,
                             Texture2D& white, const unsigned char (&rgb)[3])
{
    // A graphic draws through the canvas renderer on its own object, so the renderer is added
    // along with it.
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", rect);
    auto* image = AddScrollBehaviour<api::ui::RawImage>(builder, rect, *scripts.rawImage);
    if (image == nullptr)
        return nullptr;
    image->m_Color = ScrollColour(rgb);
    image->m_Texture = ScrollRef<api::Texture>(white);
    return image;
}

Texture2D* AddScrollWhite(DataFileBuilder& builder)
{
    Texture2D* texture = recipe::Make<Texture2D>("Scroll White");
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
    // 4 x 4 texels of four bytes each make 64 bytes; setting them all to 255 gives opaque white,
    // which leaves an image's own colour unchanged when multiplied in.
    for (int i = 0; i < 16 * 4; ++i)
        texture->GetRawImageData()[i] = 255;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    builder.AddObject("sharedassets0.assets", *texture);
    return texture;
}

// The whole white texture as a sprite: a filled image reveals its sprite, and draws a plain quad without.
Sprite* AddScrollWhiteSprite(DataFileBuilder& builder, Texture2D& white)
{
    Sprite* sprite = recipe::Make<Sprite>("Scroll White");
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = &white;
    rd.textureRect = Rectf(0, 0, 4, 4);
    rd.textureRectOffset = Vector2f(0, 0);
    // Corners run bottom left, bottom right, top left, top right, with positions in texture pixels
    // (0..4) and texture coordinates in 0..1. The triangles 0-2-1 and 2-3-1 share the edge 1-2 and
    // are both clockwise with y up; a change to the corner order has to be carried into the
    // indices.
    rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{4, 0, 0}, {1, 0}}, SpriteVertex{{0, 4, 0}, {0, 1}},
                   SpriteVertex{{4, 4, 0}, {1, 1}}};
    rd.indices = {0, 2, 1, 2, 3, 1};
    builder.AddObject("sharedassets0.assets", *sprite);
    return sprite;
}
} // namespace

void DescribeUIScrollData(DataFileBuilder& builder, bool damaged)
{
    DescribeMainDataManagers(builder, "UI Scroll", {"Assets/UIScroll.scene"});

    PreloadData* preload = recipe::Make<PreloadData>("");
    // Added with an empty list, which the loop below fills once the script assets exist.
    builder.AddObject("sharedassets0.assets", *preload, 1);
    const char* ui = "VeltoEngine.UI";
    const char* events = "VeltoEngine.EventSystems";
    UIScrollScripts scripts;
    scripts.rawImage = AddScriptAsset(builder, "sharedassets0.assets", "RawImage", ui, zx::kEngineUIImageName);
    scripts.image = AddScriptAsset(builder, "sharedassets0.assets", "Image", ui, zx::kEngineUIImageName);
    scripts.mask = AddScriptAsset(builder, "sharedassets0.assets", "Mask", ui, zx::kEngineUIImageName);
    scripts.scrollRect = AddScriptAsset(builder, "sharedassets0.assets", "ScrollRect", ui, zx::kEngineUIImageName);
    scripts.scrollbar = AddScriptAsset(builder, "sharedassets0.assets", "Scrollbar", ui, zx::kEngineUIImageName);
    scripts.slider = AddScriptAsset(builder, "sharedassets0.assets", "Slider", ui, zx::kEngineUIImageName);
    scripts.raycaster = AddScriptAsset(builder, "sharedassets0.assets", "GraphicRaycaster", ui, zx::kEngineUIImageName);
    scripts.eventSystem = AddScriptAsset(builder, "sharedassets0.assets", "EventSystem", events, zx::kEngineUIImageName);
    scripts.touchModule = AddScriptAsset(builder, "sharedassets0.assets", "TouchInputModule", events, zx::kEngineUIImageName);
    // A script added to UIScrollScripts has to be assigned above and named in this list too, or it
    // is missing from the preload list.
    for (MonoScript* script : {scripts.rawImage, scripts.image, scripts.mask, scripts.scrollRect, scripts.scrollbar,
                               scripts.slider, scripts.raycaster, scripts.eventSystem, scripts.touchModule})
        preload->m_Assets.push_back(PPtr<Object>(script));

    Transform* cameraTransform = recipe::AddGameObject(builder, "mainData", "Main Camera", nullptr);
    cameraTransform->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, 0, -10));
    Camera* camera = recipe::AddComponent<Camera>(builder, "mainData", *cameraTransform);
    // The overlay canvas is drawn on top of the camera's picture, so the camera only has to supply
    // the plain colour seen around the controls.
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(kUIScrollBackground[0] / 255.0f, kUIScrollBackground[1] / 255.0f,
                                          kUIScrollBackground[2] / 255.0f, 1.0f));
    cameraTransform->GetGameObject().SetTag(kMainCameraTag);
    Texture2D* white = AddScrollWhite(builder);

    UI::RectTransform* root =
        AddScrollRect(builder, "Canvas", nullptr, ScrollCentred(0, 0, float(kUIScrollWidth), float(kUIScrollHeight)));
    recipe::AddComponent<UI::Canvas>(builder, "mainData", *root)->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    AddScrollBehaviour<api::ui::GraphicRaycaster>(builder, *root, *scripts.raycaster);

    // Canvas units have their origin at the view's centre, y up.
    const float viewCentreY = kUIScrollHeight / 2.0f - kUIScrollViewRows / 2.0f;
    // viewCentreY is 240 - 160 = 80, so the 320-high view reaches from y = -80 to y = 240, the
    // canvas's top edge: rows 0 to 320 from the top.
    UI::RectTransform* view =
        AddScrollRect(builder, kUIScrollViewName, root, ScrollCentred(0, viewCentreY, float(kUIScrollWidth), float(kUIScrollViewRows)));
    // The mask takes its shape from a graphic on the same object, so the view needs this image
    // even though the mask then keeps it from showing.
    AddScrollColour(builder, scripts, *view, *white, kUIScrollBackground);
    if (auto* mask = AddScrollBehaviour<api::ui::Mask>(builder, *view, *scripts.mask))
        mask->m_ShowMaskGraphic = false;

    recipe::RectLayout top;
    // Anchors and pivot all lie at the top left, so the position is that of the rect's top-left
    // corner and the content hangs down from the view's top. Of its 960 units 320 show at once,
    // which leaves 640 to scroll.
    top.anchorMin = top.anchorMax = top.pivot = Vector2f(0, 1);
    top.sizeDelta = Vector2f(float(kUIScrollWidth), float(kUIScrollContentHeight));
    UI::RectTransform* content = AddScrollRect(builder, "Content", view, top);
    for (int i = 0; i < 4; ++i)
    {
        recipe::RectLayout band = top;
        // y points up, so lower bands have negative offsets: 0, -240, -480 and -720. The last one
        // ends at -960, the content's full height; band height times four has to stay equal to it.
        band.anchoredPosition = Vector2f(0, -float(kUIScrollBandHeight * i));
        band.sizeDelta = Vector2f(float(kUIScrollWidth), float(kUIScrollBandHeight));
        const std::string name = "Band " + std::to_string(i);
        AddScrollColour(builder, scripts, *AddScrollRect(builder, name.c_str(), content, band), *white, kUIScrollBands[i]);
    }

    // 320 - 300 = 20 units wide. The centre is at 160 - 10 = 150, so the bar covers x 140 to 160,
    // which is columns 300 to 320.
    const float barWidth = float(kUIScrollWidth - kUIScrollBarLeft);
    // The bar is a child of the canvas and not of the view, so the mask doesn't clip it; coming
    // after the view, it is drawn over the bands.
    UI::RectTransform* barRect = AddScrollRect(
        builder, kUIScrollBarName, root,
        ScrollCentred(kUIScrollWidth / 2.0f - barWidth / 2.0f, viewCentreY, barWidth, float(kUIScrollViewRows)));
    AddScrollColour(builder, scripts, *barRect, *white, kUIScrollBarTrack);
    UI::RectTransform* slidingArea = AddScrollRect(builder, "Sliding Area", barRect, ScrollStretched());
    // The scroll bar moves and sizes the handle by its anchors within the parent, so the handle
    // needs the sliding area as its track. The stretched layout is just a starting state.
    UI::RectTransform* handle = AddScrollRect(builder, "Handle", slidingArea, ScrollStretched());
    AddScrollColour(builder, scripts, *handle, *white, kUIScrollBarHandle);
    auto* bar = AddScrollBehaviour<api::ui::Scrollbar>(builder, *barRect, *scripts.scrollbar);
    if (bar)
    {
        // Without a transition the bar isn't tinted when pressed, and the handle keeps its stored
        // colour.
        bar->m_Transition = api::ui::Selectable::Transition::None;
        bar->m_HandleRect = ScrollRef<api::RectTransform>(*handle);
        // A vertical scroll position of 1 means the top of the content, so the bar has to count
        // upwards for its handle to follow the view.
        bar->m_Direction = api::ui::Scrollbar::Direction::BottomToTop;
        if (damaged)
        {
            // These are plain field writes, which no setter clamps, so the bad values reach the
            // stored data as they are.
            bar->m_Size = -1;
            bar->m_NumberOfSteps = 1000;
            bar->m_Direction = api::ui::Scrollbar::Direction(9);
        }
    }

    // The scroll rect sits on the masked view itself, so the rect that clips the content is also
    // the one it scrolls in and the one that takes the drags.
    if (auto* scroll = AddScrollBehaviour<api::ui::ScrollRect>(builder, *view, *scripts.scrollRect))
    {
        scroll->m_Content = ScrollRef<api::RectTransform>(*content);
        scroll->m_Horizontal = false;
        scroll->m_VerticalScrollbar = zx::Ref<api::ui::Scrollbar>(bar);
        if (damaged)
            scroll->m_DecelerationRate = -2;
    }

    const float sliderWidth = float(kUIScrollSliderRight - kUIScrollSliderLeft);
    const float sliderHeight = float(kUIScrollSliderBottom - kUIScrollSliderTop);
    // The centre's y is 240 - (380 + 420) / 2 = -160, and the 40-high track covers rows 380 to
    // 420. The x of 0 is right only while the left and right edges lie equally far from column
    // 160, as 20 and 300 do.
    UI::RectTransform* sliderRect = AddScrollRect(
        builder, kUIScrollSliderName, root,
        ScrollCentred(0, kUIScrollHeight / 2.0f - (kUIScrollSliderTop + kUIScrollSliderBottom) / 2.0f, sliderWidth, sliderHeight));
    AddScrollColour(builder, scripts, *sliderRect, *white, kUIScrollSliderTrack);
    UI::RectTransform* fillArea = AddScrollRect(builder, "Fill Area", sliderRect, ScrollStretched());
    UI::RectTransform* fill = AddScrollRect(builder, "Fill", fillArea, ScrollStretched());
    // The fill can't use AddScrollColour, which makes a raw image; only an Image has the filled
    // type.
    recipe::AddComponent<UI::CanvasRenderer>(builder, "mainData", *fill);
    if (auto* image = AddScrollBehaviour<api::ui::Image>(builder, *fill, *scripts.image))
    {
        image->m_Sprite = ScrollRef<api::Sprite>(*AddScrollWhiteSprite(builder, *white));
        image->m_Color = ScrollColour(kUIScrollSliderFill);
        // For a filled image the slider sets the fill amount and leaves the rect's size alone. At
        // 0.25 the first 70 of the 280 units show, columns 20 to 90.
        image->m_Type = api::ui::Image::Type::Filled;
        image->m_FillMethod = api::ui::Image::FillMethod::Horizontal;
        image->m_FillOrigin = int32_t(api::ui::Image::OriginHorizontal::Left);
    }
    if (auto* slider = AddScrollBehaviour<api::ui::Slider>(builder, *sliderRect, *scripts.slider))
    {
        slider->m_Transition = api::ui::Selectable::Transition::None;
        slider->m_FillRect = ScrollRef<api::RectTransform>(*fill);
        slider->m_Value = damaged ? 3.0f : kUIScrollSliderValue;
    }

    // The event system stands outside the canvas. The touch module has to share its object, since
    // the event system runs the input modules it finds beside it.
    Transform* systemTransform = recipe::AddGameObject(builder, "mainData", "EventSystem", nullptr);
    AddScrollBehaviour<api::ui::EventSystem>(builder, *systemTransform, *scripts.eventSystem);
    AddScrollBehaviour<api::ui::TouchInputModule>(builder, *systemTransform, *scripts.touchModule);

    // The default canvas material finds "UI/Default" by name.
    DescribeBuiltinResources(builder);
    RegisterBuiltinShaders(builder);
}

bool BuildUIScrollFolder(const std::string& folder, bool damaged)
{
    // BuildDataFolder calls the recipe with the builder alone, so the flag travels in the capture.
    return BuildDataFolder(folder, [damaged](DataFileBuilder& builder) { DescribeUIScrollData(builder, damaged); });
}
