// The toolbox's camera geometry, activity tests, child creation and calls by name.
#include "WidgetKit/Internal/ZUDATools.h"

#include <set>
#include <utility>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Interaction/UICamera.h"

namespace kit
{
zx::Ref<zx::Array<api::Vector3>> ZUDATools::mSides;
bool ZUDATools::mLoaded = false;
float ZUDATools::mGlobalVolume = 1.0f;

namespace
{
// Methods already named as skipped by Execute (class, name): each is said once.
std::set<std::pair<const zx::Class*, std::string>>& SkippedMethods()
{
    static std::set<std::pair<const zx::Class*, std::string>> s_Skipped;
    return s_Skipped;
}

bool DrawsLayer(const zx::Ref<api::Camera>& cam, int32_t bit)
{
    return (cam->get_cullingMask() & bit) != 0;
}

// Under the parent at zero, unturned, at unit scale and on the parent's layer.
void PlaceUnder(const zx::Ref<api::GameObject>& go, const zx::Ref<api::GameObject>& parent)
{
    zx::Ref<api::Transform> t = go->get_transform();
    t->set_parent(parent->get_transform());
    t->set_localPosition(api::Vector3::get_zero());
    t->set_localRotation(api::Quaternion::get_identity());
    t->set_localScale(api::Vector3::get_one());
    go->set_layer(parent->get_layer());
}
} // namespace

void ZUDATools::Describe(zx::ClassBuilder<ZUDATools>& b)
{
    b.Static("mSides", &ZUDATools::mSides);
    b.Static("mLoaded", &ZUDATools::mLoaded);
    b.Static("mGlobalVolume", &ZUDATools::mGlobalVolume);
    b.Method<&ZUDATools::IsActive>("IsActive").Attribute<api::ObsoleteAttribute>(zx::Str("Use ZUDATools.GetActive instead"));
    b.Method<&ZUDATools::get_screenSize>("get_screenSize");
    b.Method<&ZUDATools::FindCameraForLayer>("FindCameraForLayer");
}

api::Vector2 ZUDATools::get_screenSize()
{
    return api::Vector2(static_cast<float>(api::Screen::get_width()), static_cast<float>(api::Screen::get_height()));
}

bool ZUDATools::GetActive(zx::Ref<api::Behaviour> b)
{
    return b && b->get_enabled() && b->get_gameObject()->get_activeInHierarchy();
}

bool ZUDATools::GetActive(zx::Ref<api::GameObject> go)
{
    return go && go->get_activeInHierarchy();
}

zx::Ref<api::GameObject> ZUDATools::AddChild(zx::Ref<api::GameObject> parent, bool)
{
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>();
    if (parent)
        PlaceUnder(go, parent);
    return go;
}

zx::Ref<api::GameObject> ZUDATools::AddChild(zx::Ref<api::GameObject> parent, zx::Ref<api::GameObject> prefab)
{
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
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        Activate(t->GetChild(i), true);
}

void ZUDATools::Deactivate(zx::Ref<api::Transform> t)
{
    SetActiveSelf(t->get_gameObject(), false);
}

void ZUDATools::CallCreatePanel(zx::Ref<api::Transform> t)
{
    // The widget class is found by name, so the walk serves whichever widgets the kit's image holds.
    static zx::Class* s_Widget = nullptr;
    if (!s_Widget)
        if (zx::Image* image = zx::FindImage(zx::kFirstpassImageName))
            s_Widget = image->FindClass("", "UIWidget");
    if (s_Widget)
    {
        zx::Ref<api::Component> widget = t->GetComponent(zx::Ref<zx::SystemType>(zx::SystemType::For(s_Widget)));
        if (widget)
            CallByName(widget.GetObject(), "CreatePanel");
    }
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CallCreatePanel(t->GetChild(i));
}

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
    for (zx::Ref<api::Transform> t = child; t; t = t->get_parent())
        if (t == parent)
            return true;
    return false;
}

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
    while (zx::Ref<api::Transform> parent = t->get_parent())
        t = parent;
    return t->get_gameObject();
}

zx::Ref<zx::String> ZUDATools::GetHierarchy(zx::Ref<api::GameObject> obj)
{
    if (!obj)
        return zx::Str("");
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
    if (!obj)
        return zx::Str("Null");
    return GetTypeName(obj->GetClass());
}

zx::Ref<zx::String> ZUDATools::GetFuncName(zx::Ref<zx::Object> obj, zx::Ref<zx::String> method)
{
    if (!obj)
        return zx::Str("<null>");
    std::string type = obj->GetClass()->FullName();
    const size_t slash = type.rfind('/');
    if (slash != std::string::npos && slash > 0)
        type = type.substr(slash + 1);
    const std::string name = method.IsNull() ? std::string() : zx::ToUtf8(method);
    return zx::Str(name.empty() ? type : type + "/" + name);
}

zx::Ref<api::Camera> ZUDATools::FindCameraForLayer(int32_t layer)
{
    const int32_t bit = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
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
    for (int32_t i = 0; i < filled && i < count; ++i)
    {
        zx::Ref<api::Camera> cam = cameras->Data()[i];
        if (cam && cam->get_enabled() && DrawsLayer(cam, bit))
            return cam;
    }
    return nullptr;
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::Sides()
{
    if (mSides.IsNull())
        mSides = zx::Array<api::Vector3>::New(4);
    return mSides;
}

float ZUDATools::MiddleDepth(zx::Ref<api::Camera> cam)
{
    return api::Mathf::Lerp(cam->get_nearClipPlane(), cam->get_farClipPlane(), 0.5f);
}

zx::Ref<zx::Array<api::Vector3>> ZUDATools::ViewPoints(zx::Ref<api::Camera> cam, float depth, zx::Ref<api::Transform> relativeTo,
                                                       bool corners)
{
    api::Vector3 points[4];
    if (cam->get_orthographic())
    {
        const float os = cam->get_orthographicSize();
        const api::Rect r = cam->get_rect();
        const api::Vector2 screen = get_screenSize();
        const float aspect = screen.x / screen.y * (r.get_width() / r.get_height());
        const float x = os * aspect;
        zx::Ref<api::Transform> t = cam->get_transform();
        const api::Vector3 p = t->get_position();
        const api::Quaternion q = t->get_rotation();
        const api::Vector3 local[2][4] = {
            {api::Vector3(-x, 0, depth), api::Vector3(0, os, depth), api::Vector3(x, 0, depth), api::Vector3(0, -os, depth)},
            {api::Vector3(-x, -os, depth), api::Vector3(-x, os, depth), api::Vector3(x, os, depth), api::Vector3(x, -os, depth)},
        };
        for (int i = 0; i < 4; ++i)
            points[i] = p + q * local[corners ? 1 : 0][i];
    }
    else
    {
        const api::Vector3 viewport[2][4] = {
            {api::Vector3(0, 0.5f, depth), api::Vector3(0.5f, 1, depth), api::Vector3(1, 0.5f, depth), api::Vector3(0.5f, 0, depth)},
            {api::Vector3(0, 0, depth), api::Vector3(0, 1, depth), api::Vector3(1, 1, depth), api::Vector3(1, 0, depth)},
        };
        for (int i = 0; i < 4; ++i)
            points[i] = cam->ViewportToWorldPoint(viewport[corners ? 1 : 0][i]);
    }
    if (relativeTo)
        for (api::Vector3& point : points)
            point = relativeTo->InverseTransformPoint(point);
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
    if (name.rfind("UI", 0) == 0)
        name.erase(0, 2);
    else if (name.rfind("VeltoEngine.", 0) == 0)
        name.erase(0, 12);
    return zx::Str(name);
}

void ZUDATools::CallByName(zx::Object* target, const std::string& name)
{
    const zx::Class* klass = target->GetClass();
    zx::Method* method = klass->FindMethod(name, 0);
    if (method && method->IsStatic())
        method = nullptr;
    if (!method)
    {
        // Calling a method without the arguments it needs would hand it garbage; it is left out instead.
        zx::Method* needsArguments = klass->FindMethod(name);
        if (needsArguments && !needsArguments->IsStatic() && SkippedMethods().emplace(klass, name).second)
            api::Debug::LogWarning(zx::Str("ZUDATools.Execute: " + klass->FullName() + "." + name +
                                           " takes arguments and is not called"));
        return;
    }
    method->invoker(*method, target, nullptr);
}

void ZUDATools::ResetForTests()
{
    mSides = nullptr;
    mLoaded = false;
    mGlobalVolume = 1.0f;
    SkippedMethods().clear();
}
} // namespace kit
