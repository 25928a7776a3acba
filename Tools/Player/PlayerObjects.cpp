// PlayerObjects: the objects a script names (tap object, locate) and their places on the screen, each by
// its own system's screen rectangle: a UI framework rect transform through its canvas, a kit widget through
// its UI camera, anything else by its position through the camera that draws it.
#include "Tools/Player/PlayerObjects.h"

#include "Tools/Player/PlayerRun.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
// The centre of four corners, each through `project` (world to screen pixels from the bottom left).
template<typename Project>
Vector3f CentreOf(const Vector3f corners[4], Project project, bool& projects)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    projects = true;
    for (int i = 0; i < 4; ++i)
    {
        bool ok = true;
        const Vector3f p = project(corners[i], ok);
        projects = projects && ok;
        sum += p;
    }
    return sum / 4.0f;
}

// The enabled on-screen camera of the highest depth that draws the object's layer; null when none does.
Camera* CameraDrawing(const Transform& transform)
{
    Camera* camera = nullptr;
    if (RenderManager* renderer = GetRenderManagerPtr())
    {
        const uint32_t layer = transform.GetGameObject().GetLayerMask();
        for (const PPtr<Camera>& each : renderer->GetOnscreenCameras())
        {
            Camera* candidate = each;
            if (candidate != nullptr && candidate->GetEnabled() && (candidate->GetCullingMask() & layer) != 0 &&
                (camera == nullptr || candidate->GetDepth() > camera->GetDepth()))
                camera = candidate;
        }
    }
    return camera;
}

// A world point on the screen through `camera`. A point behind the camera projects mirrored across the view, so
// it has no place there, as one in the camera's own plane has none.
Vector3f ThroughCamera(const Camera& camera, const Vector3f& point, bool& projects)
{
    const Vector3f screen = camera.WorldToScreenPoint(point, &projects);
    projects = projects && screen.z >= 0.0f;
    return screen;
}
} // namespace

// A rect transform under a canvas: its rectangle's centre in the canvas's own screen space. An overlay
// canvas lays its rectangles out in screen pixels; a camera canvas is seen through its camera; a world
// canvas through its event camera, else the camera that draws it.
const char* CanvasScreenCentre(UI::RectTransform& rect, UI::Canvas& canvas, Vector3f& screen, bool& projects)
{
    Vector3f corners[4];
    const Rectf r = rect.GetRect();
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    for (int i = 0; i < 4; ++i)
        corners[i] = rect.TransformPoint(local[i]);
    UI::Canvas* root = canvas.GetRootCanvas();
    Camera* camera = nullptr;
    if (canvas.GetRenderMode() == UI::kRenderModeScreenSpaceCamera)
        camera = root->GetCamera();
    else if (canvas.GetRenderMode() == UI::kRenderModeWorldSpace)
    {
        camera = root->GetCamera() != nullptr ? root->GetCamera() : CameraDrawing(rect);
        if (camera == nullptr)
            return "no camera draws its canvas";
    }
    if (camera == nullptr)
    {
        screen = CentreOf(corners, [](const Vector3f& p, bool& ok) { return ok = true, p; }, projects);
        return nullptr;
    }
    screen = CentreOf(corners, [camera](const Vector3f& p, bool& ok) { return ThroughCamera(*camera, p, ok); }, projects);
    return nullptr;
}

namespace
{
// A kit widget: the centre of its world corners through the UI camera of its layer.
bool WidgetScreenCentre(Transform& transform, Vector3f& screen, bool& projects, const char*& problem)
{
    zx::Ref<api::GameObject> object(
        static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(&transform.GetGameObject())));
    zx::Ref<kit::UIWidget> widget = object ? object->GetComponent<kit::UIWidget>() : zx::Ref<kit::UIWidget>();
    if (!widget)
        return false;
    zx::Ref<api::Camera> camera = kit::ZUDATools::FindCameraForLayer(object->get_layer());
    zx::Ref<zx::Array<api::Vector3>> corners = widget->get_worldCorners();
    if (!camera || !corners || corners->GetLength() != 4)
    {
        problem = "no camera draws its layer";
        return true;
    }
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = Vector3f((*corners)[i].x, (*corners)[i].y, (*corners)[i].z);
    screen = CentreOf(world, [&camera](const Vector3f& p, bool& ok) {
        const api::Vector3 s = camera->WorldToScreenPoint(api::Vector3(p.x, p.y, p.z));
        ok = s.z >= 0.0f;
        return Vector3f(s.x, s.y, s.z);
    }, projects);
    problem = nullptr;
    return true;
}
} // namespace

const char* PlayerRun::ObjectViewPoint(const std::string& name, float& x, float& y, const char** through)
{
    const char* ignored = nullptr;
    const char*& how = through != nullptr ? *through : ignored;
    Transform* transform = FindActiveTransformWithPath(name.c_str());
    if (transform == nullptr)
        return "there is no active object of that name";
    Vector3f screen(0.0f, 0.0f, 0.0f);
    bool projects = false;
    const char* problem = nullptr;
    UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(transform);
    UI::Canvas* canvas = rect != nullptr ? UI::FindNearestCanvas(transform) : nullptr;
    if (canvas != nullptr)
    {
        how = "its canvas";
        problem = CanvasScreenCentre(*rect, *canvas, screen, projects);
    }
    else if (WidgetScreenCentre(*transform, screen, projects, problem))
        how = "its kit widget";
    else
    {
        how = "its camera";
        Camera* camera = CameraDrawing(*transform);
        if (camera == nullptr)
            return "no camera draws its layer";
        screen = ThroughCamera(*camera, transform->GetPosition(), projects);
    }
    if (problem != nullptr)
        return problem;
    // The view's size now: a turned device has swapped it.
    const float width = float(m_Display.GetViewWidth()), height = float(m_Display.GetViewHeight());
    x = screen.x;
    y = height - screen.y;
    if (!projects || !(x >= 0.0f && y >= 0.0f && x <= width && y <= height))
        return "it lies outside the view";
    return nullptr;
}

void PlayerRun::TapObject(const ScriptedCommand& scripted)
{
    ScriptedCommand tap = scripted;
    tap.command = kHostTap;
    if (const char* problem = ObjectViewPoint(scripted.text, tap.x, tap.y))
    {
        ErrorString("velto-player: line " + std::to_string(scripted.line) + ": tap object '" + scripted.text +
                    "': " + problem);
        return;
    }
    printf_console("velto-player: tap object '%s' at %.0f %.0f\n", scripted.text.c_str(), tap.x, tap.y);
    ApplyInput(tap);
}

void PlayerRun::LocateObject(const ScriptedCommand& scripted)
{
    float x = 0.0f, y = 0.0f;
    const char* through = "";
    if (const char* problem = ObjectViewPoint(scripted.text, x, y, &through))
        printf_console("velto-player: locate '%s': %s\n", scripted.text.c_str(), problem);
    else
        printf_console("velto-player: locate '%s' at %.0f %.0f (through %s)\n", scripted.text.c_str(), x, y, through);
}
