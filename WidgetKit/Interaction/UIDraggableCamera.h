// UIDraggableCamera: pans its camera over a large interface by dragging, with momentum, wheel scrolling and
// the view kept over the widgets under rootForBounds. UIDragCamera sits on colliders the camera sees and
// forwards their presses, drags and wheel scrolls to it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Interaction/UIDragObject.h"

namespace kit
{
class UIRoot;

class UIDraggableCamera : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDraggableCamera>& b);
    void Ctor();

    api::Vector2 get_currentMomentum() { return mMomentum; }
    void set_currentMomentum(api::Vector2 value) { mMomentum = value; }

    void Start();
    void Update();
    // The world shift that brings the widgets' bounds back over the camera's view; zero without widgets.
    api::Vector3 CalculateConstrainOffset();
    // Moves the camera (at once, or with a spring) so the widgets cover its view; false when nothing moves.
    bool ConstrainToBounds(bool immediate);
    void Press(bool isPressed);
    void Drag(api::Vector2 delta);
    void Scroll(float delta);

    zx::Ref<api::Transform> rootForBounds;
    api::Vector2 scale;
    float scrollWheelFactor;
    UIDragObject::DragEffect dragEffect;
    bool smoothDragStart;
    float momentumAmount;

private:
    void DisableSpring();

    zx::Ref<api::Camera> mCam;
    zx::Ref<api::Transform> mTrans;
    bool mPressed;
    api::Vector2 mMomentum;
    api::Bounds mBounds;
    float mScroll;
    zx::Ref<UIRoot> mRoot;
    bool mDragStarted;
};

class UIDragCamera : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIDragCamera>& b);

    void Awake();
    void OnPress(bool isPressed);
    void OnDrag(api::Vector2 delta);
    void OnScroll(float delta);

    zx::Ref<UIDraggableCamera> draggableCamera;
};
} // namespace kit
