// SettingsEntryPoints: the shell's questions about orientation and the player settings (display
// buffers, target resolution, activity indicator, accelerometer, frame rate, launch screen).
#pragma once

extern "C" {
// 1 when any of the bits (1 portrait, 2 upside down, 4 landscape left, 8 landscape right) is enabled.
int VeltoIsOrientationEnabled(int orientationBits);
int VeltoRequestedScreenOrientation();
int VeltoUse32bitDisplayBuffer();
int VeltoUse24bitDepthBuffer();
int VeltoUseAnimatedAutorotation();
int VeltoGetTargetResolution();
int VeltoGetShowActivityIndicatorOnLoading();
int VeltoGetAccelerometerFrequency();
// The target frame rate in 1..60; 30 when unset (0 or below), 60 above 60.
int VeltoGetTargetFPS();
const char* VeltoGetLaunchScreenXib();
}

// The launch-screen interface file the platform layer keeps.
void SetLaunchScreenXib(const char* name);
