// GfxDeviceStats: counters, the screen memory estimate and frame timers.
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>

#include "Runtime/Utilities/PlatformClock.h"

// Collects what one frame cost in a draw half and a client half, each with its own accumulated
// time, so either half can be copied to another record by itself. BeginFrameStats stores the start
// time and either End call adds the time elapsed since then to its half. The initial screen
// estimate agrees with SetScreenParams: 64 * 64 * (4 + 1 * (4 + 4)) = 49152.
GfxDeviceStats::GfxDeviceStats()
    : m_ScreenWidth(64), m_ScreenHeight(64), m_FrontBytes(4), m_BackBytes(4), m_DepthBytes(4), m_Samples(0),
      m_ScreenBytes(49152), m_FrameStart(0.0), m_ClientFrameTime(0.0f), m_RenderFrameTime(0.0f),
      m_InsideFrame(false)
{
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytes, int frontBytes, int depthBytes,
                                     int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    // A negative size or sample count keeps the value set before.
    if (backBytes >= 0)
        m_BackBytes = backBytes;
    if (frontBytes >= 0)
        m_FrontBytes = frontBytes;
    if (depthBytes >= 0)
        m_DepthBytes = depthBytes;
    if (samples >= 0)
        m_Samples = samples;
    // Zero samples count as one; the front buffer is not multiplied. With 4 samples and 4 bytes
    // each, a pixel takes 4 + 4 * (4 + 4) = 36 bytes.
    m_ScreenBytes = int64_t(width) * height * (m_FrontBytes + std::max(1, m_Samples) * (m_BackBytes + m_DepthBytes));
}

void GfxDeviceStats::ResetFrame()
{
    m_Draw = DrawStats();
}

void GfxDeviceStats::ResetClientStats()
{
    m_Client = ClientStats();
    m_ClientFrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InsideFrame = true;
    m_FrameStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameStats()
{
    m_InsideFrame = false;
    m_ClientFrameTime += static_cast<float>(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::EndRenderFrameStats()
{
    m_InsideFrame = false;
    m_RenderFrameTime += static_cast<float>(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::CopyAllDrawStats(const GfxDeviceStats& other)
{
    m_Draw = other.m_Draw;
    m_RenderFrameTime = other.m_RenderFrameTime;
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& other)
{
    m_Client = other.m_Client;
    m_ClientFrameTime = other.m_ClientFrameTime;
}
