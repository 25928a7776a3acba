// The camera capture controller and the shell's camera functions the engine's camera texture calls.
#include "Classes/Camera/CameraCaptureController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Classes/App/VeltoAppController.h"
#include "Platform/iOS/PlatformAssert.h"

namespace
{
// Runs camera captures for the engine: a controller owns one session, turns its frames into
// textures and passes them to a single process-wide sink. VeltoInitCameraCapture makes a
// controller and returns it as an opaque pointer, which the other capture functions cast back and
// VeltoStopCameraCapture destroys. A frame goes from the session through DidOutputSampleBuffer
// into the sampling record and on to the sink. The extents, pixel read and mirroring queries
// answer from what the latest frame left behind.
CameraFrameSink s_FrameSink = nullptr;
const int kPresetWidths[] = {352, 640, 1280, 1920};
} // namespace

// The sink is shared by all controllers; with null, frames are still sampled, so the extents and
// pixel reads keep working.
void SetCameraCaptureFrameSink(CameraFrameSink sink)
{
    s_FrameSink = sink;
}

extern "C" int VeltoGetAVCapturePermission(int mediaType)
{
    const ios::SyntheticCameraConfig& config = ios::GetSyntheticCameraConfig();
    if (mediaType != 1 && mediaType != 2)
        return 2;
    const int status = mediaType == 1 ? config.videoPermission : config.audioPermission;
    return status == 0 || status == 1 ? status : 2;
}

CameraCaptureController::~CameraCaptureController()
{
    Stop();
}

int CameraCaptureController::PickPresetFromWidth(const ios::CaptureSession& session, int width, int)
{
    int best = 0;
    // Starts farther off than the presets are from ordinary widths. For 1000 the start is 11000,
    // then 352 gives 648, 640 gives 360 and 1280 gives 280, so 1280 wins over 1920 at 920.
    int bestDistance = std::abs(-10000 - width);
    for (int preset : kPresetWidths)
    {
        const int distance = std::abs(preset - width);
        // Strictly less, so a tie keeps the smaller preset: 960 lies 320 from both 640 and 1280
        // and gets 640 if the session takes it.
        if (distance < bestDistance && session.CanSetPreset(preset))
        {
            best = preset;
            bestDistance = distance;
        }
    }
    if (best == 0)
        std::fprintf(stderr, "Cannot pick capture preset\n");
    return best;
}

const ios::FrameRateRange* CameraCaptureController::PickFrameRateRange(const ios::SyntheticCameraConfig& config,
                                                                       float fps)
{
    if (!config.hasActiveFormat)
        return nullptr;
    const ios::FrameRateRange* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ios::FrameRateRange& range : config.frameRateRanges)
    {
        // A rate inside a range has distance 0. For 30, the range 2 to 24 is 6 away and 25 to 60
        // is 0 away, so the second is chosen.
        const double clamped = std::clamp(double(fps), range.minRate, range.maxRate);
        const double distance = std::fabs(double(fps) - clamped);
        if (distance < bestDistance)
        {
            best = &range;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
        std::fprintf(stderr, "Cannot pick frame rate range\n");
    return best;
}

bool CameraCaptureController::InitCapture(const ios::CaptureDeviceInfo& device, int w, int h, float fps)
{
    // Only a denied permission stops here; an undecided one (0) goes on.
    if (VeltoGetAVCapturePermission(1) == 2)
        return false;
    m_Device = device;
    m_Session = std::make_unique<ios::CaptureSession>(device);
    // With a range the device runs at up to its top rate; without one the output is held to the rate.
    const ios::FrameRateRange* range = PickFrameRateRange(ios::GetSyntheticCameraConfig(), fps);
    m_Session->SetFrameRate(range != nullptr ? range->maxRate : (fps > 0.0f ? double(fps) : 30.0));
    // The sink captures this, so the session must not outlive the controller.
    m_Session->SetFrameSink([this](const PixelBuffer& sample) { DidOutputSampleBuffer(sample); });
    m_Session->SetPreset(PickPresetFromWidth(*m_Session, w, h));
    CMVideoSampling_Initialize(&m_Sampling);
    m_SamplingInitialized = true;
    // Both stay 0 until the first frame is sampled.
    width = height = 0;
    return true;
}

void CameraCaptureController::Start()
{
    if (m_Session != nullptr)
        m_Session->StartRunning();
}

// The session and sampling record are kept, so Start can resume; after Stop it does nothing.
void CameraCaptureController::Pause()
{
    if (m_Session != nullptr)
        m_Session->StopRunning();
}

void CameraCaptureController::Stop()
{
    if (m_Session != nullptr)
        m_Session->StopRunning();
    // The session goes first because its sink writes to m_Sampling. The null and flag tests let
    // the destructor run Stop again after VeltoStopCameraCapture has called it.
    m_Session.reset();
    if (m_SamplingInitialized)
        CMVideoSampling_Uninitialize(&m_Sampling);
    m_SamplingInitialized = false;
}

void CameraCaptureController::DidOutputSampleBuffer(const PixelBuffer& sample)
{
    const intptr_t texture = CMVideoSampling_SampleBuffer(&m_Sampling, sample, &width, &height);
    if (s_FrameSink != nullptr)
        s_FrameSink(texture, userData);
}

extern "C" {
void VeltoEnumVideoCaptureDevices(void* context, VeltoVideoCaptureDeviceCallback callback)
{
    for (const ios::CaptureDeviceInfo& device : ios::GetVideoCaptureDevices())
        callback(context, device.name.c_str(), device.front ? 1 : 0);
}

void* VeltoInitCameraCapture(int deviceIndex, int w, int h, int fps, CameraCaptureRecord* record)
{
    const std::vector<ios::CaptureDeviceInfo> devices = ios::GetVideoCaptureDevices();
    if (deviceIndex < 0 || size_t(deviceIndex) >= devices.size())
        return nullptr;
    auto controller = std::make_unique<CameraCaptureController>();
    if (!controller->InitCapture(devices[size_t(deviceIndex)], w, h, float(fps)))
        return nullptr;
    controller->userData = record;
    // Ownership passes to the caller, who gives it back through VeltoStopCameraCapture; after a
    // failed InitCapture the unique_ptr frees the controller instead.
    return controller.release();
}

void VeltoStartCameraCapture(void* capture)
{
    static_cast<CameraCaptureController*>(capture)->Start();
}

void VeltoPauseCameraCapture(void* capture)
{
    static_cast<CameraCaptureController*>(capture)->Pause();
}

void VeltoStopCameraCapture(void* capture)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    controller->Stop();
    delete controller;
}

void VeltoCameraCaptureExtents(void* capture, int* w, int* h)
{
    const CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    *w = controller->width;
    *h = controller->height;
}

void VeltoCameraCaptureReadToMemory(void* capture, void* pixels, int w, int h)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    if (w != controller->width || h != controller->height)
        ios::AssertionFailure("w == controller->_width && h == controller->_height");
    const PixelBuffer& image = controller->GetSampling().imageBuffer;
    // Nothing is written without a frame or when its size is not 4 bytes a pixel: 640 by 480 needs
    // exactly 1228800 bytes.
    if (image == nullptr || image->pixels.size() != size_t(w) * size_t(h) * 4)
        return;
    // The frame's bottom row first.
    const size_t rowBytes = size_t(w) * 4;
    uint8_t* out = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + size_t(y) * rowBytes, image->pixels.data() + size_t(h - 1 - y) * rowBytes, rowBytes);
}

int VeltoCameraCaptureVideoRotationDeg(void* capture)
{
    return CameraRotationDegrees(VeltoCurrentOrientation(), static_cast<CameraCaptureController*>(capture)->GetDevice().front);
}

int VeltoCameraCaptureVerticallyMirrored(void* capture)
{
    CameraCaptureController* controller = static_cast<CameraCaptureController*>(capture);
    return IsCVTextureFlipped(controller->GetSampling().cacheTexture) ? 1 : 0;
}
}

int CameraRotationDegrees(int orientation, bool front)
{
    // Facing matters only for 3 and 4, where the two cameras are half a turn apart: 3 gives 0 for
    // the back one, 180 for the front.
    switch (orientation)
    {
    case 1: return 90;
    case 2: return 270;
    case 3: return front ? 180 : 0;
    case 4: return front ? 0 : 180;
    default: ios::AssertionFailure("Unexpected interface orientation for the camera's rotation");
    }
}
