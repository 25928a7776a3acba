// Mouse messages to scripts with a stand-in pointer and stand-in ray casts: the input and the two ray
// queries are natives put in place of the registered ones, so each frame's pointer, button and hits are
// the test's; the colliders hit and the receivers are real components and script behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"

namespace mousetest
{
// Receivers append here and Frame empties it, so the order of the entries is the order in which
// the messages arrived.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// A game script that records each mouse message as "<object>:<message>".
class Receiver : public api::DuruZizezodov
{
public:
    void OnMouseDown() { Hear("OnMouseDown"); }
    void OnMouseUp() { Hear("OnMouseUp"); }
    void OnMouseUpAsButton() { Hear("OnMouseUpAsButton"); }
    void OnMouseDrag() { Hear("OnMouseDrag"); }
    void OnMouseEnter() { Hear("OnMouseEnter"); }
    void OnMouseOver() { Hear("OnMouseOver"); }
    void OnMouseExit() { Hear("OnMouseExit"); }

private:
    // Looks the native object up by instance id at the moment of the message. If that object is
    // gone the entry starts with "?", so a message sent too late shows up in a comparison and does
    // not dereference null.
    void Hear(const char* what)
    {
        ::Object* native = ::Object::IDToPointerNoThreadCheck(m_VeltoRuntimeReferenceData.instanceID);
        Heard().push_back(std::string(native ? static_cast<Velto::Component*>(native)->GetGameObject().GetName() : "?") +
                          ":" + what);
    }
};

void RegisterClasses()
{
    // SetUp calls this before each test, but the class must be registered only once per process.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Receiver, api::DuruZizezodov>(zx::kGameImageName, "MouseTest", "Receiver");
}

// ---- The stand-in natives and what they answer or saw ----
struct Cast
{
    // What one cast was asked for. The tests read these back to check the distance and mask worked
    // out from the camera.
    float distance;
    int32_t mask;
    api::Ray ray;
};
struct Pointer
{
    // The screen these tests see is 128 pixels wide (a quarter of it is 32), so the pointer starts
    // halfway across.
    api::Vector3 position = api::Vector3(64.0f, 64.0f, 0.0f);
    // True only in the frame of the press, while held lasts as long as the button does. A press
    // frame therefore sets both, and a drag frame only held.
    bool down = false;
    bool held = false;
};
Pointer s_Pointer;
// The answers of the casts in call order (null: a miss); a call past the end misses.
std::vector<zx::Ref<api::Collider>> s_Answers3D;
std::vector<zx::Ref<api::Collider2D>> s_Answers2D;
std::vector<Cast> s_Casts3D;
std::vector<Cast> s_Casts2D;

api::Vector3 FakeMousePosition() { return s_Pointer.position; }
// Only button 0 can be pressed; any other reads as up.
bool FakeGetMouseButton(int32_t button) { return button == 0 && s_Pointer.held; }
bool FakeGetMouseButtonDown(int32_t button) { return button == 0 && s_Pointer.down; }
uint8_t FakeRaycast(api::Vector3& origin, api::Vector3& direction, api::RaycastHit& hit, float distance, int32_t mask)
{
    // Taken before the push: the number of casts recorded so far is the index of this call's
    // answer. The record therefore has to be cleared whenever new answers are set.
    const size_t call = s_Casts3D.size();
    s_Casts3D.push_back({distance, mask, api::Ray{origin, direction}});
    // A miss is recorded as a cast too, but leaves the caller's hit as it was.
    if (call >= s_Answers3D.size() || s_Answers3D[call].IsNull())
        return 0;
    hit.m_Collider = s_Answers3D[call];
    return 1;
}
int32_t FakeGetRayIntersectionNonAlloc(api::Ray& ray, zx::Object* results, float distance, int32_t mask)
{
    const size_t call = s_Casts2D.size();
    s_Casts2D.push_back({distance, mask, ray});
    if (call >= s_Answers2D.size() || s_Answers2D[call].IsNull())
        return 0;
    // The native returns a count and writes its hits into the caller's array, so a single hit goes
    // in slot 0 and the result is 1. The array needs room for at least one.
    static_cast<zx::Array<api::RaycastHit2D>*>(results)->Data()[0].m_Collider = s_Answers2D[call];
    return 1;
}
} // namespace mousetest

namespace
{
using namespace mousetest;

// Frame is the heart of these tests: it sets the pointer and the ray answers, runs one pass of the
// mouse step and returns what the receivers heard. What is hovered and pressed carries over from
// one Frame to the next, so the calls within a test form a sequence and cannot be reordered.
class SendMouseEventsToScriptsTest : public CameraScriptFixture
{
protected:
    void SetUp() override
    {
        CameraScriptFixture::SetUp();
        RegisterClasses();
        m_Physics = Create<PhysicsManager>();
        m_Physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        // From here on the script API's input and ray queries reach the functions above, found by
        // these registered names.
        Stand("VeltoEngine.Input::get_mousePosition", &FakeMousePosition);
        Stand("VeltoEngine.Input::GetMouseButton", &FakeGetMouseButton);
        Stand("VeltoEngine.Input::GetMouseButtonDown", &FakeGetMouseButtonDown);
        Stand("VeltoEngine.Physics::INTERNAL_CALL_Internal_Raycast", &FakeRaycast);
        Stand("VeltoEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc", &FakeGetRayIntersectionNonAlloc);
        api::ScriptCall::ForgetAllResolutions();
        s_Pointer = Pointer();
        Heard().clear();
    }
    void TearDown() override
    {
        // The answers refer to script objects made by this test, so they are dropped before the
        // base teardown.
        s_Answers3D.clear();
        s_Answers2D.clear();
        s_Casts3D.clear();
        s_Casts2D.clear();
        // The registered natives answer again.
        RegisterAllInternalCalls();
        api::ScriptCall::ForgetAllResolutions();
        // The context must not keep pointing at this test's manager once the test is over.
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        CameraScriptFixture::TearDown();
    }

    template<class F>
    void Stand(const char* name, F* function)
    {
        zx::AddInternalCall(name, reinterpret_cast<const void*>(function));
    }

    // A game object with a box collider and a receiving script.
    zx::Ref<api::Collider> MakeTarget(const char* name)
    {
        // Collider and script sit on the same object and there is no rigidbody, so a hit on the
        // collider is heard under this name.
        Velto::GameObject* go = MakeGameObject(name);
        BoxCollider* collider = AddComponent<BoxCollider>(go);
        AddScript(go, GameClass("MouseTest", "Receiver"))->AwakeFromLoad(kDefaultAwakeFromLoad);
        return Handle<api::Collider>(collider);
    }

    // One frame: the pointer's state, the casts' answers, then the engine's call.
    std::vector<std::string> Frame(bool down, bool held, std::vector<zx::Ref<api::Collider>> answers = {},
                                   int32_t mouseUsed = 0)
    {
        // A plain hover passes false, false; a press true, true; a drag false, true; a release
        // false, false after a held frame.
        s_Pointer.down = down;
        s_Pointer.held = held;
        s_Answers3D = std::move(answers);
        s_Casts3D.clear();
        s_Casts2D.clear();
        api::SendMouseEvents::DoSendMouseEvents(mouseUsed, 1);
        std::vector<std::string> heard;
        // The swap hands over this frame's messages and leaves the shared list empty, so each
        // frame is compared on its own.
        heard.swap(Heard());
        return heard;
    }

    PhysicsManager* m_Physics = nullptr;
};
using Lines = std::vector<std::string>;

TEST_F(SendMouseEventsToScriptsTest, AClickOnOneObjectSendsDownThenUpAsButtonUpAndTheHoverMessages)
{
    MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    EXPECT_EQ((Lines{"A:OnMouseEnter", "A:OnMouseOver"}), Frame(false, false, {a}));
    // A is hovered already, so there is no second enter. Button messages come before hover
    // messages within a frame.
    EXPECT_EQ((Lines{"A:OnMouseDown", "A:OnMouseOver"}), Frame(true, true, {a}));
    EXPECT_EQ((Lines{"A:OnMouseDrag", "A:OnMouseOver"}), Frame(false, true, {a}));
    // Released over the object that was pressed: the button message comes first, then the plain
    // up.
    EXPECT_EQ((Lines{"A:OnMouseUpAsButton", "A:OnMouseUp", "A:OnMouseOver"}), Frame(false, false, {a}));
    // No answers means the cast misses. The press ended in the frame before, so only the hover is
    // left to end.
    EXPECT_EQ((Lines{"A:OnMouseExit"}), Frame(false, false, {}));
}

TEST_F(SendMouseEventsToScriptsTest, PressOnAMoveToBReleaseDragsAAndUpsItWithoutAButtonUp)
{
    MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    zx::Ref<api::Collider> b = MakeTarget("B");
    // The press falls in the same frame as the pointer's arrival, so down is heard even before
    // enter.
    EXPECT_EQ((Lines{"A:OnMouseDown", "A:OnMouseEnter", "A:OnMouseOver"}), Frame(true, true, {a}));
    // The drag stays with A, where the press began, although the hit is now B. The hover moves
    // separately: A's exit, then B's enter and over.
    EXPECT_EQ((Lines{"A:OnMouseDrag", "A:OnMouseExit", "B:OnMouseEnter", "B:OnMouseOver"}), Frame(false, true, {b}));
    EXPECT_EQ((Lines{"A:OnMouseDrag", "B:OnMouseOver"}), Frame(false, true, {b}));
    // The up goes to the pressed A, without the button message because the hit is B. B hears no up
    // at all, having never been pressed.
    EXPECT_EQ((Lines{"A:OnMouseUp", "B:OnMouseOver"}), Frame(false, false, {b}));
}

TEST_F(SendMouseEventsToScriptsTest, AHitOnACollidersBodyGoesToTheBodysObject)
{
    MakeCamera("Camera");
    Velto::GameObject* body = MakeGameObject("Body");
    AddComponent<Rigidbody>(body);
    AddScript(body, GameClass("MouseTest", "Receiver"))->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The child has the collider but neither a rigidbody nor a script, so the message can be heard
    // only if the hit is passed on to the parent's body.
    Velto::GameObject* part = MakeGameObject("Part", &body->GetTransform());
    BoxCollider* collider = AddComponent<BoxCollider>(part);
    EXPECT_EQ((Lines{"Body:OnMouseEnter", "Body:OnMouseOver"}), Frame(false, false, {Handle<api::Collider>(collider)}));
}

TEST_F(SendMouseEventsToScriptsTest, AHigherCameraThatMissesKeepsTheLowerHitUnlessItClearsWithAColour)
{
    MakeCamera("Low", 0.0f);
    Camera* high = MakeCamera("High", 1.0f, Vector3f(0, 0, -7));
    zx::Ref<api::Collider> a = MakeTarget("A");
    high->SetClearFlags(Camera::kDepthOnly);
    // Cameras cast in order of depth: the low one at 0 takes the first answer and hits A, the high
    // one at 1 takes the second and misses.
    EXPECT_EQ((Lines{"A:OnMouseEnter", "A:OnMouseOver"}), Frame(false, false, {a, nullptr}));
    high->SetClearFlags(Camera::kDontClear);
    EXPECT_EQ((Lines{"A:OnMouseOver"}), Frame(false, false, {a, nullptr}));
    // A colour clear paints over what the lower camera drew, so a miss there also discards the
    // lower hit, and A is left.
    high->SetClearFlags(Camera::kSolidColor);
    EXPECT_EQ((Lines{"A:OnMouseExit"}), Frame(false, false, {a, nullptr}));
    high->SetClearFlags(Camera::kSkybox);
    // The skybox discards the hit as well. Nothing is heard because A already had its exit in the
    // frame before.
    EXPECT_EQ((Lines{}), Frame(false, false, {a, nullptr}));
    // A hit through the higher camera wins.
    zx::Ref<api::Collider> b = MakeTarget("B");
    EXPECT_EQ((Lines{"B:OnMouseEnter", "B:OnMouseOver"}), Frame(false, false, {a, b}));
}

TEST_F(SendMouseEventsToScriptsTest, CamerasThatCannotSeeThePointerOrAnswerEventsCastNothing)
{
    Camera* camera = MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    camera->SetEventMask(0);
    // An answer is on offer each time, so silence shows that no cast was made, not that one
    // missed.
    EXPECT_EQ((Lines{}), Frame(false, false, {a}));
    EXPECT_TRUE(s_Casts3D.empty());
    EXPECT_TRUE(s_Casts2D.empty());

    camera->SetEventMask(0xFFFFFFFFu);
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.25f, 1.0f)); // pixels 0..32: the pointer is at 64
    EXPECT_EQ((Lines{}), Frame(false, false, {a}));
    EXPECT_TRUE(s_Casts3D.empty());

    // The full viewport is back, so the target texture is the only reason left for casting
    // nothing.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    RenderTexture* texture = Create<RenderTexture>();
    // Same width as the screen, so the pointer would still fall within the camera's pixels.
    texture->SetWidth(128);
    texture->SetHeight(128);
    camera->SetTargetTexture(texture);
    EXPECT_EQ((Lines{}), Frame(false, false, {a}));
    EXPECT_TRUE(s_Casts3D.empty());

    // With no camera left the step still has to run through and find nothing.
    DestroyObjectHighLevel(&camera->GetGameObject());
    EXPECT_EQ((Lines{}), Frame(false, false, {a}));
}

TEST_F(SendMouseEventsToScriptsTest, TheCastsLeaveOutLayerTwoAndOnlyThe3DCastAddsOneToAFiniteDistance)
{
    Camera* camera = MakeCamera("Camera");
    camera->SetNear(0.5f);
    camera->SetFar(100.5f);
    camera->SetCullingMask(0x0000FFFFu);
    camera->SetEventMask(0x00FF00FFu);
    Frame(false, false);
    ASSERT_EQ(1u, s_Casts3D.size());
    ASSERT_EQ(1u, s_Casts2D.size());
    const float z = s_Casts3D[0].ray.m_Direction.z;
    // The distances below divide by z, so a direction that is too flat stops the test here.
    ASSERT_GT(z, 0.5f);
    // The depth range is 100.5 - 0.5 = 100. Dividing by the direction's z turns that depth into a
    // length along the slanted ray, and the 3D cast adds 1 to it.
    EXPECT_FLOAT_EQ(100.0f / z + 1.0f, s_Casts3D[0].distance);
    EXPECT_FLOAT_EQ(100.0f / z, s_Casts2D[0].distance);
    // Culling and event masks are combined: 0x0000FFFF & 0x00FF00FF = 0x000000FF. Taking out layer
    // 2, the bit of value 4, leaves 0xFB.
    EXPECT_EQ(0x000000FB, s_Casts3D[0].mask);
    EXPECT_EQ(0x000000FB, s_Casts2D[0].mask);

    // An orthographic camera looking exactly along +x: its rays never cross the depth range, no limit.
    camera->SetOrthographic(true);
    // The matrix is written by hand to get exact zeros. A rotation worked out from an angle could
    // leave a tiny z in the ray, and with it a huge but finite distance.
    Matrix4x4f alongX;
    alongX.SetIdentity();
    alongX.Get(0, 0) = 0.0f; // camera x = -world z, camera z = -world x
    alongX.Get(0, 2) = -1.0f;
    alongX.Get(2, 2) = 0.0f;
    alongX.Get(2, 0) = -1.0f;
    camera->SetWorldToCameraMatrix(alongX);
    Frame(false, false);
    ASSERT_EQ(1u, s_Casts3D.size());
    EXPECT_EQ(0.0f, s_Casts3D[0].ray.m_Direction.z);
    EXPECT_EQ(1.0f, s_Casts3D[0].ray.m_Direction.x);
    // Both casts expect plain infinity: the extra 1 belongs to finite distances and would make no
    // difference here.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), s_Casts3D[0].distance);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), s_Casts2D[0].distance);
}

TEST_F(SendMouseEventsToScriptsTest, MouseUsedByTheGUIEndsTheHoverButKeepsTheDrag)
{
    MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    EXPECT_EQ((Lines{"A:OnMouseDown", "A:OnMouseEnter", "A:OnMouseOver"}), Frame(true, true, {a}));
    // The last argument says the GUI took the mouse. No ray is cast, so the hover ends, but the
    // press is remembered and A is still dragged although an answer was on offer.
    EXPECT_EQ((Lines{"A:OnMouseDrag", "A:OnMouseExit"}), Frame(false, true, {a}, 1));
    EXPECT_TRUE(s_Casts3D.empty());
}

TEST_F(SendMouseEventsToScriptsTest, FramesAllocateNothingWhileTheCameraCountStaysTheSame)
{
    MakeCamera("Low", 0.0f);
    MakeCamera("High", 1.0f)->SetClearFlags(Camera::kDepthOnly);
    zx::Ref<api::Collider> a = MakeTarget("A");
    // The first frame may allocate what later frames reuse, and it also gets A's enter out of the
    // way, so the count is taken after it.
    Frame(false, false, {a, nullptr});
    const size_t objects = zx::Heap::GetObjectCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((Lines{"A:OnMouseOver"}), Frame(false, false, {a, nullptr}));
    // Three more frames with the same two cameras must leave the number of script heap objects
    // unchanged.
    EXPECT_EQ(objects, zx::Heap::GetObjectCount());
}

TEST_F(SendMouseEventsToScriptsTest, ADestroyedReceiverGetsNothingFurther)
{
    MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    // Leaves A both pressed and hovered, so it has an up and an exit still to come.
    Frame(true, true, {a});
    // The script handle carries only an instance id; the native component found by it leads to the
    // game object to destroy.
    auto* collider = static_cast<Velto::Component*>(Object::IDToPointerNoThreadCheck(a->GetInstanceID()));
    DestroyObjectHighLevel(&collider->GetGameObject());
    // Release and miss in one frame would normally bring up and exit. Not even a "?" entry may
    // appear, since the script must not be called at all.
    EXPECT_EQ((Lines{}), Frame(false, false, {}));
}

TEST_F(SendMouseEventsToScriptsTest, ThePlayerLoopStepReachesTheRealMethod)
{
    MakeCamera("Camera");
    zx::Ref<api::Collider> a = MakeTarget("A");
    // Set by hand because this test does not use Frame: it goes through the engine's own entry
    // point, which calls the method looked up at startup.
    s_Answers3D = {a};
    const ScriptingMethodZentrix& method = m_Manager->GetCommonClasses().doSendMouseEvents;
    // Checked before method.method is dereferenced on the next line.
    ASSERT_TRUE(method.IsValid());
    // Comparing the declaring class shows that the lookup found the real script method and not one
    // of the same name elsewhere.
    EXPECT_EQ(zx::ClassOf<api::SendMouseEvents>(), method.method->parent);
    ASSERT_TRUE(m_Manager->GetCommonClasses().recreateDisplayList.IsValid());
    EXPECT_EQ(zx::ClassOf<api::Display>(), m_Manager->GetCommonClasses().recreateDisplayList.method->parent);
    EXPECT_EQ(zx::ClassOf<api::Display>(), m_Manager->GetCommonClasses().fireDisplaysUpdated.method->parent);
    SendMouseEventsToScripts(0);
    EXPECT_EQ((Lines{"A:OnMouseEnter", "A:OnMouseOver"}), Heard());
}

// A camera's GUI layer answers first: the element under the pointer gets the messages, even on a camera that
// takes no ray-cast events; the GUI slot keeps its own press apart from the one a collider gets.
TEST_F(SendMouseEventsToScriptsTest, TheGUIElementUnderThePointerGetsItsOwnMessages)
{
    Camera* camera = MakeCamera("Camera");
    GUILayer* layer = AddComponent<GUILayer>(&camera->GetGameObject());
    Texture2D* texture = Create<Texture2D>();
    texture->InitTexture(16, 16, kTexFormatARGB32);
    Velto::GameObject* button = MakeGameObject("Button");
    // Centred at a quarter of the width and half the width across, the element covers x from 0 to
    // 0.5, which is pixels 0 to 64. The pointer at 32 is over it and at 96 is off it.
    button->GetTransform().SetLocalPosition(Vector3f(0.25f, 0.5f, 0)); // the left half's middle
    button->GetTransform().SetLocalScale(Vector3f(0.5f, 0.5f, 1));
    AddComponent<GUITexture>(button)->SetTexture(texture);
    AddScript(button, GameClass("MouseTest", "Receiver"))->AwakeFromLoad(kDefaultAwakeFromLoad);
    layer->RenderGUILayer();
    zx::Ref<api::Collider> a = MakeTarget("A");

    s_Pointer.position = api::Vector3(32.0f, 64.0f, 0.0f);
    // Both slots answer in one frame, the GUI element's messages before the collider's.
    EXPECT_EQ((Lines{"Button:OnMouseDown", "Button:OnMouseEnter", "Button:OnMouseOver", "A:OnMouseDown",
                     "A:OnMouseEnter", "A:OnMouseOver"}),
              Frame(true, true, {a}));
    // An event mask of 0 stops the ray casts but not the GUI layer. The button keeps its hover,
    // while A loses its own and still hears the drag of its press.
    camera->SetEventMask(0);
    EXPECT_EQ((Lines{"Button:OnMouseDrag", "Button:OnMouseOver", "A:OnMouseDrag", "A:OnMouseExit"}),
              Frame(false, true, {a}));
    EXPECT_TRUE(s_Casts3D.empty());
    // Off the element: the layer hits nothing and the element hears its release and exit.
    s_Pointer.position = api::Vector3(96.0f, 64.0f, 0.0f);
    // Each slot releases its own press. A hears only the up, as its exit went out in the frame
    // before, and neither gets the button message because neither is under the pointer.
    EXPECT_EQ((Lines{"Button:OnMouseUp", "Button:OnMouseExit", "A:OnMouseUp"}), Frame(false, false, {a}));
    // Each frame starts with no GUI hit: a camera that no longer sees the pointer leaves none behind.
    s_Pointer.position = api::Vector3(32.0f, 64.0f, 0.0f);
    EXPECT_EQ((Lines{"Button:OnMouseEnter", "Button:OnMouseOver"}), Frame(false, false, {}));
    // The camera now covers the right half, from pixel 64 on, so the pointer at 32 is outside it
    // and the layer is not asked. Only a hit reset at the start of the frame lets the exit go out.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ((Lines{"Button:OnMouseExit"}), Frame(false, false, {}));
}
} // namespace
