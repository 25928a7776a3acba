// The 3D soft-body level as the builder writes it: a light centre, twelve points with bodies, spheres and
// spring joints, the kinematic platform and the floor.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/SoftBodyData.h"

namespace
{
class SoftBodyDataTest : public DataFileFixture
{
protected:
    // The level holds only classes the fixture already registers, so there is none to add.
    void RegisterTestAssetClasses() override {}
};

TEST_F(SoftBodyDataTest, TheLevelHoldsTheQuavelThePlatformAndTheFloor)
{
    DataFileBuilder builder;
    DescribeSampleData(builder);
    // Writing also destroys the live objects, so each Load below reads the object back from the
    // level file and cannot return the instance the builder described.
    WriteAndForget(builder);

    // Root (1-2), centre (3-5), twelve points of five objects (6-65), platform (66-69), floor (70-72).
    Rigidbody* centre = Load<Rigidbody>("level5", 5);
    ASSERT_NE(nullptr, centre);
    EXPECT_EQ(1.0f, centre->GetMass());
    EXPECT_EQ(int(kFreezeRotation), centre->GetConstraints());
    EXPECT_EQ(nullptr, centre->GetGameObject().QueryComponentImplementation(kSphereColliderClassID));
    EXPECT_EQ(kSoftBody3DLayer, int(centre->GetGameObject().GetLayer()));
    for (int point = 0; point < kSoftBody3DPointCount; ++point)
    {
        // Identifiers run on without gaps: point 0 starts at 6 with its collider at 9 and joint at
        // 10, and point 11 starts at 61 with its joint at 65, right before the platform at 66. An
        // object added to a point, or a point added to the ring, shifts every identifier after it,
        // the 68 and 72 below included.
        const int first = 6 + point * 5;
        SphereCollider* sphere = Load<SphereCollider>("level5", first + 3);
        ASSERT_NE(nullptr, sphere) << point;
        EXPECT_EQ(kSoftBody3DPointRadius, sphere->GetRadius());
        Velto::SpringJoint* joint = Load<Velto::SpringJoint>("level5", first + 4);
        ASSERT_NE(nullptr, joint) << point;
        EXPECT_EQ(0, joint->GetConnectedBody().GetInstanceID()) << "joined by the script";
        // A local position is measured from the parent, so this is the distance from the origin of
        // the root that the points hang under, wherever the root itself stands.
        const Vector3f offset = joint->GetGameObject().GetTransform().GetLocalPosition();
        EXPECT_NEAR(kSoftBody3DPointDistance, Magnitude(offset), 1e-5f);
        EXPECT_EQ(0.0f, offset.y) << "a flat ring";
    }
    Rigidbody* platform = Load<Rigidbody>("level5", 68);
    ASSERT_NE(nullptr, platform);
    EXPECT_TRUE(platform->GetIsKinematic());
    BoxCollider* floor = Load<BoxCollider>("level5", 72);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(Vector3f(60, 1, 60), floor->GetSize());

    // The sample's behaviours ride on the root, every point and the platform, so the player runs them.
    auto scriptOf = [](Velto::GameObject& go) {
        // A game object without a behaviour and a behaviour without a script both give "none", so
        // a failure prints readable text instead of following a null pointer.
        Velto::Component* behaviour = go.QueryComponentImplementation(kDuruZizezodovClassID);
        MonoScript* script = behaviour ? static_cast<DuruZizezodov*>(behaviour)->GetScript() : nullptr;
        return script ? script->GetNameSpace() + "." + script->GetScriptClassName() + " in " + script->GetAssemblyName()
                      : std::string("none");
    };
    EXPECT_EQ("VeltoSample.SoftBody3D in Assembly-CSharp.dll", scriptOf(*Load<Velto::GameObject>("level5", 1)));
    // The points are reached as children 1 to 12 of the centre's parent, which also checks the
    // sibling order that file identifiers alone do not show.
    for (int point = 0; point < kSoftBody3DPointCount; ++point)
        EXPECT_EQ("VeltoSample.SoftBodyPoint3D in Assembly-CSharp.dll",
                  scriptOf(centre->GetGameObject().GetTransform().GetParent()->GetChild(1 + point).GetGameObject()))
            << point;
    EXPECT_EQ("VeltoSample.SlidingPlatform3D in Assembly-CSharp.dll", scriptOf(platform->GetGameObject()));
}
} // namespace
