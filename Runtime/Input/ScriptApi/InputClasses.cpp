// The script-facing input classes: stubs of their internal calls and their registration.
#include "Runtime/Input/ScriptApi/InputClasses.h"

#include <string>

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Str = zx::String*;

// Connects the script-visible input classes to the engine's internal calls. Each ScriptCall names
// one internal call by its full signature, and the matching stub asks it for a typed function
// pointer, calls that and hands back the result; no input state is kept here. The Describe
// functions list the methods under their script names, and RegisterScriptClasses_Input registers
// the enums, value types and classes in the engine image. Signature text, pointer type and stub
// are written separately, so a change to one must be carried through to the others.
ScriptCall s_GetKeyInt("VeltoEngine.Input::GetKeyInt(System.Int32)");
ScriptCall s_GetKeyUpInt("VeltoEngine.Input::GetKeyUpInt(System.Int32)");
ScriptCall s_GetKeyDownInt("VeltoEngine.Input::GetKeyDownInt(System.Int32)");
// System.String in a signature goes with the raw zx::String pointer in the function type, as
// System.Int32 goes with int32_t.
ScriptCall s_GetAxis("VeltoEngine.Input::GetAxis(System.String)");
ScriptCall s_GetAxisRaw("VeltoEngine.Input::GetAxisRaw(System.String)");
ScriptCall s_GetButtonDown("VeltoEngine.Input::GetButtonDown(System.String)");
ScriptCall s_GetMouseButton("VeltoEngine.Input::GetMouseButton(System.Int32)");
ScriptCall s_GetMouseButtonDown("VeltoEngine.Input::GetMouseButtonDown(System.Int32)");
ScriptCall s_GetMouseButtonUp("VeltoEngine.Input::GetMouseButtonUp(System.Int32)");
ScriptCall s_MousePosition("VeltoEngine.Input::get_mousePosition()");
ScriptCall s_MouseScrollDelta("VeltoEngine.Input::get_mouseScrollDelta()");
ScriptCall s_InputString("VeltoEngine.Input::get_inputString()");
ScriptCall s_GetTouch("VeltoEngine.Input::GetTouch(System.Int32)");
ScriptCall s_TouchCount("VeltoEngine.Input::get_touchCount()");
// The parameter is the enum type itself, so the text carries its full name and not System.Int32.
ScriptCall s_SetIMECompositionMode("VeltoEngine.Input::set_imeCompositionMode(VeltoEngine.IMECompositionMode)");
ScriptCall s_CompositionString("VeltoEngine.Input::get_compositionString()");
// The trailing & marks a parameter passed by reference; the stub therefore calls through a pointer
// to Vector2.
ScriptCall s_SetCompositionCursorPos("VeltoEngine.Input::INTERNAL_set_compositionCursorPos(VeltoEngine.Vector2&)");
// The texts from here on carry no parameters and no return type. The return type is stated only
// where the stub calls Get, so a mismatch there would not show in the text.
ScriptCall s_LastLocation("VeltoEngine.LocationService::get_lastData()");
ScriptCall s_MagneticHeading("VeltoEngine.Compass::get_magneticHeading()");
ScriptCall s_TrueHeading("VeltoEngine.Compass::get_trueHeading()");
ScriptCall s_RawVector("VeltoEngine.Compass::get_rawVector()");
ScriptCall s_HeadingTimestamp("VeltoEngine.Compass::get_timestamp()");
ScriptCall s_RotationRate("VeltoEngine.Gyroscope::get_rotationRate()");
ScriptCall s_RotationRateUnbiased("VeltoEngine.Gyroscope::get_rotationRateUnbiased()");
ScriptCall s_Gravity("VeltoEngine.Gyroscope::get_gravity()");
ScriptCall s_UserAcceleration("VeltoEngine.Gyroscope::get_userAcceleration()");
ScriptCall s_Attitude("VeltoEngine.Gyroscope::get_attitude()");

using IntQuery = bool (*)(int32_t);
using NameQuery = bool (*)(Str);
using NameValue = float (*)(Str);

// Adds count constants in a row; first affects only the names and value only the numbers. "F", 1,
// 15, 282 gives F1 = 282 up to F15 = 296.
void AddRange(zx::ClassBuilderBase& builder, zx::Type* type, const std::string& prefix, int first, int count,
              int64_t value)
{
    for (int i = 0; i < count; ++i)
        builder.Constant((prefix + std::to_string(first + i)).c_str(), type, value + i);
}

// Builds the enum in two steps: the irregular names come from a literal list, then the regular
// runs are added to the same class. The numbers are the codes of the key-name table in
// InputManager.cpp, so both must change together: UpArrow is 273 here and "up" is 273 there.
void RegisterKeyCode()
{
    // Two names may share a number: RightCommand and RightApple are both 309, LeftCommand and
    // LeftApple both 310. Code 37 is absent, as it is from the key-name table.
    zx::Class* klass = zx::RegisterEnum<KeyCode>(
        zx::kEngineImageName, kEngineNamespace, "KeyCode",
        {{"None", 0},           {"Backspace", 8},      {"Tab", 9},             {"Clear", 12},
         {"Return", 13},        {"Pause", 19},         {"Escape", 27},         {"Space", 32},
         {"Exclaim", 33},       {"DoubleQuote", 34},   {"Hash", 35},           {"Dollar", 36},
         {"Ampersand", 38},     {"Quote", 39},         {"LeftParen", 40},      {"RightParen", 41},
         {"Asterisk", 42},      {"Plus", 43},          {"Comma", 44},          {"Minus", 45},
         {"Period", 46},        {"Slash", 47},         {"Colon", 58},          {"Semicolon", 59},
         {"Less", 60},          {"Equals", 61},        {"Greater", 62},        {"Question", 63},
         {"At", 64},            {"LeftBracket", 91},   {"Backslash", 92},      {"RightBracket", 93},
         {"Caret", 94},         {"Underscore", 95},    {"BackQuote", 96},      {"Delete", 127},
         {"KeypadPeriod", 266}, {"KeypadDivide", 267}, {"KeypadMultiply", 268}, {"KeypadMinus", 269},
         {"KeypadPlus", 270},   {"KeypadEnter", 271},  {"KeypadEquals", 272},  {"UpArrow", 273},
         {"DownArrow", 274},    {"RightArrow", 275},   {"LeftArrow", 276},     {"Insert", 277},
         {"Home", 278},         {"End", 279},          {"PageUp", 280},        {"PageDown", 281},
         {"Numlock", 300},      {"CapsLock", 301},     {"ScrollLock", 302},    {"RightShift", 303},
         {"LeftShift", 304},    {"RightControl", 305}, {"LeftControl", 306},   {"RightAlt", 307},
         {"LeftAlt", 308},      {"RightCommand", 309}, {"RightApple", 309},    {"LeftCommand", 310},
         {"LeftApple", 310},    {"LeftWindows", 311},  {"RightWindows", 312},  {"AltGr", 313},
         {"Help", 315},         {"Print", 316},        {"SysReq", 317},        {"Break", 318},
         {"Menu", 319}});
    zx::ClassBuilderBase builder(klass, 0);
    // The added constants get the enum's own type, so Alpha0 or F1 is a KeyCode just like the
    // names in the list.
    zx::Type* type = &klass->m_Type;
    // Alpha0 to Alpha9 are the ASCII digits, 48 to 57.
    AddRange(builder, type, "Alpha", 0, 10, 48);
    // The names are capitals but the values are the lower-case ASCII codes, 97 for A to 122 for Z,
    // since the key-name table names letters in lower case only.
    for (int c = 0; c < 26; ++c)
        builder.Constant(std::string(1, static_cast<char>('A' + c)).c_str(), type, 97 + c);
    // Keypad0 to Keypad9 take 256 to 265, just below KeypadPeriod at 266.
    AddRange(builder, type, "Keypad", 0, 10, 256);
    AddRange(builder, type, "F", 1, 15, 282);
    // Mouse0 is 323, the same base that InputManager adds to a button number, so GetKey on Mouse1
    // and GetMouseButton(1) test the same bit, 324.
    AddRange(builder, type, "Mouse", 0, 7, 323);
    // The set without a joystick number takes 330 to 349.
    AddRange(builder, type, "JoystickButton", 0, 20, 330);
    // Joystick n starts at 330 + 20 * n: Joystick1Button0 is 350 and Joystick4Button19 is 330 + 80
    // + 19 = 429. The key-name table goes on to joystick 11, so higher joysticks have key names
    // but no constant here.
    for (int joystick = 1; joystick <= 4; ++joystick)
        AddRange(builder, type, "Joystick" + std::to_string(joystick) + "Button", 0, 20, 330 + 20 * joystick);
}
} // namespace

// The pattern of all the stubs: Get yields the function pointer in the stated type and the second
// pair of brackets calls it. The key code is passed on without a range check.
bool Input::GetKeyInt(int32_t key) { return s_GetKeyInt.Get<IntQuery>()(key); }
bool Input::GetKeyUpInt(int32_t key) { return s_GetKeyUpInt.Get<IntQuery>()(key); }
bool Input::GetKeyDownInt(int32_t key) { return s_GetKeyDownInt.Get<IntQuery>()(key); }
// The callee gets the bare pointer inside the Ref. axisName itself lives until the call returns,
// and a null reference is passed on as a null pointer.
float Input::GetAxis(zx::Ref<zx::String> axisName) { return s_GetAxis.Get<NameValue>()(axisName.Get()); }
float Input::GetAxisRaw(zx::Ref<zx::String> axisName) { return s_GetAxisRaw.Get<NameValue>()(axisName.Get()); }
bool Input::GetButtonDown(zx::Ref<zx::String> buttonName)
{
    return s_GetButtonDown.Get<NameQuery>()(buttonName.Get());
}
bool Input::GetMouseButton(int32_t button) { return s_GetMouseButton.Get<IntQuery>()(button); }
bool Input::GetMouseButtonDown(int32_t button) { return s_GetMouseButtonDown.Get<IntQuery>()(button); }
bool Input::GetMouseButtonUp(int32_t button) { return s_GetMouseButtonUp.Get<IntQuery>()(button); }
Vector3 Input::get_mousePosition() { return s_MousePosition.Get<Vector3 (*)()>()(); }
Vector3 Input::get_mouseScrollDelta() { return s_MouseScrollDelta.Get<Vector3 (*)()>()(); }
// The call returns a bare string pointer, which is wrapped in a Ref before it reaches the caller.
zx::Ref<zx::String> Input::get_inputString() { return zx::Ref<zx::String>(s_InputString.Get<Str (*)()>()()); }
// The index goes through unchecked, and the Touch comes back by value, so later input doesn't
// change a copy the caller already holds.
Touch Input::GetTouch(int32_t index) { return s_GetTouch.Get<Touch (*)(int32_t)>()(index); }
int32_t Input::get_touchCount() { return s_TouchCount.Get<int32_t (*)()>()(); }
void Input::set_imeCompositionMode(IMECompositionMode value)
{
    s_SetIMECompositionMode.Get<void (*)(IMECompositionMode)>()(value);
}
zx::Ref<zx::String> Input::get_compositionString()
{
    return zx::Ref<zx::String>(s_CompositionString.Get<Str (*)()>()());
}
// Passes the address of the caller's vector, which is valid only for the length of the call.
void Input::INTERNAL_set_compositionCursorPos(const Vector2& value)
{
    s_SetCompositionCursorPos.Get<void (*)(const Vector2*)>()(&value);
}

// Returns the whole reading by value, so its coordinates, accuracies and timestamp stay together.
LocationInfo LocationService::get_lastData() { return s_LastLocation.Get<LocationInfo (*)()>()(); }
// The compass calls take no argument and no instance is passed on, so every Compass object reads
// the same source. Each getter is a call of its own: heading and timestamp read one after the
// other are two separate queries.
float Compass::get_magneticHeading() { return s_MagneticHeading.Get<float (*)()>()(); }
float Compass::get_trueHeading() { return s_TrueHeading.Get<float (*)()>()(); }
Vector3 Compass::get_rawVector() { return s_RawVector.Get<Vector3 (*)()>()(); }
double Compass::get_timestamp() { return s_HeadingTimestamp.Get<double (*)()>()(); }
// Like the compass, the gyroscope getters pass no instance, so all objects share one source.
Vector3 Gyroscope::get_rotationRate() { return s_RotationRate.Get<Vector3 (*)()>()(); }
Vector3 Gyroscope::get_rotationRateUnbiased() { return s_RotationRateUnbiased.Get<Vector3 (*)()>()(); }
Vector3 Gyroscope::get_gravity() { return s_Gravity.Get<Vector3 (*)()>()(); }
Vector3 Gyroscope::get_userAcceleration() { return s_UserAcceleration.Get<Vector3 (*)()>()(); }
Quaternion Gyroscope::get_attitude() { return s_Attitude.Get<Quaternion (*)()>()(); }

// The method is bound at compile time through its member address, while the quoted name is
// separate text that the compiler doesn't compare with it. A rename must touch both.
void LocationService::Describe(zx::ClassBuilder<LocationService>& b)
{
    b.Method<&LocationService::get_lastData>("get_lastData");
}

void Compass::Describe(zx::ClassBuilder<Compass>& b)
{
    b.Method<&Compass::get_magneticHeading>("get_magneticHeading");
    b.Method<&Compass::get_trueHeading>("get_trueHeading");
    b.Method<&Compass::get_rawVector>("get_rawVector");
    b.Method<&Compass::get_timestamp>("get_timestamp");
}

void Gyroscope::Describe(zx::ClassBuilder<Gyroscope>& b)
{
    b.Method<&Gyroscope::get_rotationRate>("get_rotationRate");
    b.Method<&Gyroscope::get_rotationRateUnbiased>("get_rotationRateUnbiased");
    b.Method<&Gyroscope::get_gravity>("get_gravity");
    b.Method<&Gyroscope::get_userAcceleration>("get_userAcceleration");
    b.Method<&Gyroscope::get_attitude>("get_attitude");
}

// Lists what scripts can reach on Input. A member function that is not named here is not
// registered by this function, even if the C++ class has it.
void Input::Describe(zx::ClassBuilder<Input>& b)
{
    b.Method<&Input::get_location>("get_location");
    b.Method<&Input::get_compass>("get_compass");
    b.Method<&Input::get_gyro>("get_gyro");
    b.Sealed();
    // Private() is chained to a single Method call and so marks that entry alone. The three Int
    // forms that take a bare number carry it; GetKey, GetKeyDown and GetKeyUp below don't.
    b.Method<&Input::GetKeyInt>("GetKeyInt").Private();
    b.Method<&Input::GetKeyUpInt>("GetKeyUpInt").Private();
    b.Method<&Input::GetKeyDownInt>("GetKeyDownInt").Private();
    b.Method<&Input::GetKey>("GetKey");
    b.Method<&Input::GetKeyDown>("GetKeyDown");
    b.Method<&Input::GetKeyUp>("GetKeyUp");
    b.Method<&Input::GetAxis>("GetAxis");
    b.Method<&Input::GetAxisRaw>("GetAxisRaw");
    b.Method<&Input::GetButtonDown>("GetButtonDown");
    b.Method<&Input::GetMouseButton>("GetMouseButton");
    b.Method<&Input::GetMouseButtonDown>("GetMouseButtonDown");
    b.Method<&Input::GetMouseButtonUp>("GetMouseButtonUp");
    b.Method<&Input::get_mousePosition>("get_mousePosition");
    b.Method<&Input::get_mouseScrollDelta>("get_mouseScrollDelta");
    b.Method<&Input::get_mousePresent>("get_mousePresent");
    b.Method<&Input::get_inputString>("get_inputString");
    b.Method<&Input::GetTouch>("GetTouch");
    b.Method<&Input::get_touchCount>("get_touchCount");
    b.Method<&Input::get_touchSupported>("get_touchSupported");
    b.Method<&Input::set_imeCompositionMode>("set_imeCompositionMode");
    b.Method<&Input::get_compositionString>("get_compositionString");
    b.Method<&Input::set_compositionCursorPos>("set_compositionCursorPos");
    // The by-reference form is marked private, while set_compositionCursorPos above it stays
    // public.
    b.Method<&Input::INTERNAL_set_compositionCursorPos>("INTERNAL_set_compositionCursorPos").Private();
}

// Registers the enums and value types ahead of the classes whose methods use them: Touch comes
// before Input, and LocationInfo before LocationService.
void RegisterScriptClasses_Input()
{
    const char* image = zx::kEngineImageName;
    // The numbers are spelled out in the list, so they must agree with the C++ enum the template
    // names; the same holds for the two enums below.
    zx::RegisterEnum<TouchPhase>(image, kEngineNamespace, "TouchPhase",
                                 {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
    zx::RegisterEnum<IMECompositionMode>(image, kEngineNamespace, "IMECompositionMode",
                                         {{"Auto", 0}, {"On", 1}, {"Off", 2}});
    RegisterKeyCode();
    // Fields are registered by member pointer next to a quoted name, and the pair must match. All
    // seven fields are listed, but only four have a getter here: the raw position, position delta
    // and time delta are registered as fields alone.
    zx::RegisterValueType<Touch>(image, kEngineNamespace, "Touch", [](zx::ClassBuilder<Touch>& b) {
        b.Field("m_FingerId", &Touch::m_FingerId);
        b.Field("m_Position", &Touch::m_Position);
        b.Field("m_RawPosition", &Touch::m_RawPosition);
        b.Field("m_PositionDelta", &Touch::m_PositionDelta);
        b.Field("m_TimeDelta", &Touch::m_TimeDelta);
        b.Field("m_TapCount", &Touch::m_TapCount);
        b.Field("m_Phase", &Touch::m_Phase);
        b.Method<&Touch::get_fingerId>("get_fingerId");
        b.Method<&Touch::get_position>("get_position");
        b.Method<&Touch::get_tapCount>("get_tapCount");
        b.Method<&Touch::get_phase>("get_phase");
    });
    // Here each of the six fields has a getter of its own, so a new field needs a line in both
    // groups.
    zx::RegisterValueType<LocationInfo>(image, kEngineNamespace, "LocationInfo", [](zx::ClassBuilder<LocationInfo>& b) {
        b.Field("m_Timestamp", &LocationInfo::m_Timestamp);
        b.Field("m_Latitude", &LocationInfo::m_Latitude);
        b.Field("m_Longitude", &LocationInfo::m_Longitude);
        b.Field("m_Altitude", &LocationInfo::m_Altitude);
        b.Field("m_HorizontalAccuracy", &LocationInfo::m_HorizontalAccuracy);
        b.Field("m_VerticalAccuracy", &LocationInfo::m_VerticalAccuracy);
        b.Method<&LocationInfo::get_timestamp>("get_timestamp");
        b.Method<&LocationInfo::get_latitude>("get_latitude");
        b.Method<&LocationInfo::get_longitude>("get_longitude");
        b.Method<&LocationInfo::get_altitude>("get_altitude");
        b.Method<&LocationInfo::get_horizontalAccuracy>("get_horizontalAccuracy");
        b.Method<&LocationInfo::get_verticalAccuracy>("get_verticalAccuracy");
    });
    // These four derive directly from zx::Object. Input comes last, after the three classes that
    // its get_location, get_compass and get_gyro entries are named for.
    zx::RegisterClass<LocationService, zx::Object>(image, kEngineNamespace, "LocationService");
    zx::RegisterClass<Compass, zx::Object>(image, kEngineNamespace, "Compass");
    zx::RegisterClass<Gyroscope, zx::Object>(image, kEngineNamespace, "Gyroscope");
    zx::RegisterClass<Input, zx::Object>(image, kEngineNamespace, "Input");
}
} // namespace api
