// The table: child lists, cells measured from the children's widget bounds, placement by cell alignment and
// padding, the pivot shift and the panel constraint.
#include "WidgetKit/Widgets/UITable.h"

#include <algorithm>
#include <vector>

#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
// Runs the layout from three engine messages: Start does it once, LateUpdate does it when a
// request has raised mReposition, and OnValidate does it outside play mode. Reposition collects
// and orders the children, passes them to RepositionVariableSize, then has the panel found by Init
// constrain the result and invokes onReposition. A request sets both mReposition and the enabled
// state, and Start and LateUpdate switch the component off again, so an idle table costs nothing
// per frame.
void UITable::Describe(zx::ClassBuilder<UITable>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Table");
    b.Field("columns", &UITable::columns).Public();
    b.Field("direction", &UITable::direction).Public();
    b.Field("sorting", &UITable::sorting).Public();
    b.Field("pivot", &UITable::pivot).Public();
    b.Field("cellAlignment", &UITable::cellAlignment).Public();
    b.Field("hideInactive", &UITable::hideInactive).Public();
    b.Field("keepWithinPanel", &UITable::keepWithinPanel).Public();
    b.Field("padding", &UITable::padding).Public();
    b.Field("onReposition", &UITable::onReposition).Public().NonSerialized();
    b.Field("onCustomSort", &UITable::onCustomSort).Public().NonSerialized();
    b.Field("mPanel", &UITable::mPanel).Protected().NonSerialized();
    b.Field("mInitDone", &UITable::mInitDone).Protected().NonSerialized();
    b.Field("mReposition", &UITable::mReposition).Protected().NonSerialized();
    b.Method<&UITable::set_repositionNow>("set_repositionNow");
    b.Method<&UITable::GetChildList>("GetChildList");
    b.Method<&UITable::Reposition>("Reposition").Virtual().Attribute<api::ContextMenu>("Execute");
    b.Method<&UITable::Init>("Init").Virtual();
    b.Method<&UITable::Start>("Start").Virtual();
    b.Method<&UITable::LateUpdate>("LateUpdate").Virtual();
    b.Method<&UITable::OnValidate>("OnValidate").Virtual();
    b.Method<&UITable::Sort>("Sort").Virtual();
    b.Method<&UITable::RepositionVariableSize>("RepositionVariableSize");
}

void UITable::Ctor()
{
    hideInactive = true;
}

void UITable::set_repositionNow(bool value)
{
    // Passing false does not cancel a pending request; only Reposition clears the flag.
    if (!value)
        return;
    mReposition = true;
    // LateUpdate reaches a component only while it is enabled, so without this the flag would stay
    // unread.
    set_enabled(true);
}

zx::Ref<UITable::TransformList> UITable::GetChildList()
{
    zx::Ref<TransformList> list = UIGrid::ListChildren(get_transform(), hideInactive);
    // SortByKind returning true means the list is already ordered; on false the custom callback
    // decides, or the virtual Sort when none is set.
    if (sorting == Sorting::None || UIGrid::SortByKind(list, static_cast<int32_t>(sorting)))
        return list;
    if (onCustomSort)
        UIGrid::SortWith(list, onCustomSort);
    else
        Sort(list);
    return list;
}

void UITable::Sort(zx::Ref<TransformList> list)
{
    list->Sort(&UIGrid::SortByName);
}

void UITable::Init()
{
    mInitDone = true;
    mPanel = ZUDATools::FindInParents<UIPanel>(get_gameObject());
}

void UITable::Start()
{
    Init();
    Reposition();
    set_enabled(false);
}

void UITable::LateUpdate()
{
    if (mReposition)
        Reposition();
    set_enabled(false);
}

void UITable::OnValidate()
{
    // In play mode Start and LateUpdate do the work, so changed fields lay out at once only while
    // editing.
    if (!api::Application::get_isPlaying() && ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        Reposition();
}

void UITable::Reposition()
{
    // Reposition can be called before Start has run; mPanel would then still be null and the panel
    // constraint would be skipped.
    if (api::Application::get_isPlaying() && !mInitDone && ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        Init();
    mReposition = false;
    zx::Ref<TransformList> list = GetChildList();
    // With no children the placement is skipped, but the panel constraint and the callback still
    // run.
    if (list->Count() > 0)
        RepositionVariableSize(list);
    if (keepWithinPanel && mPanel)
    {
        mPanel->ConstrainTargetToBounds(get_transform(), true);
        if (zx::Ref<UIScrollView> sv = mPanel->get_gameObject()->GetComponent<UIScrollView>())
            sv->UpdateScrollbars(true);
    }
    if (onReposition)
        onReposition->Invoke();
}

void UITable::RepositionVariableSize(zx::Ref<TransformList> children)
{
    const int32_t n = children->Count();
    if (n == 0)
        return;
    // The division is rounded up by adding one: 7 cells in 3 columns give 3 rows, and 6 cells also
    // give 3, the last staying empty. With columns at 0 or less everything goes in one row.
    const int32_t rows = columns > 0 ? n / columns + 1 : 1;
    // No row holds more than n cells, so a stored column count beyond that allocates nothing it cannot use.
    const int32_t cols = columns > 0 ? std::min(columns, n) : n;
    std::vector<api::Bounds> cells(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    std::vector<api::Bounds> columnUnion(static_cast<size_t>(cols));
    std::vector<api::Bounds> rowUnion(static_cast<size_t>(rows));

    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        zx::Ref<api::Transform> t = (*children)[i];
        api::Bounds b = ZUDAMath::CalculateRelativeWidgetBounds(t, t, !hideInactive);
        const api::Vector3 scale = t->get_localScale();
        // The bounds were measured relative to the child itself, so its own scale is applied here
        // to bring them to the units of localPosition.
        b.SetMinMax(api::Vector3::Scale(b.get_min(), scale), api::Vector3::Scale(b.get_max(), scale));
        cells[static_cast<size_t>(y) * cols + x] = b;
        columnUnion[x].Encapsulate(b);
        rowUnion[y].Encapsulate(b);
        // The second test keeps an unlimited row from wrapping, since x is at least 0 after the
        // increment. The placement loop must wrap in the same way, because it finds each cell
        // again by x and y.
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
        }
    }

    x = 0;
    y = 0;
    float xOffset = 0.0f, yOffset = 0.0f;
    const api::Vector2 po = ZUDAMath::GetPivotOffset(cellAlignment);
    for (int32_t i = 0; i < n; ++i)
    {
        zx::Ref<api::Transform> t = (*children)[i];
        const api::Bounds& b = cells[static_cast<size_t>(y) * cols + x];
        const api::Bounds& c = columnUnion[x];
        const api::Bounds& r = rowUnion[y];
        const api::Vector3 bMin = b.get_min(), bMax = b.get_max(), cMin = c.get_min(), cMax = c.get_max();
        const api::Vector3 rMin = r.get_min(), rMax = r.get_max();
        const api::Vector3 ext = b.get_extents(), center = b.get_center();
        api::Vector3 pos = t->get_localPosition();
        // Puts the left edge of the cell at xOffset, whatever the child's own pivot.
        pos.x = xOffset + ext.x - center.x;
        // Adds the left padding and a share of the spare column width. A cell 40 wide in a column
        // of 100 with po.x 0.5 gives Lerp(0, -60, 0.5) = -30, so it moves 30 right.
        pos.x -= api::Mathf::Lerp(0.0f, bMax.x - bMin.x - cMax.x + cMin.x, po.x) - padding.x;
        if (direction == Direction::Down)
        {
            pos.y = -yOffset - ext.y - center.y;
            // The line above set the top edge at -yOffset. With po.y 1 it stays there, less
            // padding; with po.y 0 a cell 20 high in a row of 50 moves down by 30.
            pos.y += api::Mathf::Lerp(bMax.y - bMin.y - rMax.y + rMin.y, 0.0f, po.y) - padding.y;
        }
        else
        {
            pos.y = yOffset + ext.y - center.y;
            pos.y -= api::Mathf::Lerp(0.0f, bMax.y - bMin.y - rMax.y + rMin.y, po.y) - padding.y;
        }
        t->set_localPosition(pos);
        // Padding counts on both sides: a column 100 wide with padding 5 advances by 110.
        xOffset += c.get_size().x + padding.x * 2.0f;
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
            xOffset = 0.0f;
            // The reference r was bound before y moved on, so this is still the height of the row
            // just finished.
            yOffset += r.get_size().y + padding.y * 2.0f;
        }
    }

    if (pivot == Pivot::TopLeft)
        return;
    const api::Vector2 pv = ZUDAMath::GetPivotOffset(pivot);
    // Measured after the loop because the children have moved. For 300 by 200 and pv (0.5, 0.5),
    // fx is 150 and fy is -100.
    const api::Bounds whole = ZUDAMath::CalculateRelativeWidgetBounds(get_transform());
    const float fx = api::Mathf::Lerp(0.0f, whole.get_size().x, pv.x);
    const float fy = api::Mathf::Lerp(-whole.get_size().y, 0.0f, pv.y);
    UIGrid::ShiftChildren(get_transform(), fx, fy);
}
} // namespace kit
