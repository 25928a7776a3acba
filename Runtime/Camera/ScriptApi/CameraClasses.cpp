// `Camera`: the stubs of its internal calls and the registration of the camera module's script classes.
#include "Runtime/Camera/ScriptApi/CameraClasses.h"

#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Camera/ScriptApi/SendMouseEvents.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;
// Both enumerations and the class below are registered under this one image name, taken from the
// shared engine constant so that they land beside the types of the other modules.
const char* const kCameraImage = zx::kEngineImageName;

// One slot per internal call, keyed by text of the form `Namespace.Class::Method(parameter
// types)`. The C++ function type is given separately, at the `Get<...>()` that uses the slot, and
// the compiler cannot compare the two. When a parameter changes in one place the other has to
// follow, or the arguments go out under the wrong signature.
ScriptCall s_CamGetFieldOfView("VeltoEngine.Camera::get_fieldOfView()");
ScriptCall s_CamSetFieldOfView("VeltoEngine.Camera::set_fieldOfView(System.Single)");
ScriptCall s_CamGetNearClipPlane("VeltoEngine.Camera::get_nearClipPlane()");
ScriptCall s_CamSetNearClipPlane("VeltoEngine.Camera::set_nearClipPlane(System.Single)");
ScriptCall s_CamGetFarClipPlane("VeltoEngine.Camera::get_farClipPlane()");
ScriptCall s_CamSetFarClipPlane("VeltoEngine.Camera::set_farClipPlane(System.Single)");
ScriptCall s_CamGetOrthographicSize("VeltoEngine.Camera::get_orthographicSize()");
ScriptCall s_CamSetOrthographicSize("VeltoEngine.Camera::set_orthographicSize(System.Single)");
// `isOrthoGraphic` reads through this slot too.
ScriptCall s_CamGetOrthographic("VeltoEngine.Camera::get_orthographic()");
ScriptCall s_CamSetOrthographic("VeltoEngine.Camera::set_orthographic(System.Boolean)");
ScriptCall s_CamGetSortMode("VeltoEngine.Camera::get_transparencySortMode()");
ScriptCall s_CamSetSortMode("VeltoEngine.Camera::set_transparencySortMode(VeltoEngine.TransparencySortMode)");
ScriptCall s_CamGetDepth("VeltoEngine.Camera::get_depth()");
ScriptCall s_CamSetDepth("VeltoEngine.Camera::set_depth(System.Single)");
ScriptCall s_CamGetCullingMask("VeltoEngine.Camera::get_cullingMask()");
ScriptCall s_CamSetCullingMask("VeltoEngine.Camera::set_cullingMask(System.Int32)");
ScriptCall s_CamGetEventMask("VeltoEngine.Camera::get_eventMask()");
ScriptCall s_CamSetEventMask("VeltoEngine.Camera::set_eventMask(System.Int32)");
// Structs travel by reference, shown by the `&` in the text. That holds for the getters too: they
// return nothing and write their result through the argument.
ScriptCall s_CamSetBackgroundColor("VeltoEngine.Camera::INTERNAL_set_backgroundColor(VeltoEngine.Color&)");
ScriptCall s_CamGetRect("VeltoEngine.Camera::INTERNAL_get_rect(VeltoEngine.Rect&)");
ScriptCall s_CamSetRect("VeltoEngine.Camera::INTERNAL_set_rect(VeltoEngine.Rect&)");
ScriptCall s_CamGetPixelRect("VeltoEngine.Camera::INTERNAL_get_pixelRect(VeltoEngine.Rect&)");
ScriptCall s_CamGetTargetTexture("VeltoEngine.Camera::get_targetTexture()");
ScriptCall s_CamSetTargetTexture("VeltoEngine.Camera::set_targetTexture(VeltoEngine.RenderTexture)");
ScriptCall s_CamGetClearFlags("VeltoEngine.Camera::get_clearFlags()");
ScriptCall s_CamSetClearFlags("VeltoEngine.Camera::set_clearFlags(VeltoEngine.CameraClearFlags)");
// The conversions are static, so the camera is written out as the first parameter. The instance
// calls above leave it out of the text, yet their C++ signatures still pass it first:
// `get_depth()` is called as `float (*)(Obj)`.
ScriptCall s_CamWorldToScreen(
    "VeltoEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(VeltoEngine.Camera,VeltoEngine.Vector3&)");
ScriptCall s_CamWorldToViewport(
    "VeltoEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(VeltoEngine.Camera,VeltoEngine.Vector3&)");
ScriptCall s_CamViewportToWorld(
    "VeltoEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(VeltoEngine.Camera,VeltoEngine.Vector3&)");
ScriptCall s_CamScreenToWorld(
    "VeltoEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(VeltoEngine.Camera,VeltoEngine.Vector3&)");
ScriptCall s_CamScreenToViewport(
    "VeltoEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(VeltoEngine.Camera,VeltoEngine.Vector3&)");
ScriptCall s_CamScreenPointToRay(
    "VeltoEngine.Camera::INTERNAL_CALL_ScreenPointToRay(VeltoEngine.Camera,VeltoEngine.Vector3&)");
// These three belong to no single camera, so their C++ signatures carry no leading object.
ScriptCall s_CamGetMain("VeltoEngine.Camera::get_main()");
ScriptCall s_CamGetAllCamerasCount("VeltoEngine.Camera::get_allCamerasCount()");
ScriptCall s_CamGetAllCameras("VeltoEngine.Camera::GetAllCameras(VeltoEngine.Camera[])");

// `V` appears only in the return type, so each caller has to name it. It is the raw type that
// crosses the call, not the one scripts see: `uint8_t` for a bool, `int32_t` for an enumeration,
// `Obj` for an object reference. The caller converts afterwards.
template<class V>
V CameraGet(ScriptCall& call, Obj self)
{
    return call.Get<V (*)(Obj)>()(self);
}
// `V` is normally deduced from `value`, so the type of the argument decides the signature: a float
// gives `void (*)(Obj, float)`. Passing an argument of another width would silently select another
// signature, which is why some callers cast or name `V`.
template<class V>
void CameraSet(ScriptCall& call, Obj self, V value)
{
    call.Get<void (*)(Obj, V)>()(self, value);
}
// Shared by the five conversions that return a `Vector3`. `position` goes on by reference, so the
// callee sees the very vector that was handed in. The public wrappers take theirs by value and
// pass that copy, which keeps the script caller's own vector out of reach.
Vector3 CameraConvert(ScriptCall& call, zx::Ref<Camera> self, Vector3& position)
{
    return call.Get<Vector3 (*)(Obj, Vector3&)>()(self.GetObject(), position);
}
} // namespace

float Camera::get_fieldOfView() { return CameraGet<float>(s_CamGetFieldOfView, this); }
void Camera::set_fieldOfView(float value) { CameraSet(s_CamSetFieldOfView, this, value); }
float Camera::get_nearClipPlane() { return CameraGet<float>(s_CamGetNearClipPlane, this); }
void Camera::set_nearClipPlane(float value) { CameraSet(s_CamSetNearClipPlane, this, value); }
float Camera::get_farClipPlane() { return CameraGet<float>(s_CamGetFarClipPlane, this); }
void Camera::set_farClipPlane(float value) { CameraSet(s_CamSetFarClipPlane, this, value); }
float Camera::get_orthographicSize() { return CameraGet<float>(s_CamGetOrthographicSize, this); }
void Camera::set_orthographicSize(float value) { CameraSet(s_CamSetOrthographicSize, this, value); }
// The flag comes back as one byte. Comparing with zero turns every nonzero byte into true, where a
// direct read as bool would rely on the byte being exactly 0 or 1.
bool Camera::get_orthographic() { return CameraGet<uint8_t>(s_CamGetOrthographic, this) != 0; }
// `uint8_t` must be named here: `value ? 1 : 0` is an int, so deduction would pick a four-byte
// parameter instead of the one-byte flag that the getter reads back.
void Camera::set_orthographic(bool value) { CameraSet<uint8_t>(s_CamSetOrthographic, this, value ? 1 : 0); }
TransparencySortMode Camera::get_transparencySortMode()
{
    // The cast does not check the range, so a number outside the enumeration passes through
    // unchanged. 2 comes out as `Orthographic`.
    return TransparencySortMode(CameraGet<int32_t>(s_CamGetSortMode, this));
}
void Camera::set_transparencySortMode(TransparencySortMode value)
{
    // Casting first makes `V` deduce as `int32_t`, the type the getter uses. Without the cast the
    // enumeration itself would become the parameter type.
    CameraSet(s_CamSetSortMode, this, int32_t(value));
}
float Camera::get_depth() { return CameraGet<float>(s_CamGetDepth, this); }
void Camera::set_depth(float value) { CameraSet(s_CamSetDepth, this, value); }
int32_t Camera::get_cullingMask() { return CameraGet<int32_t>(s_CamGetCullingMask, this); }
void Camera::set_cullingMask(int32_t value) { CameraSet(s_CamSetCullingMask, this, value); }
int32_t Camera::get_eventMask() { return CameraGet<int32_t>(s_CamGetEventMask, this); }
void Camera::set_eventMask(int32_t value) { CameraSet(s_CamSetEventMask, this, value); }
void Camera::INTERNAL_set_backgroundColor(Color& value)
{
    // Called directly because `CameraSet` would deduce a plain `Color` and pass it by value, while
    // this slot expects a reference.
    s_CamSetBackgroundColor.Get<void (*)(Obj, Color&)>()(this, value);
}
Rect Camera::get_rect()
{
    // The rectangle is a local whose contents come from the internal call. The script receives a
    // copy, so editing it does not move the camera's rectangle until it is given to `set_rect`.
    Rect value;
    INTERNAL_get_rect(value);
    return value;
}
void Camera::INTERNAL_get_rect(Rect& value) { s_CamGetRect.Get<void (*)(Obj, Rect&)>()(this, value); }
void Camera::INTERNAL_set_rect(Rect& value) { s_CamSetRect.Get<void (*)(Obj, Rect&)>()(this, value); }
Rect Camera::get_pixelRect()
{
    // Same out-parameter pattern as `get_rect`, but there is no matching setter: the pixel
    // rectangle can only be read here.
    Rect value;
    INTERNAL_get_pixelRect(value);
    return value;
}
void Camera::INTERNAL_get_pixelRect(Rect& value) { s_CamGetPixelRect.Get<void (*)(Obj, Rect&)>()(this, value); }
zx::Ref<RenderTexture> Camera::get_targetTexture()
{
    // The call yields a bare object pointer, and `RefFrom` turns it into the typed reference that
    // scripts hold.
    return RefFrom<RenderTexture>(CameraGet<Obj>(s_CamGetTargetTexture, this));
}
// The reverse of the getter: the typed reference is reduced to its object, and `Obj` is named so
// that the signature stays the general one for objects.
void Camera::set_targetTexture(zx::Ref<RenderTexture> value) { CameraSet<Obj>(s_CamSetTargetTexture, this, value.GetObject()); }
// Both `Color` and `SolidColor` are 2, so a camera set with either name reads back as the same
// value.
CameraClearFlags Camera::get_clearFlags() { return CameraClearFlags(CameraGet<int32_t>(s_CamGetClearFlags, this)); }
void Camera::set_clearFlags(CameraClearFlags value) { CameraSet(s_CamSetClearFlags, this, int32_t(value)); }

Vector3 Camera::INTERNAL_CALL_WorldToScreenPoint(zx::Ref<Camera> self, Vector3& position)
{
    // This and the four conversions after it differ only in the slot they name. Since all the
    // signatures match, a mixed-up slot would still compile and simply return coordinates in the
    // wrong space.
    return CameraConvert(s_CamWorldToScreen, self, position);
}
Vector3 Camera::INTERNAL_CALL_WorldToViewportPoint(zx::Ref<Camera> self, Vector3& position)
{
    return CameraConvert(s_CamWorldToViewport, self, position);
}
Vector3 Camera::INTERNAL_CALL_ViewportToWorldPoint(zx::Ref<Camera> self, Vector3& position)
{
    return CameraConvert(s_CamViewportToWorld, self, position);
}
Vector3 Camera::INTERNAL_CALL_ScreenToWorldPoint(zx::Ref<Camera> self, Vector3& position)
{
    return CameraConvert(s_CamScreenToWorld, self, position);
}
Vector3 Camera::INTERNAL_CALL_ScreenToViewportPoint(zx::Ref<Camera> self, Vector3& position)
{
    return CameraConvert(s_CamScreenToViewport, self, position);
}
Ray Camera::INTERNAL_CALL_ScreenPointToRay(zx::Ref<Camera> self, Vector3& position)
{
    // Not routed through `CameraConvert`, whose signature is fixed to a `Vector3` result. A `Ray`
    // is a different return type and needs its own function type.
    return s_CamScreenPointToRay.Get<Ray (*)(Obj, Vector3&)>()(self.GetObject(), position);
}

zx::Ref<Camera> Camera::get_main() { return RefFrom<Camera>(s_CamGetMain.Get<Obj (*)()>()()); }
int32_t Camera::get_allCamerasCount() { return s_CamGetAllCamerasCount.Get<int32_t (*)()>()(); }
int32_t Camera::GetAllCameras(zx::Ref<zx::Array<zx::Ref<Camera>>> cameras)
{
    // The caller supplies the array; nothing here allocates or resizes it. The returned count, not
    // the array length, tells how many entries to read.
    return s_CamGetAllCameras.Get<int32_t (*)(Obj)>()(cameras.GetObject());
}

void Camera::DescribeMembers(zx::ClassBuilder<Camera>& b)
{
    // Each entry pairs a C++ member with the name it is registered under. The name is typed by
    // hand, so renaming the C++ method alone leaves the registered name as it was, and a new
    // method stays unregistered until it gets a line here.
    b.Method<&Camera::get_fieldOfView>("get_fieldOfView");
    b.Method<&Camera::set_fieldOfView>("set_fieldOfView");
    b.Method<&Camera::get_nearClipPlane>("get_nearClipPlane");
    b.Method<&Camera::set_nearClipPlane>("set_nearClipPlane");
    b.Method<&Camera::get_farClipPlane>("get_farClipPlane");
    b.Method<&Camera::set_farClipPlane>("set_farClipPlane");
    b.Method<&Camera::get_orthographicSize>("get_orthographicSize");
    b.Method<&Camera::set_orthographicSize>("set_orthographicSize");
    b.Method<&Camera::get_orthographic>("get_orthographic");
    b.Method<&Camera::set_orthographic>("set_orthographic");
    // Registered as a method of its own although it has no slot; it runs `get_orthographic` and so
    // cannot disagree with it. There is no setter under this older name.
    b.Method<&Camera::get_isOrthoGraphic>("get_isOrthoGraphic");
    b.Method<&Camera::get_transparencySortMode>("get_transparencySortMode");
    b.Method<&Camera::set_transparencySortMode>("set_transparencySortMode");
    b.Method<&Camera::get_depth>("get_depth");
    b.Method<&Camera::set_depth>("set_depth");
    b.Method<&Camera::get_cullingMask>("get_cullingMask");
    b.Method<&Camera::set_cullingMask>("set_cullingMask");
    b.Method<&Camera::get_eventMask>("get_eventMask");
    b.Method<&Camera::set_eventMask>("set_eventMask");
    b.Method<&Camera::set_backgroundColor>("set_backgroundColor");
    // The by-reference twins are marked private, leaving the by-value forms as the public face of
    // the same calls.
    b.Method<&Camera::INTERNAL_set_backgroundColor>("INTERNAL_set_backgroundColor").Private();
    b.Method<&Camera::get_rect>("get_rect");
    b.Method<&Camera::INTERNAL_get_rect>("INTERNAL_get_rect").Private();
    b.Method<&Camera::set_rect>("set_rect");
    b.Method<&Camera::INTERNAL_set_rect>("INTERNAL_set_rect").Private();
    b.Method<&Camera::get_pixelRect>("get_pixelRect");
    b.Method<&Camera::INTERNAL_get_pixelRect>("INTERNAL_get_pixelRect").Private();
    b.Method<&Camera::get_targetTexture>("get_targetTexture");
    b.Method<&Camera::set_targetTexture>("set_targetTexture");
    b.Method<&Camera::get_clearFlags>("get_clearFlags");
    b.Method<&Camera::set_clearFlags>("set_clearFlags");
    b.Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
    b.Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint");
    b.Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint");
    b.Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint");
    b.Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
    b.Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
    // The static twins take the camera as a parameter and are private as well; the public instance
    // methods fill it in with `this`.
    b.Method<&Camera::INTERNAL_CALL_WorldToScreenPoint>("INTERNAL_CALL_WorldToScreenPoint").Private();
    b.Method<&Camera::INTERNAL_CALL_WorldToViewportPoint>("INTERNAL_CALL_WorldToViewportPoint").Private();
    b.Method<&Camera::INTERNAL_CALL_ViewportToWorldPoint>("INTERNAL_CALL_ViewportToWorldPoint").Private();
    b.Method<&Camera::INTERNAL_CALL_ScreenToWorldPoint>("INTERNAL_CALL_ScreenToWorldPoint").Private();
    b.Method<&Camera::INTERNAL_CALL_ScreenToViewportPoint>("INTERNAL_CALL_ScreenToViewportPoint").Private();
    b.Method<&Camera::INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay").Private();
    b.Method<&Camera::get_main>("get_main");
    b.Method<&Camera::get_allCamerasCount>("get_allCamerasCount");
    b.Method<&Camera::GetAllCameras>("GetAllCameras");
}

void RegisterScriptClasses_Camera()
{
    // The names and numbers repeat the C++ enumeration by hand and must be kept equal to it.
    // `Color` and `SolidColor` both carry 2 on purpose, as two names for one value.
    zx::RegisterEnum<CameraClearFlags>(kCameraImage, kEngineNamespace, "CameraClearFlags",
                                       {{"Skybox", 1}, {"Color", 2}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    zx::RegisterEnum<TransparencySortMode>(kCameraImage, kEngineNamespace, "TransparencySortMode",
                                           {{"Default", 0}, {"Perspective", 1}, {"Orthographic", 2}});
    // `Camera` is registered with `Behaviour` as its base, matching the C++ inheritance, and its
    // members are described only after the class itself has been registered.
    zx::RegisterClass<Camera, Behaviour>(kCameraImage, kEngineNamespace, "Camera");
    DescribeMembersOf<Camera>();
    // The other class groups of the module are chained from here, so one call to this function
    // covers them. Calling them separately as well would register the same classes twice.
    RegisterScreenClasses();
    RegisterSendMouseEventsClasses();
}
} // namespace api
