// Transform feedbacks of a pressable object: UIButtonOffset, UIButtonRotation and UIButtonScale tween the
// target's local position, rotation or scale away from its rest value on hover and press.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
// Moves the target by `hover` or `pressed` from where it rests.
class UIButtonOffset : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIButtonOffset>& b);
    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);
    void OnSelect(bool isSelected);

    zx::Ref<api::Transform> tweenTarget;
    api::Vector3 hover;
    api::Vector3 pressed;
    float duration;

    // The rest value, combined with an offset, and the tween towards it (used by the shared handlers).
    api::Vector3 Rest() const { return mPos; }
    api::Vector3 Combine(api::Vector3 by) const { return mPos + by; }
    void ReadRest();
    void TweenTo(api::Vector3 goal);
    void SnapToRest();

    api::Vector3 mPos;
    bool mStarted;
};

// Turns the target by the Euler angles `hover` or `pressed` (degrees) from its rest rotation.
class UIButtonRotation : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIButtonRotation>& b);
    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);
    void OnSelect(bool isSelected);

    zx::Ref<api::Transform> tweenTarget;
    api::Vector3 hover;
    api::Vector3 pressed;
    float duration;

    api::Quaternion Rest() const { return mRot; }
    api::Quaternion Combine(api::Vector3 by) const { return mRot * api::Quaternion::Euler(by); }
    void ReadRest();
    void TweenTo(api::Quaternion goal);
    void SnapToRest();

    api::Quaternion mRot;
    bool mStarted;
};

// Scales the target component-wise by `hover` or `pressed` from its rest scale.
class UIButtonScale : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIButtonScale>& b);
    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnPress(bool isPressed);
    void OnHover(bool isOver);
    void OnSelect(bool isSelected);

    zx::Ref<api::Transform> tweenTarget;
    api::Vector3 hover;
    api::Vector3 pressed;
    float duration;

    api::Vector3 Rest() const { return mScale; }
    api::Vector3 Combine(api::Vector3 by) const { return api::Vector3::Scale(mScale, by); }
    void ReadRest();
    void TweenTo(api::Vector3 goal);
    void SnapToRest();

    api::Vector3 mScale;
    bool mStarted;
};
} // namespace kit
