// The script-facing input classes: the static `VeltoEngine.Input`, the `Touch` record it hands out and
// the enumerations `TouchPhase`, `KeyCode` and `IMECompositionMode`. Every value comes from the input
// manager or the frame's touch snapshot, so a frame's calls all agree.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

// Values are the input manager's key codes; the names are registered from one table.
enum class KeyCode : int32_t
{
    None = 0,
};

// Laid out like the native touch record, which the binding returns unchanged.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return m_Phase; }
};
static_assert(sizeof(Touch) == 40, "Touch crosses the native boundary unchanged");

// The device's last location fix, laid out like the native record the binding returns.
struct LocationInfo
{
    double m_Timestamp;
    float m_Latitude;
    float m_Longitude;
    float m_Altitude;
    float m_HorizontalAccuracy;
    float m_VerticalAccuracy;

    double get_timestamp() const { return m_Timestamp; }
    float get_latitude() const { return m_Latitude; }
    float get_longitude() const { return m_Longitude; }
    float get_altitude() const { return m_Altitude; }
    float get_horizontalAccuracy() const { return m_HorizontalAccuracy; }
    float get_verticalAccuracy() const { return m_VerticalAccuracy; }
};
static_assert(sizeof(LocationInfo) == 32, "LocationInfo crosses the native boundary unchanged");

// `Input.location`: the last location fix the device reported.
class LocationService : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<LocationService>& b);
    LocationInfo get_lastData();
};

// `Input.compass`: the last heading, turned to the interface orientation.
class Compass : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Compass>& b);
    float get_magneticHeading();
    float get_trueHeading();
    Vector3 get_rawVector();
    double get_timestamp();
};

// `Input.gyro`: device motion, turned to the interface orientation (zero and the identity while the
// gyroscope is off).
class Gyroscope : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Gyroscope>& b);
    Vector3 get_rotationRate();
    Vector3 get_rotationRateUnbiased();
    Vector3 get_gravity();
    Vector3 get_userAcceleration();
    Quaternion get_attitude();
};

class Input : public zx::Object
{
public:
    static zx::Ref<LocationService> get_location() { return zx::New<LocationService>(); }
    static zx::Ref<Compass> get_compass() { return zx::New<Compass>(); }
    static zx::Ref<Gyroscope> get_gyro() { return zx::New<Gyroscope>(); }
    static void Describe(zx::ClassBuilder<Input>& b);
    static bool GetKeyInt(int32_t key);
    static bool GetKeyUpInt(int32_t key);
    static bool GetKeyDownInt(int32_t key);
    static bool GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }
    static float GetAxis(zx::Ref<zx::String> axisName);
    static float GetAxisRaw(zx::Ref<zx::String> axisName);
    static bool GetButtonDown(zx::Ref<zx::String> buttonName);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 get_mousePosition();
    static Vector3 get_mouseScrollDelta();
    static bool get_mousePresent() { return false; }
    static zx::Ref<zx::String> get_inputString();
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    static bool get_touchSupported() { return true; }
    static void set_imeCompositionMode(IMECompositionMode value);
    static zx::Ref<zx::String> get_compositionString();
    static void set_compositionCursorPos(Vector2 value) { INTERNAL_set_compositionCursorPos(value); }
    static void INTERNAL_set_compositionCursorPos(const Vector2& value);
};

void RegisterScriptClasses_Input();
} // namespace api
