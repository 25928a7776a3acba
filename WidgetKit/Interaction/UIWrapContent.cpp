// Wrapping a scroll view's items round to the other end of the row as the clip region moves.
#include "WidgetKit/Interaction/UIWrapContent.h"

#include <cmath>
#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
namespace
{
// v rounded with halves away from zero, held inside the 32-bit range (damaged positions stay countable).
int32_t WrapRound(float v)
{
    // Only NaN differs from itself, and casting it to an integer would be undefined.
    if (!(v == v))
        return 0;
    const double r = std::round(static_cast<double>(v));
    if (r >= 2147483647.0)
        return 2147483647;
    if (r <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(r);
}
} // namespace

void UIWrapContent::Describe(zx::ClassBuilder<UIWrapContent>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Wrap Content");
    b.Field("itemSize", &UIWrapContent::itemSize).Public();
    b.Field("cullContent", &UIWrapContent::cullContent).Public();
    b.Field("minIndex", &UIWrapContent::minIndex).Public();
    b.Field("maxIndex", &UIWrapContent::maxIndex).Public();
    b.Field("onInitializeItem", &UIWrapContent::onInitializeItem).Public().NonSerialized();
    b.Field("mTrans", &UIWrapContent::mTrans).Protected().NonSerialized();
    b.Field("mPanel", &UIWrapContent::mPanel).Protected().NonSerialized();
    b.Field("mScroll", &UIWrapContent::mScroll).Protected().NonSerialized();
    b.Field("mHorizontal", &UIWrapContent::mHorizontal).Protected().NonSerialized();
    b.Field("mFirstTime", &UIWrapContent::mFirstTime).Protected().NonSerialized();
    b.Field("mChildren", &UIWrapContent::mChildren).Protected().NonSerialized();
    b.Method<&UIWrapContent::OnMove>("OnMove").Virtual();
    b.Method<&UIWrapContent::UpdateItem>("UpdateItem").Virtual();
    b.Method<&UIWrapContent::SortBasedOnScrollMovement>("SortBasedOnScrollMovement")
        .Attribute<api::ContextMenu>("Sort Based on Scroll Movement");
    b.Method<&UIWrapContent::SortAlphabetically>("SortAlphabetically").Attribute<api::ContextMenu>("Sort Alphabetically");
    b.Method<&UIWrapContent::CacheScrollView>("CacheScrollView");
    b.Method<&UIWrapContent::ResetChildPositions>("ResetChildPositions");
    b.Method<&UIWrapContent::WrapContent>("WrapContent");
}

// The item list exists from the start, so WrapContent can run on an empty list when no sort has
// filled it.
void UIWrapContent::Ctor()
{
    itemSize = 100;
    cullContent = true;
    mFirstTime = true;
    mChildren = zx::New<zx::List<zx::Ref<api::Transform>>>();
}

void UIWrapContent::Start()
{
    // Without a panel and a scroll view on it there is nothing to wrap against.
    mPanel = ZUDATools::FindInParents<UIPanel>(get_gameObject());
    if (!mPanel || !mPanel->GetComponent<UIScrollView>())
        return;
    // Sorting comes first because it fills mTrans, mScroll, mHorizontal and mChildren, without
    // which WrapContent returns at once or has no items to move.
    SortBasedOnScrollMovement();
    WrapContent();
    if (mScroll)
    {
        zx::Ref<UIPanel> viewPanel = mScroll->GetComponent<UIPanel>();
        // The assignment replaces whatever callback the panel held. From now on each clip movement
        // it reports leads through OnMove to WrapContent.
        if (viewPanel)
            viewPanel->onClipMove = UIPanel::OnClippingMoved::Bind<&UIWrapContent::OnMove>(zx::Ref<UIWrapContent>(this));
    }
    // Until this point WrapContent also reports the items that stay in place. ResetChildPositions
    // has already reported them once, so onInitializeItem must bear repeated calls for the same
    // item and place.
    mFirstTime = false;
}

void UIWrapContent::OnMove(zx::Ref<UIPanel>)
{
    WrapContent();
}

// Equal bounds mean no limit in WrapContent, so a minimum of 5 with a maximum of 2 becomes 5 and
// 5, an unlimited row.
void UIWrapContent::OnValidate()
{
    if (maxIndex < minIndex)
        maxIndex = minIndex;
}

// Succeeds only for purely horizontal or vertical movement. With any other movement mScroll is
// still set, but mHorizontal keeps its former value and the callers skip sorting.
bool UIWrapContent::CacheScrollView()
{
    mTrans = get_transform();
    mPanel = ZUDATools::FindInParents<UIPanel>(get_gameObject());
    mScroll = mPanel ? mPanel->GetComponent<UIScrollView>() : nullptr;
    if (!mScroll)
        return false;
    if (mScroll->movement == UIScrollView::Movement::Horizontal)
        mHorizontal = true;
    else if (mScroll->movement == UIScrollView::Movement::Vertical)
        mHorizontal = false;
    else
        return false;
    return true;
}

// Needs mTrans, so CacheScrollView must have succeeded first. An item's place in the sorted list
// becomes the index handed to onInitializeItem.
void UIWrapContent::SortChildren(int32_t sorting)
{
    if (!mChildren)
        mChildren = zx::New<zx::List<zx::Ref<api::Transform>>>();
    mChildren->Clear();
    for (int32_t i = 0, n = mTrans->get_childCount(); i < n; ++i)
        mChildren->Add(mTrans->GetChild(i));
    UIGrid::SortByKind(mChildren, sorting);
    ResetChildPositions();
}

void UIWrapContent::SortBasedOnScrollMovement()
{
    if (CacheScrollView())
        SortChildren(static_cast<int32_t>(mHorizontal ? UIGrid::Sorting::Horizontal : UIGrid::Sorting::Vertical));
}

void UIWrapContent::SortAlphabetically()
{
    if (CacheScrollView())
        SortChildren(static_cast<int32_t>(UIGrid::Sorting::Alphabetic));
}

void UIWrapContent::ResetChildPositions()
{
    for (int32_t i = 0, n = mChildren ? mChildren->Count() : 0; i < n; ++i)
    {
        zx::Ref<api::Transform> t = (*mChildren)[i];
        if (!t)
            continue;
        // Multiplying as floats avoids integer overflow with a large spacing. With itemSize 100
        // the third item lands at x 200 in a row or y -200 in a column, so places in a column
        // count downwards as 0, -1, -2.
        const float at = static_cast<float>(i) * static_cast<float>(itemSize);
        t->set_localPosition(mHorizontal ? api::Vector3(at, 0.0f, 0.0f) : api::Vector3(0.0f, -at, 0.0f));
        UpdateItem(t, i);
    }
}

bool UIWrapContent::HasItemSize()
{
    if (itemSize > 0)
        return true;
    if (!mSizeReported)
    {
        mSizeReported = true;
        api::Debug::LogError(zx::Str("UIWrapContent's itemSize must be above 0, not " + std::to_string(itemSize) +
                                     ": the items are not wrapped"),
                             zx::Ref<api::Object>(this));
    }
    return false;
}

void UIWrapContent::WrapContent()
{
    if (!mPanel || !mScroll || !mTrans || !mChildren || !HasItemSize())
        return;
    const int32_t count = mChildren->Count();
    const float size = static_cast<float>(itemSize);
    // Half the length of the whole row: six items of 100 give extents of 300 and a span of 600.
    const float extents = size * static_cast<float>(count) * 0.5f;
    const float span = extents * 2.0f;
    zx::Ref<zx::Array<api::Vector3>> corners = mPanel->get_worldCorners();
    api::Vector3 local[4];
    // The panel's corners are brought into this object's space, where the items' local positions
    // can be compared with them. Corners 0 and 2 are opposite, so their midpoint is the centre of
    // the view.
    for (int i = 0; i < 4; ++i)
        local[i] = mTrans->InverseTransformPoint(corners->Data()[i]);
    const api::Vector3 center = api::Vector3::Lerp(local[0], local[2], 0.5f);
    const int axis = mHorizontal ? 0 : 1;
    const auto along = [axis](const api::Vector3& v) { return axis == 0 ? v.x : v.y; };
    // The range for switching items on reaches one item size past the view on both sides, so an
    // item is active before it scrolls into sight.
    const float min = along(local[0]) - size;
    const float max = along(local[2]) + size;
    // Equal bounds, including 0 and 0, leave the row endless.
    const bool limited = minIndex != maxIndex;
    bool allWithinRange = true;

    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<api::Transform> t = (*mChildren)[i];
        // An item destroyed since the last sort has nothing left to move.
        if (!t)
            continue;
        api::Vector3 pos = t->get_localPosition();
        float distance = along(pos) - along(center);
        // An item more than half a row from the centre jumps by a whole row to the other end. With
        // six items of 100 and the centre at 350, the item at 0 has distance -350, moves to 600
        // and gets the place 6.
        if (distance < -extents || distance > extents)
        {
            const float shift = distance < -extents ? span : -span;
            (axis == 0 ? pos.x : pos.y) += shift;
            const int32_t real = WrapRound(along(pos) / size);
            // An item whose new place would fall outside the limits stays where it is and is not
            // refilled. A column of ten items running down from the top needs limits of -9 and 0.
            if (!limited || (minIndex <= real && real <= maxIndex))
            {
                t->set_localPosition(pos);
                UpdateItem(t, i);
            }
            else
                allWithinRange = false;
            distance = along(pos) - along(center);
        }
        else if (mFirstTime)
            UpdateItem(t, i);

        if (cullContent)
        {
            const api::Vector2 clip = mPanel->get_clipOffset();
            // Brings the distance back to a coordinate comparable with min and max. With the
            // centre and clip offset both 350 and this object at 0, a distance of 250 becomes 600;
            // a view from 150 to 550 allows 50 to 650, so the item stays on.
            distance += (axis == 0 ? clip.x : clip.y) - along(mTrans->get_localPosition());
            // A pressed item keeps its events, so a drag that began on it goes on.
            zx::Ref<api::GameObject> go = t->get_gameObject();
            if (!UICamera::IsPressed(go))
                ZUDATools::SetActive(go, distance > min && distance < max, false);
        }
    }
    // The scroll view is held within its panel only while some item was refused a move, that is,
    // when an end of the limited row has been reached. An endless row never sets it.
    mScroll->restrictWithinPanel = !allWithinRange;
}

void UIWrapContent::UpdateItem(zx::Ref<api::Transform> item, int32_t index)
{
    // The size check also guards the division below.
    if (!onInitializeItem || !HasItemSize())
        return;
    const api::Vector3 pos = item->get_localPosition();
    const bool vertical = mScroll && mScroll->movement == UIScrollView::Movement::Vertical;
    // The place along the row comes from the position alone, so the item must be moved before this
    // is called. A column item at y -300 with size 100 gives -3.
    const int32_t real = WrapRound((vertical ? pos.y : pos.x) / static_cast<float>(itemSize));
    // The index stays the same as an item wraps until the next sort, while the real place changes,
    // so the game should choose the content by the latter.
    onInitializeItem->Invoke(item->get_gameObject(), index, real);
}
} // namespace kit
