// UICenterOnChild: sits on the object whose children are a scroll view's items and brings the view to rest
// with the item nearest its centre exactly centred (optionally one item on after a fast swipe), taking over the
// end of the view's drags and momentum. UICenterOnClick centres the view on the item it sits on when clicked.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Tweens/SpringPanel.h"

namespace kit
{
class UIScrollView;

class UICenterOnChild : public api::DuruZizezodov
{
public:
    using OnCenterCallback = zx::Callback<void(zx::Ref<api::GameObject>)>;

    static void Describe(zx::ClassBuilder<UICenterOnChild>& b);
    void Ctor();

    zx::Ref<api::GameObject> get_centeredObject() { return mCenteredObject; }

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();
    void OnDragFinished();
    void Recenter();
    void CenterOn(zx::Ref<api::Transform> target);

    float springStrength;
    float nextPageThreshold;
    zx::Ref<SpringPanel::OnFinished> onFinished;
    zx::Ref<OnCenterCallback> onCenter;

private:
    void CenterOn(zx::Ref<api::Transform> target, api::Vector3 panelCenter);
    // The scroll view on this object or its parents, linked once; false (warned, disabled) when there is none.
    bool LinkScrollView();

    zx::Ref<UIScrollView> mScrollView;
    zx::Ref<api::GameObject> mCenteredObject;
};

class UICenterOnClick : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UICenterOnClick>& b);

    void OnClick();
};
} // namespace kit
