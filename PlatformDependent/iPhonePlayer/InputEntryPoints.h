// InputEntryPoints: touches, sensors, joystick and key state, notifications and advertising events, as
// the shell forwards them to the input and platform layers. Until those layers exist, each entry point
// logs once that its event was dropped.
#pragma once

extern "C" {
// `touches` and `event` are the platform's touch set and event.
void VeltoSendTouchesBegin(void* touches, void* event);
void VeltoSendTouchesEnded(void* touches, void* event);
void VeltoSendTouchesCancelled(void* touches, void* event);
void VeltoSendTouchesMoved(void* touches, void* event);
void VeltoSetViewTouchProcessing(void* view, int policy);
void VeltoDropViewTouchProcessing(void* view);
// May be called from the shell's motion-update thread.
void VeltoDidAccelerate(float x, float y, float z, double timestamp);
void VeltoSensorsSetGyroRotationRate(int gyro, float x, float y, float z);
void VeltoSensorsSetGyroRotationRateUnbiased(int gyro, float x, float y, float z);
void VeltoSensorsSetGravity(int gyro, float x, float y, float z);
void VeltoSensorsSetUserAcceleration(int gyro, float x, float y, float z);
void VeltoSensorsSetAttitude(int gyro, float x, float y, float z, float w);
void VeltoSetJoystickPosition(int joystick, int axis, float value);
void VeltoSetKeyState(int key, int pressed);
// The key code for a key name; 0 (no key) while the input layer is missing.
int VeltoStringToKey(const char* name);
void VeltoSendLocalNotification(void* notification);
void VeltoSendRemoteNotification(void* notification);
void VeltoSendDeviceToken(void* token);
void VeltoSendRemoteNotificationError(void* error);
void VeltoADBannerViewWasClicked();
void VeltoADBannerViewWasLoaded();
void VeltoADInterstitialADWasLoaded();
}
