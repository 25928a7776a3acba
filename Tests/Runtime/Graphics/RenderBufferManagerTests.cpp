// The temporary render-texture pool: sizes from the camera, naming, reuse, frame-counted collection and
// refused requests.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Plays the current camera for the pool. Returning true says that there is one, and its 640 x 480
// rectangle is what the expected sizes below are worked out from.
bool CameraRect(Rectf& out)
{
    out = Rectf(0, 0, 640, 480);
    return true;
}

// Runs a pool of its own on a recording device with generous capabilities. The capabilities, the
// device and the screen queries are global, so SetUp saves or replaces them and TearDown puts them
// back for the tests that follow.
class RenderBufferManagerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.npotRT = 1;
        // By reference, since the loop has to change the table itself.
        for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
            supported = true;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        // After the registry: starting it installs the graphics module's own screen queries.
        StartRegistry({});
        RenderTextureScreenQueries queries;
        queries.getCurrentCameraPixelRect = &CameraRect;
        SetRenderTextureScreenQueries(queries);
    }
    void TearDown() override
    {
        // The pool's textures are registered objects with surfaces on m_Device, so they have to go
        // while both the registry and that device are still in place.
        m_Pool.Cleanup();
        m_Device.SetActiveRenderTexture(nullptr);
        StopRegistry();
        SetRenderTextureScreenQueries({});
        SetGfxDevice(m_PreviousDevice);
        gGraphicsCaps = m_SavedCaps;
    }

    // Fixes the formats and the read-write mode, so that two requests differ only in what a test
    // passes.
    RenderTexture* Get(int width, int height, unsigned flags = 0, int antiAliasing = 1)
    {
        return m_Pool.GetTempBuffer(width, height, kDepthFormat24, kRTFormatARGB32, flags, kRTReadWriteDefault,
                                    antiAliasing);
    }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    RenderBufferManager m_Pool;
};
} // namespace

// A side of 0 takes the camera's whole side, and a negative side -n takes the camera's side
// divided by n: -2 gives 640 / 2 = 320 and -4 gives 480 / 4 = 120. Each side is worked out by
// itself, so 0 x 256 becomes 640 x 256.
TEST_F(RenderBufferManagerTest, SizesBelowOneComeFromTheCamera)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {{0, 256, 640, 256}, {0, 0, 640, 480}, {-2, 100, 320, 100}, {64, -4, 64, 120},
                          {1, 1, 1, 1}, {16, 1, 16, 1}, {1, 16, 1, 16}};
    for (const Case& c : cases)
    {
        RenderTexture* rt = Get(c.width, c.height);
        ASSERT_NE(nullptr, rt);
        EXPECT_EQ(c.expectedWidth, rt->GetWidth()) << c.width << " x " << c.height;
        EXPECT_EQ(c.expectedHeight, rt->GetHeight()) << c.width << " x " << c.height;
    }
    // With no camera query there is nothing to derive a side of 0 from, and the request is
    // refused.
    SetRenderTextureScreenQueries({});
    EXPECT_EQ(nullptr, Get(0, 256));
    // Sides of 1 need no camera: a 16 x 1 buffer and a one-texel cube are made without one.
    EXPECT_NE(nullptr, Get(16, 1));
    EXPECT_NE(nullptr, Get(1, 1, kRBCubemap));
}

// A buffer that is still taken is not handed out again, even for an equal request; the second call
// makes another texture and the number in the name goes up.
TEST_F(RenderBufferManagerTest, IdenticalRequestsGetDifferentNamedTextures)
{
    RenderTexture* first = Get(128, 128);
    RenderTexture* second = Get(128, 128);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(first, second);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_STREQ("TempBuffer 2", second->GetName());
    EXPECT_EQ(4, first->GetHideFlags());
}

TEST_F(RenderBufferManagerTest, ReleasedTextureIsReusedWithClampWrapping)
{
    RenderTexture* rt = Get(128, 128);
    // Changes the wrap mode away from clamp, so the value of 1 seen after reuse must have been set
    // by the pool.
    rt->SetWrapMode(0);
    m_Pool.ReleaseTempBuffer(rt);
    m_Device.ClearCallLog();
    // The discard flag is not part of the match: the buffer was first asked for without it and
    // still comes back. It is recorded on the texture instead.
    EXPECT_EQ(rt, Get(128, 128, kRBDiscardContents));
    EXPECT_EQ(1, rt->GetWrapMode());
    EXPECT_TRUE(rt->GetDiscardOnReuse());
    // A different description does not match.
    m_Pool.ReleaseTempBuffer(rt);
    EXPECT_NE(rt, Get(64, 64));
    // The depth surface option does count in the match, unlike the discard flag, so the free 128 x
    // 128 buffer is passed over.
    EXPECT_NE(rt, Get(128, 128, kRBDepthSurfaceOption));
}

TEST_F(RenderBufferManagerTest, ReusedTextureIsDiscardedWhenAsked)
{
    RenderTexture* rt = Get(128, 128);
    // Gives the texture real surfaces before it goes back, so that there is something to discard
    // on reuse.
    ASSERT_TRUE(rt->Create());
    m_Pool.ReleaseTempBuffer(rt);
    m_Device.ClearCallLog();
    Get(128, 128, kRBDiscardContents);
    EXPECT_GT(m_Device.CountCalls("DiscardContents"), 0);
}

// A free texture survives as many collections as the limit given and goes at the next one: with 15
// it is alive after the fifteenth call and destroyed by the sixteenth. A limit of 0 destroys it at
// the first.
TEST_F(RenderBufferManagerTest, GivenBackTextureLivesFifteenCollections)
{
    RenderTexture* rt = Get(32, 32);
    // The ID is kept because the pointer must not be used once the texture is destroyed; resolving
    // the ID tells whether the object still exists.
    const int id = rt->GetInstanceID();
    m_Pool.ReleaseTempBuffer(rt);
    for (int i = 0; i < 15; ++i)
        m_Pool.GarbageCollect(15);
    EXPECT_NE(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    m_Pool.GarbageCollect(15);
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    EXPECT_EQ(0u, m_Pool.GetFreeCount());

    RenderTexture* other = Get(32, 32);
    const int otherID = other->GetInstanceID();
    m_Pool.ReleaseTempBuffer(other);
    m_Pool.GarbageCollect(0);
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(otherID).Resolve());
}

TEST_F(RenderBufferManagerTest, ReleasingTwiceOrAForeignTextureLogs)
{
    RenderTexture* rt = Get(32, 32);
    m_Pool.ReleaseTempBuffer(rt);
    LogCapture log;
    // The texture is on the free list now and no longer counts as taken, so this call logs and
    // must not add it a second time, or two later requests could get the same texture.
    m_Pool.ReleaseTempBuffer(rt);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(1u, m_Pool.GetFreeCount());
    // Null is ignored without a message, so the log still holds the one entry from above.
    m_Pool.ReleaseTempBuffer(nullptr);
    EXPECT_EQ(1u, log.Count());
}

// The pool refuses quietly: 3 is not a power of two, 16 is more than 8 samples, and a cube needs
// equal sides. A cube asked for as 0 x 64 would come to 640 x 64, which is not square either.
TEST_F(RenderBufferManagerTest, InvalidRequestsGiveNull)
{
    LogCapture log;
    EXPECT_EQ(nullptr, Get(64, 64, 0, 3));
    EXPECT_EQ(nullptr, Get(64, 64, 0, 16));
    EXPECT_EQ(nullptr, Get(64, 32, kRBCubemap));
    EXPECT_EQ(nullptr, Get(0, 64, kRBCubemap));
    EXPECT_EQ(0u, log.Count());
    RenderTexture* cube = Get(64, 64, kRBCubemap);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
}

// Cleanup does not wait for buffers to be given back, so a pointer to a taken one is dead
// afterwards.
TEST_F(RenderBufferManagerTest, CleanupDestroysTakenAndFreeTextures)
{
    const int taken = Get(32, 32)->GetInstanceID();
    RenderTexture* given = Get(32, 32);
    const int free = given->GetInstanceID();
    m_Pool.ReleaseTempBuffer(given);
    m_Pool.Cleanup();
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(taken).Resolve());
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(free).Resolve());
    EXPECT_EQ(0u, m_Pool.GetTakenCount());
}

// The engine's steps reach the global pool: made at start-up, collected once per frame with 15 frames
// kept, at once after a level load, and gone at shutdown.
TEST_F(RenderBufferManagerTest, EngineStepsDriveTheGlobalPool)
{
    RunEngineStep(kEngineStepInitRenderBufferManager);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    ASSERT_NE(nullptr, pool);
    RenderTexture* rt = pool->GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
    const int id = rt->GetInstanceID();
    pool->ReleaseTempBuffer(rt);
    // Stands for one frame: the counter goes to 1 and the buffer, free for a single collection, is
    // kept.
    CallPlayerLoopHook(kPlayerLoopHookCollectRenderGarbage);
    EXPECT_EQ(1, pool->GetFrameCounter());
    EXPECT_NE(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    // The step after a load keeps no free buffers, however recently they were given back.
    RunEngineStep(kEngineStepCollectRenderBuffersAfterLoad);
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    RunEngineStep(kEngineStepCleanupRenderBufferManager);
    EXPECT_EQ(nullptr, GetRenderBufferManagerPtr());
}

TEST_F(RenderBufferManagerTest, ReadWriteModeSetsSRGBByColourSpace)
{
    // Static because the query is a plain function pointer: a lambda can convert to one only if it
    // captures nothing, and it can still read a static.
    static bool s_Linear = false;
    // A reference into the global hook table, so assigning to it installs the query and assigning
    // the saved value takes it out again.
    PlayerLoopQueryCallback& query = GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear];
    const PlayerLoopQueryCallback saved = query;
    query = [] { return s_Linear; };
    // Default follows the colour space; explicit modes do not.
    const struct
    {
        bool linear;
        int readWrite;
        bool sRGB;
    } cases[] = {
        {false, kRTReadWriteDefault, false}, {true, kRTReadWriteDefault, true},
        {false, kRTReadWriteLinear, false},  {true, kRTReadWriteLinear, false},
        {false, kRTReadWriteSRGB, true},     {true, kRTReadWriteSRGB, true},
    };
    for (const auto& c : cases)
    {
        s_Linear = c.linear;
        RenderTexture* rt = m_Pool.GetTempBuffer(32, 32, kDepthFormat24, kRTFormatARGB32, 0, c.readWrite, 1);
        ASSERT_NE(nullptr, rt);
        EXPECT_EQ(c.sRGB, rt->GetSRGBReadWrite()) << c.linear << " " << c.readWrite;
        // Given back each time, so a later case may be served from the free list and must still
        // show the right mode.
        m_Pool.ReleaseTempBuffer(rt);
    }
    query = saved;
}

namespace
{
// A device whose default formats are neither ARGB32 nor ARGBHalf.
class DefaultFormatsDevice : public NullGfxDevice
{
public:
    RenderTextureFormat GetDefaultRTFormat() const override { return kRTFormatRGB565; }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return kRTFormatARGBFloat; }
};
} // namespace

// A temporary buffer has the colour format asked for; the two default codes take the device's.
TEST_F(RenderBufferManagerTest, TemporaryBuffersTakeTheFormatAskedOrTheDevicesDefault)
{
    DefaultFormatsDevice device;
    SetGfxDevice(&device);
    const struct
    {
        // The format asked for and the one the texture ends up with. They differ only for the two
        // default codes, which become RGB565 and ARGBFloat on this device.
        int asked, made;
    } cases[] = {{kRTFormatARGB32, kRTFormatARGB32},
                 {kRTFormatARGBHalf, kRTFormatARGBHalf},
                 {kRTFormatR8, kRTFormatR8},
                 {kRTFormatDefault, kRTFormatRGB565},
                 {kRTFormatDefaultHDR, kRTFormatARGBFloat}};
    for (const auto& c : cases)
    {
        RenderTexture* rt = m_Pool.GetTempBuffer(16, 16, kDepthFormatNone, c.asked, 0, kRTReadWriteDefault, 1);
        ASSERT_NE(nullptr, rt) << c.asked;
        EXPECT_EQ(c.made, rt->GetColorFormat()) << c.asked;
        m_Pool.ReleaseTempBuffer(rt);
    }
    // The buffers were made while the local device was current, so they are destroyed before it is
    // replaced and goes out of scope. The fixture's device has to be back for TearDown.
    m_Pool.Cleanup();
    SetGfxDevice(&m_Device);
}

