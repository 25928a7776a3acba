// Native bindings of `Camera`: the projection settings through the camera's setters, the viewport and
// target, the point conversions, the main-camera lookup and the filling of a script array with every
// registered camera.
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Forwards the script camera's property and method calls to the native Camera, and gives scripts
// the main camera and the full camera list. Most functions are one-line calls that convert types
// at the border: script booleans, signed masks, enum values and object wrappers. The list
// functions work on the render manager's onscreen and offscreen lists instead of one camera; a
// script first asks for the count, then passes an array at least that long to be filled. The
// assertion stops the build if the self argument could no longer be passed as a single pointer.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Camera>>);

namespace
{
using CameraSelf = ReadOnlyScriptingObjectOfType<Camera>;

float Camera_Get_Custom_PropFieldOfView(CameraSelf self) { return self->GetFov(); }
void Camera_Set_Custom_PropFieldOfView(CameraSelf self, float value) { self->SetFov(value); }
float Camera_Get_Custom_PropNearClipPlane(CameraSelf self) { return self->GetNear(); }
void Camera_Set_Custom_PropNearClipPlane(CameraSelf self, float value) { self->SetNear(value); }
float Camera_Get_Custom_PropFarClipPlane(CameraSelf self) { return self->GetFar(); }
void Camera_Set_Custom_PropFarClipPlane(CameraSelf self, float value) { self->SetFar(value); }
float Camera_Get_Custom_PropOrthographicSize(CameraSelf self) { return self->GetOrthographicSize(); }
void Camera_Set_Custom_PropOrthographicSize(CameraSelf self, float value) { self->SetOrthographicSize(value); }
ScriptingBool Camera_Get_Custom_PropOrthographic(CameraSelf self) { return self->GetOrthographic(); }
// ScriptingBool is a number rather than a bool, so any non-zero value is taken as true.
void Camera_Set_Custom_PropOrthographic(CameraSelf self, ScriptingBool value) { self->SetOrthographic(value != 0); }
int Camera_Get_Custom_PropTransparencySortMode(CameraSelf self) { return self->GetSortMode(); }
// Stored as it is: the sort mode changes no matrix.
void Camera_Set_Custom_PropTransparencySortMode(CameraSelf self, int value)
{
    self->SetSortMode(Camera::SortMode(value));
}
float Camera_Get_Custom_PropDepth(CameraSelf self) { return self->GetDepth(); }
void Camera_Set_Custom_PropDepth(CameraSelf self, float value) { self->SetDepth(value); }
// Masks are unsigned in the engine and signed in scripts; the casts keep the bits, so a mask with
// all 32 bits set reads as -1 and can be written back as -1.
int Camera_Get_Custom_PropCullingMask(CameraSelf self) { return int(self->GetCullingMask()); }
void Camera_Set_Custom_PropCullingMask(CameraSelf self, int value) { self->SetCullingMask(uint32_t(value)); }
int Camera_Get_Custom_PropEventMask(CameraSelf self) { return int(self->GetEventMask()); }
void Camera_Set_Custom_PropEventMask(CameraSelf self, int value) { self->SetEventMask(uint32_t(value)); }
void Camera_CUSTOM_INTERNAL_set_backgroundColor(CameraSelf self, const ColorRGBAf& value)
{
    self->SetBackgroundColor(value);
}
// The rect pair works in normalised viewport units, while pixelRect below returns the computed
// camera rectangle.
void Camera_CUSTOM_INTERNAL_get_rect(CameraSelf self, Rectf& value) { value = self->GetNormalizedViewportRect(); }
void Camera_CUSTOM_INTERNAL_set_rect(CameraSelf self, const Rectf& value) { self->SetNormalizedViewportRect(value); }
void Camera_CUSTOM_INTERNAL_get_pixelRect(CameraSelf self, Rectf& value) { value = self->GetCameraRect(true); }

ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(CameraSelf self)
{
    // Scripts hold wrappers, not native pointers, so the native texture is turned into its script
    // object here.
    return Scripting::ScriptingWrapperFor(self->GetTargetTexture());
}
// A destroyed texture or an object of another class resolves to null and clears the target.
void Camera_Set_Custom_PropTargetTexture(CameraSelf self, ScriptingObjectOfType<RenderTexture> value)
{
    self->SetTargetTexture(value.GetPtr());
}
int Camera_Get_Custom_PropClearFlags(CameraSelf self) { return int(self->GetClearFlags()); }
// The number from the script is passed on without a range check at this level.
void Camera_Set_Custom_PropClearFlags(CameraSelf self, int value) { self->SetClearFlags(uint32_t(value)); }

Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(CameraSelf self, const Vector3f& position)
{
    return self->WorldToScreenPoint(position);
}
Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(CameraSelf self, const Vector3f& position)
{
    return self->WorldToViewportPoint(position);
}
Vector3f Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(CameraSelf self, const Vector3f& position)
{
    return self->ViewportToWorldPoint(position);
}
Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(CameraSelf self, const Vector3f& position)
{
    return self->ScreenToWorldPoint(position);
}
Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(CameraSelf self, const Vector3f& position)
{
    return self->ScreenToViewportPoint(position);
}
// The ray goes through the screen point; its depth plays no part.
Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(CameraSelf self, const Vector3f& position)
{
    return self->ScreenPointToRay(Vector2f(position.x, position.y));
}

ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    return Scripting::ScriptingWrapperFor(FindMainCamera());
}

// Counts by walking the list, so the cost grows with the number of cameras.
int CameraListCount(const RenderManager::CameraContainer& list)
{
    int count = 0;
    for (auto it = list.begin(); it != list.end(); ++it)
        ++count;
    return count;
}

// Must count the same two lists that Camera_CUSTOM_GetAllCameras fills from, since that function
// uses it as the required length.
int Camera_Get_Custom_PropAllCamerasCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    // Without a render manager there are no cameras to report.
    if (manager == nullptr)
        return 0;
    return CameraListCount(manager->GetOffscreenCameras()) + CameraListCount(manager->GetOnscreenCameras());
}

// Onscreen cameras come first, then offscreen ones, then nulls. With 2 onscreen, 1 offscreen and a
// length of 5, slots 0 and 1 take the onscreen cameras, slot 2 the offscreen one, slots 3 and 4
// become null, and 3 is returned.
int Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        Scripting::RaiseNullException("(null)");
    const int needed = Camera_Get_Custom_PropAllCamerasCount();
    const int length = int(scripting_array_length(cameras));
    // A longer array is accepted; a shorter one is refused before any element is written, which
    // keeps the index in the loops below inside the array.
    if (length < needed)
        Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of "
                                          "cameras. Use Camera.allCamerasCount to get the needed size.");
    const RenderManager* manager = GetRenderManagerPtr();
    // In this case the needed size was 0, so an array of any length gets here and is left as it
    // was.
    if (manager == nullptr)
        return 0;
    int index = 0;
    // The index moves on for each entry, whatever it resolves to, so the result agrees with the
    // count; callers should test elements for null.
    for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
        Scripting::SetScriptingArrayObjectElementImpl(cameras, index++, Scripting::ScriptingWrapperFor(entry.Resolve()));
    const int onScreen = index;
    // Clears everything behind the onscreen cameras; the offscreen loop then writes over the first
    // of these slots.
    for (int i = index; i < length; ++i)
        Scripting::SetScriptingArrayObjectElementImpl(cameras, i, nullptr);
    for (const PPtr<Camera>& entry : manager->GetOffscreenCameras())
        Scripting::SetScriptingArrayObjectElementImpl(cameras, index++, Scripting::ScriptingWrapperFor(entry.Resolve()));
    // Removes leftovers of an earlier fill, so a reused array holds no old cameras past the
    // returned count.
    for (int i = index; i < length; ++i)
        Scripting::SetScriptingArrayObjectElementImpl(cameras, i, nullptr);
    // Equals index, the number of slots written from both lists.
    return onScreen + (index - onScreen);
}
} // namespace

// The included list is expanded with this macro to register the functions above, so it must come
// after their definitions; the macro is removed again afterwards.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Camera/ScriptBindings/CameraInternalCalls.inc"
#undef INTERNAL_CALL
