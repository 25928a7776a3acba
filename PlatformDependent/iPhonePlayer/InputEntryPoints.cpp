// InputEntryPoints: the shell's input, sensor, notification and advertising events; each logs once that
// no layer in this build receives it.
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"

#include <atomic>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum DroppedEvent
{
    kTouches,
    kTouchPolicy,
    kAcceleration,
    kSensors,
    kJoystickAndKeys,
    kNotifications,
    kAdvertising,
    kDroppedEventCount
};

// Atomic because acceleration arrives from the shell's motion thread.
std::atomic<bool> s_Logged[kDroppedEventCount];

void DropOnce(DroppedEvent event, const char* entryPoint)
{
    if (s_Logged[event].exchange(true))
        return;
    LogString(Format("%s: no input or platform layer in this build receives it; dropped", entryPoint));
}
} // namespace

extern "C" {
void VeltoSendTouchesBegin(void*, void*)
{
    DropOnce(kTouches, "VeltoSendTouchesBegin");
}

void VeltoSendTouchesEnded(void*, void*)
{
    DropOnce(kTouches, "VeltoSendTouchesEnded");
}

void VeltoSendTouchesCancelled(void*, void*)
{
    DropOnce(kTouches, "VeltoSendTouchesCancelled");
}

void VeltoSendTouchesMoved(void*, void*)
{
    DropOnce(kTouches, "VeltoSendTouchesMoved");
}

void VeltoSetViewTouchProcessing(void*, int)
{
    DropOnce(kTouchPolicy, "VeltoSetViewTouchProcessing");
}

void VeltoDropViewTouchProcessing(void*)
{
    DropOnce(kTouchPolicy, "VeltoDropViewTouchProcessing");
}

void VeltoDidAccelerate(float, float, float, double)
{
    DropOnce(kAcceleration, "VeltoDidAccelerate");
}

void VeltoSensorsSetGyroRotationRate(int, float, float, float)
{
    DropOnce(kSensors, "VeltoSensorsSetGyroRotationRate");
}

void VeltoSensorsSetGyroRotationRateUnbiased(int, float, float, float)
{
    DropOnce(kSensors, "VeltoSensorsSetGyroRotationRateUnbiased");
}

void VeltoSensorsSetGravity(int, float, float, float)
{
    DropOnce(kSensors, "VeltoSensorsSetGravity");
}

void VeltoSensorsSetUserAcceleration(int, float, float, float)
{
    DropOnce(kSensors, "VeltoSensorsSetUserAcceleration");
}

void VeltoSensorsSetAttitude(int, float, float, float, float)
{
    DropOnce(kSensors, "VeltoSensorsSetAttitude");
}

void VeltoSetJoystickPosition(int, int, float)
{
    DropOnce(kJoystickAndKeys, "VeltoSetJoystickPosition");
}

void VeltoSetKeyState(int, int)
{
    DropOnce(kJoystickAndKeys, "VeltoSetKeyState");
}

int VeltoStringToKey(const char*)
{
    DropOnce(kJoystickAndKeys, "VeltoStringToKey");
    return 0;
}

void VeltoSendLocalNotification(void*)
{
    DropOnce(kNotifications, "VeltoSendLocalNotification");
}

void VeltoSendRemoteNotification(void*)
{
    DropOnce(kNotifications, "VeltoSendRemoteNotification");
}

void VeltoSendDeviceToken(void*)
{
    DropOnce(kNotifications, "VeltoSendDeviceToken");
}

void VeltoSendRemoteNotificationError(void*)
{
    DropOnce(kNotifications, "VeltoSendRemoteNotificationError");
}

void VeltoADBannerViewWasClicked()
{
    DropOnce(kAdvertising, "VeltoADBannerViewWasClicked");
}

void VeltoADBannerViewWasLoaded()
{
    DropOnce(kAdvertising, "VeltoADBannerViewWasLoaded");
}

void VeltoADInterstitialADWasLoaded()
{
    DropOnce(kAdvertising, "VeltoADInterstitialADWasLoaded");
}
}
