// The script-facing `VeltoEngine.Camera` with its enumerations `CameraClearFlags` and
// `TransparencySortMode`. Every member forwards to one internal call; the value-taking conversions and
// their `INTERNAL_CALL_` twins share one call slot.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    Color = 2,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

class Camera : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<Camera>& b);

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    // The older name of `orthographic`.
    bool get_isOrthoGraphic() { return get_orthographic(); }
    TransparencySortMode get_transparencySortMode();
    void set_transparencySortMode(TransparencySortMode value);
    float get_depth();
    void set_depth(float value);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_eventMask(int32_t value);
    void set_backgroundColor(Color value) { INTERNAL_set_backgroundColor(value); }
    void INTERNAL_set_backgroundColor(Color& value);
    Rect get_rect();
    void INTERNAL_get_rect(Rect& value);
    void set_rect(Rect value) { INTERNAL_set_rect(value); }
    void INTERNAL_set_rect(Rect& value);
    Rect get_pixelRect();
    void INTERNAL_get_pixelRect(Rect& value);
    zx::Ref<RenderTexture> get_targetTexture();
    void set_targetTexture(zx::Ref<RenderTexture> value);
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);

    Vector3 WorldToScreenPoint(Vector3 position) { return INTERNAL_CALL_WorldToScreenPoint(this, position); }
    Vector3 WorldToViewportPoint(Vector3 position) { return INTERNAL_CALL_WorldToViewportPoint(this, position); }
    Vector3 ViewportToWorldPoint(Vector3 position) { return INTERNAL_CALL_ViewportToWorldPoint(this, position); }
    Vector3 ScreenToWorldPoint(Vector3 position) { return INTERNAL_CALL_ScreenToWorldPoint(this, position); }
    Vector3 ScreenToViewportPoint(Vector3 position) { return INTERNAL_CALL_ScreenToViewportPoint(this, position); }
    Ray ScreenPointToRay(Vector3 position) { return INTERNAL_CALL_ScreenPointToRay(this, position); }
    static Vector3 INTERNAL_CALL_WorldToScreenPoint(zx::Ref<Camera> self, Vector3& position);
    static Vector3 INTERNAL_CALL_WorldToViewportPoint(zx::Ref<Camera> self, Vector3& position);
    static Vector3 INTERNAL_CALL_ViewportToWorldPoint(zx::Ref<Camera> self, Vector3& position);
    static Vector3 INTERNAL_CALL_ScreenToWorldPoint(zx::Ref<Camera> self, Vector3& position);
    static Vector3 INTERNAL_CALL_ScreenToViewportPoint(zx::Ref<Camera> self, Vector3& position);
    static Ray INTERNAL_CALL_ScreenPointToRay(zx::Ref<Camera> self, Vector3& position);

    // The first enabled camera on the objects tagged "MainCamera"; null when none.
    static zx::Ref<Camera> get_main();
    static int32_t get_allCamerasCount();
    // On-screen cameras by depth, then off-screen ones, then nulls; returns how many were written.
    static int32_t GetAllCameras(zx::Ref<zx::Array<zx::Ref<Camera>>> cameras);
};

// Registers the camera, screen, GL, graphics, gizmo, display and mouse-event classes.
void RegisterScriptClasses_Camera();
} // namespace api
