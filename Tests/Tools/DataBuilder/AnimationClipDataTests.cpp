// The builder's clips: written through the clip's routine and read back alike, packed or not.
#include <gtest/gtest.h>

#include <cmath>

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
        // Each bone turns once about y over the second, each starting a fifth of a radian past the one before:
        // the angle of its key at time t is 0.2 bone + 2 pi t.
        for (int bone = 0; bone < 3; ++bone)
            for (int key = 0; key < 5; ++key)
            {
                const Quaternionf q = back->GetRotationCurves()[size_t(bone)].curve.GetKey(key).value;
                const float angle = 2.0f * std::atan2(q.y, q.w), time = float(key) / 4.0f;
                EXPECT_NEAR(q.x, 0.0f, 0.01f);
                EXPECT_NEAR(q.z, 0.0f, 0.01f);
                EXPECT_NEAR(std::remainder(angle - 0.2f * float(bone) - 6.2831853f * time, 6.2831853f), 0.0f, 0.01f)
                    << "bone " << bone << " key " << key;
            }
        if (!compressed)  // packing is lossy: a packed clip written again packs restored values
        {
            EXPECT_EQ(bytes, WriteToBytes(*back));
        }
    }
}
