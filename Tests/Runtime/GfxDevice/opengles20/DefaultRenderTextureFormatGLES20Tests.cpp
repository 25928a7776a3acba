// The OpenGL ES 2.0 device's default render-texture formats: the bound target's format while the
// driver can render to it, else 8-bit ARGB; the HDR one half-float ARGB where it can render to that.
#include <gtest/gtest.h>

#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

namespace
{
// Keeps the render target made by the test so that TearDown can release it even when an assertion
// ended the test early.
class GLES20DefaultRTFormatTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // The back buffer is bound again first, so that the target is no longer in use when it
            // is destroyed. Both steps need the device, so the base class tears down last.
            RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
            m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                                       kCubeFaceUnknown);
            if (m_Target.IsValid())
                m_Device->DestroyRenderSurface(m_Target);
        }
        GLES20Test::TearDown();
    }

    RenderSurfaceHandle m_Target;
};

TEST_F(GLES20DefaultRTFormatTest, TheBoundTargetsFormatWhileRenderableElseEightBitARGB)
{
    const int kRGB565 = 4, kHalf = 2;
    // Switched on before the surface is created; the loop below changes the flag only once the
    // target is bound.
    gGraphicsCaps.supportsRenderTextureFormat[kRGB565] = true;
    m_Target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, kRGB565, 0);
    ASSERT_TRUE(m_Target.IsValid());
    m_Device->SetRenderTargets(1, &m_Target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    // The HDR format falls back to the default one when half-float is not renderable, so the
    // second case gives RGB565 for both and the last gives 0 for both.
    const struct
    {
        bool targetRenderable, halfRenderable;
        int defaultFormat, hdrFormat;
    } cases[] = {
        {true, true, kRGB565, kHalf},
        {true, false, kRGB565, kRGB565},
        {false, true, 0, kHalf},
        {false, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "target " << c.targetRenderable << ", half " << c.halfRenderable);
        // Only the caps change between cases; the bound target stays the same, so the formats must
        // be worked out anew at each query.
        gGraphicsCaps.supportsRenderTextureFormat[kRGB565] = c.targetRenderable;
        gGraphicsCaps.supportsRenderTextureFormat[kHalf] = c.halfRenderable;
        EXPECT_EQ(c.defaultFormat, m_Device->GetDefaultRTFormat());
        EXPECT_EQ(c.hdrFormat, m_Device->GetDefaultHDRRTFormat());
    }
}
} // namespace
