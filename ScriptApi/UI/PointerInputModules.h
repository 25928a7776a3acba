// The pointer-driven input modules (namespace VeltoEngine.EventSystems): `PointerInputModule`, the per-pointer
// records and the mouse state shared by `StandaloneInputModule` (mouse and keys) and `TouchInputModule`.
#pragma once

#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"
#include "ScriptApi/UI/InputModules.h"

namespace api::ui
{
// Pairs the press state of one button for a frame with the pointer event it belongs to. Both query
// methods take no arguments, so the two fields have to be filled in before either is asked.
class MouseButtonEventData : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<MouseButtonEventData>& b);
    bool PressedThisFrame();
    bool ReleasedThisFrame();

    PointerEventData::FramePressState buttonState;
    zx::Ref<PointerEventData> buttonData;
};

class ButtonState : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ButtonState>& b);
    PointerEventData::InputButton get_button() { return m_Button; }
    // Hands out the held reference, not a copy, so a change made through it is seen by everyone
    // who reads this button's record.
    zx::Ref<MouseButtonEventData> get_eventData() { return m_EventData; }

    PointerEventData::InputButton m_Button;
    zx::Ref<MouseButtonEventData> m_EventData;
};

// Data nests in steps: this list holds a ButtonState for a button, which refers to a
// MouseButtonEventData, which in turn refers to the PointerEventData.
class MouseState : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<MouseState>& b);
    // Creates an empty list, so no button has a record yet. This has to run before anything walks
    // or adds to m_TrackedButtons.
    void Ctor() { m_TrackedButtons = zx::New<zx::List<zx::Ref<ButtonState>>>(); }
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    zx::Ref<ButtonState> GetButtonState(PointerEventData::InputButton button);
    void SetButtonState(PointerEventData::InputButton button, PointerEventData::FramePressState stateForMouseButton,
                        zx::Ref<PointerEventData> data);

    zx::Ref<zx::List<zx::Ref<ButtonState>>> m_TrackedButtons;
};

class PointerInputModule : public BaseInputModule
{
public:
    // The four reserved ids are distinct negative numbers, so they cannot clash with each other or
    // with an id of zero or above. As keys of a PointerMap, left (-1) and right (-2) would be two
    // separate entries.
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    static constexpr int32_t kFakeTouchesId = -4;
    using PointerMap = zx::Dictionary<int32_t, zx::Ref<PointerEventData>>;

    static void DescribeMembers(zx::ClassBuilder<PointerInputModule>& b);
    void Ctor();

    virtual zx::Ref<MouseState> GetMousePointerEventData();
    virtual void ProcessMove(zx::Ref<PointerEventData> pointerEvent);
    virtual void ProcessDrag(zx::Ref<PointerEventData> pointerEvent);
    bool IsPointerOverGameObject(int32_t pointerId) override;
    zx::Ref<zx::String> ToString() override;

    // `data` is a reference to the caller's handle, so the call can make it refer to another
    // event; keep a copy if the earlier one is still needed.
    bool GetPointerData(int32_t id, zx::Ref<PointerEventData>& data, bool create);
    void RemovePointerData(zx::Ref<PointerEventData> data);
    // Besides the returned event, the touch's phase comes back through `pressed` and `released`.
    // They are separate flags, so one call can report both a start and an end; they fit the
    // parameters of the same names in ProcessPress.
    zx::Ref<PointerEventData> GetTouchPointerEventData(api::Touch input, bool& pressed, bool& released);
    zx::Ref<PointerEventData> GetLastPointerEventData(int32_t id);
    static PointerEventData::FramePressState StateForMouseButton(int32_t buttonId);
    void ClearSelection();
    void DeselectIfSelectionChanged(zx::Ref<api::GameObject> currentOverGo, zx::Ref<BaseEventData> pointerEvent);

    // The press and release sequence of one button or touch; `hoverOnlyWhileDown` gives the touch form.
    void ProcessPress(zx::Ref<PointerEventData> pointerEvent, bool pressed, bool released, bool hoverOnlyWhileDown);

    zx::Ref<PointerMap> m_PointerData;
    zx::Ref<MouseState> m_MouseState;

private:
    static bool ShouldStartDrag(api::Vector2 pressPos, api::Vector2 currentPos, float threshold, bool useDragThreshold);
    // The const applies to the handles, not to the events behind them, so the object behind `to`
    // can still be written. Both parameters have the same type, so swapped arguments would compile
    // without a warning.
    static void CopyFromTo(const zx::Ref<PointerEventData>& from, const zx::Ref<PointerEventData>& to);
};

class StandaloneInputModule : public PointerInputModule
{
public:
    enum class InputMode : int32_t
    {
        Mouse = 0,
        Buttons = 1,
    };

    static void Describe(zx::ClassBuilder<StandaloneInputModule>& b);
    // An ordinary method, not a C++ constructor, so the language does not chain it:
    // PointerInputModule::Ctor runs for this object only if it is called explicitly.
    void Ctor();

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    void Process() override;

    // Reports Mouse whatever the module's state; Buttons is never returned from here.
    InputMode get_inputMode() { return InputMode::Mouse; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    // Stores the value as given, with no range check, and leaves m_NextAction alone, so a time
    // already held there is not recalculated for the new rate.
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    bool get_allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    bool AllowMoveEventProcessing(float time);
    api::Vector2 GetRawMoveVector();
    void ProcessMouseEvent();
    void ProcessMousePress(zx::Ref<MouseButtonEventData> data);
    static bool UseMouse(bool pressed, bool released, zx::Ref<PointerEventData> pointerData);

    float m_NextAction;
    api::Vector2 m_LastMousePosition;
    api::Vector2 m_MousePosition;
    zx::Ref<zx::String> m_HorizontalAxis;
    zx::Ref<zx::String> m_VerticalAxis;
    zx::Ref<zx::String> m_SubmitButton;
    zx::Ref<zx::String> m_CancelButton;
    float m_InputActionsPerSecond;
    bool m_AllowActivationOnMobileDevice;
};

// Declares no Ctor of its own, so a call to Ctor on this type finds the one in PointerInputModule,
// which knows nothing of the three fields below.
class TouchInputModule : public PointerInputModule
{
public:
    static void Describe(zx::ClassBuilder<TouchInputModule>& b);

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void Process() override;
    void DeactivateModule() override;
    zx::Ref<zx::String> ToString() override;

    bool get_allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    // Private to scripts; virtual in C++ so a test can drive the faked path on a device with touches.
    virtual bool UseFakeInput();
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(zx::Ref<PointerEventData> pointerEvent, bool pressed, bool released);

    // Separate from the fields of the same names in StandaloneInputModule: each module keeps its
    // own pair of positions, and updating one does not move the other.
    api::Vector2 m_LastMousePosition;
    api::Vector2 m_MousePosition;
    bool m_AllowActivationOnStandalone;
};
} // namespace api::ui
