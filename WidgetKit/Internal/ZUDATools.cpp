// The toolbox's camera geometry, activity tests, child creation and calls by name.
#include "WidgetKit/Internal/ZUDATools.h"

#include <algorithm>
#include <cstring>

#include <set>
#include <utility>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/LayerMask.h"
#include "Runtime/Export/ScriptApi/MarkerAttributes.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ComponentTable.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kit
{
// One four-element array shared by each GetSides and GetWorldCorners call. Sides creates it on
// first need and ViewPoints overwrites it, so a caller that wants to keep a result past the next
// such call has to copy the points out.
zx::Ref<zx::Array<api::Vector3>> ZUDATools::mSides;
bool ZUDATools::mLoaded = false;
// ResetForTests puts back this same starting value, so a change here has to be made there as well.
float ZUDATools::mGlobalVolume = 1.0f;

namespace
{
// Methods already named as skipped by Execute (class, name): each is said once.
std::set<std::pair<const zx::Class*, std::string>>& SkippedMethods()
{
    // Being local to the function, the set is built on first use rather than during static
    // initialisation. The key pairs the class with the method name, so the same name skipped on
    // two classes is reported once for each of them.
    static std::set<std::pair<const zx::Class*, std::string>> s_Skipped;
    return s_Skipped;
}

// `bit` is a mask with the layer's bit set, not the layer's index: layer 5 has to arrive here as
// 32.
bool DrawsLayer(const zx::Ref<api::Camera>& cam, int32_t bit)
{
    return (cam->get_cullingMask() & bit) != 0;
}

// Under the parent at zero, unturned, at unit scale and on the parent's layer.
void PlaceUnder(const zx::Ref<api::GameObject>& go, const zx::Ref<api::GameObject>& parent)
{
    zx::Ref<api::Transform> t = go->get_transform();
    // The parent comes first because the position, rotation and scale below are local values.
    // Written earlier, they would be measured against the former parent and not give the placement
    // wanted here.
    t->set_parent(parent->get_transform());
    t->set_localPosition(api::Vector3::get_zero());
    t->set_localRotation(api::Quaternion::get_identity());
    t->set_localScale(api::Vector3::get_one());
    go->set_layer(parent->get_layer());
}
} // namespace

// Overloaded methods are registered under one shared name, so each needs a static_cast to its
// exact signature to pick the function. When a signature changes, its cast has to change with it
// or the line no longer compiles. The second half of the registrations continues on the same
// builder in DescribeDepthsAndServices.
void ZUDATools::Describe(zx::ClassBuilder<ZUDATools>& b)
{
    b.Static("mSides", &ZUDATools::mSides);
    b.Static("mListener", &ZUDATools::mListener);
    b.Static("mLoaded", &ZUDATools::mLoaded);
    b.Static("mGlobalVolume", &ZUDATools::mGlobalVolume);
    using Cam = zx::Ref<api::Camera>;
    using Trans = zx::Ref<api::Transform>;
    using Points = zx::Ref<zx::Array<api::Vector3>>;
    // Markers of the declared surface: extension operations, the obsolete alias, members hidden from stepping.
    b.Attribute<api::ExtensionAttribute>();
    b.Method<&ZUDATools::IsActive>("IsActive").Attribute<api::ObsoleteAttribute>("Use ZUDATools.GetActive instead");
    b.Method<static_cast<bool (*)(zx::Ref<api::Behaviour>)>(&ZUDATools::GetActive)>("GetActive").Attribute<api::DebuggerHiddenAttribute>();
    b.Method<static_cast<bool (*)(zx::Ref<api::GameObject>)>(&ZUDATools::GetActive)>("GetActive").Attribute<api::DebuggerHiddenAttribute>();
    b.Method<&ZUDATools::SetActiveSelf>("SetActiveSelf").Attribute<api::DebuggerHiddenAttribute>();
    b.Method<&ZUDATools::CallCreatePanel>("CallCreatePanel").Attribute<api::DebuggerHiddenAttribute>();
    b.Method<static_cast<Points (*)(Cam)>(&ZUDATools::GetSides)>("GetSides").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, float)>(&ZUDATools::GetSides)>("GetSides").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, Trans)>(&ZUDATools::GetSides)>("GetSides").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, float, Trans)>(&ZUDATools::GetSides)>("GetSides").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam)>(&ZUDATools::GetWorldCorners)>("GetWorldCorners").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, float)>(&ZUDATools::GetWorldCorners)>("GetWorldCorners").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, Trans)>(&ZUDATools::GetWorldCorners)>("GetWorldCorners").Attribute<api::ExtensionAttribute>();
    b.Method<static_cast<Points (*)(Cam, float, Trans)>(&ZUDATools::GetWorldCorners)>("GetWorldCorners")
        .Attribute<api::ExtensionAttribute>();
    b.Method<&ZUDATools::get_screenSize>("get_screenSize");
    b.Method<&ZUDATools::FindCameraForLayer>("FindCameraForLayer");
    b.Method<static_cast<void (*)(zx::Ref<api::GameObject>, bool, bool)>(&ZUDATools::SetActive)>("SetActive");
    b.Method<&ZUDATools::GetHierarchy>("GetHierarchy");
    b.Method<static_cast<zx::Ref<UIPanel> (*)(Trans, bool, int32_t)>(&ZUDATools::CreateUI)>("CreateUI");
    b.Method<static_cast<void (*)(zx::Ref<api::Object>)>(&ZUDATools::Destroy)>("Destroy");
    DescribeDepthsAndServices(b);
}

void ZUDATools::DescribeDepthsAndServices(zx::ClassBuilder<ZUDATools>& b)
{
    using Go = zx::Ref<api::GameObject>;
    using Clip = zx::Ref<api::AudioClip>;
    b.Method<static_cast<void (*)(Go, bool)>(&ZUDATools::AddWidgetCollider)>("AddWidgetCollider");
    b.Method<static_cast<void (*)(Go)>(&ZUDATools::AddWidgetCollider)>("AddWidgetCollider");
    b.Method<static_cast<int32_t (*)(Go, bool)>(&ZUDATools::CalculateNextDepth)>("CalculateNextDepth");
    b.Method<static_cast<int32_t (*)(Go)>(&ZUDATools::CalculateNextDepth)>("CalculateNextDepth");
    b.Method<&ZUDATools::CalculateRaycastDepth>("CalculateRaycastDepth");
    b.Method<&ZUDATools::AdjustDepth>("AdjustDepth");
    b.Method<&ZUDATools::BringForward>("BringForward");
    b.Method<&ZUDATools::PushBack>("PushBack");
    b.Method<&ZUDATools::NormalizeDepths>("NormalizeDepths");
    b.Method<static_cast<void (*)()>(&ZUDATools::NormalizeWidgetDepths)>("NormalizeWidgetDepths");
    b.Method<static_cast<void (*)(Go)>(&ZUDATools::NormalizeWidgetDepths)>("NormalizeWidgetDepths");
    b.Method<static_cast<void (*)(zx::Ref<zx::Array<zx::Ref<UIWidget>>>)>(&ZUDATools::NormalizeWidgetDepths)>(
        "NormalizeWidgetDepths");
    b.Method<&ZUDATools::NormalizePanelDepths>("NormalizePanelDepths");
    b.Method<&ZUDATools::MakePixelPerfect>("MakePixelPerfect");
    b.Method<&ZUDATools::Round>("Round");
    b.Method<&ZUDATools::MarkParentAsChanged>("MarkParentAsChanged");
    b.Method<&ZUDATools::ImmediatelyCreateDrawCalls>("ImmediatelyCreateDrawCalls");
    b.Method<&ZUDATools::get_soundVolume>("get_soundVolume");
    b.Method<&ZUDATools::set_soundVolume>("set_soundVolume");
    b.Method<static_cast<zx::Ref<api::AudioSource> (*)(Clip)>(&ZUDATools::PlaySound)>("PlaySound");
    b.Method<static_cast<zx::Ref<api::AudioSource> (*)(Clip, float)>(&ZUDATools::PlaySound)>("PlaySound");
    b.Method<static_cast<zx::Ref<api::AudioSource> (*)(Clip, float, float)>(&ZUDATools::PlaySound)>("PlaySound");
    b.Method<&ZUDATools::get_fileAccess>("get_fileAccess");
    b.Method<&ZUDATools::Save>("Save");
    b.Method<&ZUDATools::Load>("Load");
    b.Method<&ZUDATools::get_clipboard>("get_clipboard");
    b.Method<&ZUDATools::set_clipboard>("set_clipboard");
    b.Method<&ZUDATools::ApplyPMA>("ApplyPMA");
    b.Method<&ZUDATools::EncodeColor>("EncodeColor").Attribute<api::ObsoleteAttribute>("Use ZUDAText.EncodeColor instead");
    b.Method<&ZUDATools::ParseColor>("ParseColor").Attribute<api::ObsoleteAttribute>("Use ZUDAText.ParseColor instead");
    b.Method<&ZUDATools::StripSymbols>("StripSymbols").Attribute<api::ObsoleteAttribute>("Use ZUDAText.StripSymbols instead");
    b.Method<&ZUDATools::RandomRange>("RandomRange");
}

api::Vector2 ZUDATools::get_screenSize()
{
    // The conversion to float happens here, so ViewPoints can divide width by height without
    // integer truncation: 1920 by 1080 gives about 1.778, not 1.
    return api::Vector2(static_cast<float>(api::Screen::get_width()), static_cast<float>(api::Screen::get_height()));
}

bool ZUDATools::GetActive(zx::Ref<api::Behaviour> b)
{
    // Three conditions must hold together: the reference is set, the component itself is enabled,
    // and its object is active along with its ancestors. An enabled component under an inactive
    // parent therefore counts as not active.
    return b && b->get_enabled() && b->get_gameObject()->get_activeInHierarchy();
}

bool ZUDATools::GetActive(zx::Ref<api::GameObject> go)
{
    return go && go->get_activeInHierarchy();
}

// The unnamed bool has no effect in this overload. Without a parent the new object is returned
// just as constructed, with no placement or layer applied, which is how CreateUI makes its root
// object.
zx::Ref<api::GameObject> ZUDATools::AddChild(zx::Ref<api::GameObject> parent, bool)
{
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>();
    if (parent)
        PlaceUnder(go, parent);
    return go;
}

zx::Ref<api::GameObject> ZUDATools::AddChild(zx::Ref<api::GameObject> parent, zx::Ref<api::GameObject> prefab)
{
    // The clone comes back as a plain engine object, so it is cast before use. If the cast yields
    // nothing, placement is skipped and the empty reference is returned, so callers should test
    // the result.
    zx::Ref<api::GameObject> go = zx::As<api::GameObject>(zx::Ref<zx::Object>(api::Object::Instantiate(prefab).GetObject()));
    if (go && parent)
        PlaceUnder(go, parent);
    return go;
}

// ---- Active state --------------------------------------------------------------------------------------

void ZUDATools::SetActiveSelf(zx::Ref<api::GameObject> go, bool state)
{
    go->SetActive(state);
}

// Switching on has a second pass that switching off does not: once the objects are active,
// CallCreatePanel walks the hierarchy so that its widgets get to create their panels. Keeping
// activation first means the widget on the object itself is already active by then. A null object
// is ignored.
void ZUDATools::SetActive(zx::Ref<api::GameObject> go, bool state, bool compatibilityMode)
{
    if (!go)
        return;
    if (state)
    {
        Activate(go->get_transform(), compatibilityMode);
        CallCreatePanel(go->get_transform());
    }
    else
        Deactivate(go->get_transform());
}

void ZUDATools::Activate(zx::Ref<api::Transform> t, bool compatibilityMode)
{
    SetActiveSelf(t->get_gameObject(), true);
    if (!compatibilityMode)
        return;
    // In compatibility mode the children are switched on only if every one of them is off by its
    // own flag. With three children of which one is already on, the other two stay off, as the
    // mixture is taken to be deliberate state. With all three off, each is activated and the same
    // test is repeated one level down.
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        Activate(t->GetChild(i), true);
}

// Only this object's own flag changes. The children keep theirs, which is what the test in
// Activate later looks at.
void ZUDATools::Deactivate(zx::Ref<api::Transform> t)
{
    SetActiveSelf(t->get_gameObject(), false);
}

// The walk goes depth first, parent before children, and does not test whether an object is
// active, so widgets on inactive children get the call too.
void ZUDATools::CallCreatePanel(zx::Ref<api::Transform> t)
{
    if (zx::Ref<UIWidget> widget = t->GetComponent<UIWidget>())
        widget->CreatePanel();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CallCreatePanel(t->GetChild(i));
}

// Applies to the direct children only; the flag of `go` itself is not touched. Unlike SetActive,
// no CallCreatePanel pass follows, and `go` must not be null.
void ZUDATools::SetActiveChildren(zx::Ref<api::GameObject> go, bool state)
{
    zx::Ref<api::Transform> t = go->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (state)
            Activate(t->GetChild(i));
        else
            Deactivate(t->GetChild(i));
    }
}

// ---- Hierarchy and layers ------------------------------------------------------------------------------

bool ZUDATools::IsChild(zx::Ref<api::Transform> parent, zx::Ref<api::Transform> child)
{
    if (!parent || !child)
        return false;
    // The walk upward starts at the child itself, so a transform counts as its own child. CreateUI
    // depends on this when the top of the given hierarchy is the panel's own transform.
    for (zx::Ref<api::Transform> t = child; t; t = t->get_parent())
        if (t == parent)
            return true;
    return false;
}

// Sets the layer of everything below `t` but not of `t` itself, whereas SetLayer includes the
// object it is given. CreateUI uses this form because the panel already has the layer that is
// being spread.
void ZUDATools::SetChildLayer(zx::Ref<api::Transform> t, int32_t layer)
{
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        zx::Ref<api::Transform> child = t->GetChild(i);
        child->get_gameObject()->set_layer(layer);
        SetChildLayer(child, layer);
    }
}

void ZUDATools::SetLayer(zx::Ref<api::GameObject> go, int32_t layer)
{
    go->set_layer(layer);
    zx::Ref<api::Transform> t = go->get_transform();
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        SetLayer(t->GetChild(i)->get_gameObject(), layer);
}

zx::Ref<api::GameObject> ZUDATools::GetRoot(zx::Ref<api::GameObject> go)
{
    zx::Ref<api::Transform> t = go->get_transform();
    // The loop ends at the first transform without a parent, so an object that is already at the
    // top is its own root.
    while (zx::Ref<api::Transform> parent = t->get_parent())
        t = parent;
    return t->get_gameObject();
}

zx::Ref<zx::String> ZUDATools::GetHierarchy(zx::Ref<api::GameObject> obj)
{
    if (!obj)
        return zx::Str("");
    // The path is built from the leaf upward, each ancestor's name being put in front with a
    // backslash. For an object C under B under A, it grows from C to B\C to A\B\C.
    std::string path = zx::ToUtf8(obj->get_name());
    for (zx::Ref<api::Transform> t = obj->get_transform()->get_parent(); t; t = t->get_parent())
        path = zx::ToUtf8(t->get_gameObject()->get_name()) + "\\" + path;
    return zx::Str(path);
}

// ---- Destruction, messages and names -------------------------------------------------------------------

void ZUDATools::Destroy(zx::Ref<api::Object> obj)
{
    if (!obj)
        return;
    if (!api::Application::get_isPlaying())
    {
        api::Object::DestroyImmediate(obj);
        return;
    }
    // Leaving the parent at once keeps the object out of child walks made before the frame ends.
    if (zx::Ref<api::GameObject> go = zx::As<api::GameObject>(zx::Ref<zx::Object>(obj.GetObject())))
        go->get_transform()->set_parent(nullptr);
    api::Object::Destroy(obj);
}

void ZUDATools::DestroyImmediate(zx::Ref<api::Object> obj)
{
    if (!obj)
        return;
    // Only the editor destroys at once; the player waits for the end of the frame.
    api::Object::Destroy(obj);
}

namespace
{
template<class Send>
void SendToEveryGameObject(Send send)
{
    // The list is taken once, before the first message goes out, so objects created by a receiver
    // are not included. Each entry is tested immediately before its own send rather than in
    // advance, because receivers run arbitrary code between one send and the next.
    zx::Ref<zx::Array<zx::Ref<api::GameObject>>> all = ZUDATools::FindActive<api::GameObject>();
    if (all.IsNull())
        return;
    for (int32_t i = 0; i < all->GetLength(); ++i)
        if (all->Data()[i])
            send(all->Data()[i]);
}
} // namespace

void ZUDATools::Broadcast(zx::Ref<zx::String> funcName)
{
    SendToEveryGameObject([&](const zx::Ref<api::GameObject>& go) {
        go->SendMessage(funcName, api::SendMessageOptions::DontRequireReceiver);
    });
}

void ZUDATools::Broadcast(zx::Ref<zx::String> funcName, zx::Ref<zx::Object> param)
{
    SendToEveryGameObject([&](const zx::Ref<api::GameObject>& go) {
        go->SendMessage(funcName, param, api::SendMessageOptions::DontRequireReceiver);
    });
}

zx::Ref<zx::String> ZUDATools::GetTypeName(zx::Ref<zx::Object> obj)
{
    // A missing object gives the text Null, while the class overload gives an empty string for a
    // missing class.
    if (!obj)
        return zx::Str("Null");
    return GetTypeName(obj->GetClass());
}

zx::Ref<zx::String> ZUDATools::GetFuncName(zx::Ref<zx::Object> obj, zx::Ref<zx::String> method)
{
    if (!obj)
        return zx::Str("<null>");
    std::string type = obj->GetClass()->FullName();
    // A nested type's full name has slashes between its parts and only the last part is kept, so
    // Outer/Inner with the method OnClick becomes Inner/OnClick. Without a method name the result
    // is the type alone, with no trailing slash.
    const size_t slash = type.rfind('/');
    if (slash != std::string::npos && slash > 0)
        type = type.substr(slash + 1);
    const std::string name = method.IsNull() ? std::string() : zx::ToUtf8(method);
    return zx::Str(name.empty() ? type : type + "/" + name);
}

zx::Ref<api::Camera> ZUDATools::FindCameraForLayer(int32_t layer)
{
    // Masking with 31 keeps the shift within the width of the integer, so layer 33 acts as layer 1
    // and -1 as layer 31. Shifting an unsigned one keeps layer 31, which lands on the sign bit,
    // well defined.
    const int32_t bit = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    // The search has an order of preference: cameras that carry a UICamera first, in list order,
    // then the main camera, and finally any enabled camera. The first one whose culling mask has
    // the bit wins; only the last step tests whether the camera is enabled.
    BetterList<zx::Ref<UICamera>>& uiCameras = UICamera::GetList();
    for (int32_t i = 0; i < uiCameras.size; ++i)
    {
        zx::Ref<api::Camera> cam = uiCameras.buffer->Data()[i]->get_cachedCamera();
        if (cam && DrawsLayer(cam, bit))
            return cam;
    }
    zx::Ref<api::Camera> main = api::Camera::get_main();
    if (main && DrawsLayer(main, bit))
        return main;
    const int32_t count = api::Camera::get_allCamerasCount();
    if (count <= 0)
        return nullptr;
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras = zx::Array<zx::Ref<api::Camera>>::New(count);
    const int32_t filled = api::Camera::GetAllCameras(cameras);
    // The number filled in may differ from the count asked for just before, so the loop is bounded
    // by both: no unfilled slot is read and the index stays inside the array.
    for (int32_t i = 0; i < filled && i < count; ++i)
    {
        zx::Ref<api::Camera> cam = cameras->Data()[i];
        if (cam && cam->get_enabled() && DrawsLayer(cam, bit))
            return cam;
    }
    return nullptr;
}

// ---- Widget depths and colliders -----------------------------------------------------------------------

zx::Ref<UISprite> ZUDATools::AddSprite(zx::Ref<api::GameObject> go, zx::Ref<UIAtlas> atlas, zx::Ref<zx::String> spriteName)
{
    // The atlas entry is looked up first because it decides the sprite type: an entry with a
    // border gives a sliced sprite. A missing atlas or an unknown name gives a simple one, and the
    // atlas and name are still assigned as passed.
    zx::Ref<UISpriteData> entry = atlas ? atlas->GetSprite(spriteName) : zx::Ref<UISpriteData>();
    zx::Ref<UISprite> sprite = AddWidget<UISprite>(go);
    sprite->set_type(!entry.IsNull() && entry->get_hasBorder() ? SpriteType::Sliced : SpriteType::Simple);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(spriteName);
    return sprite;
}

int32_t ZUDATools::CalculateNextDepth(zx::Ref<api::GameObject> go, bool ignoreChildrenWithColliders)
{
    // Starting from -1 makes the answer 0 when no widget is counted. With widgets at depths 3 and
    // 7 the answer is 8.
    int32_t depth = -1;
    zx::Ref<zx::Array<zx::Ref<UIWidget>>> widgets = go->GetComponentsInChildren<UIWidget>();
    for (int32_t i = 0; !widgets.IsNull() && i < widgets->GetLength(); ++i)
    {
        zx::Ref<UIWidget> w = widgets->Data()[i];
        if (!w)
            continue;
        zx::Ref<api::GameObject> owner = w->get_cachedGameObject();
        // A widget on `go` itself counts even if it has a collider; only descendants with one are
        // left out. Both the 3D and the 2D collider kinds are looked for.
        if (ignoreChildrenWithColliders && owner != go &&
            (owner->GetComponent<api::Collider>() || owner->GetComponent<api::Collider2D>()))
            continue;
        depth = api::Mathf::Max(depth, w->get_depth());
    }
    // The highest depth stays highest: one more would wrap to the lowest.
    return depth == INT32_MAX ? depth : depth + 1;
}

int32_t ZUDATools::CalculateRaycastDepth(zx::Ref<api::GameObject> go)
{
    // A widget on the object itself decides the answer alone, enabled or not. Only without one are
    // the children searched, and there the lowest raycast depth among the enabled widgets is
    // taken. With no widgets at all the answer is 0; with widgets that are all disabled it remains
    // INT32_MAX.
    if (zx::Ref<UIWidget> own = go->GetComponent<UIWidget>())
        return own->get_raycastDepth();
    zx::Ref<zx::Array<zx::Ref<UIWidget>>> widgets = go->GetComponentsInChildren<UIWidget>();
    if (widgets.IsNull() || widgets->GetLength() == 0)
        return 0;
    int32_t depth = INT32_MAX;
    for (int32_t i = 0; i < widgets->GetLength(); ++i)
    {
        zx::Ref<UIWidget> w = widgets->Data()[i];
        if (w && w->get_enabled())
            depth = api::Mathf::Min(depth, w->get_raycastDepth());
    }
    return depth;
}

void ZUDATools::UpdateWidgetCollider(zx::Ref<api::GameObject> go, bool considerInactive)
{
    if (!go)
        return;
    // A 3D box takes precedence: when the object's collider is one, it is fitted and a 2D box on
    // the same object is left as it was.
    if (zx::Ref<api::BoxCollider> box = zx::As<api::BoxCollider>(zx::Ref<zx::Object>(go->get_collider().GetObject())))
    {
        UpdateWidgetCollider(box, considerInactive);
        return;
    }
    if (zx::Ref<api::BoxCollider2D> box2d = go->GetComponent<api::BoxCollider2D>())
        UpdateWidgetCollider(box2d, considerInactive);
}

void ZUDATools::UpdateWidgetCollider(zx::Ref<api::BoxCollider> box, bool considerInactive)
{
    if (!box)
        return;
    zx::Ref<api::GameObject> go = box->get_gameObject();
    zx::Ref<UIWidget> w = go->GetComponent<UIWidget>();
    if (w)
    {
        const api::Vector4 region = w->get_drawRegion();
        // The region 0, 0, 1, 1 means the whole widget is drawn. With any other region the box
        // follows the drawn part: dimensions of -50, -20, 30, 20 give a centre of (-10, 0) and a
        // size of 80 by 40.
        if (region.x != 0.0f || region.y != 0.0f || region.z != 1.0f || region.w != 1.0f)
        {
            const api::Vector4 d = w->get_drawingDimensions();
            box->set_center(api::Vector3((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0.0f));
            box->set_size(api::Vector3(d.z - d.x, d.w - d.y, 0.0f));
            return;
        }
        // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre of the widget
        // and their difference is its full size.
        zx::Ref<zx::Array<api::Vector3>> c = w->get_localCorners();
        box->set_center(api::Vector3::Lerp(c->Data()[0], c->Data()[2], 0.5f));
        box->set_size(c->Data()[2] - c->Data()[0]);
        return;
    }
    // Without a widget of its own, the object is fitted around the widgets below it. Passing the
    // same transform twice gives the bounds in the object's local space, which is the space a box
    // collider's centre and size are set in. considerInactive matters only on this path.
    const api::Bounds b = ZUDAMath::CalculateRelativeWidgetBounds(go->get_transform(), go->get_transform(), considerInactive, true);
    box->set_center(b.get_center());
    box->set_size(api::Vector3(b.get_size().x, b.get_size().y, 0.0f));
}

void ZUDATools::UpdateWidgetCollider(zx::Ref<api::BoxCollider2D> box, bool considerInactive)
{
    if (!box)
        return;
    zx::Ref<api::GameObject> go = box->get_gameObject();
    // Works as the 3D form does, with the z components dropped. The widget's own corners come
    // first, and the bounds of the widgets below are used only when the object has no widget.
    if (zx::Ref<UIWidget> w = go->GetComponent<UIWidget>())
    {
        zx::Ref<zx::Array<api::Vector3>> c = w->get_localCorners();
        const api::Vector3 center = api::Vector3::Lerp(c->Data()[0], c->Data()[2], 0.5f);
        const api::Vector3 size = c->Data()[2] - c->Data()[0];
        box->set_center(api::Vector2(center.x, center.y));
        box->set_size(api::Vector2(size.x, size.y));
        return;
    }
    const api::Bounds b = ZUDAMath::CalculateRelativeWidgetBounds(go->get_transform(), go->get_transform(), considerInactive, true);
    box->set_center(api::Vector2(b.get_center().x, b.get_center().y));
    box->set_size(api::Vector2(b.get_size().x, b.get_size().y));
}

// ---- Building an interface -----------------------------------------------------------------------------

namespace
{
// The first root in the list on `layer`; -1 matches none.
zx::Ref<UIRoot> RootOnLayer(int32_t layer)
{
    zx::List<zx::Ref<UIRoot>>& roots = UIRoot::GetList();
    for (int32_t i = 0; i < roots.Count(); ++i)
        if (roots[i] && roots[i]->get_gameObject()->get_layer() == layer)
            return roots[i];
    return nullptr;
}

// The engine's listener class is looked up by name: a build without the audio module's script classes
// makes interfaces without one.
void AddListenerWhenNoneIsActive(const zx::Ref<api::GameObject>& go)
{
    zx::Image* engine = zx::FindImage(zx::kEngineImageName);
    zx::Class* klass = engine ? engine->FindClass("VeltoEngine", "AudioListener") : nullptr;
    if (!klass)
        return;
    // The check and the new component use the same type object. Any listener already found in the
    // scene prevents a second one from being added.
    zx::Ref<zx::SystemType> type(zx::SystemType::For(klass));
    zx::Ref<zx::ArrayBase> found = api::Object::FindObjectsOfType(type);
    if (found.IsNull() || found->GetLength() == 0)
        go->AddComponent(type);
}

// A camera under the root that draws only the root's layer, above every other active camera, which stop
// drawing that layer.
void AddInterfaceCamera(const zx::Ref<api::GameObject>& rootObject, bool advanced3D)
{
    // The existing cameras are collected before the new one is created. Taken afterwards, the list
    // would contain the interface camera too, and the loop would strip its layer and count its
    // depth.
    zx::Ref<zx::Array<zx::Ref<api::Camera>>> cameras = ZUDATools::FindActive<api::Camera>();
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(rootObject->get_layer()) & 31u));
    // Starting from -1 puts the interface camera at depth 0 when there are no others. With cameras
    // at depths 0 and 2 it gets 3 and so draws after both.
    float depth = -1.0f;
    bool colorCleared = false;
    for (int32_t i = 0; !cameras.IsNull() && i < cameras->GetLength(); ++i)
    {
        zx::Ref<api::Camera> cam = cameras->Data()[i];
        if (!cam)
            continue;
        const api::CameraClearFlags flags = cam->get_clearFlags();
        if (flags == api::CameraClearFlags::SolidColor || flags == api::CameraClearFlags::Skybox)
            colorCleared = true;
        depth = api::Mathf::Max(depth, cam->get_depth());
        cam->set_cullingMask(cam->get_cullingMask() & ~mask);
    }
    zx::Ref<api::Camera> cam = ZUDATools::AddChild<api::Camera>(rootObject, false);
    cam->get_gameObject()->AddComponent<UICamera>();
    // If another camera already clears the colour, this one clears depth only, so the picture
    // drawn before stays visible behind the interface. Otherwise it has to clear the colour
    // itself, and the grey set on the next line becomes the background.
    cam->set_clearFlags(colorCleared ? api::CameraClearFlags::Depth : api::CameraClearFlags::SolidColor);
    cam->set_backgroundColor(api::Color(0.5f, 0.5f, 0.5f, 1.0f));
    cam->set_cullingMask(mask);
    cam->set_depth(depth + 1.0f);
    if (advanced3D)
    {
        cam->set_nearClipPlane(0.1f);
        cam->set_farClipPlane(4.0f);
        cam->get_transform()->set_localPosition(api::Vector3(0.0f, 0.0f, -700.0f));
        cam->set_orthographic(false);
    }
    else
    {
        cam->set_orthographic(true);
        cam->set_orthographicSize(1.0f);
        cam->set_nearClipPlane(-10.0f);
        cam->set_farClipPlane(10.0f);
    }
    AddListenerWhenNoneIsActive(cam->get_gameObject());
}
} // namespace

// Finds or builds a root, makes sure that it has a panel, and then hangs the caller's hierarchy
// under that panel. The steps build on each other: the root's layer must be set before
// AddInterfaceCamera derives its mask from it, and the panel must exist before anything is
// parented to it. The result is the root's panel, except when the given hierarchy already contains
// that panel.
zx::Ref<UIPanel> ZUDATools::CreateUI(zx::Ref<api::Transform> trans, bool advanced3D, int32_t layer)
{
    // A root above the given transform is preferred to one found by layer. With a layer of -1 and
    // no such ancestor, RootOnLayer matches nothing and a new root is built.
    zx::Ref<UIRoot> root = trans ? FindInParents<UIRoot>(trans->get_gameObject()) : nullptr;
    if (!root && UIRoot::GetList().Count() > 0)
        root = RootOnLayer(layer);
    if (root)
    {
        // A root whose UI camera is of the other kind (flat for 3D, perspective for 2D) is not used.
        zx::Ref<UICamera> uiCam = root->GetComponentInChildren<UICamera>();
        zx::Ref<api::Camera> cam = uiCam ? uiCam->get_cachedCamera() : nullptr;
        if (cam && cam->get_orthographic() == advanced3D)
        {
            // Dropping the transform as well skips the parenting step at the end. The caller's
            // hierarchy stays where it was, and the panel returned belongs to a new root without
            // it.
            trans = nullptr;
            root = nullptr;
        }
    }
    if (!root)
    {
        zx::Ref<api::GameObject> go = AddChild(nullptr, false);
        root = go->AddComponent<UIRoot>();
        // A layer of -1 asks for one by name, UI first and 2D UI only if that is not found. A
        // layer given by the caller is used unchanged.
        if (layer == -1)
            layer = api::LayerMask::NameToLayer(zx::Str("UI"));
        if (layer == -1)
            layer = api::LayerMask::NameToLayer(zx::Str("2D UI"));
        go->set_layer(layer);
        go->set_name(zx::Str(advanced3D ? "UI Root (3D)" : "UI Root"));
        root->scalingStyle = advanced3D ? UIRoot::Scaling::Constrained : UIRoot::Scaling::Flexible;
    }

    // A camera is made only together with the root's first panel. When a panel already exists
    // anywhere under the root, its present camera setup is left alone.
    zx::Ref<UIPanel> panel = root->GetComponentInChildren<UIPanel>();
    if (!panel)
    {
        AddInterfaceCamera(root->get_gameObject(), advanced3D);
        panel = root->get_gameObject()->AddComponent<UIPanel>();
    }

    if (trans)
    {
        // The climb goes to the top of the caller's hierarchy, so the whole tree is moved under
        // the panel and not just the transform that was passed in.
        while (zx::Ref<api::Transform> parent = trans->get_parent())
            trans = parent;
        // If the panel lies inside that tree, moving the tree under it would make the panel its
        // own ancestor. The tree's top object gets a panel of its own instead, and that one is
        // returned.
        if (IsChild(trans, panel->get_transform()))
            return trans->get_gameObject()->AddComponent<UIPanel>();
        trans->set_parent(panel->get_transform());
        trans->set_localScale(api::Vector3::get_one());
        trans->set_localPosition(api::Vector3::get_zero());
        // Runs after the parenting so that the newly added objects are covered too. It must match
        // the layer in the interface camera's mask, or that camera would not draw them.
        SetChildLayer(panel->get_cachedTransform(), panel->get_cachedGameObject()->get_layer());
    }
    return panel;
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::Sides()
{
    if (mSides.IsNull())
        mSides = zx::Array<api::Vector3>::New(4);
    return mSides;
}

float ZUDATools::MiddleDepth(zx::Ref<api::Camera> cam)
{
    // Halfway between the clip planes. For the flat camera made by AddInterfaceCamera, with planes
    // at -10 and 10, this is 0, the plane of the camera's own transform.
    return api::Mathf::Lerp(cam->get_nearClipPlane(), cam->get_farClipPlane(), 0.5f);
}

namespace
{
// An orthographic camera's view points depend only on the view's size and depth and on where the camera's
// transform sits; taken into a transform's space they depend on where that one sits too. Many anchors ask
// for the same view in the same space every frame, so the last few results are kept, in the space they were
// asked in, and reused while every input is equal: the numbers bit for bit, each transform by its engine
// change stamp (which moves whenever the transform or an ancestor moves). A GC handle keeps the transforms
// named alive, so an address in a key never comes to mean another transform.
struct OrthoViewKey
{
    float depth, size, aspect;
    // The raw pointers here and in relativeTo are only compared for identity and hold nothing
    // alive by themselves. That is the job of the array from OrthoKeep.
    zx::Object* camTransform;
    int64_t camStamp;
    zx::Object* relativeTo;
    int64_t relativeStamp;
    bool corners;
};
struct OrthoView
{
    OrthoViewKey key;
    api::Vector3 points[4];
    bool filled;
};
// The size of the ring and also of the kept reference array, which has two entries for each view.
// Lookups scan every slot, so a larger value makes each miss dearer.
constexpr size_t kOrthoViews = 8;
OrthoView s_OrthoViews[kOrthoViews];
size_t s_NextOrthoView = 0;
uint32_t s_OrthoKeepHandle = 0;

uint32_t Bits(float f)
{
    // Copying the bytes is the well-defined way to read a float's bit pattern; reading it through
    // a cast pointer would break the aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

bool SameKey(const OrthoViewKey& a, const OrthoViewKey& b)
{
    // The cheap integer comparisons come first. Comparing floats by their bits makes a NaN equal
    // to itself, so it can still hit, and treats 0 and -0 as different, which costs no more than a
    // recalculation.
    return a.camTransform == b.camTransform && a.camStamp == b.camStamp && a.relativeTo == b.relativeTo &&
           a.relativeStamp == b.relativeStamp && a.corners == b.corners && Bits(a.depth) == Bits(b.depth) &&
           Bits(a.size) == Bits(b.size) && Bits(a.aspect) == Bits(b.aspect);
}

zx::Array<zx::Ref<zx::Object>>& OrthoKeep()
{
    // A newly made array refers to none of the transforms named in the cached keys, so the views
    // are emptied along with it. Otherwise a key could outlive its transform and match another one
    // at the same address.
    bool made = false;
    zx::Array<zx::Ref<zx::Object>>& keep = KeptReferences(s_OrthoKeepHandle, int32_t(kOrthoViews * 2), made);
    if (made)
        for (OrthoView& view : s_OrthoViews)
            view = OrthoView{};
    return keep;
}

// The view's points for `key`, in relativeTo's space when it is given; `camTrans` is the camera's transform.
void OrthoViewPoints(const OrthoViewKey& key, const zx::Ref<api::Transform>& camTrans, const zx::Ref<api::Transform>& relativeTo,
                     api::Vector3 points[4])
{
    for (const OrthoView& view : s_OrthoViews)
        if (view.filled && SameKey(view.key, key))
        {
            std::copy(view.points, view.points + 4, points);
            return;
        }
    // Made (and the slots emptied) on first use after a start of the runtime.
    zx::Array<zx::Ref<zx::Object>>& keep = OrthoKeep();
    // Orthographic size is half the height of the view, and the half width follows from the
    // aspect. Size 1 with an aspect of 1.778 gives corners at x of -1.778 and 1.778 and y of -1
    // and 1.
    const float os = key.size;
    const float x = os * key.aspect;
    const float depth = key.depth;
    // Row 0 holds the middles of the sides in the order left, top, right, bottom. Row 1 holds the
    // corners in the order bottom left, top left, top right, bottom right. The perspective table
    // in ViewPoints uses the same order, so callers can index either result alike.
    const api::Vector3 local[2][4] = {
        {api::Vector3(-x, 0, depth), api::Vector3(0, os, depth), api::Vector3(x, 0, depth), api::Vector3(0, -os, depth)},
        {api::Vector3(-x, -os, depth), api::Vector3(-x, os, depth), api::Vector3(x, os, depth), api::Vector3(x, -os, depth)},
    };
    // Only position and rotation are applied, so scale on the camera's transform does not stretch
    // the view as TransformPoint would.
    const api::Vector3 position = camTrans->get_position();
    const api::Quaternion rotation = camTrans->get_rotation();
    for (int i = 0; i < 4; ++i)
        points[i] = position + rotation * local[key.corners ? 1 : 0][i];
    if (relativeTo)
        for (int i = 0; i < 4; ++i)
            points[i] = relativeTo->InverseTransformPoint(points[i]);
    // Slots are replaced in turn, whatever their recent use: the ninth different view takes the
    // place of the first. A hit returns earlier and does not move the position.
    const size_t slot = s_NextOrthoView;
    s_NextOrthoView = (s_NextOrthoView + 1) % kOrthoViews;
    OrthoView& view = s_OrthoViews[slot];
    view.key = key;
    std::copy(points, points + 4, view.points);
    view.filled = true;
    // Slot n keeps its camera transform at 2n and its relative transform at 2n + 1, so slot 3 uses
    // entries 6 and 7. Overwriting them together with the view releases the transforms of the view
    // that was replaced. The second entry is empty for a view in world space.
    keep.Data()[slot * 2] = zx::Ref<zx::Object>(key.camTransform);
    keep.Data()[slot * 2 + 1] = zx::Ref<zx::Object>(key.relativeTo);
}

void ForgetOrthoViews()
{
    s_OrthoKeepHandle = 0;
    s_NextOrthoView = 0;
    for (OrthoView& view : s_OrthoViews)
        view = OrthoView{};
}
} // namespace

// The orthographic branch goes through the small cache, while the perspective one asks the camera
// each time. Both work in a local array and copy into the shared one at the end, so the cached
// points can never be altered by a caller that writes to the result.
zx::Ref<zx::Array<api::Vector3>> ZUDATools::ViewPoints(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo,
                                                       bool corners)
{
    api::Vector3 points[4];
    if (cam->get_orthographic())
    {
        const float os = cam->get_orthographicSize();
        const api::Rect r = cam->get_rect();
        const api::Vector2 screen = get_screenSize();
        // The camera's viewport rectangle scales the screen's aspect. A 1920 by 1080 screen gives
        // about 1.778 for a full rectangle, and about 0.889 for one of half the width and full
        // height.
        const float aspect = screen.x / screen.y * (r.get_width() / r.get_height());
        zx::Ref<api::Transform> t = cam->get_transform();
        // Every input of the calculation has to be in the key, or an outdated result could be
        // reused. The stamps are read at each call, so a camera or space that has moved since
        // misses. World space is stored as a null transform with stamp 0.
        const OrthoViewKey key{depth,
                               os,
                               aspect,
                               t.GetObject(),
                               t->Internal_GetChangeStamp(),
                               relativeTo.GetObject(),
                               relativeTo ? relativeTo->Internal_GetChangeStamp() : 0,
                               corners};
        OrthoViewPoints(key, t, relativeTo, points);
    }
    else
    {
        // Viewport coordinates run from 0 to 1 across the camera's view, with (0, 0) at the bottom
        // left, and z is the distance from the camera.
        const api::Vector3 viewport[2][4] = {
            {api::Vector3(0, 0.5f, depth), api::Vector3(0.5f, 1, depth), api::Vector3(1, 0.5f, depth), api::Vector3(0.5f, 0, depth)},
            {api::Vector3(0, 0, depth), api::Vector3(0, 1, depth), api::Vector3(1, 1, depth), api::Vector3(1, 0, depth)},
        };
        for (int i = 0; i < 4; ++i)
            points[i] = cam->ViewportToWorldPoint(viewport[corners ? 1 : 0][i]);
        if (relativeTo)
            for (api::Vector3& point : points)
                point = relativeTo->InverseTransformPoint(point);
    }
    zx::Ref<zx::Array<api::Vector3>> sides = Sides();
    for (int i = 0; i < 4; ++i)
        sides->Data()[i] = points[i];
    return sides;
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetSides(zx::Ref<api::Camera> cam)
{
    return GetSides(cam, MiddleDepth(cam), nullptr);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetSides(zx::Ref<api::Camera> cam, float depth)
{
    return GetSides(cam, depth, nullptr);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetSides(zx::Ref<api::Camera> cam, zx::Ref<api::Transform> relativeTo)
{
    return GetSides(cam, MiddleDepth(cam), relativeTo);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetSides(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo)
{
    return ViewPoints(cam, depth, relativeTo, false);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetWorldCorners(zx::Ref<api::Camera> cam)
{
    return GetWorldCorners(cam, MiddleDepth(cam), nullptr);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetWorldCorners(zx::Ref<api::Camera> cam, float depth)
{
    return GetWorldCorners(cam, depth, nullptr);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetWorldCorners(zx::Ref<api::Camera> cam, zx::Ref<api::Transform> relativeTo)
{
    return GetWorldCorners(cam, MiddleDepth(cam), relativeTo);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::GetWorldCorners(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo)
{
    return ViewPoints(cam, depth, relativeTo, true);
}

zx::Ref<zx::String> ZUDATools::GetTypeName(zx::Class* klass)
{
    std::string name = klass ? klass->FullName() : std::string();
    // At most one prefix is removed, and only at the very start: UILabel becomes Label and
    // VeltoEngine.Camera becomes Camera. The 12 is the length of the second prefix with its dot,
    // so the two have to change together.
    if (name.rfind("UI", 0) == 0)
        name.erase(0, 2);
    else if (name.rfind("VeltoEngine.", 0) == 0)
        name.erase(0, 12);
    return zx::Str(name);
}

void ZUDATools::CallByName(zx::Object* target, const std::string& name)
{
    const zx::Class* klass = target->GetClass();
    // Looks for a version without arguments first, as that is the only kind that can be invoked
    // here. A static match is dropped because the call is made on the target, which must not be
    // null.
    zx::Method* method = klass->FindMethod(name, 0);
    if (method && method->IsStatic())
        method = nullptr;
    if (!method)
    {
        // Calling a method without the arguments it needs would hand it garbage; it is left out instead.
        zx::Method* needsArguments = klass->FindMethod(name);
        // The insertion comes last in the condition, so a name is recorded only when a warning
        // really is due, and the warning appears only the first time. A name the class does not
        // have at all is passed over without a message.
        if (needsArguments && !needsArguments->IsStatic() && SkippedMethods().emplace(klass, name).second)
            api::Debug::LogWarning(zx::Str("ZUDATools.Execute: " + klass->FullName() + "." + name +
                                           " takes arguments and is not called"));
        return;
    }
    // The null argument list is valid only because the method was found with a parameter count of
    // zero.
    method->invoker(*method, target, nullptr);
}

// Puts the shared static state back to its starting values. Forgetting the cached views keeps
// results from before the reset from being returned, and clearing the skipped names lets each
// warning appear once more.
void ZUDATools::ResetForTests()
{
    mSides = nullptr;
    ForgetOrthoViews();
    mListener = nullptr;
    mLoaded = false;
    mGlobalVolume = 1.0f;
    SkippedMethods().clear();
}
} // namespace kit
