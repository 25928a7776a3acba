// Image and colour views drawn over a frame on Mesa (headless): where each lands, the image right way up
// and scaled, and the splash's views.
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ViewOverlay.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Tests/Classes/ES3TestContext.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
class ViewOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = gles::gGL;
        if (!CreateES3TestContext(m_Host, m_Previous))
            GTEST_SKIP() << "no OpenGL ES 3 context";
        const gles::GLFunctions& gl = m_Host.GetFunctions();
        gl.glGenRenderbuffers(1, &m_Color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        gl.glGenFramebuffers(1, &m_Framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
        gl.glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        HideSplashScreen();
        if (m_Framebuffer == 0)
            return;
        m_Host.Destroy();
        gles::gGL = m_Previous;
    }

    // The target's pixel at (x, y) from the top left, RGB.
    std::vector<int> At(int x, int y)
    {
        unsigned char p[4] = {};
        m_Host.GetFunctions().glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        m_Host.GetFunctions().glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // Writes the target as a PNG (top row first) to look at.
    void Save(const std::string& path)
    {
        std::vector<uint8_t> rows(size_t(kW) * kH * 4);
        m_Host.GetFunctions().glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = kW;
        image.height = kH;
        image.format = PNG_FORMAT_RGBA;
        // Rows bottom first: a negative stride writes them top first (libpng starts at the last row).
        png_image_write_to_file(&image, path.c_str(), 0, rows.data(), -kW * 4, nullptr);
    }

    static const int kW = 64;
    static const int kH = 48;
    gles::EGLContextHost m_Host;
    gles::GLFunctions* m_Previous = nullptr;
    GLuint m_Color = 0;
    GLuint m_Framebuffer = 0;
};

// A 2 x 2 image: red, green on top; blue, white below.
SplashImage Quadrants()
{
    SplashImage image;
    image.loaded = true;
    image.width = 2;
    image.height = 2;
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    return image;
}
} // namespace

TEST_F(ViewOverlayTest, ColourAndImageViewsLandInTheirFramesTheImageRightWayUp)
{
    const SplashImage image = Quadrants();
    OverlayView bar;
    bar.width = 32;
    bar.height = 8;
    bar.color[0] = 255;
    bar.color[1] = 255;
    bar.color[2] = 0;
    OverlayView picture;
    picture.x = 32;
    picture.y = 16;
    picture.width = 32;
    picture.height = 32;
    picture.image = &image;
    DrawOverlayViews(m_Framebuffer, kW, kH, {bar, picture});
    Save(picture::OutputFolder() + "/velto-overlay.png");
    EXPECT_EQ(GLenum(GL_NO_ERROR), m_Host.GetFunctions().glGetError());
    EXPECT_EQ((std::vector<int>{255, 255, 0}), At(0, 0));
    EXPECT_EQ((std::vector<int>{255, 255, 0}), At(31, 7));
    EXPECT_EQ((std::vector<int>{128, 128, 128}), At(32, 0));
    EXPECT_EQ((std::vector<int>{128, 128, 128}), At(0, 8));
    // Scaled 16 times with linear filtering: the middle of each quadrant is its colour.
    EXPECT_EQ((std::vector<int>{255, 0, 0}), At(36, 20));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), At(60, 20));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), At(36, 44));
    EXPECT_EQ((std::vector<int>{255, 255, 255}), At(60, 44));
    EXPECT_EQ((std::vector<int>{128, 128, 128}), At(31, 30));
}

TEST_F(ViewOverlayTest, TheSplashCoversTheTargetWithItsImageUntilHidden)
{
    const std::string folder = ::testing::TempDir();
    ASSERT_EQ(0, std::system(("convert -size 4x6 xc:'#00ff00' PNG32:'" + folder + "/LaunchScreen.png'").c_str()));
    // The splash is process-wide: an application started by an earlier test may have left it up.
    HideSplashScreen();
    EXPECT_TRUE(SplashOverlayViews(kW, kH).empty());
    ShowSplashScreen(folder, LaunchImageQuery(), true);
    DrawOverlayViews(m_Framebuffer, kW, kH, SplashOverlayViews(kW, kH));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), At(0, 0));
    EXPECT_EQ((std::vector<int>{0, 255, 0}), At(kW - 1, kH - 1));
    // Without its image the splash is black.
    ShowSplashScreen(folder + "/nowhere", LaunchImageQuery(), true);
    DrawOverlayViews(m_Framebuffer, kW, kH, SplashOverlayViews(kW, kH));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), At(kW / 2, kH / 2));
    HideSplashScreen();
    EXPECT_TRUE(SplashOverlayViews(kW, kH).empty());
    std::remove((folder + "/LaunchScreen.png").c_str());
}
