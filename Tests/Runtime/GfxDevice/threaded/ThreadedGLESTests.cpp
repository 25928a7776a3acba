// The threaded device over the real OpenGL ES device: the same scene drawn through the threaded
// client, through the client without a thread and on the device directly reads back the same pixels
// and counts the same draws. OpenGL ES 3.0 by default, the OpenGL ES 2.0 device under the override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "External/tintforge/Library/ShaderErrors.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedVBO.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ISubPrograms.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/FlatColourPrograms.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Side in pixels of the square viewport and of each capture. Clip x lands on column 32 * (x + 1),
// so x = 0 is column 32 exactly and a quad that ends there splits the picture without a mixed
// column.
const int kSceneSize = 64;
// Set again by each SetUp and left null when no context could be made. It sits at namespace scope
// so that the context callbacks below can reach it without capturing anything.
gles::EGLContextHost* s_SceneHost = nullptr;

// Swaps the renderer's device creator, the context callbacks and the global device pointers for
// the length of one test, and puts the saved values back in TearDown. Tests make and delete their
// own devices in between, so no client may still be running when TearDown starts.
class ThreadedGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        // Just the first character is compared: "2.0" selects OpenGL ES 2.0, while "3.0" or an
        // unset variable selects OpenGL ES 3.0.
        const bool es2 = override != nullptr && std::strncmp(override, "2", 1) == 0;
        s_SceneHost = es2 ? gles20test::GetES2Context(&whyNot) : gles30test::GetES3Context(&whyNot);
        // The skip returns from SetUp before anything has been saved. GoogleTest still calls
        // TearDown afterwards, which is why that one tests the same pointer first.
        if (s_SceneHost == nullptr)
            GTEST_SKIP() << "no OpenGL ES context: " << whyNot;
        m_Renderer = es2 ? kGfxRendererOpenGLES20Mobile : kGfxRendererOpenGLES30;
        // The context has to be current on this thread before a device is created or a GL function
        // is called through gGL.
        ASSERT_TRUE(s_SceneHost->MakeCurrent());
        gles::gGL = &s_SceneHost->GetFunctions();
        // A full copy, because creating a device and some of the tests write to the global caps.
        // TearDown restores it so that the next suite doesn't see this device's answers.
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousRealDevice = GetUncheckedRealGfxDevice();
        m_PreviousCreator = GetGfxDeviceCreator(m_Renderer);
        SetGfxDeviceCreator(m_Renderer, es2 ? &CreateGLES20GfxDevice : &CreateGLES30GfxDevice);
        // The context follows the device between threads through the shell's acquire and release.
        ContextServicesGLES services;
        // An EGL context can be current on one thread at a time, so the thread that gives the
        // device up has to release it before the other can acquire it.
        services.create = [](int) { return s_SceneHost->MakeCurrent(); };
        services.acquire = [] { s_SceneHost->MakeCurrent(); };
        services.release = [] { gles::EGLContextHost::ReleaseCurrent(); };
        SetContextServicesGLES(services);
    }

    void TearDown() override
    {
        // After a skip the saved members still hold their defaults; restoring them would overwrite
        // the global creator and devices with null.
        if (s_SceneHost == nullptr)
            return;
        ResetContextServicesGLES();
        // A threaded client moves the context between threads, so it is made current here again
        // before the GL calls below, which need it on this thread.
        s_SceneHost->MakeCurrent();
        SetGfxDeviceCreator(m_Renderer, m_PreviousCreator);
        SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        gExtFuncGLES = nullptr;
        // Later suites expect a context without this scene's blending, scissor or program.
        gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gles::gGL->glDisable(GL_BLEND);
        gles::gGL->glDisable(GL_SCISSOR_TEST);
        gles::gGL->glUseProgram(0);
        // A stream broken on purpose leaves the worker's last call failed; that error is not the next suite's.
        for (int i = 0; i < 16 && gles::gGL->glGetError() != GL_NO_ERROR; ++i)
        {
        }
        gGraphicsCaps = m_SavedCaps;
    }

    // Two overlapping quads, one translucent, with a scissored clear: state objects, matrices,
    // viewport, scissor, immediate geometry and a texture upload all travel.
    static void DrawScene(GfxDevice& device)
    {
        device.SetViewport(0, 0, kSceneSize, kSceneSize);
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        device.SetProjectionMatrix(Matrix4x4f::identity);
        device.SetTextureTransform(0, kTexDim2D, kTexGenDisabled, true, Matrix4x4f::identity.GetPtr());
        device.DisableScissor();
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(raster));
        // Every fragment passes and none writes depth, so drawing order alone decides what the
        // overlap of the two quads looks like.
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = kFuncAlways;
        device.SetDepthState(device.CreateDepthState(depth));
        device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
        device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);
        const float blue[4] = {0.0f, 0.0f, 0.5f, 1.0f};
        device.Clear(kGfxClearAll, blue, 1.0f, 0);
        // The scissor limits the second clear to the 16 by 16 corner, and the rest stays blue. It
        // has to be off again before the quads, or they would be cut to that corner too.
        device.SetScissorRect(0, 0, 16, 16);
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
        device.Clear(kGfxClearColor, grey, 1.0f, 0);
        device.DisableScissor();

        // Each ImmediateBegin and ImmediateEnd pair is one draw call. The scene has two pairs,
        // which is the count the tests compare with. This quad covers columns and rows 8 to 40: 32
        // * (1 - 0.75) = 8 and 32 * (1 + 0.25) = 40.
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(1.0f, 0.0f, 0.0f, 1.0f);
        Quad(device, -0.75f, -0.75f, 0.25f, 0.25f);
        device.ImmediateEnd();

        GfxBlendState alpha;
        alpha.srcBlend = kBlendSrcAlpha;
        alpha.dstBlend = kBlendOneMinusSrcAlpha;
        device.SetBlendState(device.CreateBlendState(alpha), 0.0f);
        Matrix4x4f shift = Matrix4x4f::identity;
        // Element 12 of the column-major matrix is the x translation. The quad from -0.5 to 0.5
        // moves to -0.25 to 0.75, columns 24 to 56, and so blends half green over half red in
        // columns 24 to 40. The shifted matrix and the blend state stay set when the scene ends,
        // so callers that need others must set them.
        shift.GetPtr()[12] = 0.25f;
        device.SetWorldMatrix(shift.GetPtr());
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(0.0f, 1.0f, 0.0f, 0.5f);
        Quad(device, -0.5f, -0.5f, 0.5f, 0.5f);
        device.ImmediateEnd();
    }

    // Corners go round counter-clockwise from (x0, y0). Colour, and texture coordinates where
    // used, must have been set before, since a vertex takes the current values.
    static void Quad(GfxDevice& device, float x0, float y0, float x1, float y1)
    {
        device.ImmediateVertex(x0, y0, 0);
        device.ImmediateVertex(x1, y0, 0);
        device.ImmediateVertex(x1, y1, 0);
        device.ImmediateVertex(x0, y1, 0);
    }

    // Four bytes per pixel, red first. A failed capture is reported but still returns the
    // zero-filled buffer, so the caller's own comparison runs as well. Through the threaded client
    // this also serves as the wait: the pixels can't be returned until the worker has drawn them.
    static std::vector<uint8_t> Capture(GfxDevice& device)
    {
        std::vector<uint8_t> pixels(size_t(kSceneSize) * kSceneSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSceneSize, kSceneSize, pixels.data()));
        return pixels;
    }

    // The scene on the device alone, and its draw count.
    std::vector<uint8_t> DirectPicture(int& calls)
    {
        LogCapture quiet;
        // This flag yields the real device itself with no client around it, which is why the same
        // pointer is installed both as the real and as the current device.
        GfxDevice* device = CreateClientGfxDevice(m_Renderer, kGfxClientRealDeviceOnly, 0, nullptr);
        EXPECT_NE(nullptr, device);
        // ASSERT macros need a function that returns void, so the failure is recorded with EXPECT
        // and an empty picture is returned. The caller asserts that the picture isn't empty.
        if (device == nullptr)
            return {};
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        device->GetFrameStats().ResetFrame();
        DrawScene(*device);
        calls = device->GetFrameStats().GetDrawStats().calls;
        std::vector<uint8_t> pixels = Capture(*device);
        // Both globals point at this device; they are cleared before the delete so that neither is
        // left dangling for the client that is created next.
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        delete device;
        return pixels;
    }

    GfxDeviceRenderer m_Renderer = kGfxRendererOpenGLES30;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
    GfxDeviceCreator m_PreviousCreator = nullptr;
};

TEST_F(ThreadedGLESTest, ThreadedAndUnthreadedClientsDrawTheDirectPictureAndCounts)
{
    int directCalls = 0;
    const std::vector<uint8_t> direct = DirectPicture(directCalls);
    ASSERT_FALSE(direct.empty());
    // One call for each of the two immediate quads; the two clears don't count as draws. Checking
    // the number here keeps the later comparison from passing with zero on both sides.
    EXPECT_EQ(2, directCalls);

    // Each pass creates, checks and destroys a client of its own, so the run without a thread
    // starts from a new device and not from the state that the threaded run left.
    for (unsigned flags : {unsigned(kGfxClientThreaded), 0u})
    {
        SCOPED_TRACE(flags ? "threaded" : "without a thread");
        LogCapture log;
        GfxDevice* device = CreateClientGfxDevice(m_Renderer, flags, 0, nullptr);
        ASSERT_NE(nullptr, device);
        EXPECT_TRUE(log.Contains(flags ? "creating device client; threaded=1" : "creating device client; threaded=0"));
        EXPECT_EQ(flags ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreadedClient, GetGfxThreadingMode());
        SetGfxDevice(device);
        GfxDeviceClient& client = static_cast<GfxDeviceClient&>(*device);
        // Reset on the real device, where the draws are counted, and before the scene is sent, so
        // that the count starts from zero.
        client.GetRealDevice()->GetFrameStats().ResetFrame();
        DrawScene(client);
        EXPECT_EQ(direct, Capture(client));
        // The worker's counts reach the client one synchronisation later.
        client.SynchronizeStats();
        // Waits until the worker has executed the scene and the first synchronisation. The second
        // one can then collect counts that already include both quads.
        client.FinishRendering();
        client.SynchronizeStats();
        EXPECT_EQ(directCalls, client.GetFrameStats().GetDrawStats().calls);
        // Default render-texture formats without asking the worker: OpenGL ES 2.0 answers with the
        // bound target's format (the back buffer's here), the others with 8-bit and half-float ARGB.
        if (m_Renderer == kGfxRendererOpenGLES20Mobile)
        {
            EXPECT_EQ(GetColorFormatGLES20(nullptr), client.GetDefaultRTFormat());
            // Half-float ARGB for high dynamic range where the device renders to it, else the default format.
            for (const bool halfFloat : {true, false})
            {
                // The client is expected to look at the caps at the time of the call and not to
                // remember them from creation. The entry is indexed by the format, so with true
                // the answer is format 2 and with false it is whatever GetDefaultRTFormat returns.
                gGraphicsCaps.supportsRenderTextureFormat[2] = halfFloat;
                EXPECT_EQ(halfFloat ? 2 : client.GetDefaultRTFormat(), client.GetDefaultHDRRTFormat()) << halfFloat;
            }
            // The loop leaves the entry false, so the device's own value goes back before the
            // remaining checks and the next pass.
            gGraphicsCaps.supportsRenderTextureFormat[2] = m_SavedCaps.supportsRenderTextureFormat[2];
            // A 565 target bound first, then destroyed: its format while it is bound, the back buffer's after.
            RenderSurfaceHandle target =
                client.CreateRenderColorSurface(client.CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 4, 0);
            // The bound target determines the default format on this device, and the wait makes
            // sure the worker has executed the binding before the question is asked.
            client.SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFacePX);
            client.FinishRendering();
            EXPECT_EQ(4, client.GetDefaultRTFormat());
            // Destroyed while still bound, and the format is asked for straight afterwards without
            // another wait. The answer must therefore stop depending on the target by the time
            // this call returns.
            client.DestroyRenderSurface(target);
            EXPECT_EQ(GetColorFormatGLES20(nullptr), client.GetDefaultRTFormat());
        }
        else
        {
            EXPECT_EQ(0, client.GetDefaultRTFormat());
            EXPECT_EQ(2, client.GetDefaultHDRRTFormat());
        }
        SetGfxDevice(nullptr);
        delete device;
        SetRealGfxDevice(nullptr);
    }
}

TEST_F(ThreadedGLESTest, ClientRunsAtMostOnePresentAheadAndFencesWait)
{
    LogCapture quiet;
    GfxDeviceClient* client =
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(m_Renderer, kGfxClientThreaded, 0, nullptr));
    ASSERT_NE(nullptr, client);
    // At the end of frame 3 the worker must have presented frame 2 or later. Whether it has also
    // finished frame 3 is a matter of timing, so the check is a lower bound and not an equality.
    for (int frame = 1; frame <= 3; ++frame)
    {
        client->BeginFrame();
        const float black[4] = {0, 0, 0, 1};
        client->Clear(kGfxClearAll, black, 1.0f, 0);
        client->EndFrame();
        client->PresentFrame();
        // BeginFrame waited for the previous present, so the worker is at most one present behind.
        EXPECT_GE(client->GetWorker()->GetLastPresentedFrame(), uint32_t(frame - 1));
    }
    // The fence goes into the stream behind the third present. Commands run in order, so once the
    // wait returns all three presents have been executed and the count can be compared exactly.
    const uint32_t fence = client->InsertCPUFence();
    client->WaitOnCPUFence(fence);
    EXPECT_EQ(3u, client->GetWorker()->GetLastPresentedFrame());
    // A fence value from before the counter wrapped is long done: no wait.
    client->WaitOnCPUFence(fence - 0x80000000u);
    delete client;
    SetRealGfxDevice(nullptr);
}

TEST_F(ThreadedGLESTest, NestedOwnershipHandsTheDeviceOverOnceAndTheCallerUsesItDirectly)
{
    LogCapture quiet;
    GfxDeviceClient* client =
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(m_Renderer, kGfxClientThreaded, 0, nullptr));
    ASSERT_NE(nullptr, client);
    // Ownership is counted: two acquires need two releases. While it is held, the client is out of
    // command mode and its calls run on the real device from this thread instead of being written
    // to the stream.
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsCommandMode());
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // Directly on this thread: the clear reaches the framebuffer at once.
    const float red[4] = {1, 0, 0, 1};
    client->Clear(kGfxClearColor, red, 1.0f, 0);
    // Read with plain GL and no FinishRendering. This works because the context is current on this
    // thread while ownership is held, and it would miss the red if the clear had merely been
    // queued.
    uint8_t pixel[4] = {};
    gles::gGL->glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    // The count goes from two to one, so the device stays with this thread. The second release
    // takes it to zero, which hands the device back to the worker and turns command mode on again.
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(client->IsCommandMode());
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsCommandMode());
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    delete client;
    SetRealGfxDevice(nullptr);
}

TEST_F(ThreadedGLESTest, UnknownCommandIsLoggedAndStopsTheStream)
{
    LogCapture log;
    GfxDeviceClient* client =
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(m_Renderer, kGfxClientThreaded, 0, nullptr));
    ASSERT_NE(nullptr, client);
    // An ordinary command first, so that the worker has handled something from this stream before
    // it meets the unknown number.
    client->DisableScissor();
    // Written straight into the stream as the 32-bit word at which the worker expects a command
    // number. The valid command behind it can't rescue the stream: nothing tells the worker how
    // much data an unknown command carries.
    client->GetCurrentStream().WriteValueType<uint32_t>(10002);
    client->GetCurrentStream().WriteValueType<uint32_t>(kGfxCmd_DisableFog);
    // Waits after the fault return instead of hanging.
    client->FinishRendering();
    EXPECT_TRUE(client->GetWorker()->IsStreamBroken());
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10002 (Last command: 10027)"));
    delete client;
    SetRealGfxDevice(nullptr);
}

TEST_F(ThreadedGLESTest, WorkerCreatesGpuProgramsAndTakesMaterialProperties)
{
    LogCapture log;
    // Registers the factories that turn GLSL source into programs. They are global, so the end of
    // the test sets both entries back to null.
    RegisterGlslGpuProgramsGLES();
    GfxDeviceClient* client =
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(m_Renderer, kGfxClientThreaded, 0, nullptr));
    ASSERT_NE(nullptr, client);
    CreateGpuProgramOutput made;
    // The prefix in front of the source says which kind of program it is, so it has to match the
    // renderer under test.
    GpuProgram* program =
        client->CreateGpuProgram(
            std::string(m_Renderer == kGfxRendererOpenGLES30 ? "!!GLES3" : "!!GLES") + kFlatColourProgram100, made);
    EXPECT_NE(nullptr, program);
    // The worker fills the caller's output record before it signals.
    EXPECT_NE(nullptr, made.params);
    CreateGpuProgramOutput refused;
    // An empty source must give no program and still fill the output record with an error. The
    // record is tested for null again before it is read, because EXPECT doesn't stop the test.
    EXPECT_EQ(nullptr, client->CreateGpuProgram("", refused));
    EXPECT_NE(nullptr, refused.shaderErrors);
    if (refused.shaderErrors != nullptr) {
        EXPECT_EQ("Empty program string", refused.shaderErrors->GetErrors().begin()->message);
    }

    MaterialPropertyBlock block;
    // A block with one vector is followed by an empty one. The second is a temporary that is
    // destroyed when the call returns, perhaps before the worker has reached its command.
    block.AddPropertyVector(Tintforge::FastPropertyName("_WorkerBlockVector_t"), Vector4f(1, 2, 3, 4));
    client->SetMaterialProperties(block);
    client->SetMaterialProperties(MaterialPropertyBlock());
    client->FinishRendering();
    // If the worker read more or fewer bytes of a block than the client wrote, it would take the
    // middle of the data for a command number. That would show up here as a broken stream or as
    // the log message.
    EXPECT_FALSE(client->GetWorker()->IsStreamBroken());
    EXPECT_FALSE(log.Contains("Gfx command not handled"));

    // The program is destroyed directly on the real device, which needs the GL context on this
    // thread; holding ownership provides it.
    client->AcquireThreadOwnership();
    client->DestroyGpuProgram(program);
    client->ReleaseThreadOwnership();
    delete client;
    SetRealGfxDevice(nullptr);
    SetGpuProgramFactory(kGpuProgramGLES, nullptr);
    SetGpuProgramFactory(kGpuProgramGLES3, nullptr);
}

// The OpenGL ES device of the renderer, saying which channel assignment each threadable shader bind hands it.
template<class Device>
class ChannelSpyDevice : public Device
{
public:
    // Has the signature of a device creator, so the client factory can build the spy as its real
    // device. The caps are filled in before the device is constructed, and the branch is chosen at
    // compile time from the base class.
    static GfxDevice* Create()
    {
        if (!contextgles::Create(2))
            return nullptr;
        if constexpr (std::is_same_v<Device, GfxDeviceGLES30>)
            InitGLES30Caps(gGraphicsCaps);
        else
            InitGLES20Caps(gGraphicsCaps);
        return new ChannelSpyDevice();
    }
    // Notes the pointer, null included, and then passes everything on, so the bind still takes its
    // normal course on the base device.
    void SetShadersThreadable(const ChannelAssigns* channels, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override
    {
        s_Channels.push_back(channels);
        Device::SetShadersThreadable(channels, programs, params, paramsBuffer);
    }
    // Static, because the test has no pointer to the spy that the factory creates. Each
    // instantiation has a list of its own, and the lists outlive the devices, so a test must clear
    // the one it uses before it counts.
    static inline std::vector<const ChannelAssigns*> s_Channels;
};

// Sub-programs of each stage with channel assignments of their own; one asked of no sub-program answers a
// marker, so handing it on shows.
class ChannelSubPrograms : public ISubPrograms
{
public:
    ChannelSubPrograms() : vertex(kShaderVertex), fragment(kShaderFragment) {}
    GpuProgram* GetGpuProgram(Tintforge::SubProgram* sub) override
    {
        // Anything other than the vertex marker, null included, gets the fragment program.
        return sub == Vertex() ? static_cast<GpuProgram*>(&vertex) : &fragment;
    }
    GpuProgramParameters* GetReadyParams(Tintforge::SubProgram*, int) override
    {
        // The same record is returned for both stages and is marked ready on each request, so the
        // caller finds nothing left to prepare.
        params.MakeReady();
        return &params;
    }
    const ChannelAssigns* GetChannels(Tintforge::SubProgram* sub) override
    {
        // For a null sub-program this returns the address of noSubChannels and not null. A caller
        // that asks without checking would hand that address on, and the comparison with null in
        // the test would catch it.
        return sub == Vertex() ? &vertexChannels : sub == Fragment() ? &fragmentChannels : &noSubChannels;
    }
    // Made-up addresses that are distinct and not null. Here they are compared and not
    // dereferenced, so no real sub-program has to exist.
    static Tintforge::SubProgram* Vertex() { return reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x10)); }
    static Tintforge::SubProgram* Fragment() { return reinterpret_cast<Tintforge::SubProgram*>(uintptr_t(0x20)); }

    // Carries a stage kind and applies nothing, so a bind can run to its end without compiled GL
    // programs.
    class StageProgram : public GpuProgram
    {
    public:
        explicit StageProgram(int kind) { m_ImplType = kind; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };
    StageProgram vertex, fragment;
    GpuProgramParameters params;
    ChannelAssigns vertexChannels, fragmentChannels, noSubChannels;
};

// The client without a thread binds on the real device at once, handing it the vertex program's channel
// assignment, or none when no vertex program is bound or no shader module answers for the sub-programs.
TEST_F(ThreadedGLESTest, TheClientWithoutAThreadHandsTheDeviceTheVertexProgramsChannels)
{
    SetGfxDeviceCreator(m_Renderer, m_Renderer == kGfxRendererOpenGLES30 ? &ChannelSpyDevice<GfxDeviceGLES30>::Create
                                                                         : &ChannelSpyDevice<GfxDeviceGLES20>::Create);
    // The list has to belong to the same instantiation as the creator installed above, so both
    // choices use the same renderer test.
    std::vector<const ChannelAssigns*>& seen = m_Renderer == kGfxRendererOpenGLES30
                                                   ? ChannelSpyDevice<GfxDeviceGLES30>::s_Channels
                                                   : ChannelSpyDevice<GfxDeviceGLES20>::s_Channels;
    ChannelSubPrograms subPrograms;
    // Takes the current module when it is constructed and puts it back on every way out, including
    // a failed ASSERT. It is declared after subPrograms and so is destroyed before it, which keeps
    // the global from pointing at a dead object.
    struct Restore
    {
        ISubPrograms* previous = GetISubPrograms();
        ~Restore() { SetISubPrograms(previous); }
    } restore;
    LogCapture quiet;
    GfxDevice* device = CreateClientGfxDevice(m_Renderer, 0, 0, nullptr);
    ASSERT_NE(nullptr, device);
    // The last column is compared by address. With a fragment program alone the device must get
    // null, neither the fragment's channels nor the noSubChannels marker.
    const struct
    {
        const char* name;
        bool access;
        Tintforge::SubProgram* vertex;
        Tintforge::SubProgram* fragment;
        const ChannelAssigns* handed;
    } cases[] = {
        {"both stages", true, ChannelSubPrograms::Vertex(), ChannelSubPrograms::Fragment(), &subPrograms.vertexChannels},
        {"vertex only", true, ChannelSubPrograms::Vertex(), nullptr, &subPrograms.vertexChannels},
        {"fragment only", true, nullptr, ChannelSubPrograms::Fragment(), nullptr},
        {"neither", true, nullptr, nullptr, nullptr},
        {"both stages without program access", false, ChannelSubPrograms::Vertex(), ChannelSubPrograms::Fragment(),
         nullptr},
    };
    for (const auto& c : cases)
    {
        SetISubPrograms(c.access ? &subPrograms : nullptr);
        seen.clear();
        // Indexed by shader type: slot 0 stays empty, slot 1 is the vertex program and slot 2 the
        // fragment program. The initialiser depends on that order of the enum.
        Tintforge::SubProgram* programs[kShaderTypeCount] = {nullptr, c.vertex, c.fragment};
        device->SetShadersMainThread(programs, nullptr);
        // One bind must reach the device exactly once, and at once, since nothing waits here.
        // ASSERT protects the read of the first element below.
        ASSERT_EQ(1u, seen.size()) << c.name;
        EXPECT_EQ(c.handed, seen[0]) << c.name;
    }
    delete device;
    SetRealGfxDevice(nullptr);
}

// Display lists through the threaded client (parameter true) and the client without a thread.
class ThreadedDisplayListTest : public ThreadedGLESTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ThreadedGLESTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before a client is created without a context.
        if (s_SceneHost == nullptr || IsSkipped())
            return;
        LogCapture quiet;
        m_Client = static_cast<GfxDeviceClient*>(
            CreateClientGfxDevice(m_Renderer, GetParam() ? unsigned(kGfxClientThreaded) : 0u, 0, nullptr));
        ASSERT_NE(nullptr, m_Client);
        SetGfxDevice(m_Client);
        // Global shader properties outlive a test. Clearing them makes sure that a name counts as
        // unset until the test sets it.
        Tintforge::GetGlobalProperties().Clear();
    }

    void TearDown() override
    {
        // The client goes first, while the context callbacks and the creator of the base fixture
        // are still installed; the base TearDown removes them. The pointer is null when the test
        // was skipped or the client couldn't be made.
        if (m_Client != nullptr)
        {
            SetGfxDevice(nullptr);
            delete m_Client;
            SetRealGfxDevice(nullptr);
        }
        Tintforge::GetGlobalProperties().Clear();
        ThreadedGLESTest::TearDown();
    }

    void ClearTo(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1};
        m_Client->Clear(kGfxClearAll, color, 1.0f, 0);
    }

    // Spans the full height, so the picture varies along x alone and one row of samples is enough
    // to check it.
    static void RedQuad(GfxDevice& device, float x0, float x1)
    {
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(1.0f, 0.0f, 0.0f, 1.0f);
        Quad(device, x0, -1.0f, x1, 1.0f);
        device.ImmediateEnd();
    }

    // Red byte of column x in the middle row. For x = 16 that is (32 * 64 + 16) * 4 = 8256.
    static uint8_t RedAt(const std::vector<uint8_t>& pixels, int x)
    {
        return pixels[(size_t(kSceneSize / 2) * kSceneSize + x) * 4];
    }

    GfxDeviceClient* m_Client = nullptr;
};

TEST_P(ThreadedDisplayListTest, ListWithoutPatchesReplaysUnchangedEachCall)
{
    DrawScene(*m_Client);
    ASSERT_TRUE(m_Client->BeginRecording());
    // The world matrix left by the scene still shifts x by 0.25, so this quad covers -0.75 to
    // 0.25, columns 8 to 40. Column 16 is inside it and column 48 outside.
    RedQuad(*m_Client, -1.0f, 0.0f);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list));
    ASSERT_NE(nullptr, list);
    // A copy of the recorded bytes, compared after the calls. A list without patched values has
    // nothing to rewrite, so replaying it must leave its data as it was.
    const std::vector<uint8_t> recorded = static_cast<ThreadedDisplayList*>(list)->GetData();
    for (int call = 0; call < 2; ++call)
    {
        // Recording also draws, so the picture is cleared, and checked to be clear, before each
        // call. The red seen afterwards then comes from the replay.
        ClearTo(0, 0, 0);
        EXPECT_EQ(0, RedAt(Capture(*m_Client), 16));
        list->Call();
        const std::vector<uint8_t> pixels = Capture(*m_Client);
        EXPECT_EQ(255, RedAt(pixels, 16)) << "call " << call;
        EXPECT_EQ(0, RedAt(pixels, 48)) << "call " << call;
    }
    EXPECT_EQ(recorded, static_cast<ThreadedDisplayList*>(list)->GetData());
    list->Release();
}

TEST_P(ThreadedDisplayListTest, ReleasedRightAfterACallAndNestedCallsStillReplay)
{
    DrawScene(*m_Client);
    m_Client->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    ASSERT_TRUE(m_Client->BeginRecording());
    RedQuad(*m_Client, -1.0f, -0.5f);
    GfxDisplayList* inner = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&inner));
    ASSERT_TRUE(m_Client->BeginRecording());
    // Calls one list while another is being recorded. The inner quad covers columns 0 to 16 and
    // the outer one 48 to 64, so the samples at 4 and 60 tell them apart and 32 must stay black.
    inner->Call();
    RedQuad(*m_Client, 0.5f, 1.0f);
    GfxDisplayList* outer = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&outer));
    // The test gives up its reference to the inner list before the outer one is replayed. The
    // outer recording must still be able to draw the inner part.
    inner->Release();
    for (int call = 0; call < 2; ++call)
    {
        ClearTo(0, 0, 0);
        outer->Call();
        // Released between the call and the capture, when the worker may not have replayed the
        // list yet. The list's data must last until it has.
        if (call == 1)
            outer->Release();
        const std::vector<uint8_t> pixels = Capture(*m_Client);
        EXPECT_EQ(255, RedAt(pixels, 4)) << "the inner list, call " << call;
        EXPECT_EQ(0, RedAt(pixels, 32)) << "call " << call;
        EXPECT_EQ(255, RedAt(pixels, 60)) << "the rest of the outer list, call " << call;
    }
}

TEST_P(ThreadedDisplayListTest, RecordedFogFollowsItsPropertiesAfterEachCall)
{
    const Tintforge::FastPropertyName colorName("_ThreadedFogColor_t");
    const Tintforge::FastPropertyName startName("_ThreadedFogStart_t");
    Tintforge::GetGlobalProperties().SetVector(colorName, Vector4f(0.1f, 0.2f, 0.3f, 1.0f));
    Tintforge::VectorVal color;
    color.name = colorName;
    Tintforge::FloatVal start;
    start.name = startName; // not set yet: looked up again at every call
    // No property name here, so the value is a constant: the end stays 10 whatever the global
    // properties hold.
    Tintforge::FloatVal end;
    end.val = 10.0f;
    Tintforge::FloatVal density;
    density.val = 0.5f;
    ASSERT_TRUE(m_Client->BeginRecording());
    m_Client->RecordEnableFog(kFogLinear, start, end, density, color, nullptr);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list));
    // Recording applies the fog as well, with the property values of that moment, so green is 0.2
    // before any call.
    EXPECT_FLOAT_EQ(0.2f, m_Client->GetFogParams().color[1]);

    // Turned off and the properties changed, so that the checks below can't pass on what the
    // recording left. After the call green follows from 0.2 to 0.6, and the start, unset until
    // now, becomes 3.
    m_Client->DisableFog();
    Tintforge::GetGlobalProperties().SetVector(colorName, Vector4f(0.7f, 0.6f, 0.5f, 1.0f));
    Tintforge::GetGlobalProperties().SetFloat(startName, 3.0f);
    list->Call();
    EXPECT_EQ(kFogLinear, m_Client->GetFogParams().mode);
    EXPECT_FLOAT_EQ(0.6f, m_Client->GetFogParams().color[1]);
    EXPECT_FLOAT_EQ(3.0f, m_Client->GetFogParams().start);
    EXPECT_FLOAT_EQ(10.0f, m_Client->GetFogParams().end);
    list->Release();

    ASSERT_TRUE(m_Client->BeginRecording());
    m_Client->DisableFog();
    ASSERT_TRUE(m_Client->EndRecording(&list));
    GfxFogParams fog;
    fog.mode = kFogExp;
    // Fog is switched on outside the list, so that the recorded DisableFog has something to undo.
    // The client's own fog parameters must follow the replay, not just the device's.
    m_Client->EnableFog(fog);
    list->Call();
    EXPECT_EQ(kFogDisabled, m_Client->GetFogParams().mode);
    list->Release();
}

TEST_P(ThreadedDisplayListTest, TextureUploadFailsTheRecordingButHappens)
{
    // The converter is a global; it is saved here and put back at the end of the test.
    ITextureConverter* previousConverter = GetITextureConverter();
    RegisterGraphicsTextureConverter();
    const TextureID texture = m_Client->CreateTextureID();
    const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    ASSERT_TRUE(m_Client->BeginRecording());
    m_Client->UploadTexture2D(texture, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, 4 /*RGBA32*/, 1, 0, 0,
                              kTexUsageNone, kTexColorSpaceLinear);
    // A marker that isn't null, so the check below shows that a failed EndRecording writes null
    // and doesn't simply leave the caller's pointer alone.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
    EXPECT_FALSE(m_Client->EndRecording(&list));
    EXPECT_EQ(nullptr, list);
    // The recording is refused, but the upload itself must have been carried out, so the texture
    // has a GL name.
    const intptr_t name = m_Client->GetNativeTextureID(texture);
    EXPECT_NE(0, name);
    // The texel read back through a framebuffer is the uploaded one.
    m_Client->AcquireThreadOwnership();
    const gles::GLFunctions& gl = *gles::gGL;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(name), 0);
    uint8_t texel[4] = {};
    // If the framebuffer is incomplete the texel keeps its zeros, and the comparison with 200
    // reports it.
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    m_Client->ReleaseThreadOwnership();
    EXPECT_EQ(200, texel[0]);
    m_Client->DeleteTexture(texture);
    SetITextureConverter(previousConverter);
}

// Three floats take 12 bytes and the colour four more, so the stride is 16 and the colour starts
// at byte 12. The channel layouts below depend on these offsets.
struct SceneVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

TEST_P(ThreadedDisplayListTest, VertexBufferDrawnRightAfterCreationAndDynamicChunksDraw)
{
    DrawScene(*m_Client);
    m_Client->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    ClearTo(0, 0, 0);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);

    // Left half: a static buffer, made, filled and drawn without waiting.
    std::vector<SceneVertex> quad = {{-1, -1, 0, {255, 0, 0, 255}},
                                     {0, -1, 0, {255, 0, 0, 255}},
                                     {0, 1, 0, {255, 0, 0, 255}},
                                     {-1, 1, 0, {255, 0, 0, 255}}};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(SceneVertex);
    // Points into quad, which is moved to the right half further down without a wait for the
    // worker. If the static buffer were filled from this memory later than the update call, its
    // quad would turn up on the wrong side.
    data.buffer = reinterpret_cast<uint8_t*>(quad.data());
    data.vertexCount = int(quad.size());
    data.bufferSize = int(quad.size() * sizeof(SceneVertex));
    VBO* vbo = m_Client->CreateVBO();
    vbo->UpdateVertexData(data);
    IndexBufferData indexData;
    indexData.indices = indices.data();
    indexData.count = int(indices.size());
    // A bit mask of the topologies that the indices are made for, here triangles alone.
    indexData.hasTopologies = 1u << kPrimitiveTriangles;
    vbo->UpdateIndexData(indexData);
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);

    // Right half: a dynamic chunk of the same quad moved over.
    DynamicVBO& dynamic = m_Client->GetDynamicVBO();
    void* chunkVertices = nullptr;
    void* chunkIndices = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // The chunk's memory is filled between GetChunk and ReleaseChunk, and drawn after the release.
    // The vertex size follows from the channel mask and has to agree with SceneVertex, as whole
    // structures are copied in.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &chunkVertices, &chunkIndices));
    for (SceneVertex& v : quad)
        v.x += 1.0f;
    std::memcpy(chunkVertices, quad.data(), quad.size() * sizeof(SceneVertex));
    std::memcpy(chunkIndices, indices.data(), indices.size() * 2);
    // States how much was really written: 4 vertices and 6 indices, the full size requested above.
    dynamic.ReleaseChunk(4, 6);
    dynamic.DrawChunk(channels);

    const std::vector<uint8_t> pixels = Capture(*m_Client);
    EXPECT_EQ(255, RedAt(pixels, 16)) << "the static buffer";
    EXPECT_EQ(255, RedAt(pixels, 48)) << "the dynamic chunk";
    m_Client->DeleteVBO(vbo);
}

TEST_P(ThreadedDisplayListTest, FailedMapOnTheWorkerIsLoggedAndTheStreamStaysFramed)
{
    if (!GetParam())
        return; // without a thread the map is the caller's own, on the real buffer
    VBO* vbo = m_Client->CreateVBO();
    LogCapture log;
    // Nothing was ever given to the buffer: the real one has nothing to map.
    vbo->UnmapVertexStream(0);
    // This clear is the next command in the stream. If the failed one left part of its data
    // unread, the worker would misread what follows and the picture wouldn't turn red.
    ClearTo(1, 0, 0);
    EXPECT_EQ(255, RedAt(Capture(*m_Client), 32)) << "commands after the failure still run";
    // Looked for after the capture, since the worker logs the failure when it reaches the command,
    // not when the caller issues it.
    EXPECT_TRUE(log.Contains("Failed to map vertex stream!"));
    m_Client->DeleteVBO(vbo);
}

// Expects every pixel within tolerance of the picture: background on the left or right half, the given
// colour on the other.
void ExpectHalfPicture(const std::vector<uint8_t>& pixels, bool leftHalf, const uint8_t colour[4], const char* what)
{
    const uint8_t black[4] = {0, 0, 0, 255};
    int wrong = 0;
    for (int y = 0; y < kSceneSize; ++y)
        for (int x = 0; x < kSceneSize; ++x)
        {
            // The comparison of the two flags picks the side. With leftHalf false, column 40 gives
            // false == false, so the colour is expected there, and column 10 gives true == false,
            // so black.
            const uint8_t* expected = (x < kSceneSize / 2) == leftHalf ? colour : black;
            const uint8_t* actual = &pixels[(size_t(y) * kSceneSize + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(actual[c]) - int(expected[c])) > 2)
                {
                    // Just the first mismatch is described and the others are counted. A wrong
                    // picture could otherwise give up to 64 * 64 * 3 = 12288 messages.
                    if (wrong++ == 0)
                        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") channel " << c << " is "
                                      << int(actual[c]) << ", expected " << int(expected[c]);
                }
        }
    EXPECT_EQ(0, wrong) << what;
}

// A texture drawn through one replace stage, set directly and from a recording: the recorded
// environment follows the global texture property at every call.
TEST_P(ThreadedDisplayListTest, CombinersDrawTheTextureAndRecordedOnesFollowTheGlobalTexture)
{
    ITextureConverter* previousConverter = GetITextureConverter();
    RegisterGraphicsTextureConverter();
    DrawScene(*m_Client);
    // The scene leaves a shifted world matrix and alpha blending behind. Both are reset so that
    // the quads fill exact halves with the plain texture colour.
    m_Client->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    m_Client->SetBlendState(m_Client->CreateBlendState(GfxBlendState()), 0.0f);
    const uint8_t warm[4] = {200, 40, 40, 255}, cold[4] = {30, 60, 220, 255};
    TextureID textures[2];
    for (int i = 0; i < 2; ++i)
    {
        const uint8_t* c = i == 0 ? warm : cold;
        std::vector<uint8_t> texels;
        // All four texels of the 2 by 2 texture are the same, so the colour drawn doesn't depend
        // on where it is sampled.
        for (int t = 0; t < 4; ++t)
            texels.insert(texels.end(), c, c + 4);
        textures[i] = m_Client->CreateTextureID();
        m_Client->UploadTexture2D(textures[i], kTexDim2D, texels.data(), int(texels.size()), 2, 2, 4 /*RGBA32*/, 1,
                                  0, 0, kTexUsageNone, kTexColorSpaceLinear);
        m_Client->SetTextureParams(textures[i], kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false,
                                   kTexColorSpaceLinear);
    }
    const Tintforge::FastPropertyName textureName("_ThreadedCombinerTex_t");
    // The stage names a global property and not a texture. What it draws is therefore decided by
    // the value the property has when the stage is applied.
    Tintforge::GetGlobalProperties().SetTexture(textureName, textures[0], kTexDim2D);
    Tintforge::TextureBinding binding;
    binding.texturePropertyName = textureName;
    binding.colorCombiner = binding.alphaCombiner = 1u << 16 | 1u << 24; // replace: texture
    TextureCombinersHandle combiners = m_Client->CreateTextureCombiners(1, &binding, nullptr, true, false);
    ASSERT_NE(nullptr, combiners.object);
    // Maps clip x and y from -1 to 1 onto texture coordinates from 0 to 1. The coordinates are set
    // before each vertex, because the vertex picks up the current ones.
    const auto texturedQuad = [&](float x0, float x1) {
        m_Client->ImmediateBegin(kPrimitiveQuads);
        m_Client->ImmediateColor(1, 1, 1, 1);
        const float corners[4][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        for (const auto& corner : corners)
        {
            m_Client->ImmediateTexCoordAll((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
            m_Client->ImmediateVertex(corner[0], corner[1], 0);
        }
        m_Client->ImmediateEnd();
    };

    ClearTo(0, 0, 0);
    m_Client->SetTextureCombiners(combiners, nullptr);
    texturedQuad(-1, 0);
    ExpectHalfPicture(Capture(*m_Client), true, warm, "set directly");

    ClearTo(0, 0, 0);
    ASSERT_TRUE(m_Client->BeginRecording());
    m_Client->SetTextureCombiners(combiners, nullptr);
    texturedQuad(0, 1);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(m_Client->EndRecording(&list));
    // No call has been made yet: the commands are carried out while they are being recorded, so
    // the right half is already drawn.
    ExpectHalfPicture(Capture(*m_Client), false, warm, "recorded");
    for (int call = 0; call < 2; ++call)
    {
        // The first call uses the cold texture, which differs from the recorded one, and the
        // second goes back to the warm one. A list that kept either fixed would fail one of the
        // two.
        const int texture = call == 0 ? 1 : 0;
        Tintforge::GetGlobalProperties().SetTexture(textureName, textures[texture], kTexDim2D);
        ClearTo(0, 0, 0);
        list->Call();
        ExpectHalfPicture(Capture(*m_Client), false, texture == 1 ? cold : warm,
                          texture == 1 ? "called after the property changed" : "called after it changed back");
    }
    list->Release();
    m_Client->DeleteTextureCombiners(combiners);
    // The delete takes the caller's handle by reference and empties it.
    EXPECT_EQ(nullptr, combiners.object);
    for (TextureID texture : textures)
        m_Client->DeleteTexture(texture);
    SetITextureConverter(previousConverter);
}

// GPU skinning through the client: the worker (or the direct call) skins into the real buffer behind the
// caller's vertex buffer. One bone per vertex, bones that only translate along x.
TEST_P(ThreadedDisplayListTest, SkinningOnTheGPUWritesTheCallersVertexBuffer)
{
    // The client's answer must not decide whether the test runs: the device's capability does.
    if (m_Renderer != kGfxRendererOpenGLES30 || !gGraphicsCaps.gles.hasTransformFeedbackSkinning)
    {
        // Nothing to skin with: no record, so the caller skins on the CPU.
        EXPECT_EQ(nullptr, m_Client->CreateGPUSkinningInfo());
        GTEST_SKIP() << "no transform-feedback skinning on this device";
    }
    GPUSkinningInfo* info = m_Client->CreateGPUSkinningInfo();
    ASSERT_NE(nullptr, info);
    const int kVertices = 8, kBones = 2;
    std::vector<float> positions;
    std::vector<int32_t> bones;
    for (int v = 0; v < kVertices; ++v)
    {
        // Vertex v starts at x = 0.1 * v with the same y and z for all. Even vertices use bone 0
        // and odd ones bone 1.
        positions.insert(positions.end(), {0.1f * float(v), 0.2f, 0.3f});
        bones.push_back(v % kBones);
    }
    Matrix4x4f poses[kBones] = {Matrix4x4f::identity, Matrix4x4f::identity};
    // Bone 1 moves x by 0.5 and bone 0 stays the identity, so vertices of both bones can be told
    // apart in the result.
    poses[1].GetPtr()[12] = 0.5f;

    VBO* destination = m_Client->CreateVBO();
    VertexBufferData layout;
    // Describes three floats in 12 bytes and supplies no data: the buffer gets its layout and
    // vertex count here, and its contents from the skinning. The stride and count given to the
    // skinning record below have to match.
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.streams[0].channelMask = 1u << kShaderChannelVertex;
    layout.streams[0].stride = 12;
    layout.vertexCount = kVertices;
    destination->UpdateVertexData(layout);
    info->SetVertexCount(kVertices);
    info->SetChannelMap(GPUSkinningInfo::kChannelPosition);
    info->SetStride(12);
    info->SetBonesPerVertex(1);
    info->SetDestVBO(destination);
    EXPECT_EQ(uint32_t(kVertices), info->GetVertexCount());
    // Skins and reads the caller's vertex buffer back; each x is the source's plus the second bone's shift.
    const auto skinAndCheck = [&](const std::vector<float>& expectedSource) {
        m_Client->SkinOnGPU(info, true);
        // Filled with -1, a value that isn't expected anywhere, so a buffer that couldn't be
        // mapped fails the checks below.
        std::vector<float> skinned(positions.size(), -1.0f);
        m_Client->AcquireThreadOwnership();
        // The caller holds a wrapper whose cell points to the real buffer made on the device's
        // side. It is read while this thread owns the device, and the current stream buffer is
        // asked for anew at each check.
        const VBO* real = static_cast<ThreadedVBO*>(destination)->GetHandleCell()->vbo.load();
        const DataBufferGLES30* stream =
            real != nullptr ? static_cast<const GLES3VBO*>(real)->GetCurrentStreamBuffer(0) : nullptr;
        EXPECT_NE(nullptr, stream);
        const gles::GLFunctions& gl = *gles::gGL;
        if (stream != nullptr)
        {
            gl.glBindBuffer(GL_COPY_READ_BUFFER, stream->GetName());
            if (const void* mapped =
                    gl.glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(skinned.size() * 4), GL_MAP_READ_BIT))
                std::memcpy(skinned.data(), mapped, skinned.size() * 4);
            gl.glUnmapBuffer(GL_COPY_READ_BUFFER);
            gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        }
        m_Client->ReleaseThreadOwnership();
        for (int v = 0; v < kVertices; ++v)
        {
            // Vertex 3 has source x = 0.3 and uses bone 1, so 0.8 is expected; vertex 2 uses bone
            // 0 and stays at 0.2.
            EXPECT_NEAR(expectedSource[size_t(v) * 3] + (v % kBones == 1 ? 0.5f : 0.0f), skinned[size_t(v) * 3], 1e-5f)
                << v;
            EXPECT_NEAR(0.2f, skinned[size_t(v) * 3 + 1], 1e-5f) << v;
        }
    };
    // With one bone per vertex the influence data is a single 32-bit index each, so the plain
    // integer array is passed in its place.
    const BoneInfluence* influences = reinterpret_cast<const BoneInfluence*>(bones.data());
    m_Client->UpdateSkinSourceData(info, positions.data(), influences, true);
    m_Client->UpdateSkinBonePoses(info, kBones, poses);
    // A copy, because positions itself is changed below while the device should still be skinning
    // from the old values.
    const std::vector<float> first = positions;
    skinAndCheck(first);
    // New source positions count only when they are said to have changed.
    for (int v = 0; v < kVertices; ++v)
        positions[size_t(v) * 3] += 1.0f;
    {
        SCOPED_TRACE("source not dirty");
        // The last argument says whether the source changed. With false the new positions must be
        // ignored, so vertex 3 still gives 0.8; with true it gives 1.8.
        m_Client->UpdateSkinSourceData(info, positions.data(), influences, false);
        skinAndCheck(first);
    }
    {
        SCOPED_TRACE("source dirty");
        m_Client->UpdateSkinSourceData(info, positions.data(), influences, true);
        skinAndCheck(positions);
    }
    // The record refers to the destination buffer, so it is deleted before that buffer.
    m_Client->DeleteGPUSkinningInfo(info);
    m_Client->DeleteVBO(destination);
}

// Runs every display-list test twice, with the mode in its name, so that a failure shows whether
// it needs the worker thread.
INSTANTIATE_TEST_SUITE_P(Modes, ThreadedDisplayListTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Threaded") : std::string("WithoutThread");
                         });
} // namespace
