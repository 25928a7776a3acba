// The builder's clips: written through the clip's routine and read back alike, packed or not.
#include <gtest/gtest.h>

#include "Tests/Runtime/Animation/AnimationClipFixture.h"
#include "Tools/DataBuilder/AnimationClipData.h"

namespace
{
class AnimationClipDataTest : public AnimationClipFixture
{
};
} // namespace

TEST_F(AnimationClipDataTest, BuiltClipsRoundTrip)
{
    for (bool compressed : {false, true})
    {
        AnimationClipRecipe recipe;
        recipe.rotationCurves = 3;
        recipe.keysPerCurve = 5;
        recipe.compressed = compressed;
        AnimationClip* clip = MakeAnimationClip(recipe);
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(AnimationClip::Range(0, 1), clip->GetRange());
        const Bytes bytes = WriteToBytes(*clip);
        AnimationClip* back = ReadClip(bytes);
        ASSERT_EQ(3u, back->GetRotationCurves().size());
        EXPECT_EQ("Bone2", back->GetRotationCurves()[2].path);
        EXPECT_EQ(5, back->GetRotationCurves()[2].curve.GetKeyCount());
        EXPECT_NEAR(0.75f, back->GetRotationCurves()[0].curve.GetKey(3).time, 0.001f);
        if (!compressed)  // packing is lossy: a packed clip written again packs restored values
        {
            EXPECT_EQ(bytes, WriteToBytes(*back));
        }
    }
}
