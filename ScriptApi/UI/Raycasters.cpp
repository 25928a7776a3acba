// The raycaster base, the raycaster list and the physics raycasters.
#include "ScriptApi/UI/Raycasters.h"

#include <cmath>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

namespace api::ui
{
// Turns a pointer position into a list of hit objects, in 3D or 2D physics. Enabling a raycaster
// puts it on one shared static list and disabling takes it off, so a reader of that list finds the
// enabled ones. Both physics casts follow the same path: pick a camera, build a ray through the
// pointer, cast it against the layers allowed by the final event mask, store the first hit's point
// and normal in the event data, then append one result per hit. The 2D version inherits camera
// choice and mask from the 3D one and replaces just the cast.
void BaseRaycaster::DescribeMembers(zx::ClassBuilder<BaseRaycaster>& b)
{
    b.Method<&BaseRaycaster::Raycast>("Raycast").Virtual();
    b.Method<&BaseRaycaster::get_eventCamera>("get_eventCamera").Virtual();
    b.Method<&BaseRaycaster::get_priority>("get_priority").Virtual();
    b.Method<&BaseRaycaster::get_sortOrderPriority>("get_sortOrderPriority").Virtual();
    b.Method<&BaseRaycaster::get_renderOrderPriority>("get_renderOrderPriority").Virtual();
}

void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    RaycasterManager::AddRaycaster(zx::Ref<BaseRaycaster>(this));
}

void BaseRaycaster::OnDisable()
{
    // Leaves the list before the base class shuts down, the reverse of the order in OnEnable.
    RaycasterManager::RemoveRaycasters(zx::Ref<BaseRaycaster>(this));
    UIBehaviour::OnDisable();
}

void RaycasterManager::Describe(zx::ClassBuilder<RaycasterManager>& b)
{
    b.Static("s_Raycasters", &s_Raycasters);
    b.Method<&RaycasterManager::AddRaycaster>("AddRaycaster");
    b.Method<&RaycasterManager::RemoveRaycasters>("RemoveRaycasters");
    b.Method<&RaycasterManager::GetRaycasters>("GetRaycasters");
}

// Creates the list on first use and hands out that same list, not a copy, so a caller that loops
// over it sees raycasters come and go.
zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> RaycasterManager::GetRaycasters()
{
    if (s_Raycasters.IsNull())
        s_Raycasters = zx::New<zx::List<zx::Ref<BaseRaycaster>>>();
    return s_Raycasters;
}

// Membership by identity: a destroyed raycaster must still be found to be removed.
void RaycasterManager::AddRaycaster(zx::Ref<BaseRaycaster> baseRaycaster)
{
    // The scan keeps entries unique: adding a raycaster that is already listed changes nothing.
    zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> list = GetRaycasters();
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i].GetObject() == baseRaycaster.GetObject())
            return;
    list->Add(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(zx::Ref<BaseRaycaster> baseRaycaster)
{
    zx::Ref<zx::List<zx::Ref<BaseRaycaster>>> list = GetRaycasters();
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i].GetObject() == baseRaycaster.GetObject())
        {
            list->RemoveAt(i);
            // Stopping at the first match is enough, because AddRaycaster keeps at most one entry
            // per raycaster. An unlisted one is ignored.
            return;
        }
}

void PhysicsRaycaster::Ctor()
{
    // -1 has every bit set, so by default the mask takes no layer away from the camera's culling
    // mask.
    m_EventMask.m_Mask = kNoEventMaskSet;
}

zx::Ref<api::Camera> PhysicsRaycaster::get_eventCamera()
{
    // The lookup is repeated on each call until a camera is found on this object, then the cached
    // one is used.
    if (!m_EventCamera)
        m_EventCamera = GetComponent<api::Camera>();
    if (m_EventCamera)
        return m_EventCamera;
    // The main camera is not cached, so a later change of main camera is followed. The result can
    // still be null, which callers check for.
    return api::Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    zx::Ref<api::Camera> camera = get_eventCamera();
    if (!camera)
        return 0xFFFFFF;
    // For example 1.9 gives 1 and -0.5 gives 0, so cameras whose depths differ by a fraction can
    // report the same value.
    return static_cast<int32_t>(camera->get_depth()); // truncation toward zero
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    zx::Ref<api::Camera> camera = get_eventCamera();
    if (!camera)
        return kNoEventMaskSet;
    // A layer must be in both masks to be hit: culling mask 0111 with event mask 0101 leaves 0101.
    return camera->get_cullingMask() & m_EventMask.m_Mask;
}

namespace
{
int32_t CompareHitDistance(api::RaycastHit a, api::RaycastHit b)
{
    // Compares instead of subtracting, since a difference such as 0.3 - 0.1 would become 0 as an
    // integer and count as a tie.
    return a.m_Distance < b.m_Distance ? -1 : (a.m_Distance > b.m_Distance ? 1 : 0);
}
} // namespace

void PhysicsRaycaster::Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList)
{
    zx::Ref<api::Camera> camera = get_eventCamera();
    if (!camera)
        return;
    const api::Vector2 pointer = eventData->position;
    const api::Ray ray = camera->ScreenPointToRay(api::Vector3(pointer.x, pointer.y, 0.0f));
    // The cast is as long as the gap between the clip planes: near 0.5 and far 100 give 99.5.
    const float dist = camera->get_farClipPlane() - camera->get_nearClipPlane();
    zx::Ref<zx::Array<api::RaycastHit>> hits = api::Physics::RaycastAll(ray, dist, get_finalEventMask());
    const int32_t count = hits.IsNull() ? 0 : hits->GetLength();
    if (count > 1)
    {
        if (s_HitDistanceComparer.IsNull())
            s_HitDistanceComparer = HitComparison::Bind<&CompareHitDistance>();
        // Must run before the first hit is read below, which is taken as the nearest. std::sort is
        // not stable, so hits at equal distance may end up in either order.
        std::sort(hits->Data(), hits->Data() + count, [](const api::RaycastHit& a, const api::RaycastHit& b) {
            return s_HitDistanceComparer->Invoke(a, b) < 0;
        });
    }
    if (count > 0)
    {
        // With no hits the event data keeps the values it came with.
        eventData->worldPosition = hits->Data()[0].m_Point;
        eventData->worldNormal = hits->Data()[0].m_Normal;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const api::RaycastHit& hit = hits->Data()[i];
        RaycastResult result{};
        result.m_GameObject = hit.m_Collider->get_gameObject();
        result.module = zx::Ref<BaseRaycaster>(this);
        result.distance = hit.m_Distance;
        // The list may already hold results from other raycasters, so numbering continues from its
        // length: with 3 entries present, the first hit here gets index 3.
        result.index = static_cast<float>(resultAppendList->Count());
        resultAppendList->Add(result);
    }
}

void PhysicsRaycaster::Describe(zx::ClassBuilder<PhysicsRaycaster>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Camera>());
    b.Attribute<api::AddComponentMenu>("Event/Physics Raycaster");
    b.Constant("kNoEventMaskSet", kNoEventMaskSet);
    b.Field("m_EventCamera", &PhysicsRaycaster::m_EventCamera).Protected();
    b.Field("m_EventMask", &PhysicsRaycaster::m_EventMask).Protected().SerializeField();
    b.Static("<>f__am$cache0", &s_HitDistanceComparer);
    b.Method<&PhysicsRaycaster::get_depth>("get_depth").Virtual();
    b.Method<&PhysicsRaycaster::get_finalEventMask>("get_finalEventMask");
    b.Method<&PhysicsRaycaster::get_eventMask>("get_eventMask");
    b.Method<&PhysicsRaycaster::set_eventMask>("set_eventMask");
}

void Physics2DRaycaster::Raycast(zx::Ref<PointerEventData> eventData, zx::Ref<RaycastResultList> resultAppendList)
{
    zx::Ref<api::Camera> camera = get_eventCamera();
    if (!camera)
        return;
    const api::Vector2 pointer = eventData->position;
    const api::Ray ray = camera->ScreenPointToRay(api::Vector3(pointer.x, pointer.y, 0.0f));
    const float dist = camera->get_farClipPlane() - camera->get_nearClipPlane();
    // Only x and y of the ray reach the 2D cast; its z part is dropped. The hits are then used in
    // the order they are returned, without sorting.
    zx::Ref<zx::Array<api::RaycastHit2D>> hits =
        api::Physics2D::RaycastAll(api::Vector2(ray.m_Origin.x, ray.m_Origin.y),
                                   api::Vector2(ray.m_Direction.x, ray.m_Direction.y), dist, get_finalEventMask());
    const int32_t count = hits.IsNull() ? 0 : hits->GetLength();
    if (count > 0)
    {
        eventData->worldPosition = api::Vector3(hits->Data()[0].m_Point);
        eventData->worldNormal = api::Vector3(hits->Data()[0].m_Normal);
    }
    const api::Vector3 cameraPosition = camera->get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
    {
        const api::RaycastHit2D& hit = hits->Data()[i];
        zx::Ref<api::GameObject> go = hit.m_Collider->get_gameObject();
        zx::Ref<api::SpriteRenderer> sr = go->GetComponent<api::SpriteRenderer>();
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = zx::Ref<BaseRaycaster>(this);
        // Distance is measured from the camera to the hit object's position, not along the ray: a
        // camera at z -10 and an object at z 5 on the same x and y give 15.
        result.distance = api::Vector3::Distance(cameraPosition, hit.get_transform()->get_position());
        result.index = static_cast<float>(resultAppendList->Count());
        // Objects without a sprite renderer report 0 for both sorting values.
        result.sortingLayer = sr ? sr->get_sortingLayerID() : 0;
        result.sortingOrder = sr ? sr->get_sortingOrder() : 0;
        resultAppendList->Add(result);
    }
}

// Registers no fields of its own, as the camera and mask belong to PhysicsRaycaster.
void Physics2DRaycaster::Describe(zx::ClassBuilder<Physics2DRaycaster>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::Camera>());
    b.Attribute<api::AddComponentMenu>("Event/Physics 2D Raycaster");
}
} // namespace api::ui
