// ShellCallbacks: the shell's functions under the names the engine calls them by, each forwarding to the
// installed host (Runtime/Modules/VeltoHost.h).
#pragma once

#include "Runtime/Modules/VeltoHost.h"

extern "C" {
void GfxInited_VeltoCallback();
void PresentContext_VeltoCallback(VeltoFrameStats* stats);
void FramerateChange_VeltoCallback(int framesPerSecond);
void NotifyAutoOrientationChange();
void VeltoStartActivityIndicator();
void VeltoStopActivityIndicator();
void VeltoCoreMotionStart();
void VeltoUpdateGyroData();
int VeltoSelectedRenderingAPI();
float VeltoDeviceDPI();
void* VeltoGetDataContextEAGL();
void VeltoInitMainScreenRenderingCallback(int* width, int* height);
void* VeltoGetMainScreenContextGLES();
void VeltoMakeCurrentContextEAGL(void* context);
}

// Reached by the script API's handheld class.
void StartActivityIndicator();
void StopActivityIndicator();
