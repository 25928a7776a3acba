// The media layer: a movie file probed and its first video track decoded into 32-bit BGRA frames with
// presentation times, the stand-in for the platform's assets, asset readers and sample buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ios
{
// A media time: value / timescale seconds. Invalid (timescale 0) compares as no time.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;

    static MediaTime Seconds(double seconds, int32_t timescale);
    bool IsValid() const { return timescale > 0; }
    double GetSeconds() const { return IsValid() ? double(value) / double(timescale) : 0.0; }
    // Compared exactly, across timescales.
    int Compare(const MediaTime& other) const;
    bool operator==(const MediaTime& other) const { return Compare(other) == 0; }
    bool operator<(const MediaTime& other) const { return Compare(other) < 0; }
    bool operator<=(const MediaTime& other) const { return Compare(other) <= 0; }
};

// A decoded frame: BGRA rows top row first, `width` * 4 bytes each.
struct MediaFrame
{
    int width = 0;
    int height = 0;
    MediaTime presentationTime;
    std::vector<uint8_t> pixels;
};

// What a probe of a file tells.
struct MediaInfo
{
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;
    int height = 0;
    MediaTime duration;
};

// Probes `path`: false with `error` set (a sentence) when it is unreadable, truncated or not a media file.
bool ProbeMedia(const std::string& path, MediaInfo& info, std::string& error);

// Reads the first video track of a file from a start time to its end, one frame per call.
class MediaFrameReader
{
public:
    MediaFrameReader();
    ~MediaFrameReader();
    MediaFrameReader(const MediaFrameReader&) = delete;
    MediaFrameReader& operator=(const MediaFrameReader&) = delete;

    // Opens the file and places the reader at `start` (frames before it are skipped); false with `error`.
    bool Open(const std::string& path, const MediaTime& start, std::string& error);
    // The next frame; null at the end of the track or on a decoding error (then IsFailed).
    std::shared_ptr<MediaFrame> CopyNextFrame();
    bool IsReading() const;
    bool IsFailed() const;
    void Cancel();
    // Frames handed out since Open.
    int GetFramesRead() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
} // namespace ios
