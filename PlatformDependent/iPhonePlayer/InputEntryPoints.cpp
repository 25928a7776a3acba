// InputEntryPoints: the shell's input events forwarded to the touch table, the sensors and the input
// manager; advertising events raise their platform events.
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"

#include "Platform/iOS/NotificationRecord.h"
#include "Platform/iOS/UITouchRecord.h"
#include "PlatformDependent/iPhonePlayer/PlatformEvents.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void SendTouches(void* touches, void* event)
{
    if (touches == nullptr)
        return;
    SyncInputScreenSize();
    const UITouchSet empty;
    const UITouchSet* all = event != nullptr ? static_cast<const UITouchSet*>(event) : &empty;
    iphone::OnProcessTouchEvents(*static_cast<const UITouchSet*>(touches), *all);
}
} // namespace

void SyncInputScreenSize()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        iphone::SetScreenSizeOverride(screen->GetWidth(), screen->GetHeight());
}

extern "C" {
void VeltoSendTouchesBegin(void* touches, void* event)
{
    SendTouches(touches, event);
}

void VeltoSendTouchesEnded(void* touches, void* event)
{
    SendTouches(touches, event);
}

void VeltoSendTouchesCancelled(void* touches, void* event)
{
    SendTouches(touches, event);
}

void VeltoSendTouchesMoved(void* touches, void* event)
{
    SendTouches(touches, event);
}

void VeltoSetViewTouchProcessing(void* view, int policy)
{
    iphone::SetTouchPolicy(static_cast<const UIViewRecord*>(view), policy);
}

void VeltoDropViewTouchProcessing(void* view)
{
    iphone::DropTouchPolicy(static_cast<const UIViewRecord*>(view));
}

void VeltoDidAccelerate(float x, float y, float z, double timestamp)
{
    iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp);
}

void VeltoSensorsSetGyroRotationRate(int gyro, float x, float y, float z)
{
    SetGyroRotationRate(gyro, x, y, z);
}

void VeltoSensorsSetGyroRotationRateUnbiased(int gyro, float x, float y, float z)
{
    SetGyroRotationRateUnbiased(gyro, x, y, z);
}

void VeltoSensorsSetGravity(int gyro, float x, float y, float z)
{
    SetGravity(gyro, x, y, z);
}

void VeltoSensorsSetUserAcceleration(int gyro, float x, float y, float z)
{
    SetUserAcceleration(gyro, x, y, z);
}

void VeltoSensorsSetAttitude(int gyro, float x, float y, float z, float w)
{
    SetAttitude(gyro, x, y, z, w);
}

void VeltoSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                          float horizontalAccuracy, float verticalAccuracy)
{
    SetLastLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}

void VeltoSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                         double timestamp)
{
    SetLastHeading(magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp);
}

void VeltoSetJoystickPosition(int joystick, int axis, float value)
{
    SetJoystickPosition(joystick, axis, value);
}

void VeltoSetKeyState(int key, int pressed)
{
    SetKeyState(key, pressed != 0);
}

int VeltoStringToKey(const char* name)
{
    return name != nullptr ? StringToKey(name) : 0;
}

void VeltoSendLocalNotification(void* notification)
{
    if (notification != nullptr)
        iphone::OnProcessLocalNotification(*static_cast<const NotificationRecord*>(notification));
}

void VeltoSendRemoteNotification(void* notification)
{
    if (notification != nullptr)
        iphone::OnProcessRemoteNotification(*static_cast<const NotificationRecord*>(notification));
}

void VeltoSendDeviceToken(void* token)
{
    iphone::OnProcessDeviceToken(token != nullptr ? static_cast<const char*>(token) : "");
}

void VeltoSendRemoteNotificationError(void* error)
{
    iphone::OnProcessRemoteNotificationError(error != nullptr ? static_cast<const char*>(error) : "");
}

void VeltoADBannerViewWasClicked()
{
    iphone::ShouldFireAdBannerWasClicked();
}

void VeltoADBannerViewWasLoaded()
{
    iphone::ShouldFireAdBannerWasLoaded();
}

void VeltoADInterstitialADWasLoaded()
{
    iphone::ShouldFireAdInterstitialWasLoaded();
}
}
