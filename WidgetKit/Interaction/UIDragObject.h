// The drag behaviours, fed by the UI camera's drag events on their object's collider: UIDragObject moves a
// target with the finger (momentum and confinement to a panel optional), UIDragResize resizes a widget by
// one of its corners or edges, UIDragScrollView forwards presses, drags and wheel scrolls to a scroll view.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class UIPanel;
class UIRect;
class UIWidget;
class UIScrollView;

class UIDragObject : public api::DuruZizezodov
{
public:
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };

    static void Describe(zx::ClassBuilder<UIDragObject>& b);
    void Ctor();

    api::Vector3 get_dragMovement() { return scale; }
    void set_dragMovement(api::Vector3 value) { scale = value; }

    void OnEnable();
    void OnDisable();
    void OnPress(bool pressed);
    void OnDrag(api::Vector2 delta);
    void LateUpdate();
    void OnScroll(float delta);
    void CancelMovement();
    void CancelSpring();

    zx::Ref<api::Transform> target;
    zx::Ref<UIPanel> panelRegion;
    api::Vector3 scrollMomentum;
    bool restrictWithinPanel;
    zx::Ref<UIRect> contentRect;
    DragEffect dragEffect;
    float momentumAmount;
    // Older stored form of scrollMomentum.
    float scrollWheelFactor;

protected:
    void FindPanel();
    void UpdateBounds();
    void Move(api::Vector3 worldDelta);
    bool IsActive();

    api::Vector3 scale;

private:
    api::Plane mPlane;
    api::Vector3 mTargetPos;
    api::Vector3 mLastPos;
    api::Vector3 mMomentum;
    api::Vector3 mScroll;
    api::Bounds mBounds;
    int32_t mTouchID;
    bool mStarted;
    bool mPressed;
};

class UIDragResize : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDragResize>& b);
    void Ctor();

    void OnDragStart();
    void OnDrag(api::Vector2 delta);
    void OnDragEnd();

    zx::Ref<UIWidget> target;
    Pivot pivot;
    int32_t minWidth;
    int32_t minHeight;
    int32_t maxWidth;
    int32_t maxHeight;

private:
    api::Plane mPlane;
    api::Vector3 mRayPos;
    api::Vector3 mLocalPos;
    int32_t mWidth;
    int32_t mHeight;
    bool mDragging;
};

class UIDragScrollView : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDragScrollView>& b);

    void OnEnable();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(api::Vector2 delta);
    void OnScroll(float delta);

    zx::Ref<UIScrollView> scrollView;
    // Older stored name of scrollView.
    zx::Ref<UIScrollView> draggablePanel;

private:
    void FindScrollView();
    bool IsActive();

    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIScrollView> mScroll;
    bool mAutoFind;
    bool mStarted;
};
} // namespace kit
