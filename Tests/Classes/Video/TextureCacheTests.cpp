// The texture cache under Metal: each frame becomes a BGRA8 texture on the shell's device holding the
// frame's bytes, the previous one released; without the device no cache is made.
#include <gtest/gtest.h>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Video/VideoSampling.h"
#include "Platform/Metal/Metal.h"

namespace
{
// Fills 4 by 2 pixel buffers with bytes that count up from a seed, sends them through a video
// sampling object and reads each resulting Metal texture back. The cache is made when sampling is
// initialised, so the device has to be set before that. Shell flags and cache device are
// process-wide, and the test puts both back at its end.
PixelBuffer Frame(uint8_t seed)
{
    PixelBuffer frame = CreatePixelBufferForCVTextureCache(4, 2);
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = uint8_t(seed + i);
    return frame;
}

TEST(TextureCacheMetal, FramesBecomeTexturesOnTheShellsDevice)
{
    GetShellFlags().selectedRenderingAPI = apiMetal;
    MTLDevice* device = FakeCreateDevice();
    SetCVTextureCacheAvailable(true);

    SetCVTextureCacheMetalDevice(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, CreateCVTextureCache());
    EXPECT_EQ("Error at CVOpenGLESTextureCacheCreate: -6661\n", testing::internal::GetCapturedStdout());

    SetCVTextureCacheMetalDevice(device);
    CMVideoSampling sampling{};
    CMVideoSampling_Initialize(&sampling);
    ASSERT_NE(nullptr, sampling.textureCache);
    int w = 0, h = 0;
    for (uint8_t seed : {10, 50})
    {
        const PixelBuffer frame = Frame(seed);
        const intptr_t result = CMVideoSampling_SampleBuffer(&sampling, frame, &w, &h);
        MTLTexture* texture = reinterpret_cast<MTLTexture*>(result);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(result, CMVideoSampling_LastSampledTexture(&sampling));
        EXPECT_EQ(MTLPixelFormatBGRA8Unorm, texture->pixelFormat());
        EXPECT_EQ(4u, texture->width());
        EXPECT_EQ(2u, texture->height());
        std::vector<uint8_t> bytes(32);
        // 32 bytes are 2 rows of 4 pixels at 4 bytes each, read with a stride of 16. The direct
        // comparison also needs a frame without row padding.
        texture->getBytes(bytes.data(), 16, MTLRegionMake2D(0, 0, 4, 2), 0);
        EXPECT_EQ(frame->pixels, bytes);
        // Still 1 on the second pass, so the first frame's texture is gone by then.
        EXPECT_EQ(1, GetLiveCVCacheTextureCount());
    }
    EXPECT_EQ(0, IsCVTextureFlipped(sampling.cacheTexture));
    // Drops the sampled texture while its device still exists.
    CMVideoSampling_Uninitialize(&sampling);
    EXPECT_EQ(0, GetLiveCVCacheTextureCount());
    SetCVTextureCacheMetalDevice(nullptr);
    device->release();
    GetShellFlags() = VeltoShellFlags();
}
} // namespace
