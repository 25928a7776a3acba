// The capture stand-in: two synthetic cameras whose capture sessions deliver 32-bit BGRA frames of a
// moving pattern with a frame counter on the main queue, at the configured rate. The usable presets, the
// active format's frame-rate ranges and the user's permission come from the configuration.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/iOS/MediaReader.h"

namespace ios
{
class DisplayLink;

struct CaptureDeviceInfo
{
    std::string name;
    bool front = false;
};

struct FrameRateRange
{
    double minRate = 0.0;
    double maxRate = 0.0;
};

struct SyntheticCameraConfig
{
    // Preset widths (352, 640, 1280, 1920) a session can use.
    std::vector<int> usablePresetWidths{352, 640, 1280, 1920};
    // The active format's ranges; `hasActiveFormat` false is an older platform without formats.
    std::vector<FrameRateRange> frameRateRanges{{2.0, 30.0}};
    bool hasActiveFormat = true;
    // Per media type (1 video, 2 audio): 0 not decided, 1 allowed, 2 denied.
    int videoPermission = 1;
    int audioPermission = 1;
};

SyntheticCameraConfig& GetSyntheticCameraConfig();
void ResetSyntheticCameraConfig();

// "Synthetic Back Camera", then "Synthetic Front Camera".
std::vector<CaptureDeviceInfo> GetVideoCaptureDevices();

// The frame of the session's preset: 352 x 288, 640 x 480, 1280 x 720, 1920 x 1080; 0 is the
// high-quality preset (1280 x 720).
void PresetSize(int presetWidth, int* width, int* height);

class CaptureSession
{
public:
    using FrameSink = std::function<void(const std::shared_ptr<MediaFrame>&)>;
    explicit CaptureSession(const CaptureDeviceInfo& device);
    ~CaptureSession();

    bool CanSetPreset(int presetWidth) const;
    void SetPreset(int presetWidth) { m_Preset = presetWidth; }
    int GetPreset() const { return m_Preset; }
    // Frames per second the device or the output is held to.
    void SetFrameRate(double rate) { m_Rate = rate; }
    double GetFrameRate() const { return m_Rate; }
    void SetFrameSink(FrameSink sink) { m_Sink = std::move(sink); }
    void StartRunning();
    void StopRunning();
    bool IsRunning() const { return m_Link != nullptr; }
    // Sessions made in the process (tests: a refused permission makes none).
    static int GetCreatedCount();

private:
    void DeliverFrame();
    CaptureDeviceInfo m_Device;
    int m_Preset = 0;
    double m_Rate = 30.0;
    int m_Counter = 0;
    FrameSink m_Sink;
    std::unique_ptr<DisplayLink> m_Link;
};
} // namespace ios
