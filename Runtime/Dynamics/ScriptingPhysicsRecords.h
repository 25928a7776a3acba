// The script forms of the physics records: a ray hit with its collider as a script object, arrays of hits,
// and the script `Collision` a collision message hands to one receiver. The script classes are the host's
// common classes; their field layouts match the mirrors here.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

struct RaycastHit;
struct Collision;

// Replaces, in place, the hit's native collider pointer with the collider's script object.
void WrapRaycastHitCollider(RaycastHit& hit);
// Stores a script object in the hit's collider slot.
void SetRaycastHitScriptCollider(RaycastHit& hit, ScriptingObjectPtr collider);
// A new script `RaycastHit` array with the hits in order, colliders as script objects; empty, never null.
ScriptingArrayPtr ConvertNativeRaycastHitsToManaged(const RaycastHit* hits, int count);
// The same hits written from the start of `array` when it holds them all (entries past `count` untouched);
// otherwise `array` becomes the new array ConvertNativeRaycastHitsToManaged makes (null when it makes none,
// and the count is then 0). Returns the count.
int CopyNativeRaycastHitsToManaged(const RaycastHit* hits, int count, ScriptingArrayPtr& array);
// The script `Collision` of a recorded contact for the side the record names as its receiver: the other
// side's body and collider, the other side's velocity minus the receiver's, the contacts seen from the
// receiver. Null when the host has no `Collision` class.
ScriptingObjectPtr ConvertContactToMono(const Collision& collision);

// Offsets of the script `Collision` fields after the object header, as the mirror lays them out (tests
// compare them with the registered class).
struct ScriptingCollisionLayout
{
    int relativeVelocity;
    int rigidbody;
    int collider;
    int contacts;
};
ScriptingCollisionLayout GetScriptingCollisionLayout();
