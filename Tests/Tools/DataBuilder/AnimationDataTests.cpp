// The builder's legacy animation component: written with its clips into a level file and loaded back
// through the persistent manager with its references and stored fields.
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/AnimationClipData.h"

namespace
{
class AnimationDataTest : public DataFileFixture
{
protected:
    // The clip classes are registered through this hook so that the file's clip records can be
    // turned back into objects on loading.
    void RegisterTestAssetClasses() override { RegisterAnimationClipClasses(); }
};

TEST_F(AnimationDataTest, AComponentAndItsClipsComeBackFromAFile)
{
    AnimationClipRecipe walkRecipe;
    walkRecipe.name = "Walk";
    AnimationClipRecipe runRecipe;
    runRecipe.name = "Run";
    AnimationClip* walk = MakeAnimationClip(walkRecipe);
    AnimationClip* run = MakeAnimationClip(runRecipe);
    Animation* animation = MakeLegacyAnimation({walk, run}, 2, false);
    // Set after the component is made, because the culling type is not among the arguments of
    // MakeLegacyAnimation; the last expectation on the loaded component reads it back.
    animation->SetCullingType(Animation::kCullBasedOnRenderers);
    std::vector<uint8_t> written;
    WriteObjectToVector(*animation, &written);

    DataFileBuilder builder;
    // The order of these calls fixes the local identifiers: the component goes in first and is
    // loaded below as 1, ahead of the two clips it refers to.
    builder.AddObject("level0", *animation);
    builder.AddObject("level0", *walk);
    builder.AddObject("level0", *run);
    WriteAndForget(builder);

    Animation* loaded = Load<Animation>("level0", 1);
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2u, loaded->GetClips().size());
    // The default clip is expected to be the first of the list given to MakeLegacyAnimation, so
    // Walk answers here and Run is reached through index 1.
    AnimationClip* loadedWalk = loaded->GetClip();
    ASSERT_NE(nullptr, loadedWalk);
    EXPECT_STREQ("Walk", loadedWalk->GetName());
    EXPECT_STREQ("Run", loaded->GetClips()[1].Resolve()->GetName());
    // The 2 and the false below are the second and third arguments given to MakeLegacyAnimation.
    EXPECT_EQ(2, loaded->GetWrapMode());
    EXPECT_FALSE(loaded->GetPlayAutomatically());
    EXPECT_EQ(Animation::kCullBasedOnRenderers, loaded->GetCullingType());

    // The layout says version 3.
    TypeTree tree;
    GenerateTypeTree(*loaded, &tree);
    EXPECT_EQ(3, tree.m_Version);
    EXPECT_EQ("Animation", tree.m_TypeName);
}
} // namespace
