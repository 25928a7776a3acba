// The application shell's camera capture, as the camera texture calls it. The shell owns each capture
// controller; the engine owns the record it hands in, which the shell writes into through
// VeltoDidCaptureVideoFrame for every frame, on the main queue.
#pragma once

#include <cstdint>

struct CameraCaptureRecord;

extern "C" {
// Called once per video capture device, in the platform's order, with the device's name (UTF-8) and
// whether it faces the user.
typedef void (*VeltoVideoCaptureDeviceCallback)(void* context, const char* name, int isFrontFacing);
void VeltoEnumVideoCaptureDevices(void* context, VeltoVideoCaptureDeviceCallback callback);

// Sets up a capture of 32-bit BGRA frames on the device at `deviceIndex`; null when permission is refused
// or the session cannot be set up.
void* VeltoInitCameraCapture(int deviceIndex, int width, int height, int fps, CameraCaptureRecord* record);
void VeltoStartCameraCapture(void* capture);
void VeltoPauseCameraCapture(void* capture);
// Stops the session and releases the controller.
void VeltoStopCameraCapture(void* capture);
// The size of the latest frame.
void VeltoCameraCaptureExtents(void* capture, int* width, int* height);
// Copies the latest frame as 32-bit pixels, its last row first; the size must be the latest frame's.
void VeltoCameraCaptureReadToMemory(void* capture, void* pixels, int width, int height);
// 90 in portrait, 270 upside down, 0 or 180 in landscape depending on the camera's facing.
int VeltoCameraCaptureVideoRotationDeg(void* capture);
int VeltoCameraCaptureVerticallyMirrored(void* capture);
}

// Engine side: the shell calls this for every captured frame, on the main thread.
void VeltoDidCaptureVideoFrame(intptr_t nativeTexture, CameraCaptureRecord* record);
// Whether the platform's video texture cache can be used.
bool CanUseCVTextureCache();
