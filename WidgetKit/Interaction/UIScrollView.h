// UIScrollView: turns a clipped panel into a scrollable view. It moves the panel's transform and shifts
// the clip offset the opposite way, so the window stays put while the content under it moves; keeps two
// scroll bars in step both ways; and takes presses, drags and wheel scrolls forwarded by UIDragScrollView,
// carrying the content on with momentum and springing it back inside its limits. Placement and the bars
// live in UIScrollView.cpp, input and momentum in UIScrollViewDrag.cpp.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Internal/BetterList.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"

namespace kit
{
class UICenterOnChild;
class UIPanel;
class UIProgressBar;

class UIScrollView : public api::DuruZizezodov
{
public:
    enum class Movement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Unrestricted = 2,
        Custom = 3,
    };
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    enum class ShowCondition : int32_t
    {
        Always = 0,
        OnlyIfNeeded = 1,
        WhenDragging = 2,
    };
    using OnDragNotification = zx::Callback<void()>;

    // mDragID when no touch drags the view.
    static constexpr int32_t kNoDrag = -10;

    static void Describe(zx::ClassBuilder<UIScrollView>& b);
    // The link to the centring component, registered once that class exists.
    static void DescribeLinks(zx::ClassBuilder<UIScrollView>& b);
    void Ctor();

    // ---- Placement and bars (UIScrollView.cpp)
    zx::Ref<UIPanel> get_panel() { return mPanel; }
    bool get_isDragging() { return mPressed && mDragStarted; }
    virtual api::Bounds get_bounds();
    bool get_canMoveHorizontally();
    bool get_canMoveVertically();
    virtual bool get_shouldMoveHorizontally();
    virtual bool get_shouldMoveVertically();
    virtual bool get_shouldMove();
    api::Vector3 get_currentMomentum() { return mMomentum; }
    void set_currentMomentum(api::Vector3 value);

    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();

    bool RestrictWithinBounds(bool instant) { return RestrictWithinBounds(instant, true, true); }
    bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
    void DisableSpring();
    void UpdateScrollbars() { UpdateScrollbars(true); }
    virtual void UpdateScrollbars(bool recalculateBounds);
    virtual void SetDragAmount(float x, float y, bool updateScrollbars);
    void InvalidateBounds() { mCalculatedBounds = false; }
    void ResetPosition();
    void UpdatePosition();
    void OnScrollBar();
    virtual void MoveRelative(api::Vector3 relative);
    void MoveAbsolute(api::Vector3 absolute);

    // ---- Input and momentum (UIScrollViewDrag.cpp)
    void Press(bool pressed);
    void Drag();
    void Scroll(float delta);
    void LateUpdate();

    // The kit's frame time on unscaled time (the tween test clock when a test runs it).
    static float UnscaledDeltaTime();
    // The kit's unscaled time since start-up, likewise.
    static float UnscaledTime();
    static BetterList<zx::Ref<UIScrollView>>& GetList();
    static void ResetForTests();

    static zx::Ref<BetterList<zx::Ref<UIScrollView>>> list;

    Movement movement;
    DragEffect dragEffect;
    bool restrictWithinPanel;
    bool disableDragIfFits;
    bool smoothDragStart;
    bool iOSDragEmulation;
    float scrollWheelFactor;
    float momentumAmount;
    zx::Ref<UIProgressBar> horizontalScrollBar;
    zx::Ref<UIProgressBar> verticalScrollBar;
    ShowCondition showScrollBars;
    api::Vector2 customMovement;
    Pivot contentPivot;
    zx::Ref<OnDragNotification> onDragStarted;
    zx::Ref<OnDragNotification> onDragFinished;
    zx::Ref<OnDragNotification> onMomentumMove;
    zx::Ref<OnDragNotification> onStoppedMoving;
    // Older stored forms of movement and contentPivot, converted in Awake.
    api::Vector3 scale;
    api::Vector2 relativePositionOnReset;
    // The centring component on a child that takes over the end of drags and momentum.
    zx::Ref<UICenterOnChild> centerOnChild;

protected:
    void UpdateScrollbars(zx::Ref<UIProgressBar> bar, float contentMin, float contentMax, float contentSize,
                          float viewSize, bool inverted);
    void CheckScrollbars();
    bool IsActive();
    // The local movement mask of `movement` applied to a local vector (z always dropped).
    api::Vector3 MaskLocal(api::Vector3 v);
    void Notify(const zx::Ref<OnDragNotification>& n);
    void Recenter();
    void FadeScrollBars(float delta);

    zx::Ref<api::Transform> mTrans;
    zx::Ref<UIPanel> mPanel;
    api::Plane mPlane;
    api::Vector3 mLastPos;
    bool mPressed;
    api::Vector3 mMomentum;
    float mScroll;
    api::Bounds mBounds;
    bool mCalculatedBounds;
    bool mShouldMove;
    bool mIgnoreCallbacks;
    int32_t mDragID;
    api::Vector2 mDragStartOffset;
    bool mDragStarted;

private:
    bool mStarted;
};
} // namespace kit
