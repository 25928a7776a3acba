// The triangle stripper: one strip for connected faces, in winding order; several for apart ones.
#include <gtest/gtest.h>

#include "Platform/TriStrip/TriStripper.h"

namespace
{
TEST(TriStripper, AQuadIsOneStripOfFourIndices)
{
    tristrip::Striper striper;
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(striper.Init(quad, 2));
    tristrip::StripResult result;
    ASSERT_TRUE(striper.Compute(result));
    ASSERT_EQ(1u, result.GetStripCount());
    // (1, 2, 0) then, odd, (0, 2, 3): both faces with their winding.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0, 3}), result.strips[0]);
}

TEST(TriStripper, FacesThatShareNoEdgeMakeStripsOfTheirOwn)
{
    tristrip::Striper striper;
    const uint32_t faces[9] = {0, 1, 2, 3, 4, 5, 2, 1, 6}; // the third joins the first through 1-2
    ASSERT_TRUE(striper.Init(faces, 3));
    tristrip::StripResult result;
    ASSERT_TRUE(striper.Compute(result));
    EXPECT_EQ(2u, result.GetStripCount());
    EXPECT_FALSE(striper.Init(faces, 0));
    EXPECT_FALSE(striper.Compute(result));
    EXPECT_FALSE(striper.Init(nullptr, 3));
}
} // namespace
