// The 3D soft-body level as the builder writes it: a heavy centre, twelve points with bodies, spheres and
// spring joints, the kinematic platform, the floor, and the three script assets its behaviours name.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/SoftBodyData.h"

namespace
{
class SoftBodyDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}

    // The script assets follow the 2D soft body's in the second shared asset file.
    std::string ScriptClassOf(int localIdentifier)
    {
        MonoScript* script = Load<MonoScript>("sharedassets1.assets", localIdentifier);
        return script ? script->GetNameSpace() + "." + script->GetScriptClassName() : "none";
    }
};

TEST_F(SoftBodyDataTest, TheLevelHoldsTheQuavelThePlatformAndTheFloor)
{
    DataFileBuilder builder;
    DescribeSampleData(builder);
    WriteAndForget(builder);

    // Root (1-3), centre (4-7), twelve points of six objects (8-79), platform (80-84), floor (85-87).
    EXPECT_EQ("SoftBodyScene.SoftBody3D", ScriptClassOf(4));
    EXPECT_EQ("SoftBodyScene.SoftBodyPoint3D", ScriptClassOf(5));
    EXPECT_EQ("SoftBodyScene.SlidingPlatform3D", ScriptClassOf(6));
    Rigidbody* centre = Load<Rigidbody>("level5", 6);
    ASSERT_NE(nullptr, centre);
    EXPECT_EQ(5.0f, centre->GetMass());
    EXPECT_EQ(kSoftBody3DLayer, int(centre->GetGameObject().GetLayer()));
    for (int point = 0; point < kSoftBody3DPointCount; ++point)
    {
        const int first = 8 + point * 6;
        SphereCollider* sphere = Load<SphereCollider>("level5", first + 3);
        ASSERT_NE(nullptr, sphere) << point;
        EXPECT_EQ(0.25f, sphere->GetRadius());
        Velto::SpringJoint* joint = Load<Velto::SpringJoint>("level5", first + 4);
        ASSERT_NE(nullptr, joint) << point;
        EXPECT_EQ(0, joint->GetConnectedBody().GetInstanceID()) << "joined by the script";
        EXPECT_NEAR(kSoftBody3DPointDistance,
                    Magnitude(joint->GetGameObject().GetTransform().GetLocalPosition()), 1e-5f);
    }
    Rigidbody* platform = Load<Rigidbody>("level5", 82);
    ASSERT_NE(nullptr, platform);
    EXPECT_TRUE(platform->GetIsKinematic());
    BoxCollider* floor = Load<BoxCollider>("level5", 87);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(Vector3f(60, 1, 60), floor->GetSize());
}
} // namespace
