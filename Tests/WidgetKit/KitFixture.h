// Test fixture of the widget kit: the camera script fixture (object model, script runtime with the kit's
// image, every internal call, frames through the player loop on virtual time) plus a screen of a chosen
// size, an input manager fed with scripted touches, scenes built in code through the script API, and a
// MessageRecorder script that logs every message it receives with its argument. Kit statics and stored
// preferences start afresh in every test.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/TouchInputRig.h"

namespace kittest
{
// "<object name>:<message>" or "<object name>:<message>(<argument>)", in arrival order.
std::vector<std::string>& Messages();

// Logs the messages the kit sends: life-cycle steps, interface broadcasts and widget events.
class MessageRecorder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<MessageRecorder>& b);
    void Start();
    void UpdateAnchors();
    void OnLocalize();
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool over);
    void OnSelect(bool selected);
    void OnDrag(api::Vector2 delta);
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver(zx::Ref<api::GameObject> dragged);
    void OnDragOut(zx::Ref<api::GameObject> dragged);
    void OnDrop(zx::Ref<api::GameObject> dropped);
    void OnScroll(float delta);
    void OnTooltip(bool show);
    void OnSubmit();
    // Any message with an object argument.
    void Ping(zx::Ref<zx::Object> value);

private:
    void Note(const std::string& what);
};

void RegisterKitTestScripts();

// The pointer events a widget answers, for tables of which event sets off what.
enum class PointerEvent
{
    Hover,
    Press,
    Select,
    Click,
    DoubleClick,
};

// Hands `event` to `target` as the camera does, with `state` for the events that carry one.
template <class Target>
void SendPointerEvent(Target& target, PointerEvent event, bool state)
{
    switch (event)
    {
    case PointerEvent::Hover: target.OnHover(state); break;
    case PointerEvent::Press: target.OnPress(state); break;
    case PointerEvent::Select: target.OnSelect(state); break;
    case PointerEvent::Click: target.OnClick(); break;
    case PointerEvent::DoubleClick: target.OnDoubleClick(); break;
    }
}

// Registers a test's own script class in the game image once per program, under the "KitTest" namespace.
template <class T, class Base>
void RegisterKitTestClass(const char* name)
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    zx::RegisterClass<T, Base>(zx::kGameImageName, "KitTest", name);
}
} // namespace kittest

class KitFixture : public CameraScriptFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The screen the kit reads (Screen.width, Screen.height) and the touch view, in pixels.
    void SetScreenSize(int width, int height);
    // Frames as the display link runs them: the input step, then one pass of the player loop.
    void Step(int frames = 1);
    // A touch of one finger for the next frame (phase as the platform's touch phases, position in pixels
    // from the top left of the screen).
    void Touch(int phase, float x, float y);

    // A new active game object, under `parent` when given.
    zx::Ref<api::GameObject> NewObject(const char* name, zx::Ref<api::GameObject> parent = nullptr);
    // A camera on a new object, orthographic of size 1 with clip planes 0.3 and 1000 unless asked otherwise.
    zx::Ref<api::Camera> NewCamera(const char* name, zx::Ref<api::GameObject> parent = nullptr, bool orthographic = true);
    // Tags the camera's object as the main camera (natively: the tag list of a test scene may be empty).
    void MarkMainCamera(const zx::Ref<api::Camera>& cam);
    std::vector<std::string> TakeMessages();

    InputManager* m_Input = nullptr;
    UIViewRecord m_View;
    char m_Finger = 0;
    TouchInputRig m_Touch;
    // Preferences the kit stores (the chosen language above all) stay with the test that wrote them, and
    // out of the user's own store.
    UserDefaultsTestHome m_PreferencesHome;
};
