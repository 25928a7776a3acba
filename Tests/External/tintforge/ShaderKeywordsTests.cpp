// Keyword table registration order, limits and clean-up, and keyword sets.
#include <gtest/gtest.h>

#include "External/tintforge/Library/ShaderKeywords.h"

TEST(ShaderKeywords, Placeholder)
{
    EXPECT_EQ(7, keywords::Create("SHADOWS_SCREEN"));
}
