// InputManager: key bits, the virtual axes, the key-name table and the stored axis layout.
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// Holds the state of keys, mouse and controller sticks and turns it into named axis values. Events
// arrive through SetKeyState and the other setters; ProcessInput then merges the controller rows
// and advances the axes by the frame time. Lookups by name combine the axes that share a name, and
// InputEndFrame drops the key edges and mouse movement once the frame's readers are done. One
// key-name table, built on first use, serves the default axes and the stored layout. The constant
// below goes with the key names, sensitivity, type and axis list on transfer.
const TransferMetaFlags kInputSettingField = static_cast<TransferMetaFlags>(0x800);

// Two-way map: names is indexed by key code and codes is its reverse. An empty entry in names
// marks a code without a name, which codes leaves out.
struct KeyNameTable
{
    std::string names[kKeyCodeCount];
    std::unordered_map<std::string, int> codes;
    bool built = false;
};

KeyNameTable& GetKeyNameTable()
{
    static KeyNameTable table;
    return table;
}

float FrameDeltaTime()
{
    // With no time manager the step is 0, so key axes neither ramp up nor fall back.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

InputAxis AnalogKeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                        const char* altNegative)
{
    InputAxis axis(name);
    axis.positiveKey = StringToKey(positive);
    axis.negativeKey = StringToKey(negative);
    axis.altPositiveKey = StringToKey(altPositive);
    axis.altNegativeKey = StringToKey(altNegative);
    axis.gravity = 3.0f;
    axis.sensitivity = 3.0f;
    axis.snap = true;
    return axis;
}

// The high rates make the axis act as a switch: a step of 0.02 adds 20, which the clamp in
// UpdateFrom cuts to 1, and release drops it to 0 just as fast.
InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis(name);
    axis.positiveKey = StringToKey(positive);
    axis.altPositiveKey = StringToKey(altPositive);
    axis.gravity = 1000.0f;
    axis.sensitivity = 1000.0f;
    return axis;
}

InputAxis MouseAxis(const char* name, int which)
{
    InputAxis axis(name);
    axis.type = 1;
    axis.axis = which;
    axis.dead = 0.0f;
    axis.sensitivity = 0.1f;
    return axis;
}

// joyNum stays 0, so the axis reads the merged row that ProcessInput builds from the other
// controller rows.
InputAxis ControllerAxis(const char* name, int which)
{
    InputAxis axis(name);
    axis.type = 2;
    axis.axis = which;
    axis.sensitivity = 1.0f;
    axis.gravity = 0.0f;
    axis.dead = 0.19f;
    return axis;
}

// Stored keys are names; a name the table does not hold reads as key 0.
template<class TransferFunction>
void TransferKey(TransferFunction& transfer, int& code, const char* name)
{
    // A code travels as its name: 273 is written as "up" and looked up again on reading. Passes
    // that don't read leave the code untouched.
    std::string keyName;
    if constexpr (!TransferFunction::IsReading())
        keyName = KeyToString(code);
    transfer.Transfer(keyName, name, kInputSettingField);
    if constexpr (TransferFunction::IsReading())
        code = StringToKey(keyName);
}
}  // namespace

void KeyBits::Clear()
{
    std::memset(m_Words, 0, sizeof(m_Words));
}

// Builds the table once; later calls return at the flag. Both lookups call it first, so neither
// depends on an earlier setup.
void SetupKeyNameMapping()
{
    KeyNameTable& table = GetKeyNameTable();
    if (table.built)
        return;
    table.built = true;
    std::string* names = table.names;
    names[8] = "backspace";
    names[9] = "tab";
    names[12] = "clear";
    names[13] = "return";
    names[19] = "pause";
    names[27] = "escape";
    names[32] = "space";
    // Printable ASCII codes are named by their own character. 37 and the capitals 65 to 90 stay
    // unnamed, so letter keys are known only in lower case: "a" is 97.
    for (int c = 33; c <= 122; ++c)
        if (c != 37 && !(c >= 65 && c <= 90))
            names[c] = std::string(1, static_cast<char>(c));
    names[127] = "delete";
    char buffer[64];
    for (int c = 160; c <= 255; ++c)
    {
        std::snprintf(buffer, sizeof(buffer), "world %d", c - 160);
        names[c] = buffer;
    }
    for (int c = 256; c <= 265; ++c)
    {
        std::snprintf(buffer, sizeof(buffer), "[%d]", c - 256);
        names[c] = buffer;
    }
    const char* keypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right", "left",
                            "insert", "home", "end", "page up", "page down"};
    // The 16 names fill codes 266 to 281 in order, so moving an entry changes the code of a key.
    for (int i = 0; i < 16; ++i)
        names[266 + i] = keypad[i];
    for (int c = 282; c <= 296; ++c)
    {
        std::snprintf(buffer, sizeof(buffer), "f%d", c - 281);
        names[c] = buffer;
    }
    const char* modifiers[] = {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                               "left ctrl", "right alt", "left alt", "right cmd", "left cmd", "left super",
                               "right super", "alt gr", "compose", "help", "print screen", "sys req", "break",
                               "menu", "power", "euro", "undo"};
    // These 23 names fill 300 to 322, right up to the mouse buttons at 323.
    for (int i = 0; i < 23; ++i)
        names[300 + i] = modifiers[i];
    for (int i = 0; i < 7; ++i)
    {
        std::snprintf(buffer, sizeof(buffer), "mouse %d", i);
        names[323 + i] = buffer;
    }
    // Each joystick takes 20 codes, and the unnumbered set comes first: joystick 3 button 4 is 330
    // + 60 + 4 = 394. Twelve sets end at 569, the last valid code, so the row count and
    // kKeyCodeCount must change together.
    int code = 330;
    for (int joystick = 0; joystick < kJoystickRowCount; ++joystick)
        for (int button = 0; button < 20; ++button, ++code)
        {
            if (joystick == 0)
                std::snprintf(buffer, sizeof(buffer), "joystick button %d", button);
            else
                std::snprintf(buffer, sizeof(buffer), "joystick %d button %d", joystick, button);
            names[code] = buffer;
        }
    table.codes.clear();
    // The reverse map comes last, when the names are complete. Were two codes to share a name, the
    // higher code would win.
    for (int c = 0; c < kKeyCodeCount; ++c)
        if (!names[c].empty())
            table.codes[names[c]] = c;
}

int StringToKey(const std::string& name)
{
    SetupKeyNameMapping();
    const KeyNameTable& table = GetKeyNameTable();
    auto it = table.codes.find(name);
    return it != table.codes.end() ? it->second : 0;
}

std::string KeyToString(int code)
{
    SetupKeyNameMapping();
    return KeyBits::InRange(code) ? GetKeyNameTable().names[code] : std::string();
}

// One function serves both directions, so reading and writing keep the same field order. value and
// rawValue are run-time state and are not stored.
template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeKey, "negativeButton");
    TransferKey(transfer, positiveKey, "positiveButton");
    TransferKey(transfer, altNegativeKey, "altNegativeButton");
    TransferKey(transfer, altPositiveKey, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kInputSettingField);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kInputSettingField);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

void InputAxis::Update()
{
    if (InputManager* input = GetInputManagerPtr())
        UpdateFrom(*input, FrameDeltaTime());
}

// Reads the input state but never changes it. The rates in gravity and sensitivity are per second
// for key axes; for the other types sensitivity is a plain factor.
void InputAxis::UpdateFrom(const InputManager& input, float dt)
{
    // The stored value is already inverted. It is turned back here so that the snap and gravity
    // tests below see the sign of the keys, and flipped again at the end: -0.5 becomes 0.5, grows
    // to 0.56 and is stored as -0.56.
    if (invert)
        value = -value;
    if (type == 2)
    {
        const float v = sensitivity * input.GetJoystickPosition(joyNum, axis);
        // Outside the dead zone the rest of the range is stretched to start at 0, so there is no
        // jump at its edge: with dead 0.19, an input of 0.595 gives 0.405 / 0.81 = 0.5.
        if (v > 1.0f)
            value = 1.0f;
        else if (v < -1.0f)
            value = -1.0f;
        else if (v > -dead && v < dead)
            value = 0.0f;
        else if (v > 0.0f)
            value = (v - dead) / (1.0f - dead);
        else
            value = -((-v - dead) / (1.0f - dead));
        rawValue = value;
    }
    else if (type == 1)
    {
        float m;
        // Axis 0 and 1 are movement, 3 is horizontal scroll, and any other number, such as the
        // default layout's 2, is vertical scroll.
        if (axis == 0)
            m = input.GetMouseDelta().x;
        else if (axis == 1)
            m = input.GetMouseDelta().y;
        else if (axis == 3)
            m = input.GetMouseScroll().x;
        else
            m = input.GetMouseScroll().y;
        rawValue = m;
        // Mouse values are not clamped and not scaled by dt: a delta of 25 at sensitivity 0.1
        // gives 2.5. GetValueRaw also returns this scaled value, since it uses rawValue for type 0
        // only.
        value = sensitivity * m;
    }
    else if (type == 0)
    {
        const bool positive = input.GetKey(positiveKey) || input.GetKey(altPositiveKey);
        const bool negative = input.GetKey(negativeKey) || input.GetKey(altNegativeKey);
        rawValue = 0.0f;
        // Opposite keys held together freeze the value where it is, without gravity, while the raw
        // value reads 0.
        if (positive && negative)
        {
        }
        else if (positive)
        {
            // With snap, a change of direction spends one frame at 0 and climbs from the next
            // frame on.
            if (snap && value < 0.0f)
                value = 0.0f;
            else
            {
                // Without snap, gravity helps while the value is still on the far side: at rates
                // of 3 and a step of 0.02, -0.5 goes to -0.44 and then to -0.38 in one frame.
                value += dt * sensitivity;
                if (value < 0.0f)
                    value += dt * gravity;
            }
            if (value > 1.0f)
                value = 1.0f;
            rawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
                value = 0.0f;
            else
            {
                value -= dt * sensitivity;
                if (value > 0.0f)
                    value -= dt * gravity;
            }
            if (value < -1.0f)
                value = -1.0f;
            rawValue = -1.0f;
        }
        else if (gravity != 0.0f)
        {
            // max and min stop the fall at 0, so a large step can't carry the value past it. With
            // gravity 0 the value stays where the keys left it.
            if (value > 0.0f)
                value = std::max(0.0f, value - dt * gravity);
            else if (value < 0.0f)
                value = std::min(0.0f, value + dt * gravity);
        }
    }
    else
        return;
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

InputManager::InputManager(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    MakeDefault();
}

// Only the axis layout is stored; key bits, sticks and mouse state are not.
template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kInputSettingField);
}

IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Starts from rest: axis values, key bits, stick positions and mouse movement are all zeroed,
    // while the axis layout stays.
    ResetInputAxes();
}

// The list must be emptied first because MakeDefault appends. Key bits, sticks and mouse state are
// left as they are.
void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefault();
}

// Appends 18 axes without clearing. Repeated names are intended: "Horizontal" exists once for keys
// and once for the controller, and GetAxis picks the stronger.
void InputManager::MakeDefault()
{
    m_Axes.push_back(AnalogKeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(AnalogKeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left cmd", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space", ""));
    m_Axes.push_back(MouseAxis("Mouse X", 0));
    m_Axes.push_back(MouseAxis("Mouse Y", 1));
    m_Axes.push_back(MouseAxis("Mouse ScrollWheel", 2));
    m_Axes.push_back(ControllerAxis("Horizontal", 0));
    m_Axes.push_back(ControllerAxis("Vertical", 1));
    // Applies to the controller's "Vertical" axis just added, so it must stay directly below that
    // line. A stick position of -1 then reads as 1.
    m_Axes.back().invert = true;
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
    AddGUIAxes(m_Axes);
}

// An axis has two positive keys, so "Submit" needs two entries to cover its four.
void AddGUIAxes(std::vector<InputAxis>& axes)
{
    axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    axes.push_back(ButtonAxis("Submit", "enter", "space"));
    axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

void InputManager::SetKeyState(int code, bool down)
{
    if (!KeyBits::InRange(code))
        return;
    if (down)
    {
        // Only a real change makes an edge, so repeated down events for a held key don't report a
        // new press.
        if (!m_KeysHeld.Test(code))
            m_KeysDown.Set(code);
        m_KeysHeld.Set(code);
    }
    else
    {
        // A press and release within one frame leave both edge bits set; GetKey still reads true
        // for that frame because it also tests the down bit.
        if (m_KeysHeld.Test(code))
            m_KeysUp.Set(code);
        m_KeysHeld.Reset(code);
    }
}

float InputManager::GetAxis(const std::string& name) const
{
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name.size() == name.size() && axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(best))
            best = axis.GetValue();
    return best;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name.size() == name.size() && axis.m_Name == name &&
            std::fabs(axis.GetValueRaw()) > std::fabs(best))
            best = axis.GetValueRaw();
    return best;
}

// Tells an unknown name from an axis at rest, which GetAxis reports alike as 0.
bool InputManager::HasAxis(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name)
            return true;
    return false;
}

// Only key axes count, so a stick or mouse axis of the same name never acts as a button. The
// negative keys count too: "left" makes the "Horizontal" button true.
bool InputManager::AxisKeyBits(const std::string& name, const KeyBits& bits) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.type == 0 && axis.m_Name.size() == name.size() && axis.m_Name == name &&
            (bits.Test(axis.positiveKey) || bits.Test(axis.negativeKey) || bits.Test(axis.altPositiveKey) ||
             bits.Test(axis.altNegativeKey)))
            return true;
    return false;
}

bool InputManager::GetButton(const std::string& name) const
{
    return AxisKeyBits(name, m_KeysHeld) || AxisKeyBits(name, m_KeysDown);
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    return AxisKeyBits(name, m_KeysDown);
}

bool InputManager::GetButtonUp(const std::string& name) const
{
    return AxisKeyBits(name, m_KeysUp);
}

float InputManager::GetJoystickPosition(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_Joysticks[row][axis];
}

void InputManager::SetJoystickPosition(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_Joysticks[row][axis] = value;
}

void InputManager::ProcessInput()
{
    ProcessInput(FrameDeltaTime());
}

void InputManager::ProcessInput(float dt)
{
    // Row 0 is rebuilt from rows 1 to 11 by largest magnitude: 0.3 and -0.7 give -0.7. It must be
    // zeroed first, or a released stick would keep its old peak, and merged before the axes
    // update, since the default ones read it.
    for (int a = 0; a < kJoystickAxisCount; ++a)
        m_Joysticks[0][a] = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
        for (int a = 0; a < kJoystickAxisCount; ++a)
            if (std::fabs(m_Joysticks[row][a]) > std::fabs(m_Joysticks[0][a]))
                m_Joysticks[0][a] = m_Joysticks[row][a];
    for (InputAxis& axis : m_Axes)
        axis.UpdateFrom(*this, dt);
}

// Call after everything that reads this frame's edges. Held keys, stick positions, the mouse
// position and the composition string carry over.
void InputManager::InputEndFrame()
{
    m_KeysDown.Clear();
    m_KeysUp.Clear();
    m_MouseDelta = Vector2f();
    m_MouseScroll = Vector2f();
    m_InputString.clear();
}

// Held keys are forgotten without an up edge, and their later release gives none either, because
// SetKeyState finds them not held.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.Reset();
    m_KeysHeld.Clear();
    m_KeysDown.Clear();
    m_KeysUp.Clear();
    std::memset(m_Joysticks, 0, sizeof(m_Joysticks));
    m_MouseDelta = Vector2f();
    m_MouseScroll = Vector2f();
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPtrFromContext(kInputManager));
}

// Dereferences the pointer unchecked, so callers need the manager to exist; the pointer form above
// is for code that may run earlier.
InputManager& GetInputManager()
{
    return *static_cast<InputManager*>(GetManagerFromContext(kInputManager));
}

// Events that arrive before the manager exists are dropped.
void SetKeyState(int code, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(code, down);
}

void SetJoystickPosition(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickPosition(joystick, axis, value);
}

namespace
{
void InitializeInputManagerClass()
{
    SetupKeyNameMapping();
}
}  // namespace

void RegisterClass_InputManager()
{
    RegisterInitializeClassCallback(kInputManagerClassID, &RegisterClassWithSuper<InputManager>,
                                    &InitializeInputManagerClass, nullptr, nullptr);
}
