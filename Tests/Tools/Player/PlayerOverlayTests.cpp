// The platform views drawn over a window's frame: the keyboard's field toolbar and the spinner land where
// their records say, nothing else of the frame changes, and the engine's cached GL state comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <unistd.h>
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
#include "Platform/Services/Sharing.h"
#include "Platform/iOS/MediaReader.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Support/PictureCompare.h"
#include "Tests/Tools/Player/ScreenshotReader.h"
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

// Why no words can be drawn here (no system font, no context), or empty with `context` current.
std::string WhyWordsCannotBeDrawn(gles::EGLContextHost& context)
{
    if (!HasOverlayFont())
        return "no system font";
    return OpenContext(context) ? std::string() : "no OpenGL ES context: " + context.GetLastError();
}

// Draws into `target` from now on, over its whole w x h, cleared to a dark red (51, 0, 0).
// A native banner of 320 x 50 points along the bottom of a 320 x 568-point view.
void PlaceBottomBanner(services::AdBannerView& banner)
{
    banner.network = "native";
    banner.bounds = {320.0f, 50.0f};
    banner.centerX = 160.0f;
    banner.centerY = 543.0f;
}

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
    // A tall frame (2 x 4, the left column blue, the right red) is fitted by its height, centred across.
    frame.width = 2;
    frame.height = 4;
    frame.pixels.clear();
    for (int i = 0; i < 8; ++i)
        frame.pixels.insert(frame.pixels.end(), {uint8_t(i % 2 == 0 ? 255 : 0), 0, uint8_t(i % 2 == 0 ? 0 : 255), 255});
    DrawMovieFrame(gl, frame, background, 64, 64);
    const picture::Image tall = ReadFrame(gl, 64, 64, "player-movie-frame-tall.png");
    EXPECT_EQ(RGBFromTop(tall, 8, 32), (std::vector<int>{0, 255, 0})) << "background left";
    EXPECT_EQ(RGBFromTop(tall, 20, 32), (std::vector<int>{0, 0, 255})) << "left column";
    EXPECT_EQ(RGBFromTop(tall, 44, 32), (std::vector<int>{255, 0, 0})) << "right column";
    EXPECT_EQ(RGBFromTop(tall, 56, 32), (std::vector<int>{0, 255, 0})) << "background right";
    target.Destroy();
    context.Destroy();
}
} // namespace

TEST_F(PlayerOverlayTest, TheAlertTakesEveryTouchAndClosesOnlyAtItsButtonAndTheGamesBannersTakeTheirs)
{
    services::ResetPopUps();
    EXPECT_EQ(ShellTouch::kPasses, ShellOverlayTouch(10.0f, 10.0f, 320.0f, 568.0f));
    services::ShowPopUp("Error", "Store is unavailable now.");
    const std::vector<OverlayRect> shown = CollectShellOverlay(0, 320.0f, 568.0f);
    ASSERT_EQ(4u, shown.size());
    // The box 270 wide in the middle; the title, the message and the button carry their words.
    EXPECT_FLOAT_EQ(25.0f, shown[0].x);
    EXPECT_FLOAT_EQ(224.0f, shown[0].y);
    EXPECT_EQ("Error", shown[1].text);
    EXPECT_EQ("Store is unavailable now.", shown[2].text);
    EXPECT_EQ("OK", shown[3].text);
    const OverlayRect& button = shown[3];
    struct Case
    {
        float x, y;
        ShellTouch touch;
    };
    for (const Case& c : {Case{10.0f, 10.0f, ShellTouch::kSwallowed}, Case{160.0f, 240.0f, ShellTouch::kSwallowed},
                          Case{button.x + 1.0f, button.y + 1.0f, ShellTouch::kClosesPopUp},
                          Case{button.x + button.width - 1.0f, button.y + button.height - 1.0f, ShellTouch::kClosesPopUp},
                          Case{button.x - 1.0f, button.y + 1.0f, ShellTouch::kSwallowed},
                          Case{button.x + 1.0f, button.y - 1.0f, ShellTouch::kSwallowed}})
        EXPECT_EQ(c.touch, ShellOverlayTouch(c.x, c.y, 320.0f, 568.0f)) << c.x << " " << c.y;
    EXPECT_TRUE(services::DismissPopUp());
    EXPECT_TRUE(CollectShellOverlay(0, 320.0f, 568.0f).empty());
    services::ResetPopUps();

    services::GameCenter::Get().ShowAchievementsScreen([] {});
    EXPECT_EQ(ShellTouch::kClosesScreen, ShellOverlayTouch(10.0f, 300.0f, 320.0f, 568.0f));
    services::GameCenter::Get().Reset();

    services::AdBannerView banner(services::kAdBannerTypeBanner);
    PlaceBottomBanner(banner);
    EXPECT_EQ(ShellTouch::kSwallowed, ShellOverlayTouch(5.0f, 520.0f, 320.0f, 568.0f));
    EXPECT_EQ(ShellTouch::kPasses, ShellOverlayTouch(5.0f, 510.0f, 320.0f, 568.0f));
    banner.hidden = true;
    EXPECT_EQ(ShellTouch::kPasses, ShellOverlayTouch(5.0f, 520.0f, 320.0f, 568.0f));
    // The engine's own banner views report their touches to the scripts.
    banner.hidden = false;
    banner.network.clear();
    EXPECT_EQ(ShellTouch::kPasses, ShellOverlayTouch(5.0f, 520.0f, 320.0f, 568.0f));
}

// A question's buttons share the alert's bottom row, a point apart, the last in bold: each touch answers with
// the button under it. The share sheet is modal and closes at its Close button only; an interstitial closes
// at its close mark only.
TEST_F(PlayerOverlayTest, AQuestionsButtonsTheShareSheetsCloseAndTheInterstitialsMarkEachTakeTheirTouches)
{
    services::ResetPopUps();
    services::ShowQuestion("Confirm Your In-App Purchase", "Do you want to buy one No ads for $0.99?",
                           {"Cancel", "Buy"}, nullptr);
    const std::vector<OverlayRect> shown = CollectShellOverlay(0, 320.0f, 568.0f);
    ASSERT_EQ(5u, shown.size());
    const OverlayRect &cancel = shown[3], &buy = shown[4];
    EXPECT_EQ("Cancel", cancel.text);
    EXPECT_EQ("Buy", buy.text);
    EXPECT_FALSE(cancel.style.bold);
    EXPECT_TRUE(buy.style.bold);
    EXPECT_FLOAT_EQ(25.0f, cancel.x);
    EXPECT_FLOAT_EQ(cancel.width, buy.width);
    EXPECT_FLOAT_EQ(295.0f, buy.x + buy.width);
    EXPECT_FLOAT_EQ(cancel.x + cancel.width + 1.0f, buy.x);
    struct Case
    {
        float x;
        size_t button;
    };
    for (const Case& c : {Case{cancel.x + 1.0f, 0}, Case{cancel.x + cancel.width - 0.5f, 0},
                          Case{buy.x + 0.5f, 1}, Case{buy.x + buy.width - 1.0f, 1}})
    {
        size_t button = 9;
        EXPECT_EQ(ShellTouch::kClosesPopUp, ShellOverlayTouch(c.x, buy.y + 5.0f, 320.0f, 568.0f, &button)) << c.x;
        EXPECT_EQ(c.button, button) << c.x;
    }
    services::ResetPopUps();

    // The sheet's Close button spans its bottom, 16 points in from each side and from the bottom edge.
    const std::string home = ::testing::TempDir() + "velto-overlay-share-" + std::to_string(::getpid());
    const std::string previousHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(home);
    services::ResetSharing();
    ASSERT_TRUE(services::ShareMedia("I scored 12 points", {}));
    const std::vector<OverlayRect> sheet = CollectShellOverlay(0, 320.0f, 568.0f);
    ASSERT_FALSE(sheet.empty());
    const OverlayRect& close = sheet.back();
    EXPECT_EQ("Close", close.text);
    EXPECT_FLOAT_EQ(16.0f, close.x);
    EXPECT_FLOAT_EQ(552.0f, close.y + close.height);
    EXPECT_TRUE(std::any_of(sheet.begin(), sheet.end(), [](const OverlayRect& r) { return r.text == "I scored 12 points"; }));
    for (const auto& [x, y, touch] : {std::tuple{160.0f, 530.0f, ShellTouch::kClosesShare},
                                      std::tuple{10.0f, 530.0f, ShellTouch::kSwallowed},
                                      std::tuple{160.0f, 300.0f, ShellTouch::kSwallowed},
                                      std::tuple{160.0f, 20.0f, ShellTouch::kSwallowed}})
        EXPECT_EQ(touch, ShellOverlayTouch(x, y, 320.0f, 568.0f)) << x << " " << y;
    services::DismissShare();
    EXPECT_EQ(ShellTouch::kPasses, ShellOverlayTouch(160.0f, 530.0f, 320.0f, 568.0f));
    services::ResetSharing();
    SetApplicationHomeFolder(previousHome);
    std::filesystem::remove_all(home);

    for (const auto& [x, y, closes] : {std::tuple{21.0f, 21.0f, true}, std::tuple{0.0f, 42.0f, true},
                                       std::tuple{44.0f, 10.0f, false}, std::tuple{160.0f, 300.0f, false}})
        EXPECT_EQ(closes, InterstitialCloseMarkAt(x, y)) << x << " " << y;
}

// The system fonts the set-up installs answer for the views' words (the picture tests below would skip
// without them): a line's advance grows with its size and its weight.
TEST_F(PlayerOverlayTest, TheSystemFontSetsTheViewsWords)
{
    ASSERT_TRUE(HasOverlayFont());
    const float plain = MeasureOverlayText("Leaderboard", 13.0f, false);
    EXPECT_GT(plain, 40.0f);
    EXPECT_NEAR(MeasureOverlayText("Leaderboard", 26.0f, false), 2.0f * plain, 0.1f * plain);
    EXPECT_GT(MeasureOverlayText("Leaderboard", 13.0f, true), plain);
    EXPECT_EQ(MeasureOverlayText("", 13.0f, false), 0.0f);
}

// A text wrapped into a box keeps its lines off both of the box's edges by the inset (half the size), at every
// width: each line of more than one word measures no wider than the box less two insets.
TEST_F(PlayerOverlayTest, WrappedLinesKeepOffBothEdgesOfTheirBox)
{
    ASSERT_TRUE(HasOverlayFont());
    const std::string text = "I scored 12 points in quavel! Can you beat me? Tap the share button to tell a friend";
    for (float size : {13.0f, 17.0f})
    {
        OverlayTextStyle style;
        style.pixelSize = size;
        style.wrap = true;
        const float inset = std::round(size * 0.5f);
        for (float width = 80.0f; width <= 320.0f; width += 3.0f)
            for (const std::string& line : WrapOverlayBox(text, style, width))
                if (line.find(' ') != std::string::npos) {
                    EXPECT_LE(MeasureOverlayText(line, size, false), width - 2.0f * inset)
                        << "'" << line << "' at " << size << " px in " << width;
                }
    }
}

// The shell's views with their words, drawn over a 320 x 568 view at a pixel a point, against reviewed
// pictures (Tests/Tools/Player/Overlay): the alert, the leaderboard from the stand-in's store and the test
// interstitial.
TEST_F(PlayerOverlayTest, TheAlertTheLeaderboardAndTheInterstitialShowTheirWords)
{
    gles::EGLContextHost context;
    if (const std::string why = WhyWordsCannotBeDrawn(context); !why.empty())
        GTEST_SKIP() << why;
    const gles::GLFunctions& gl = *gles::gGL;
    const int w = 320, h = 568;
    gles::ShellFramebuffer target;
    ASSERT_TRUE(target.Create(w, h, gles::ShellFramebuffer::kRGBA8, 1));
    const std::string documents = ::testing::TempDir() + "velto-overlay-" + std::to_string(::getpid());
    std::filesystem::create_directories(documents + "/GameCenter");
    std::ofstream(documents + "/GameCenter/player.json")
        << R"({"playerID": "G:1000", "alias": "Quinn", "friends": [{"playerID": "G:2", "alias": "Robin"}],
              "players": [{"playerID": "G:3", "alias": "Sasha"}]})";
    std::ofstream(documents + "/GameCenter/leaderboards.json")
        << R"({"plinkwell.scores": {"title": "Best Scores", "scores": [
              {"player": "G:2", "value": 87, "date": 100}, {"player": "G:1000", "value": 45, "date": 200},
              {"player": "G:3", "value": 31, "date": 300}, {"player": "G:1000", "value": 12, "date": 400}]}})";
    services::GameCenter::Get().Configure(documents);
    services::AdInterstitial interstitial;
    interstitial.network = "plugin";
    const struct
    {
        const char* name;
        std::function<void()> show, hide;
    } cases[] = {
        {"overlay-alert", [] { services::ShowPopUp("Error", "Store is unavailable now."); },
         [] { services::ResetPopUps(); }},
        {"overlay-leaderboard",
         [] { services::GameCenter::Get().ShowLeaderboardScreen("plinkwell.scores", 2, [] {}); },
         [] { services::GameCenter::Get().DismissScreen(); }},
        {"overlay-interstitial",
         [&interstitial] {
             interstitial.Load();
             interstitial.Present();
         },
         [&interstitial] { interstitial.Dismiss(); }},
    };
    for (const auto& c : cases)
    {
        ClearTarget(gl, target, w, h);
        c.show();
        DrawOverlay(gl, CollectShellOverlay(0, float(w), float(h)), float(w), float(h), w, h);
        c.hide();
        const picture::Image frame = ReadFrame(gl, w, h, std::string(c.name) + ".png");
        const picture::Image reviewed =
            ReadScreenshotPNG(std::string(VELTO_SOURCE_DIR) + "/Tests/Tools/Player/Overlay/" + c.name + ".png");
        if (reviewed.width != w)
        {
            ADD_FAILURE() << "no reviewed picture for " << c.name;
            continue;
        }
        // Font versions move glyph edges by a shade; a few pixels more or less of ink is the same picture.
        const picture::Result match = picture::Compare(c.name, reviewed, frame, 24, 0.001);
        EXPECT_TRUE(match.matches) << c.name << ": " << match.message;
    }
    services::GameCenter::Get().Reset();
    std::filesystem::remove_all(documents);
    target.Destroy();
    context.Destroy();
}

// The game's share text over a 320 x 568-point view at one, two (the phone's 640 x 1136, a reviewed picture)
// and three pixels a point: the sheet makes room for the lines the words are set in at that size, so none is
// cut at the text box's edges.
TEST_F(PlayerOverlayTest, TheShareSheetMakesRoomForEveryLineOfItsTextAtEveryScale)
{
    gles::EGLContextHost context;
    if (const std::string why = WhyWordsCannotBeDrawn(context); !why.empty())
        GTEST_SKIP() << why;
    const gles::GLFunctions& gl = *gles::gGL;
    const std::string text = "I scored 12 points in quavel! Can you beat me? https://apps.example.com/quavel";
    // The share's files go under the home's documents.
    const std::string home = picture::OutputFolder() + "/velto-overlay-share-scales-" + std::to_string(::getpid());
    const std::string previousHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(home);
    services::ResetSharing();
    ASSERT_TRUE(services::ShareMedia(text, {}));
    for (const int scale : {1, 2, 3})
    {
        SCOPED_TRACE(scale);
        const int w = 320 * scale, h = 568 * scale;
        gles::ShellFramebuffer target;
        if (!target.Create(w, h, gles::ShellFramebuffer::kRGBA8, 1))
        {
            ADD_FAILURE() << "no " << w << "x" << h << " target";
            continue;
        }
        ClearTarget(gl, target, w, h);
        const std::vector<OverlayRect> rects = CollectShellOverlay(0, 320.0f, 568.0f, float(scale));
        DrawOverlay(gl, rects, 320.0f, 568.0f, w, h);
        const std::string name = "overlay-share-" + std::to_string(w) + "x" + std::to_string(h);
        const picture::Image frame = ReadFrame(gl, w, h, name + ".png");
        target.Destroy();
        const auto words = std::find_if(rects.begin(), rects.end(), [&](const OverlayRect& r) { return r.text == text; });
        if (words == rects.end())
        {
            ADD_FAILURE() << "no words on the sheet";
            continue;
        }
        // The box's pixel rows, and the rows that carry ink (the words are dark on the pale sheet).
        const int x0 = int(std::lround(words->x * float(scale))), x1 = int(std::lround((words->x + words->width) * float(scale)));
        const int top = int(std::lround(words->y * float(scale))), bottom = int(std::lround((words->y + words->height) * float(scale)));
        std::vector<bool> inked;
        for (int y = top; y < bottom; ++y)
        {
            bool ink = false;
            for (int x = x0; x < x1 && !ink; ++x)
                ink = RGBFromTop(frame, x, y)[0] < 200;
            inked.push_back(ink);
        }
        if (inked.empty())
        {
            ADD_FAILURE() << "an empty text box";
            continue;
        }
        EXPECT_FALSE(inked.front()) << "the first line is cut at the box's top";
        EXPECT_FALSE(inked.back()) << "the last line is cut at the box's bottom";
        // As many bands of ink as the box has lines of room: 19 points a line and 8 to spare.
        int bands = 0;
        for (size_t row = 0; row < inked.size(); ++row)
            bands += inked[row] && (row == 0 || !inked[row - 1]);
        EXPECT_EQ(int(std::lround((words->height - 8.0f) / 19.0f)), bands);
        EXPECT_GE(bands, 2);
        if (scale != 2)
            continue;
        const picture::Image reviewed =
            ReadScreenshotPNG(std::string(VELTO_SOURCE_DIR) + "/Tests/Tools/Player/Overlay/" + name + ".png");
        EXPECT_EQ(w, reviewed.width) << "no reviewed picture for " << name;
        const picture::Result match = picture::Compare(name, reviewed, frame, 24, 0.001);
        EXPECT_TRUE(reviewed.width != w || match.matches) << match.message;
    }
    services::ResetSharing();
    SetApplicationHomeFolder(previousHome);
    std::filesystem::remove_all(home);
    context.Destroy();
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

// A multisampled target takes no blit of a picture: the banner's words reach it drawn pixel by pixel.
TEST_F(PlayerOverlayTest, ThePicturesOfTheViewsReachAMultisampledTarget)
{
    const int w = 320, h = 568;
    gles::EGLContextHost context;
    if (!context.Create(3, 16, 16))
        GTEST_SKIP() << "no OpenGL ES 3 context: " << context.GetLastError();
    gles::gGL = &context.GetFunctions();
    const gles::GLFunctions& gl = *gles::gGL;
    gles::ShellFramebuffer target;
    ASSERT_TRUE(target.Create(w, h, gles::ShellFramebuffer::kRGBA8, 4));
    ASSERT_TRUE(target.IsMultisampled());
    ClearTarget(gl, target, w, h);
    services::AdBannerView banner(services::kAdBannerTypeBanner);
    PlaceBottomBanner(banner);
    banner.Load();
    DrawOverlay(gl, CollectShellOverlay(0, 320.0f, 568.0f), 320.0f, 568.0f, w, h);
    picture::Image frame(w, h);
    frame.rgba = target.ReadPixels(0, 0, w, h);
    picture::WritePNG(picture::OutputFolder() + "/player-overlay-multisampled.png", frame);
    int ink = 0;
    for (int y = 536; y <= 550; ++y)
        for (int x = 50; x <= 118; ++x)
            ink += RGBFromTop(frame, x, y)[0] < 80 && RGBFromTop(frame, x, y)[2] > 90;
    EXPECT_EQ(RGBFromTop(frame, 300, 520), (std::vector<int>{13, 26, 115})) << "banner";
    EXPECT_GT(ink, 40) << "the band's words";
    target.Destroy();
    context.Destroy();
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
    PlaceBottomBanner(banner);
    banner.Load();
    const std::vector<OverlayRect> rects = CollectShellOverlay(0, 320.0f, 568.0f);
    DrawOverlay(gl, rects, 320.0f, 568.0f, w, h);
    services::ResetPopUps();
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const OverlayRect& r) { return r.text == "Test Ad"; }));

    const picture::Image frame = ReadFrame(gl, w, h, "player-overlay-popup.png");
    const auto at = [&](int x, int yFromTop) { return RGBFromTop(frame, x, yFromTop); };
    // The pop-up: 270 x 120 points in the middle (25..295, 224..344), grey title band, blue button band.
    EXPECT_EQ(at(30, 230), (std::vector<int>{191, 191, 199})) << "title band";
    EXPECT_EQ(at(30, 280), (std::vector<int>{247, 247, 247})) << "message";
    EXPECT_EQ(at(30, 330), (std::vector<int>{0, 122, 255})) << "button";
    EXPECT_EQ(at(20, 280), (std::vector<int>{51, 0, 0})) << "beside it";
    // The loaded banner: the bottom 50 points, full width, dark blue with its lighter band.
    EXPECT_EQ(at(300, 520), (std::vector<int>{13, 26, 115})) << "banner";
    EXPECT_EQ(at(20, 540), (std::vector<int>{153, 191, 255})) << "banner band";
    EXPECT_EQ(at(160, 515), (std::vector<int>{51, 0, 0})) << "above the banner";
    // The band reads "Test Ad" as the test interstitial does: dark blue letters in its middle (4..164 x 535..551),
    // none at its ends.
    const auto inked = [&](int left, int right) {
        int ink = 0;
        for (int y = 536; y <= 550; ++y)
            for (int x = left; x <= right; ++x)
                ink += at(x, y)[0] < 80 && at(x, y)[2] > 90;
        return ink;
    };
    EXPECT_GT(inked(50, 118), 40) << "the band's words";
    EXPECT_EQ(0, inked(6, 30)) << "the band's left end";
    EXPECT_EQ(0, inked(140, 162)) << "the band's right end";
    target.Destroy();
    context.Destroy();
}
