// The platform views drawn over a window's frame: the keyboard's field toolbar and the spinner land where
// their records say, nothing else of the frame changes, and the engine's cached GL state comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/NativeView.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/iOS/MediaReader.h"
#include "Platform/iOS/RunLoop.h"
#include "Tests/Support/PictureCompare.h"
#include "Tools/Player/PlayerOverlay.h"

namespace
{
// An ES 3 context, or an ES 2 one, made current for the drawing code.
bool OpenContext(gles::EGLContextHost& context)
{
    if (!context.Create(3, 16, 16) && !context.Create(2, 16, 16))
        return false;
    gles::gGL = &context.GetFunctions();
    return true;
}

// Draws into `target` from now on, over its whole w x h, cleared to a dark red (51, 0, 0).
void ClearTarget(const gles::GLFunctions& gl, const gles::ShellFramebuffer& target, int w, int h)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.GetFramebuffer());
    gl.glViewport(0, 0, w, h);
    gl.glClearColor(0.2f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
}

// The bound w x h frame read back, and kept as a picture under `name` for a look.
picture::Image ReadFrame(const gles::GLFunctions& gl, int w, int h, const std::string& name)
{
    picture::Image frame(w, h);
    gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    picture::WritePNG(picture::OutputFolder() + "/" + name, frame);
    return frame;
}

// A pixel's red, green and blue, its row counted from the top (the read-back rows go bottom up).
std::vector<int> RGBFromTop(const picture::Image& frame, int x, int yFromTop)
{
    const uint8_t* p = frame.At(x, frame.height - 1 - yFromTop);
    return std::vector<int>{p[0], p[1], p[2]};
}

class PlayerOverlayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Reset();
        HideActivityIndicator();
        m_PreviousGL = gles::gGL;
    }
    void TearDown() override
    {
        KeyboardDelegate::Reset();
        HideActivityIndicator();
        gles::gGL = m_PreviousGL;
    }
    gles::GLFunctions* m_PreviousGL = nullptr;
};

TEST_F(PlayerOverlayTest, TheFieldToolbarAndTheSpinnerAreDrawnOverTheFrameAndTheStateComesBack)
{
    // A 160 x 320-point view shown at 2 pixels a point.
    const int w = 320, h = 640;
    gles::EGLContextHost context;
    if (!OpenContext(context))
        GTEST_SKIP() << "no OpenGL ES context: " << context.GetLastError();
    const gles::GLFunctions& gl = *gles::gGL;
    gles::ShellFramebuffer target;
    ASSERT_TRUE(target.Create(w, h, gles::ShellFramebuffer::kRGBA8, 1));
    ClearTarget(gl, target, w, h);
    // What the engine left: scissor on over a corner, blue writes masked.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(1, 2, 3, 4);
    gl.glColorMask(1, 1, 0, 1);

    UIViewRecord view{160.0f, 320.0f};
    ios::RunLoop loop;
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    keyboard.SetEnvironment(&view, 163.0f, 0.0f, 100.0f, &loop);
    VeltoKeyboard_Show(0, true, false, false, false, "hi", "");
    loop.RunOnce();
    loop.RunOnce();
    ASSERT_EQ(keyboard.FieldToolbar().frame, (KeyboardRect{0, 172, 160, 48}));
    ShowActivityIndicator(&view, kActivityIndicatorWhiteLarge, 2.0f);
    const std::vector<OverlayRect> rects = CollectShellOverlay(0, 160.0f, 320.0f);
    DrawOverlay(gl, rects, 160.0f, 320.0f, w, h);

    GLint scissorOn = 0, box[4] = {}, mask[4] = {};
    gl.glGetIntegerv(GL_SCISSOR_TEST, &scissorOn);
    gl.glGetIntegerv(GL_SCISSOR_BOX, box);
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(1, scissorOn);
    EXPECT_EQ((std::vector<GLint>{1, 2, 3, 4}), std::vector<GLint>(box, box + 4));
    EXPECT_EQ((std::vector<GLint>{1, 1, 0, 1}), std::vector<GLint>(mask, mask + 4));
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(1, 1, 1, 1);

    const picture::Image frame = ReadFrame(gl, w, h, "player-overlay.png");
    // Pixels bottom up: the toolbar spans points 172-220, pixels 344-440 from the top; the field (6 points
    // wide beside the buttons' 154) starts 6 points in.
    const auto at = [&](int x, int yFromTop) { return RGBFromTop(frame, x, yFromTop); };
    EXPECT_EQ(at(2, 350), (std::vector<int>{209, 212, 219})) << "toolbar";
    EXPECT_EQ(at(16, 392), (std::vector<int>{255, 255, 255})) << "field";
    EXPECT_EQ(at(2, 342), (std::vector<int>{51, 0, 0})) << "above the toolbar";
    EXPECT_EQ(at(2, 460), (std::vector<int>{51, 0, 0})) << "the keyboard's place";
    // The spinner round the view's centre (160, 320 pixels): the lit spoke straight up, 28 pixels out.
    EXPECT_EQ(at(160, 320 - 28), (std::vector<int>{255, 255, 255})) << "lit spoke";
    EXPECT_EQ(at(160, 320), (std::vector<int>{51, 0, 0})) << "the centre";
    target.Destroy();
    context.Destroy();
}

TEST_F(PlayerOverlayTest, AShownGameCenterScreenCoversTheViewUntilDismissed)
{
    EXPECT_TRUE(CollectShellOverlay(0, 160.0f, 320.0f).empty());
    bool finished = false;
    services::GameCenter::Get().ShowLeaderboardScreen("board", 2, [&finished] { finished = true; });
    const std::vector<OverlayRect> rects = CollectShellOverlay(0, 160.0f, 320.0f);
    services::GameCenter::Get().DismissScreen();
    const bool afterDismiss = CollectShellOverlay(0, 160.0f, 320.0f).empty();
    services::GameCenter::Get().Reset();
    ASSERT_FALSE(rects.empty());
    // The first rectangle is the sheet over the whole view; the rest lie inside it.
    EXPECT_EQ(0.0f, rects[0].x);
    EXPECT_EQ(0.0f, rects[0].y);
    EXPECT_EQ(160.0f, rects[0].width);
    EXPECT_EQ(320.0f, rects[0].height);
    for (const OverlayRect& rect : rects)
        EXPECT_LE(rect.y + rect.height, 320.0f);
    EXPECT_TRUE(afterDismiss);
}

TEST_F(PlayerOverlayTest, TheTitleCarriesTheRequestsTextAndSecureTextAsStars)
{
    EXPECT_EQ(OverlayWindowTitle(), "velto-player");
    UIViewRecord view{160.0f, 240.0f};
    ios::RunLoop loop;
    KeyboardDelegate::Instance().SetEnvironment(&view, 163.0f, 0.0f, 100.0f, &loop);
    VeltoKeyboard_Show(0, true, false, false, false, "h\xC3\xA9", "");
    EXPECT_EQ(OverlayWindowTitle(), "velto-player: h\xC3\xA9");
    VeltoKeyboard_Show(0, true, false, true, false, "h\xC3\xA9", "");
    EXPECT_EQ(OverlayWindowTitle(), "velto-player: **");
    VeltoKeyboard_Hide();
    EXPECT_EQ(OverlayWindowTitle(), "velto-player");
}
} // namespace

namespace
{
// A 4 x 2 frame fitted into a 64 x 64 target: 64 x 32 centred, its top row at the top, the background around.
TEST_F(PlayerOverlayTest, AMovieFrameIsFittedOverItsBackground)
{
    gles::EGLContextHost context;
    if (!context.Create(3, 16, 16) || !gles::HasES3Functions(context.GetFunctions()))
        GTEST_SKIP() << "no OpenGL ES 3 context";
    gles::gGL = &context.GetFunctions();
    const gles::GLFunctions& gl = *gles::gGL;
    gles::ShellFramebuffer target;
    ASSERT_TRUE(target.Create(64, 64, gles::ShellFramebuffer::kRGBA8, 1));
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.GetFramebuffer());
    ios::MediaFrame frame;
    frame.width = 4;
    frame.height = 2;
    // BGRA: the top row blue, the bottom row red.
    for (int i = 0; i < 8; ++i)
    {
        const bool top = i < 4;
        frame.pixels.insert(frame.pixels.end(), {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255), 255});
    }
    const float background[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    DrawMovieFrame(gl, frame, background, 64, 64);
    GLint bound = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(target.GetFramebuffer()), bound);
    const picture::Image shown = ReadFrame(gl, 64, 64, "player-movie-frame.png");
    const auto at = [&](int x, int yFromTop) { return RGBFromTop(shown, x, yFromTop); };
    EXPECT_EQ(at(32, 4), (std::vector<int>{0, 255, 0})) << "background above";
    EXPECT_EQ(at(32, 20), (std::vector<int>{0, 0, 255})) << "top row";
    EXPECT_EQ(at(32, 43), (std::vector<int>{255, 0, 0})) << "bottom row";
    EXPECT_EQ(at(32, 60), (std::vector<int>{0, 255, 0})) << "background below";
    target.Destroy();
    context.Destroy();
}
} // namespace

TEST_F(PlayerOverlayTest, APopUpShowsUntilDismissedAndTheGamesBannersTakeTheTouchesTheyCover)
{
    services::ResetPopUps();
    EXPECT_FALSE(ShellOverlayTakesTouch(10.0f, 10.0f));
    services::ShowPopUp("Error", "Store is unavailable now.");
    const std::vector<OverlayRect> shown = CollectShellOverlay(0, 320.0f, 568.0f);
    EXPECT_TRUE(ShellOverlayTakesTouch(10.0f, 10.0f)) << "any click closes it";
    ASSERT_EQ(3u, shown.size());
    EXPECT_FLOAT_EQ(25.0f, shown[0].x);
    EXPECT_FLOAT_EQ(224.0f, shown[0].y);
    EXPECT_TRUE(services::DismissPopUp());
    EXPECT_TRUE(CollectShellOverlay(0, 320.0f, 568.0f).empty());
    services::ResetPopUps();

    services::AdBannerView banner(services::kAdBannerTypeBanner);
    banner.network = "native";
    banner.bounds = {320.0f, 50.0f};
    banner.centerX = 160.0f;
    banner.centerY = 543.0f;
    EXPECT_TRUE(ShellOverlayTakesTouch(5.0f, 520.0f));
    EXPECT_FALSE(ShellOverlayTakesTouch(5.0f, 510.0f));
    banner.hidden = true;
    EXPECT_FALSE(ShellOverlayTakesTouch(5.0f, 520.0f));
    // The engine's own banner views report their touches to the scripts.
    banner.hidden = false;
    banner.network.clear();
    EXPECT_FALSE(ShellOverlayTakesTouch(5.0f, 520.0f));
}

TEST_F(PlayerOverlayTest, TheShellsNativeViewsShowAtTheirPlaceWhileMostlyOpaque)
{
    ResetNativeOverlay();
    auto panel = NativeView::Make(NativeViewKind::kView, "panel", 10.0f, 20.0f, 100.0f, 50.0f);
    panel->background[3] = 1.0f;
    auto button = NativeView::Make(NativeViewKind::kButton, "button", 5.0f, 5.0f, 20.0f, 10.0f);
    auto image = std::make_shared<NativeImage>();
    *image = NativeImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    button->image = image;
    auto hidden = NativeView::Make(NativeViewKind::kView, "hidden", 0.0f, 0.0f, 5.0f, 5.0f);
    hidden->background[3] = 1.0f;
    hidden->hidden = true;
    panel->AddSubview(button);
    panel->AddSubview(hidden);
    NativeOverlayRoot().AddSubview(panel);
    const std::vector<OverlayRect> rects = CollectShellOverlay(0, 320.0f, 568.0f);
    ASSERT_EQ(2u, rects.size());
    EXPECT_FLOAT_EQ(10.0f, rects[0].x);
    EXPECT_FLOAT_EQ(0.0f, rects[0].r);
    EXPECT_FLOAT_EQ(15.0f, rects[1].x) << "in its superview's points";
    EXPECT_FLOAT_EQ(25.0f, rects[1].y);
    EXPECT_FLOAT_EQ(0.5f, rects[1].r) << "the image's mean colour";
    EXPECT_FLOAT_EQ(0.5f, rects[1].b);
    panel->alpha = 0.4f;
    EXPECT_TRUE(CollectShellOverlay(0, 320.0f, 568.0f).empty()) << "faded below a half";
    ResetNativeOverlay();
}

TEST_F(PlayerOverlayTest, ThePopUpAndTheBannerStripAreDrawnOverTheFrame)
{
    // A 320 x 568-point view at one pixel a point.
    const int w = 320, h = 568;
    gles::EGLContextHost context;
    if (!OpenContext(context))
        GTEST_SKIP() << "no OpenGL ES context: " << context.GetLastError();
    const gles::GLFunctions& gl = *gles::gGL;
    gles::ShellFramebuffer target;
    ASSERT_TRUE(target.Create(w, h, gles::ShellFramebuffer::kRGBA8, 1));
    ClearTarget(gl, target, w, h);

    services::ResetPopUps();
    services::ShowPopUp("Error", "Log into Game Center to see the leaderboard.");
    services::AdBannerView banner(services::kAdBannerTypeBanner);
    banner.network = "native";
    banner.bounds = {320.0f, 50.0f};
    banner.centerX = 160.0f;
    banner.centerY = 543.0f;
    banner.Load();
    DrawOverlay(gl, CollectShellOverlay(0, 320.0f, 568.0f), 320.0f, 568.0f, w, h);
    services::ResetPopUps();

    const picture::Image frame = ReadFrame(gl, w, h, "player-overlay-popup.png");
    const auto at = [&](int x, int yFromTop) { return RGBFromTop(frame, x, yFromTop); };
    // The pop-up: 270 x 120 points in the middle (25..295, 224..344), grey title band, blue button band.
    EXPECT_EQ(at(30, 230), (std::vector<int>{191, 191, 199})) << "title band";
    EXPECT_EQ(at(160, 280), (std::vector<int>{247, 247, 247})) << "message";
    EXPECT_EQ(at(160, 330), (std::vector<int>{0, 122, 255})) << "button";
    EXPECT_EQ(at(20, 280), (std::vector<int>{51, 0, 0})) << "beside it";
    // The loaded banner: the bottom 50 points, full width, dark blue with its lighter band.
    EXPECT_EQ(at(300, 520), (std::vector<int>{13, 26, 115})) << "banner";
    EXPECT_EQ(at(20, 540), (std::vector<int>{153, 191, 255})) << "banner band";
    EXPECT_EQ(at(160, 515), (std::vector<int>{51, 0, 0})) << "above the banner";
    target.Destroy();
    context.Destroy();
}
