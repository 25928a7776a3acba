// Fixture of the value-control and scroll-view tests: the kit fixture playing, the tween test clock driving
// the kit's unscaled frame time, a panel to hold widgets, and a camera that sees one world unit per screen
// pixel (screen centre at the origin), through which the UI camera's event state is set by hand.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace kittest
{
// The bars' protected members opened to the tests.
class PeekBar : public kit::UIProgressBar
{
public:
    float Raw() const { return mValue; }
    float Local(api::Vector2 p) { return LocalToValue(p); }
    float Screen(api::Vector2 p) { return ScreenToValue(p); }
};
class PeekSlider : public kit::UISlider
{
public:
    float Raw() const { return mValue; }
};
class PeekScrollBar : public kit::UIScrollBar
{
public:
    float Local(api::Vector2 p) { return LocalToValue(p); }
};
// The view's run-time state.
class PeekScrollView : public kit::UIScrollView
{
public:
    api::Vector3 Momentum() const { return mMomentum; }
    float PendingScroll() const { return mScroll; }
    bool Pressed() const { return mPressed; }
    bool ShouldMoveFlag() const { return mShouldMove; }
    int32_t DragID() const { return mDragID; }
};
} // namespace kittest

class KitControlFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        kittest::RegisterKitTestClass<kittest::PeekBar, kit::UIProgressBar>("PeekBar");
        kittest::RegisterKitTestClass<kittest::PeekSlider, kit::UISlider>("PeekSlider");
        kittest::RegisterKitTestClass<kittest::PeekScrollBar, kit::UIScrollBar>("PeekScrollBar");
        kittest::RegisterKitTestClass<kittest::PeekScrollView, kit::UIScrollView>("PeekScrollView");
        kittest::Calls().clear();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        kit::UITweener::Clock().active = true;
        kit::UITweener::Clock().unscaledDeltaTime = 0.016f;
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
        m_Cam = NewCamera("Camera");
        m_Cam->set_orthographicSize(320.0f);
        m_Cam->get_transform()->set_position(api::Vector3(0.0f, 0.0f, -100.0f));
        kit::UICamera::currentCamera = m_Cam;
        kit::UICamera::currentScheme = kit::UICamera::ControlScheme::Touch;
        kit::UICamera::currentTouchID = 1;
    }
    void TearDown() override
    {
        m_Panel = nullptr;
        m_Cam = nullptr;
        m_Pointer = nullptr;
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
    }

    // A widget of w x h centred at (x, y) under `parent` (the fixture panel when none).
    zx::Ref<kit::UIWidget> NewWidget(const char* name, float x, float y, int w, int h,
                                     zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<api::GameObject> go = NewObject(name, parent ? parent : m_Panel->get_gameObject());
        go->get_transform()->set_localPosition(api::Vector3(x, y, 0.0f));
        zx::Ref<kit::UIWidget> widget = go->AddComponent<kit::UIWidget>();
        widget->set_width(w);
        widget->set_height(h);
        return widget;
    }
    // The UI camera's event state of a finger that touches world point (x, y): a new touch record, or the
    // current one moved there with its total movement kept, as the camera keeps it.
    void PointerDown(float x, float y, int id = 1)
    {
        m_Pointer = zx::New<kit::UICamera::MouseOrTouch>();
        m_Pointer->pos = ScreenAt(x, y);
        m_PointerID = id;
        Current();
        kit::UICamera::lastWorldPosition = api::Vector3(x, y, 0.0f);
        kit::UICamera::lastTouchPosition = m_Pointer->pos;
    }
    void PointerMove(float x, float y)
    {
        const api::Vector2 to = ScreenAt(x, y);
        m_Pointer->delta = to - m_Pointer->pos;
        m_Pointer->totalDelta = m_Pointer->totalDelta + m_Pointer->delta;
        m_Pointer->pos = to;
        Current();
        kit::UICamera::lastWorldPosition = api::Vector3(x, y, 0.0f);
        kit::UICamera::lastTouchPosition = to;
    }
    // The release of the finger: the camera names it again, as it does for every event.
    void PointerUp() { Current(); }
    // The UI camera's event statics of the fixture's finger and camera (a frame's pass clears some of them).
    void Current()
    {
        kit::UICamera::currentTouch = m_Pointer;
        kit::UICamera::currentTouchID = m_PointerID;
        kit::UICamera::currentCamera = m_Cam;
        kit::UICamera::currentScheme = kit::UICamera::ControlScheme::Touch;
    }
    // Frames through the player loop with the kit's frame time set to `seconds`.
    void Frames(int count, float seconds = 0.016f)
    {
        kit::UITweener::Clock().unscaledDeltaTime = seconds;
        Step(count);
    }
    // The screen position of world point (x, y) through the fixture camera.
    api::Vector2 ScreenAt(float x, float y) const { return api::Vector2(1136.0f * 0.5f + x, 640.0f * 0.5f + y); }

    zx::Ref<kit::UIPanel> m_Panel;
    zx::Ref<api::Camera> m_Cam;
    zx::Ref<kit::UICamera::MouseOrTouch> m_Pointer;
    int m_PointerID = 1;
    bool m_WasPlaying = false;
};
