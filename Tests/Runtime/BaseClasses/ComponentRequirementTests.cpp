// The component rule table: requirements by derivation, conflicts both ways, exact-class multiple inclusion.
#include <gtest/gtest.h>

#include "Tests/Runtime/BaseClasses/ComponentRulesFixture.h"

namespace
{
// Wraps a braced list in a call, because the commas of a bare list inside EXPECT_EQ would be read
// as separators between macro arguments.
std::set<int> Set(std::initializer_list<int> ids)
{
    return std::set<int>(ids);
}

class ComponentRequirementTest : public ComponentRulesFixture
{
};

// Whole sets are compared, so a surplus requirement fails as surely as a missing one.
// HingeJoint2D, for instance, must give the same two classes as Joint2D, which it reaches through
// AnchoredJoint2D.
TEST_F(ComponentRequirementTest, RequirementsReachDerivedClassesAndCombine)
{
    struct Case
    {
        int classID;
        std::set<int> required;
    } cases[] = {
        {kSpriteRendererClassID, Set({kTransformClassID})},
        {kMeshRendererClassID, Set({kTransformClassID})},  // named only through Renderer
        {kJoint2DClassID, Set({kTransformClassID, kRigidbody2DClassID})},
        {kHingeJoint2DClassID, Set({kTransformClassID, kRigidbody2DClassID})},
        {kTextMeshClassID, Set({kTransformClassID, kMeshRendererClassID})},
        {kHingeJointClassID, Set({kRigidbodyClassID})},
        {kAudioLowPassFilterClassID, Set({kAudioBehaviourClassID})},
        {kCanvasClassID, Set({kRectTransformClassID})},
        {kAnimationClassID, Set({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRequiredComponentsForComponent(c.classID), c.required) << Object::ClassIDToString(c.classID);
}

TEST_F(ComponentRequirementTest, ConflictsHoldBothWaysAndReachDerivedClasses)
{
    // The rule is held at Collider, as the Rigidbody2D result below shows by listing Collider and
    // no sphere; the sphere gets its three conflicts by derivation.
    EXPECT_EQ(FindConflictingComponents(kSphereColliderClassID),
              Set({kRigidbody2DClassID, kCollider2DClassID, kJoint2DClassID}));
    // ConstantForce is not registered here: its pairs are skipped.
    EXPECT_EQ(FindConflictingComponents(kRigidbody2DClassID), Set({kRigidbodyClassID, kColliderClassID, kJointClassID}));
    // Seen from the sprite side there are two conflicts, while the mesh renderer answers with the
    // sprite renderer alone.
    EXPECT_EQ(FindConflictingComponents(kSpriteRendererClassID), Set({kMeshFilterClassID, kMeshRendererClassID}));
    EXPECT_EQ(FindConflictingComponents(kMeshRendererClassID), Set({kSpriteRendererClassID}));
    EXPECT_TRUE(FindConflictingComponents(kAnimationClassID).empty());
}

TEST_F(ComponentRequirementTest, MultipleInclusionIsByExactClass)
{
    // BoxCollider allows several on one game object although its base Collider does not, so
    // neither answer may be taken from the other.
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kBoxColliderClassID));
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(kDuruZizezodovClassID));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kColliderClassID));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kRigidbodyClassID));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(kAnimationClassID));
}

TEST_F(ComponentRequirementTest, BuildingTwiceKeepsTheTables)
{
    InitComponentRequirements();
    // Kept as a copy, so the second build cannot change the value it is compared with.
    const std::set<int> first = FindRequiredComponentsForComponent(kTextMeshClassID);
    InitComponentRequirements();
    EXPECT_EQ(FindRequiredComponentsForComponent(kTextMeshClassID), first);
    // The same three classes as in the conflict test: Rigidbody2D, Collider2D and Joint2D.
    EXPECT_EQ(FindConflictingComponents(kSphereColliderClassID).size(), 3u);
}
}  // namespace
