// The synthetic cameras and their capture sessions.
#include "Platform/iOS/SyntheticCamera.h"

#include <algorithm>
#include <cmath>

#include "Platform/iOS/RunLoop.h"

namespace ios
{
namespace
{
SyntheticCameraConfig s_CameraConfig;
int s_SessionsCreated = 0;
} // namespace

SyntheticCameraConfig& GetSyntheticCameraConfig()
{
    return s_CameraConfig;
}

void ResetSyntheticCameraConfig()
{
    s_CameraConfig = SyntheticCameraConfig();
    s_SessionsCreated = 0;
}

std::vector<CaptureDeviceInfo> GetVideoCaptureDevices()
{
    return {{"Synthetic Back Camera", false}, {"Synthetic Front Camera", true}};
}

void PresetSize(int presetWidth, int* width, int* height)
{
    switch (presetWidth)
    {
    case 352: *width = 352; *height = 288; return;
    case 640: *width = 640; *height = 480; return;
    case 1920: *width = 1920; *height = 1080; return;
    default: *width = 1280; *height = 720; return;
    }
}

CaptureSession::CaptureSession(const CaptureDeviceInfo& device) : m_Device(device)
{
    ++s_SessionsCreated;
}

CaptureSession::~CaptureSession()
{
    StopRunning();
}

int CaptureSession::GetCreatedCount()
{
    return s_SessionsCreated;
}

bool CaptureSession::CanSetPreset(int presetWidth) const
{
    const std::vector<int>& usable = s_CameraConfig.usablePresetWidths;
    return std::find(usable.begin(), usable.end(), presetWidth) != usable.end();
}

void CaptureSession::StartRunning()
{
    if (m_Link != nullptr)
        return;
    // Frames on the main queue on the 60 Hz grid, every so many ticks for the rate.
    m_Link = std::make_unique<DisplayLink>([this] { DeliverFrame(); });
    m_Link->SetFrameInterval(int(std::lround(60.0 / std::clamp(m_Rate, 1.0, 60.0))));
    RunLoop::Main().AddDisplayLink(m_Link.get());
}

void CaptureSession::StopRunning()
{
    if (m_Link == nullptr)
        return;
    RunLoop::Main().RemoveDisplayLink(m_Link.get());
    m_Link.reset();
}

void CaptureSession::DeliverFrame()
{
    auto frame = std::make_shared<MediaFrame>();
    PresetSize(m_Preset, &frame->width, &frame->height);
    const int w = frame->width, h = frame->height;
    frame->pixels.resize(size_t(w) * size_t(h) * 4);
    frame->presentationTime = MediaTime{m_Counter, int32_t(std::max(1.0, m_Rate))};
    // Diagonal stripes that move 4 pixels a frame (blue-ish for the back camera, green-ish for the front),
    // and the counter as a white bar along the top, one pixel a frame.
    const uint8_t tint = m_Device.front ? 1 : 0;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = frame->pixels.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x)
        {
            const bool stripe = ((x + y + m_Counter * 4) / 16) % 2 == 0;
            const bool counter = y < 8 && x < (m_Counter % w);
            uint8_t* p = row + size_t(x) * 4;
            p[0] = counter ? 255 : uint8_t(stripe ? (tint ? 40 : 220) : 30);
            p[1] = counter ? 255 : uint8_t(stripe ? (tint ? 220 : 90) : 30);
            p[2] = counter ? 255 : uint8_t(stripe ? 40 : 30);
            p[3] = 255;
        }
    }
    ++m_Counter;
    if (m_Sink)
        m_Sink(frame);
}
} // namespace ios
