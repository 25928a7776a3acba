// Channel assignments: binding, the directly-wired flag and channel names.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/ChannelAssigns.h"

namespace
{
TEST(ChannelAssigns, DirectlyWiredHoldsOnlyForDefaultComponents)
{
    ChannelAssigns a;
    EXPECT_TRUE(a.IsDirectlyWired());
    a.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord1); // (3, 6): not texcoord0's own input
    EXPECT_FALSE(a.IsDirectlyWired());

    ChannelAssigns b;
    b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0); // (3, 5) is the default wiring
    EXPECT_TRUE(b.IsDirectlyWired());
    EXPECT_EQ(1u << 5, b.GetTargetMap());
    EXPECT_EQ(kShaderChannelTexCoord0, b.GetSourceForTarget(kVertexCompTexCoord0));
}

TEST(ChannelAssigns, ASourceWithoutTargetSetsOnlyTheSourceBitUntilUnbound)
{
    ChannelAssigns a;
    a.Bind(kShaderChannelVertex, kVertexCompNone);
    EXPECT_EQ(0u, a.GetTargetMap());
    EXPECT_EQ(1u, a.GetSourceMap());
    EXPECT_FALSE(a.IsDirectlyWired());
    a.Unbind(kVertexCompTexCoord3);
    EXPECT_TRUE(a.IsDirectlyWired());
    EXPECT_EQ(1u, a.GetSourceMap());

    // Unbinding the one off-default component makes the rest directly wired again.
    ChannelAssigns b;
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    b.Bind(kShaderChannelNormal, kVertexCompTexCoord4);
    EXPECT_FALSE(b.IsDirectlyWired());
    b.Unbind(kVertexCompTexCoord4);
    EXPECT_TRUE(b.IsDirectlyWired());
    EXPECT_EQ(1u << kVertexCompVertex, b.GetTargetMap());
}

TEST(ChannelAssigns, ChannelNamesInAnyCase)
{
    const struct
    {
        const char* name;
        int channel;
    } cases[] = {{"VERTEX", 0}, {"normal", 1}, {"Color", 2}, {"TEXCOORD", 3}, {"texcoord1", 4}, {"TANGENT", 5},
                 {"TEXCOORD12", -1}, {"TEXCOORD0", -1}, {"", -1}, {"position", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.channel, GetGfxShaderChannelFromName(c.name)) << c.name;
}
} // namespace
