// Channel assignments: binding, the directly-wired flag and channel names.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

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
// Each channel's own input, and none for anything outside the channels.
TEST(ChannelAssigns, DefaultComponentOfEachChannel)
{
    const struct
    {
        int channel;
        VertexComponent component;
    } cases[] = {{kShaderChannelVertex, kVertexCompVertex},       {kShaderChannelNormal, kVertexCompNormal},
                 {kShaderChannelColor, kVertexCompColor},         {kShaderChannelTexCoord0, kVertexCompTexCoord0},
                 {kShaderChannelTexCoord1, kVertexCompTexCoord1}, {kShaderChannelTangent, kVertexCompTexCoord2},
                 {-1, kVertexCompNone},                           {kShaderChannelCount, kVertexCompNone}};
    for (const auto& c : cases)
        EXPECT_EQ(c.component, GetDefaultVertexComponent(c.channel)) << c.channel;
}

// Unbinding recalculates the flag even for the no-target input; inputs outside the range change nothing.
TEST(ChannelAssigns, UnbindingRecalculatesAndIgnoresInputsOutOfRange)
{
    ChannelAssigns a;
    a.Bind(kShaderChannelColor, kVertexCompNone);
    EXPECT_FALSE(a.IsDirectlyWired());
    a.Unbind(kVertexCompNone);
    EXPECT_TRUE(a.IsDirectlyWired());
    EXPECT_EQ(1u << kShaderChannelColor, a.GetSourceMap());

    ChannelAssigns b;
    b.Bind(kShaderChannelTangent, kVertexCompAttrib15);
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    for (int target : {-1, int(kVertexCompCount)})
    {
        b.Unbind(VertexComponent(target));
        EXPECT_FALSE(b.IsDirectlyWired()) << target;
        EXPECT_EQ((1u << kVertexCompAttrib15) | (1u << kVertexCompVertex), b.GetTargetMap()) << target;
    }
    EXPECT_EQ(kShaderChannelTangent, b.GetSourceForTarget(kVertexCompAttrib15));
    // A target outside the inputs is not bound, and a source outside the channels notes no source bit.
    ChannelAssigns c;
    c.Bind(kShaderChannelNormal, kVertexCompCount);
    c.Bind(ShaderChannel(-1), kVertexCompTexCoord);
    EXPECT_EQ(1u << kVertexCompTexCoord, c.GetTargetMap());
    EXPECT_EQ(1u << kShaderChannelNormal, c.GetSourceMap());
}

// Two sets are equal when they bind the same sources to the same inputs; any difference tells them apart.
TEST(ChannelAssigns, EqualityComparesTargetsSourcesAndEachBinding)
{
    const auto make = [](std::initializer_list<std::pair<ShaderChannel, VertexComponent>> bindings) {
        ChannelAssigns a;
        for (const auto& [source, target] : bindings)
            a.Bind(source, target);
        return a;
    };
    const ChannelAssigns base = make({{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelColor, kVertexCompColor}});
    EXPECT_TRUE(base == make({{kShaderChannelColor, kVertexCompColor}, {kShaderChannelVertex, kVertexCompVertex}}));
    EXPECT_TRUE(ChannelAssigns() == ChannelAssigns());
    const ChannelAssigns different[] = {
        make({{kShaderChannelVertex, kVertexCompVertex}}),                                      // a target fewer
        make({{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelNormal, kVertexCompColor}}), // another source
        make({{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelColor, kVertexCompColor},
              {kShaderChannelTangent, kVertexCompNone}}), // a source bit only
    };
    for (const ChannelAssigns& d : different)
        EXPECT_FALSE(base == d) << int(&d - different);
    // Same maps, the two sources swapped between the inputs.
    const ChannelAssigns x = make({{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelColor, kVertexCompColor}});
    const ChannelAssigns y = make({{kShaderChannelColor, kVertexCompVertex}, {kShaderChannelVertex, kVertexCompColor}});
    EXPECT_EQ(x.GetTargetMap(), y.GetTargetMap());
    EXPECT_EQ(x.GetSourceMap(), y.GetSourceMap());
    EXPECT_FALSE(x == y);
}
} // namespace
