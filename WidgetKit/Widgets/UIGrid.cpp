// The grid: child lists, sorting, cell placement with optional springs, the pivot shift and the panel
// constraint.
#include "WidgetKit/Widgets/UIGrid.h"

#include <algorithm>

#include "Platform/Zentrix/StringCompare.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace kit
{
void UIGrid::Describe(zx::ClassBuilder<UIGrid>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Grid");
    b.Field("arrangement", &UIGrid::arrangement).Public();
    b.Field("sorting", &UIGrid::sorting).Public();
    b.Field("pivot", &UIGrid::pivot).Public();
    b.Field("maxPerLine", &UIGrid::maxPerLine).Public();
    b.Field("cellWidth", &UIGrid::cellWidth).Public();
    b.Field("cellHeight", &UIGrid::cellHeight).Public();
    b.Field("animateSmoothly", &UIGrid::animateSmoothly).Public();
    b.Field("hideInactive", &UIGrid::hideInactive).Public();
    b.Field("keepWithinPanel", &UIGrid::keepWithinPanel).Public();
    b.Field("onReposition", &UIGrid::onReposition).Public().NonSerialized();
    b.Field("onCustomSort", &UIGrid::onCustomSort).Public().NonSerialized();
    b.Field("sorted", &UIGrid::sorted).Public().HideInInspector();
    b.Field("mReposition", &UIGrid::mReposition).Protected().NonSerialized();
    b.Field("mPanel", &UIGrid::mPanel).Protected().NonSerialized();
    b.Field("mInitDone", &UIGrid::mInitDone).Protected().NonSerialized();
    b.Method<&UIGrid::set_repositionNow>("set_repositionNow");
    b.Method<&UIGrid::GetChildList>("GetChildList");
    b.Method<&UIGrid::GetChild>("GetChild");
    b.Method<&UIGrid::GetIndex>("GetIndex");
    b.Method<static_cast<void (UIGrid::*)(zx::Ref<api::Transform>)>(&UIGrid::AddChild)>("AddChild");
    b.Method<static_cast<void (UIGrid::*)(zx::Ref<api::Transform>, bool)>(&UIGrid::AddChild)>("AddChild");
    b.Method<&UIGrid::RemoveChild>("RemoveChild");
    b.Method<&UIGrid::Reposition>("Reposition").Virtual().Attribute<api::ContextMenu>("Execute");
    b.Method<&UIGrid::ConstrainWithinPanel>("ConstrainWithinPanel");
    b.Method<&UIGrid::Init>("Init").Virtual();
    b.Method<&UIGrid::Start>("Start").Virtual();
    b.Method<&UIGrid::Update>("Update").Virtual();
    b.Method<&UIGrid::OnValidate>("OnValidate").Virtual();
    b.Method<&UIGrid::Sort>("Sort").Virtual();
    b.Method<&UIGrid::ResetPosition>("ResetPosition").Virtual();
    b.Method<&UIGrid::SortByName>("SortByName");
    b.Method<&UIGrid::SortHorizontal>("SortHorizontal");
    b.Method<&UIGrid::SortVertical>("SortVertical");
}

void UIGrid::Ctor()
{
    cellWidth = 200.0f;
    cellHeight = 200.0f;
}

void UIGrid::set_repositionNow(bool value)
{
    if (!value)
        return;
    mReposition = true;
    set_enabled(true);
}

int32_t UIGrid::SortByName(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b)
{
    return zx::CompareStringsDefault(a->get_gameObject()->get_name(), b->get_gameObject()->get_name());
}

int32_t UIGrid::SortHorizontal(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b)
{
    const float ax = a->get_localPosition().x, bx = b->get_localPosition().x;
    return ax < bx ? -1 : (ax > bx ? 1 : 0);
}

int32_t UIGrid::SortVertical(zx::Ref<api::Transform> a, zx::Ref<api::Transform> b)
{
    const float ay = a->get_localPosition().y, by = b->get_localPosition().y;
    return by < ay ? -1 : (by > ay ? 1 : 0);
}

bool UIGrid::SortByKind(const zx::Ref<TransformList>& list, int32_t kind)
{
    switch (static_cast<Sorting>(kind))
    {
    case Sorting::Alphabetic: list->Sort(&UIGrid::SortByName); return true;
    case Sorting::Horizontal: list->Sort(&UIGrid::SortHorizontal); return true;
    case Sorting::Vertical: list->Sort(&UIGrid::SortVertical); return true;
    default: return false;
    }
}

void UIGrid::ShiftChildren(const zx::Ref<api::Transform>& parent, float fx, float fy)
{
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        zx::Ref<api::Transform> t = parent->GetChild(i);
        // A spring that has arrived no longer moves its object, so only a running one takes the shift.
        zx::Ref<SpringPosition> sp = t->GetComponent<SpringPosition>();
        if (sp && sp->get_enabled())
        {
            sp->target.x -= fx;
            sp->target.y -= fy;
        }
        else
        {
            api::Vector3 pos = t->get_localPosition();
            pos.x -= fx;
            pos.y -= fy;
            t->set_localPosition(pos);
        }
    }
}

zx::Ref<UIGrid::TransformList> UIGrid::ListChildren(const zx::Ref<api::Transform>& parent, bool hideInactive)
{
    zx::Ref<TransformList> list = zx::New<TransformList>();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        zx::Ref<api::Transform> t = parent->GetChild(i);
        if (!hideInactive || (t && ZUDATools::GetActive(t->get_gameObject())))
            list->Add(t);
    }
    return list;
}

void UIGrid::SortWith(const zx::Ref<TransformList>& list, zx::Ref<Comparison> compare)
{
    list->Sort([&compare](const zx::Ref<api::Transform>& a, const zx::Ref<api::Transform>& b) {
        return compare->Invoke(a, b);
    });
}

zx::Ref<UIGrid::TransformList> UIGrid::GetChildList()
{
    zx::Ref<TransformList> list = ListChildren(get_transform(), hideInactive);
    if (sorting == Sorting::None || arrangement == Arrangement::CellSnap)
        return list;
    if (!SortByKind(list, static_cast<int32_t>(sorting)))
    {
        if (onCustomSort)
            SortWith(list, onCustomSort);
        else
            Sort(list);
    }
    return list;
}

zx::Ref<api::Transform> UIGrid::GetChild(int32_t index)
{
    zx::Ref<TransformList> list = GetChildList();
    return index >= 0 && index < list->Count() ? (*list)[index] : nullptr;
}

int32_t UIGrid::GetIndex(zx::Ref<api::Transform> trans)
{
    return GetChildList()->IndexOf(trans);
}

void UIGrid::AddChild(zx::Ref<api::Transform> trans)
{
    AddChild(trans, true);
}

void UIGrid::AddChild(zx::Ref<api::Transform> trans, bool)
{
    if (!trans)
        return;
    trans->set_parent(get_transform());
    ResetPosition(GetChildList());
}

bool UIGrid::RemoveChild(zx::Ref<api::Transform> t)
{
    zx::Ref<TransformList> list = GetChildList();
    if (!list->Remove(t))
        return false;
    ResetPosition(list);
    return true;
}

void UIGrid::Init()
{
    mInitDone = true;
    mPanel = ZUDATools::FindInParents<UIPanel>(get_gameObject());
}

void UIGrid::Start()
{
    if (!mInitDone)
        Init();
    const bool smooth = animateSmoothly;
    animateSmoothly = false;
    Reposition();
    animateSmoothly = smooth;
    set_enabled(false);
}

void UIGrid::Update()
{
    Reposition();
    set_enabled(false);
}

void UIGrid::OnValidate()
{
    if (!api::Application::get_isPlaying() && ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)))
        Reposition();
}

void UIGrid::Sort(zx::Ref<TransformList>) {}

void UIGrid::Reposition()
{
    if (api::Application::get_isPlaying() && !mInitDone && ZUDATools::GetActive(get_gameObject()))
        Init();
    if (sorted)
    {
        sorted = false;
        if (sorting == Sorting::None)
            sorting = Sorting::Alphabetic;
    }
    ResetPosition(GetChildList());
    if (keepWithinPanel)
        ConstrainWithinPanel();
    if (onReposition)
        onReposition->Invoke();
}

void UIGrid::ConstrainWithinPanel()
{
    if (!mPanel)
        return;
    mPanel->ConstrainTargetToBounds(get_transform(), true);
    if (zx::Ref<UIScrollView> sv = mPanel->get_gameObject()->GetComponent<UIScrollView>())
        sv->UpdateScrollbars(true);
}

void UIGrid::ResetPosition(zx::Ref<TransformList> list)
{
    mReposition = false;
    int32_t x = 0, y = 0, maxX = 0, maxY = 0;
    const bool playing = api::Application::get_isPlaying();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        zx::Ref<api::Transform> t = (*list)[i];
        const api::Vector3 current = t->get_localPosition();
        api::Vector3 pos = current;
        if (arrangement == Arrangement::CellSnap)
        {
            if (cellWidth > 0.0f)
                pos.x = api::Mathf::Round(pos.x / cellWidth) * cellWidth;
            if (cellHeight > 0.0f)
                pos.y = api::Mathf::Round(pos.y / cellHeight) * cellHeight;
        }
        else if (arrangement == Arrangement::Horizontal)
            pos = api::Vector3(cellWidth * x, -cellHeight * y, pos.z);
        else
            pos = api::Vector3(cellWidth * y, -cellHeight * x, pos.z);

        if (animateSmoothly && playing && (pos - current).get_sqrMagnitude() >= 0.0001f)
        {
            if (zx::Ref<SpringPosition> sp = SpringPosition::Begin(t->get_gameObject(), pos, 15.0f))
            {
                sp->updateScrollView = true;
                sp->ignoreTimeScale = true;
            }
        }
        else
            t->set_localPosition(pos);

        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    if (pivot == Pivot::TopLeft)
        return;
    const api::Vector2 po = ZUDAMath::GetPivotOffset(pivot);
    float fx, fy;
    if (arrangement == Arrangement::Horizontal)
    {
        fx = api::Mathf::Lerp(0.0f, maxX * cellWidth, po.x);
        fy = api::Mathf::Lerp(-maxY * cellHeight, 0.0f, po.y);
    }
    else
    {
        fx = api::Mathf::Lerp(0.0f, maxY * cellWidth, po.x);
        fy = api::Mathf::Lerp(-maxX * cellHeight, 0.0f, po.y);
    }
    ShiftChildren(get_transform(), fx, fy);
}
} // namespace kit
