// Frame statistics: the screen memory estimate, the counter resets and the sampled draw time.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
TEST(GfxDeviceStats, ScreenMemoryFollowsTheStoredByteCounts)
{
    GfxDeviceStats stats;
    EXPECT_EQ(49152, stats.GetScreenBytes());
    stats.SetScreenParams(320, 480, -1, -1, -1, -1);
    EXPECT_EQ(1843200, stats.GetScreenBytes());
    stats.SetScreenParams(320, 480, 4, 4, 4, 4);
    EXPECT_EQ(5529600, stats.GetScreenBytes());
    // Negative values keep the stored ones.
    stats.SetScreenParams(10, 10, -1, -1, -1, -1);
    EXPECT_EQ(10 * 10 * (4 + 4 * 8), stats.GetScreenBytes());

    // Zero is a count like any other (a surface without depth, no multisampling: one sample).
    const struct
    {
        int back, front, depth, samples;
        int64_t bytes;
    } zeros[] = {
        {0, -1, -1, -1, 100 * (4 + 4 * (0 + 4))},
        {-1, 0, -1, -1, 100 * (0 + 4 * (4 + 4))},
        {-1, -1, 0, -1, 100 * (4 + 4 * (4 + 0))},
        {-1, -1, -1, 0, 100 * (4 + 1 * (4 + 4))},
    };
    for (const auto& z : zeros)
    {
        GfxDeviceStats fresh;
        fresh.SetScreenParams(10, 10, 4, 4, 4, 4);
        fresh.SetScreenParams(10, 10, z.back, z.front, z.depth, z.samples);
        EXPECT_EQ(z.bytes, fresh.GetScreenBytes()) << z.back << " " << z.front << " " << z.depth << " " << z.samples;
    }
}

TEST(GfxDeviceStats, FrameAndClientResetsClearTheirOwnMembers)
{
    GfxDeviceStats stats;
    stats.AddDrawCall(2, 6);
    stats.GetClientStats().shadowCasters = 3;
    stats.ResetFrame();
    EXPECT_EQ(0, stats.GetDrawStats().calls);
    EXPECT_EQ(3, stats.GetClientStats().shadowCasters);
    stats.ResetClientStats();
    EXPECT_EQ(0, stats.GetClientStats().shadowCasters);

    GfxDeviceStats copy;
    stats.AddDrawCall(1, 3);
    copy.CopyAllDrawStats(stats);
    EXPECT_EQ(1, copy.GetDrawStats().triangles);
    EXPECT_EQ(1, copy.GetDrawStats().trianglesSecondary);
}

// A clock that moves on by a fixed step at every read, and counts its reads.
class SteppingClock : public VirtualClock
{
public:
    uint64_t GetTicks() override
    {
        ++reads;
        AdvanceTicks(step);
        return VirtualClock::GetTicks();
    }
    uint64_t step = 10;
    int reads = 0;
};

struct InstalledClock
{
    explicit InstalledClock(PlatformClock* clock) { SetPlatformClock(clock); }
    ~InstalledClock() { SetPlatformClock(nullptr); }
};

TEST(GfxDeviceStats, DrawTimeSamplesOneDrawInSixteenAndCountsItForAll)
{
    SteppingClock clock;
    InstalledClock installed(&clock);
    GfxDeviceStats stats;
    const int n = GfxDeviceStats::kDrawTimeSampling;
    // Draws of the same length: the sampled sum is the true one, read at two clock reads a run of draws.
    for (int draw = 0; draw < 3 * n; ++draw)
    {
        SampledDrawTimer timer(stats);
        timer.Stop();
    }
    EXPECT_EQ(6, clock.reads);
    EXPECT_EQ(3 * n * 10, stats.GetDrawStats().drawTime);

    // The sampling runs on across frame resets: frames of fewer draws than a run take their turns, and over
    // sixteen frames of five draws the time adds up to the whole.
    SteppingClock frames;
    InstalledClock again(&frames);
    GfxDeviceStats perFrame;
    int64_t total = 0;
    for (int frame = 0; frame < n; ++frame)
    {
        perFrame.ResetFrame();
        for (int draw = 0; draw < 5; ++draw)
        {
            SampledDrawTimer timer(perFrame);
            timer.Stop();
        }
        total += perFrame.GetDrawStats().drawTime;
    }
    EXPECT_EQ(10, frames.reads);
    EXPECT_EQ(5 * n * 10, total);
}
// Every counter of a new record is zero, and a frame reset zeroes each of them again; the render-texture
// bytes are not a frame figure and stay.
TEST(GfxDeviceStats, EveryCounterStartsAtZeroAndTheFrameResetClearsEachOne)
{
    using D = GfxDeviceStats::DrawStats;
    const struct
    {
        const char* name;
        int64_t D::*wide;
        int D::*counter;
    } fields[] = {
        {"renderTargetChanges", nullptr, &D::renderTargetChanges},
        {"vertexBufferUploads", nullptr, &D::vertexBufferUploads},
        {"vertexBufferUploadBytes", nullptr, &D::vertexBufferUploadBytes},
        {"indexBufferUploads", nullptr, &D::indexBufferUploads},
        {"indexBufferUploadBytes", nullptr, &D::indexBufferUploadBytes},
        {"calls", nullptr, &D::calls},
        {"triangles", nullptr, &D::triangles},
        {"trianglesSecondary", nullptr, &D::trianglesSecondary},
        {"vertices", nullptr, &D::vertices},
        {"batches", nullptr, &D::batches},
        {"batchedCalls", nullptr, &D::batchedCalls},
        {"batchedTriangles", nullptr, &D::batchedTriangles},
        {"batchedVertices", nullptr, &D::batchedVertices},
        {"drawTime", &D::drawTime, nullptr},
        {"batchingTime", &D::batchingTime, nullptr},
    };
    GfxDeviceStats stats;
    D& draw = stats.GetDrawStats();
    for (const auto& f : fields)
    {
        EXPECT_EQ(0, f.wide != nullptr ? draw.*f.wide : draw.*f.counter) << f.name;
        if (f.wide != nullptr)
            draw.*f.wide = 7;
        else
            draw.*f.counter = 7;
    }
    draw.extra[0] = draw.extra[1] = 7;
    EXPECT_EQ(0, stats.GetClientStats().shadowCasters);
    EXPECT_EQ(0, stats.GetClientStats().times[0]);
    EXPECT_EQ(0, stats.GetClientStats().times[1]);
    EXPECT_EQ(64, stats.GetScreenWidth());
    EXPECT_EQ(64, stats.GetScreenHeight());
    EXPECT_FALSE(stats.IsInsideFrame());
    stats.ChangeRenderTextureBytes(1024);
    stats.ChangeRenderTextureBytes(-24);

    stats.ResetFrame();
    for (const auto& f : fields)
        EXPECT_EQ(0, f.wide != nullptr ? draw.*f.wide : draw.*f.counter) << f.name;
    EXPECT_EQ(0, draw.extra[0]);
    EXPECT_EQ(0, draw.extra[1]);
    EXPECT_EQ(1000, stats.GetRenderTextureBytes());
    stats.SetScreenParams(320, 200, -1, -1, -1, -1);
    EXPECT_EQ(320, stats.GetScreenWidth());
    EXPECT_EQ(200, stats.GetScreenHeight());
}

// A frame's client time runs from its start to the client's end and adds up over frames; the render time
// likewise; each copy takes the draw counters with the render time, or the client counters with the client
// time.
TEST(GfxDeviceStats, FrameTimersAddUpAndTravelWithTheirCounters)
{
    VirtualClock clock({1000000000, 1}); // one tick a second
    InstalledClock installed(&clock);
    GfxDeviceStats stats;
    stats.BeginFrameStats();
    EXPECT_TRUE(stats.IsInsideFrame());
    clock.AdvanceTicks(2);
    stats.EndClientFrameStats();
    EXPECT_FALSE(stats.IsInsideFrame());
    EXPECT_EQ(2.0f, stats.GetClientFrameTime());
    EXPECT_EQ(0.0f, stats.GetRenderFrameTime());
    stats.BeginFrameStats();
    clock.AdvanceTicks(4);
    stats.EndRenderFrameStats();
    EXPECT_FALSE(stats.IsInsideFrame());
    EXPECT_EQ(4.0f, stats.GetRenderFrameTime());
    stats.BeginFrameStats();
    clock.AdvanceTicks(1);
    stats.EndClientFrameStats();
    EXPECT_EQ(3.0f, stats.GetClientFrameTime());

    stats.AddDrawCall(4, 12);
    stats.GetClientStats().shadowCasters = 5;
    GfxDeviceStats draws;
    draws.CopyAllDrawStats(stats);
    EXPECT_EQ(12, draws.GetDrawStats().vertices);
    EXPECT_EQ(4.0f, draws.GetRenderFrameTime());
    EXPECT_EQ(0.0f, draws.GetClientFrameTime());
    EXPECT_EQ(0, draws.GetClientStats().shadowCasters);
    GfxDeviceStats client;
    client.CopyClientStats(stats);
    EXPECT_EQ(5, client.GetClientStats().shadowCasters);
    EXPECT_EQ(3.0f, client.GetClientFrameTime());
    EXPECT_EQ(0.0f, client.GetRenderFrameTime());
    EXPECT_EQ(0, client.GetDrawStats().calls);

    stats.ResetClientStats();
    EXPECT_EQ(0.0f, stats.GetClientFrameTime());
    EXPECT_EQ(4.0f, stats.GetRenderFrameTime());
}
} // namespace
