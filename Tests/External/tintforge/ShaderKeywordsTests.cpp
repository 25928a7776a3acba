// Keyword table registration order, limits and clean-up, and keyword sets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "External/tintforge/Library/ShaderKeywords.h"

namespace
{
class ShaderKeywordsTest : public testing::Test
{
protected:
    void SetUp() override { keywords::Cleanup(); }
    void TearDown() override { keywords::Cleanup(); }
};
} // namespace

TEST_F(ShaderKeywordsTest, BuiltinsComeFirstAndNamesAreCaseSensitive)
{
    EXPECT_EQ(0, keywords::GetKeywordCount());
    EXPECT_EQ(19, keywords::Create("FOO"));
    EXPECT_EQ(7, keywords::Create("SHADOWS_SCREEN"));
    EXPECT_EQ(0, keywords::Create("SPOT"));
    EXPECT_EQ(18, keywords::Create("HDR_LIGHT_PREPASS_ON"));
    EXPECT_EQ(20, keywords::Create("spot"));
    EXPECT_EQ(19, keywords::Create("FOO"));
    EXPECT_EQ(21, keywords::GetKeywordCount());
}

// Per-draw code keeps an index while the generation stands: every table built gets a new one, none is 0.
TEST_F(ShaderKeywordsTest, EachTableBuiltHasItsOwnGeneration)
{
    EXPECT_EQ(0u, keywords::GetTableGeneration());
    keywords::Create("FOO");
    const unsigned first = keywords::GetTableGeneration();
    EXPECT_NE(0u, first);
    keywords::Create("BAR");
    EXPECT_EQ(first, keywords::GetTableGeneration());
    keywords::Cleanup();
    EXPECT_EQ(0u, keywords::GetTableGeneration());
    keywords::Create("BAR");
    EXPECT_NE(0u, keywords::GetTableGeneration());
    EXPECT_NE(first, keywords::GetTableGeneration());
}

// The per-draw code sets built-in keywords by these indices without a lookup: each table, the first and
// one built again after a clean-up that other names filled, gives every built-in name its index.
TEST_F(ShaderKeywordsTest, BuiltinIndicesNameTheirKeywordsInEveryTable)
{
    const struct
    {
        int index;
        const char* name;
    } kCases[] = {
        {keywords::kSpot, "SPOT"},
        {keywords::kPointCookie, "POINT_COOKIE"},
        {keywords::kShadowsOff, "SHADOWS_OFF"},
        {keywords::kShadowsDepth, "SHADOWS_DEPTH"},
        {keywords::kShadowsScreen, "SHADOWS_SCREEN"},
        {keywords::kShadowsCube, "SHADOWS_CUBE"},
        {keywords::kShadowsSoft, "SHADOWS_SOFT"},
        {keywords::kShadowsSplitSpheres, "SHADOWS_SPLIT_SPHERES"},
        {keywords::kShadowsNative, "SHADOWS_NATIVE"},
        {keywords::kVertexLightOn, "VERTEXLIGHT_ON"},
        {keywords::kSoftParticlesOn, "SOFTPARTICLES_ON"},
        {keywords::kHdrLightPrepassOn, "HDR_LIGHT_PREPASS_ON"},
    };
    for (int table = 0; table < 2; ++table)
    {
        for (const auto& c : kCases)
        {
            EXPECT_EQ(c.index, keywords::Create(c.name)) << c.name << ", table " << table;
            EXPECT_STREQ(c.name, keywords::GetBuiltinKeywordName(c.index));
        }
        keywords::Cleanup();
        EXPECT_EQ(keywords::kBuiltinKeywordCount, keywords::Create("OWN_NAME_FIRST"));
    }
    EXPECT_EQ(nullptr, keywords::GetBuiltinKeywordName(keywords::kBuiltinKeywordCount));
    EXPECT_EQ(nullptr, keywords::GetBuiltinKeywordName(-1));
}

TEST_F(ShaderKeywordsTest, TableHoldsSixtyFourNamesAndRefusesMore)
{
    for (int i = 19; i < 64; ++i)
        ASSERT_EQ(i, keywords::Create("KW_" + std::to_string(i)));
    EXPECT_EQ(keywords::kNoKeyword, keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(keywords::kNoKeyword, keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(64, keywords::GetKeywordCount());
    EXPECT_EQ(63, keywords::Create("KW_63"));

    ShaderKeywordSet set;
    set.Enable(keywords::Create("ONE_TOO_MANY"));
    EXPECT_EQ(0u, set.GetMask());
    EXPECT_FALSE(set.IsEnabled(keywords::kNoKeyword));
}

TEST_F(ShaderKeywordsTest, CleanupStartsAFreshTable)
{
    keywords::Create("FOO");
    keywords::Cleanup();
    EXPECT_EQ(0, keywords::GetKeywordCount());
    EXPECT_EQ(0, keywords::Create("SPOT"));
    EXPECT_EQ(19, keywords::GetKeywordCount());
}

TEST(ShaderKeywordSet, BitOperations)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(63);
    set.Enable(-1);
    EXPECT_EQ(0x8000000000000001ull, set.GetMask());
    EXPECT_TRUE(set.IsEnabled(63));
    set.Disable(0);
    set.Disable(64);
    EXPECT_EQ(0x8000000000000000ull, set.GetMask());
    set.Add(0x3);
    EXPECT_TRUE(set.IsEnabled(1));

    // The light code switches the light type by clearing the low five bits.
    set.SetMask((set.GetMask() & ~kLightKeywordMask) | (1ull << 3));
    EXPECT_EQ(0x8000000000000008ull, set.GetMask());
    set.Reset();
    EXPECT_EQ(ShaderKeywordSet(), set);

    // Sets order strictly by their bits, so an ordered container keeps equal sets as one key.
    ShaderKeywordSet low, high, again;
    low.Enable(1);
    high.Enable(40);
    again.Enable(1);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < again);
    EXPECT_TRUE(low != high);
    EXPECT_FALSE(low != again);
    EXPECT_TRUE(low == again);
    EXPECT_EQ(2u, (std::set<ShaderKeywordSet>{low, high, again}.size()));
}
