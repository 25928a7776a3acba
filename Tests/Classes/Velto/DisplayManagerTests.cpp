// The shell's display manager: registration, connection and disconnection, the engine's queries (also
// for screens without a connection), rendering-resolution requests, OpenGL ES displays in contexts of their
// own and the Metal frame across displays.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/Velto/DisplayManager.h"
#include "Platform/GLES/EGLContextHost.h"

namespace
{
// Stands in for the engine and logs every callback as text in call order, so a test can compare
// the whole sequence with one vector and so catch a missing, extra or misplaced call.
struct RecordingEngine : IDisplayEngine
{
    std::vector<std::string> calls;
    void RequestRenderingResolution(int width, int height) override
    {
        calls.push_back("request " + std::to_string(width) + "x" + std::to_string(height));
    }
    void UpdateDisplayList() override { calls.push_back("update list"); }
    void DisableRenderBuffers(void* color, void* depth) override
    {
        // Both pointers must be non-null to log "disable buffers". A call with either one missing
        // logs "disable nothing", which makes the expected sequences below fail.
        calls.push_back(color != nullptr && depth != nullptr ? "disable buffers" : "disable nothing");
    }
};

// Bounds are in points and scale is pixels per point: 320 x 568 at scale 2 is a screen of 640 x
// 1136 pixels. The number is only an identity for the record, since the manager is asked about
// screens by address.
ios::ScreenRecord MakeScreen(int number, float w, float h, float scale)
{
    ios::ScreenRecord screen;
    screen.number = number;
    screen.bounds = {w, h};
    screen.scale = scale;
    return screen;
}
} // namespace

TEST(DisplayManager, NoListedScreenRegistersTheMainOneAlone)
{
    RecordingEngine engine;
    // Declared before the manager so that it outlives it: the manager keeps this very address and
    // hands it back from GetScreen.
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    DisplayManager manager(engine, {}, &main);
    EXPECT_EQ(1, manager.DisplayCount());
    ASSERT_NE(nullptr, manager.GetMainDisplay());
    EXPECT_EQ(&main, manager.GetMainDisplay()->GetScreen());
    // Registering screens in the constructor tells the engine nothing. Only a later connection or
    // disconnection logs "update list".
    EXPECT_TRUE(engine.calls.empty());
}

TEST(DisplayManager, ScreensConnectAndDisconnectAndAnUnknownOneDoesNothing)
{
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    ios::ScreenRecord tv = MakeScreen(1, 1280, 720, 1);
    ios::ScreenRecord stranger = MakeScreen(2, 800, 600, 1);
    DisplayManager manager(engine, {&main}, &main);
    manager.ScreenDidConnect(&tv);
    EXPECT_EQ(2, manager.DisplayCount());
    EXPECT_EQ((std::vector<ios::ScreenRecord*>{&main, &tv}), manager.GetScreens());

    // This record was never connected, so the count must stay at 2 and no second "update list" may
    // follow the one from the tv's connection.
    manager.ScreenDidDisconnect(&stranger);
    EXPECT_EQ(2, manager.DisplayCount());
    EXPECT_EQ((std::vector<std::string>{"update list"}), engine.calls);

    int w = -1, h = -1;
    // The size query builds the tv's surface, so the disconnection below has a colour and a depth
    // buffer to pass to the engine.
    manager.GetSystemResolution(&tv, &w, &h);
    manager.ScreenDidDisconnect(&tv);
    EXPECT_EQ(1, manager.DisplayCount());
    // The order matters: the engine lets go of the buffers before it is told that the list of
    // displays changed.
    EXPECT_EQ((std::vector<std::string>{"update list", "disable buffers", "update list"}), engine.calls);
    EXPECT_FALSE(manager.IsDisplayAvailable(&tv));
}

TEST(DisplayManager, QueriesForAScreenWithoutAConnectionAnswerZeroAndNull)
{
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    ios::ScreenRecord gone = MakeScreen(1, 1280, 720, 1);
    DisplayManager manager(engine, {}, &main);
    manager.ScreenDidConnect(&gone);
    manager.ScreenDidDisconnect(&gone);
    // Two ways to have no connection: a record that was registered once and is gone, and a null
    // screen.
    for (const void* screen : {static_cast<const void*>(&gone), static_cast<const void*>(nullptr)})
    {
        // The outputs start as non-zero and non-null, so the zeros and nulls expected below prove
        // that the queries write them even when they find no display.
        int w = 7, h = 7;
        void* color = &w;
        void* depth = &h;
        manager.GetSystemResolution(screen, &w, &h);
        manager.GetRenderingBuffers(screen, &color, &depth);
        manager.SetRenderingResolution(screen, 100, 100);
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, h);
        EXPECT_EQ(nullptr, color);
        EXPECT_EQ(nullptr, depth);
    }
    // A request for the main screen is logged as "request 100x100", so a count of zero shows that
    // the unknown screens were not taken for the main one.
    EXPECT_EQ(0, std::count(engine.calls.begin(), engine.calls.end(), "request 100x100"));
}

TEST(DisplayManager, TheSystemResolutionQueryBuildsAMissingSurfaceFirst)
{
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    DisplayManager manager(engine, {}, &main);
    DisplayConnection& display = *manager.GetMainDisplay();
    EXPECT_EQ(nullptr, display.GetSurface());
    int w = 0, h = 0;
    // Surfaces are built on demand: registration left this one null, and asking for the size
    // creates it. The answer is in pixels, 320 * 2 = 640 by 568 * 2 = 1136.
    manager.GetSystemResolution(&main, &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(1136, h);
    ASSERT_NE(nullptr, display.GetSurface());
    EXPECT_TRUE(display.HasView());
    EXPECT_EQ(0, display.GetSurface()->shape.msaaSamples);
    EXPECT_EQ(640u, display.GetSurface()->shape.targetW);
    // A second query finds it built.
    manager.GetSystemResolution(&main, &w, &h);
    EXPECT_EQ(1, display.GetSurface()->systemBuilds);
    void* color = nullptr;
    // The depth output may be null when the caller wants the colour buffer alone.
    manager.GetRenderingBuffers(&main, &color, nullptr);
    EXPECT_NE(nullptr, color);
}

TEST(DisplayManager, ResolutionRequestsGoToTheEngineForTheMainScreenAndApplyAfterAnExternalPresent)
{
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    ios::ScreenRecord tv = MakeScreen(1, 1280, 720, 1);
    DisplayManager manager(engine, {&main, &tv}, &main);
    // The main screen's size belongs to the engine, so the manager passes the request on instead
    // of resizing the surface itself.
    manager.SetRenderingResolution(&main, 480, 852);
    EXPECT_EQ("request 480x852", engine.calls.back());

    // For an external screen the request is only noted: the target stays 1280 wide and the
    // recreation pending until Present, so the buffers of a frame under way keep their size.
    manager.SetRenderingResolution(&tv, 640, 360);
    DisplayConnection& external = *manager.GetDisplay(&tv);
    EXPECT_EQ(1280u, external.GetSurface()->shape.targetW);
    EXPECT_TRUE(external.IsRecreatePending());
    manager.Present();
    EXPECT_FALSE(external.IsRecreatePending());
    EXPECT_EQ(640u, external.GetSurface()->shape.targetW);
    EXPECT_EQ(360u, external.GetSurface()->shape.targetH);
    EXPECT_EQ((SurfaceRebuild{false, true, true, true}), external.GetSurface()->lastRebuild);
    // The request became the display's target: nothing more happens at the next present.
    manager.Present();
    EXPECT_EQ((SurfaceRebuild{false, true, true, true}), external.GetSurface()->lastRebuild);
    EXPECT_EQ(640u, external.GetSurface()->shape.targetW);
}

TEST(ScreenList, ConnectedScreensAreListedAfterTheMainOneAndObserved)
{
    // The list is shared by the whole process, so it is reset at both ends to keep this test and
    // others from seeing each other's screens.
    ios::ScreenList& list = ios::ScreenList::Shared();
    list.Reset();
    std::vector<std::string> heard;
    // The lambda holds the local vector by reference, so it must not be called once this test has
    // returned.
    list.SetObserver([&](ios::ScreenRecord& screen, bool connected) {
        heard.push_back(std::to_string(screen.number) + (connected ? " on" : " off"));
    });
    ios::ScreenRecord* tv = list.Connect(1280, 720);
    EXPECT_EQ(1, tv->number);
    EXPECT_EQ(2u, list.GetScreens().size());
    EXPECT_EQ(0, list.GetScreens().front()->number);
    // Number 0 is the main screen and can't be disconnected; 5 was never given out. Neither
    // reaches the observer, and nor does the repeated disconnection of 1 below.
    EXPECT_FALSE(list.Disconnect(0));
    EXPECT_FALSE(list.Disconnect(5));
    EXPECT_TRUE(list.Disconnect(1));
    EXPECT_FALSE(list.Disconnect(1));
    EXPECT_EQ(1u, list.GetScreens().size());
    EXPECT_EQ((std::vector<std::string>{"1 on", "1 off"}), heard);
    list.Reset();
}

namespace
{
// Wrappers as counted tokens.
struct CountingSurfaceEngine : ISurfaceEngine
{
    // Wrappers handed out and not yet destroyed. An update that passes its previous wrapper gets
    // the same one back and leaves the count alone, so zero at the end means none leaked.
    int live = 0;
    // Only the addresses matter, as non-null tokens. The index is the live count, so fewer than 16
    // may be live when another is made, and once all are destroyed the next is tokens[0] again.
    std::vector<int> tokens = std::vector<int>(16);
    void* CreateUpdateColorSurfaceGLES(int, void* previous, const SurfaceBufferDesc&) override { return Make(previous); }
    void* CreateUpdateDepthSurfaceGLES(int, void* previous, const SurfaceBufferDesc&) override { return Make(previous); }
    void DestroyColorSurfaceGLES(int, void* s) override { live -= s != nullptr ? 1 : 0; }
    void DestroyDepthSurfaceGLES(int, void* s) override { live -= s != nullptr ? 1 : 0; }
    void* Make(void* previous)
    {
        if (previous != nullptr)
            return previous;
        return &tokens[size_t(live++)];
    }
};
} // namespace

TEST(DisplayManager, AnExternalDisplayBuildsItsBuffersInAContextOfItsOwn)
{
    // The GL function table is a process-wide pointer, so it is put back on both ways out, the
    // skip and the normal end.
    gles::GLFunctions* previous = gles::gGL;
    gles::EGLContextHost host;
    if (!host.Create(3, 16, 16) || !gles::HasES3Functions(host.GetFunctions()))
    {
        gles::gGL = previous;
        GTEST_SKIP() << "no OpenGL ES 3 context";
    }
    EGLContexts contexts(host);
    CountingSurfaceEngine surfaces;
    DisplayGLES gl;
    gl.contexts = &contexts;
    gl.engine = &surfaces;
    gl.caps = QueryGLESCapabilities(kVeltoAPIOpenGLES3);
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    ios::ScreenRecord tv = MakeScreen(1, 1280, 720, 1);
    {
        // The inner block ends the manager while the contexts, the surface engine and the host it
        // uses still exist, and before the host is destroyed.
        DisplayManager manager(engine, {&main}, &main);
        // Set after the main display was registered and before the tv connects, so only the tv
        // gets a GL surface.
        manager.SetGLES(&gl);
        manager.ScreenDidConnect(&tv);
        int w = 0, h = 0;
        manager.GetSystemResolution(&tv, &w, &h);
        EXPECT_EQ(1280, w);
        EXPECT_EQ(720, h);
        const DisplaySurfaceGLES* surface = manager.GetDisplay(&tv)->GetSurfaceGLES();
        ASSERT_NE(nullptr, surface);
        // Its own context, sharing the data context's objects; the engine's context is current again.
        EXPECT_NE(nullptr, surface->context);
        EXPECT_NE(host.GetMainContext(), surface->context);
        EXPECT_EQ(host.GetMainContext(), gles::EGLContextHost::GetCurrentContext());
        // Framebuffer names are not shared between contexts, so this one means something only in
        // the surface's own context.
        EXPECT_NE(0u, surface->systemFB);
        void* color = nullptr;
        void* depth = nullptr;
        manager.GetRenderingBuffers(&tv, &color, &depth);
        EXPECT_EQ(surface->veltoColorBuffer, color);
        EXPECT_NE(nullptr, depth);
        EXPECT_EQ(2, surfaces.live);
        // A requested size applies after the display's present, in its own context.
        manager.SetRenderingResolution(&tv, 640, 360);
        manager.Present();
        // The surface pointer was fetched before the present: the resize changes the surface in
        // place. After the disconnection below it is no longer read.
        EXPECT_EQ(640u, surface->shape.targetW);
        EXPECT_NE(0u, surface->targetFB);
        EXPECT_EQ(host.GetMainContext(), gles::EGLContextHost::GetCurrentContext());
        // Gone: its wrappers and objects go with it.
        manager.ScreenDidDisconnect(&tv);
        EXPECT_EQ(0, surfaces.live);
        // The main display was registered before: it keeps the record of sizes only.
        manager.GetSystemResolution(&main, &w, &h);
        EXPECT_EQ(nullptr, manager.GetMainDisplay()->GetSurfaceGLES());

        // Before the contexts go every display lets its objects go; the engine stops rendering first.
        manager.ScreenDidConnect(&tv);
        manager.GetSystemResolution(&tv, &w, &h);
        EXPECT_EQ(2, surfaces.live);
        // Drops the "update list" entries of the connections so far, so that what follows is
        // compared with the calls of ReleaseGLES alone.
        engine.calls.clear();
        manager.ReleaseGLES();
        EXPECT_EQ(0, surfaces.live);
        EXPECT_EQ((std::vector<std::string>{"disable buffers"}), engine.calls);
        // The tv is still registered after the release, but a size query no longer builds a GL
        // surface for it.
        manager.GetSystemResolution(&tv, &w, &h);
        EXPECT_EQ(nullptr, manager.GetDisplay(&tv)->GetSurfaceGLES());
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), host.GetFunctions().glGetError());
    host.Destroy();
    gles::gGL = previous;
}

namespace
{
// The engine's Metal side: wrappers as tokens, the frame's command buffer from the main display's queue.
struct FrameSurfaceEngine : ISurfaceEngine
{
    std::vector<int> tokens = std::vector<int>(32);
    // Only ever grows, so each new wrapper has a token of its own, up to 32.
    int made = 0;
    // Must be set before a frame starts, because StartMetalFrame takes its command buffer from it.
    MTLCommandQueue* queue = nullptr;
    MTLCommandBuffer* buffer = nullptr;
    std::vector<unsigned> started, finished;
    void* Make(void* previous) { return previous != nullptr ? previous : &tokens[size_t(made++)]; }
    void* CreateExternalColorSurfaceMTL(void* p, void*, void*, const SurfaceBufferDesc&) override { return Make(p); }
    void* CreateExternalDepthSurfaceMTL(void* p, void*, void*, const SurfaceBufferDesc&) override { return Make(p); }
    void* CreateDummySurfaceMTL(void* p, bool, const SurfaceBufferDesc&) override { return Make(p); }
    void StartMetalFrame(unsigned frame, void*, void*) override
    {
        started.push_back(frame);
        buffer = queue->commandBuffer();
    }
    // Hands the buffer over and clears the field in one step, so CurrentCommandBufferMTL answers
    // null until the next frame starts.
    MTLCommandBuffer* PrepareEndMetalFrame() override { return std::exchange(buffer, nullptr); }
    void FinishedMetalFrame(unsigned frame) override { finished.push_back(frame); }
    MTLCommandBuffer* CurrentCommandBufferMTL() override { return buffer; }
};
} // namespace

TEST(DisplayManager, OnMetalEveryDisplayPresentsItsOwnDrawableInTheMainDisplaysFrame)
{
    NSRef<MTLDevice> device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    FrameSurfaceEngine surfaces;
    DisplayMetal metal;
    metal.device = device.get();
    metal.engine = &surfaces;
    RecordingEngine engine;
    ios::ScreenRecord main = MakeScreen(0, 320, 568, 2);
    ios::ScreenRecord tv = MakeScreen(1, 1280, 720, 1);
    // Metal is given to the constructor, so the main display gets a Metal surface as well as the
    // tv.
    DisplayManager manager(engine, {&main}, &main, kVeltoAPIMetal, true, &metal);
    manager.ScreenDidConnect(&tv);
    int w = 0, h = 0;
    manager.GetSystemResolution(&main, &w, &h);
    manager.GetSystemResolution(&tv, &w, &h);
    DisplaySurfaceMTL* mainSurface = manager.GetMainDisplay()->GetSurfaceMTL();
    DisplaySurfaceMTL* tvSurface = manager.GetDisplay(&tv)->GetSurfaceMTL();
    ASSERT_NE(nullptr, mainSurface);
    ASSERT_NE(nullptr, tvSurface);
    EXPECT_NE(mainSurface->layer.get(), tvSurface->layer.get());
    // The queue exists only once the size query has built the main surface, hence the order of
    // these steps.
    surfaces.queue = mainSurface->commandQueue.get();

    // The counter is process-wide and earlier frames may have moved it, so the test compares with
    // its value here: from 6, the frame must be 7.
    const uint32_t before = GetMetalFrameCounter();
    manager.PrepareFrameRendering();
    manager.StartFrameRendering();
    // Each display has a drawable of its own size for this frame.
    ASSERT_TRUE(mainSurface->drawable);
    ASSERT_TRUE(tvSurface->drawable);
    EXPECT_EQ(640u, mainSurface->drawable->texture()->width());
    EXPECT_EQ(1280u, tvSurface->drawable->texture()->width());
    // Kept aside because ending the frame empties the engine's own pointer, and the presented
    // drawables are read from it afterwards.
    MTLCommandBuffer* frame = surfaces.buffer;
    manager.Present();
    ASSERT_EQ(2u, frame->FakePresentedDrawables().size());
    // Both drawables are presented by the one command buffer, the main display's first. They are
    // compared before the teardown, which drops them from the surfaces.
    EXPECT_EQ(mainSurface->drawable.get(), frame->FakePresentedDrawables()[0].get());
    EXPECT_EQ(tvSurface->drawable.get(), frame->FakePresentedDrawables()[1].get());
    manager.TeardownRendering();
    EXPECT_FALSE(mainSurface->drawable);
    EXPECT_FALSE(tvSurface->drawable);
    EXPECT_EQ((std::vector<unsigned>{before + 1}), surfaces.started);
    // The fake device finishes its work when told to, and the frame is expected as finished, under
    // the number it started with, after that.
    device->FakeTimeline().CompleteAll();
    EXPECT_EQ((std::vector<unsigned>{before + 1}), surfaces.finished);
}
