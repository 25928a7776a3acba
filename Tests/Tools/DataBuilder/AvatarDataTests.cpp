// The rigs' poses: each bone lies its length along y from its parent, and the translations are vectors
// (w 0), since the animation math measures them over all four lanes.
#include <gtest/gtest.h>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/kinemor/animation/AvatarConstant.h"
#include "Runtime/kinemor/human/Human.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/AvatarData.h"

namespace
{
using namespace kinemor;

// Walks the poses held by the constants of the generic and the humanoid avatar, made in memory
// with no file written. Each translation must be zero in x, z and w; y carries the bone's length
// and is left unchecked.
class AvatarDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}
};

TEST_F(AvatarDataTest, EveryPoseTranslationIsAVectorAlongItsBone)
{
    for (Avatar* avatar : {MakeGenericRigAvatar(), MakeHumanoidRigAvatar()})
    {
        ASSERT_NE(nullptr, avatar);
        const animation::AvatarConstant* constant = avatar->GetAsset();
        ASSERT_NE(nullptr, constant);
        // The fourth slot is null for the generic rig, which has no human part to read; the loop
        // below passes over a null pose.
        const skeleton::SkeletonPose* poses[] = {constant->m_AvatarSkeletonPose.Get(), constant->m_DefaultPose.Get(),
                                                 constant->m_RootMotionSkeletonPose.Get(),
                                                 constant->IsHuman() ? constant->m_Human->m_SkeletonPose.Get() : nullptr};
        // Counts joints over the avatar's poses together, so poses that are all null or empty fail
        // the test instead of passing with nothing compared.
        int checked = 0;
        for (const skeleton::SkeletonPose* pose : poses)
            for (uint32_t i = 0; pose != nullptr && i < pose->m_Count; ++i, ++checked)
            {
                const math::float4& t = pose->m_X[i].t;
                EXPECT_EQ(0.0f, t.v[0]) << avatar->IsHuman() << " " << i;
                EXPECT_EQ(0.0f, t.v[2]) << avatar->IsHuman() << " " << i;
                EXPECT_EQ(0.0f, t.v[3]) << avatar->IsHuman() << " " << i;
            }
        EXPECT_GT(checked, 0);
        DestroySingleObject(avatar);
    }
}
} // namespace
