// GfxDeviceStats: the draw, batch and buffer counters of one frame, the screen memory estimate and
// the frame timers. The device keeps the current record and a saved copy.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/PlatformClock.h"

class GfxDeviceStats
{
public:
    struct DrawStats
    {
        int renderTargetChanges = 0;
        int vertexBufferUploads = 0;
        int vertexBufferUploadBytes = 0;
        int indexBufferUploads = 0;
        int indexBufferUploadBytes = 0;
        int calls = 0;
        int triangles = 0;
        int trianglesSecondary = 0; // same value as triangles
        int vertices = 0;
        int batches = 0;
        int batchedCalls = 0;
        int batchedTriangles = 0;
        int batchedVertices = 0;
        int64_t drawTime = 0;
        int64_t batchingTime = 0;
        int extra[2] = {0, 0};
    };
    struct ClientStats
    {
        int shadowCasters = 0;
        int64_t times[2] = {0, 0}; // the second accumulates clear time
    };

    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    virtual void SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes, int samples);
    virtual void AccumulateUsedTextureUsage() {}

    void ResetFrame();
    void ResetClientStats();
    void BeginFrameStats();
    void EndClientFrameStats();
    void EndRenderFrameStats();
    void CopyAllDrawStats(const GfxDeviceStats& other);
    void CopyClientStats(const GfxDeviceStats& other);

    // One draw of a primitive count and vertex count.
    void AddDrawCall(int primitives, int vertices)
    {
        ++m_Draw.calls;
        m_Draw.triangles += primitives;
        m_Draw.trianglesSecondary += primitives;
        m_Draw.vertices += vertices;
    }

    // The draw time is sampled: one draw in kDrawTimeSampling reads the clock around its GPU call, and its
    // time counts for that many draws. Two clock reads cost a tenth of a small draw; spread this thin they
    // are lost in the noise, while over a frame of many draws the figure stays close to the full sum.
    static constexpr int kDrawTimeSampling = 16;
    // Whether this draw is the one of its run the draw time samples (the first draw is).
    bool TimeThisDraw()
    {
        if (--m_DrawsUntilTimed > 0)
            return false;
        m_DrawsUntilTimed = kDrawTimeSampling;
        return true;
    }
    void AddSampledDrawTime(uint64_t ticks) { m_Draw.drawTime += int64_t(ticks) * kDrawTimeSampling; }

    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    ClientStats& GetClientStats() { return m_Client; }
    const ClientStats& GetClientStats() const { return m_Client; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int64_t GetScreenBytes() const { return m_ScreenBytes; }
    float GetClientFrameTime() const { return m_ClientFrameTime; }
    float GetRenderFrameTime() const { return m_RenderFrameTime; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    // Bytes of the render-texture surfaces alive on the device: added when they are made, removed when
    // destroyed; not a per-frame figure, so frame resets leave it alone.
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }

private:
    DrawStats m_Draw;
    ClientStats m_Client;
    int m_ScreenWidth;
    int m_ScreenHeight;
    int m_FrontBytes;
    int m_BackBytes;
    int m_DepthBytes;
    int m_Samples;
    int64_t m_ScreenBytes;
    int64_t m_RenderTextureBytes = 0;
    double m_FrameStart;
    float m_ClientFrameTime;
    float m_RenderFrameTime;
    bool m_InsideFrame;
    // Not reset with the frame, so that frames of few draws take their turn at being sampled.
    int m_DrawsUntilTimed = 1;
};

// Times a draw's GPU call for the draw-time statistic when the statistic samples that draw.
class SampledDrawTimer
{
public:
    explicit SampledDrawTimer(GfxDeviceStats& stats)
        : m_Stats(stats), m_Timed(stats.TimeThisDraw()), m_Start(m_Timed ? GetPlatformClock().GetTicks() : 0)
    {
    }
    // Call once the GPU call returned.
    void Stop()
    {
        if (m_Timed)
            m_Stats.AddSampledDrawTime(GetPlatformClock().GetTicks() - m_Start);
    }

private:
    GfxDeviceStats& m_Stats;
    bool m_Timed;
    uint64_t m_Start;
};
