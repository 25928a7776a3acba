// A cube render texture on OpenGL ES 3.0: every face has storage of its own, is drawn to alone and keeps
// what was drawn while the other faces are.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

namespace
{
// Clears each face of one 8x8 cube colour surface to its own colour through the device, then binds
// every face again and compares its pixels. The fixture creates the device before the test and,
// afterwards, moves rendering back to the back buffer before it destroys the cube. Drawing and
// reading are separate loops, so a later clear that reaches an earlier face is caught.
class GLES30CubeTargetTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        // glClear obeys the scissor rectangle, so one left enabled could leave part of a face
        // uncleared.
        m_Device->DisableScissor();
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
            m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                                       kCubeFaceUnknown);
            // The handle is still invalid when the test stopped before or at the surface's
            // creation.
            if (m_Cube.IsValid())
                m_Device->DestroyRenderSurface(m_Cube);
        }
        GLES30Test::TearDown();
    }

    RenderSurfaceHandle m_Cube;
};

TEST_F(GLES30CubeTargetTest, EachFaceIsClearedAloneAndKeepsItsColourWhileTheOthersAreDrawn)
{
    const int size = 8;
    m_Cube = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), size, size, 1, 0, kTexDimCUBE, 0, 0);
    ASSERT_TRUE(m_Cube.IsValid());
    // One colour a face, +X first.
    const int colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    m_Device->SetViewport(0, 0, size, size);
    for (int face = 0; face < 6; ++face)
    {
        m_Device->SetRenderTargets(1, &m_Cube, RenderSurfaceHandle(), 0, CubemapFace(face));
        const float colour[4] = {colours[face][0] / 255.0f, colours[face][1] / 255.0f, colours[face][2] / 255.0f, 1};
        m_Device->Clear(kGfxClearColor, colour, 1.0f, 0);
    }
    // Read back after all six are drawn: a face without storage, or one drawn over by another, shows here.
    std::vector<uint8_t> strip(size_t(6) * size * size * 4, 0);
    for (int face = 0; face < 6; ++face)
    {
        m_Device->SetRenderTargets(1, &m_Cube, RenderSurfaceHandle(), 0, CubemapFace(face));
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), gles::gGL->glCheckFramebufferStatus(GL_FRAMEBUFFER)) << face;
        // No expected channel is 7, so a capture that writes nothing counts all 192 colour values
        // as wrong.
        std::vector<uint8_t> pixels(size_t(size) * size * 4, 7);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, size, size, pixels.data())) << face;
        // Faces lie side by side in rows of 48 pixels: row 1 of face 2 starts at byte (48 + 16) *
        // 4 = 256.
        for (int y = 0; y < size; ++y)
            std::copy_n(pixels.begin() + size_t(y) * size * 4, size * 4,
                        strip.begin() + (size_t(y) * 6 * size + size_t(face) * size) * 4);
        int wrong = 0;
        // Alpha is not compared, and a channel may be off by 1 for rounding.
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(pixels[i + c] - colours[face][c]) > 1;
        EXPECT_EQ(0, wrong) << "face " << face << " reads " << int(pixels[0]) << " " << int(pixels[1]) << " "
                            << int(pixels[2]);
    }
    gles20test::WritePNG("gles30_cube_faces.png", 6 * size, size, strip);
}
} // namespace
