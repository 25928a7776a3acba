// The toolbox's camera geometry, activity tests, child creation and calls by name.
#include "WidgetKit/Internal/ZUDATools.h"

#include <set>
#include <utility>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "WidgetKit/Interaction/UICamera.h"

namespace kit
{
zx::Ref<zx::Array<api::Vector3>> ZUDATools::mSides;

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
} // namespace

void ZUDATools::Describe(zx::ClassBuilder<ZUDATools>& b)
{
    b.Static("mSides", &ZUDATools::mSides);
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
    {
        zx::Ref<api::Transform> t = go->get_transform();
        t->set_parent(parent->get_transform());
        t->set_localPosition(api::Vector3::get_zero());
        t->set_localRotation(api::Quaternion::get_identity());
        t->set_localScale(api::Vector3::get_one());
        go->set_layer(parent->get_layer());
    }
    return go;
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
    SkippedMethods().clear();
}
} // namespace kit
