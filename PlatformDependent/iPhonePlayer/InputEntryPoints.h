// InputEntryPoints: touches, sensors, location, controller and key state and notifications, as the shell
// forwards them to the input layer; advertising events, which nothing in this build receives yet, are
// logged once and dropped.
#pragma once

extern "C" {
// `touches` is the callback's changed set and `event` the event's complete set, both `UITouchSet`
// records (Platform/iOS/UITouchRecord.h); touches arrive on the main thread.
void VeltoSendTouchesBegin(void* touches, void* event);
void VeltoSendTouchesEnded(void* touches, void* event);
void VeltoSendTouchesCancelled(void* touches, void* event);
void VeltoSendTouchesMoved(void* touches, void* event);
// `view` is a `UIViewRecord`; policy 0 ignores its touches, 1 measures them in the engine's view.
void VeltoSetViewTouchProcessing(void* view, int policy);
void VeltoDropViewTouchProcessing(void* view);
// May be called from the shell's motion-update thread.
void VeltoDidAccelerate(float x, float y, float z, double timestamp);
void VeltoSensorsSetGyroRotationRate(int gyro, float x, float y, float z);
void VeltoSensorsSetGyroRotationRateUnbiased(int gyro, float x, float y, float z);
void VeltoSensorsSetGravity(int gyro, float x, float y, float z);
void VeltoSensorsSetUserAcceleration(int gyro, float x, float y, float z);
void VeltoSensorsSetAttitude(int gyro, float x, float y, float z, float w);
void VeltoSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                          float horizontalAccuracy, float verticalAccuracy);
void VeltoSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                         double timestamp);
void VeltoSetJoystickPosition(int joystick, int axis, float value);
// Key codes outside the key table's range are ignored.
void VeltoSetKeyState(int key, int pressed);
// The key code for a key name; 0 for a name the key table does not hold.
int VeltoStringToKey(const char* name);
// `notification` and the payload are `NotificationRecord`s (Platform/iOS/NotificationRecord.h), copied;
// the device token and the error are UTF-8 texts.
void VeltoSendLocalNotification(void* notification);
void VeltoSendRemoteNotification(void* notification);
void VeltoSendDeviceToken(void* token);
void VeltoSendRemoteNotificationError(void* error);
void VeltoADBannerViewWasClicked();
void VeltoADBannerViewWasLoaded();
void VeltoADInterstitialADWasLoaded();
}

// Hands the screen manager's size to the touch table, which measures touches in screen pixels.
void SyncInputScreenSize();
