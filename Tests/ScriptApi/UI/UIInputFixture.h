// The UI fixture with input: a screen of 128 x 128 pixels, an input manager fed with scripted touches, keys
// and mouse state, and a scene of a camera at (0, 0, -10) with a physics raycaster, an event system with
// the chosen input module, and cubes that record the events they receive.
#pragma once

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"
#include "ScriptApi/UI/PointerInputModules.h"
#include "Tests/ScriptApi/UI/UIFixture.h"
#include "Tests/Support/TouchInputRig.h"

class UIInputFixture : public UIFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Frames as the display link runs them: the clock moves on by `m_FrameSeconds`, the input step, then one
    // pass of the player loop.
    void Step(int frames = 1);
    // A touch of finger `finger` (0 or 1) for the next frame; position in pixels from the top left.
    void Touch(int finger, int phase, float x, float y);
    // Both fingers' touches in one report (phases and positions as for Touch).
    void Touches(int phase0, float x0, float y0, int phase1, float x1, float y1);
    // The left mouse button's state and the mouse position (pixels from the bottom left) for the next frame.
    void Mouse(bool down, float x, float y);

    // The camera with its raycaster and the event system with a module of type T.
    template <class T> zx::Ref<T> BuildScene()
    {
        zx::Ref<api::Camera> camera = NewCamera("Camera", 0.0f, api::Vector3(0, 0, -10));
        Add<api::ui::PhysicsRaycaster>(camera->get_gameObject());
        m_Events = NewObject("Events");
        Add<api::ui::EventSystem>(m_Events);
        return Add<T>(m_Events);
    }
    // A recording cube at the screen's centre (its pixel is (64, 64)).
    zx::Ref<api::GameObject> CentreCube(const char* name = "Button");

    InputManager* m_Input = nullptr;
    UIViewRecord m_View;
    char m_Fingers[2] = {0, 0};
    double m_FrameSeconds = 1.0 / 16.0;
    TouchInputRig m_Touch;
    zx::Ref<api::GameObject> m_Events;
};
