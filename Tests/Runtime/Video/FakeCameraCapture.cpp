// The fake camera's implementation of the shell's camera-capture functions.
#include "Tests/Runtime/Video/FakeCameraCapture.h"

#include <algorithm>

#include "Platform/iOS/CameraCapture.h"

namespace fakecamera
{
// Puts a scripted camera behind the shell's C capture functions, with a single process-wide Camera
// as the state shared by tests and code under test. A test sets devices, permission and picture
// size; VeltoInitCameraCapture then creates a stopped Capture, VeltoStartCameraCapture sets it
// running, and Pump fills its frame and announces it through VeltoDidCaptureVideoFrame. The void*
// handles are Capture pointers owned by the captures list until VeltoStopCameraCapture or Reset
// deletes them. The Camera outlives a single test, so Reset has to run between tests.
Camera& Get()
{
    static Camera s_Camera;
    return s_Camera;
}

void Camera::Pump()
{
    ++frameNumber;
    for (Capture* capture : captures)
    {
        if (!capture->running)
            continue;
        capture->frameWidth = pictureWidth;
        capture->frameHeight = pictureHeight;
        capture->frame.resize(size_t(pictureWidth) * size_t(pictureHeight));
        for (int y = 0; y < pictureHeight; ++y)
            for (int x = 0; x < pictureWidth; ++x)
                capture->frame[size_t(y) * pictureWidth + x] = Pixel(frameNumber, x, y);
        // Sent last, so that the extents and pixels are already this frame's when the receiver
        // asks for them.
        VeltoDidCaptureVideoFrame(NativeTexture(frameNumber), capture->record);
    }
}

void Camera::Reset()
{
    // The list holds raw pointers, so the captures are deleted before the assignment drops it.
    // Handles still held elsewhere dangle from here on.
    for (Capture* capture : captures)
        delete capture;
    *this = Camera();
}
} // namespace fakecamera

using fakecamera::Capture;
using fakecamera::Get;

extern "C" {
void VeltoEnumVideoCaptureDevices(void* context, VeltoVideoCaptureDeviceCallback callback)
{
    ++Get().enumerations;
    for (const fakecamera::Device& device : Get().devices)
        callback(context, device.name.c_str(), device.frontFacing ? 1 : 0);
}

void* VeltoInitCameraCapture(int deviceIndex, int width, int height, int fps, CameraCaptureRecord* record)
{
    if (!Get().permission || deviceIndex < 0 || deviceIndex >= int(Get().devices.size()))
        return nullptr;
    // Starts paused and with extents of 0 by 0, which stay so until the first Pump after a start.
    Capture* capture = new Capture{deviceIndex, width, height, fps, record, false, 0, 0, {}};
    Get().captures.push_back(capture);
    Get().last = capture;
    return capture;
}

void VeltoStartCameraCapture(void* capture)
{
    static_cast<Capture*>(capture)->running = true;
}

void VeltoPauseCameraCapture(void* capture)
{
    static_cast<Capture*>(capture)->running = false;
}

void VeltoStopCameraCapture(void* capture)
{
    std::vector<Capture*>& captures = Get().captures;
    // Leaves the list before the delete below, or the next Pump would walk over a freed capture.
    captures.erase(std::remove(captures.begin(), captures.end(), static_cast<Capture*>(capture)), captures.end());
    if (Get().last == capture)
        Get().last = nullptr;
    ++Get().stopped;
    delete static_cast<Capture*>(capture);
}

void VeltoCameraCaptureExtents(void* capture, int* width, int* height)
{
    *width = static_cast<Capture*>(capture)->frameWidth;
    *height = static_cast<Capture*>(capture)->frameHeight;
}

void VeltoCameraCaptureReadToMemory(void* handle, void* pixels, int width, int height)
{
    ++Get().reads;
    const Capture& capture = *static_cast<Capture*>(handle);
    uint32_t* out = static_cast<uint32_t*>(pixels);
    // Rows in reverse; a size other than the frame's copies only what both hold.
    const int w = std::min(width, capture.frameWidth);
    const int h = std::min(height, capture.frameHeight);
    // Output rows are width apart even when only w pixels are copied. With a 48-row frame, output
    // row 0 takes frame row 47.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * width + x] = capture.frame[size_t(capture.frameHeight - 1 - y) * capture.frameWidth + x];
}

int VeltoCameraCaptureVideoRotationDeg(void* handle)
{
    // The index was checked at init only, so the device list must not shrink while a capture is in
    // use.
    const bool front = Get().devices[size_t(static_cast<Capture*>(handle)->device)].frontFacing;
    switch (Get().orientation)
    {
    case fakecamera::kPortrait: return 90;
    case fakecamera::kPortraitUpsideDown: return 270;
    case fakecamera::kLandscapeLeft: return front ? 0 : 180;
    case fakecamera::kLandscapeRight: return front ? 180 : 0;
    }
    return 0;
}

int VeltoCameraCaptureVerticallyMirrored(void*)
{
    return Get().mirrored ? 1 : 0;
}
}

bool CanUseCVTextureCache()
{
    return Get().textureCache;
}
