// The Metal device on the stand-in: creation and capabilities, recorded state, matrices, uploads with mip
// skipping, frames, surfaces and render passes read back from the layer's encoder logs and texture bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/iOS/DeviceProfile.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/BuffersMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/GfxDevice/metal/TextureCombinersMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The shell's side: a device, the framework bundle, a queue, and a count of frame starts.
class MetalShellHost : public IVeltoHost
{
public:
    // A fixed size, so device creation does not depend on a real screen.
    void InitMainScreenRendering(int* width, int* height) override
    {
        *width = 320;
        *height = 200;
    }
    NSBundle* GetMetalBundle() override { return bundle.get(); }
    MTLDevice* GetMetalDevice() override { return device.get(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return queue.get(); }
    // Counts how often the device asks the shell to start a frame, which
    // BeginFrameTwiceStartsRenderingOnce reads.
    void StartFrameRenderingMTL() override { ++frameStarts; }

    NSRef<NSBundle> bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    NSRef<MTLDevice> device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    // Members are initialised in declaration order, so the queue must stay declared below the
    // device it is created from.
    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(device->newCommandQueue());
    int frameStarts = 0;
};

// Creating a device changes process-wide state: the caps table, the device pointers, the host, the
// class table and the converter. SetUp saves or sets these and TearDown puts them back, so that
// tests can run in any order.
class GfxDeviceMetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextureIdMap::Initialize();
        // Saved before the device is created, because creation overwrites the caps table.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousConverter = GetITextureConverter();
        RegisterGraphicsTextureConverter();
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        // The host must be registered first: CreateMetalGfxDevice gets its Metal device from it
        // and returns null without one.
        SetVeltoHost(&m_Host);
        m_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device);
        SetRealGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // Surfaces go first, while the device that made them still exists. Tests only need to add
        // their handles to m_Surfaces.
        for (RenderSurfaceHandle& h : m_Surfaces)
            m_Device->DestroyRenderSurface(h);
        // The global pointers are put back before the delete, so that they do not refer to a
        // deleted device.
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        delete m_Device;
        // A test may stop in the middle of a frame; setting null through SetRetained gives up the
        // reference held on its command buffer.
        if (metal::g_CurrentCommandBuffer != nullptr)
            metal::SetRetained<MTLCommandBuffer>(metal::g_CurrentCommandBuffer, nullptr);
        metal::ClearContext();
        CleanupMetalSupport();
        // The class table is emptied while the host is still registered, and only then is the host
        // taken away. The host itself is a member and lives until the fixture is destroyed.
        SetVeltoHost(nullptr);
        SetITextureConverter(m_PreviousConverter);
        gGraphicsCaps = m_SavedCaps;
    }

    // Creates a colour surface and records it for TearDown. Samples above one make it
    // multisampled, flags choose the mip behaviour, and an id ties it to a texture that can be
    // looked up later.
    RenderSurfaceHandle Color(int width, int height, int samples = 1, unsigned flags = 0, TextureID id = TextureID())
    {
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(id, width, height, samples, 0, kTexDim2D, 0, flags));
        return m_Surfaces.back();
    }
    // The surface also carries stencil, kept apart in m_SecondaryTexture, so that a clear can be
    // checked on both.
    RenderSurfaceHandle Depth(int width, int height, int samples = 1)
    {
        m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(TextureID(), width, height, samples, kTexDim2D, 2, 0));
        return m_Surfaces.back();
    }
    // Binds one colour and one depth surface. This only records the target; a pass opens at the
    // first clear, draw or explicit prepare.
    void SetTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth, CubemapFace face = kCubeFacePX)
    {
        m_Device->SetRenderTargets(1, &color, depth, 0, face);
    }
    static RenderSurfaceMetal* S(RenderSurfaceHandle h) { return static_cast<RenderSurfaceMetal*>(h.object); }
    // The render encoders of the frame's command buffer, in order.
    std::vector<MTLRenderCommandEncoder*> RenderEncoders() const
    {
        // The cast filters out blit encoders, so the size is the number of render passes. Without
        // a current command buffer the list is empty, and the pointers stay usable only while that
        // command buffer lives.
        std::vector<MTLRenderCommandEncoder*> out;
        if (metal::g_CurrentCommandBuffer != nullptr)
            for (const NSRef<MTLCommandEncoder>& e : metal::g_CurrentCommandBuffer->FakeEncoders())
                if (auto* r = dynamic_cast<MTLRenderCommandEncoder*>(e.get()))
                    out.push_back(r);
        return out;
    }

    // Its address is registered with SetVeltoHost, so it must live in the fixture rather than in
    // SetUp.
    MetalShellHost m_Host;
    GfxDeviceMetal* m_Device = nullptr;
    std::vector<RenderSurfaceHandle> m_Surfaces;
    GraphicsCaps m_SavedCaps;
    ITextureConverter* m_PreviousConverter = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
};

TEST(GfxDeviceMetalCreation, NoDeviceGivesNullAndTheCreatorFillsSlotSixteen)
{
    // The base host's defaults supply no device, which is the failure wanted here.
    IVeltoHost host;
    SetVeltoHost(&host);
    LogCapture log;
    EXPECT_EQ(CreateMetalGfxDevice(), nullptr);
    // The screen size is asked for and logged before the missing device ends the creation, hence
    // 0x0 from the default host.
    EXPECT_TRUE(log.Contains("Init: screen size 0x0"));
    SetVeltoHost(nullptr);

    // The creator table is global, so the earlier entry is kept and put back at the end.
    GfxDeviceCreator previous = GetGfxDeviceCreator(kGfxRendererMetal);
    RegisterMetalGfxDevice();
    EXPECT_EQ(GetGfxDeviceCreator(kGfxRendererMetal), &CreateMetalGfxDevice);
    SetGfxDeviceCreator(kGfxRendererMetal, previous);
}

TEST_F(GfxDeviceMetalTest, CreationFillsTheCapabilityTable)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    EXPECT_EQ(caps.rendererString, m_Host.device->name());
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.driverVersionString, "Metal");
    EXPECT_EQ(caps.videoMemoryMB, 128.0f);
    EXPECT_EQ(caps.maxLights, 8);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxCubeMapSize, 4096);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_EQ(caps.shaderCaps, 30);
    EXPECT_FALSE(caps.supportsTextureFormat[9]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[8]);
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(m_Device->GetNativeGfxDevice(), m_Host.device.get());
    // Code outside the device reaches the ring through this global, so it must point at the member
    // of the live device.
    EXPECT_EQ(metal::g_ConstantBuffers, &m_Device->GetConstantBuffers());
    EXPECT_EQ(m_Device->GetFogBuffer()->label(), "FogConstantBuffer");
    // 16 bytes hold one four-component float vector, which stands in for vertex channels that a
    // mesh lacks.
    EXPECT_EQ(m_Device->GetDummyVertexBuffer()->length(), 16u);

    // Announced once per creation.
    LogCapture log;
    delete static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
    // A second device has come and gone, so both globals are aimed at the fixture's device again
    // before TearDown and later calls use them.
    SetRealGfxDevice(m_Device);
    metal::g_ConstantBuffers = &m_Device->GetConstantBuffers();
    // The capture began after SetUp, so only the second creation is counted.
    EXPECT_EQ(log.CountContaining("Initializing Metal device caps"), 1u);
}

TEST_F(GfxDeviceMetalTest, StateObjectsAreSharedAndChangesAreMarked)
{
    GfxBlendState blend;
    DeviceBlendState* a = m_Device->CreateBlendState(blend);
    // An equal description returns the same object, so states can be compared by pointer.
    EXPECT_EQ(m_Device->CreateBlendState(blend), a);
    blend.renderTargetWriteMask = 7;
    EXPECT_NE(m_Device->CreateBlendState(blend), a);

    const DeviceStencilState* stencil = m_Device->CreateStencilState(GfxStencilState());
    m_Device->SetStencilState(stencil, 1);
    // The first set leaves its mark, so the marks are cleared to see whether an identical set adds
    // one.
    m_Device->ClearStateMarks();
    m_Device->SetStencilState(stencil, 1);
    EXPECT_FALSE(m_Device->IsDepthStencilDirty());
    m_Device->SetStencilState(stencil, 2); // a new reference alone
    EXPECT_TRUE(m_Device->IsDepthStencilDirty());
    EXPECT_EQ(m_Device->GetStencilRef(), 2);

    m_Device->ClearStateMarks();
    // Inverting the projection flips the winding, which is raster state, and may swap the stencil
    // faces, so both groups have to be sent again.
    m_Device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(m_Device->IsRasterDirty());
    EXPECT_TRUE(m_Device->IsDepthStencilDirty());
}

TEST_F(GfxDeviceMetalTest, MatricesFollowTheDeviceConventions)
{
    Matrix4x4f m;
    m.SetIdentity();
    m_Device->SetProjectionMatrix(m);
    const float* p = m_Device->GetDeviceProjectionMatrix();
    EXPECT_FLOAT_EQ(p[2 + 4 * 0], 0.0f);
    EXPECT_FLOAT_EQ(p[2 + 4 * 1], 0.0f);
    // Index row + 4 * column reads the z row as 0.5 z + 0.5 w. It maps the engine's -1 to 1 depth
    // onto Metal's 0 to 1: z = -1 gives 0 and z = 1 gives 1 when w is 1.
    EXPECT_FLOAT_EQ(p[2 + 4 * 2], 0.5f);
    EXPECT_FLOAT_EQ(p[2 + 4 * 3], 0.5f);

    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = 5.0f;
    m_Device->SetWorldMatrix(world.GetPtr());
    // Setting the view replaces the world matrix with identity, so callers must set the view first
    // and the world second.
    m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    EXPECT_FLOAT_EQ(m_Device->GetWorldMatrix()[12], 0.0f); // the view resets the world
}

// The scissor flag is tracked, so clip regions can be saved and restored.
TEST_F(GfxDeviceMetalTest, ScissorFlagFollowsSetAndDisable)
{
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    m_Device->SetScissorRect(1, 2, 3, 4);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    int rect[4];
    m_Device->GetScissorRect(rect);
    // Element 2 is the width, the third argument of SetScissorRect.
    EXPECT_EQ(rect[2], 3);
    m_Device->DisableScissor();
    EXPECT_FALSE(m_Device->IsScissorEnabled());
}

TEST_F(GfxDeviceMetalTest, UploadsSkipLevelsButNeverBelowEightPixels)
{
    struct Case
    {
        int size, levels, skip;
        size_t expectSize, expectLevels;
    };
    // Skipping 2 levels of 4096 gives 1024 and 13 - 2 = 11 levels. Skipping 5 levels of 64 would
    // give 2 pixels, so it stops at 8 after 3 skips, leaving 7 - 3 = 4 levels.
    const Case cases[] = {{4096, 13, 2, 1024, 11}, {64, 7, 5, 8, 4}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data;
        // Each level is filled with its own number, at one byte per pixel, and the side halves
        // until it stays at 1. The contents then reveal which level became the first one.
        for (int s = c.size, l = 0; l < c.levels; ++l, s = std::max(s / 2, 1))
            data.insert(data.end(), size_t(s) * size_t(s), uint8_t(l));
        const TextureID id = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), c.size, c.size, kTexFormatAlpha8,
                                  c.levels, 0, c.skip, kTexUsageNone, kTexColorSpaceLinear);
        MTLTexture* t = TexturesMetal::GetNativeTexture(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), c.expectSize);
        EXPECT_EQ(t->mipmapLevelCount(), c.expectLevels);
        // The first byte equals the number of skipped levels: 13 - 11 = 2, then 7 - 4 = 3.
        EXPECT_EQ(t->FakeImage(0, 0)[0], uint8_t(c.levels - int(c.expectLevels)));
        m_Device->DeleteTexture(id);
    }
}

TEST_F(GfxDeviceMetalTest, OversizeTextureBecomesALoggedPlaceholder)
{
    LogCapture log;
    const TextureID id = m_Device->CreateTextureID();
    // 8192 is over the 4096 limit in the caps table. The size is refused before the data matters,
    // so a null pointer with length 0 will do.
    m_Device->UploadTexture2D(id, kTexDim2D, nullptr, 0, 8192, 8192, kTexFormatAlpha8, 1, 0, 0, kTexUsageNone,
                              kTexColorSpaceLinear);
    MTLTexture* t = TexturesMetal::GetNativeTexture(id);
    ASSERT_NE(t, nullptr);
    // The id still gets a real texture of one pixel, so later binds find something valid.
    EXPECT_EQ(t->width(), 1u);
    const uint8_t* px = t->FakeImage(0, 0);
    // Alpha 255, red 128, green 128, blue 255, held as RGBA.
    EXPECT_EQ(px[0], 0x80);
    EXPECT_EQ(px[1], 0x80);
    EXPECT_EQ(px[2], 0xFF);
    EXPECT_EQ(px[3], 0xFF);
    EXPECT_TRUE(log.Contains("placeholder"));
    m_Device->DeleteTexture(id);
}

TEST_F(GfxDeviceMetalTest, BeginFrameTwiceStartsRenderingOnce)
{
    m_Device->BeginFrame();
    // The frame is already open, so the second call must not reach the shell again.
    m_Device->BeginFrame();
    EXPECT_EQ(m_Host.frameStarts, 1);
    EXPECT_NE(metal::g_CurrentCommandBuffer, nullptr);
    // Starting the next frame ends the previous one's claim, so the following BeginFrame asks the
    // shell once more.
    m_Device->StartFrameRendering(1);
    m_Device->BeginFrame();
    EXPECT_EQ(m_Host.frameStarts, 2);
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
}

TEST_F(GfxDeviceMetalTest, SameTargetKeepsThePassAndFacesClampToSlices)
{
    RenderSurfaceHandle c = Color(8, 8), d = Depth(8, 8);
    m_Device->BeginFrame();
    SetTarget(c, d);
    ASSERT_TRUE(metal::PrepareRenderTargetIfNeeded());
    // Setting the bound target again must not close the pass: a new one would store and reload the
    // attachments for nothing.
    SetTarget(c, d);
    EXPECT_EQ(metal::g_VeltoFBOState, metal::kFBOPassOpen);
    EXPECT_EQ(RenderEncoders().size(), 1u);

    RenderSurfaceHandle cube = Color(8, 8);
    // Faces outside 0 to 5 are pulled to the nearest end, -1 to 0 and 9 to 5, so an odd face value
    // cannot select a missing slice.
    for (auto [face, slice] : {std::pair{-1, 0}, std::pair{9, 5}})
    {
        SetTarget(cube, d, CubemapFace(face));
        EXPECT_EQ(metal::g_VeltoFBO.m_Slice, slice);
    }
}

TEST_F(GfxDeviceMetalTest, ClearBecomesLoadActionsAndASecondClearDrawsInThePass)
{
    RenderSurfaceHandle c = Color(4, 4), d = Depth(4, 4);
    m_Device->BeginFrame();
    SetTarget(c, d);
    const float red[4] = {1, 0, 0, 1};
    // 7 sets all three clear bits: colour, depth and stencil. No pass is open yet, so the clear
    // opens one and is carried by its load actions, with no draw needed.
    m_Device->Clear(7, red, 0.25f, 3);
    ASSERT_EQ(RenderEncoders().size(), 1u);
    const MTLRenderPassDescriptor& pass = RenderEncoders()[0]->FakePass();
    EXPECT_EQ(pass.colorAttachments(0)->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.depthAttachment()->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass.stencilAttachment()->loadAction, MTLLoadActionClear);
    const uint8_t* px = S(c)->m_Texture->FakeImage(0, 0);
    // In BGRA order red is the third byte, and blue, the first, must be zero.
    EXPECT_EQ(px[2], 0xFF); // BGRA red
    EXPECT_EQ(px[0], 0x00);
    float depth;
    // The depth texture holds a 32-bit float, copied out bytewise to avoid an unaligned or
    // mistyped read.
    std::memcpy(&depth, S(d)->m_Texture->FakeImage(0, 0), sizeof(depth));
    EXPECT_FLOAT_EQ(depth, 0.25f);
    // Stencil lives in its own texture, one byte per pixel.
    EXPECT_EQ(S(d)->m_SecondaryTexture->FakeImage(0, 0)[0], 3);

    // The open pass has used up its load actions. Beginning another would cost a store and a load,
    // so this clear is drawn.
    m_Device->Clear(7, red, 1.0f, 0);
    EXPECT_EQ(RenderEncoders().size(), 1u); // drawn inside the open pass, not a new one
}

TEST_F(GfxDeviceMetalTest, LoadActionsFollowHintsAndFrameStart)
{
    RenderSurfaceHandle c = Color(4, 4), d = Depth(4, 4);
    m_Device->BeginFrame();
    SetTarget(c, d);
    metal::PrepareRenderTargetIfNeeded();
    // With no hint and no frame start the old contents count, so the pass loads them.
    EXPECT_EQ(RenderEncoders().back()->FakePass().colorAttachments(0)->loadAction, MTLLoadActionLoad);

    m_Device->DiscardContents(c);
    RenderSurfaceHandle other = Color(4, 4);
    // Setting the same target again would keep the pass, so the test goes to another surface and
    // back to force new load actions.
    SetTarget(other, d);
    SetTarget(c, d);
    metal::PrepareRenderTargetIfNeeded();
    EXPECT_EQ(RenderEncoders().back()->FakePass().colorAttachments(0)->loadAction, MTLLoadActionDontCare);
    SetTarget(other, d);
    SetTarget(c, d);
    metal::PrepareRenderTargetIfNeeded(); // the hint was consumed
    EXPECT_EQ(RenderEncoders().back()->FakePass().colorAttachments(0)->loadAction, MTLLoadActionLoad);

    // Back buffers start each frame with undefined contents.
    NSRef<CAMetalDrawable> drawable = NSRef<CAMetalDrawable>::Adopt(FakeCreateDrawable(m_Host.device.get(), 4, 4));
    // Built by hand in the way a shell would pass its screen: value-initialised, with only the
    // fields that a pass needs.
    RenderSurfaceMetal shellColor{}, shellDepth{};
    shellColor.width = shellColor.height = 4;
    shellColor.samples = 1;
    shellColor.colorSurface = shellColor.backBuffer = true;
    shellColor.m_Texture = drawable->texture();
    // The copy borrows the textures of the real depth surface and differs only in being marked as
    // a back buffer.
    shellDepth = *S(d);
    shellDepth.backBuffer = true;
    metal::StartFrame(&shellColor, &shellDepth, 3);
    // The number given to StartFrame becomes the device's current frame.
    EXPECT_EQ(m_Device->GetCurrentFrame(), 3);
    metal::PrepareRenderTargetIfNeeded();
    const MTLRenderPassDescriptor& pass = RenderEncoders().back()->FakePass();
    EXPECT_EQ(pass.colorAttachments(0)->texture(), drawable->texture());
    // No discard was asked for here: being a back buffer at the start of a frame is enough to skip
    // the load.
    EXPECT_EQ(pass.colorAttachments(0)->loadAction, MTLLoadActionDontCare);
    EXPECT_EQ(pass.depthAttachment()->loadAction, MTLLoadActionDontCare);
}

TEST_F(GfxDeviceMetalTest, MultisampledSurfacesResolveAndSampleCountsClamp)
{
    RenderSurfaceHandle msaa = Color(4, 4, 4), d = Depth(4, 4, 4);
    // 8 samples clamp to 4, and 0 becomes 1, an ordinary surface.
    EXPECT_EQ(S(Color(4, 4, 8))->samples, 4);
    EXPECT_EQ(S(Color(4, 4, 0))->samples, 1);
    // With store hint 1 the colour attachment resolves into the secondary texture. The depth
    // surface gets no hint, so its samples are dropped when the pass ends.
    S(msaa)->m_StoreHint = 1;
    m_Device->BeginFrame();
    SetTarget(msaa, d);
    metal::PrepareRenderTargetIfNeeded();
    const MTLRenderPassDescriptor& pass = RenderEncoders().back()->FakePass();
    EXPECT_EQ(pass.colorAttachments(0)->storeAction, MTLStoreActionMultisampleResolve);
    EXPECT_EQ(pass.colorAttachments(0)->resolveTexture(), S(msaa)->m_SecondaryTexture);
    EXPECT_EQ(pass.depthAttachment()->storeAction, MTLStoreActionDontCare);

    const TextureID id = m_Device->CreateTextureID();
    RenderSurfaceHandle dest = Color(4, 4, 1, 0, id);
    m_Device->ResolveColorSurface(msaa, dest);
    // The resolve hands the already resolved texture to the destination's id instead of copying
    // pixels, so both names refer to one texture.
    EXPECT_EQ(TexturesMetal::GetNativeTexture(id), S(msaa)->m_SecondaryTexture);
}

TEST_F(GfxDeviceMetalTest, MipmapsAreBuiltWhenThePassEndsOnlyWhenAsked)
{
    RenderSurfaceHandle d = Depth(8, 8);
    // Both flag values create the mip chain, 8, 4, 2 and 1 pixels. They differ in bit 0x80, and
    // only with it set are the levels generated when the pass ends.
    for (auto [flags, blits] : {std::pair{0x82u, 1u}, std::pair{0x02u, 0u}})
    {
        m_Device->BeginFrame();
        RenderSurfaceHandle c = Color(8, 8, 1, flags);
        EXPECT_EQ(S(c)->m_Texture->mipmapLevelCount(), 4u);
        SetTarget(c, d);
        metal::PrepareRenderTargetIfNeeded();
        // Generation needs a blit encoder, and a command buffer can have one encoder open at a
        // time, so it must wait until the render pass is closed.
        metal::FinishCurrentRenderTarget();
        size_t count = 0;
        for (const NSRef<MTLCommandEncoder>& e : metal::g_CurrentCommandBuffer->FakeEncoders())
            if (dynamic_cast<MTLBlitCommandEncoder*>(e.get()) != nullptr)
                count += e->FakeCallsNamed("generateMipmapsForTexture:").size();
        EXPECT_EQ(count, blits) << flags;
        // Passes ownership of the command buffer to the caller, who must release it. The next
        // round then gets a fresh one, so its count starts from zero.
        MTLCommandBuffer* cb = metal::PrepareEndFrame();
        cb->release();
    }
}

// Drawing or clearing after a pass ended and before a new target is refused with a message.
TEST_F(GfxDeviceMetalTest, ClearOrDrawAfterTheTargetFinishedIsSkipped)
{
    RenderSurfaceHandle c = Color(4, 4), d = Depth(4, 4);
    m_Device->BeginFrame();
    SetTarget(c, d);
    metal::PrepareRenderTargetIfNeeded();
    // Presenting closes the pass and leaves no current target, although the frame's command buffer
    // still exists.
    m_Device->PresentFrame();
    LogCapture log;
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(1, black, 1.0f, 0);
    EXPECT_FALSE(metal::PrepareRenderTargetIfNeeded());
    // One message for the clear and one for the refused prepare.
    EXPECT_EQ(log.CountContaining("without a render target"), 2u);
    EXPECT_EQ(RenderEncoders().size(), 1u);
}

TEST_F(GfxDeviceMetalTest, FrameCompletionReachesTheDevice)
{
    m_Device->BeginFrame();
    MTLCommandBuffer* cb = metal::PrepareEndFrame();
    ASSERT_NE(cb, nullptr);
    // Ending the frame also empties the global, so nothing more can be encoded into a buffer that
    // is about to be committed.
    EXPECT_EQ(metal::g_CurrentCommandBuffer, nullptr);
    m_Device->StartFrameRendering(7);
    // Metal takes completion handlers only before the commit.
    cb->addCompletedHandler([](MTLCommandBuffer*) { metal::FinishedFrame(7); });
    cb->commit();
    m_Host.device->FakeTimeline().CompleteAll();
    // Buffers stamped with frame 7 or earlier may now be written again.
    EXPECT_EQ(m_Device->GetConstantBuffers().GetSafeFrame(), 7);
    cb->release();
}
} // namespace

// ---- Draw preparation and geometry ------------------------------------------------------------------------

namespace
{
// Adds an open frame, a target and a full set of states, so that a test can draw at once. No pass
// exists until the first draw, so the encoder is null before that.
class MetalDrawTest : public GfxDeviceMetalTest
{
protected:
    void SetUp() override
    {
        GfxDeviceMetalTest::SetUp();
        m_Device->BeginFrame();
        RenderSurfaceHandle c = Color(8, 8), d = Depth(8, 8);
        SetTarget(c, d);
        // The position is the only bound channel, matching what DrawChunk supplies.
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
        m_Device->SetDepthState(m_Device->CreateDepthState(GfxDepthState()));
        m_Device->SetRasterState(m_Device->CreateRasterState(GfxRasterState()));
    }
    // A triangle (or the given vertices as quads) through the dynamic buffer, positions only.
    void DrawChunk(DynamicVBO::RenderMode mode = DynamicVBO::kDrawIndexedTriangles, uint32_t vertices = 3)
    {
        DynamicVBO& vbo = m_Device->GetDynamicVBO();
        void* v = nullptr;
        void* i = nullptr;
        // Quads bring no indices of their own and use the device's shared list instead.
        const uint32_t indices = mode == DynamicVBO::kDrawQuads ? 0 : 3;
        // The vertex memory is left unwritten: the tests examine recorded calls and buffers, not
        // pixels.
        ASSERT_TRUE(vbo.GetChunk(1, vertices, indices, mode, &v, &i));
        if (i != nullptr)
        {
            const uint16_t tri[3] = {0, 1, 2};
            std::memcpy(i, tri, sizeof(tri));
        }
        // The chunk must be released with the counts really used before it can be drawn.
        vbo.ReleaseChunk(vertices, indices);
        vbo.DrawChunk(m_Channels);
    }
    // Null until something has opened a pass, so Calls may be used only after a draw or a prepare.
    MTLRenderCommandEncoder* Encoder() const { return metal::g_CurrentEncoder; }
    std::vector<const MTLRecordedCall*> Calls(const char* name) const { return Encoder()->FakeCallsNamed(name); }

    ChannelAssigns m_Channels;
};

TEST_F(MetalDrawTest, PipelinesAreSharedAndBlendingFollowsTheState)
{
    DrawChunk();
    DrawChunk();
    EXPECT_EQ(m_Device->GetPipelineCount(), 1u);
    // The second draw needs the same pipeline, so it is neither built nor set again.
    EXPECT_EQ(Calls("setRenderPipelineState:").size(), 1u);
    const auto* first = static_cast<MTLRenderPipelineState*>(Calls("setRenderPipelineState:")[0]->Object(0));
    EXPECT_FALSE(first->FakeDescriptor().colorAttachments(0)->blendingEnabled); // One/Zero Add, mask 15

    GfxBlendState narrow;
    narrow.renderTargetWriteMask = 7;
    m_Device->SetBlendState(m_Device->CreateBlendState(narrow), 0.0f);
    DrawChunk();
    EXPECT_EQ(m_Device->GetPipelineCount(), 2u);
    const auto* second = static_cast<MTLRenderPipelineState*>(Calls("setRenderPipelineState:").back()->Object(0));
    const MTLRenderPipelineColorAttachmentDescriptor* a = second->FakeDescriptor().colorAttachments(0);
    // A partial write mask makes blending count as enabled even though the factors stay One and
    // Zero, which leave the source colour unchanged.
    EXPECT_TRUE(a->blendingEnabled);
    EXPECT_EQ(a->sourceRGBBlendFactor, MTLBlendFactorOne);
    EXPECT_EQ(a->destinationRGBBlendFactor, MTLBlendFactorZero);
    EXPECT_EQ(a->writeMask, 7u);
    EXPECT_EQ(Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:").size(), 3u);
}

TEST_F(MetalDrawTest, RefusedPipelineIsReportedOnceAndItsDrawsSkipped)
{
    GpuProgramMetal vertex(kShaderVertex), fragment(kShaderFragment); // never compiled: no functions
    // Indexed by shader type, with vertex at 1 and fragment at 2.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, &vertex, &fragment, nullptr, nullptr, nullptr};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    m_Device->SetShadersThreadable(&m_Channels, programs, params, buffers);
    LogCapture log;
    DrawChunk();
    DrawChunk();
    // The failure is remembered along with the pipeline's key, so the second draw neither tries
    // again nor logs again.
    EXPECT_EQ(log.CountContaining("Error creating pipeline state"), 1u);
    size_t draws = 0;
    for (const MTLRecordedCall& call : Encoder()->FakeCalls())
        draws += call.name.rfind("draw", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 0u);
    // The two programs live on this stack frame, so the device has to let go of them before the
    // test returns.
    m_Device->InvalidateState();
}

TEST_F(MetalDrawTest, StencilFacesAndWinding)
{
    GfxStencilState s;
    // A disabled front with an active back makes the two faces distinguishable in the descriptor.
    s.stencilFuncFront = kFuncDisabled;
    s.stencilFuncBack = kFuncEqual;
    m_Device->SetStencilState(m_Device->CreateStencilState(s), 1);
    GfxRasterState none;
    none.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(none));
    DrawChunk();
    // Looks at the most recent state sent to the encoder, so it can be used again after each draw.
    auto depthStencil = [&]() {
        return &static_cast<MTLDepthStencilState*>(Calls("setDepthStencilState:").back()->Object(0))->FakeDescriptor();
    };
    // A disabled function leaves the face without a stencil descriptor, rather than with one that
    // passes everything.
    EXPECT_EQ(depthStencil()->frontFaceStencil(), nullptr);
    ASSERT_NE(depthStencil()->backFaceStencil(), nullptr);
    EXPECT_EQ(depthStencil()->backFaceStencil()->stencilCompareFunction, MTLCompareFunctionEqual);
    EXPECT_EQ(Calls("setFrontFacingWinding:").back()->Int(0), MTLWindingClockwise);
    EXPECT_TRUE(m_Device->IsIOS81OrNewer()); // the default profile's 8.1: the faces stay
    m_Device->SetInvertProjectionMatrix(true);
    DrawChunk();
    // The projection is inverted, yet the disabled side is still the front one.
    EXPECT_EQ(depthStencil()->frontFaceStencil(), nullptr);
    m_Device->SetInvertProjectionMatrix(false);
}

// A device made while the profile reports a system before 8.1.
class MetalDrawTestOldSystem : public MetalDrawTest
{
protected:
    void SetUp() override
    {
        // The profile has to change before the base SetUp, because the device compares the system
        // version with 8.1 when it is created.
        ios::DeviceProfile profile = ios::GetCurrentDeviceProfile();
        profile.systemVersion = "8.0.2";
        ios::SetCurrentDeviceProfile(profile);
        MetalDrawTest::SetUp();
    }
    void TearDown() override
    {
        // The device goes first and the default profile returns after it, ready for the next test.
        MetalDrawTest::TearDown();
        ios::ResetCurrentDeviceProfile();
    }
};

TEST_F(MetalDrawTestOldSystem, StencilFacesSwapUnderAnInvertedProjection)
{
    EXPECT_FALSE(m_Device->IsIOS81OrNewer());
    GfxStencilState s;
    s.stencilFuncFront = kFuncDisabled;
    s.stencilFuncBack = kFuncEqual;
    m_Device->SetStencilState(m_Device->CreateStencilState(s), 1);
    m_Device->SetInvertProjectionMatrix(true);
    DrawChunk();
    const auto* d = &static_cast<MTLDepthStencilState*>(Calls("setDepthStencilState:").back()->Object(0))->FakeDescriptor();
    // The setup disables the front and tests the back, so after the swap the Equal comparison has
    // to appear on the front and nothing on the back.
    ASSERT_NE(d->frontFaceStencil(), nullptr);
    EXPECT_EQ(d->frontFaceStencil()->stencilCompareFunction, MTLCompareFunctionEqual);
    EXPECT_EQ(d->backFaceStencil(), nullptr);
    m_Device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDrawTest, QuadsDrawThroughScratchIndicesAndLongListsSplit)
{
    // Dynamic quads draw through the shared quads index buffer.
    DrawChunk(DynamicVBO::kDrawQuads, 400);
    const auto draws = Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:");
    ASSERT_FALSE(draws.empty());
    // 400 vertices are 100 quads, each drawn as two triangles: 100 x 6 = 600 indices.
    EXPECT_EQ(draws.back()->Int(1), 600);
    // 196,560 bytes are 98,280 two-byte indices, enough for 16,380 quads. Those use 65,520
    // vertices, which still fits a 16-bit index.
    EXPECT_EQ(static_cast<MTLBuffer*>(draws.back()->Object(3))->length(), 196560u);

    // A mesh's 100 quads map 1,200 bytes of scratch indices and draw 600 of them.
    std::vector<float> positions(400 * 3, 0.0f);
    VertexBufferData data;
    data.channels[kShaderChannelVertex].dimension = 3;
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    // Three floats of 4 bytes, tightly packed.
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(positions.data());
    data.bufferSize = int(positions.size() * 4);
    data.vertexCount = 400;
    std::vector<uint16_t> quadIndices(400);
    for (size_t i = 0; i < quadIndices.size(); ++i)
        quadIndices[i] = uint16_t(i);
    IndexBufferData indexData;
    // The index data is passed by pointer, so the vector has to stay alive until UpdateIndexData
    // has run.
    indexData.indices = quadIndices.data();
    indexData.count = 400;
    VBO* mesh = m_Device->CreateVBO();
    mesh->UpdateVertexData(data);
    mesh->UpdateIndexData(indexData);
    const size_t used = MetalVBO::CurrentScratch().used;
    mesh->DrawVBO(m_Channels, 0, 400, kPrimitiveQuads, 0, 400);
    // The quads' 600 indices take 600 x 2 = 1,200 bytes of the scratch buffer. The mesh's own 400
    // quad indices cannot be drawn directly, since Metal has no quad primitive.
    EXPECT_EQ(MetalVBO::CurrentScratch().used, used + 1200);
    const auto meshDraw =
        Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:").back();
    EXPECT_EQ(meshDraw->Int(1), 600);
    EXPECT_EQ(meshDraw->Object(3), MetalVBO::CurrentScratch().buffer);
    m_Device->DeleteVBO(mesh);

    // More quads than one scratch piece holds: every quad is still drawn.
    std::vector<uint16_t> quads(size_t(10667) * 4, 0);
    const size_t before = Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:").size();
    // 10,667 quads need 10,667 x 12 = 128,004 bytes of triangle indices, more than one piece
    // holds. The index values are all zero, since only the counts matter here.
    metal::DrawQuadsFromIndices(quads.data(), uint32_t(quads.size()), 4);
    const auto after = Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:");
    ASSERT_EQ(after.size(), before + 2);
    // Two draws together must cover all 64,002 indices, so no quad is lost or drawn twice at the
    // split.
    EXPECT_EQ(after[before]->Int(1) + after[before + 1]->Int(1), 10667 * 6);
}

TEST_F(MetalDrawTest, MeshWithoutIndicesDrawsNothing)
{
    VBO* vbo = m_Device->CreateVBO();
    vbo->DrawVBO(m_Channels, 0, 3, kPrimitiveTriangles, 0, 3);
    // The missing index data is noticed before the target is prepared, so not even the pending
    // pass is opened. Encoder() would be null here, hence the check on the list.
    EXPECT_TRUE(RenderEncoders().empty()); // not even a pass
    m_Device->DeleteVBO(vbo);
}

TEST(VertexDeclarationsMetal, DummyStreamSharingAndTexGen)
{
    VertexDeclarationsMetal decls;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    // Channels that are not filled in count as absent, so the bound normal has no data behind it.
    ChannelInfo layout[kShaderChannelCount];
    layout[kShaderChannelVertex].dimension = 3; // no normals in the mesh
    const MetalVertexDecl* a = decls.GetVertexDecl(channels, layout, 12, 0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->usesDummyStream);
    // The missing normal is read from buffer index 5, away from the constants at 0 and the vertex
    // stream at 1.
    EXPECT_EQ(a->descriptor->attributes(1)->bufferIndex, 5u);
    // The constant step function gives each vertex the same bytes, so a 16-byte buffer serves a
    // mesh of any size.
    EXPECT_EQ(a->descriptor->layouts(5)->stepFunction, MTLVertexStepFunctionConstant);
    // An equal request returns the same declaration, so pointers can serve as keys for pipelines.
    EXPECT_EQ(decls.GetVertexDecl(channels, layout, 12, 0, 0), a);
    EXPECT_NE(decls.GetVertexDecl(channels, layout, 12, 1, 0), a); // a unit's texgen reads positions
    EXPECT_EQ(decls.GetCount(), 2u);
}
} // namespace

// ---- Per-draw values, fog and buffers -------------------------------------------------------------------------

namespace
{
// The leading metal_vs line is not Metal code but a stage tag in front of the source. The uniform
// struct fixes the layout that SetUp describes by hand: a 64-byte matrix, then one vector.
const char kUserVertex[] =
    "metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
    "struct xlatMtlShaderInput {\n  float4 _glesVertex [[attribute(0)]];\n};\n"
    "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "struct xlatMtlShaderUniform {\n  float4x4 glstate_matrix_mvp;\n  float4 velto_Scale;\n};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n{\n  xlatMtlShaderOutput _mtl_o;\n"
    "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n  return _mtl_o;\n}\n";
const char kUserFragment[] =
    "metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
    "struct xlatMtlShaderInput {\n  half4 xlv_COLOR;\n};\n"
    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
    "struct xlatMtlShaderUniform {\n  float4 _Tint;\n};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& "
    "_mtl_u [[buffer(0)]])\n{\n  xlatMtlShaderOutput _mtl_o;\n  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;\n"
    "  return _mtl_o;\n}\n";

// A user program pair: the vertex stage reads the MVP at 0 and velto_Scale at 64, the fragment stage a
// half-float _Tint at 0.
class MetalUserProgramTest : public MetalDrawTest
{
protected:
    void SetUp() override
    {
        MetalDrawTest::SetUp();
        CreateGpuProgramOutput out;
        // The creator returns a plain program pointer; reset makes the fixture its owner.
        m_Vertex.reset(static_cast<GpuProgramMetal*>(CreateMetalShaderTintforge(kUserVertex, out)));
        m_Fragment.reset(static_cast<GpuProgramMetal*>(CreateMetalShaderTintforge(kUserFragment, out)));
        m_VertexParams.SetConstantBufferCount(1);
        // 64 bytes of matrix plus 16 of velto_Scale. Size and offsets must agree with the struct
        // in kUserVertex.
        m_VertexParams.GetConstantBuffers()[0].size = 80;
        m_VertexParams.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, 0, nullptr);
        m_VertexParams.AddVectorParam(64, kShaderParamFloat, 4, "velto_Scale", 0, nullptr);
        m_FragmentParams.SetConstantBufferCount(1);
        m_FragmentParams.GetConstantBuffers()[0].size = 16;
        // Declared as half, so the device has to convert float values when it writes them.
        m_FragmentParams.AddVectorParam(0, kShaderParamHalf, 4, "_Tint", 0, nullptr);
        // Runs after the last parameter has been added, since it prepares the finished list for
        // use.
        m_VertexParams.MakeReady();
        m_FragmentParams.MakeReady();
    }
    void TearDown() override
    {
        // The device keeps pointers to the programs and parameters bound by Bind. They are dropped
        // here, before the base deletes the device and before the members themselves are
        // destroyed.
        m_Device->InvalidateState();
        MetalDrawTest::TearDown();
    }
    // The arrays are local, but they point to fixture members that stay valid for the draws that
    // follow.
    void Bind()
    {
        GpuProgram* programs[kShaderTypeCount] = {nullptr, m_Vertex.get(), m_Fragment.get(), nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &m_VertexParams, &m_FragmentParams};
        const uint8_t* buffers[kShaderTypeCount] = {};
        m_Device->SetShadersThreadable(&m_Channels, programs, params, buffers);
    }
    // The bytes of the constant block bound at index 0 of a stage by the last draw.
    const uint8_t* BoundConstants(const char* call) const
    {
        // Searches backwards, so the newest binding wins. Index 0 holds the constants, and the
        // recorded offset leads from the start of the ring buffer to the stage's part.
        for (auto it = Encoder()->FakeCalls().rbegin(); it != Encoder()->FakeCalls().rend(); ++it)
            if (it->name == call && it->Int(2) == 0)
                return static_cast<const uint8_t*>(static_cast<MTLBuffer*>(it->Object(0))->contents()) + it->Int(1);
        return nullptr;
    }

    std::unique_ptr<GpuProgramMetal> m_Vertex, m_Fragment;
    GpuProgramParameters m_VertexParams, m_FragmentParams;
};

TEST_F(MetalUserProgramTest, BuiltinsScaleAndPropertyBlockLandInTheConstantBlock)
{
    Matrix4x4f projection, view, world;
    projection.SetIdentity();
    projection.Get(0, 0) = 2.0f;
    view.SetIdentity();
    view.Get(1, 3) = 3.0f; // translate y
    world.SetIdentity();
    world.Get(0, 3) = 5.0f; // translate x
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(view.GetPtr());
    // The world goes last, because setting the view would reset it.
    m_Device->SetWorldMatrix(world.GetPtr());
    m_Device->SetInverseScale(0.5f);
    Bind();
    MaterialPropertyBlock block;
    // A single float for a four-component parameter, to see how the remaining components are
    // filled.
    block.AddPropertyFloat(Tintforge::FastPropertyName("_Tint"), 0.25f);
    m_Device->SetMaterialProperties(block);
    DrawChunk();

    const uint8_t* vertex = BoundConstants("setVertexBuffer:offset:atIndex:");
    ASSERT_NE(vertex, nullptr);
    float mvp[16], scale[4];
    std::memcpy(mvp, vertex, sizeof(mvp));
    std::memcpy(scale, vertex + 64, sizeof(scale));
    // Uses the device's own projection, with its changed depth row, and not the matrix that was
    // passed in.
    const Matrix4x4f expected =
        Matrix4x4f(m_Device->GetDeviceProjectionMatrix()) * view * world; // device projection x model-view
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(mvp[i], expected.GetPtr()[i]) << i;
    EXPECT_FLOAT_EQ(mvp[12], 10.0f); // x translation 5, doubled by the projection
    // The inverse scale travels in the fourth component of velto_Scale.
    EXPECT_FLOAT_EQ(scale[3], 0.5f);

    // The one-component entry becomes (0.25, 0, 0, 0) as half floats; the block is emptied by the draw.
    const uint8_t* fragment = BoundConstants("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(fragment, nullptr);
    uint16_t halves[4];
    std::memcpy(halves, fragment, sizeof(halves));
    // 0x3400 is 0.25 as a half float: the exponent field is 13 and the mantissa is zero, so the
    // value is 2^(13 - 15).
    EXPECT_EQ(halves[0], 0x3400);
    EXPECT_EQ(halves[1], 0);
    // Properties hold for one draw only; a caller must set them again for the next one.
    EXPECT_TRUE(m_Device->GetMaterialProperties().GetProperties().empty());

    // The next draw's block starts from a copy, so the value stays without the block.
    DrawChunk();
    std::memcpy(halves, BoundConstants("setFragmentBuffer:offset:atIndex:"), sizeof(halves));
    EXPECT_EQ(halves[0], 0x3400);
}

TEST_F(MetalUserProgramTest, FogRecordsBindForUserProgramsOnly)
{
    GfxFogParams fog;
    fog.mode = kFogExp;
    fog.density = 1.0f;
    fog.color[0] = 1.0f;
    m_Device->EnableFog(fog);
    // Counts the fog data of both stages: vertex bytes at index 6 and fragment bytes at index 1.
    // Those indices stay clear of the constants at 0 and the dummy stream at 5.
    auto fogBinds = [&]() {
        size_t n = 0;
        for (const MTLRecordedCall& call : Encoder()->FakeCalls())
            if ((call.name == "setVertexBytes:length:atIndex:" && call.Int(2) == 6) ||
                (call.name == "setFragmentBytes:length:atIndex:" && call.Int(2) == 1))
                ++n;
        return n;
    };
    DrawChunk(); // fixed function: the generated programs fog by themselves
    EXPECT_EQ(fogBinds(), 0u);
    Bind();
    DrawChunk();
    // One record per stage.
    EXPECT_EQ(fogBinds(), 2u);
    m_Device->DisableFog();
}

TEST_F(MetalDrawTest, MeshBuffersAndScratchIndices)
{
    struct Vertex
    {
        float x, y, z;
    };
    std::vector<Vertex> vertices(4, Vertex{0, 0, 0});
    VertexBufferData data;
    data.channels[kShaderChannelVertex].dimension = 3;
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * sizeof(Vertex));
    data.vertexCount = int(vertices.size());
    VBO* vbo = m_Device->CreateVBO();
    MetalVBO& mesh = static_cast<MetalVBO&>(*vbo);
    mesh.UpdateVertexData(data);
    MTLBuffer* first = mesh.GetVertexBuffer();
    // Remembered as a number, because the buffer itself may be gone after the last update.
    const size_t firstLength = first->length();
    mesh.UpdateVertexData(data);
    EXPECT_EQ(mesh.GetVertexBuffer(), first); // same size: rewritten in place
    vertices.push_back(Vertex{1, 1, 1});
    // push_back may have moved the vector's storage, so the pointer has to be taken again along
    // with the size and count.
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int(vertices.size() * sizeof(Vertex));
    data.vertexCount = int(vertices.size());
    mesh.UpdateVertexData(data);
    ASSERT_NE(mesh.GetVertexBuffer(), nullptr);
    // Five vertices need 60 bytes instead of 48. The lengths are compared rather than the
    // pointers, since a new buffer could reuse the old address.
    EXPECT_NE(mesh.GetVertexBuffer()->length(), firstLength); // another size: a new buffer

    // Three custom indices: 6 bytes copied into the scratch slot, which advances by the padded size.
    uint16_t custom[3] = {0, 1, 2};
    const size_t before = MetalVBO::CurrentScratch().used;
    mesh.DrawCustomIndexed(m_Channels, custom, 3, kPrimitiveTriangles, 0, 0, 3);
    const auto draws = Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:");
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back()->Int(1), 3);
    EXPECT_EQ(draws.back()->Object(3), MetalVBO::CurrentScratch().buffer);
    // The draw must use the offset at which its own indices were placed, which is the fill level
    // before the call.
    EXPECT_EQ(size_t(draws.back()->Int(4)), before);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(MetalVBO::CurrentScratch().buffer->contents()) + before, custom, 6), 0);
    // The advance is padded so that the next piece of scratch data starts aligned, although only 6
    // bytes were written.
    EXPECT_EQ(MetalVBO::CurrentScratch().used, before + metal::PaddedSize(6));
    m_Device->DeleteVBO(vbo);
}

TEST_F(MetalDrawTest, ChunksShareTheFramesRingSlotAndStripsDrawUnindexed)
{
    DrawChunk();
    DrawChunk();
    const auto draws = Calls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->Object(3), draws[1]->Object(3)); // one index buffer, two offsets
    // Each chunk is placed behind the previous one. Overwriting the first would change a draw that
    // the GPU has not yet run.
    EXPECT_NE(draws[0]->Int(4), draws[1]->Int(4));
    DynamicMetalVBO& dynamic = static_cast<DynamicMetalVBO&>(m_Device->GetDynamicVBO());
    const MTLRecordedCall* stream = nullptr;
    // Buffer index 1 is the vertex stream. The loop keeps the last match, which belongs to the
    // newest draw.
    for (const MTLRecordedCall* call : Calls("setVertexBuffer:offset:atIndex:"))
        if (call->Int(2) == 1)
            stream = call;
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Object(0), dynamic.GetVertexSlot(dynamic.GetCurrentVertexSlot()).buffer);

    DrawChunk(DynamicVBO::kDrawTriangleStrip, 4);
    EXPECT_EQ(Calls("drawPrimitives:vertexStart:vertexCount:instanceCount:").size(), 1u);
    // Argument 2 is the vertex count: all four vertices go out as one strip.
    EXPECT_EQ(Calls("drawPrimitives:vertexStart:vertexCount:instanceCount:").back()->Int(2), 4);

    // A slot comes back every third frame; one the GPU may still read gets a fresh buffer.
    m_Device->StartFrameRendering(1);
    // Frame 1 uses slot 1 % 3 = 1, and this draw makes sure that the slot has a buffer to compare
    // with.
    DrawChunk();
    MTLBuffer* slotOne = dynamic.GetVertexSlot(1).buffer;
    // Frames 2, 3 and 4 use slots 2, 0 and 1, so frame 4 meets the slot of frame 1 again.
    for (int frame = 2; frame <= 4; ++frame)
        m_Device->StartFrameRendering(frame);
    EXPECT_EQ(dynamic.GetCurrentVertexSlot(), 1);
    DrawChunk();
    EXPECT_NE(dynamic.GetVertexSlot(1).buffer, slotOne); // frame 1 not finished
    // Reports frame 4 as finished, which also covers the earlier ones. Slot 1 was last written in
    // that frame.
    m_Device->FrameFinishedRendering(4);
    MTLBuffer* kept = dynamic.GetVertexSlot(1).buffer;
    // Three more frames end at 7 % 3 = 1, the same slot, whose last user is now done.
    for (int frame = 5; frame <= 7; ++frame)
        m_Device->StartFrameRendering(frame);
    DrawChunk();
    EXPECT_EQ(dynamic.GetVertexSlot(1).buffer, kept); // frame 4 finished: written in place
}
} // namespace

// ---- Read-back -----------------------------------------------------------------------------------------------

namespace
{
// Reads pixels back from a drawable in which every row has its own value, so that a flipped or
// shifted region shows up as a wrong number.
class MetalReadbackTest : public GfxDeviceMetalTest
{
protected:
    // A frame on a 16 x 100 drawable whose row r holds the value r in every byte.
    void StartDrawableFrame()
    {
        m_Drawable = NSRef<CAMetalDrawable>::Adopt(FakeCreateDrawable(m_Host.device.get(), 16, 100));
        MTLTexture* t = m_Drawable->texture();
        // A row is 16 pixels x 4 bytes = 64 bytes, and row 0 is at the top of the texture.
        for (size_t r = 0; r < 100; ++r)
            std::memset(t->FakeImage(0, 0) + r * 64, int(r), 64);
        // Starts from zeroed fields, so nothing from an earlier frame remains in the surface.
        m_Shell = RenderSurfaceMetal{};
        m_Shell.width = 16;
        m_Shell.height = 100;
        m_Shell.samples = 1;
        m_Shell.colorSurface = m_Shell.backBuffer = true;
        // A borrowed pointer: m_Drawable owns the texture and has to live as long as the surface
        // is in use.
        m_Shell.m_Texture = t;
        // Attachments of one pass should match in size, so the depth surface takes the drawable's
        // 16 x 100.
        m_Depth = Depth(16, 100);
        metal::StartFrame(&m_Shell, S(m_Depth), 1);
    }
    NSRef<CAMetalDrawable> m_Drawable;
    RenderSurfaceMetal m_Shell;
    RenderSurfaceHandle m_Depth;
};

TEST_F(MetalReadbackTest, ScreenshotReadsTheBottomRowsFlippedAndWaits)
{
    StartDrawableFrame();
    metal::PrepareRenderTargetIfNeeded();
    MTLCommandBuffer* before = metal::g_CurrentCommandBuffer;
    // Capturing commits the frame's command buffer and replaces it, so the test holds a reference
    // of its own to check the status afterwards.
    before->retain();
    std::vector<uint8_t> rgba(16 * 16 * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 16, 16, rgba.data()));
    EXPECT_EQ(rgba[0], 99);                 // bottom-left first
    // The region counts from the bottom, so output row 15 is texture row 99 - 15 = 84.
    EXPECT_EQ(rgba[15 * 64], 84);
    // The pixels are valid only once the GPU is done, so the capture has to wait for the buffer it
    // committed.
    EXPECT_EQ(before->status(), MTLCommandBufferStatusCompleted);
    // The frame goes on after the capture, in a new command buffer.
    EXPECT_NE(metal::g_CurrentCommandBuffer, before);
    before->release();
}

TEST_F(MetalReadbackTest, ScreenshotAfterClearGivesTheClearColour)
{
    StartDrawableFrame();
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->Clear(7, color, 1.0f, 0);
    std::vector<uint8_t> rgba(4 * 4 * 4);
    // The clear has only been encoded so far. It must be submitted and finished before the read,
    // or the row values would come back.
    ASSERT_TRUE(m_Device->CaptureScreenshot(2, 2, 4, 4, rgba.data()));
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
}

// The grab's region is measured from the bottom in the same-format path too.
TEST_F(MetalReadbackTest, SameFormatGrabCopiesFromTheBottomRows)
{
    StartDrawableFrame();
    metal::PrepareRenderTargetIfNeeded();
    RenderSurfaceHandle same = Color(4, 4);
    m_Device->GrabIntoRenderTexture(same, RenderSurfaceHandle(), 0, 0, 4, 4);
    // Four rows from the bottom are 96 to 99. The copy keeps the texture's own order, so row 96
    // comes first, whereas a screenshot would begin with 99.
    EXPECT_EQ(S(same)->m_Texture->FakeImage(0, 0)[0], 96); // rows 96-99, top row first
}

TEST_F(MetalReadbackTest, GrabIntoAnotherFormatWritesHalfFloats)
{
    StartDrawableFrame();
    metal::PrepareRenderTargetIfNeeded();
    // Created directly rather than through Color, because it needs another format; it is added to
    // the list so that TearDown destroys it.
    m_Surfaces.push_back(m_Device->CreateRenderColorSurface(TextureID(), 4, 4, 1, 0, kTexDim2D, 2, 0));
    RenderSurfaceHandle half = m_Surfaces.back();
    // The formats differ, so the bytes cannot be copied as they are and each channel has to be
    // converted.
    m_Device->GrabIntoRenderTexture(half, RenderSurfaceHandle(), 0, 0, 4, 4);
    uint16_t h[4];
    std::memcpy(h, S(half)->m_Texture->FakeImage(0, 0), sizeof(h));
    // Row 99 (the bottom one) holds 99/255 in every channel: about 0.388 as a half float.
    EXPECT_EQ(h[3] & 0xFC00, 0x3400);
    EXPECT_NE(h[0], 0);
}
} // namespace

// ---- Fixed function and immediate mode -----------------------------------------------------------------------

namespace
{
TEST_F(GfxDeviceMetalTest, FixedFunctionValues)
{
    const float zero[4] = {};
    // The input is clamped to 0 to 1 and then scaled by 128: 2.0 counts as 1 and gives 128, -0.5
    // gives 0, and 0.5 gives 64.
    for (auto [given, expected] : {std::pair{2.0f, 128.0f}, std::pair{-0.5f, 0.0f}, std::pair{0.5f, 64.0f}})
    {
        m_Device->SetMaterial(zero, zero, zero, zero, given);
        EXPECT_FLOAT_EQ(m_Device->GetFixedFunctionState().shininess, expected) << given;
    }

    GfxVertexLight light;
    // All eight lights are switched on first, so that the disabled ones can be told from lights
    // that were never set.
    for (int i = 0; i < 8; ++i)
        m_Device->SetLight(i, light);
    // The argument is the first light to switch off, which is also the number that stays on.
    m_Device->DisableLights(2);
    const FixedFunctionStateMetal& ff = m_Device->GetFixedFunctionState();
    EXPECT_TRUE(ff.lightEnabled[1]);
    for (int i = 2; i < 8; ++i)
        EXPECT_FALSE(ff.lightEnabled[i]) << i;
    EXPECT_EQ(ff.lightCount, 2);

    // A 2D matrix with a perspective row is projected; a cube one is not.
    float m[16];
    std::memcpy(m, kIdentityMatrixData, sizeof(m));
    // Element 15 belongs to the last row. Any value but 1 there means that the coordinates need a
    // division by their last component.
    m[15] = 2.0f;
    m_Device->SetTextureTransform(0, kTexDim2D, kTexGenDisabled, false, m);
    m_Device->SetTextureTransform(1, kTexDimCUBE, kTexGenDisabled, false, m);
    EXPECT_EQ(ff.units[0].m_Projected, 1);
    // Cube lookups use a direction, whose length does not matter, so no projection is recorded for
    // them.
    EXPECT_EQ(ff.units[1].m_Projected, 0);
}

TEST_F(GfxDeviceMetalTest, CombinersClampToEightUnitsAndClearTheMasksAbove)
{
    for (int unit = 0; unit < 8; ++unit)
        m_Device->SetTextureTransform(unit, kTexDim2D, kTexGenObject, true, kIdentityMatrixData);
    // One bit per unit: all eight units generate their coordinates from positions.
    EXPECT_EQ(m_Device->GetFixedFunctionState().texGenPositionMask, 0xFFu);
    TextureCombinersMetal three = {3, nullptr, 0};
    m_Device->SetTextureCombinersThreadable(TextureCombinersHandle(&three), nullptr, nullptr);
    // With three units in use only bits 0 to 2 may stay. A leftover bit would make the key ask for
    // generated coordinates on a unit that is not there.
    EXPECT_EQ(m_Device->GetFixedFunctionState().texGenPositionMask, 0x07u);
    EXPECT_EQ(m_Device->GetFixedFunctionState().textureUnitCount, 3);
    TextureCombinersMetal sixteen = {16, nullptr, 0};
    m_Device->SetTextureCombinersThreadable(TextureCombinersHandle(&sixteen), nullptr, nullptr);
    // More combiners than the state has units are cut to eight, which keeps the per-unit arrays in
    // range.
    EXPECT_EQ(m_Device->GetFixedFunctionState().textureUnitCount, 8);
}

TEST_F(MetalDrawTest, ImmediateBatchesRestartOnWholePrimitivesBeforeTheLimit)
{
    // Each row gives a vertex count and how many vertices should still be waiting. A restart draws
    // what is held and begins again from empty.
    struct Case
    {
        GfxPrimitiveType type;
        int vertices;
        size_t held; // after the last vertex
    };
    // Triangles restart when 2,046 are held; quads at 2,044 and every 4 after.
    for (const Case& c : {Case{kPrimitiveTriangles, 2046, 2046}, Case{kPrimitiveTriangles, 2047, 1},
                          Case{kPrimitiveQuads, 2045, 1}, Case{kPrimitiveQuads, 2044, 2044}})
    {
        m_Device->ImmediateBegin(c.type);
        for (int i = 0; i < c.vertices; ++i)
            m_Device->ImmediateVertex(0, 0, 0);
        // Read before ImmediateEnd, which draws what is left and closes the batch.
        EXPECT_EQ(m_Device->GetImmediateVertices().size(), c.held) << c.type << " " << c.vertices;
        m_Device->ImmediateEnd();
    }
}

TEST(VertexDeclarationsMetal, ImmediateAttributesArePositionColourNormalThenCoordinates)
{
    VertexDeclarationsMetal decls;
    // Position, normal and colour are requested; the coordinates come from the first argument, the
    // number of texture units.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor);
    const MetalVertexDecl* d = decls.GetImmediateVertexDecl(1, mask, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->descriptor->attributes(0)->offset, 0u);
    EXPECT_EQ(d->descriptor->attributes(1)->format, MTLVertexFormatUChar4Normalized);
    EXPECT_EQ(d->descriptor->attributes(1)->offset, 24u);
    // Attribute order and memory order differ. In memory the normal follows the position at 12 and
    // the colour comes at 24, but the colour is attribute 1 and the normal attribute 2, as the
    // generated programs number them.
    EXPECT_EQ(d->descriptor->attributes(2)->offset, 12u);
    EXPECT_EQ(d->descriptor->attributes(3)->offset, 28u);
    // The coordinates start at 28 and take 48 bytes, so a vertex is 76 bytes long even with a
    // single unit in use. The layout is on buffer index 1, because index 0 holds the constants.
    EXPECT_EQ(d->descriptor->layouts(1)->stride, 76u);
}
} // namespace
