// Turning vertex lights off on the OpenGL ES 2.0 device: the slots from the first one off to its four
// become dark lights along +z; the built-in slots past its four are not its own and stay as they were.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

namespace
{
class GLES20LightSlotsTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
    }
};

TEST_F(GLES20LightSlotsTest, DisablingClearsItsOwnSlotsOnly)
{
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    const Vector4f lit(1, 1, 1, 1), somewhere(3, 4, 5, 1), dark(0, 0, 0, 0), alongZ(0, 0, 1, 0);
    for (int start : {0, 2, 4})
    {
        SCOPED_TRACE(start);
        for (int i = 0; i < 8; ++i)
        {
            values.SetVectorParam(kShaderVecLightColor0 + i, lit);
            values.SetVectorParam(kShaderVecLightPosition0 + i, somewhere);
        }
        m_Device->DisableLights(start);
        for (int i = 0; i < 8; ++i)
        {
            const bool off = i >= start && i < 4;
            EXPECT_EQ(off ? dark : lit, values.GetVectorParam(kShaderVecLightColor0 + i)) << "light " << i;
            EXPECT_EQ(off ? alongZ : somewhere, values.GetVectorParam(kShaderVecLightPosition0 + i)) << "light " << i;
        }
    }
}
} // namespace
