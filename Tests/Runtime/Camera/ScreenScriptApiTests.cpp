// The script-facing Screen, Resolution, GL, Graphics, Gizmos and Display: the screen manager's size, the
// immediate-mode calls and their refused modes, the GUI texture draw, empty gizmos, and the display
// list with its displays-updated event as the shell's display list reaches it.
#include <cstring>

#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Tests/Runtime/Camera/CameraScriptFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Every test starts with a screen manager in place, an empty device call log and no platform event
// pending. The view state and the screen manager are globals, so SetUp records how it found them
// and TearDown puts them back.
class ScreenScriptApiTest : public CameraScriptFixture
{
protected:
    void SetUp() override
    {
        CameraScriptFixture::SetUp();
        m_SavedView = g_ViewInfo;
        // Read before InitScreenManager, because afterwards the pointer no longer tells who made
        // the manager. TearDown releases only one that this fixture made.
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        InitScreenManager();
        // Cleared after the base setup, so a test that expects an empty log sees only its own
        // calls.
        m_Device.ClearCallLog();
        iphone::DeliverPlatformEvents(); // nothing left marked by an earlier test
    }
    void TearDown() override
    {
        if (m_OwnsScreen)
            ReleaseScreenManager();
        g_ViewInfo = m_SavedView;
        CameraScriptFixture::TearDown();
    }

    // The display list the scripts see, as native pointers.
    std::vector<void*> DisplayPointers()
    {
        // Keeps the order of the script list, so comparing the result checks position as well as
        // content.
        std::vector<void*> out;
        for (auto& display : *api::Display::get_displays())
            out.push_back(display->nativeDisplay);
        return out;
    }

    ViewInfo m_SavedView;
    bool m_OwnsScreen = false;
};

// The handler is bound as a free function and has no object to count in. The value outlives a
// test, so a test that reads it sets it to zero first.
int s_DisplaysUpdated = 0;
void CountDisplaysUpdated()
{
    ++s_DisplaysUpdated;
}

TEST_F(ScreenScriptApiTest, ScreenSizeFollowsTheScreenManager)
{
    ViewInfo_OnBackbufferResized(320, 480);
    EXPECT_EQ(320, api::Screen::get_width());
    EXPECT_EQ(480, api::Screen::get_height());
    // A second, different size shows that width and height are read anew and not kept from the
    // first resize.
    ViewInfo_OnBackbufferResized(1024, 768);
    EXPECT_EQ(1024, api::Screen::get_width());
    EXPECT_EQ(768, api::Screen::get_height());
    EXPECT_EQ(GetScreenManager().GetDPI(), api::Screen::get_dpi());
}

// Before the shell makes its screen manager, scripts read a screen of no size and no density.
TEST_F(ScreenScriptApiTest, WithoutAScreenManagerTheScreenIsEmpty)
{
    // Releasing a manager that something else made would take it from the code that still uses it,
    // so the test runs only when the fixture made it.
    if (!m_OwnsScreen)
        GTEST_SKIP() << "the screen manager belongs to the program";
    const float savedDpi = ScreenManagerIPhone::GetDeviceDPI();
    // With a density known not to be zero, the 0 read after the release can come only from the
    // missing manager.
    ScreenManagerIPhone::SetDeviceDPI(326.0f);
    ViewInfo_OnBackbufferResized(320, 480);
    EXPECT_EQ(326.0f, api::Screen::get_dpi()) << "the device's density, as the shell reports it";
    ReleaseScreenManager();
    EXPECT_EQ(0, api::Screen::get_width());
    EXPECT_EQ(0, api::Screen::get_height());
    EXPECT_EQ(0.0f, api::Screen::get_dpi());
    // m_OwnsScreen is still true, so TearDown will release a manager; one is made again here for
    // it.
    InitScreenManager();
    ScreenManagerIPhone::SetDeviceDPI(savedDpi);
}

TEST_F(ScreenScriptApiTest, ResolutionCopiesAreIndependentValues)
{
    api::Resolution a = {};
    a.set_width(640);
    a.set_height(480);
    a.set_refreshRate(60);
    // The assignment copies the whole value: b takes height 480 and rate 60 from a, and setting
    // b's width to 800 leaves a's at 640.
    api::Resolution b = a;
    b.set_width(800);
    EXPECT_EQ(640, a.get_width());
    EXPECT_EQ(800, b.get_width());
    EXPECT_EQ(480, b.get_height());
    EXPECT_EQ(60, b.get_refreshRate());
}

TEST_F(ScreenScriptApiTest, GLBeginMapsTheFourModesAndRefusesEveryOther)
{
    // The script's mode number is on the left and the device's primitive on the right. The log
    // holds the primitive as an integer, so the expected line is built from the enumerator and not
    // from the mode.
    const std::pair<int32_t, GfxPrimitiveType> valid[] = {
        {1, kPrimitiveLines}, {4, kPrimitiveTriangles}, {5, kPrimitiveTriangleStripDeprecated}, {7, kPrimitiveQuads}};
    for (const auto& [mode, primitive] : valid)
    {
        // Emptied for each mode, so the comparisons below demand exactly one call of each kind per
        // mode.
        m_Device.ClearCallLog();
        api::GL::Begin(mode);
        api::GL::Color(api::Color(1.0f, 0.5f, 0.0f, 1.0f));
        api::GL::Vertex3(1.0f, 2.0f, 3.0f);
        api::GL::End();
        EXPECT_EQ((std::vector<std::string>{"ImmediateBegin " + std::to_string(int(primitive))}),
                  m_Device.GetCalls("ImmediateBegin"));
        EXPECT_EQ((std::vector<std::string>{"ImmediateColor 1 0.5 0 1"}), m_Device.GetCalls("ImmediateColor"));
        EXPECT_EQ((std::vector<std::string>{"ImmediateVertex 1 2 3"}), m_Device.GetCalls("ImmediateVertex"));
        EXPECT_EQ(1, m_Device.CountCalls("ImmediateEnd"));
    }
    m_Device.ClearCallLog();
    // 2, 3 and 6 fall in the gaps between the accepted numbers, 0 and 8 lie just outside them, and
    // -1 covers negatives.
    for (int32_t mode : {2, 3, 6, 0, 8, -1})
    {
        SCOPED_TRACE(mode);
        const std::string raised = ScriptExceptionOf([mode] { api::GL::Begin(mode); });
        EXPECT_NE(std::string::npos, raised.find(": Invalid mode for GL.Begin")) << raised;
    }
    // The refusal has to come before the device is touched: six refused calls leave no entry at
    // all.
    EXPECT_TRUE(m_Device.GetCallLog().empty());
}

TEST_F(ScreenScriptApiTest, GizmosDoNothingInThePlayer)
{
    api::Gizmos::set_color(api::Color(1, 0, 0, 1));
    api::Gizmos::DrawLine(api::Vector3(0, 0, 0), api::Vector3(1, 1, 1));
    api::Gizmos::DrawWireSphere(api::Vector3(0, 0, 0), 2.0f);
    api::Gizmos::DrawIcon(api::Vector3(0, 0, 0), zx::Str("icon.png"));
    EXPECT_TRUE(m_Device.GetCallLog().empty());
}

TEST_F(ScreenScriptApiTest, DrawTextureHandsItsArgumentsToTheGUITextureDraw)
{
    Texture2D* texture = Create<Texture2D>();
    // Value-initialised, so every field not set below is zero or null.
    api::InternalDrawTextureArguments arguments = {};
    arguments.screenRect = api::Rect(10, 20, 30, 40);
    arguments.texture = Handle<api::Texture>(texture);
    arguments.sourceRect = api::Rect(0, 0, 1, 1);
    arguments.leftBorder = 1;
    arguments.rightBorder = 2;
    arguments.topBorder = 3;
    arguments.bottomBorder = 4;
    arguments.color = api::Color32(10, 20, 30, 40);
    api::Graphics::DrawTexture(arguments);
    // Borders make the nine-slice grid: 16 vertices of 24 bytes, the first at the rectangle's top-left
    // (the texture's first row goes to y + height) with the source's first corner and the colour.
    const NullDynamicVBO& vbo = m_Device.GetNullDynamicVBO();
    ASSERT_EQ(16u, vbo.GetChunkVertexCount());
    // Nine cells of two triangles with three indices each: 9 * 2 * 3 = 54.
    EXPECT_EQ(54u, vbo.GetChunkIndexCount());
    EXPECT_EQ(24u, vbo.GetChunkStride());
    GUIVertex first;
    // Copied out as bytes, so the vertex data need not be aligned or typed as a GUIVertex.
    std::memcpy(&first, vbo.GetVertices().data(), sizeof(first));
    EXPECT_FLOAT_EQ(10.0f, first.position.x);
    // The rectangle's y of 20 plus its height of 40.
    EXPECT_FLOAT_EQ(60.0f, first.position.y);
    // Blue is 30 in the colour passed in; with red and blue swapped it would read 10.
    EXPECT_EQ(30, first.color.b);

    // A texture that is gone arrives as none: logged, not drawn.
    DestroyObjectHighLevel(texture);
    LogCapture log;
    // The arguments still hold the handle of the destroyed texture, so this call shows what a
    // stale handle turns into.
    api::Graphics::DrawTexture(arguments);
    EXPECT_EQ(1u, log.CountContaining("DrawGUITexture: texture is null"));
}

TEST_F(ScreenScriptApiTest, BeforeAnyScreenReportOnePlaceholderDisplayIsMain)
{
    EXPECT_EQ((std::vector<void*>{nullptr}), DisplayPointers());
    // Compares object identity: main has to be the very object in slot 0, not another display with
    // the same native pointer.
    EXPECT_EQ(api::Display::get_displays()->Data()[0].Get(), api::Display::get_main().Get());
    // The placeholder answers as the host's view; rendering and system extents are one query.
    ViewInfo_OnViewResized(300, 200, kPortrait);
    zx::Ref<api::Display> main = api::Display::get_main();
    EXPECT_EQ(300, main->get_systemWidth());
    EXPECT_EQ(200, main->get_systemHeight());
    EXPECT_EQ(main->get_systemWidth(), main->get_renderingWidth());
    EXPECT_EQ(main->get_systemHeight(), main->get_renderingHeight());
    // The buffer names no render texture, so its id is 0 and the surface pointer alone says what
    // it refers to.
    EXPECT_EQ(0, main->get_colorBuffer().m_RenderTextureInstanceID);
    EXPECT_EQ(static_cast<void*>(GetDefaultColorSurface()), main->get_colorBuffer().m_BufferPtr);
    EXPECT_EQ(static_cast<void*>(GetDefaultDepthSurface()), main->get_depthBuffer().m_BufferPtr);
    main->Activate();
}

TEST_F(ScreenScriptApiTest, RecreateDisplayListReplacesTheListAndMain)
{
    // Taken before the list is replaced, so the loop at the end can show that the old display
    // object is not reused.
    zx::Ref<api::Display> earlier = api::Display::get_main();
    // The test uses only the addresses, as two distinct native pointers.
    int screens[2];
    api::Display::RecreateDisplayList(zx::Array<void*>::From({&screens[0], &screens[1]}));
    EXPECT_EQ((std::vector<void*>{&screens[0], &screens[1]}), DisplayPointers());
    EXPECT_EQ(api::Display::get_displays()->Data()[0].Get(), api::Display::get_main().Get());
    for (auto& display : *api::Display::get_displays())
        EXPECT_NE(earlier.Get(), display.Get());
}

TEST_F(ScreenScriptApiTest, AnEmptyOrNullListRaisesAndKeepsTheListAndMainInStep)
{
    int screen = 0;
    // A valid list comes first, so the two failing calls have something they could damage.
    api::Display::RecreateDisplayList(zx::Array<void*>::From({&screen}));
    zx::Ref<api::Display> main = api::Display::get_main();
    // The text is cut to the length of the type name, 31 characters here and 29 below, so the
    // message after it does not matter.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ScriptExceptionOf([] { api::Display::RecreateDisplayList(zx::Array<void*>::New(0)); }).substr(0, 31));
    EXPECT_EQ("System.NullReferenceException",
              ScriptExceptionOf([] { api::Display::RecreateDisplayList(nullptr); }).substr(0, 29));
    EXPECT_EQ((std::vector<void*>{&screen}), DisplayPointers());
    EXPECT_EQ(main.Get(), api::Display::get_main().Get());
    EXPECT_EQ(main.Get(), api::Display::get_displays()->Data()[0].Get());
}

TEST_F(ScreenScriptApiTest, TheShellsListArrivesAtOnceAndItsEventOnceOnTheNextPass)
{
    s_DisplaysUpdated = 0;
    auto handler = api::DisplaysUpdatedDelegate::Bind<&CountDisplaysUpdated>();
    // Kept in a variable, because the same delegate is needed again to remove it.
    api::Display::add_onDisplaysUpdated(handler);
    VeltoUpdateDisplayList(nullptr);
    EXPECT_EQ((std::vector<void*>{iphone::GetHostDisplay()}), DisplayPointers());
    // The list has already changed while the handler has not run: the update only marks the event
    // as pending.
    EXPECT_EQ(0, s_DisplaysUpdated);
    EXPECT_TRUE(iphone::IsDisplaysUpdatedPending());
    // The player loop's platform-event step delivers it once.
    ASSERT_NE(nullptr, GetModuleHooks().playerLoop[kPlayerLoopHookDeliverPlatformEvents]);
    RunFrames(1);
    EXPECT_EQ(1, s_DisplaysUpdated);
    EXPECT_FALSE(iphone::IsDisplaysUpdatedPending());
    // The first pass cleared the mark, so a second pass must not call the handler again.
    RunFrames(1);
    EXPECT_EQ(1, s_DisplaysUpdated);
    api::Display::remove_onDisplaysUpdated(handler);
    // Marks the event once more. Delivering it directly must leave the count at 1, which shows
    // that the handler is really gone, and leaves nothing pending.
    VeltoUpdateDisplayList(nullptr);
    iphone::DeliverPlatformEvents();
    EXPECT_EQ(1, s_DisplaysUpdated);
    // The host display's rendering request reaches the main screen.
    api::Display::get_main()->SetRenderingResolution(160, 240);
    EXPECT_EQ(160, g_ViewInfo.requestedRenderingWidth);
    EXPECT_EQ(240, g_ViewInfo.requestedRenderingHeight);
}
} // namespace
