// The Metal stand-in: byte round trips through buffers and textures, the CPU work of passes and blits,
// recorded calls, the timeline, library compilation and reference counting.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Gives each test a fresh device and command queue and checks that no object outlives it. The live
// count is taken before the device exists and compared after queue and device are released. A
// test's own NSRef locals are gone by then, because the test body has returned, so one missed
// release of a raw pointer fails the test in TearDown.
class MetalLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_LiveBefore = NSObject::FakeLiveObjectCount();
        m_Device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
        m_Queue = NSRef<MTLCommandQueue>::Adopt(m_Device->newCommandQueue());
    }
    void TearDown() override
    {
        m_Queue.reset();
        m_Device.reset();
        // Everything the test made went away with its last reference.
        EXPECT_EQ(NSObject::FakeLiveObjectCount(), m_LiveBefore);
    }

    // The descriptor is released on return, while the caller owns the texture. A refused
    // descriptor gives an empty reference, which the limit tests rely on, so other callers should
    // check the result before using it.
    NSRef<MTLTexture> MakeTexture(MTLPixelFormat format, size_t w, size_t h, size_t levels = 1,
                                  MTLTextureType type = MTLTextureType2D, size_t samples = 1, size_t depth = 1)
    {
        NSRef<MTLTextureDescriptor> d = NSRef<MTLTextureDescriptor>::Adopt(new MTLTextureDescriptor());
        d->textureType = type;
        d->pixelFormat = format;
        d->width = w;
        d->height = h;
        d->depth = depth;
        d->mipmapLevelCount = levels;
        d->sampleCount = samples;
        return NSRef<MTLTexture>::Adopt(m_Device->newTextureWithDescriptor(d.get()));
    }

    // Reads one whole level of one slice, tightly packed. Sizes come from the format helpers
    // rather than from width times pixel size, so they suit block formats too. Level 1 of a 4 x 4
    // RGBA8 texture is 2 x 2, which gives rows of 8 bytes and 16 bytes in all.
    std::vector<uint8_t> Read(const MTLTexture* t, size_t level, size_t slice = 0)
    {
        const size_t w = t->FakeLevelWidth(level), h = t->FakeLevelHeight(level);
        std::vector<uint8_t> bytes(MTLImageBytes(t->pixelFormat(), w, h));
        t->getBytes(bytes.data(), MTLRowBytes(t->pixelFormat(), w), bytes.size(), MTLRegionMake2D(0, 0, w, h), level,
                    slice);
        return bytes;
    }

    NSRef<MTLCommandBuffer> NewCommandBuffer() { return NSRef<MTLCommandBuffer>::Adopt(m_Queue->commandBuffer()); }

    int m_LiveBefore = 0;
    NSRef<MTLDevice> m_Device;
    NSRef<MTLCommandQueue> m_Queue;
};

TEST_F(MetalLayerTest, BufferKeepsItsBytesAndCopiesThroughABlit)
{
    const uint8_t pattern[6] = {1, 2, 3, 4, 5, 6};
    NSRef<MTLBuffer> a = NSRef<MTLBuffer>::Adopt(m_Device->newBufferWithBytes(pattern, sizeof(pattern), 0));
    NSRef<MTLBuffer> b = NSRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(8, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->length(), 6u);
    EXPECT_EQ(std::memcmp(a->contents(), pattern, 6), 0);

    NSRef<MTLCommandBuffer> cb = NewCommandBuffer();
    NSRef<MTLBlitCommandEncoder> blit = NSRef<MTLBlitCommandEncoder>::Adopt(cb->blitCommandEncoder());
    // Takes 4 bytes from offset 2 of the source, which are 3, 4, 5, 6 and end exactly at its
    // length, and puts them at offset 1. The zeros expected around them also show that a new
    // buffer starts cleared. The command buffer is never committed, so the copy is done by the end
    // of encoding.
    blit->copyFromBuffer(a.get(), 2, b.get(), 1, 4);
    blit->endEncoding();
    const uint8_t expected[8] = {0, 3, 4, 5, 6, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b->contents(), expected, 8), 0);

    LogCapture log;
    // The raw results need no release, because a refused allocation returns null. Zero length and
    // one byte above the maximum are both refused, with two log lines between them.
    EXPECT_FALSE(m_Device->newBufferWithLength(0, 0));
    EXPECT_FALSE(m_Device->newBufferWithLength(MTLDevice::kMaxAllocation + 1, 0));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(MetalLayerTest, ReplaceRegionAndGetBytesPerLevelAndSlice)
{
    NSRef<MTLTexture> cube = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 3, MTLTextureTypeCube);
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->FakeSlices(), 6u);
    // All 18 images are written before the first is read back, so an image that shared storage
    // with another would show up as overwritten.
    for (size_t level = 0; level < 3; ++level)
        for (size_t face = 0; face < 6; ++face)
        {
            const size_t w = cube->FakeLevelWidth(level);
            std::vector<uint8_t> bytes(w * w * 4);
            // Each image counts upwards from its own start value. Level 2, face 5 starts at 37 and
            // its single texel holds 37 to 40. The largest value is 68, at the end of level 0,
            // face 5, so nothing wraps.
            std::iota(bytes.begin(), bytes.end(), uint8_t(level * 16 + face));
            cube->replaceRegion(MTLRegionMake2D(0, 0, w, w), level, face, bytes.data(), w * 4, bytes.size());
        }
    for (size_t level = 0; level < 3; ++level)
        for (size_t face = 0; face < 6; ++face)
        {
            const std::vector<uint8_t> back = Read(cube.get(), level, face);
            EXPECT_EQ(back[0], uint8_t(level * 16 + face));
            EXPECT_EQ(back.back(), uint8_t(level * 16 + face + back.size() - 1));
        }

    // A sub-rectangle lands at its place; the rest keeps its bytes.
    NSRef<MTLTexture> t = MakeTexture(MTLPixelFormatR8Unorm, 4, 3);
    const uint8_t patch[4] = {9, 8, 7, 6};
    // The source rows are 2 bytes apart while the texture's are 4. The patch therefore lands on
    // bytes 5 and 6 of the level, then on bytes 9 and 10.
    t->replaceRegion(MTLRegionMake2D(1, 1, 2, 2), 0, patch, 2);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 9, 8, 0, 0, 7, 6, 0};
    EXPECT_EQ(Read(t.get(), 0), expected);

    // Outside the level: refused, nothing written.
    LogCapture log;
    // Starts at x = 3 with width 2, so it would end at 5 in a level 4 wide. The first column would
    // fit, yet the whole call is refused rather than clipped.
    t->replaceRegion(MTLRegionMake2D(3, 0, 2, 1), 0, patch, 2);
    EXPECT_TRUE(log.Contains("outside texture"));
    EXPECT_EQ(Read(t.get(), 0), expected);
}

TEST_F(MetalLayerTest, TextureDescriptorsOutsideTheLimitsMakeNothing)
{
    EXPECT_FALSE(MakeTexture(MTLPixelFormatInvalid, 4, 4));
    EXPECT_FALSE(MakeTexture(MTLPixelFormatRGBA8Unorm, 0, 4));
    EXPECT_FALSE(MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 4));  // at most 3 levels for 4 x 4
    // Four samples need the multisample texture type, and the next case shows that this type does
    // not take 3 samples.
    EXPECT_FALSE(MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 1, MTLTextureType2D, 4));
    EXPECT_FALSE(MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 1, MTLTextureType2DMultisample, 3));
    // The accepted counterpart: 4 x 4, 2 x 2 and 1 x 1 are the three levels, so the refusals above
    // come from the one value changed in each.
    EXPECT_TRUE(MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 3));
    // PVRTC 4 bpp keeps at least 8 x 8 pixels of blocks per level.
    EXPECT_EQ(MTLImageBytes(MTLPixelFormatPVRTC_RGBA_4BPP, 1, 1), 32u);
    EXPECT_EQ(MTLImageBytes(MTLPixelFormatPVRTC_RGB_2BPP, 32, 32), 256u);
    // ETC2 RGB8 stores 4 x 4 blocks of 8 bytes. A 5 x 3 image rounds up to 2 x 1 blocks, hence 16
    // bytes.
    EXPECT_EQ(MTLImageBytes(MTLPixelFormatETC2_RGB8, 5, 3), 16u);
}

TEST_F(MetalLayerTest, ClearPassWritesEveryAttachmentAndRecordsDraws)
{
    NSRef<MTLTexture> color = MakeTexture(MTLPixelFormatBGRA8Unorm, 2, 2);
    NSRef<MTLTexture> depth = MakeTexture(MTLPixelFormatDepth32Float_Stencil8, 2, 2);
    NSRef<MTLRenderPassDescriptor> pass = NSRef<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    pass->colorAttachments(0)->setTexture(color.get());
    pass->colorAttachments(0)->loadAction = MTLLoadActionClear;
    // Given as red, green, blue, alpha, but stored in BGRA order. Green 0.5 becomes 127.5 of 255
    // and is rounded up to 128.
    pass->colorAttachments(0)->clearColor = MTLClearColorMake(1.0, 0.5, 0.0, 1.0);
    pass->depthAttachment()->setTexture(depth.get());
    pass->depthAttachment()->loadAction = MTLLoadActionClear;
    pass->depthAttachment()->clearDepth = 0.25;
    // Depth and stencil share one combined texture, so each clear must leave the other's bytes
    // alone.
    pass->stencilAttachment()->setTexture(depth.get());
    pass->stencilAttachment()->loadAction = MTLLoadActionClear;
    pass->stencilAttachment()->clearStencil = 7;

    NSRef<MTLCommandBuffer> cb = NewCommandBuffer();
    NSRef<MTLRenderCommandEncoder> enc = NSRef<MTLRenderCommandEncoder>::Adopt(cb->renderCommandEncoderWithDescriptor(pass.get()));
    ASSERT_TRUE(enc);
    NSRef<MTLBuffer> vb = NSRef<MTLBuffer>::Adopt(m_Device->newBufferWithLength(64, 0));
    enc->setVertexBuffer(vb.get(), 16, 0);
    enc->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
    enc->endEncoding();

    // Read after the draw, so finding the plain clear colour also shows that the draw rasterised
    // nothing.
    const std::vector<uint8_t> pixels = Read(color.get(), 0);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pixels[4 * i + 0], 0);   // blue
        EXPECT_EQ(pixels[4 * i + 1], 128); // green
        EXPECT_EQ(pixels[4 * i + 2], 255); // red
        EXPECT_EQ(pixels[4 * i + 3], 255);
    }
    // Looks at the raw image: each pixel begins with the depth as a 4-byte float, followed by the
    // stencil byte at offset 4. The memcpy avoids reading a float through a byte pointer.
    const uint8_t* ds = depth->FakeImage(0, 0);
    float d;
    std::memcpy(&d, ds, 4);
    EXPECT_EQ(d, 0.25f);
    EXPECT_EQ(ds[4], 7);

    // Calls are recorded with their arguments; the draw changes no bytes.
    const auto binds = enc->FakeCallsNamed("setVertexBuffer:offset:atIndex:");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0]->Object(0), vb.get());
    EXPECT_EQ(binds[0]->Int(1), 16);
    EXPECT_EQ(binds[0]->Int(2), 0);
    // The three-argument draw is recorded under the selector that includes an instance count.
    // Argument 2 is the vertex count; 0 and 1 are the primitive type and the first vertex.
    EXPECT_EQ(enc->FakeCallsNamed("drawPrimitives:vertexStart:vertexCount:instanceCount:")[0]->Int(2), 3);
    EXPECT_EQ(Read(color.get(), 0), pixels);
    ASSERT_EQ(cb->FakeEncoders().size(), 1u);

    // Calls after endEncoding are refused.
    LogCapture log;
    enc->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
    EXPECT_TRUE(log.Contains("has ended"));
}

TEST_F(MetalLayerTest, FourSampleResolveAveragesTheSamples)
{
    NSRef<MTLTexture> msaa = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 1, 1, MTLTextureType2DMultisample, 4);
    NSRef<MTLTexture> resolved = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 1);
    ASSERT_TRUE(msaa && resolved);
    const uint8_t samples[4] = {0, 10, 20, 31};
    // Fills one sample plane at a time. A plane is 2 x 1 RGBA8 pixels, hence 8 bytes, and all
    // channels of a sample get the same value.
    for (size_t s = 0; s < 4; ++s)
        std::memset(msaa->FakeImage(0, 0, s), samples[s], 8);

    NSRef<MTLRenderPassDescriptor> pass = NSRef<MTLRenderPassDescriptor>::Adopt(new MTLRenderPassDescriptor());
    pass->colorAttachments(0)->setTexture(msaa.get());
    pass->colorAttachments(0)->setResolveTexture(resolved.get());
    // Loading keeps the samples written directly above; a clear here would replace them before the
    // resolve.
    pass->colorAttachments(0)->loadAction = MTLLoadActionLoad;
    pass->colorAttachments(0)->storeAction = MTLStoreActionMultisampleResolve;
    NSRef<MTLCommandBuffer> cb = NewCommandBuffer();
    NSRef<MTLRenderCommandEncoder> enc = NSRef<MTLRenderCommandEncoder>::Adopt(cb->renderCommandEncoderWithDescriptor(pass.get()));
    EXPECT_EQ(Read(resolved.get(), 0), std::vector<uint8_t>(8, 0)); // resolves happen at the pass end
    enc->endEncoding();
    // The sum is 61, and adding 2 before the integer division rounds to nearest: 63 / 4 = 15.
    EXPECT_EQ(Read(resolved.get(), 0), std::vector<uint8_t>(8, 15)); // (0 + 10 + 20 + 31 + 2) / 4
}

TEST_F(MetalLayerTest, MipChainIsABoxFilterAndTextureCopiesMoveRegions)
{
    NSRef<MTLTexture> t = MakeTexture(MTLPixelFormatRGBA8Unorm, 4, 4, 3);
    std::vector<uint8_t> top(64);
    // Texel i holds i * 8 + c in channel c, so a value tells both its texel and its channel. The
    // largest is 15 * 8 + 3 = 123, which fits a byte.
    for (size_t i = 0; i < 16; ++i)
        for (size_t c = 0; c < 4; ++c)
            top[4 * i + c] = uint8_t(i * 8 + c);
    t->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, top.data(), 16);
    NSRef<MTLCommandBuffer> cb = NewCommandBuffer();
    NSRef<MTLBlitCommandEncoder> blit = NSRef<MTLBlitCommandEncoder>::Adopt(cb->blitCommandEncoder());
    blit->generateMipmapsForTexture(t.get());

    const std::vector<uint8_t> l1 = Read(t.get(), 1);
    ASSERT_EQ(l1.size(), 16u);
    // Level 1 texel (0, 0) averages texels 0, 1, 4, 5: (0 + 8 + 32 + 40 + 2) / 4 = 20 for red.
    EXPECT_EQ(l1[0], 20);
    // Alpha of the same four texels: (3 + 11 + 35 + 43 + 2) / 4 = 23.
    EXPECT_EQ(l1[3], 23);
    // Texel (1, 1) averages 10, 11, 14, 15.
    EXPECT_EQ(l1[12], uint8_t((80 + 88 + 112 + 120 + 2) / 4));
    const std::vector<uint8_t> l2 = Read(t.get(), 2);
    // Level 2 is built from the already rounded level 1, not from level 0. The red values are 20,
    // 36, 84 and 100, so the result is (240 + 2) / 4 = 60.
    EXPECT_EQ(l2[0], uint8_t((l1[0] + l1[4] + l1[8] + l1[12] + 2) / 4));

    // A 2 x 2 copy from (2, 2) of level 0 to (0, 0) of another texture.
    NSRef<MTLTexture> other = MakeTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
    // Texel (2, 2) is number 10 and starts at byte 40 of the top level. The row below starts at
    // texel 14, byte 56. That is why the two copied rows are compared with separate ranges of the
    // source.
    blit->copyFromTexture(t.get(), 0, 0, MTLOrigin{2, 2, 0}, MTLSize{2, 2, 1}, other.get(), 0, 0, MTLOrigin{0, 0, 0});
    blit->endEncoding();
    const std::vector<uint8_t> copied = Read(other.get(), 0);
    EXPECT_EQ(std::vector<uint8_t>(copied.begin(), copied.begin() + 8),
              std::vector<uint8_t>(top.begin() + 40, top.begin() + 48));
    EXPECT_EQ(std::vector<uint8_t>(copied.begin() + 8, copied.end()),
              std::vector<uint8_t>(top.begin() + 56, top.begin() + 64));
}

TEST_F(MetalLayerTest, CompletionHandlersRunOnlyWhenTheTimelineMoves)
{
    // Declared before the command buffers because their handlers capture it by reference.
    std::vector<int> completed;
    NSRef<MTLCommandBuffer> first = NewCommandBuffer();
    NSRef<MTLCommandBuffer> second = NewCommandBuffer();
    NSRef<MTLCommandBuffer> third = NewCommandBuffer();
    first->addCompletedHandler([&](MTLCommandBuffer*) { completed.push_back(1); });
    second->addCompletedHandler([&](MTLCommandBuffer*) { completed.push_back(2); });
    third->addCompletedHandler([&](MTLCommandBuffer*) { completed.push_back(3); });
    first->commit();
    second->commit();
    third->commit();
    // Committing just queues the buffers: no handler has run, and the status is committed rather
    // than completed.
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(first->status(), MTLCommandBufferStatusCommitted);

    // One step completes one buffer, the oldest, and returns the number completed.
    EXPECT_EQ(m_Device->FakeTimeline().Advance(), 1);
    EXPECT_EQ(completed, std::vector<int>({1}));
    // Waiting completes at once, with everything committed before it.
    third->waitUntilCompleted();
    EXPECT_EQ(completed, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(second->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ(m_Device->FakeTimeline().PendingCount(), 0u);

    // A presented drawable is recorded with its buffer.
    NSRef<CAMetalDrawable> drawable = NSRef<CAMetalDrawable>::Adopt(FakeCreateDrawable(m_Device.get(), 8, 4));
    ASSERT_TRUE(drawable);
    EXPECT_EQ(drawable->texture()->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    NSRef<MTLCommandBuffer> frame = NewCommandBuffer();
    frame->presentDrawable(drawable.get());
    frame->commit();
    frame->waitUntilCompleted();
    ASSERT_EQ(frame->FakePresentedDrawables().size(), 1u);
    EXPECT_EQ(frame->FakePresentedDrawables()[0].get(), drawable.get());

    LogCapture log;
    // Misuse is logged rather than blocking the test: this buffer has already completed, and the
    // next one is waited for without ever being committed. The two calls give two log lines.
    third->commit();
    NewCommandBuffer()->waitUntilCompleted();
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(MetalLayerTest, LibrariesFindEntriesAndReportErrorsAndWarnings)
{
    // The last line is a trap for the entry search: the commented-out "vertex" must not be listed
    // as a function, and its open parenthesis must not count as unbalanced.
    const std::string good = "#include <metal_stdlib>\nusing namespace metal;\n"
                             "struct Out { float4 p [[position]]; };\n"
                             "vertex Out vsMain(uint id [[vertex_id]]) { Out o; o.p = float4(0); return o; }\n"
                             "fragment half4 fsMain() { return half4(1); }\n"
                             "// vertex Out commented(\n";
    NSError* error = nullptr;
    NSRef<MTLLibrary> lib = NSRef<MTLLibrary>::Adopt(m_Device->newLibraryWithSource(good, nullptr, &error));
    ASSERT_TRUE(lib);
    EXPECT_EQ(error, nullptr);
    // Names are listed in source order, with vertex and fragment entries together. The struct is
    // not among them.
    EXPECT_EQ(lib->functionNames(), std::vector<std::string>({"vsMain", "fsMain"}));
    NSRef<MTLFunction> vs = NSRef<MTLFunction>::Adopt(lib->newFunctionWithName("vsMain"));
    ASSERT_TRUE(vs);
    EXPECT_EQ(vs->functionType(), MTLFunctionTypeVertex);
    EXPECT_EQ(lib->newFunctionWithName("missing"), nullptr);

    struct Case
    {
        const char* source;
        bool library;
        const char* message;
    } cases[] = {
        {"vertex float4 f() { return float4(0);\n", false, "program_source:2:1: error: expected '}'"},
        {"vertex float4 f() { return float4(0)); }", false, "error: extraneous ')'"},
        {"/* never closed", false, "unterminated /* comment"},
        {"fragment half4 f() { return @; }", false, "unexpected character '@'"},
        {"#error broken here\n", false, "error:  broken here"},
        {"#warning look here\nfragment half4 f() { return half4(0); }", true, "warning:  look here"},
    };
    for (const Case& c : cases)
    {
        // Reset for each case so that an error left by the previous one cannot satisfy the check
        // below.
        NSError* e = nullptr;
        NSRef<MTLLibrary> l = NSRef<MTLLibrary>::Adopt(m_Device->newLibraryWithSource(c.source, nullptr, &e));
        EXPECT_EQ(bool(l), c.library) << c.source;
        ASSERT_NE(e, nullptr) << c.source;
        EXPECT_NE(e->localizedDescription().find(c.message), std::string::npos) << e->localizedDescription();
        // The caller owns the error object. Without this release the live count in TearDown would
        // not match.
        e->release();
    }
    // One good source plus six cases; compilations that fail are counted as well.
    EXPECT_EQ(m_Device->FakeCompileCount(), 7);
}

TEST_F(MetalLayerTest, BundleAnswersDescriptorClassesAndStatesCopyTheirDescriptors)
{
    NSRef<NSBundle> bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    EXPECT_EQ(bundle->classNamed("MTLWhatever"), nullptr);
    // A raw pointer owned by the test, released by hand once the state has been made from it.
    MTLSamplerDescriptor* sd = NewFromClass<MTLSamplerDescriptor>(bundle->classNamed("MTLSamplerDescriptor"));
    ASSERT_NE(sd, nullptr);
    // The class exists but makes a sampler descriptor, so asking for another type gives null
    // instead of a wrongly typed object.
    EXPECT_EQ(NewFromClass<MTLTextureDescriptor>(bundle->classNamed("MTLSamplerDescriptor")), nullptr);
    sd->minFilter = MTLSamplerMinMagFilterLinear;
    sd->setLabel("Sampler_flt1_wrap0");
    NSRef<MTLSamplerState> state = NSRef<MTLSamplerState>::Adopt(m_Device->newSamplerStateWithDescriptor(sd));
    // Changed after the state was made. The state still reports linear filtering below, even after
    // the descriptor is released, so it holds its own copy.
    sd->minFilter = MTLSamplerMinMagFilterNearest;
    sd->release();
    EXPECT_EQ(state->FakeDescriptor().minFilter, MTLSamplerMinMagFilterLinear);
    EXPECT_EQ(state->label(), "Sampler_flt1_wrap0");

    // A pipeline needs a vertex function of the vertex kind.
    NSRef<MTLRenderPipelineDescriptor> pd = NSRef<MTLRenderPipelineDescriptor>::Adopt(
        NewFromClass<MTLRenderPipelineDescriptor>(bundle->classNamed("MTLRenderPipelineDescriptor")));
    NSError* error = nullptr;
    // No vertex function is set yet, so no pipeline is made and the reason comes back as an error
    // that the test must release.
    EXPECT_EQ(m_Device->newRenderPipelineStateWithDescriptor(pd.get(), &error), nullptr);
    ASSERT_NE(error, nullptr);
    error->release();
    // Passes null for the error, which is allowed when the caller does not want the message.
    NSRef<MTLLibrary> lib = NSRef<MTLLibrary>::Adopt(
        m_Device->newLibraryWithSource("vertex float4 v() { return 0; }", nullptr, nullptr));
    NSRef<MTLFunction> v = NSRef<MTLFunction>::Adopt(lib->newFunctionWithName("v"));
    pd->setVertexFunction(v.get());
    pd->colorAttachments(0)->pixelFormat = MTLPixelFormatBGRA8Unorm;
    NSRef<MTLRenderPipelineState> ps =
        NSRef<MTLRenderPipelineState>::Adopt(m_Device->newRenderPipelineStateWithDescriptor(pd.get(), nullptr));
    ASSERT_TRUE(ps);
    // The copied descriptor refers to the same function object; the function itself is not
    // duplicated.
    EXPECT_EQ(ps->FakeDescriptor().vertexFunction(), v.get());
    EXPECT_EQ(ps->FakeDescriptor().colorAttachments(0)->pixelFormat, MTLPixelFormatBGRA8Unorm);
}

TEST(MetalSystem, NoSystemDeviceOnThisPlatform)
{
    // Needs no fixture, because no object is made. The other tests get their device from
    // FakeCreateDevice instead of this call.
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
}
} // namespace
