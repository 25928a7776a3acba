// The media layer over libavformat, libavcodec and libswscale.
#include "Platform/iOS/MediaReader.h"

#include <cmath>
#include <numeric>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace ios
{
namespace
{
// Frames larger than this are refused rather than allocated.
const int kMaxFrameSide = 8192;

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Scales the timestamp by the base's numerator and keeps its denominator as the timescale, so
// nothing is rounded: timestamp 2 in base 1001/30000 becomes 2002/30000. A missing timestamp
// becomes an invalid time.
MediaTime FromStreamTime(int64_t pts, AVRational base)
{
    if (pts == AV_NOPTS_VALUE || base.den <= 0)
        return MediaTime{0, 0};
    return MediaTime{pts * base.num, base.den};
}

// The container, opened and probed; false with the reason.
bool OpenContainer(const std::string& path, AVFormatContext*& format, std::string& error)
{
    format = nullptr;
    int code = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    // A failed avformat_open_input frees the context itself, so only the later failure has to
    // close it.
    if (code < 0)
    {
        error = "The file could not be opened (" + AvError(code) + ").";
        return false;
    }
    code = avformat_find_stream_info(format, nullptr);
    if (code < 0)
    {
        error = "The file's streams could not be read (" + AvError(code) + ").";
        avformat_close_input(&format);
        return false;
    }
    return true;
}
} // namespace

// Rounds to the nearest tick: 1.5 seconds at timescale 1000000 has the value 1500000.
MediaTime MediaTime::Seconds(double seconds, int32_t timescale)
{
    return MediaTime{int64_t(std::llround(seconds * double(timescale))), timescale};
}

int MediaTime::Compare(const MediaTime& other) const
{
    // Two invalid times are equal, and an invalid one sorts before any valid one.
    if (!IsValid() || !other.IsValid())
        return IsValid() == other.IsValid() ? 0 : (IsValid() ? 1 : -1);
    // Cross-multiplying avoids division: 1/2 against 3/6 compares 6 with 6. A 64-bit value times a
    // 32-bit timescale can need more than 64 bits, hence the wider type.
    const __int128 a = __int128(value) * other.timescale;
    const __int128 b = __int128(other.value) * timescale;
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool ProbeMedia(const std::string& path, MediaInfo& info, std::string& error)
{
    // Results of an earlier probe are dropped even if the file cannot be opened.
    info = MediaInfo();
    AVFormatContext* format = nullptr;
    if (!OpenContainer(path, format, error))
        return false;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    info.hasAudio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    if (video >= 0)
    {
        const AVStream* stream = format->streams[video];
        // A video track counts only if it has a size and a decoder exists for it; an audio track
        // counts by its presence alone. Width and height are filled in either way.
        info.hasVideo = stream->codecpar->width > 0 && stream->codecpar->height > 0 &&
                        avcodec_find_decoder(stream->codecpar->codec_id) != nullptr;
        info.width = stream->codecpar->width;
        info.height = stream->codecpar->height;
        // The stream's own duration, in its time base, is preferred. The container's is the
        // fallback, counted in AV_TIME_BASE units, so 2500000 is 2.5 seconds. With neither, or
        // with no video stream, the duration stays invalid.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            info.duration = FromStreamTime(stream->duration, stream->time_base);
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            info.duration = MediaTime{format->duration, AV_TIME_BASE};
    }
    avformat_close_input(&format);
    if (!info.hasVideo && !info.hasAudio)
    {
        error = "The file holds no playable track.";
        return false;
    }
    return true;
}

// The decoding state behind MediaFrameReader. Open fills it, each CopyNextFrame runs Decode and
// then Convert on the shared `frame`, and Close releases it. `reading` is true only between a
// successful Open and the end, a failure or Close, and it guards the pointers from use while they
// are null.
struct MediaFrameReader::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scale = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational timeBase{0, 1};
    MediaTime start;
    bool reading = false;
    bool failed = false;
    // The input has ended and the decoder is giving out the pictures it still holds.
    bool draining = false;
    int framesRead = 0;

    ~Impl() { Close(); }

    // Can be called repeatedly or on a half-opened reader, since the pointers are null after being
    // freed. It leaves `failed` and `framesRead` alone, so both can still be asked for after
    // Cancel.
    void Close()
    {
        sws_freeContext(scale);
        scale = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format != nullptr)
            avformat_close_input(&format);
        reading = false;
        draining = false;
    }

    // The next decoded picture into `frame`; false at the end or on an error.
    bool Decode()
    {
        for (;;)
        {
            // The decoder is asked before another packet is read, because one packet may yield
            // several pictures or none. EAGAIN means that it needs more input.
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF)
                return false;
            if (received != AVERROR(EAGAIN))
                return Fail();
            if (draining)
                return false;
            const int read = av_read_frame(format, packet);
            if (read < 0)
            {
                draining = true;
                // The null packet tells the decoder that no input follows, which makes it release
                // delayed pictures; without it the last frames of a movie could be lost.
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            // Packets of other streams, such as audio, are passed over. The packet is reused, so
            // its data is released on both the failing and the normal path.
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) < 0)
            {
                av_packet_unref(packet);
                return Fail();
            }
            av_packet_unref(packet);
        }
    }

    bool Fail()
    {
        failed = true;
        return false;
    }

    std::shared_ptr<MediaFrame> Convert()
    {
        const int w = frame->width, h = frame->height;
        // With both sides capped at 8192, the pixel buffer below takes at most 8192 * 8192 * 4
        // bytes, which is 256 MiB.
        if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide)
        {
            Fail();
            return nullptr;
        }
        // The scaler is reused while size and pixel format stay the same and replaced when they
        // change, so a stream may switch format midway. The size is kept; only the pixel layout is
        // converted.
        scale = sws_getCachedContext(scale, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
        if (scale == nullptr)
        {
            Fail();
            return nullptr;
        }
        auto out = std::make_shared<MediaFrame>();
        out->width = w;
        out->height = h;
        out->pixels.resize(size_t(w) * size_t(h) * 4);
        // BGRA is packed into a single plane, so the other plane pointers and strides stay empty.
        uint8_t* planes[4] = {out->pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scale, frame->data, frame->linesize, 0, h, planes, strides);
        out->presentationTime = FromStreamTime(frame->best_effort_timestamp, timeBase);
        return out;
    }
};

// The constructor and destructor are defined here because unique_ptr needs the complete Impl,
// which the header only declares.
MediaFrameReader::MediaFrameReader() : m_Impl(std::make_unique<Impl>()) {}
MediaFrameReader::~MediaFrameReader() = default;

bool MediaFrameReader::Open(const std::string& path, const MediaTime& start, std::string& error)
{
    Impl& r = *m_Impl;
    // Releases whatever an earlier Open left, so one reader can be used for several files. The two
    // results that Close keeps are reset next.
    r.Close();
    r.failed = false;
    r.framesRead = 0;
    if (!OpenContainer(path, r.format, error))
        return false;
    r.stream = av_find_best_stream(r.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = r.stream >= 0 ? avcodec_find_decoder(r.format->streams[r.stream]->codecpar->codec_id) : nullptr;
    if (decoder == nullptr)
    {
        error = "The file holds no video track that can be decoded.";
        r.Close();
        return false;
    }
    const AVStream* stream = r.format->streams[r.stream];
    r.timeBase = stream->time_base;
    r.codec = avcodec_alloc_context3(decoder);
    r.packet = av_packet_alloc();
    r.frame = av_frame_alloc();
    // A failed context allocation is turned into an error code, so that it takes the same exit as
    // a decoder that will not open.
    int code = r.codec != nullptr ? avcodec_parameters_to_context(r.codec, stream->codecpar) : AVERROR(ENOMEM);
    if (code >= 0)
        code = avcodec_open2(r.codec, decoder, nullptr);
    if (code < 0 || r.packet == nullptr || r.frame == nullptr)
    {
        error = "The video track's decoder could not be opened (" + AvError(code) + ").";
        r.Close();
        return false;
    }
    r.start = start;
    if (start.IsValid() && start.value > 0 && r.timeBase.num > 0)
    {
        // Goes through microseconds into the stream's units: 2 seconds is 2000000, or 180000 in a
        // 1/90000 base. The backward flag aims for a key frame at or before the target, as
        // decoding cannot start between key frames; CopyNextFrame discards the frames in between.
        const int64_t target = av_rescale_q(int64_t(start.GetSeconds() * AV_TIME_BASE), AVRational{1, AV_TIME_BASE}, r.timeBase);
        av_seek_frame(r.format, r.stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(r.codec);
    }
    r.reading = true;
    return true;
}

std::shared_ptr<MediaFrame> MediaFrameReader::CopyNextFrame()
{
    Impl& r = *m_Impl;
    while (r.reading)
    {
        if (!r.Decode())
        {
            // Covers both the end of the track and a decoding error; only `failed` tells them
            // apart. Later calls then return null without touching the decoder.
            r.reading = false;
            return nullptr;
        }
        std::shared_ptr<MediaFrame> out = r.Convert();
        if (out == nullptr)
        {
            r.reading = false;
            return nullptr;
        }
        // Frames before the start time were decoded only to reach it.
        if (r.start.IsValid() && out->presentationTime.IsValid() && out->presentationTime < r.start)
            continue;
        // Skipped frames are not counted. A frame without a timestamp cannot be compared with the
        // start, so it is handed out.
        ++r.framesRead;
        return out;
    }
    return nullptr;
}

bool MediaFrameReader::IsReading() const
{
    return m_Impl->reading;
}

bool MediaFrameReader::IsFailed() const
{
    return m_Impl->failed;
}

void MediaFrameReader::Cancel()
{
    // Frames already handed out own their pixels and stay usable; further calls to CopyNextFrame
    // return null until the next Open.
    m_Impl->Close();
}

int MediaFrameReader::GetFramesRead() const
{
    return m_Impl->framesRead;
}
} // namespace ios
