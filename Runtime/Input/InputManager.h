// InputManager: the global input state (key bits, mouse, controller axes, text input, the quit flag) and
// the virtual axes that turn keys, mouse movement and controller sticks into values scripts read by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"

const int kKeyCodeCount = 570;
const int kMouseButtonKeyBase = 323;
const int kJoystickRowCount = 12;
const int kJoystickAxisCount = 20;

// Fixed bit set over the key codes: a test is one word access, a clear one block clear.
class InputManager;

class KeyBits
{
public:
    static const int kWords = (kKeyCodeCount + 63) / 64;
    bool Test(int code) const { return InRange(code) && ((m_Words[code >> 6] >> (code & 63)) & 1u) != 0; }
    void Set(int code) { if (InRange(code)) m_Words[code >> 6] |= uint64_t(1) << (code & 63); }
    void Reset(int code) { if (InRange(code)) m_Words[code >> 6] &= ~(uint64_t(1) << (code & 63)); }
    void Clear();
    static bool InRange(int code) { return code >= 0 && code < kKeyCodeCount; }

private:
    uint64_t m_Words[kWords] = {};
};

class InputAxis
{
public:
    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() = default;
    DECLARE_SERIALIZE(InputAxis)

    virtual void Update();
    // One frame's step against the given input state and frame time.
    void UpdateFrom(const InputManager& input, float dt);
    float GetValue() const { return value; }
    float GetValueRaw() const { return type == 0 ? rawValue : value; }
    void Reset() { value = rawValue = 0.0f; }

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveKey = 0;
    int negativeKey = 0;
    int altPositiveKey = 0;
    int altNegativeKey = 0;
    int joyNum = 0;
    int type = 0;
    float value = 0.0f;
    float rawValue = 0.0f;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
};

class InputManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()

    InputManager(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kInputManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kInputManagerClassID; }
    void CheckConsistency() override;
    void Reset() override;

    void MakeDefault();

    // Codes outside 0..569 are ignored.
    void SetKeyState(int code, bool down);
    bool GetKey(int code) const { return m_KeysHeld.Test(code) || m_KeysDown.Test(code); }
    bool GetKeyDown(int code) const { return m_KeysDown.Test(code); }
    bool GetKeyUp(int code) const { return m_KeysUp.Test(code); }
    // Mouse buttons live at 323 + button; a button whose code falls outside the key range reads false.
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool HasAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;

    float GetJoystickPosition(int row, int axis) const;
    void SetJoystickPosition(int row, int axis, float value);

    // The frame step with the time manager's delta time, or with the given one.
    void ProcessInput();
    void ProcessInput(float dt);
    void InputEndFrame();
    void ResetInputAxes();

    const Vector2f& GetMousePosition() const { return m_MousePos; }
    void SetMousePosition(const Vector2f& pos) { m_MousePos = pos; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScroll() const { return m_MouseScroll; }
    void SetMouseScroll(const Vector2f& scroll) { m_MouseScroll = scroll; }

    const std::string& GetInputString() const { return m_InputString; }
    void SetInputString(const std::string& text) { m_InputString = text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& pos) { m_CompositionCursorPos = pos; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool on) { m_TextFieldInput = on; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool on) { m_SimulateMouseWithTouches = on; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }

private:
    static int MouseKey(int button)
    {
        return button >= 0 && button < kKeyCodeCount - kMouseButtonKeyBase ? kMouseButtonKeyBase + button : -1;
    }
    bool AxisKeyBits(const std::string& name, const KeyBits& bits) const;

    std::vector<InputAxis> m_Axes;
    KeyBits m_KeysHeld;
    KeyBits m_KeysDown;
    KeyBits m_KeysUp;
    Vector2f m_MouseDelta;
    Vector2f m_MouseScroll;
    Vector2f m_MousePos;
    float m_Joysticks[kJoystickRowCount][kJoystickAxisCount] = {};
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput = false;
    int m_IMECompositionMode = 0;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
};

void AddGUIAxes(std::vector<InputAxis>& axes);
// 0 for a name the key table does not hold; "" for an unnamed code.
int StringToKey(const std::string& name);
std::string KeyToString(int code);
void SetupKeyNameMapping();

// Manager-context slot 1; null before the managers exist.
InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

// The backend's entries for the shell.
void SetKeyState(int code, bool down);
void SetJoystickPosition(int joystick, int axis, float value);

void RegisterClass_InputManager();
