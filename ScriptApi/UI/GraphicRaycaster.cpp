// The graphic raycaster.
#include "ScriptApi/UI/GraphicRaycaster.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

namespace api::ui
{
// Finds the graphics of one canvas under the pointer and appends a result for each to the event
// system's list. The public Raycast picks the camera, drops pointers outside the viewport and, if
// blocking is on, measures how far away the nearest collider hit lies. It then calls the canvas
// overload, which gathers candidates from GraphicRegistry sorted by depth, and filters those by
// facing and distance. Candidates pass through m_RaycastResults, owned by the raycaster, and
// s_SortedGraphics, shared by all raycasters, so both are cleared before use.
void GraphicRaycaster::Ctor()
{
    BaseRaycaster::Ctor();
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask.m_Mask = kNoEventMaskSet;
    m_RaycastResults = zx::New<GraphicList>();
}

zx::Ref<api::Canvas> GraphicRaycaster::get_canvas()
{
    // The lookup is kept after the first success and repeated while no canvas is found, so callers
    // still have to handle null.
    if (!m_Canvas)
        m_Canvas = GetComponent<api::Canvas>();
    return m_Canvas;
}

zx::Ref<api::Camera> GraphicRaycaster::get_eventCamera()
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (!canvas)
        return nullptr;
    const api::RenderMode mode = canvas->get_renderMode();
    if (mode == api::RenderMode::ScreenSpaceOverlay)
        return nullptr;
    zx::Ref<api::Camera> world = canvas->get_worldCamera();
    // Null means the pointer is tested in plain screen coordinates. A ScreenSpaceCamera canvas
    // without a camera is treated that way too, so only the remaining mode falls back to the main
    // camera.
    if (mode == api::RenderMode::ScreenSpaceCamera && !world)
        return nullptr;
    return world ? world : api::Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (canvas && canvas->get_renderMode() == api::RenderMode::ScreenSpaceOverlay)
        return canvas->get_sortingOrder();
    // The lowest int, so no overlay canvas can have a smaller priority than a canvas in another
    // mode.
    return INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (canvas && canvas->get_renderMode() == api::RenderMode::ScreenSpaceOverlay)
        return canvas->get_renderOrder();
    return INT32_MIN;
}

void GraphicRaycaster::Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList)
{
    zx::Ref<api::Canvas> canvas = get_canvas();
    if (!canvas)
        return;
    zx::Ref<api::Camera> camera = get_eventCamera();
    const api::Vector2 position = eventData->position;
    api::Vector2 viewport;
    if (!camera)
        viewport = api::Vector2(position.x / float(api::Screen::get_width()), position.y / float(api::Screen::get_height()));
    else
    {
        const api::Vector3 v = camera->ScreenToViewportPoint(api::Vector3(position.x, position.y, 0));
        viewport = api::Vector2(v.x, v.y);
    }
    // Edges count as inside: on a 1920 x 1080 screen without a camera, (960, 1080) gives (0.5, 1)
    // and goes on, while (960, 1081) is dropped before any graphic is examined.
    if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1)
        return;

    // With no blocker this stays at FLT_MAX, which every finite distance below it passes.
    float hitDistance = FLT_MAX;
    api::Ray ray;
    // Without a camera the ray stays unset; the blocking casts and the distance computation below
    // both require a camera before reading it.
    if (camera)
        ray = camera->ScreenPointToRay(api::Vector3(position.x, position.y, 0));
    const bool overlay = canvas->get_renderMode() == api::RenderMode::ScreenSpaceOverlay;
    // A camera canvas whose camera is gone has nothing to measure the blocking distance with.
    if (!overlay && m_BlockingObjects != BlockingObjects::None && camera)
    {
        // Casts reach only as far as the camera's clip range: near 1 and far 101 give a length of
        // 100.
        const float dist = camera->get_farClipPlane() - camera->get_nearClipPlane();
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            api::RaycastHit hit{};
            if (api::Physics::Raycast(ray, hit, dist, m_BlockingMask.m_Mask))
                hitDistance = hit.m_Distance;
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const api::RaycastHit2D hit = api::Physics2D::Raycast(api::Vector2(ray.m_Origin.x, ray.m_Origin.y),
                                                                  api::Vector2(ray.m_Direction.x, ray.m_Direction.y),
                                                                  dist, m_BlockingMask.m_Mask);
            if (hit.m_Collider)
                hitDistance = hit.m_Fraction * dist;
        }
    }

    // The overload only appends, so hits of the previous call must go first.
    m_RaycastResults->Clear();
    Raycast(canvas, camera, position, m_RaycastResults);
    for (int32_t i = 0; i < m_RaycastResults->Count(); ++i)
    {
        zx::Ref<Graphic> graphic = (*m_RaycastResults)[i];
        zx::Ref<api::GameObject> go = graphic->get_gameObject();
        zx::Ref<api::Transform> transform = go->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const api::Vector3 facing = transform->get_rotation() * api::Vector3(0, 0, 1);
            const api::Vector3 view =
                camera ? camera->get_transform()->get_rotation() * api::Vector3(0, 0, 1) : api::Vector3(0, 0, 1);
            // A graphic turned 180 degrees about y faces (0, 0, -1), giving a dot product of -1
            // against an unrotated view, and is skipped. One seen exactly edge-on gives 0 and is
            // skipped as well.
            if (!(api::Vector3::Dot(view, facing) > 0))
                continue;
        }
        float distance = 0;
        if (camera && !overlay)
        {
            const api::Vector3 forward = transform->get_forward();
            const api::Vector3 p = transform->get_position();
            const api::Vector3 toPlane(p.x - ray.m_Origin.x, p.y - ray.m_Origin.y, p.z - ray.m_Origin.z);
            // Distance along the ray to the graphic's plane: origin z -10, direction (0, 0, 1) and
            // a graphic at z 5 with the same forward give 15 / 1 = 15.
            distance = api::Vector3::Dot(forward, toPlane) / api::Vector3::Dot(forward, ray.m_Direction);
            // Negated so that NaN, from a ray lying within the plane, is rejected along with
            // planes behind the origin.
            if (!(distance >= 0))
                continue;
        }
        // Strict, so a graphic level with the blocker loses to it. This also drops the infinite
        // distance of a ray parallel to the plane.
        if (!(distance < hitDistance))
            continue;
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = zx::Ref<BaseRaycaster>(this);
        result.distance = distance;
        // Counts what is already in the shared list, so numbering continues across raycasters:
        // with two results present, the next gets 2.
        result.index = float(resultAppendList->Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(zx::Ref<api::Canvas> canvas, zx::Ref<api::Camera> eventCamera,
                               api::Vector2 pointerPosition, zx::Ref<GraphicList> results)
{
    // This may be the registry's own list, so it is only read here; sorting happens on the
    // separate scratch list.
    zx::Ref<GraphicList> foundGraphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    if (s_SortedGraphics.IsNull())
        s_SortedGraphics = zx::New<GraphicList>();
    s_SortedGraphics->Clear();
    for (int32_t i = 0; i < foundGraphics->Count(); ++i)
    {
        zx::Ref<Graphic> graphic = (*foundGraphics)[i];
        if (graphic->get_depth() == -1)
            continue;
        if (!api::RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                     eventCamera))
            continue;
        // The graphic's own, possibly costlier test runs last, only for graphics whose rectangle
        // contains the point.
        if (!graphic->Raycast(pointerPosition, eventCamera))
            continue;
        s_SortedGraphics->Add(graphic);
    }
    // Highest depth first: depths 2, 7, 5 come out as 7, 5, 2. The caller keeps this order when it
    // appends results.
    s_SortedGraphics->Sort([](const zx::Ref<Graphic>& a, const zx::Ref<Graphic>& b) {
        const int32_t da = a->get_depth(), db = b->get_depth();
        return db < da ? -1 : (da < db ? 1 : 0);
    });
    for (int32_t i = 0; i < s_SortedGraphics->Count(); ++i)
        results->Add((*s_SortedGraphics)[i]);
}

void GraphicRaycaster::Describe(zx::ClassBuilder<GraphicRaycaster>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Canvas>());
    b.Attribute<api::AddComponentMenu>("Event/Graphic Raycaster");
    b.Constant("kNoEventMaskSet", kNoEventMaskSet);
    // The former name lets data saved under the old field name still load; removing it would
    // silently reset those values to the default.
    b.Field("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics)
        .SerializeField()
        .FormerlySerializedAs("ignoreReversedGraphics");
    b.Field("m_BlockingObjects", &GraphicRaycaster::m_BlockingObjects)
        .SerializeField()
        .FormerlySerializedAs("blockingObjects");
    b.Field("m_BlockingMask", &GraphicRaycaster::m_BlockingMask).SerializeField();
    b.Field("m_Canvas", &GraphicRaycaster::m_Canvas);
    b.Field("m_RaycastResults", &GraphicRaycaster::m_RaycastResults).NonSerialized();
    b.Static("s_SortedGraphics", &s_SortedGraphics);
    b.Method<&GraphicRaycaster::get_ignoreReversedGraphics>("get_ignoreReversedGraphics");
    b.Method<&GraphicRaycaster::set_ignoreReversedGraphics>("set_ignoreReversedGraphics");
    b.Method<&GraphicRaycaster::get_blockingObjects>("get_blockingObjects");
    b.Method<&GraphicRaycaster::set_blockingObjects>("set_blockingObjects");
}

void RegisterGraphicRaycasterClasses(const char* image)
{
    // Saved components store these numbers, so existing entries must keep theirs and stay equal to
    // the C++ enumerators.
    zx::RegisterEnum<GraphicRaycaster::BlockingObjects>(image, "VeltoEngine.UI", "GraphicRaycaster/BlockingObjects",
                                                        {{"None", 0}, {"TwoD", 1}, {"ThreeD", 2}, {"All", 3}});
    zx::RegisterClass<GraphicRaycaster, BaseRaycaster>(image, "VeltoEngine.UI", "GraphicRaycaster");
}
} // namespace api::ui
