// Native bindings of the script-facing 2D physics classes: the queries of `Physics2D` and the members of the
// bodies, colliders and joints. Every component binding resolves its object first, so a destroyed component
// throws before anything changes.
#include <cstddef>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// The script `RaycastHit2D`: the native record with the collider pointer replaced by its script object.
struct ScriptingRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObjectPtr collider;
};
static_assert(sizeof(ScriptingRaycastHit2D) == sizeof(RaycastHit2D));
static_assert(offsetof(ScriptingRaycastHit2D, collider) == offsetof(RaycastHit2D, collider));

constexpr int kCollider2DClassID = 53;

// Turns a native hit, in place, into its script form.
void WrapCollider(RaycastHit2D& hit)
{
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(hit.collider);
    reinterpret_cast<ScriptingRaycastHit2D&>(hit).collider = wrapper;
}

ScriptingArrayPtr CreateManagedRaycastArrayFromNative(const RaycastHit2D* hits, int count)
{
    ScriptingClassPtr klass = GetMonoManager().GetCommonClasses().raycastHit2D;
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ScriptingRaycastHit2D), count);
    for (int i = 0; i < count; ++i)
    {
        ScriptingRaycastHit2D* element = static_cast<ScriptingRaycastHit2D*>(
            scripting_array_element_ptr(array, i, sizeof(ScriptingRaycastHit2D)));
        element->centroid = hits[i].centroid;
        element->point = hits[i].point;
        element->normal = hits[i].normal;
        element->distance = hits[i].distance;
        element->fraction = hits[i].fraction;
        element->collider = Scripting::ScriptingWrapperFor(hits[i].collider);
    }
    return array;
}

ScriptingBool Physics2D_CUSTOM_GetIgnoreLayerCollision(int layer1, int layer2)
{
    return GetPhysics2DSettings().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                                     int layerMask, float minDepth, float maxDepth, RaycastHit2D& hit)
{
    if (Physics2DQueries::Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, &hit, 1) == 1)
        WrapCollider(hit);
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction,
                                                            float distance, int layerMask, float minDepth,
                                                            float maxDepth)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    const int count =
        Physics2DQueries::RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, &hits);
    return CreateManagedRaycastArrayFromNative(hits.data(), count);
}

int Physics2D_CUSTOM_INTERNAL_CALL_GetRayIntersectionNonAlloc(const Ray& ray, ScriptingArrayPtr results,
                                                              float distance, int layerMask)
{
    // A null array counts as empty.
    const int room = results ? static_cast<int>(GetScriptingArraySize(results)) : 0;
    if (room <= 0)
        return 0;
    RaycastHit2D* hits =
        static_cast<RaycastHit2D*>(scripting_array_element_ptr(results, 0, sizeof(ScriptingRaycastHit2D)));
    const int count = Physics2DQueries::GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, layerMask,
                                                           hits, room);
    for (int i = 0; i < count; ++i)
        WrapCollider(hits[i]);
    return count;
}

ScriptingObjectPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(const Vector2f& point, int layerMask, float minDepth,
                                                               float maxDepth)
{
    return Scripting::ScriptingWrapperFor(
        Physics2DQueries::OverlapPoint(point, layerMask, minDepth, maxDepth));
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(const Vector2f& point, int layerMask, float minDepth,
                                                                 float maxDepth)
{
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    const int count = Physics2DQueries::OverlapPointAll(point, layerMask, minDepth, maxDepth, &colliders);
    dynamic_array<ScriptingObjectPtr> wrappers(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
        wrappers.push_back(Scripting::ScriptingWrapperFor(colliders[i]));
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        wrappers.data(), count, GetMonoManager().ClassIDToScriptingClass(kCollider2DClassID));
}

ScriptingObjectPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapCircle(const Vector2f& point, float radius, int layerMask,
                                                                float minDepth, float maxDepth)
{
    return Scripting::ScriptingWrapperFor(
        Physics2DQueries::OverlapCircle(point, radius, layerMask, minDepth, maxDepth));
}

using BodySelf = ReadOnlyScriptingObjectOfType<Rigidbody2D>;
using ColliderSelf = ReadOnlyScriptingObjectOfType<Collider2D>;
using CircleSelf = ReadOnlyScriptingObjectOfType<CircleCollider2D>;
using BoxSelf = ReadOnlyScriptingObjectOfType<BoxCollider2D>;
using JointSelf = ReadOnlyScriptingObjectOfType<Joint2D>;
using AnchoredSelf = ReadOnlyScriptingObjectOfType<AnchoredJoint2D>;
using SpringSelf = ReadOnlyScriptingObjectOfType<SpringJoint2D>;

void Rigidbody2D_CUSTOM_INTERNAL_set_velocity(BodySelf self, const Vector2f& value)
{
    self->SetVelocity(value);
}

void Rigidbody2D_Set_Custom_PropAngularVelocity(BodySelf self, float value)
{
    self->SetAngularVelocity(value);
}

void Rigidbody2D_Set_Custom_PropMass(BodySelf self, float value)
{
    self->SetMass(value);
}

void Rigidbody2D_Set_Custom_PropGravityScale(BodySelf self, float value)
{
    self->SetGravityScale(value);
}

void Rigidbody2D_Set_Custom_PropIsKinematic(BodySelf self, ScriptingBool value)
{
    self->SetIsKinematic(value != 0);
}

void Rigidbody2D_Set_Custom_PropFixedAngle(BodySelf self, ScriptingBool value)
{
    self->SetFixedAngle(value != 0);
}

void Rigidbody2D_CUSTOM_WakeUp(BodySelf self)
{
    self->SetSleeping(false);
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce(BodySelf self, const Vector2f& force, int mode)
{
    self->AddForce(force, static_cast<ForceMode2D>(mode));
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition(BodySelf self, const Vector2f& force,
                                                         const Vector2f& position, int mode)
{
    self->AddForceAtPosition(force, position, static_cast<ForceMode2D>(mode));
}

void Rigidbody2D_CUSTOM_AddTorque(BodySelf self, float torque, int mode)
{
    self->AddTorque(torque, static_cast<ForceMode2D>(mode));
}

void Collider2D_Set_Custom_PropIsTrigger(ColliderSelf self, ScriptingBool value)
{
    self->SetIsTrigger(value != 0);
}

ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ColliderSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetRigidbody());
}

void Collider2D_Set_Custom_PropSharedMaterial(ColliderSelf self, ReadOnlyScriptingObjectOfType<PhysicsMaterial2D> material)
{
    Collider2D& collider = *self;
    collider.SetMaterial(material);
}

float CircleCollider2D_Get_Custom_PropRadius(CircleSelf self)
{
    return self->GetRadius();
}

void CircleCollider2D_Set_Custom_PropRadius(CircleSelf self, float value)
{
    self->SetRadius(value);
}

void BoxCollider2D_CUSTOM_INTERNAL_set_center(BoxSelf self, const Vector2f& value)
{
    self->SetCenter(value);
}

void BoxCollider2D_CUSTOM_INTERNAL_set_size(BoxSelf self, const Vector2f& value)
{
    self->SetSize(value);
}

void Joint2D_Set_Custom_PropConnectedBody(JointSelf self, BodySelf body)
{
    Joint2D& joint = *self;
    joint.SetConnectedBody(body);
}

void Joint2D_Set_Custom_PropCollideConnected(JointSelf self, ScriptingBool value)
{
    self->SetCollideConnected(value != 0);
}

void AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(AnchoredSelf self, Vector2f& value)
{
    value = self->GetConnectedAnchor();
}

void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(AnchoredSelf self, const Vector2f& value)
{
    self->SetConnectedAnchor(value);
}

void SpringJoint2D_Set_Custom_PropDistance(SpringSelf self, float value)
{
    self->SetDistance(value);
}

void SpringJoint2D_Set_Custom_PropDampingRatio(SpringSelf self, float value)
{
    self->SetDampingRatio(value);
}

void SpringJoint2D_Set_Custom_PropFrequency(SpringSelf self, float value)
{
    self->SetFrequency(value);
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Physics2D/ScriptBindings/Physics2DInternalCalls.inc"
#undef INTERNAL_CALL
