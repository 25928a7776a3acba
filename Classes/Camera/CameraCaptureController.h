// The camera capture controller: a capture session on one camera with the preset and frame-rate range
// nearest the request; each frame becomes a texture through video sampling and goes to the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Video/VideoSampling.h"
#include "Platform/iOS/CameraCapture.h"
#include "Platform/iOS/SyntheticCamera.h"

// Where each frame's texture goes (the engine's VeltoDidCaptureVideoFrame, installed by the player).
typedef void (*CameraFrameSink)(intptr_t nativeTexture, CameraCaptureRecord* record);
void SetCameraCaptureFrameSink(CameraFrameSink sink);

class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();

    bool InitCapture(const ios::CaptureDeviceInfo& device, int width, int height, float fps);
    void Start();
    void Pause();
    void Stop();

    // The preset width nearest the requested width that the session can use (0: the high-quality preset).
    static int PickPresetFromWidth(const ios::CaptureSession& session, int width, int height);
    // The first range nearest the rate; null without an active format or ranges.
    static const ios::FrameRateRange* PickFrameRateRange(const ios::SyntheticCameraConfig& config, float fps);

    const ios::CaptureDeviceInfo& GetDevice() const { return m_Device; }
    ios::CaptureSession* GetSession() const { return m_Session.get(); }
    CMVideoSampling& GetSampling() { return m_Sampling; }

    CameraCaptureRecord* userData = nullptr;
    int width = 0;
    int height = 0;

private:
    void DidOutputSampleBuffer(const PixelBuffer& sample);
    ios::CaptureDeviceInfo m_Device;
    std::unique_ptr<ios::CaptureSession> m_Session;
    CMVideoSampling m_Sampling{};
    bool m_SamplingInitialized = false;
};

// Media type 1 video, 2 audio: 0 not decided, 1 allowed, 2 denied (other types: 2).
extern "C" int VeltoGetAVCapturePermission(int mediaType);
// The rotation that brings a frame upright in an interface orientation (1 to 4), by the camera's facing.
int CameraRotationDegrees(int orientation, bool front);
