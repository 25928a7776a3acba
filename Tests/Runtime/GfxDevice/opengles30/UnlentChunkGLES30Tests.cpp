// A streamed chunk released on the OpenGL ES 3.0 device without having been lent draws nothing.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

namespace
{
class GLES30UnlentChunkTest : public GLES30Test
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

TEST_F(GLES30UnlentChunkTest, ReleasingAChunkNeverLentDrawsNothing)
{
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    // Five vertices and six indices are claimed although no GetChunk came before, so the counts
    // have no lent memory behind them.
    dynamic.ReleaseChunk(5, 6);
    // Reset after the release, so the counts below come from DrawChunk alone.
    m_Device->GetFrameStats().ResetFrame();
    ChannelAssigns channels;
    // Positions are bound, so a missing assignment cannot explain the absent draw.
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    dynamic.DrawChunk(channels);
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().calls);
    EXPECT_EQ(0, m_Device->GetFrameStats().GetDrawStats().vertices);
    EXPECT_EQ("", Errors());
}
} // namespace
