// `VeltoEngine.SendMouseEvents`: once per frame the engine asks it to find what lies under the pointer
// through every camera (the GUI layer, a 3D ray cast and a 2D ray intersection, one slot each) and to
// send the mouse messages ("OnMouseDown", "OnMouseUp", "OnMouseUpAsButton", "OnMouseDrag",
// "OnMouseEnter", "OnMouseOver", "OnMouseExit") to the game objects hit.
#pragma once

#include <cstdint>

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"

namespace api
{
// What one slot hit through which camera; valid when both are live.
struct HitInfo
{
    zx::Ref<GameObject> target;
    zx::Ref<Camera> camera;

    // `GameObject.SendMessage` (name) on the target, without requiring a receiver.
    void SendMessage(zx::Ref<zx::String> name);
    static bool op_Implicit(HitInfo exists);
    static bool Compare(HitInfo lhs, HitInfo rhs);
};

class SendMouseEvents : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<SendMouseEvents>& b);
    static constexpr int32_t m_HitIndexGUI = 0;
    static constexpr int32_t m_HitIndexPhysics3D = 1;
    static constexpr int32_t m_HitIndexPhysics2D = 2;

    // The per-frame entry point (mouseUsed: the immediate-mode GUI took the mouse; skipRTCameras: leave
    // out cameras that draw into a texture).
    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    static void SendEvents(int32_t i, HitInfo hit);

    // The class's static constructor: runs once, before the first member body.
    static void EnsureClassInitialised();
    // Forgets every hit and the camera array so that the static constructor runs again (tests).
    static void ResetForTests();

    static inline bool s_ClassInitialised;
    static inline zx::Ref<zx::Array<HitInfo>> m_LastHit;
    static inline zx::Ref<zx::Array<HitInfo>> m_MouseDownHit;
    static inline zx::Ref<zx::Array<HitInfo>> m_CurrentHit;
    static inline zx::Ref<zx::Array<RaycastHit2D>> m_MouseRayHits2D;
    static inline zx::Ref<zx::Array<zx::Ref<Camera>>> m_Cameras;
    // The message names, made once like literals, so a frame allocates nothing.
    static inline zx::Ref<zx::Array<zx::Ref<zx::String>>> s_MessageNames;
};

void RegisterSendMouseEventsClasses();
} // namespace api
