// The share capture's buffer choice: captures alternate between the two render textures, the share
// picture is the newest of them, and the overlay pass leaves the buffers as they are. The camera's
// finished frame is handed over as the engine's message would.
#include "Tests/Game/PlayFixture.h"

#include "Game/Screens/Screenshot.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/RenderTextureCaps.h"

namespace
{
using game::Screenshot;

// Checks which of two render textures the screenshot script draws into and which one it offers for
// sharing. Take stamps the current buffer with the game time and switches the capture camera on;
// the end of that camera's frame switches it off and turns it to the other buffer. PatchWithScore
// picks a buffer by the stamps, aims the overlay camera at it and the capture camera at the other.
// Both static calls go through Screenshot::This, so a script must have started first. The checks
// read targets, stamps, surfaces and camera settings, not pixels.
class ScreenshotTest : public PlayFixture
{
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        Ref<api::GameObject> overlay = NewObject("Overlay Camera");
        // Made before InactiveShot is called, which hands this camera to the script.
        m_Overlay = overlay->AddComponent<api::Camera>();
        overlay->SetActive(true);
        Ref<api::GameObject> go;
        m_Shot = InactiveShot(go, &m_Capture);
        m_Shot->material = zx::New<api::Material>(zx::Str(
            "Shader \"Play/Share\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }"));
        go->SetActive(true);
        RunFrames(1);
    }
    void TearDown() override
    {
        // These references are let go before the base fixture's own teardown, so none of them
        // outlives it.
        m_Shot = nullptr;
        m_Capture = nullptr;
        m_Overlay = nullptr;
        PlayFixture::TearDown();
    }
    // A capture camera with its script and two 32 x 24 buffers, not yet active.
    Ref<Screenshot> InactiveShot(Ref<api::GameObject>& go, Ref<api::Camera>* camera = nullptr)
    {
        // Both parameters are outputs, and camera may be null. The caller activates go afterwards,
        // when the buffers are in place, because the script aims its camera at rt1 as it starts.
        go = NewObject("Capture Camera");
        Ref<api::Camera> made = go->AddComponent<api::Camera>();
        if (camera != nullptr)
            *camera = made;
        Ref<Screenshot> shot = Script<Screenshot>(go, "Screenshot");
        shot->uiCamera = m_Overlay;
        shot->rt1 = Target(32, 24);
        shot->rt2 = Target(32, 24);
        return shot;
    }
    Ref<api::RenderTexture> Target(int width, int height)
    {
        RenderTexture* texture = Create<RenderTexture>();
        // Only the size is set here. The surface comes with Create, which lets the tests below
        // tell who made it.
        texture->SetWidth(width);
        texture->SetHeight(height);
        return Ref<api::RenderTexture>(static_cast<api::RenderTexture*>(Scripting::ScriptingWrapperFor(texture)));
    }
    // One frame in which the capture camera renders, when it is enabled.
    void Frame()
    {
        RunFrames(1);
        // A disabled camera renders nothing, so calling this regardless would report a finished
        // frame that never was.
        if (m_Capture->get_enabled())
            m_Shot->OnPostRender();
    }

    Ref<api::Camera> m_Overlay;
    Ref<api::Camera> m_Capture;
    Ref<Screenshot> m_Shot;
};

TEST_F(ScreenshotTest, StartAimsAtTheFirstBufferAndSwitchesEverythingOff)
{
    EXPECT_EQ(m_Shot, Screenshot::This);
    EXPECT_EQ(m_Shot->rt1, m_Capture->get_targetTexture());
    EXPECT_FALSE(m_Shot->get_enabled());
    EXPECT_FALSE(m_Capture->get_enabled());
    EXPECT_FALSE(m_Overlay->get_enabled());
    EXPECT_EQ(32, m_Shot->capture->get_width());
    EXPECT_EQ(24, m_Shot->capture->get_height());
}

TEST_F(ScreenshotTest, BothBuffersGetTheirSurfacesAsTheSceneStarts)
{
    // Declared first and therefore destroyed last, the caps outlive the camera made below. A new
    // camera is used because the fixture's script had already started before them.
    const testsupport::ScopedRenderTextureCaps caps;
    Ref<api::GameObject> go;
    Ref<Screenshot> shot = InactiveShot(go);
    EXPECT_FALSE(shot->rt1->IsCreated());
    go->SetActive(true);
    RunFrames(1);
    // Made before any capture, so that the first two captures' frames only draw.
    EXPECT_TRUE(shot->rt1->IsCreated());
    EXPECT_TRUE(shot->rt2->IsCreated());
}

// A reloaded scene finds its buffers made: they keep their surfaces, and with them the last pictures.
TEST_F(ScreenshotTest, BuffersMadeBeforeTheSceneStartsKeepTheirSurfaces)
{
    const testsupport::ScopedRenderTextureCaps caps;
    Ref<api::GameObject> go;
    Ref<Screenshot> shot = InactiveShot(go);
    std::vector<RenderSurfaceHandle> surfaces;
    for (const Ref<api::RenderTexture>& buffer : {shot->rt1, shot->rt2})
    {
        auto* native = static_cast<RenderTexture*>(Scripting::GetCachedPtrFromScriptingWrapper(buffer.GetObject()));
        // Stops the test if creation fails, since two missing surfaces could compare equal and
        // prove nothing.
        ASSERT_TRUE(native->Create());
        surfaces.push_back(native->GetColorSurfaceHandle());
    }
    go->SetActive(true);
    RunFrames(1);
    for (size_t i = 0; i < 2; ++i)
    {
        const Ref<api::RenderTexture>& buffer = i == 0 ? shot->rt1 : shot->rt2;
        auto* native = static_cast<RenderTexture*>(Scripting::GetCachedPtrFromScriptingWrapper(buffer.GetObject()));
        // Compared by identity: a surface released and made again would have the same size but not
        // the old picture.
        EXPECT_EQ(surfaces[i].object, native->GetColorSurfaceHandle().object) << i;
    }
}

TEST_F(ScreenshotTest, WithNoCaptureTheSharePictureIsTheFirstBuffer)
{
    // No Take came before. The capture camera moves on to the second buffer, so the next capture
    // cannot draw over the picture being shared.
    Screenshot::PatchWithScore();
    EXPECT_EQ(m_Shot->rt1, m_Shot->finalRT);
    EXPECT_EQ(m_Shot->rt1, m_Overlay->get_targetTexture());
    EXPECT_EQ(m_Shot->rt2, m_Capture->get_targetTexture());
    EXPECT_EQ(m_Shot->rt1, m_Shot->material->get_mainTexture());
}

TEST_F(ScreenshotTest, CapturesAlternateAndTheNewestBecomesTheSharePicture)
{
    Screenshot::Take();
    EXPECT_TRUE(m_Capture->get_enabled());
    // The stamp is set when the capture is requested, before its frame is drawn.
    EXPECT_FLOAT_EQ(GameTime(), m_Shot->rt1Time);
    Frame();
    EXPECT_FALSE(m_Capture->get_enabled());
    EXPECT_EQ(m_Shot->rt2, m_Capture->get_targetTexture());
    // The capture camera is off, so this frame only moves the game time on.
    Frame();
    Screenshot::Take();
    EXPECT_FLOAT_EQ(GameTime(), m_Shot->rt2Time);
    EXPECT_GT(m_Shot->rt2Time, m_Shot->rt1Time);
    Frame();
    EXPECT_EQ(m_Shot->rt1, m_Capture->get_targetTexture());

    Screenshot::PatchWithScore();
    EXPECT_EQ(m_Shot->rt2, m_Shot->finalRT);
    EXPECT_TRUE(m_Overlay->get_enabled());
    EXPECT_TRUE(m_Capture->get_enabled());
    EXPECT_EQ(m_Shot->rt2, m_Overlay->get_targetTexture());
    EXPECT_EQ(m_Shot->rt1, m_Capture->get_targetTexture());
    // The overlay frame: both cameras go off and the buffers stay.
    Frame();
    // Unlike the end of a capture, the end of this frame swaps nothing: the capture camera still
    // aims at rt1.
    EXPECT_FALSE(m_Shot->waitForUi);
    EXPECT_FALSE(m_Overlay->get_enabled());
    EXPECT_FALSE(m_Capture->get_enabled());
    EXPECT_EQ(m_Shot->rt1, m_Capture->get_targetTexture());
    EXPECT_EQ(m_Shot->rt2, m_Shot->finalRT);
}

TEST_F(ScreenshotTest, TheOverlayFramesCaptureCameraDrawsNothingAndThenDrawsAsBefore)
{
    // Both values differ from the 0 and Nothing of the overlay frame, so a restored setting can be
    // told from a blanked one.
    m_Capture->set_cullingMask(0x55);
    m_Capture->set_clearFlags(api::CameraClearFlags::SolidColor);
    Screenshot::PatchWithScore();
    // It renders only for its end-of-frame message: no layer, no clear.
    EXPECT_TRUE(m_Capture->get_enabled());
    EXPECT_EQ(0, m_Capture->get_cullingMask());
    EXPECT_EQ(api::CameraClearFlags::Nothing, m_Capture->get_clearFlags());
    // A second request before the frame ends must not save the blanked settings as the ones to
    // bring back, or the camera would go on drawing nothing.
    Screenshot::PatchWithScore();
    Frame();
    EXPECT_EQ(0x55, m_Capture->get_cullingMask());
    EXPECT_EQ(api::CameraClearFlags::SolidColor, m_Capture->get_clearFlags());

    // A capture asked for in the overlay frame draws the play field.
    Screenshot::PatchWithScore();
    // Take brings the settings back at once, without waiting for the frame to end, and the end of
    // the frame then leaves them as they are.
    Screenshot::Take();
    EXPECT_EQ(0x55, m_Capture->get_cullingMask());
    EXPECT_EQ(api::CameraClearFlags::SolidColor, m_Capture->get_clearFlags());
    Frame();
    EXPECT_EQ(0x55, m_Capture->get_cullingMask());
    EXPECT_EQ(api::CameraClearFlags::SolidColor, m_Capture->get_clearFlags());
}

TEST_F(ScreenshotTest, TheLaterStampWinsAndEqualStampsChooseTheSecondBuffer)
{
    struct Case
    {
        float t1, t2;
        // A stamp of -1 is an exception to the later one winning: -1 and 3 choose the first buffer
        // although 3 is later. Otherwise the first buffer needs a strictly later stamp, as 5 over
        // 3, and 4 against 4 goes to the second.
        bool first;
    } cases[] = {{-1.0f, 3.0f, true}, {3.0f, -1.0f, true}, {5.0f, 3.0f, true}, {3.0f, 5.0f, false}, {4.0f, 4.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.t1 << " " << c.t2);
        m_Shot->rt1Time = c.t1;
        m_Shot->rt2Time = c.t2;
        // No frame runs between the cases, so each request has to choose afresh from the stamps
        // and replace the picture chosen before.
        Screenshot::PatchWithScore();
        EXPECT_EQ(c.first ? m_Shot->rt1 : m_Shot->rt2, m_Shot->finalRT);
    }
}

TEST_F(ScreenshotTest, WithoutACaptureCameraTheRequestsDoNothing)
{
    // With the static reference gone, both calls must return without touching the script, which
    // still exists. finalRT is still null because this test has chosen no picture.
    Screenshot::This = nullptr;
    Screenshot::Take();
    Screenshot::PatchWithScore();
    EXPECT_FALSE(m_Capture->get_enabled());
    EXPECT_TRUE(m_Shot->finalRT.IsNull());
}

} // namespace
