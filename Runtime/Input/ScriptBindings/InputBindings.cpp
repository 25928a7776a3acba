// Native bindings of the script-facing Input class: key, axis and mouse queries on the input manager and
// the frame's touch snapshot.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Math/Vector3.h"

namespace
{
// 0 is no key and reads false; anything outside the key table is a script error.
int CheckedKey(int key)
{
    if (key < 0 || key >= kKeyCodeCount)
        Scripting::RaiseMonoException("Invalid KeyCode enum.");
    return key;
}

bool Input_CUSTOM_GetKeyInt(int key)
{
    return CheckedKey(key) != 0 && GetInputManager().GetKey(key);
}

bool Input_CUSTOM_GetKeyUpInt(int key)
{
    return CheckedKey(key) != 0 && GetInputManager().GetKeyUp(key);
}

bool Input_CUSTOM_GetKeyDownInt(int key)
{
    return CheckedKey(key) != 0 && GetInputManager().GetKeyDown(key);
}

float Input_CUSTOM_GetAxis(ICallString axisName)
{
    return GetInputManager().GetAxis(axisName);
}

float Input_CUSTOM_GetAxisRaw(ICallString axisName)
{
    return GetInputManager().GetAxisRaw(axisName);
}

bool Input_CUSTOM_GetButtonDown(ICallString buttonName)
{
    return GetInputManager().GetButtonDown(buttonName);
}

bool Input_CUSTOM_GetMouseButton(int button)
{
    return GetInputManager().GetMouseButton(button);
}

bool Input_CUSTOM_GetMouseButtonDown(int button)
{
    return GetInputManager().GetMouseButtonDown(button);
}

bool Input_CUSTOM_GetMouseButtonUp(int button)
{
    return GetInputManager().GetMouseButtonUp(button);
}

Vector3f Input_Get_Custom_PropMousePosition()
{
    const Vector2f& position = GetInputManager().GetMousePosition();
    return Vector3f(position.x, position.y, 0.0f);
}

Vector3f Input_Get_Custom_PropMouseScrollDelta()
{
    const Vector2f& scroll = GetInputManager().GetMouseScroll();
    return Vector3f(scroll.x, scroll.y, 0.0f);
}

ScriptingStringPtr Input_Get_Custom_PropInputString()
{
    return scripting_string_new(GetInputManager().GetInputString());
}

Touch Input_CUSTOM_GetTouch(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= GetTouchCount())
        Scripting::RaiseMonoException("Index out of bounds.");
    Touch touch;
    if (!GetTouch(static_cast<unsigned>(index), touch))
        Scripting::RaiseMonoException("Internal error.");
    return touch;
}

int Input_Get_Custom_PropTouchCount()
{
    return static_cast<int>(GetTouchCount());
}

void Input_Set_Custom_PropImeCompositionMode(int mode)
{
    GetInputManager().SetIMECompositionMode(mode);
}

ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    return scripting_string_new(GetInputManager().GetCompositionString());
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f& position)
{
    GetInputManager().SetCompositionCursorPos(position);
}
LocationFix LocationService_Get_Custom_PropLastData() { return GetLastLocation(); }
float Compass_Get_Custom_PropMagneticHeading() { return GetLastHeading().magneticHeading; }
float Compass_Get_Custom_PropTrueHeading() { return GetLastHeading().trueHeading; }
Vector3f Compass_Get_Custom_PropRawVector() { return GetLastHeading().raw; }
double Compass_Get_Custom_PropTimestamp() { return GetLastHeading().timestamp; }
Vector3f Gyroscope_Get_Custom_PropRotationRate() { return GetDeviceMotion().rotationRate; }
Vector3f Gyroscope_Get_Custom_PropRotationRateUnbiased() { return GetDeviceMotion().rotationRateUnbiased; }
Vector3f Gyroscope_Get_Custom_PropGravity() { return GetDeviceMotion().gravity; }
Vector3f Gyroscope_Get_Custom_PropUserAcceleration() { return GetDeviceMotion().userAcceleration; }

struct AttitudeQuaternion
{
    float x, y, z, w;
};
AttitudeQuaternion Gyroscope_Get_Custom_PropAttitude()
{
    const float* q = GetDeviceMotion().attitude;
    return {q[0], q[1], q[2], q[3]};
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Input/ScriptBindings/InputInternalCalls.inc"
#undef INTERNAL_CALL
