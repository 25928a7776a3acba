// A 640 x 480 clip (made by ffmpeg, 30 frames) decoded and sampled into textures frame by frame, through
// the media layer and video sampling on Mesa's OpenGL ES (with the texture cache and with the two
// alternating textures), against libavcodec's decode loop alone (no conversion, no upload).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "Classes/App/VeltoAppController.h"
#include "Classes/Video/VideoSampling.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/iOS/MediaReader.h"

namespace
{
// The clip is encoded once per process, on the first call, and the static keeps its path for every
// later one. An empty string means that ffmpeg failed, so callers test for it before opening the
// file.
const std::string& Clip()
{
    static const std::string s_Path = [] {
        const std::string path = "/tmp/velto-bench-640x480-" + std::to_string(::getpid()) + ".mp4";
        const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=30 -t 1 -c:v mpeg4 "
                                    "-q:v 3 -pix_fmt yuv420p '" + path + "'";
        // Removed at exit through a copy that is never destroyed (this static is not built yet).
        static const std::string* s_Made = new std::string(path);
        // atexit takes a plain function pointer, so the lambda cannot capture and reaches the path
        // through the static copy. It is registered before ffmpeg runs, so a partial file left by
        // a failed run is removed as well.
        std::atexit([] { std::remove(s_Made->c_str()); });
        return std::system(command.c_str()) == 0 ? path : std::string();
    }();
    return s_Path;
}

// Success and failure are both remembered: the static initializer runs once, so after a failed
// first call every later call returns false without another attempt.
bool MakeContext()
{
    static gles::EGLContextHost* s_Host = [] {
        auto* host = new gles::EGLContextHost();
        if (!host->Create(3, 16, 16) && !host->Create(2, 16, 16))
        {
            delete host;
            return static_cast<gles::EGLContextHost*>(nullptr);
        }
        return host;
    }();
    if (s_Host == nullptr)
        return false;
    gles::gGL = &s_Host->GetFunctions();
    GetShellFlags().selectedRenderingAPI = apiOpenGLES3;
    return true;
}

void SampleClip(benchmark::State& state, bool cache)
{
    // Clip and context are prepared before the timed loop, so neither encoding nor context
    // creation enters the figures. A missing clip short-circuits the test and no context is made.
    if (Clip().empty() || !MakeContext())
    {
        state.SkipWithError("no ffmpeg clip or no OpenGL ES context");
        return;
    }
    // This setting outlives the call, so it is put back to true after the loop. The early return
    // above comes before the change and has nothing to restore.
    SetCVTextureCacheAvailable(cache);
    int frames = 0;
    for (auto _ : state)
    {
        // Reading drains the reader, so each iteration needs a new one. One iteration therefore
        // covers opening, decoding and sampling the whole clip.
        ios::MediaFrameReader reader;
        std::string error;
        reader.Open(Clip(), ios::MediaTime{0, 1}, error);
        CMVideoSampling sampling{};
        CMVideoSampling_Initialize(&sampling);
        while (PixelBuffer frame = reader.CopyNextFrame())
        {
            int w = 0, h = 0;
            benchmark::DoNotOptimize(CMVideoSampling_SampleBuffer(&sampling, frame, &w, &h));
            ++frames;
        }
        // glFinish blocks until the queued GL work is complete, which keeps the cost of the
        // uploads inside the iteration that issued them.
        gles::gGL->glFinish();
        CMVideoSampling_Uninitialize(&sampling);
    }
    SetCVTextureCacheAvailable(true);
    // The count runs over all iterations and kIsRate divides it by the measured time: 10
    // iterations of 30 frames in 2 seconds show as 150 per second.
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_DecodeAndSampleThroughTheCache(benchmark::State& state)
{
    SampleClip(state, true);
}
BENCHMARK(BM_DecodeAndSampleThroughTheCache)->Unit(benchmark::kMillisecond);

void BM_DecodeAndSampleIntoTwoTextures(benchmark::State& state)
{
    SampleClip(state, false);
}
BENCHMARK(BM_DecodeAndSampleIntoTwoTextures)->Unit(benchmark::kMillisecond);

// The reference: libavcodec's own decode loop over the same file.
void BM_LibavcodecDecodeLoopAlone(benchmark::State& state)
{
    if (Clip().empty())
    {
        state.SkipWithError("no ffmpeg clip");
        return;
    }
    int frames = 0;
    for (auto _ : state)
    {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, Clip().c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        avcodec_open2(codec, decoder, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format, packet) >= 0)
        {
            // A packet can yield no frame or several, so the decoder is emptied before the next
            // packet is sent. Packets of other streams are only released.
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                while (avcodec_receive_frame(codec, frame) == 0)
                    ++frames;
            av_packet_unref(packet);
        }
        // A null packet puts the decoder into draining mode, and the loop after it collects the
        // frames still held back. Without it those frames would be missing from the count.
        avcodec_send_packet(codec, nullptr);
        while (avcodec_receive_frame(codec, frame) == 0)
            ++frames;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibavcodecDecodeLoopAlone)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
