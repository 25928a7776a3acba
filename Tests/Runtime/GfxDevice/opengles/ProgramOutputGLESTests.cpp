// What making a GLSL program tells the shader about it: its values are set for each fog mode.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class GLES30ProgramOutputTest : public GLES30Test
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

TEST_F(GLES30ProgramOutputTest, AGlslProgramAsksForPerFogModeParameters)
{
    // Whatever its source: none, or one that does not build.
    for (const char* source : {"", "not glsl"})
    {
        LogCapture quiet;
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(source, output);
        EXPECT_TRUE(output.perFogModeParamsEnabled) << "'" << source << "'";
    }
}
} // namespace
