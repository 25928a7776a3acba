// The kit list level's recipe.
#include "Tools/DataBuilder/KitListData.h"

#include <string>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Misc/Loading/PreloadData.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/KitRecipe.h"
#include "Tools/DataBuilder/KitTextData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Tools/SampleScripts/KitQuad.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
// Builds the list level as stored data: a root with its camera, a scroll bar made of two quads,
// and a clipped scroll view with a column of coloured items. The bar is made before the view
// because the view stores a reference to it. Items are children of the view object, so their
// positions are relative to it and they move along with it. The helpers report a script class that
// cannot be found and return null, and the code that writes fields tests for that.
template<class T>
T* AddKitListBehaviour(DataFileBuilder& builder, const char* level, Transform& transform, MonoScript& script)
{
    DuruZizezodov* behaviour = AddScriptBehaviour(builder, level, transform, script);
    auto* instance = static_cast<T*>(behaviour->GetInstance());
    if (instance == nullptr)
        ErrorString("The kit list level's script class " + script.GetScriptClassName() + " could not be found");
    return instance;
}

// Makes a typed reference to the script instance on a behaviour, going through the common object
// base. The cast is unchecked, so the instance must really be a T or derive from it; here a scroll
// bar is passed on as its progress bar base.
template<class T>
zx::Ref<T> KitListWrapper(DuruZizezodov* behaviour)
{
    return zx::Ref<T>(static_cast<T*>(static_cast<zx::Object*>(behaviour->GetInstance())));
}

// A kit quad under `parent`; its transform through `placed` when asked for.
sample::KitQuad* AddKitListQuad(DataFileBuilder& builder, const char* level, MonoScript& quadScript, Transform& parent,
                                const char* name, Vector3f position, int width, int height, int depth, api::Color color,
                                Transform** placed = nullptr)
{
    Transform* t = recipe::AddGameObject(builder, level, name, &parent);
    t->SetLocalPositionOnCompareWithoutNotification(position);
    auto* quad = AddKitListBehaviour<sample::KitQuad>(builder, level, *t, quadScript);
    if (quad)
    {
        quad->mColor = color;
        quad->mWidth = width;
        quad->mHeight = height;
        quad->mDepth = depth;
    }
    // Set even when the quad's script gave no instance, so callers can use the transform without
    // testing it.
    if (placed)
        *placed = t;
    return quad;
}
} // namespace

void DescribeKitListLevel(DataFileBuilder& builder, PreloadData& preload, MonoScript& rootScript, MonoScript& panelScript,
                          MonoScript& quadScript, const char* level)
{
    const char* const shared = "sharedassets0.assets";
    MonoScript* cameraScript = AddScriptAsset(builder, shared, "UICamera", "", zx::kFirstpassImageName);
    MonoScript* viewScript = AddScriptAsset(builder, shared, "UIScrollView", "", zx::kFirstpassImageName);
    MonoScript* barScript = AddScriptAsset(builder, shared, "UIScrollBar", "", zx::kFirstpassImageName);
    MonoScript* forwardScript = AddScriptAsset(builder, shared, "UIDragScrollView", "", zx::kFirstpassImageName);
    // Only the scripts added here join the preload list; the root, panel and quad scripts are the
    // caller's.
    for (MonoScript* script : {cameraScript, viewScript, barScript, forwardScript})
        preload.m_Assets.push_back(PPtr<Object>(script));

    Transform* root = recipe::AddGameObject(builder, level, kKitListRootName, nullptr);
    AddKitListBehaviour<kit::UIRoot>(builder, level, *root, rootScript);
    Transform* cameraTransform = AddKitScreenCamera(builder, level, *root);
    AddKitListBehaviour<kit::UICamera>(builder, level, *cameraTransform, *cameraScript);

    // The scroll bar: track and bar in a panel of their own, the bar running downward.
    Transform* barObject = recipe::AddGameObject(builder, level, kKitListBarName, root);
    // At x 90 and 12 wide the bar covers 84 to 96. The view's clip region, centred at -60 and 240
    // wide, ends at 60, which leaves a gap of 24 between them.
    barObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitListBarX, 0, 0));
    AddKitListBehaviour<kit::UIPanel>(builder, level, *barObject, panelScript);
    Transform* trackObject = nullptr;
    Transform* thumbObject = nullptr;
    sample::KitQuad* track = AddKitListQuad(builder, level, quadScript, *barObject, "Track", Vector3f(0, 0, 0),
                                            kKitListBarWidth, kKitListClipHeight, 0, api::Color(0.25f, 0.25f, 0.25f, 1.0f),
                                            &trackObject);
    // The thumb has depth 1 to draw over the track at depth 0. It is stored as long as the track,
    // which agrees with the bar size of 1 set below.
    sample::KitQuad* thumb = AddKitListQuad(builder, level, quadScript, *barObject, "Thumb", Vector3f(0, 0, 0),
                                            kKitListBarWidth, kKitListClipHeight, 1, api::Color(0.9f, 0.9f, 0.9f, 1.0f),
                                            &thumbObject);
    // Trigger boxes on both, so the bar takes drags and the track taps.
    for (Transform* part : {trackObject, thumbObject})
    {
        AddKitTriggerBox(builder, level, *part, kKitListBarWidth, kKitListClipHeight);
    }
    // Added without the helper because the behaviour itself is needed again when the view takes
    // its reference to the bar.
    DuruZizezodov* barBehaviour = AddScriptBehaviour(builder, level, *barObject, *barScript);
    auto* bar = static_cast<kit::UIScrollBar*>(static_cast<zx::Object*>(barBehaviour->GetInstance()));
    if (bar)
    {
        // Track and thumb may be null if their script was not found, in which case the bar stores
        // empty references.
        bar->set_backgroundWidget(zx::Ref<kit::UIWidget>(track));
        bar->set_foregroundWidget(zx::Ref<kit::UIWidget>(thumb));
        // Running from top to bottom, value 0 stands for the top of the list, where the first item
        // is.
        bar->set_fillDirection(kit::UIProgressBar::FillDirection::TopToBottom);
        bar->set_value(0.0f);
        bar->mSize = 1.0f;
    }

    // The view: a soft-clipped panel moving vertically, springing back past its ends.
    Transform* viewObject = recipe::AddGameObject(builder, level, kKitListViewName, root);
    viewObject->SetLocalPositionOnCompareWithoutNotification(Vector3f(kKitListViewX, 0, 0));
    if (auto* panel = AddKitListBehaviour<kit::UIPanel>(builder, level, *viewObject, panelScript))
    {
        // Given its own depth so that the view's panel sorts apart from the others.
        panel->set_depth(1);
        panel->set_clipping(kit::Clipping::SoftClip);
        // The region is given as centre x and y, then width and height, so it lies evenly around
        // the view object: 120 to each side, 160 up and down.
        panel->set_baseClipRegion(api::Vector4(0, 0, kKitListClipWidth, kKitListClipHeight));
        panel->set_clipSoftness(api::Vector2(kKitListSoftness, kKitListSoftness));
    }
    DuruZizezodov* viewBehaviour = AddScriptBehaviour(builder, level, *viewObject, *viewScript);
    if (auto* view = static_cast<kit::UIScrollView*>(static_cast<zx::Object*>(viewBehaviour->GetInstance())))
    {
        view->movement = kit::UIScrollView::Movement::Vertical;
        view->dragEffect = kit::UIScrollView::DragEffect::MomentumAndSpring;
        view->showScrollBars = kit::UIScrollView::ShowCondition::Always;
        // Both older layout fields are zero, so there is nothing to convert on load and the
        // vertical movement set above stands.
        view->scale = api::Vector3(0, 0, 0);
        view->relativePositionOnReset = api::Vector2(0, 0);
        // The reference is made only when the bar has an instance; otherwise the view is stored
        // without a scroll bar.
        if (bar)
            view->verticalScrollBar = KitListWrapper<kit::UIProgressBar>(barBehaviour);
    }
    // The first item's top on the inner edge of the soft border, where the view's limits hold the content.
    const float top = kKitListClipHeight * 0.5f - kKitListSoftness;
    for (int i = 0; i < kKitListItems; ++i)
    {
        const std::string name = "Item " + std::to_string(i + 1);
        const api::Color color = i % 2 == 0 ? api::Color(0.9f, 0.5f, 0.2f, 1.0f) : api::Color(0.2f, 0.6f, 0.9f, 1.0f);
        // The top is 160 - 4 = 156, so the first item's centre is at 156 - 18 = 138 and the
        // second's at 98, leaving 4 between items that are 36 high. The thirtieth is centred at
        // 138 - 1160 = -1022 and ends at -1040, far below the clip region's lower edge at -160, so
        // the list has plenty to scroll.
        const float y = top - kKitListItemHeight * 0.5f - static_cast<float>(kKitListItemPitch * i);
        Transform* item = nullptr;
        AddKitListQuad(builder, level, quadScript, *viewObject, name.c_str(), Vector3f(0, y, 0), kKitListItemWidth,
                       kKitListItemHeight, 0, color, &item);
        // The box matches the quad's size, so the gaps between items take no events.
        AddKitTriggerBox(builder, level, *item, kKitListItemWidth, kKitListItemHeight);
        // Each item carries its own forwarding component, so a drag that begins on an item can
        // reach the view. None of its fields are written here.
        AddScriptBehaviour(builder, level, *item, *forwardScript);
    }
}
