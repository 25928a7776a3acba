// The display surface on the Metal layer: where the engine renders for each frame's drawable, the
// multisample resolve into the drawable, the scaled target drawn through the system wrappers, frames in
// flight completing with their own counts, and a frame without a drawable.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Velto/DisplaySurfaceMTL.h"

namespace
{
// Runs the Metal display surface frame by frame against a fake device and an engine that records
// its calls, then checks pixels, wrappers and frame numbers. The fixture builds an 8 by 12
// surface, and RenderFrame takes one frame from preparation through a clear to present and
// teardown. The surface reaches the engine through wrappers, which are records updated in place,
// so a reference taken before a frame shows what that frame left in it. Committed command buffers
// stay pending until the fake timeline is advanced, which lets a test see frames in flight.
struct MetalWrapperRecord
{
    std::string kind; // "color", "depth" or "dummy"
    MTLTexture* texture = nullptr;
    // The resolve texture for a colour wrapper, the stencil texture for a depth wrapper, null for
    // a dummy.
    MTLTexture* extra = nullptr;
    SurfaceBufferDesc desc;
};

// The engine's side: wrappers as records, frames as command buffers of the display's queue, and its
// drawing as a pass that clears the default colour target (resolving samples into the wrapper's extra).
class FakeMetalSurfaceEngine : public ISurfaceEngine
{
public:
    void* CreateExternalColorSurfaceMTL(void* previous, void* texture, void* resolve,
                                        const SurfaceBufferDesc& desc) override
    {
        return Update(previous, "color", texture, resolve, desc);
    }
    void* CreateExternalDepthSurfaceMTL(void* previous, void* depth, void* stencil,
                                        const SurfaceBufferDesc& desc) override
    {
        return Update(previous, "depth", depth, stencil, desc);
    }
    void* CreateDummySurfaceMTL(void* previous, bool, const SurfaceBufferDesc& desc) override
    {
        return Update(previous, "dummy", nullptr, nullptr, desc);
    }
    void DestroyExternalSurfaceMTL(void* surface) override
    {
        std::erase_if(live, [surface](const auto& r) { return r.get() == surface; });
    }
    void StartMetalFrame(unsigned frame, void* color, void*) override
    {
        started.push_back(frame);
        startColor = color;
        buffer = queue->commandBuffer();
    }
    MTLCommandBuffer* PrepareEndMetalFrame() override
    {
        // Handing the buffer over clears the member, so TearDown releases only one whose frame was
        // started and never ended.
        MTLCommandBuffer* ending = buffer;
        buffer = nullptr;
        return ending;
    }
    void FinishedMetalFrame(unsigned frame) override { finished.push_back(frame); }
    void SetAsDefaultFBOMetal(void* color, void* depth) override
    {
        defaultColor = color;
        defaultDepth = depth;
    }
    MTLCommandBuffer* CurrentCommandBufferMTL() override { return buffer; }
    // Draws nothing: it notes the sizes and the colour target current at the call, so a test can
    // tell which wrapper the copy was meant for.
    void BlitToSystemFBOMetal(void* texture, unsigned w, unsigned h, unsigned sw, unsigned sh) override
    {
        blits.push_back({texture, w, h, sw, sh, defaultColor});
    }
    bool IsCaptureScreenshotRequested() override { return captureRequested; }
    void CaptureScreenshot() override
    {
        ++captures;
        captureRequested = false;
    }
    void FrameResolved() override { ++resolved; }

    // What the engine draws: a clear of the default colour target.
    void Clear(double r, double g, double b)
    {
        // A frame must be open and a default target set before this, as neither pointer is
        // checked.
        const MetalWrapperRecord& target = Of(defaultColor);
        MTLRenderPassDescriptor pass;
        pass.colorAttachments(0)->setTexture(target.texture);
        pass.colorAttachments(0)->loadAction = MTLLoadActionClear;
        pass.colorAttachments(0)->clearColor = MTLClearColorMake(r, g, b, 1.0);
        pass.colorAttachments(0)->storeAction = MTLStoreActionStore;
        // With a second texture the samples are resolved into it at the end of the pass, and this
        // store action does not keep the multisample contents themselves.
        if (target.extra != nullptr)
        {
            pass.colorAttachments(0)->setResolveTexture(target.extra);
            pass.colorAttachments(0)->storeAction = MTLStoreActionMultisampleResolve;
        }
        MTLRenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(&pass);
        encoder->endEncoding();
        encoder->release();
    }

    // The reference stays good while the wrapper lives: records sit behind unique_ptr, so growth
    // of the list does not move them.
    static const MetalWrapperRecord& Of(void* wrapper) { return *static_cast<MetalWrapperRecord*>(wrapper); }

    struct Blit
    {
        void* texture;
        unsigned w, h, sw, sh;
        void* target;
    };
    MTLCommandQueue* queue = nullptr;
    MTLCommandBuffer* buffer = nullptr;
    std::vector<std::unique_ptr<MetalWrapperRecord>> live;
    std::vector<unsigned> started, finished;
    std::vector<Blit> blits;
    void* startColor = nullptr;
    void* defaultColor = nullptr;
    void* defaultDepth = nullptr;
    bool captureRequested = false;
    int captures = 0;
    int resolved = 0;

private:
    // A null previous makes a new record; otherwise the old one is overwritten and its address
    // returned. Every field is set, so a dummy that becomes a colour wrapper keeps nothing of its
    // former state.
    void* Update(void* previous, const char* kind, void* texture, void* extra, const SurfaceBufferDesc& desc)
    {
        auto* record = static_cast<MetalWrapperRecord*>(previous);
        if (record == nullptr)
        {
            live.push_back(std::make_unique<MetalWrapperRecord>());
            record = live.back().get();
        }
        record->kind = kind;
        record->texture = static_cast<MTLTexture*>(texture);
        record->extra = static_cast<MTLTexture*>(extra);
        record->desc = desc;
        return record;
    }
};

class DisplaySurfaceMTLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitSurfaceMTL(m_Surface, m_Layer.get(), m_Device.get());
        // Read after InitSurfaceMTL, which sets the surface up; the engine needs the queue to
        // start a frame.
        m_Engine.queue = m_Surface.commandQueue.get();
    }
    void TearDown() override
    {
        DestroySurfaceMTL(m_Surface, m_Engine);
        if (m_Engine.buffer != nullptr)
            m_Engine.buffer->release();
        // Completes the frames still pending while m_Engine exists to hear of them.
        m_Device->FakeTimeline().CompleteAll();
    }

    void Build(int samples, int w, int h)
    {
        RenderingSurfaceParams params;
        params.msaaSamples = samples;
        params.renderW = w;
        params.renderH = h;
        // The system size is fixed at 8 by 12; a width and height of 0 ask for rendering at that
        // size.
        RecreateSurfaceMTL(m_Surface, params, 8, 12, m_Engine);
    }

    // One frame as the display manager runs it: the engine clears its target, then present and teardown.
    const uint8_t* RenderFrame(double r, double g, double b)
    {
        PrepareFrameRenderingMTL(m_Surface, m_Engine);
        PrepareRenderingMTL(m_Surface, m_Engine);
        // Both prepare calls come first: they leave the command buffer and the default target that
        // Clear uses.
        m_Engine.Clear(r, g, b);
        PreparePresentMTL(m_Surface, m_Engine);
        PresentMTL(m_Surface, m_Engine);
        // Kept before the teardown, after which the surface no longer holds its drawable. The list
        // also keeps the texture behind the returned bytes alive.
        m_Drawables.push_back(m_Surface.drawable);
        TeardownFrameRenderingMTL(m_Engine);
        TeardownRenderingMTL(m_Surface);
        return m_Drawables.back() ? m_Drawables.back()->texture()->FakeImage(0, 0) : nullptr;
    }

    // Members are destroyed in reverse order: the kept drawables go first, the device last.
    NSRef<MTLDevice> m_Device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    NSRef<CAMetalLayer> m_Layer = NSRef<CAMetalLayer>::Adopt(new CAMetalLayer());
    DisplaySurfaceMTL m_Surface;
    FakeMetalSurfaceEngine m_Engine;
    std::vector<NSRef<CAMetalDrawable>> m_Drawables;
};

// BGRA bytes of a pixel.
std::vector<int> Pixel(const uint8_t* bytes)
{
    // Blue comes first, so a red clear of (1, 0, 0) reads {0, 0, 255, 255}. Four bytes are read
    // unchecked, so the pointer must not be null.
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}
} // namespace

TEST_F(DisplaySurfaceMTLTest, EqualSizesRenderIntoEachFramesDrawableThroughADummyWrapper)
{
    Build(0, 0, 0);
    EXPECT_EQ(kVeltoAPIMetal, m_Surface.api);
    EXPECT_EQ(uint32_t(kMetalRecordFormatBGRA8Unorm), m_Surface.colorFormat);
    EXPECT_TRUE(m_Layer->opaque);
    EXPECT_FALSE(m_Layer->framebufferOnly);
    EXPECT_EQ(m_Device.get(), m_Layer->device());
    EXPECT_FALSE(m_Surface.targetColorRT);
    // The colour wrapper waits for the drawable; no system pair.
    EXPECT_EQ("dummy", FakeMetalSurfaceEngine::Of(m_Surface.veltoColorBuffer).kind);
    EXPECT_EQ(nullptr, m_Surface.systemColorBuffer);
    const MetalWrapperRecord& depth = FakeMetalSurfaceEngine::Of(m_Surface.veltoDepthBuffer);
    EXPECT_EQ(MTLPixelFormatDepth32Float, depth.texture->pixelFormat());
    EXPECT_EQ(MTLPixelFormatStencil8, depth.extra->pixelFormat());

    const uint8_t* first = RenderFrame(1.0, 0.0, 0.0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), Pixel(first));
    const uint8_t* second = RenderFrame(0.0, 0.0, 1.0);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), Pixel(second));
    // Two drawables, each wrapped in turn by the same wrapper, each presented by its frame; no blit.
    EXPECT_NE(m_Drawables[0].get(), m_Drawables[1].get());
    // The first image is still red after the blue frame, so the second frame did not draw over it.
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), Pixel(m_Drawables[0]->texture()->FakeImage(0, 0)));
    EXPECT_EQ(m_Surface.veltoColorBuffer, m_Engine.defaultColor);
    EXPECT_EQ(m_Drawables[1]->texture(), FakeMetalSurfaceEngine::Of(m_Surface.veltoColorBuffer).texture);
    EXPECT_TRUE(m_Engine.blits.empty());
    EXPECT_EQ(2, m_Engine.resolved);
    EXPECT_FALSE(m_Surface.drawable);
}

TEST_F(DisplaySurfaceMTLTest, SamplesResolveIntoTheDrawablesTexture)
{
    Build(4, 0, 0);
    ASSERT_TRUE(m_Surface.targetAAColorRT);
    EXPECT_EQ("targetAAColorRT", m_Surface.targetAAColorRT->label());
    EXPECT_EQ(4u, m_Surface.targetAAColorRT->sampleCount());
    EXPECT_EQ(4u, m_Surface.depthRB->sampleCount());
    // At the system size the samples go straight to the drawable, so no texture is needed between
    // them.
    EXPECT_FALSE(m_Surface.targetColorRT);
    const uint8_t* pixels = RenderFrame(0.0, 1.0, 0.0);
    // Looked up after the frame, because the drawable it resolves into is known only then.
    const MetalWrapperRecord& color = FakeMetalSurfaceEngine::Of(m_Surface.veltoColorBuffer);
    EXPECT_EQ(m_Surface.targetAAColorRT.get(), color.texture);
    EXPECT_EQ(m_Drawables[0]->texture(), color.extra);
    ASSERT_NE(nullptr, pixels);
    // Clear wrote only to the multisample texture; green in the drawable therefore shows that the
    // resolve took place.
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), Pixel(pixels));
}

TEST_F(DisplaySurfaceMTLTest, ALowerResolutionIsDrawnOntoTheDrawableThroughTheSystemWrappers)
{
    Build(4, 4, 6);
    ASSERT_TRUE(m_Surface.targetColorRT);
    EXPECT_EQ("targetColorRT", m_Surface.targetColorRT->label());
    EXPECT_EQ(4u, m_Surface.targetColorRT->width());
    // The samples resolve into the target texture.
    const MetalWrapperRecord& color = FakeMetalSurfaceEngine::Of(m_Surface.veltoColorBuffer);
    EXPECT_EQ(m_Surface.targetAAColorRT.get(), color.texture);
    EXPECT_EQ(m_Surface.targetColorRT.get(), color.extra);
    // The copy onto the drawable has no depth texture of its own.
    EXPECT_EQ("dummy", FakeMetalSurfaceEngine::Of(m_Surface.systemDepthBuffer).kind);

    RenderFrame(1.0, 1.0, 0.0);
    // Yellow in BGRA order. The target texture is read, not the drawable, since the engine's blit
    // only records the call.
    EXPECT_EQ((std::vector<int>{0, 255, 255, 255}), Pixel(m_Surface.targetColorRT->FakeImage(0, 0)));
    ASSERT_EQ(1u, m_Engine.blits.size());
    const FakeMetalSurfaceEngine::Blit& blit = m_Engine.blits[0];
    EXPECT_EQ(m_Surface.targetColorRT.get(), blit.texture);
    EXPECT_EQ((std::vector<unsigned>{4, 6, 8, 12}), (std::vector<unsigned>{blit.w, blit.h, blit.sw, blit.sh}));
    // Drawn into the system wrapper, which wrapped that frame's drawable.
    EXPECT_EQ(m_Surface.systemColorBuffer, blit.target);
    EXPECT_EQ(m_Drawables[0]->texture(), FakeMetalSurfaceEngine::Of(m_Surface.systemColorBuffer).texture);

    // Back at the system size the system pair goes.
    Build(4, 0, 0);
    EXPECT_EQ(nullptr, m_Surface.systemColorBuffer);
    EXPECT_EQ(2u, m_Engine.live.size());
}

TEST_F(DisplaySurfaceMTLTest, TwoFramesInFlightCompleteInCounterOrderEachWithItsOwnValue)
{
    Build(0, 0, 0);
    // The counter belongs to no surface, so the test compares against its value on entry: from 10,
    // the frames would be 11 and 12.
    const uint32_t before = GetMetalFrameCounter();
    RenderFrame(0.0, 0.0, 0.0);
    RenderFrame(0.0, 0.0, 0.0);
    EXPECT_EQ((std::vector<unsigned>{before + 1, before + 2}), m_Engine.started);
    // Both committed, neither complete yet.
    EXPECT_EQ(2u, m_Device->FakeTimeline().PendingCount());
    EXPECT_TRUE(m_Engine.finished.empty());
    m_Device->FakeTimeline().Advance(1);
    // Two frames have started by now, so the first must have kept its own number to report before
    // + 1.
    EXPECT_EQ((std::vector<unsigned>{before + 1}), m_Engine.finished);
    m_Device->FakeTimeline().Advance(1);
    EXPECT_EQ((std::vector<unsigned>{before + 1, before + 2}), m_Engine.finished);
}

TEST_F(DisplaySurfaceMTLTest, AFrameWithoutADrawablePresentsNothing)
{
    Build(0, 0, 0);
    m_Layer->maximumDrawableCount = 1;
    // Holding the layer's only drawable leaves none for the frame below.
    NSRef<CAMetalDrawable> held = NSRef<CAMetalDrawable>::Adopt(m_Layer->nextDrawable());
    ASSERT_TRUE(held);
    EXPECT_EQ(nullptr, RenderFrame(0.0, 0.0, 0.0));
    EXPECT_FALSE(m_Drawables.back());
    // Released, the drawable goes back to the layer and the next frame has one.
    held.reset();
    EXPECT_NE(nullptr, RenderFrame(0.0, 0.0, 0.0));
}

TEST_F(DisplaySurfaceMTLTest, OnlyASurfaceThatAllowsCaptureServesOne)
{
    Build(0, 0, 0);
    // Only CaptureScreenshot clears the request, so it outlasts the refused frame and is served
    // once capture is allowed.
    m_Engine.captureRequested = true;
    RenderFrame(0.0, 0.0, 0.0);
    EXPECT_EQ(0, m_Engine.captures);
    m_Surface.allowScreenshot = true;
    RenderFrame(0.0, 0.0, 0.0);
    RenderFrame(0.0, 0.0, 0.0);
    EXPECT_EQ(1, m_Engine.captures);
}
