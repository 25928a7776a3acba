// Script forms of ray hits and collision records, written through mirrors of the script classes' layouts.
#include "Runtime/Dynamics/ScriptingPhysicsRecords.h"

#include <cstddef>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

namespace
{
// The script `RaycastHit`: the native record with a script object in the collider slot.
struct ScriptingRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    ScriptingObjectPtr collider;
};
// WrapRaycastHitCollider and SetRaycastHitScriptCollider view a native RaycastHit as this mirror
// and write its collider slot in place. That holds only while both structs have the same size and
// the slot sits at the same offset, so a layout change in either one has to be repeated in the
// other.
static_assert(sizeof(ScriptingRaycastHit) == sizeof(RaycastHit));
static_assert(offsetof(ScriptingRaycastHit, collider) == offsetof(RaycastHit, collider));

struct ScriptingContactPoint
{
    Vector3f point;
    Vector3f normal;
    ScriptingObjectPtr thisCollider;
    ScriptingObjectPtr otherCollider;
};

// The script `Collision` object: header, then its fields in declaration order.
struct ScriptingCollision
{
    void* header[2];
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};

// Null when there is no Mono manager. Callers test this first and then the single class they need,
// since a class entry can be null too.
CommonScriptingClasses* Classes()
{
    MonoManager* mono = GetMonoManagerPtr();
    return mono ? &mono->GetCommonClasses() : nullptr;
}
} // namespace

void WrapRaycastHitCollider(RaycastHit& hit)
{
    // The wrapper is looked up before the slot is written because both views share the same bytes.
    // Afterwards hit.collider no longer holds a native pointer: it must not be dereferenced as a
    // Collider or passed through here a second time.
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(hit.collider);
    reinterpret_cast<ScriptingRaycastHit&>(hit).collider = wrapper;
}

void SetRaycastHitScriptCollider(RaycastHit& hit, ScriptingObjectPtr collider)
{
    reinterpret_cast<ScriptingRaycastHit&>(hit).collider = collider;
}

namespace
{
// Does no bounds check: the caller guarantees that the array has at least `count` elements of the
// mirror's size. A count of 0 leaves the array as it is.
void WriteRaycastHits(const RaycastHit* hits, int count, ScriptingArrayPtr array)
{
    for (int i = 0; i < count; ++i)
    {
        ScriptingRaycastHit& target =
            *static_cast<ScriptingRaycastHit*>(scripting_array_element_ptr(array, i, sizeof(ScriptingRaycastHit)));
        target.point = hits[i].point;
        target.normal = hits[i].normal;
        target.faceID = int32_t(hits[i].faceID);
        target.distance = hits[i].distance;
        target.uv = hits[i].barycentricCoordinate;
        target.collider = Scripting::ScriptingWrapperFor(hits[i].collider);
    }
}
} // namespace

ScriptingArrayPtr ConvertNativeRaycastHitsToManaged(const RaycastHit* hits, int count)
{
    CommonScriptingClasses* classes = Classes();
    if (!classes || !classes->raycastHit)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(classes->raycastHit, sizeof(ScriptingRaycastHit), uintptr_t(count));
    WriteRaycastHits(hits, count, array);
    return array;
}

int CopyNativeRaycastHitsToManaged(const RaycastHit* hits, int count, ScriptingArrayPtr& array)
{
    // An array of length 8 with 3 hits is reused: elements 0 to 2 are written and 3 to 7 keep
    // their old contents, so the caller must go by the returned count. A null array, or one of
    // length 2, is replaced by a new array of exactly 3.
    if (array && scripting_array_length(array) >= uintptr_t(count))
    {
        WriteRaycastHits(hits, count, array);
        return count;
    }
    array = ConvertNativeRaycastHitsToManaged(hits, count);
    return array ? count : 0;
}

ScriptingObjectPtr ConvertContactToMono(const Collision& collision)
{
    CommonScriptingClasses* classes = Classes();
    // Both classes are checked before anything is allocated, so a missing one yields null and no
    // half-filled object.
    if (!classes || !classes->collision || !classes->contactPoint)
        return nullptr;
    // The receiver stands on side 1 when the record is flipped; it sees the other side.
    const int self = collision.flipped ? 1 : 0;
    const int other = 1 - self;
    // The record holds side 0's velocity minus side 1's. If side 0 moves at (3, 0, 0) and side 1
    // rests, side 0 as receiver gets (-3, 0, 0) and side 1, the flipped case, gets (3, 0, 0).
    const Vector3f relative = collision.flipped ? collision.relativeVelocity : -collision.relativeVelocity;

    const int count = int(collision.contacts.size());
    ScriptingArrayPtr contacts = scripting_array_new(classes->contactPoint, sizeof(ScriptingContactPoint), uintptr_t(count));
    for (int i = 0; i < count; ++i)
    {
        const ContactPoint& source = collision.contacts[size_t(i)];
        ScriptingContactPoint& target =
            *static_cast<ScriptingContactPoint*>(scripting_array_element_ptr(contacts, i, sizeof(ScriptingContactPoint)));
        target.point = source.point;
        // The sign rule is the reverse of the velocity's: the recorded normal already suits side 0
        // and is negated for side 1.
        target.normal = collision.flipped ? -source.normal : source.normal;
        target.thisCollider = Scripting::ScriptingWrapperFor(source.collider[self]);
        target.otherCollider = Scripting::ScriptingWrapperFor(source.collider[other]);
    }

    ScriptingObjectPtr object = scripting_object_new(classes->collision);
    ScriptingCollision& record = *reinterpret_cast<ScriptingCollision*>(object);
    record.relativeVelocity = relative;
    record.rigidbody = Scripting::ScriptingWrapperFor(collision.rigidbody[other]);
    record.collider = Scripting::ScriptingWrapperFor(collision.collider[other]);
    record.contacts = contacts;
    return object;
}

ScriptingCollisionLayout GetScriptingCollisionLayout()
{
    // Measured from the start of the object, so the two header pointers count. With 8-byte
    // pointers and a 12-byte Vector3f the values are 16, 32, 40 and 48; the 4 bytes after the
    // velocity are padding.
    return {int(offsetof(ScriptingCollision, relativeVelocity)), int(offsetof(ScriptingCollision, rigidbody)),
            int(offsetof(ScriptingCollision, collider)), int(offsetof(ScriptingCollision, contacts))};
}
