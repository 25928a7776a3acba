// `SendMouseEvents` and `HitInfo`: the per-frame hit search through every camera and the messages that
// follow from it.
#include "Runtime/Camera/ScriptApi/SendMouseEvents.h"

#include <limits>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/ScriptApi/GUIClasses.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace api
{
namespace
{
// Layer 2 ("Ignore Raycast") never answers mouse rays.
constexpr int32_t kIgnoreRaycastBit = 4;

// The values index both kMouseMessageNames and s_MessageNames, so the order here and in the name
// table must stay the same; kMouseMessageCount has to remain last because it sizes both.
enum MouseMessage
{
    kOnMouseDown,
    kOnMouseUp,
    kOnMouseUpAsButton,
    kOnMouseDrag,
    kOnMouseEnter,
    kOnMouseOver,
    kOnMouseExit,
    kMouseMessageCount
};
// A name left out here would still compile and leave a null pointer at the end of the table, which
// EnsureClassInitialised would pass to zx::Str.
const char* const kMouseMessageNames[kMouseMessageCount] = {"OnMouseDown",  "OnMouseUp",   "OnMouseUpAsButton",
                                                            "OnMouseDrag",  "OnMouseEnter", "OnMouseOver",
                                                            "OnMouseExit"};

// Reads s_MessageNames without a check, so the class must be initialised first; SendEvents sees to
// that.
void SendMouseMessage(HitInfo& hit, MouseMessage message)
{
    hit.SendMessage(SendMouseEvents::s_MessageNames->Data()[message]);
}

// The game object of the hit's body when its collider has one, else the collider's.
template<class Hit>
zx::Ref<GameObject> HitGameObject(const Hit& hit)
{
    // The one template serves the 3D and the 2D hit, whose body types differ, hence auto. With a
    // body, a collider on a child object reports the body's object, so all colliders of one body
    // count as a single mouse target.
    auto body = hit.get_rigidbody();
    if (body)
        return body->get_gameObject();
    return hit.m_Collider->get_gameObject();
}

// The camera's GUI layer hit test: with a layer, the element under the mouse (or none) fills the GUI slot.
bool HitTestGUILayer(zx::Ref<Camera> camera, const Vector3& mousePosition, HitInfo& hit)
{
    // The return value tells "has a GUI layer", not "hit something". With a layer but no element
    // the hit comes back empty and still true, so the caller overwrites what an earlier camera put
    // in the GUI slot.
    zx::Ref<GUILayer> layer = camera->GetComponent<GUILayer>();
    if (!layer)
        return false;
    zx::Ref<GUIElement> element = layer->HitTest(mousePosition);
    hit.target = element ? element->get_gameObject() : zx::Ref<GameObject>();
    hit.camera = element ? camera : zx::Ref<Camera>();
    return true;
}
} // namespace

// ---- HitInfo ----
void HitInfo::SendMessage(zx::Ref<zx::String> name)
{
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

// A slot counts as a hit when both halves are set; SendEvents tests this before each message,
// since SendMessage uses target unchecked.
bool HitInfo::op_Implicit(HitInfo exists)
{
    return bool(exists.target) && bool(exists.camera);
}

// The camera is part of the identity: the same object seen through another camera compares unequal
// and gets an exit and a new enter. Two empty hits compare equal.
bool HitInfo::Compare(HitInfo lhs, HitInfo rhs)
{
    return lhs.target == rhs.target && lhs.camera == rhs.camera;
}

// ---- SendMouseEvents ----
void SendMouseEvents::EnsureClassInitialised()
{
    if (s_ClassInitialised)
        return;
    // Set before the allocations, so a nested call during set-up returns at once instead of
    // starting over.
    s_ClassInitialised = true;
    // Three entries each, one per m_HitIndex constant; a further hit source needs a new constant
    // and a larger size in all three arrays.
    m_LastHit = zx::Array<HitInfo>::New(3);
    m_MouseDownHit = zx::Array<HitInfo>::New(3);
    m_CurrentHit = zx::Array<HitInfo>::New(3);
    // Room for a single result, which is why the 2D query below is compared with 1.
    m_MouseRayHits2D = zx::Array<RaycastHit2D>::New(1);
    m_Cameras = nullptr;
    s_MessageNames = zx::Array<zx::Ref<zx::String>>::New(kMouseMessageCount);
    for (int i = 0; i < kMouseMessageCount; ++i)
        s_MessageNames->Data()[i] = zx::Str(kMouseMessageNames[i]);
}

void SendMouseEvents::ResetForTests()
{
    s_ClassInitialised = false;
    m_LastHit = nullptr;
    m_MouseDownHit = nullptr;
    m_CurrentHit = nullptr;
    m_MouseRayHits2D = nullptr;
    m_Cameras = nullptr;
    s_MessageNames = nullptr;
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    EnsureClassInitialised();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array is kept between frames and replaced when the camera count changes, so a steady
    // scene allocates nothing here. An exact fit also meets the length check in GetAllCameras.
    if (m_Cameras.IsNull() || m_Cameras->GetLength() != cameraCount)
        m_Cameras = zx::Array<zx::Ref<Camera>>::New(cameraCount);
    const int32_t count = Camera::GetAllCameras(m_Cameras);
    // Slots are emptied each frame, so whatever no camera fills below is sent as "nothing hit" and
    // leads to exit messages.
    for (int32_t i = 0; i < m_CurrentHit->GetLength(); ++i)
        m_CurrentHit->Data()[i] = HitInfo();

    // When the GUI took the mouse the search is skipped but SendEvents still runs with empty hits:
    // the last object gets its exit, and a pressed one still gets drag and up.
    if (mouseUsed == 0)
    {
        // Later cameras overwrite earlier ones slot by slot, so the last camera in the array with
        // a hit wins.
        for (int32_t c = 0; c < count; ++c)
        {
            zx::Ref<Camera> camera = m_Cameras->Data()[c];
            if (!camera || (skipRTCameras != 0 && camera->get_targetTexture()))
                continue;
            if (!camera->get_pixelRect().Contains(mousePosition))
                continue;
            HitInfo guiHit;
            if (HitTestGUILayer(camera, mousePosition, guiHit))
                m_CurrentHit->Data()[m_HitIndexGUI] = guiHit;
            // Tested after the GUI layer on purpose of order: a zero event mask stops the physics
            // rays, not the GUI hit.
            if (camera->get_eventMask() == 0)
                continue;

            const Ray ray = camera->ScreenPointToRay(mousePosition);
            const float z = ray.m_Direction.z;
            // Stretches the clip range along a slanted ray: with 100 units between the planes and
            // a direction z of 0.5 the length is 200. A z near zero would divide by zero, so the
            // ray is made endless.
            const float distance = Mathf::Approximately(0.0f, z)
                                       ? std::numeric_limits<float>::infinity()
                                       : Mathf::Abs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
            // An object must be on a layer that the camera both draws and sends events to; masks
            // of 7 and 7 leave 3 once bit 4 is removed.
            const int32_t mask = camera->get_cullingMask() & camera->get_eventMask() & ~kIgnoreRaycastBit;
            const CameraClearFlags clear = camera->get_clearFlags();
            // A camera that clears the background covers what earlier cameras drew, so its miss
            // also erases their hits. With other clear flags the earlier hit stays.
            const bool clears = clear == CameraClearFlags::Skybox || clear == CameraClearFlags::SolidColor;

            RaycastHit hit3D;
            if (Physics::Raycast(ray, hit3D, distance + 1.0f, mask))
                m_CurrentHit->Data()[m_HitIndexPhysics3D] = HitInfo{HitGameObject(hit3D), camera};
            else if (clears)
                m_CurrentHit->Data()[m_HitIndexPhysics3D] = HitInfo();

            if (Physics2D::GetRayIntersectionNonAlloc(ray, m_MouseRayHits2D, distance, mask) == 1)
                m_CurrentHit->Data()[m_HitIndexPhysics2D] = HitInfo{HitGameObject(m_MouseRayHits2D->Data()[0]), camera};
            else if (clears)
                m_CurrentHit->Data()[m_HitIndexPhysics2D] = HitInfo();
        }
    }
    for (int32_t i = 0; i < m_CurrentHit->GetLength(); ++i)
        SendEvents(i, m_CurrentHit->Data()[i]);
}

// Handles press state first, then hover. A press held for a frame and released over the same
// object gives down, drag, up-as-button, up, with the hover messages of each frame after these.
void SendMouseEvents::SendEvents(int32_t i, HitInfo hit)
{
    EnsureClassInitialised();
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    HitInfo& mouseDown = m_MouseDownHit->Data()[i];
    if (down)
    {
        if (HitInfo::op_Implicit(hit))
        {
            // The pressed object is remembered per slot and receives drag and up even when the
            // pointer has since left it.
            mouseDown = hit;
            SendMouseMessage(mouseDown, kOnMouseDown);
        }
    }
    else if (!held)
    {
        if (HitInfo::op_Implicit(mouseDown))
        {
            // Up-as-button needs the release to be over the pressed object through the same
            // camera, and it goes out before the plain up.
            if (HitInfo::Compare(hit, mouseDown))
                SendMouseMessage(mouseDown, kOnMouseUpAsButton);
            SendMouseMessage(mouseDown, kOnMouseUp);
            // Emptied after both messages, so the following frames with the button up send no
            // second up.
            m_MouseDownHit->Data()[i] = HitInfo();
        }
    }
    else if (HitInfo::op_Implicit(mouseDown))
        SendMouseMessage(mouseDown, kOnMouseDrag);

    HitInfo& last = m_LastHit->Data()[i];
    if (HitInfo::Compare(hit, last))
    {
        if (HitInfo::op_Implicit(hit))
            SendMouseMessage(hit, kOnMouseOver);
    }
    else
    {
        // The old object hears its exit before the new one hears its enter; a newly entered object
        // gets enter and over in the same frame.
        if (HitInfo::op_Implicit(last))
            SendMouseMessage(last, kOnMouseExit);
        if (HitInfo::op_Implicit(hit))
        {
            SendMouseMessage(hit, kOnMouseEnter);
            SendMouseMessage(hit, kOnMouseOver);
        }
    }
    // Stored last, because the comparison above needs the previous frame's hit.
    m_LastHit->Data()[i] = hit;
}

void SendMouseEvents::Describe(zx::ClassBuilder<SendMouseEvents>& b)
{
    b.Constant("m_HitIndexGUI", m_HitIndexGUI);
    b.Constant("m_HitIndexPhysics3D", m_HitIndexPhysics3D);
    b.Constant("m_HitIndexPhysics2D", m_HitIndexPhysics2D);
    b.Static("m_LastHit", &SendMouseEvents::m_LastHit).Private();
    b.Static("m_MouseDownHit", &SendMouseEvents::m_MouseDownHit).Private();
    b.Static("m_CurrentHit", &SendMouseEvents::m_CurrentHit).Private();
    b.Static("m_MouseRayHits2D", &SendMouseEvents::m_MouseRayHits2D).Private();
    b.Static("m_Cameras", &SendMouseEvents::m_Cameras).Private();
    b.Static("s_MessageNames", &SendMouseEvents::s_MessageNames).Private();
    b.Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents").Private().Attribute<NotRenamedAttribute>();
    b.Method<&SendMouseEvents::SendEvents>("SendEvents").Private();
}

void RegisterSendMouseEventsClasses()
{
    const char* image = zx::kEngineImageName;
    // HitInfo declares no Describe of its own, so its members are listed in this lambda.
    zx::RegisterValueType<HitInfo>(image, kEngineNamespace, "HitInfo", [](zx::ClassBuilder<HitInfo>& b) {
        b.Field("target", &HitInfo::target);
        b.Field("camera", &HitInfo::camera);
        b.Method<&HitInfo::SendMessage>("SendMessage");
        b.Method<&HitInfo::op_Implicit>("op_Implicit");
        b.Method<&HitInfo::Compare>("Compare");
    });
    zx::RegisterClass<SendMouseEvents, zx::Object>(image, kEngineNamespace, "SendMouseEvents");
}
} // namespace api
