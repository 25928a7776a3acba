// The screen anchor's placement.
#include "WidgetKit/Screen/UIAnchor.h"

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Screen/ScreenReference.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
void UIAnchor::Describe(zx::ClassBuilder<UIAnchor>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Anchor");
    b.Field("uiCamera", &UIAnchor::uiCamera).Public();
    b.Field("container", &UIAnchor::container).Public();
    b.Field("side", &UIAnchor::side).Public();
    b.Field("runOnlyOnce", &UIAnchor::runOnlyOnce).Public();
    b.Field("relativeOffset", &UIAnchor::relativeOffset).Public();
    b.Field("pixelOffset", &UIAnchor::pixelOffset).Public();
    b.Field("widgetContainer", &UIAnchor::widgetContainer).Public().HideInInspector();
    b.Field("mTrans", &UIAnchor::mTrans).NonSerialized();
    b.Field("mAnim", &UIAnchor::mAnim).NonSerialized();
    b.Field("mRect", &UIAnchor::mRect).NonSerialized();
    b.Field("mRoot", &UIAnchor::mRoot).NonSerialized();
    b.Field("mStarted", &UIAnchor::mStarted).NonSerialized();
    b.Method<&UIAnchor::ScreenSizeChanged>("ScreenSizeChanged");
}

void UIAnchor::Ctor()
{
    side = Side::Center;
    runOnlyOnce = true;
}

void UIAnchor::Awake()
{
    mTrans = get_transform();
    mAnim = GetComponent<api::Animation>();
    FollowScreenResize(this);
}

void UIAnchor::OnDestroy()
{
    StopFollowingScreenResize(this);
}

void UIAnchor::ScreenSizeChanged()
{
    if (mStarted && runOnlyOnce)
        Update();
}

void UIAnchor::Start()
{
    TakeWidgetContainer(container, widgetContainer);
    mRoot = ZUDATools::FindInParents<UIRoot>(get_gameObject());
    if (!uiCamera)
        uiCamera = ZUDATools::FindCameraForLayer(get_gameObject()->get_layer());
    Update();
    mStarted = true;
}

void UIAnchor::Update()
{
    if (!mTrans)
        mTrans = get_transform();
    if (mAnim && mAnim->get_enabled() && mAnim->get_isPlaying())
        return;
    // Damaged stored values leave the object where it is.
    const int32_t sideValue = static_cast<int32_t>(side);
    if (sideValue < 0 || sideValue > static_cast<int32_t>(Side::Center) || !IsFiniteVector(relativeOffset) ||
        !IsFiniteVector(pixelOffset))
        return;
    zx::Ref<api::Transform> containerParent = container ? container->get_transform()->get_parent() : nullptr;
    const ScreenReference ref = FindScreenReference(container, uiCamera, mRoot, containerParent);
    if (ref.kind == ScreenReference::Kind::None)
        return;
    mRect = ref.rect;
    const float cx = (mRect.get_xMin() + mRect.get_xMax()) * 0.5f;
    const float cy = (mRect.get_yMin() + mRect.get_yMax()) * 0.5f;
    api::Vector3 v(cx, cy, 0.0f);
    if (side != Side::Center)
    {
        if (side == Side::Right || side == Side::TopRight || side == Side::BottomRight)
            v.x = mRect.get_xMax();
        else if (side == Side::Top || side == Side::Bottom)
            v.x = cx;
        else
            v.x = mRect.get_xMin();
        if (side == Side::Top || side == Side::TopRight || side == Side::TopLeft)
            v.y = mRect.get_yMax();
        else if (side == Side::Left || side == Side::Right)
            v.y = cy;
        else
            v.y = mRect.get_yMin();
    }
    v.x += pixelOffset.x + relativeOffset.x * mRect.get_width();
    v.y += pixelOffset.y + relativeOffset.y * mRect.get_height();

    if (ref.kind == ScreenReference::Kind::Camera)
    {
        if (uiCamera->get_orthographic())
        {
            v.x = RoundHalfAwayFromZero(v.x);
            v.y = RoundHalfAwayFromZero(v.y);
        }
        v.z = uiCamera->WorldToScreenPoint(mTrans->get_position()).z;
        v = uiCamera->ScreenToWorldPoint(v);
    }
    else
    {
        v.x = RoundHalfAwayFromZero(v.x);
        v.y = RoundHalfAwayFromZero(v.y);
        if (ref.kind == ScreenReference::Kind::Panel)
            v = ref.panel->get_cachedTransform()->TransformPoint(v);
        else if (containerParent)
            v = containerParent->TransformPoint(v);
        v.z = mTrans->get_position().z;
    }
    if (!(mTrans->get_position() == v))
        mTrans->set_position(v);
    if (runOnlyOnce && api::Application::get_isPlaying())
        set_enabled(false);
}
} // namespace kit
