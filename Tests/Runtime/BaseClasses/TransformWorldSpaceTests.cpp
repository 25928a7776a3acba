// Transform world space: world position, rotation and scale read and written, point conversions, the
// cached world matrix on deep chains, world scale kinds with mirroring, and the scale-splitting variants.
#include <gtest/gtest.h>

#include "Tests/Runtime/BaseClasses/SceneFixture.h"

namespace
{
// The factor turns degrees into the radians that EulerToQuaternion takes: 90 becomes about 1.5708.
Quaternionf EulerDegrees(float x, float y, float z)
{
    return EulerToQuaternion(Vector3f(x, y, z) * 0.017453294f);
}

// The message prints both vectors because a failure is reported at the line in this helper, not at
// the call. The expectation does not stop the test, so later checks still run.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float eps = 1e-4f)
{
    EXPECT_TRUE(CompareApproximately(expected, actual, eps))
        << expected.x << "," << expected.y << "," << expected.z << " vs " << actual.x << "," << actual.y << ","
        << actual.z;
}

class TransformWorldSpaceTest : public SceneFixture
{
protected:
    // The parent is set before the values, so position, rotation and scale are all relative to it,
    // and the pose in the world follows from the whole chain.
    Transform* Make(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                    Transform* parent = nullptr)
    {
        Transform* t = &MakeGameObject("t", parent)->GetTransform();
        t->SetLocalPosition(position);
        t->SetLocalRotationSafe(rotation);
        t->SetLocalScale(scale);
        return t;
    }
};

TEST_F(TransformWorldSpaceTest, ARootsWorldValuesAreItsLocalOnes)
{
    Transform* root = Make(Vector3f(1, 2, 3), EulerDegrees(10, 20, 30), Vector3f(2, 3, 4));
    ExpectNear(Vector3f(1, 2, 3), root->GetPosition());
    EXPECT_TRUE(CompareApproximately(root->GetLocalRotation(), root->GetRotation()));
    Matrix4x4f local;
    root->CalculateLocalTransformMatrix(local);
    EXPECT_TRUE(CompareApproximately(local, root->GetLocalToWorldMatrix()));
    for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(-3, 5, 0.5f)})
        ExpectNear(v, root->InverseTransformPoint(root->TransformPoint(v)));
    // The inverse is compared with a tolerance, because the rotation and the uneven scale (2, 3,
    // 4) leave rounding errors in the product.
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, root->GetWorldToLocalMatrix() * local, 1e-4f));
}

TEST_F(TransformWorldSpaceTest, WorldValuesUnderAScaledParentAreReadAndWritten)
{
    Transform* parent = Make(Vector3f(10, 0, 0), Quaternionf::identity(), Vector3f(2, 2, 2));
    Transform* child = Make(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 3, 1), parent);
    // The parent's scale applies to the child's offset before the parent's position is added: 10 +
    // 2 * 1 = 12. The scales multiply per axis, so y becomes 2 * 3 = 6.
    ExpectNear(Vector3f(12, 0, 0), child->GetPosition());
    ExpectNear(Vector3f(2, 6, 2), child->GetWorldScaleLossy());

    // Writing a world position runs the same sum backwards: (14 - 10) / 2 = 2 for x and 4 / 2 = 2
    // for y.
    child->SetPosition(Vector3f(14, 4, 0));
    ExpectNear(Vector3f(2, 2, 0), child->GetLocalPosition());
    ExpectNear(Vector3f(14, 4, 0), child->GetPosition());

    // With the parent turned, the child's local rotation can no longer equal the wanted world
    // rotation. The setter has to take the parent's turn out first.
    parent->SetLocalRotationSafe(EulerDegrees(0, 90, 0));
    const Quaternionf wanted = EulerDegrees(0, 0, 45);
    child->SetRotationSafe(wanted);
    EXPECT_TRUE(CompareApproximately(wanted, child->GetRotation(), 1e-4f));
    ExpectNear(Vector3f(0, 0, 1), child->TransformDirection(child->InverseTransformDirection(Vector3f(0, 0, 1))));

    // The matrix agrees with the walk.
    ExpectNear(child->GetPosition(), child->GetLocalToWorldMatrix().GetPosition());
    const Vector3f one(1, 1, 1);
    ExpectNear(child->TransformPoint(one), child->GetLocalToWorldMatrix().MultiplyPoint3(one));
    ExpectNear(one, child->GetWorldToLocalMatrix().MultiplyPoint3(child->TransformPoint(one)));
    const Vector3f target(3, 4, 5);
    const Vector3f offset(0, -1, 0);
    // Places the transform so that its local point (0, -1, 0), and not its origin, lands on the
    // target. Rotation and scale apply to that offset too, so the check goes through
    // TransformPoint.
    child->SetPositionWithLocalOffset(target, offset);
    ExpectNear(target, child->TransformPoint(offset));
}

// x is 2 / 2 = 1 and z is 3 / 1 = 3. On y the scale is 0, and the inverse uses 0 there instead of
// dividing, so the 7 is lost but no infinity or NaN gets into the result or the matrix.
TEST_F(TransformWorldSpaceTest, ZeroScaleCollapsesTheAxisOnInverse)
{
    Transform* flat = Make(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(2, 0, 1));
    ExpectNear(Vector3f(1, 0, 3), flat->InverseTransformPoint(Vector3f(2, 7, 3)));
    EXPECT_EQ(0.0f, flat->GetWorldToLocalMatrix().Get(1, 1));
}

TEST_F(TransformWorldSpaceTest, SettersWithoutNotificationLeaveTheMatrixStaleUntilNotified)
{
    Transform* t = Make(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    // This read is needed: it fills the cached matrix. Without it the matrix would first be
    // computed after the silent move, and the stale value checked below could not appear. Element
    // 12 is the x of the translation.
    EXPECT_EQ(1.0f, t->GetLocalToWorldMatrix()[12]);
    t->SetPositionWithoutNotification(Vector3f(5, 0, 0));
    // GetPosition gives the new value at once because it does not rely on the cached matrix. Only
    // the notification further down makes the matrix follow.
    EXPECT_EQ(5.0f, t->GetPosition().x);
    EXPECT_EQ(1.0f, t->GetLocalToWorldMatrix()[12]);
    t->SendTransformChanged(Transform::kChangedPosition);
    EXPECT_EQ(5.0f, t->GetLocalToWorldMatrix()[12]);
}

TEST_F(TransformWorldSpaceTest, DeepChainMatrixEqualsTheDirectProductAndFillsTheCollectedCaches)
{
    const int kDepth = 40;
    std::vector<Transform*> chain;
    Matrix4x4f expected = Matrix4x4f::identity;
    for (int i = 0; i < kDepth; ++i)
    {
        // The slightly uneven scale falls on the links 3, 10, 17, 24, 31 and 38. One such link is
        // enough to make the leaf's world kind non-uniform, although its own scale is (1, 1, 1).
        const Vector3f scale = i % 7 == 3 ? Vector3f(1.01f, 0.99f, 1) : Vector3f(1, 1, 1);
        chain.push_back(Make(Vector3f(0.1f * i, 1, -0.05f * i), EulerDegrees(3.0f * i, 5, -2), scale,
                             chain.empty() ? nullptr : chain.back()));
        Matrix4x4f local;
        local.SetTRS(chain.back()->GetLocalPosition(), chain.back()->GetLocalRotation(), scale);
        // The parent's product stands on the left, so each link's matrix is applied before those
        // of its ancestors.
        expected = expected * local;
    }
    // Dirtying the root invalidates the whole chain, so the calculation starts with no cached
    // matrix. Afterwards the links from 40 - 32 = 8 up to 39 are valid, while 0 to 7 have been
    // used but not filled.
    chain.front()->SetCacheDirty();
    Matrix4x4f actual;
    const int type = chain.back()->CalculateTransformMatrix(actual);
    EXPECT_TRUE(CompareApproximately(expected, actual, 1e-3f));
    EXPECT_EQ(kTransformTypeNonUniformScale, type);
    // The leaf and its 30 nearest ancestors, and the next one computed on its own.
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(i >= kDepth - 32, chain[i]->IsWorldMatrixCacheValid()) << i;
    EXPECT_TRUE(CompareApproximately(expected, chain.back()->GetLocalToWorldMatrix(), 1e-3f));
}

TEST_F(TransformWorldSpaceTest, WorldTypeCountsMirrorsByParity)
{
    Transform* parent = Make(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(-1, 1, 1));
    Transform* child = Make(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(-1, 1, 1), parent);
    Transform* plain = Make(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1), parent);
    Transform* grandchild = Make(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(3, 3, 3), plain);
    Matrix4x4f m;
    EXPECT_EQ(6, parent->GetLocalTransformType());
    EXPECT_EQ(6, child->GetLocalTransformType());
    // Two mirrorings cancel, so the flag worth 4 drops out, but the non-uniform part stays: 6
    // under 6 gives 2, not 0.
    EXPECT_EQ(2, child->CalculateTransformMatrix(m));
    EXPECT_EQ(6, plain->CalculateTransformMatrix(m));
    EXPECT_EQ(6, grandchild->CalculateTransformMatrix(m));
    // Only the grandchild is invalidated, so the second calculation starts from its parent's
    // cached world type. It must agree with the first.
    grandchild->SetCacheDirty();
    EXPECT_EQ(6, grandchild->CalculateTransformMatrix(m));
}

// The world scale kind of a child from its own and its parent's scales, read with the whole chain's
// cache invalid and again with only the child's (its parent's world type then comes from the cache).
TEST_F(TransformWorldSpaceTest, WorldScaleKindFollowsTheScalesOfTheChain)
{
    const struct
    {
        Vector3f parentScale, childScale;
        int parentKind, childKind;
    } cases[] = {
        {{1, 1, 1}, {1, 1, 1}, kTransformTypeNoScale, kTransformTypeNoScale},
        {{2, 2, 2}, {1, 1, 1}, kTransformTypeUniformScale, kTransformTypeUniformScale},
        {{1, 1, 1}, {0.5f, 0.5f, 0.5f}, kTransformTypeNoScale, kTransformTypeUniformScale},
        {{1, 2, 1}, {1, 1, 1}, kTransformTypeNonUniformScale, kTransformTypeNonUniformScale},
        {{2, 2, 2}, {1, 1, 3}, kTransformTypeUniformScale, kTransformTypeNonUniformScale},
        {{-1, 1, 1}, {1, 1, 1}, kTransformTypeNonUniformScale | kTransformTypeMirrored,
         kTransformTypeNonUniformScale | kTransformTypeMirrored},
    };
    for (const auto& c : cases)
    {
        Transform* parent = Make(Vector3f(1, 2, 3), EulerDegrees(0, 30, 0), c.parentScale);
        Transform* child = Make(Vector3f(0, 1, 0), EulerDegrees(10, 0, 0), c.childScale, parent);
        Matrix4x4f m;
        // This invalidates the child as well. The child is then read before the parent, because
        // reading the parent first would fill its cache and the walk over a fully invalid chain
        // would go untested.
        parent->SetCacheDirty();
        EXPECT_EQ(c.childKind, child->CalculateTransformMatrix(m)) << c.childScale.x << " under " << c.parentScale.y;
        EXPECT_EQ(c.parentKind, parent->CalculateTransformMatrix(m)) << c.parentScale.x << "," << c.parentScale.y;
        child->SetCacheDirty();
        EXPECT_EQ(c.childKind, child->CalculateTransformMatrix(m)) << c.childScale.x << " under " << c.parentScale.y;
    }
}

TEST_F(TransformWorldSpaceTest, ScaleSplittingVariants)
{
    Transform* parent = Make(Vector3f(1, 0, 0), EulerDegrees(0, 30, 0), Vector3f(2, 2, 2));
    Transform* child = Make(Vector3f(0, 1, 0), Quaternionf::identity(), Vector3f(3, 3, 3), parent);
    Matrix4x4f world, scale, full;
    float uniform = 0;
    // Both scales are uniform, so the factor 2 * 3 = 6 is returned on its own, the scale matrix
    // stays the identity and the world matrix still contains the scale.
    EXPECT_EQ(1, child->CalculateTransformMatrixDisableNonUniformScale(world, scale, uniform));
    EXPECT_TRUE(scale.IsIdentity());
    EXPECT_FLOAT_EQ(6.0f, uniform);
    child->CalculateTransformMatrix(full);
    EXPECT_TRUE(CompareApproximately(full, world, 1e-4f));

    // With an uneven scale in the chain, the split changes. The uniform factor is 1, the world
    // matrix comes without scale, and the scale matrix carries all of it: 2 * (1, 4, 1) = (2, 8,
    // 2) on its diagonal.
    child->SetLocalScale(Vector3f(1, 4, 1));
    EXPECT_EQ(2, child->CalculateTransformMatrixDisableNonUniformScale(world, scale, uniform));
    EXPECT_EQ(1.0f, uniform);
    EXPECT_TRUE(CompareApproximately(child->GetLocalToWorldMatrixNoScale(), world, 1e-4f));
    ExpectNear(Vector3f(2, 8, 2), Vector3f(scale[0], scale[5], scale[10]));
    Matrix4x4f delta;
    EXPECT_EQ(2, child->CalculateTransformMatrixScaleDelta(delta));
    EXPECT_TRUE(CompareApproximately(scale, delta, 1e-4f));
}

TEST_F(TransformWorldSpaceTest, ReparentingKeepsTheWorldPoseOrTheLocalValues)
{
    Transform* from = Make(Vector3f(1, 2, 3), EulerDegrees(0, 45, 0), Vector3f(2, 2, 2));
    Transform* to = Make(Vector3f(-4, 0, 1), EulerDegrees(30, 0, 10), Vector3f(0.5f, 0.5f, 0.5f));
    Transform* t = Make(Vector3f(1, 1, 0), EulerDegrees(0, 0, 20), Vector3f(1, 1, 1), from);
    const Vector3f position = t->GetPosition();
    const Quaternionf rotation = t->GetRotation();
    const Vector3f lossy = t->GetWorldScaleLossy();
    // To keep the world scale of 2 under a parent scaled by 0.5, the local scale has to become 4.
    // All the scales are uniform, so the pose survives the differently turned parent without
    // shear.
    ASSERT_TRUE(t->SetParent(to, Transform::kWorldPositionStays));
    ExpectNear(position, t->GetPosition());
    EXPECT_TRUE(CompareApproximately(rotation, t->GetRotation(), 1e-4f));
    ExpectNear(lossy, t->GetWorldScaleLossy());

    // Taken after the first move, because that move rewrote the local values. Keeping these means
    // that the world pose may change this time.
    const Vector3f local = t->GetLocalPosition();
    ASSERT_TRUE(t->SetParent(from, Transform::kLocalPositionStays));
    ExpectNear(local, t->GetLocalPosition());
}
}  // namespace
