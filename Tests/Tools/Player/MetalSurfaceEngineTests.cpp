// The shell's Metal surface over the engine's Metal device through the entry points: frames that render
// into each drawable through the dummy wrapper, samples resolved into the drawable, and frames in flight
// whose completions reach the device with their own counts.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/Velto/DisplaySurfaceMTL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tools/Player/SurfaceEngineBridge.h"

namespace
{
// The shell's side: the device, the bundle and the main display's queue; the engine's frame start
// acquires the display's drawable.
class MetalSurfaceShell : public IVeltoHost
{
public:
    int SelectedRenderingAPI() override { return 4; }
    NSBundle* GetMetalBundle() override { return bundle.get(); }
    MTLDevice* GetMetalDevice() override { return device.get(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return surface->commandQueue.get(); }
    void StartFrameRenderingMTL() override { PrepareRenderingMTL(*surface, bridge); }

    NSRef<NSBundle> bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    NSRef<MTLDevice> device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    DisplaySurfaceMTL* surface = nullptr;
    SurfaceEngineBridge bridge;
};

class MetalSurfaceEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        m_PreviousReal = GetUncheckedRealGfxDevice();
        m_Previous = GetUncheckedGfxDevice();
        m_Shell.surface = &m_Surface;
        InitSurfaceMTL(m_Surface, m_Layer.get(), m_Shell.device.get());
        SetVeltoHost(&m_Shell);
        m_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
        ASSERT_NE(m_Device, nullptr);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        DestroySurfaceMTL(m_Surface, m_Shell.bridge);
        m_Shell.device->FakeTimeline().CompleteAll();
        SetGfxDevice(m_Previous);
        SetRealGfxDevice(m_PreviousReal);
        delete m_Device;
        metal::ClearContext();
        CleanupMetalSupport();
        SetVeltoHost(nullptr);
        gGraphicsCaps = m_SavedCaps;
    }

    // One frame as the shell runs it, the engine clearing to the colour; the drawable's first pixel.
    std::vector<int> Frame(float r, float g, float b)
    {
        PrepareFrameRenderingMTL(m_Surface, m_Shell.bridge);
        m_Device->BeginFrame();
        const float color[4] = {r, g, b, 1.0f};
        m_Device->Clear(1, color, 1.0f, 0);
        m_Device->EndFrame();
        PreparePresentMTL(m_Surface, m_Shell.bridge);
        PresentMTL(m_Surface, m_Shell.bridge);
        m_Device->PresentFrame();
        NSRef<CAMetalDrawable> drawable = m_Surface.drawable;
        TeardownFrameRenderingMTL(m_Shell.bridge);
        TeardownRenderingMTL(m_Surface);
        if (!drawable)
            return {};
        const uint8_t* p = drawable->texture()->FakeImage(0, 0);
        return {p[0], p[1], p[2], p[3]};
    }

    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousReal = nullptr;
    GfxDevice* m_Previous = nullptr;
    GfxDeviceMetal* m_Device = nullptr;
    MetalSurfaceShell m_Shell;
    NSRef<CAMetalLayer> m_Layer = NSRef<CAMetalLayer>::Adopt(new CAMetalLayer());
    DisplaySurfaceMTL m_Surface;
};
} // namespace

TEST_F(MetalSurfaceEngineTest, EqualSizesRenderIntoEachDrawableAndFramesCompleteWithTheirCounts)
{
    RecreateSurfaceMTL(m_Surface, RenderingSurfaceParams(), 8, 8, m_Shell.bridge);
    const uint32_t before = GetMetalFrameCounter();
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), Frame(1.0f, 0.0f, 0.0f));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), Frame(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(2, m_Layer->FakeDrawablesMade());
    // Both frames in flight: the device learns of each completion, in order, with that frame's count.
    EXPECT_EQ(2u, m_Shell.device->FakeTimeline().PendingCount());
    m_Shell.device->FakeTimeline().Advance(1);
    EXPECT_EQ(int(before + 1), m_Device->GetConstantBuffers().GetSafeFrame());
    m_Shell.device->FakeTimeline().Advance(1);
    EXPECT_EQ(int(before + 2), m_Device->GetConstantBuffers().GetSafeFrame());
}

TEST_F(MetalSurfaceEngineTest, SamplesResolveIntoTheDrawable)
{
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    RecreateSurfaceMTL(m_Surface, params, 8, 8, m_Shell.bridge);
    ASSERT_TRUE(m_Surface.targetAAColorRT);
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), Frame(0.0f, 1.0f, 0.0f));
}
