// Drag and drop: the item's lift, move and drop, the container that takes dropped items, and the root under
// which dragged items travel.
#include "WidgetKit/Interaction/UIDragDropItem.h"

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIButtonColor.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UITable.h"

namespace kit
{
namespace
{
// The position is read out as a copy, so the whole vector is written back; x and y keep their
// values.
void SetLocalZ(const zx::Ref<api::Transform>& t, float z)
{
    api::Vector3 p = t->get_localPosition();
    p.z = z;
    t->set_localPosition(p);
}
} // namespace

// Shared by all items. The last root enabled sets it; while it is null, a dragged item stays under
// its own parent.
zx::Ref<api::Transform> UIDragDropRoot::root;

// ---- UIDragDropItem ----------------------------------------------------------------------------------------

void UIDragDropItem::Describe(zx::ClassBuilder<UIDragDropItem>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag and Drop Item");
    b.Field("restriction", &UIDragDropItem::restriction).Public();
    b.Field("cloneOnDrag", &UIDragDropItem::cloneOnDrag).Public();
    b.Field("pressAndHoldDelay", &UIDragDropItem::pressAndHoldDelay).Public().Attribute<api::HideInInspector>();
    // From here to mDragging the state is left out of serialization; Start, OnPress and the drag
    // itself fill it in at run time.
    b.Field("mTrans", &UIDragDropItem::mTrans).Protected().NonSerialized();
    b.Field("mParent", &UIDragDropItem::mParent).Protected().NonSerialized();
    b.Field("mCollider", &UIDragDropItem::mCollider).Protected().NonSerialized();
    b.Field("mCollider2D", &UIDragDropItem::mCollider2D).Protected().NonSerialized();
    b.Field("mButton", &UIDragDropItem::mButton).Protected().NonSerialized();
    b.Field("mRoot", &UIDragDropItem::mRoot).Protected().NonSerialized();
    b.Field("mGrid", &UIDragDropItem::mGrid).Protected().NonSerialized();
    b.Field("mTable", &UIDragDropItem::mTable).Protected().NonSerialized();
    b.Field("mTouchID", &UIDragDropItem::mTouchID).Protected().NonSerialized();
    b.Field("mDragStartTime", &UIDragDropItem::mDragStartTime).Protected().NonSerialized();
    b.Field("mDragScrollView", &UIDragDropItem::mDragScrollView).Protected().NonSerialized();
    b.Field("mPressed", &UIDragDropItem::mPressed).Protected().NonSerialized();
    b.Field("mDragging", &UIDragDropItem::mDragging).Protected().NonSerialized();
    b.Method<&UIDragDropItem::Start>("Start").Virtual();
    b.Method<&UIDragDropItem::StartDragging>("StartDragging").Virtual();
    b.Method<&UIDragDropItem::OnDragDropStart>("OnDragDropStart").Virtual();
    b.Method<&UIDragDropItem::OnDragDropMove>("OnDragDropMove").Virtual();
    b.Method<&UIDragDropItem::OnDragDropRelease>("OnDragDropRelease").Virtual();
    b.Method<&UIDragDropItem::OnDragDropEnd>("OnDragDropEnd").Virtual();
    b.Method<&UIDragDropItem::StopDragging>("StopDragging");
}

void UIDragDropItem::Ctor()
{
    pressAndHoldDelay = 1.0f;
    // OnDragStart refuses to begin while mTouchID holds anything else, so this must be set before
    // the first drag.
    mTouchID = kNoTouch;
}

// StartDragging also calls this directly, for an item dragged before its Start has run and for a
// fresh copy. It can therefore run more than once and must remain a repeatable lookup.
void UIDragDropItem::Start()
{
    mTrans = get_transform();
    mCollider = GetComponent<api::Collider>();
    mCollider2D = GetComponent<api::Collider2D>();
    mButton = GetComponent<UIButton>();
    mDragScrollView = GetComponent<UIDragScrollView>();
}

void UIDragDropItem::OnPress(bool isPressed)
{
    if (isPressed)
    {
        // Stores the deadline, not the press time: pressed at 12.0 with a delay of 1.0, the item
        // becomes due once the clock passes 13.0. Releasing earlier clears mPressed and cancels
        // the hold.
        mDragStartTime = UIScrollView::UnscaledTime() + pressAndHoldDelay;
        mPressed = true;
    }
    else
        mPressed = false;
}

void UIDragDropItem::Update()
{
    if (restriction == Restriction::PressAndHold && mPressed && !mDragging && mDragStartTime < UIScrollView::UnscaledTime())
        StartDragging();
}

void UIDragDropItem::OnDragStart()
{
    // A touch already holds the item, so a second finger cannot start another drag on it.
    if (!get_enabled() || mTouchID != kNoTouch)
        return;
    if (restriction != Restriction::None)
    {
        // Press-and-hold drags are started by Update once the deadline passes, not by finger
        // movement.
        if (restriction == Restriction::PressAndHold)
            return;
        zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
        const api::Vector2 total = touch ? touch->totalDelta : api::Vector2(0.0f, 0.0f);
        const float ax = api::Mathf::Abs(total.x), ay = api::Mathf::Abs(total.y);
        // Compares the whole movement since the press. A total of (3, -8) gives ax 3 and ay 8, so
        // Horizontal refuses the drag and Vertical lets it start. A tie, including the zero total
        // used without a touch, passes both tests.
        if (restriction == Restriction::Horizontal && ax < ay)
            return;
        if (restriction == Restriction::Vertical && ax > ay)
            return;
    }
    StartDragging();
}

void UIDragDropItem::StartDragging()
{
    if (mDragging)
        return;
    if (!mTrans)
        Start();
    if (!cloneOnDrag)
    {
        // Set before the hook runs, so an override of OnDragDropStart already sees the item as
        // dragging.
        mDragging = true;
        OnDragDropStart();
        return;
    }
    zx::Ref<api::Transform> parent = mTrans->get_parent();
    zx::Ref<api::GameObject> clone = ZUDATools::AddChild(parent ? parent->get_gameObject() : nullptr, get_gameObject());
    if (!clone)
        return;
    zx::Ref<api::Transform> t = clone->get_transform();
    // The copy takes over the original's local placement under the same parent, so it starts
    // exactly on top of it.
    t->set_localPosition(mTrans->get_localPosition());
    t->set_localRotation(mTrans->get_localRotation());
    t->set_localScale(mTrans->get_localScale());
    zx::Ref<UIButtonColor> color = clone->GetComponent<UIButtonColor>();
    zx::Ref<UIButtonColor> mine = GetComponent<UIButtonColor>();
    if (color && mine)
        color->set_defaultColor(mine->get_defaultColor());
    // The original's mDragging stays false and its OnDrag does nothing, so the touch has to be
    // pointed at the copy for the copy to follow the finger.
    if (zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch)
        touch->dragged = clone;
    if (zx::Ref<UIDragDropItem> item = clone->GetComponent<UIDragDropItem>())
    {
        // The copy is started by hand rather than through StartDragging, which would make yet
        // another copy if cloneOnDrag is set on it too. Start must come first, because
        // OnDragDropStart uses the references it caches.
        item->mDragging = true;
        item->Start();
        item->OnDragDropStart();
    }
}

void UIDragDropItem::OnDragDropStart()
{
    if (mDragScrollView)
        mDragScrollView->set_enabled(false);
    // The item stops taking input while it travels, so that the object under the finger at release
    // can be a container and not the item itself. One of the three is switched, in this order of
    // preference; OnDragDropRelease must test them in the same order to undo it.
    if (mButton)
        mButton->set_isEnabled(false);
    else if (mCollider)
        mCollider->set_enabled(false);
    else if (mCollider2D)
        mCollider2D->set_enabled(false);

    mTouchID = UICamera::currentTouchID;
    // The parent, the UIRoot and the layouts are recorded before the item moves under the drag
    // root, since afterwards they could no longer be found from its own parent.
    mParent = mTrans->get_parent();
    mRoot = ZUDATools::FindInParents<UIRoot>(mParent);
    FindLayouts();
    if (UIDragDropRoot::root)
        mTrans->set_parent(UIDragDropRoot::root);
    SetLocalZ(mTrans, 0.0f);
    // A running position tween or spring would keep writing the position and fight the finger.
    if (zx::Ref<TweenPosition> tp = GetComponent<TweenPosition>())
        tp->set_enabled(false);
    if (zx::Ref<SpringPosition> sp = GetComponent<SpringPosition>())
        sp->set_enabled(false);
    ZUDATools::MarkParentAsChanged(get_gameObject());
    // mGrid and mTable still refer to the place the item came from, so these are the layouts that
    // close the gap.
    RepositionLayouts();
}

void UIDragDropItem::OnDrag(api::Vector2 delta)
{
    if (!mDragging || !get_enabled() || mTouchID != UICamera::currentTouchID)
        return;
    // Converts the touch's movement to the root's units: with an adjustment of 1.5, a delta of
    // (10, -4) moves the item by (15, -6). Without a root it is used as is.
    const float adjustment = mRoot ? mRoot->get_pixelSizeAdjustment() : 1.0f;
    OnDragDropMove(delta * adjustment);
}

void UIDragDropItem::OnDragDropMove(api::Vector2 delta)
{
    mTrans->set_localPosition(mTrans->get_localPosition() + api::Vector3(delta.x, delta.y, 0.0f));
}

void UIDragDropItem::OnDragEnd()
{
    if (!get_enabled() || mTouchID != UICamera::currentTouchID)
        return;
    StopDragging(UICamera::hoveredObject);
}

void UIDragDropItem::StopDragging(zx::Ref<api::GameObject> surface)
{
    if (!mDragging)
        return;
    // Cleared first, so a repeated call returns early and the release runs once per drag. A null
    // surface sends the item back to mParent.
    mDragging = false;
    OnDragDropRelease(surface);
}

void UIDragDropItem::OnDragDropRelease(zx::Ref<api::GameObject> surface)
{
    // A dragged copy is discarded wherever it lands: it is not reparented and OnDragDropEnd is not
    // called. A subclass that wants copies to have an effect must override this method.
    if (cloneOnDrag)
    {
        ZUDATools::Destroy(get_gameObject());
        return;
    }
    mTouchID = kNoTouch;
    if (mButton)
        mButton->set_isEnabled(true);
    else if (mCollider)
        mCollider->set_enabled(true);
    else if (mCollider2D)
        mCollider2D->set_enabled(true);

    zx::Ref<UIDragDropContainer> container = surface ? ZUDATools::FindInParents<UIDragDropContainer>(surface) : nullptr;
    if (container)
    {
        // The fallback covers a container whose Start has not yet filled in reparentTarget.
        mTrans->set_parent(container->reparentTarget ? container->reparentTarget : container->get_transform());
        SetLocalZ(mTrans, 0.0f);
    }
    else
        mTrans->set_parent(mParent);
    // Read back after the move, so that FindLayouts looks from the new place and the layouts
    // refreshed below are those that received the item.
    mParent = mTrans->get_parent();
    FindLayouts();
    if (mDragScrollView)
        StartCoroutine(zx::Ref<zx::IEnumerator>(EnableDragScrollView().Get()));
    ZUDATools::MarkParentAsChanged(get_gameObject());
    RepositionLayouts();
    OnDragDropEnd();
}

void UIDragDropItem::FindLayouts()
{
    mGrid = ZUDATools::FindInParents<UIGrid>(mParent);
    mTable = ZUDATools::FindInParents<UITable>(mParent);
}

void UIDragDropItem::RepositionLayouts()
{
    if (mTable)
        mTable->set_repositionNow(true);
    if (mGrid)
        mGrid->set_repositionNow(true);
}

zx::Routine UIDragDropItem::EnableDragScrollView()
{
    // The scroll view's input stays off until the frame ends, so nothing else sent during the
    // frame of the release reaches it through this item.
    co_yield zx::New<api::WaitForEndOfFrame>();
    if (mDragScrollView)
        mDragScrollView->set_enabled(true);
}

// ---- UIDragDropContainer -----------------------------------------------------------------------------------

void UIDragDropContainer::Describe(zx::ClassBuilder<UIDragDropContainer>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag and Drop Container");
    b.Field("reparentTarget", &UIDragDropContainer::reparentTarget).Public();
}

void UIDragDropContainer::Start()
{
    if (!reparentTarget)
        reparentTarget = get_transform();
}

// ---- UIDragDropRoot ----------------------------------------------------------------------------------------

void UIDragDropRoot::Describe(zx::ClassBuilder<UIDragDropRoot>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Drag and Drop Root");
    b.Static("root", &UIDragDropRoot::root);
}

void UIDragDropRoot::OnEnable()
{
    root = get_transform();
}

void UIDragDropRoot::OnDisable()
{
    // Another root may have been enabled since and taken over. With A enabled, then B, disabling A
    // leaves B in place; disabling B then clears the root and does not bring A back.
    if (root.Get() == get_transform().Get())
        root = nullptr;
}

void UIDragDropRoot::ResetForTests()
{
    root = nullptr;
}
} // namespace kit
