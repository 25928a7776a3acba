// Key navigation: the enabled list, neighbours by hand or by the nearest control in a direction, and the
// legacy button keys' upgrade.
#include "WidgetKit/Interaction/UIKeyNavigation.h"

#include <limits>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/KitKeyCodes.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
// Moves UICamera's selection from one object to another on an arrow key, Tab or a click, and keeps
// the shared list of components that such moves may land on. OnKey asks the direction getters;
// each prefers an active link set by hand, gives up if the constraint forbids an automatic move,
// and otherwise has Get search the list. OnEnable and OnDisable keep the list in step, so a
// component can be found by a search while it is enabled. UIButtonKeys turns its old component
// links into object links before it joins the list.
zx::Ref<BetterList<zx::Ref<UIKeyNavigation>>> UIKeyNavigation::list;

void UIKeyNavigation::Describe(zx::ClassBuilder<UIKeyNavigation>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Key Navigation");
    b.Static("list", &UIKeyNavigation::list);
    b.Field("constraint", &UIKeyNavigation::constraint).Public();
    b.Field("onUp", &UIKeyNavigation::onUp).Public();
    b.Field("onDown", &UIKeyNavigation::onDown).Public();
    b.Field("onLeft", &UIKeyNavigation::onLeft).Public();
    b.Field("onRight", &UIKeyNavigation::onRight).Public();
    b.Field("onClick", &UIKeyNavigation::onClick).Public();
    b.Field("startsSelected", &UIKeyNavigation::startsSelected).Public();
    b.Method<&UIKeyNavigation::GetLeft>("GetLeft");
    b.Method<&UIKeyNavigation::GetRight>("GetRight");
    b.Method<&UIKeyNavigation::GetUp>("GetUp");
    b.Method<&UIKeyNavigation::GetDown>("GetDown");
    b.Method<&UIKeyNavigation::Get>("Get");
    b.Method<&UIKeyNavigation::GetCenter>("GetCenter");
}

BetterList<zx::Ref<UIKeyNavigation>>& UIKeyNavigation::GetList()
{
    if (list.IsNull())
        list = zx::New<BetterList<zx::Ref<UIKeyNavigation>>>();
    return *list;
}

void UIKeyNavigation::OnEnable()
{
    GetList().Add(zx::Ref<UIKeyNavigation>(this));
    if (!startsSelected)
        return;
    // An active selection is never taken over: if two such controls are enabled in turn, the first
    // gets the selection and the second leaves it there.
    zx::Ref<api::GameObject> selected = UICamera::get_selectedObject();
    if (!selected || !ZUDATools::GetActive(selected))
    {
        // The scheme is switched first, so that the selection is made as a controller's.
        UICamera::currentScheme = UICamera::ControlScheme::Controller;
        UICamera::set_selectedObject(get_gameObject());
    }
}

void UIKeyNavigation::OnDisable()
{
    GetList().Remove(zx::Ref<UIKeyNavigation>(this));
}

zx::Ref<api::GameObject> UIKeyNavigation::GetLeft()
{
    // A link set by hand wins under every constraint. An inactive one is passed over, and the
    // constraint then decides whether to search.
    if (ZUDATools::GetActive(onLeft))
        return onLeft;
    if (constraint == Constraint::Vertical || constraint == Constraint::Explicit)
        return nullptr;
    return Get(api::Vector3(-1.0f, 0.0f, 0.0f), true);
}

zx::Ref<api::GameObject> UIKeyNavigation::GetRight()
{
    if (ZUDATools::GetActive(onRight))
        return onRight;
    if (constraint == Constraint::Vertical || constraint == Constraint::Explicit)
        return nullptr;
    return Get(api::Vector3(1.0f, 0.0f, 0.0f), true);
}

zx::Ref<api::GameObject> UIKeyNavigation::GetUp()
{
    if (ZUDATools::GetActive(onUp))
        return onUp;
    if (constraint == Constraint::Horizontal || constraint == Constraint::Explicit)
        return nullptr;
    return Get(api::Vector3(0.0f, 1.0f, 0.0f), false);
}

zx::Ref<api::GameObject> UIKeyNavigation::GetDown()
{
    if (ZUDATools::GetActive(onDown))
        return onDown;
    if (constraint == Constraint::Horizontal || constraint == Constraint::Explicit)
        return nullptr;
    return Get(api::Vector3(0.0f, -1.0f, 0.0f), false);
}

// One pass over the list: a candidate must pass the button check and the direction test, then the
// smallest weighted squared distance wins. The result is null when nothing qualifies, and the
// callers take that as no move.
zx::Ref<api::GameObject> UIKeyNavigation::Get(api::Vector3 myDir, bool horizontal)
{
    zx::Ref<api::Transform> t = get_transform();
    // The centres are world positions, so the direction is turned to world space to be compared
    // with them.
    myDir = t->TransformDirection(myDir);
    const api::Vector3 myCenter = GetCenter(get_gameObject());
    zx::Ref<api::GameObject> best;
    float min = std::numeric_limits<float>::max();
    BetterList<zx::Ref<UIKeyNavigation>>& navs = GetList();
    for (int32_t i = 0; i < navs.size; ++i)
    {
        zx::Ref<UIKeyNavigation> nav = navs[i];
        if (nav.Get() == this || !nav)
            continue;
        zx::Ref<api::GameObject> go = nav->get_gameObject();
        zx::Ref<UIButton> button = go->GetComponent<UIButton>();
        // Only a disabled button rules a candidate out; a control with no UIButton at all stays
        // in.
        if (button && !button->get_isEnabled())
            continue;
        api::Vector3 offset = GetCenter(go) - myCenter;
        // 0.707 is about the cosine of 45 degrees. Moving right, an offset of (3, 1) gives 0.95
        // and stays; (1, 2) gives 0.45 and is dropped.
        if (api::Vector3::Dot(myDir, offset.get_normalized()) < 0.707f)
            continue;
        // Back to this control's own axes, so that the doubling below hits the sideways part even
        // when the control is rotated.
        offset = t->InverseTransformDirection(offset);
        // Favours controls in line with the move. Moving right, (100, 0) scores 10000, while the
        // nearer (80, 40) becomes (80, 80), scores 12800 and loses.
        if (horizontal)
            offset.y *= 2.0f;
        else
            offset.x *= 2.0f;
        const float mag = offset.get_sqrMagnitude();
        // Equal scores are let through, so on a tie the control later in the list wins.
        if (mag > min)
            continue;
        best = go;
        min = mag;
    }
    return best;
}

api::Vector3 UIKeyNavigation::GetCenter(zx::Ref<api::GameObject> go)
{
    if (zx::Ref<UIWidget> w = go->GetComponent<UIWidget>())
    {
        zx::Ref<zx::Array<api::Vector3>> corners = w->get_worldCorners();
        // The midpoint of corners 0 and 2, taken as a diagonal, so a widget is measured from its
        // middle and not from its transform's position.
        return (corners->Data()[0] + corners->Data()[2]) * 0.5f;
    }
    return go->get_transform()->get_position();
}

void UIKeyNavigation::OnKey(api::KeyCode key)
{
    if (!get_enabled() || !ZUDATools::GetActive(get_gameObject()))
        return;
    zx::Ref<api::GameObject> go;
    if (key == keys::kLeftArrow)
        go = GetLeft();
    else if (key == keys::kRightArrow)
        go = GetRight();
    else if (key == keys::kUpArrow)
        go = GetUp();
    else if (key == keys::kDownArrow)
        go = GetDown();
    else if (key == keys::kTab)
    {
        // Shift+Tab tries left, up, down, right; plain Tab tries right, down, up, left. The first
        // hit ends the search, so in a single column without links Tab moves down, and from the
        // bottom control it goes up to the one above.
        if (api::Input::GetKey(keys::kLeftShift) || api::Input::GetKey(keys::kRightShift))
        {
            go = GetLeft();
            if (!go) go = GetUp();
            if (!go) go = GetDown();
            if (!go) go = GetRight();
        }
        else
        {
            go = GetRight();
            if (!go) go = GetDown();
            if (!go) go = GetUp();
            if (!go) go = GetLeft();
        }
    }
    // With no neighbour found the selection stays where it is; passing null on would clear it.
    if (go)
        UICamera::set_selectedObject(go);
}

void UIKeyNavigation::OnClick()
{
    if (ZUDATools::GetActive(zx::Ref<api::Behaviour>(this)) && ZUDATools::GetActive(onClick))
        UICamera::set_selectedObject(onClick);
}

// ---- UIButtonKeys --------------------------------------------------------------------------------------

void UIButtonKeys::Describe(zx::ClassBuilder<UIButtonKeys>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Button Keys (Legacy)");
    b.Field("selectOnClick", &UIButtonKeys::selectOnClick).Public();
    b.Field("selectOnUp", &UIButtonKeys::selectOnUp).Public();
    b.Field("selectOnDown", &UIButtonKeys::selectOnDown).Public();
    b.Field("selectOnLeft", &UIButtonKeys::selectOnLeft).Public();
    b.Field("selectOnRight", &UIButtonKeys::selectOnRight).Public();
}

void UIButtonKeys::OnEnable()
{
    // The links must be converted first, since the base call may select this object at once.
    Upgrade();
    UIKeyNavigation::OnEnable();
}

void UIButtonKeys::Upgrade()
{
    const auto take = [](zx::Ref<api::GameObject>& link, zx::Ref<UIButtonKeys>& old) {
        // A current link that is already set is kept, and the old one then stays as it was. A
        // converted link is cleared, so running this at every enable does nothing more to it.
        if (!link && old)
        {
            link = old->get_gameObject();
            old = nullptr;
        }
    };
    take(onClick, selectOnClick);
    take(onLeft, selectOnLeft);
    take(onRight, selectOnRight);
    take(onUp, selectOnUp);
    take(onDown, selectOnDown);
}
} // namespace kit
