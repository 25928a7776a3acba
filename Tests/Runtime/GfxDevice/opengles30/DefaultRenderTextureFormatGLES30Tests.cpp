// The OpenGL ES 3.0 device's default render-texture formats: 8-bit ARGB and half-float ARGB, whatever
// target is bound.
#include <gtest/gtest.h>

#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

namespace
{
// Binds the back buffer and then an RGB565 surface on a live device, and checks that the default
// colour and half-float formats stay 0 and 2 for each.
class GLES30DefaultRTFormatTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }
};

TEST_F(GLES30DefaultRTFormatTest, EightBitAndHalfFloatARGBWhateverTargetIsBound)
{
    const int kRGB565 = 4;
    RenderSurfaceHandle target =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, kRGB565, 0);
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    for (RenderSurfaceHandle bound : {back, target})
    {
        // An invalid handle is passed over, so where the surface cannot be made the back buffer is
        // still checked.
        if (!bound.IsValid())
            continue;
        m_Device->SetRenderTargets(1, &bound, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        EXPECT_EQ(0, m_Device->GetDefaultRTFormat());
        EXPECT_EQ(2, m_Device->GetDefaultHDRRTFormat());
    }
    // The back buffer is bound again first, so the surface is not the current target when it is
    // destroyed.
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    if (target.IsValid())
        m_Device->DestroyRenderSurface(target);
}
} // namespace
