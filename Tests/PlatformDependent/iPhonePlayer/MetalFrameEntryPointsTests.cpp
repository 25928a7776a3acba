// The shell's side of a Metal frame driven through the entry points over the stand-in: a drawable wrapped as the
// back buffer, a frame started, cleared, handed over, committed and completed by the timeline.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/Modules/VeltoHost.h"

namespace
{
// Runs one Metal frame, number 7, from wrapping the drawable to its completion, using a small host
// that answers API number 4 and lends out its bundle, device and queue. The test installs the host
// before it creates the graphics device, then makes that device current and passes it the surfaces
// through the entry points. Global pointers and caps are saved first and put back at the end,
// because other tests in the process share them.
class MetalShell : public IVeltoHost
{
public:
    int SelectedRenderingAPI() override { return 4; }
    NSBundle* GetMetalBundle() override { return bundle.get(); }
    MTLDevice* GetMetalDevice() override { return device.get(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return queue.get(); }

    NSRef<NSBundle> bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    NSRef<MTLDevice> device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    // Members are initialised in declaration order, so the queue has to stay below the device it
    // is made from.
    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(device->newCommandQueue());
};

TEST(MetalFrameEntryPoints, AFrameRendersIntoTheDrawableAndCompletes)
{
    const GraphicsCaps savedCaps = gGraphicsCaps;
    GfxDevice* previous = GetUncheckedRealGfxDevice();
    GfxDevice* previousDevice = GetUncheckedGfxDevice();
    MetalShell shell;
    SetVeltoHost(&shell);
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
    ASSERT_NE(device, nullptr);
    SetRealGfxDevice(device);
    SetGfxDevice(device);

    NSRef<CAMetalDrawable> drawable = NSRef<CAMetalDrawable>::Adopt(FakeCreateDrawable(shell.device.get(), 8, 8));
    const VeltoRenderBufferDesc desc = {8, 8, 1, 0, 0, 0};
    VeltoRenderSurface* color = VeltoCreateExternalColorSurfaceMTL(nullptr, drawable->texture(), nullptr, &desc);
    VeltoRenderSurface* depth = VeltoCreateDummySurfaceMTL(nullptr, 0, &desc);
    VeltoStartMetalFrame(7, color, depth);
    device->BeginFrame();
    // Blue tells the channel orders apart: in BGRA the first byte is 0xFF, while in RGBA it would
    // be 0.
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(1, blue, 1.0f, 0);
    device->EndFrame();
    device->PresentFrame();
    EXPECT_EQ(drawable->texture()->FakeImage(0, 0)[0], 0xFF); // BGRA blue
    // The shell commits the frame and reports its count once the buffer completed.
    MTLCommandBuffer* buffer = VeltoPrepareEndMetalFrame();
    ASSERT_NE(nullptr, buffer);
    // Metal accepts completion handlers only before the commit, so these two calls can't be
    // swapped.
    buffer->addCompletedHandler([](MTLCommandBuffer*) { VeltoFinishedMetalFrame(7); });
    buffer->commit();
    buffer->release();
    // Committing is not completing: frame 7 becomes the safe frame only once CompleteAll runs the
    // handler added above.
    EXPECT_NE(7, device->GetConstantBuffers().GetSafeFrame());
    shell.device->FakeTimeline().CompleteAll();
    EXPECT_EQ(7, device->GetConstantBuffers().GetSafeFrame());
    EXPECT_EQ(device->GetConstantBuffers().GetSafeFrame(), device->GetCurrentFrame());

    VeltoDestroyExternalSurfaceMTL(color);
    VeltoDestroyExternalSurfaceMTL(depth);
    SetGfxDevice(previousDevice);
    SetRealGfxDevice(previous);
    delete device;
    metal::ClearContext();
    CleanupMetalSupport();
    // The host is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetVeltoHost(nullptr);
    gGraphicsCaps = savedCaps;
}
} // namespace
