// The camera capture a build without the shell's camera answers with: no devices, no capture, no video
// texture cache. The definitions are weak: the shell's camera (or a test's fake) replaces them at link time.
#include "Platform/iOS/CameraCapture.h"

#define VELTO_WEAK __attribute__((weak))

extern "C" {
VELTO_WEAK void VeltoEnumVideoCaptureDevices(void*, VeltoVideoCaptureDeviceCallback) {}
VELTO_WEAK void* VeltoInitCameraCapture(int, int, int, int, CameraCaptureRecord*)
{
    return nullptr;
}
VELTO_WEAK void VeltoStartCameraCapture(void*) {}
VELTO_WEAK void VeltoPauseCameraCapture(void*) {}
VELTO_WEAK void VeltoStopCameraCapture(void*) {}
VELTO_WEAK void VeltoCameraCaptureExtents(void*, int* width, int* height)
{
    *width = *height = 0;
}
VELTO_WEAK void VeltoCameraCaptureReadToMemory(void*, void*, int, int) {}
VELTO_WEAK int VeltoCameraCaptureVideoRotationDeg(void*)
{
    return 0;
}
VELTO_WEAK int VeltoCameraCaptureVerticallyMirrored(void*)
{
    return 0;
}
}

VELTO_WEAK bool CanUseCVTextureCache()
{
    return false;
}
