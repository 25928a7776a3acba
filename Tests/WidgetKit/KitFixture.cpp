// The kit fixture: screen, input, frames, scene helpers and the message recorder.
#include "Tests/WidgetKit/KitFixture.h"

#include <cstdio>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "WidgetKit/WidgetKitImage.h"

namespace kittest
{
// Runs small kit scenes frame by frame and records the messages that reach them. A test builds
// objects with NewObject and NewCamera, queues input with Touch and lets Step carry it through a
// frame. MessageRecorder scripts on those objects write each message to one static list, which
// TakeMessages hands over and empties. SetUp clears that list and resets the kit's statics, so a
// test starts without traces of the one before.
std::vector<std::string>& Messages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

namespace
{
// A null object is written as "none", so a drop without an object reads "OnDrop(none)".
std::string ObjectText(const zx::Ref<api::GameObject>& go)
{
    return go ? zx::ToUtf8(go->get_name()) : std::string("none");
}

// Whole numbers come out without decimals: a drag of (12, -0.5) is logged as "OnDrag(12, -0.5)".
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

void MessageRecorder::Note(const std::string& what)
{
    // The object's name is the only mark of origin, so recorders that a test wants to tell apart
    // need objects with different names.
    Messages().push_back(zx::ToUtf8(get_gameObject()->get_name()) + ":" + what);
}

void MessageRecorder::Start() { Note("Start"); }
void MessageRecorder::UpdateAnchors() { Note("UpdateAnchors"); }
void MessageRecorder::OnLocalize() { Note("OnLocalize"); }
void MessageRecorder::OnPress(bool pressed) { Note(std::string("OnPress(") + (pressed ? "true" : "false") + ")"); }
void MessageRecorder::OnClick() { Note("OnClick"); }
void MessageRecorder::OnDoubleClick() { Note("OnDoubleClick"); }
void MessageRecorder::OnHover(bool over) { Note(std::string("OnHover(") + (over ? "true" : "false") + ")"); }
void MessageRecorder::OnSelect(bool selected) { Note(std::string("OnSelect(") + (selected ? "true" : "false") + ")"); }
void MessageRecorder::OnDrag(api::Vector2 delta) { Note("OnDrag(" + Number(delta.x) + ", " + Number(delta.y) + ")"); }
void MessageRecorder::OnDragStart() { Note("OnDragStart"); }
void MessageRecorder::OnDragEnd() { Note("OnDragEnd"); }
void MessageRecorder::OnDragOver(zx::Ref<api::GameObject> dragged) { Note("OnDragOver(" + ObjectText(dragged) + ")"); }
void MessageRecorder::OnDragOut(zx::Ref<api::GameObject> dragged) { Note("OnDragOut(" + ObjectText(dragged) + ")"); }
void MessageRecorder::OnDrop(zx::Ref<api::GameObject> dropped) { Note("OnDrop(" + ObjectText(dropped) + ")"); }
void MessageRecorder::OnScroll(float delta) { Note("OnScroll(" + Number(delta) + ")"); }
void MessageRecorder::OnTooltip(bool show) { Note(std::string("OnTooltip(") + (show ? "true" : "false") + ")"); }
void MessageRecorder::OnSubmit() { Note("OnSubmit"); }

void MessageRecorder::Ping(zx::Ref<zx::Object> value)
{
    // The null check comes first because ToString needs an object; a boxed 5 is logged as
    // "Ping(5)".
    Note("Ping(" + (value.IsNull() ? std::string("none") : zx::ToUtf8(value->ToString())) + ")");
}

void MessageRecorder::Describe(zx::ClassBuilder<MessageRecorder>& b)
{
    // Every handler is entered under the exact name of the message it logs. Note is a plain helper
    // and has no entry.
    b.Method<&MessageRecorder::Start>("Start");
    b.Method<&MessageRecorder::UpdateAnchors>("UpdateAnchors");
    b.Method<&MessageRecorder::OnLocalize>("OnLocalize");
    b.Method<&MessageRecorder::OnPress>("OnPress");
    b.Method<&MessageRecorder::OnClick>("OnClick");
    b.Method<&MessageRecorder::OnDoubleClick>("OnDoubleClick");
    b.Method<&MessageRecorder::OnHover>("OnHover");
    b.Method<&MessageRecorder::OnSelect>("OnSelect");
    b.Method<&MessageRecorder::OnDrag>("OnDrag");
    b.Method<&MessageRecorder::OnDragStart>("OnDragStart");
    b.Method<&MessageRecorder::OnDragEnd>("OnDragEnd");
    b.Method<&MessageRecorder::OnDragOver>("OnDragOver");
    b.Method<&MessageRecorder::OnDragOut>("OnDragOut");
    b.Method<&MessageRecorder::OnDrop>("OnDrop");
    b.Method<&MessageRecorder::OnScroll>("OnScroll");
    b.Method<&MessageRecorder::OnTooltip>("OnTooltip");
    b.Method<&MessageRecorder::OnSubmit>("OnSubmit");
    b.Method<&MessageRecorder::Ping>("Ping");
}

void RegisterKitTestScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<MessageRecorder, api::DuruZizezodov>(zx::kGameImageName, "KitTest", "MessageRecorder");
}
} // namespace kittest

void KitFixture::SetUp()
{
    // The base goes first, since the steps below use what it prepares, such as m_Manager.
    CameraScriptFixture::SetUp();
    kittest::RegisterKitTestScripts();
    kittest::Messages().clear();
    kit::ResetWidgetKitStatics();
    // The kit's image joins the script manager's assemblies, as the builder lists it for kit content.
    m_Manager->GetAssemblyNames().insert(m_Manager->GetAssemblyNames().begin() + 1, zx::kFirstpassImageName);
    // Follows the insertion, so the manager wakes with the kit's image already in its list.
    // Inserting at begin() + 1 needs at least one name to be there beforehand.
    m_Manager->AwakeFromLoad(kDidLoadFromDisk);

    // The rig has to be started before its input manager is fetched. m_Input is a borrowed
    // pointer, which TearDown sets to null once the rig has stopped.
    m_Touch.Start();
    m_Input = m_Touch.Input();
    SetScreenSize(1136, 640);
}

void KitFixture::TearDown()
{
    // The scene goes first, while the input and the script runtime it may use are still up; the
    // base is taken down after that.
    DestroyTopGameObjects();
    m_Touch.Stop();
    m_Input = nullptr;
    CameraScriptFixture::TearDown();
    kit::ResetWidgetKitStatics();
}

void KitFixture::SetScreenSize(int width, int height)
{
    // The size is given to the back buffer, the window rectangle, the touch view and the
    // platform's screen override. All have to agree, or touches and drawing would work with
    // different screens: at 1136x640, a touch 40 pixels from the top reads as y = 600 in the input
    // API.
    ViewInfo_OnBackbufferResized(width, height);
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    m_View.boundsWidth = static_cast<float>(width);
    m_View.boundsHeight = static_cast<float>(height);
    iphone::SetScreenSizeOverride(width, height);
}

void KitFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // Input comes before the loop, so a touch queued ahead of Step is seen by scripts in that
        // same frame.
        InputProcess();
        PlayerLoop();
    }
}

void KitFixture::Touch(int phase, float x, float y)
{
    UITouchRecord touch;
    // The address of m_Finger stands for the finger. As it is the same in every call, a began, a
    // moved and an ended touch belong together, and a second finger cannot be expressed.
    touch.identity = &m_Finger;
    touch.view = &m_View;
    touch.phase = phase;
    touch.tapCount = 1;
    // Previous and current position are equal, so the record itself carries no movement.
    touch.x = touch.previousX = x;
    touch.y = touch.previousY = y;
    iphone::OnProcessTouchEvents({&touch, 1}, {&touch, 1});
}

zx::Ref<api::GameObject> KitFixture::NewObject(const char* name, zx::Ref<api::GameObject> parent)
{
    zx::Ref<api::GameObject> go = zx::New<api::GameObject>(zx::Str(name));
    if (parent)
        go->get_transform()->set_parent(parent->get_transform());
    return go;
}

zx::Ref<api::Camera> KitFixture::NewCamera(const char* name, zx::Ref<api::GameObject> parent, bool orthographic)
{
    zx::Ref<api::Camera> cam = NewObject(name, parent)->AddComponent<api::Camera>();
    cam->set_orthographic(orthographic);
    cam->set_orthographicSize(1.0f);
    cam->set_nearClipPlane(0.3f);
    cam->set_farClipPlane(1000.0f);
    return cam;
}

void KitFixture::MarkMainCamera(const zx::Ref<api::Camera>& cam)
{
    // Crosses from the script wrapper to the native object. The pointer is used unchecked, so the
    // camera must still be alive.
    auto* go = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(cam->get_gameObject().Get()));
    go->SetTag(kMainCameraTag);
}

std::vector<std::string> KitFixture::TakeMessages()
{
    std::vector<std::string> messages;
    messages.swap(kittest::Messages());
    return messages;
}
