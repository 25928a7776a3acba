// The script `Collision2D` a 2D collision message carries, built from the receiver's view of the pair
// record: the other party's body and collider, one `ContactPoint2D` per manifold point.
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Platform/Zentrix/Metadata.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// The script records as laid out in memory; the script classes' field metadata must agree (tested).
struct ScriptingContactPoint2D
{
    // Field order and types are the contract here: elements are written through this struct
    // straight into the script array's memory.
    Vector2f point;
    Vector2f normal;
    ScriptingObjectPtr collider;
    ScriptingObjectPtr otherCollider;
};

struct ScriptingCollision2DFields
{
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
    Vector2f relativeVelocity;
};
} // namespace

// Works from the view instead of the raw record, so "collider" is the other party and
// "otherCollider" the receiver's own. Returns null when the manager, either script class or the
// new object is not available.
ScriptingObjectPtr ConvertCollision2DToScripting(const Collision2D& record)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    CommonScriptingClasses& classes = manager->GetCommonClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;

    const Collision2DView view = MakeCollision2DView(record);
    ScriptingObjectPtr collider = Scripting::ScriptingWrapperFor(view.collider);
    ScriptingObjectPtr otherCollider = Scripting::ScriptingWrapperFor(view.contactOtherCollider);
    // The count sizes the array and bounds reads from view.points, so it is held between 0 and the
    // manifold's capacity. Box2D manifolds hold two points: a count of 3 gives 2, and -1 gives an
    // empty array.
    const int count = view.contactCount < 0 ? 0 : view.contactCount > b2_maxManifoldPoints ? b2_maxManifoldPoints
                                                                                            : view.contactCount;
    ScriptingArrayPtr contacts =
        scripting_array_new(classes.contactPoint2D, sizeof(ScriptingContactPoint2D), static_cast<uintptr_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // The element size must equal the one given at allocation, or the writes would land
        // between elements.
        ScriptingContactPoint2D* contact = static_cast<ScriptingContactPoint2D*>(
            scripting_array_element_ptr(contacts, i, sizeof(ScriptingContactPoint2D)));
        contact->point = view.points[i];
        // A manifold has a single normal, so every contact repeats it along with the same two
        // wrappers.
        contact->normal = view.normal;
        contact->collider = collider;
        contact->otherCollider = otherCollider;
    }

    ScriptingObjectPtr object = scripting_object_new(classes.collision2D);
    if (object == nullptr)
        return nullptr;
    // The fields start right after the object header, so the struct is laid over the memory at
    // that offset.
    ScriptingCollision2DFields* fields =
        reinterpret_cast<ScriptingCollision2DFields*>(reinterpret_cast<char*>(object) + zx::kObjectHeaderSize);
    fields->rigidbody = Scripting::ScriptingWrapperFor(view.rigidbody);
    fields->collider = collider;
    fields->contacts = contacts;
    fields->relativeVelocity = view.relativeVelocity;
    return object;
}
