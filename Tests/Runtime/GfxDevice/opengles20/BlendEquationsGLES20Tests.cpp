// Blend equations on the OpenGL ES 2.0 device: min and max reach the driver only when it has them; an
// equation it cannot do leaves the ones in force, while the others always pass.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <string>

#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

namespace
{
class GLES20BlendEquationTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }

    const DeviceBlendState* Blend(int op, int opAlpha)
    {
        GfxBlendState state;
        state.srcBlend = state.srcBlendAlpha = kBlendSrcAlpha;
        state.dstBlend = state.dstBlendAlpha = kBlendOneMinusSrcAlpha;
        state.blendOp = op;
        state.blendOpAlpha = opAlpha;
        return m_Device->CreateBlendState(state);
    }
};

TEST_F(GLES20BlendEquationTest, MinAndMaxPassOnlyWhenTheDriverHasThemAndTheOthersAlways)
{
    if (gles20test::DriverExtensions().find("GL_EXT_blend_minmax") == std::string::npos)
        GTEST_SKIP() << "the driver lacks GL_EXT_blend_minmax";
    const struct
    {
        bool minMax;
        int op, opAlpha;
        GLenum rgb, alpha; // what is in force after; each case starts from subtract
    } cases[] = {
        {true, kBlendOpMax, kBlendOpMax, GL_MAX_EXT, GL_MAX_EXT},
        {true, kBlendOpMin, kBlendOpAdd, GL_MIN_EXT, GL_FUNC_ADD},
        {true, kBlendOpAdd, kBlendOpMax, GL_FUNC_ADD, GL_MAX_EXT},
        {false, kBlendOpMax, kBlendOpMax, GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT},
        {false, kBlendOpAdd, kBlendOpMin, GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT},
        {false, kBlendOpRevSub, kBlendOpAdd, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "min/max " << c.minMax << ", ops " << c.op << " " << c.opAlpha);
        gGraphicsCaps.hasBlendMinMax = c.minMax;
        m_Device->SetBlendState(Blend(kBlendOpSub, kBlendOpSub), 0.0f);
        ASSERT_EQ(GL_FUNC_SUBTRACT, GetInteger(GL_BLEND_EQUATION_RGB));
        m_Device->SetBlendState(Blend(c.op, c.opAlpha), 0.0f);
        EXPECT_EQ(1, GetInteger(GL_BLEND));
        EXPECT_EQ(GLint(c.rgb), GetInteger(GL_BLEND_EQUATION_RGB));
        EXPECT_EQ(GLint(c.alpha), GetInteger(GL_BLEND_EQUATION_ALPHA));
    }
    EXPECT_EQ("", Errors());
}
} // namespace
