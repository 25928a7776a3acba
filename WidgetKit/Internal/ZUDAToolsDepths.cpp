// The toolbox's depth changes and renumbering, widget colliders, pixel snapping and the immediate build of
// draw calls.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
namespace
{
template <class T> std::vector<zx::Ref<T>> Live(const zx::Ref<zx::Array<zx::Ref<T>>>& found)
{
    std::vector<zx::Ref<T>> out;
    for (int32_t i = 0; !found.IsNull() && i < found->GetLength(); ++i)
        if (found->Data()[i])
            out.push_back(found->Data()[i]);
    return out;
}

// Distinct depths become 0, 1, 2 ... in sorted order; elements that shared a depth still share one.
template <class T, class Compare> void Renumber(std::vector<zx::Ref<T>> list, Compare compare)
{
    if (list.empty())
        return;
    std::sort(list.begin(), list.end(), [&](const zx::Ref<T>& a, const zx::Ref<T>& b) { return compare(a, b) < 0; });
    int32_t start = list.front()->get_depth();
    int32_t n = 0;
    for (const zx::Ref<T>& item : list)
    {
        if (item->get_depth() != start)
        {
            start = item->get_depth();
            ++n;
        }
        item->set_depth(n);
    }
}

// One step of the depth change without wrapping past the ends of the 32-bit range.
int32_t Shifted(int32_t depth, int32_t adjustment)
{
    const int64_t sum = static_cast<int64_t>(depth) + adjustment;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

float RoundHalfAway(float v)
{
    return std::round(v);
}
} // namespace

int32_t ZUDATools::AdjustDepth(zx::Ref<api::GameObject> go, int32_t adjustment)
{
    if (!go)
        return 0;
    if (go->GetComponent<UIPanel>())
    {
        for (const zx::Ref<UIPanel>& p : Live(go->GetComponentsInChildren<UIPanel>(true)))
            p->set_depth(Shifted(p->get_depth(), adjustment));
        return 1;
    }
    zx::Ref<UIPanel> panel = FindInParents<UIPanel>(go);
    if (!panel)
        return 0;
    for (const zx::Ref<UIWidget>& w : Live(go->GetComponentsInChildren<UIWidget>(true)))
        if (w->panel == panel)
            w->set_depth(Shifted(w->get_depth(), adjustment));
    return 2;
}

namespace
{
void AdjustAndNormalize(const zx::Ref<api::GameObject>& go, int32_t adjustment)
{
    const int32_t changed = ZUDATools::AdjustDepth(go, adjustment);
    if (changed == 2)
        ZUDATools::NormalizeWidgetDepths();
    else if (changed == 1)
        ZUDATools::NormalizePanelDepths();
}
} // namespace

void ZUDATools::BringForward(zx::Ref<api::GameObject> go)
{
    AdjustAndNormalize(go, 1000);
}

void ZUDATools::PushBack(zx::Ref<api::GameObject> go)
{
    AdjustAndNormalize(go, -1000);
}

void ZUDATools::NormalizeDepths()
{
    NormalizeWidgetDepths();
    NormalizePanelDepths();
}

void ZUDATools::NormalizeWidgetDepths()
{
    NormalizeWidgetDepths(FindActive<UIWidget>());
}

void ZUDATools::NormalizeWidgetDepths(zx::Ref<api::GameObject> go)
{
    NormalizeWidgetDepths(go->GetComponentsInChildren<UIWidget>());
}

void ZUDATools::NormalizeWidgetDepths(zx::Ref<zx::Array<zx::Ref<UIWidget>>> list)
{
    Renumber(Live(list), &UIWidget::FullCompareFunc);
}

void ZUDATools::NormalizePanelDepths()
{
    Renumber(Live(FindActive<UIPanel>()), &UIPanel::CompareFunc);
}

void ZUDATools::AddWidgetCollider(zx::Ref<api::GameObject> go, bool considerInactive)
{
    if (!go)
        return;
    if (zx::Ref<api::Collider> col = go->GetComponent<api::Collider>())
    {
        // Another kind of 3D collider stays as it is, and no second one is added.
        if (zx::Ref<api::BoxCollider> box = zx::As<api::BoxCollider>(zx::Ref<zx::Object>(col.GetObject())))
            UpdateWidgetCollider(box, considerInactive);
        return;
    }
    if (zx::Ref<api::BoxCollider2D> box2d = go->GetComponent<api::BoxCollider2D>())
    {
        UpdateWidgetCollider(box2d, considerInactive);
        return;
    }
    zx::Ref<UIWidget> widget = go->GetComponent<UIWidget>();
    zx::Ref<UICamera> ui = UICamera::FindCameraForLayer(go->get_layer());
    if (ui && (ui->eventType == UICamera::EventType::World_2D || ui->eventType == UICamera::EventType::UI_2D))
    {
        zx::Ref<api::BoxCollider2D> box2d = go->AddComponent<api::BoxCollider2D>();
        box2d->set_isTrigger(true);
        if (widget)
            widget->autoResizeBoxCollider = true;
        UpdateWidgetCollider(box2d, considerInactive);
        return;
    }
    zx::Ref<api::BoxCollider> box = go->AddComponent<api::BoxCollider>();
    box->set_isTrigger(true);
    if (widget)
        widget->autoResizeBoxCollider = true;
    UpdateWidgetCollider(box, considerInactive);
}

api::Vector3 ZUDATools::Round(api::Vector3 v)
{
    return api::Vector3(RoundHalfAway(v.x), RoundHalfAway(v.y), RoundHalfAway(v.z));
}

void ZUDATools::MakePixelPerfect(zx::Ref<api::Transform> t)
{
    zx::Ref<api::GameObject> go = t->get_gameObject();
    if (zx::Ref<UIWidget> w = go->GetComponent<UIWidget>())
        w->MakePixelPerfect();
    if (!go->GetComponent<UIAnchor>() && !go->GetComponent<UIRoot>())
    {
        t->set_localPosition(Round(t->get_localPosition()));
        t->set_localScale(Round(t->get_localScale()));
    }
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        MakePixelPerfect(t->GetChild(i));
}

void ZUDATools::MarkParentAsChanged(zx::Ref<api::GameObject> go)
{
    for (const zx::Ref<UIRect>& rect : Live(go->GetComponentsInChildren<UIRect>()))
        rect->ParentHasChanged();
}

void ZUDATools::ImmediatelyCreateDrawCalls(zx::Ref<api::GameObject> go)
{
    ExecuteAll<UIWidget>(go, zx::Str("Start"));
    ExecuteAll<UIPanel>(go, zx::Str("Start"));
    ExecuteAll<UIWidget>(go, zx::Str("Update"));
    ExecuteAll<UIPanel>(go, zx::Str("Update"));
    ExecuteAll<UIPanel>(go, zx::Str("LateUpdate"));
}
} // namespace kit
