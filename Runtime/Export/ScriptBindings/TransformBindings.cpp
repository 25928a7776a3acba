// Native bindings of `VeltoEngine.Transform`: the value properties, the space conversions, looking at a
// point, the parent, the children and the has-changed flag. A parent argument resolves with GetPtr, so
// null and a destroyed transform both mean "no parent".
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Carries a script's reads and writes of a transform over to the engine object. Vectors, rotations
// and matrices cross by reference, with getters filling the caller's struct, while the space
// conversions return their result. Using self through -> or * raises the script's null exception
// for a null or destroyed transform before the engine is called. The has-changed flag is shared by
// its plain accessors and by the call that takes a change, so whoever clears it hides the move
// from the other readers.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Transform>>);

namespace
{
using TransformSelf = ReadOnlyScriptingObjectOfType<Transform>;

void Transform_CUSTOM_INTERNAL_get_position(TransformSelf self, Vector3f& value) { value = self->GetPosition(); }
void Transform_CUSTOM_INTERNAL_set_position(TransformSelf self, const Vector3f& value) { self->SetPosition(value); }
void Transform_CUSTOM_INTERNAL_get_localPosition(TransformSelf self, Vector3f& value) { value = self->GetLocalPosition(); }
void Transform_CUSTOM_INTERNAL_set_localPosition(TransformSelf self, const Vector3f& value) { self->SetLocalPosition(value); }
void Transform_CUSTOM_INTERNAL_get_rotation(TransformSelf self, Quaternionf& value) { value = self->GetRotation(); }
// Script rotations, world and local, go through the Safe setters, and LookAt ends in this same
// one.
void Transform_CUSTOM_INTERNAL_set_rotation(TransformSelf self, const Quaternionf& value) { self->SetRotationSafe(value); }
void Transform_CUSTOM_INTERNAL_get_localRotation(TransformSelf self, Quaternionf& value) { value = self->GetLocalRotation(); }
void Transform_CUSTOM_INTERNAL_set_localRotation(TransformSelf self, const Quaternionf& value)
{
    self->SetLocalRotationSafe(value);
}
void Transform_CUSTOM_INTERNAL_get_localEulerAngles(TransformSelf self, Vector3f& value) { value = self->GetLocalEulerAngles(); }
void Transform_CUSTOM_INTERNAL_set_localEulerAngles(TransformSelf self, const Vector3f& value)
{
    self->SetLocalEulerAngles(value);
}
void Transform_CUSTOM_INTERNAL_get_localScale(TransformSelf self, Vector3f& value) { value = self->GetLocalScale(); }
void Transform_CUSTOM_INTERNAL_set_localScale(TransformSelf self, const Vector3f& value) { self->SetLocalScale(value); }
void Transform_CUSTOM_INTERNAL_get_lossyScale(TransformSelf self, Vector3f& value) { value = self->GetWorldScaleLossy(); }
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(TransformSelf self, Matrix4x4f& value)
{
    value = self->GetWorldToLocalMatrix();
}
void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(TransformSelf self, Matrix4x4f& value)
{
    value = self->GetLocalToWorldMatrix();
}

// The look rotation towards the point; when that has no answer (the direction is zero or along the up
// vector) the rotation that turns the z axis onto the direction, ignoring the up vector.
void Transform_CUSTOM_INTERNAL_CALL_LookAt(TransformSelf self, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    // Resolving once puts the null check ahead of the maths and saves repeating the wrapper lookup
    // for each use.
    Transform& transform = *self;
    const Vector3f direction = worldPosition - transform.GetPosition();
    // Only a start value: either the look rotation or the fallback below replaces it before it is
    // applied.
    Quaternionf rotation = Quaternionf::identity();
    if (!LookRotationToQuaternion(direction, worldUp, &rotation))
    {
        const float length = Magnitude(direction);
        // Written as a negation so that a NaN length returns too. A point no further than 0.00001
        // from the transform gives no usable direction, so the rotation stays as it was.
        if (!(length > 1e-5f))
            return;
        Matrix3x3f m;
        // Dividing by the length makes the direction a unit vector; the test above rules out a
        // zero divisor. From the origin, a point at (0, 5, 0) with up (0, 1, 0) gives (0, 1, 0),
        // so the z axis is turned onto the y axis.
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
        MatrixToQuaternion(m, rotation);
    }
    // The direction was built from world positions, so the result goes to the world rotation, not
    // the local one.
    transform.SetRotationSafe(rotation);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(TransformSelf self, const Vector3f& direction)
{
    return self->TransformDirection(direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(TransformSelf self, const Vector3f& direction)
{
    return self->InverseTransformDirection(direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(TransformSelf self, const Vector3f& position)
{
    return self->TransformPoint(position);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(TransformSelf self, const Vector3f& position)
{
    return self->InverseTransformPoint(position);
}

ScriptingObjectPtr Transform_Get_Custom_PropParentInternal(TransformSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetParent());
}

// The engine refuses cycles and changes during activation; the bindings ignore its answer.
void Transform_Set_Custom_PropParentInternal(TransformSelf self, TransformSelf parent)
{
    // Assigning the property keeps the world position, the same as SetParent with
    // worldPositionStays true.
    self->SetParent(parent.GetPtr(), Transform::kWorldPositionStays);
}

void Transform_CUSTOM_SetParent(TransformSelf self, TransformSelf parent, ScriptingBool worldPositionStays)
{
    // Take a child at (5, 0, 0) with no parent, given a parent at (3, 0, 0) without rotation or
    // scale. Keeping the world position changes its local position to (2, 0, 0); keeping the local
    // one moves it to (8, 0, 0) in the world.
    self->SetParent(parent.GetPtr(), worldPositionStays ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
}

int Transform_Get_Custom_PropChildCount(TransformSelf self)
{
    return self->GetChildrenCount();
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(TransformSelf self, int index)
{
    Transform& transform = *self;
    // The raise ends the call, so GetChild gets only indices from 0 to count - 1. With three
    // children both -1 and 3 raise; with none, every index does.
    if (index < 0 || index >= transform.GetChildrenCount())
        Scripting::RaiseMonoException("Transform child out of bounds");
    return Scripting::ScriptingWrapperFor(&transform.GetChild(index));
}

void Transform_CUSTOM_SetAsFirstSibling(TransformSelf self)
{
    self->SetAsFirstSibling();
}

ScriptingBool Transform_Get_Custom_PropHasChanged(TransformSelf self)
{
    return self->GetHasChanged();
}

void Transform_Set_Custom_PropHasChanged(TransformSelf self, ScriptingBool value)
{
    self->SetHasChanged(value != 0);
}

int64_t Transform_CUSTOM_Internal_GetChangeStamp(TransformSelf self)
{
    // Reads the stamp without touching the has-changed flag, so a caller can compare stamps and
    // leave the flag to others.
    return static_cast<int64_t>(self->GetChangeStamp());
}

// A moved transform's flag, matrix and stamp in one crossing, for callers that follow moves every frame.
int64_t Transform_CUSTOM_Internal_TakeChangedLocalToWorld(TransformSelf self, Matrix4x4f& localToWorld)
{
    Transform& transform = *self;
    // An unmoved transform returns 0 and leaves localToWorld as the caller passed it, so the
    // result must be tested before the matrix is used.
    if (!transform.GetHasChanged())
        return 0;
    // Clearing the flag takes the move: a second call before the next change returns 0, and a
    // script polling the has-changed property no longer sees it either.
    transform.SetHasChanged(false);
    localToWorld = transform.GetLocalToWorldMatrix();
    return static_cast<int64_t>(transform.GetChangeStamp());
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/TransformInternalCalls.inc"
#undef INTERNAL_CALL
