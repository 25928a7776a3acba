// Centring a scroll view on one of its items: the nearest to the view's centre once the momentum has run out,
// one item on after a swipe past the paging threshold, or the item that was clicked.
#include "WidgetKit/Interaction/UICenterOnChild.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
// Moves a scroll view's panel by a spring so that one child lies at the centre of the view.
// Recenter first links the scroll view, picks the child nearest to where the content will come to
// rest, may page one item on, and passes the result to CenterOn, which starts the spring and
// reports the choice. Recentring is triggered by Start, by being enabled again and by the
// drag-finished callbacks of the scroll view and its bars. The click component asks the nearest
// such parent to centre the clicked item, or moves a clipped panel itself.
void UICenterOnChild::Describe(zx::ClassBuilder<UICenterOnChild>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Center Scroll View on Child");
    b.Field("springStrength", &UICenterOnChild::springStrength).Public();
    b.Field("nextPageThreshold", &UICenterOnChild::nextPageThreshold).Public();
    b.Field("onFinished", &UICenterOnChild::onFinished).Public().NonSerialized();
    b.Field("onCenter", &UICenterOnChild::onCenter).Public().NonSerialized();
    b.Field("mScrollView", &UICenterOnChild::mScrollView).Private().NonSerialized();
    b.Field("mCenteredObject", &UICenterOnChild::mCenteredObject).Private().NonSerialized();
    b.Method<&UICenterOnChild::get_centeredObject>("get_centeredObject");
    b.Method<&UICenterOnChild::OnDragFinished>("OnDragFinished");
    b.Method<&UICenterOnChild::Recenter>("Recenter").Attribute<api::ContextMenu>("Execute");
    b.Method<static_cast<void (UICenterOnChild::*)(zx::Ref<api::Transform>)>(&UICenterOnChild::CenterOn)>("CenterOn");
}

void UICenterOnChild::Ctor()
{
    springStrength = 8.0f;
}

void UICenterOnChild::Start()
{
    // Also makes the first link to the scroll view, through LinkScrollView.
    Recenter();
}

void UICenterOnChild::OnEnable()
{
    // Before the first link mScrollView is null and Start does the work; from then on, enabling
    // the component again registers it and recentres.
    if (mScrollView)
    {
        mScrollView->centerOnChild = zx::Ref<UICenterOnChild>(this);
        Recenter();
    }
}

void UICenterOnChild::OnDisable()
{
    // Only the back reference is dropped. The drag-finished callbacks stay attached, which is why
    // OnDragFinished tests get_enabled.
    if (mScrollView)
        mScrollView->centerOnChild = nullptr;
}

void UICenterOnChild::OnValidate()
{
    // Recenter compares the size of a swipe with this value, so it must not be negative; 0 turns
    // paging off.
    nextPageThreshold = api::Mathf::Abs(nextPageThreshold);
}

void UICenterOnChild::OnDragFinished()
{
    if (get_enabled())
        Recenter();
}

bool UICenterOnChild::LinkScrollView()
{
    // Linking happens once. Without this early return, each Recenter would add the callbacks again
    // and one drag would recentre several times.
    if (mScrollView)
        return true;
    mScrollView = ZUDATools::FindInParents<UIScrollView>(get_gameObject());
    if (!mScrollView)
    {
        api::Debug::LogWarning(zx::Str(GetClass()->m_Name + " requires " + zx::ClassOf<UIScrollView>()->m_Name +
                                       " on a parent object in order to work"),
                               zx::Ref<api::Object>(this));
        // Without a scroll view above it the component switches itself off, and Recenter stops at
        // the false result.
        set_enabled(false);
        return false;
    }
    zx::Ref<UICenterOnChild> self(this);
    mScrollView->centerOnChild = self;
    using Finished = UIScrollView::OnDragNotification;
    // Combined with the existing delegate, so handlers set by others keep working.
    mScrollView->onDragFinished =
        Finished::Combine(mScrollView->onDragFinished, Finished::Bind<&UICenterOnChild::OnDragFinished>(self));
    using BarFinished = UIProgressBar::OnDragFinished;
    for (const zx::Ref<UIProgressBar>& bar : {mScrollView->horizontalScrollBar, mScrollView->verticalScrollBar})
        if (bar)
            bar->onDragFinished = BarFinished::Combine(bar->onDragFinished, BarFinished::Bind<&UICenterOnChild::OnDragFinished>(self));
    return true;
}

void UICenterOnChild::Recenter()
{
    if (!LinkScrollView())
        return;
    zx::Ref<UIPanel> panel = mScrollView->get_panel();
    zx::Ref<api::Transform> trans = get_transform();
    if (!panel || trans->get_childCount() == 0)
        return;
    zx::Ref<zx::Array<api::Vector3>> corners = panel->get_worldCorners();
    // Corners 0 and 2 are opposite, so their mean is the middle: (0, 0) and (4, 2) give (2, 1).
    const api::Vector3 center = (corners->Data()[2] + corners->Data()[0]) * 0.5f;

    // Where the content comes to rest once the momentum has carried it on.
    api::Vector3 momentum = mScrollView->get_currentMomentum() * mScrollView->momentumAmount;
    const api::Vector3 travel = ZUDAMath::SpringDampen(momentum, 9.0f, 2.0f);
    // The content will move by the travel, so the item that ends up at the centre now lies the
    // other way. With a travel of 300 along x, the point is 3 units to the left of the centre.
    const api::Vector3 pickingPoint = center - travel * 0.01f;

    float best = 0.0f;
    zx::Ref<api::Transform> closest;
    int32_t closestPos = 0;
    int32_t activePos = 0;
    for (int32_t i = 0, n = trans->get_childCount(); i < n; ++i)
    {
        zx::Ref<api::Transform> t = trans->GetChild(i);
        if (!t->get_gameObject()->get_activeInHierarchy())
            continue;
        const float sqr = (t->get_position() - pickingPoint).get_sqrMagnitude();
        // best has no meaning until closest is set, hence the first test. On a tie the earlier
        // child stays.
        if (!closest || sqr < best)
        {
            best = sqr;
            closest = t;
            closestPos = activePos;
        }
        // Counts active children only: with A inactive and B and C active, C has position 1. This
        // position is the index into the grid's list below.
        ++activePos;
    }

    // Paging needs a current pointer, so a Recenter from outside pointer handling just takes the
    // nearest child. It also applies only if the nearest child is still the centred one; a swipe
    // that reached another item has already changed the choice.
    zx::Ref<UICamera::MouseOrTouch> touch = UICamera::currentTouch;
    if (nextPageThreshold > 0.0f && touch && mCenteredObject && closest &&
        mCenteredObject.Get() == closest->get_gameObject().Get())
    {
        const api::Vector2 total = touch->totalDelta;
        float delta = total.get_magnitude();
        if (mScrollView->movement == UIScrollView::Movement::Horizontal)
            delta = total.x;
        else if (mScrollView->movement == UIScrollView::Movement::Vertical)
            delta = total.y;
        if (api::Mathf::Abs(delta) > nextPageThreshold)
        {
            zx::Ref<UIGrid> grid = GetComponent<UIGrid>();
            if (grid && grid->sorting != UIGrid::Sorting::None)
            {
                zx::Ref<UIGrid::TransformList> list = grid->GetChildList();
                const int32_t count = list->Count();
                // A positive swipe leads to the previous item, a negative one to the next. With a
                // threshold of 50, a swipe of -80 from position 2 gives 3; in a list of three
                // items this is held at 2.
                int32_t index = delta > nextPageThreshold ? closestPos - 1 : closestPos + 1;
                index = index < 0 ? 0 : (index >= count ? count - 1 : index);
                if (index >= 0)
                    closest = (*list)[index];
            }
            else
                api::Debug::LogWarning(zx::Str("Next Page Threshold requires a sorted UIGrid in order to work properly"),
                                       zx::Ref<api::Object>(this));
        }
    }
    // closest is null if no child is active; CenterOn then clears the centred object.
    CenterOn(closest, center);
}

// Does nothing until the scroll view has been linked, since the centre comes from its panel.
void UICenterOnChild::CenterOn(zx::Ref<api::Transform> target)
{
    if (!mScrollView || !mScrollView->get_panel())
        return;
    zx::Ref<zx::Array<api::Vector3>> corners = mScrollView->get_panel()->get_worldCorners();
    CenterOn(target, (corners->Data()[2] + corners->Data()[0]) * 0.5f);
}

void UICenterOnChild::CenterOn(zx::Ref<api::Transform> target, api::Vector3 panelCenter)
{
    zx::Ref<UIPanel> panel = mScrollView ? mScrollView->get_panel() : nullptr;
    if (target && panel)
    {
        mCenteredObject = target->get_gameObject();
        zx::Ref<api::Transform> panelTrans = panel->get_cachedTransform();
        // Both points are taken into the panel's space, where the spring's target is worked out.
        // With the item at x 120, the centre at 20 and the panel at local x -50, the offset is 100
        // and the panel moves to -150.
        api::Vector3 offset =
            panelTrans->InverseTransformPoint(target->get_position()) - panelTrans->InverseTransformPoint(panelCenter);
        // An axis the view cannot scroll gets no offset, so the panel keeps its place on it.
        if (!mScrollView->get_canMoveHorizontally())
            offset.x = 0.0f;
        if (!mScrollView->get_canMoveVertically())
            offset.y = 0.0f;
        offset.z = 0.0f;
        zx::Ref<SpringPanel> spring = SpringPanel::Begin(panel->get_gameObject(), panelTrans->get_localPosition() - offset, springStrength);
        if (spring)
            spring->onFinished = onFinished;
    }
    else
        mCenteredObject = nullptr;
    // Called as the movement starts, not when it ends, and also with null when nothing is centred;
    // onFinished is handed to the spring for the end.
    if (onCenter)
        onCenter->Invoke(mCenteredObject);
}

// ---- UICenterOnClick --------------------------------------------------------------------------------------

void UICenterOnClick::Describe(zx::ClassBuilder<UICenterOnClick>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Center Scroll View on Click");
}

void UICenterOnClick::OnClick()
{
    zx::Ref<UICenterOnChild> center = ZUDATools::FindInParents<UICenterOnChild>(get_gameObject());
    zx::Ref<UIPanel> panel = ZUDATools::FindInParents<UIPanel>(get_gameObject());
    if (center)
    {
        // A UICenterOnChild above the item decides alone: if it is disabled, the click moves
        // nothing.
        if (center->get_enabled())
            center->CenterOn(get_transform());
        return;
    }
    if (!panel || panel->get_clipping() == Clipping::None)
        return;
    zx::Ref<UIScrollView> sv = panel->GetComponent<UIScrollView>();
    zx::Ref<api::Transform> panelTrans = panel->get_cachedTransform();
    // An item at (120, -40) in the panel's space gives the target (-120, 40). Axes that cannot
    // move then get the panel's present position back.
    api::Vector3 target = -panelTrans->InverseTransformPoint(get_transform()->get_position());
    // A clipped panel without a scroll view cannot move along either axis.
    if (!sv || !sv->get_canMoveHorizontally())
        target.x = panelTrans->get_localPosition().x;
    if (!sv || !sv->get_canMoveVertically())
        target.y = panelTrans->get_localPosition().y;
    SpringPanel::Begin(panel->get_gameObject(), target, 6.0f);
}
} // namespace kit
