// Scene queries: the manager's ray casts and sphere test (distances, misses, report order, layer masks)
// and the ray-cast interface's single and batched tests (short segments, triggers, the shape cap, workers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Geometry/Ray.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
class SceneQueryTest : public DynamicsFixture
{
protected:
    // Makes a box on an object of its own and returns the collider. Reset comes before SetSize,
    // since it would put the default size back, and the box is attached last, when layer, pose and
    // size are already in place. The position is in world space, also under a parent.
    BoxCollider* AddBox(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1),
                        int layer = 0, Transform* parent = nullptr)
    {
        Velto::GameObject* go = MakeGameObject(name, parent);
        go->SetLayer(layer);
        go->GetTransform().SetPosition(position);
        BoxCollider* box = Create<BoxCollider>();
        box->Reset();
        box->SetSize(size);
        go->AddComponentInternal(box);
        return box;
    }

    // Packs two points into the plain float arrays of the batch interface. The index is the
    // caller's own number for the segment; results refer to the segment's place in the batch
    // instead.
    static BatchedRaycast Segment(unsigned int index, const Vector3f& start, const Vector3f& end)
    {
        return BatchedRaycast{index, {start.x, start.y, start.z}, {end.x, end.y, end.z}};
    }

    // Dereferences the registered interface directly, so it may be called only where the manager's
    // class has registered one.
    static IRaycast& Interface() { return *GetRaycastInterface(); }

    // Starts at height 10 and points straight down, so the distance to a surface is 10 minus its
    // height.
    const Ray down{Vector3f(0, 10, 0), Vector3f(0, -1, 0)};
};

TEST_F(SceneQueryTest, RaycastFindsTheNearestAndAMissLeavesTheHitAlone)
{
    BoxCollider* near = AddBox("Near", Vector3f(0, 2, 0));
    AddBox("Far", Vector3f(0, -2, 0));

    RaycastHit hit;
    // An infinite distance is accepted, and a mask of -1 has every layer bit set. The near box
    // reaches from 1.5 to 2.5, which gives the distance of 7.5.
    ASSERT_TRUE(manager->Raycast(down, std::numeric_limits<float>::infinity(), hit, -1));
    EXPECT_EQ(near, hit.collider);
    EXPECT_NEAR(7.5f, hit.distance, 1e-4f);
    EXPECT_NEAR(2.5f, hit.point.y, 1e-4f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-4f);

    // Beyond the distance, and pointing away: both misses keep the record as it was.
    const RaycastHit sentinel{Vector3f(1, 2, 3), Vector3f(4, 5, 6), 7, 8.0f, Vector2f(9, 10), near};
    // Each field of the sentinel has a value of its own, so the byte comparison at the end shows a
    // miss that wrote even one of them.
    RaycastHit probe = sentinel;
    // The surface is 7.5 away, so a limit of 7 ends half a unit short of it.
    EXPECT_FALSE(manager->Raycast(down, 7.0f, probe, -1));
    EXPECT_FALSE(manager->Raycast(Ray(Vector3f(0, 10, 0), Vector3f(0, 1, 0)), std::numeric_limits<float>::infinity(),
                                  probe, -1));
    EXPECT_EQ(0, std::memcmp(&sentinel, &probe, sizeof probe));
}

TEST_F(SceneQueryTest, RaycastAllReportsEveryStackedBoxInTheKitsOrder)
{
    // The tops are at 0.5, 2.5 and 4.5, at distances 9.5, 7.5 and 5.5 from the ray's start. The
    // limit of 6 used further down therefore falls between the first and the second box.
    BoxCollider* boxes[3] = {AddBox("A", Vector3f(0, 0, 0)), AddBox("B", Vector3f(0, 2, 0)),
                             AddBox("C", Vector3f(0, 4, 0))};

    // The kit's own report order is the order given back.
    struct Order : NxUserRaycastReport
    {
        std::vector<NxShape*> shapes;
        bool onHit(const NxRaycastHit& hit) override
        {
            shapes.push_back(hit.shape);
            // Returning true tells the kit to go on with the cast; false would end it after the
            // first shape.
            return true;
        }
    } order;
    Scene().raycastAllShapes(NxRay(NxVec3(0, 10, 0), NxVec3(0, -1, 0)), order, NX_ALL_SHAPES);

    // This is a reference to the manager's own list, not a copy. The checks on it have to come
    // before the next RaycastAll call, which empties it.
    const std::vector<RaycastHit>& hits = manager->RaycastAll(down, std::numeric_limits<float>::infinity(), -1);
    ASSERT_EQ(3u, hits.size());
    ASSERT_EQ(3u, order.shapes.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // The kit does not promise an order by distance, so the hits are compared with a direct
        // cast into the same scene and not with a sorted list.
        EXPECT_EQ(order.shapes[i], hits[i].collider->GetShape()) << i;
        EXPECT_NEAR(10.0f - hits[i].collider->GetGameObject().GetTransform().GetPosition().y - 0.5f, hits[i].distance,
                    1e-4f);
    }
    for (BoxCollider* box : boxes)
        EXPECT_EQ(1, std::count_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == box; }));

    // The list is emptied by every call; a limited distance sees the top box only.
    EXPECT_EQ(1u, manager->RaycastAll(down, 6.0f, -1).size());
    EXPECT_TRUE(manager->RaycastAll(Ray(Vector3f(5, 10, 0), Vector3f(0, -1, 0)), 100.0f, -1).empty());
}

TEST_F(SceneQueryTest, LayerMasksSelectWhatTheQueriesSee)
{
    BoxCollider* onTwo = AddBox("LayerTwo", Vector3f(0, 2, 0), Vector3f(1, 1, 1), 2);
    BoxCollider* onZero = AddBox("LayerZero", Vector3f(0, -2, 0), Vector3f(1, 1, 1), 0);

    struct Case
    {
        int mask;
        // Null stands for a miss, which also sets the expected return value of the single cast.
        Collider* nearest;
        size_t all;
        bool sphereOnTwo;
    } cases[] = {
        {0, nullptr, 0, false},
        {-5, onZero, 1, false}, // the script default skips layer 2 only
        {1 << 2, onTwo, 1, true},
        {-1, onTwo, 2, true},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, because a miss leaves the record alone: the collider must then
        // still be null and match the expected one.
        RaycastHit hit{};
        EXPECT_EQ(c.nearest != nullptr, manager->Raycast(down, 100.0f, hit, c.mask)) << c.mask;
        EXPECT_EQ(c.nearest, hit.collider) << c.mask;
        EXPECT_EQ(c.all, manager->RaycastAll(down, 100.0f, c.mask).size()) << c.mask;
        EXPECT_EQ(c.sphereOnTwo, manager->SphereTest(Vector3f(0, 2, 0), 0.25f, c.mask)) << c.mask;
    }
    // The boxes cover 1.5 to 2.5 and -2.5 to -1.5, while the sphere covers -0.25 to 0.25, so it
    // touches neither, even with all layers on.
    EXPECT_FALSE(manager->SphereTest(Vector3f(0, 0, 0), 0.25f, -1)) << "between the boxes";
}

TEST_F(SceneQueryTest, TheInterfaceReportsTheBodyOrTheColliderItself)
{
    ASSERT_NE(nullptr, GetRaycastInterface()) << "registered with the manager's class";
    BoxCollider* still = AddBox("Static", Vector3f(0, 0, 0));
    Rigidbody* body = MakeBody("Body", Vector3f(3, 0, 0));
    body->SetIsKinematic(true);
    // The collider sits on a child of the body's object. A hit on it must name the child's
    // collider and, as the second ID, the body found above it.
    BoxCollider* moving = AddBox("Child", Vector3f(3, 0, 0), Vector3f(1, 1, 1), 0, &body->GetComponentTransform());

    HitInfo info{};
    ASSERT_TRUE(Interface().Raycast(down, 100.0f, -1, info));
    EXPECT_EQ(still->GetInstanceID(), info.colliderInstanceID);
    // With no body to report, the collider's own ID stands in both fields.
    EXPECT_EQ(still->GetInstanceID(), info.rigidBodyOrColliderInstanceID);
    EXPECT_NEAR(0.5f, info.intersection[1], 1e-4f);

    ASSERT_TRUE(Interface().Raycast(Ray(Vector3f(3, 10, 0), Vector3f(0, -1, 0)), 100.0f, -1, info));
    EXPECT_EQ(moving->GetInstanceID(), info.colliderInstanceID);
    EXPECT_EQ(body->GetInstanceID(), info.rigidBodyOrColliderInstanceID);
    EXPECT_FALSE(Interface().Raycast(Ray(Vector3f(9, 10, 0), Vector3f(0, -1, 0)), 100.0f, -1, info));
}

TEST_F(SceneQueryTest, BatchesSkipShortSegmentsAndTriggersAndReportBySegmentIndex)
{
    // Turned on so that the single cast below sees the trigger. That proves the trigger is in
    // place and can be hit, and that the batch leaves it out by its own rule, whatever this
    // setting says.
    manager->m_RaycastsHitTriggers = true;
    BoxCollider* solid = AddBox("Solid", Vector3f(0, 0, 0));
    BoxCollider* trigger = AddBox("Trigger", Vector3f(4, 0, 0));
    trigger->SetIsTrigger(true);
    RaycastHit probe;
    ASSERT_TRUE(manager->Raycast(Ray(Vector3f(4, 10, 0), Vector3f(0, -1, 0)), 100.0f, probe, -1))
        << "single casts do see the trigger";

    const std::vector<BatchedRaycast> batch = {
        Segment(70, Vector3f(0, 0.4f, 0), Vector3f(0, 0.4f + 1e-6f, 0)), // inside the solid, but too short
        Segment(71, Vector3f(4, 3, 0), Vector3f(4, -3, 0)),              // through the trigger only
        Segment(72, Vector3f(0, 3, 0), Vector3f(0, -3, 0)),              // through the solid
        Segment(73, Vector3f(0, 3, 0), Vector3f(0, 1, 0)),               // ends short of it
        Segment(74, Vector3f(-3, 0, 0), Vector3f(3, 0, 0)),              // sideways into the solid
        Segment(75, Vector3f(0.25f, 3, 0), Vector3f(0.25f, 0.5f, 0)),    // ends exactly on its top
    };
    // A segment gives at most one result, so room for one per segment is enough.
    std::vector<BatchedRaycastResult> results(batch.size());
    ASSERT_EQ(3, Interface().BatchIntersect(batch, results.data(), 0xFFFFFFFF, false));
    // Hits are packed at the front of the array, and the index is the position in the batch: 2
    // means the third segment, not the 72 it was given. Reading results by segment position would
    // therefore be wrong after the first miss.
    EXPECT_EQ(2u, results[0].index);
    EXPECT_EQ(solid->GetInstanceID(), results[0].hitInfo.colliderInstanceID);
    EXPECT_NEAR(0.5f, results[0].hitInfo.intersection[1], 1e-4f);
    EXPECT_NEAR(1.0f, results[0].hitInfo.normal[1], 1e-4f);
    EXPECT_EQ(4u, results[1].index);
    EXPECT_NEAR(-0.5f, results[1].hitInfo.intersection[0], 1e-4f);
    // A segment that ends exactly on the surface still counts as a hit, so the end point belongs
    // to the tested range.
    EXPECT_EQ(5u, results[2].index);
    EXPECT_NEAR(0.5f, results[2].hitInfo.intersection[1], 1e-4f);

    // A layer mask without the solid's layer, and an empty batch, find nothing.
    EXPECT_EQ(0, Interface().BatchIntersect(batch, results.data(), 1u << 3, false));
    EXPECT_EQ(0, Interface().BatchIntersect({}, results.data(), 0xFFFFFFFF, false));
}

TEST_F(SceneQueryTest, ABatchTestsTheNearestShapeAndOnlyStaticOnesWhenAsked)
{
    AddBox("Back", Vector3f(0, -2, 0));
    BoxCollider* front = AddBox("Front", Vector3f(0, 2, 0));
    Rigidbody* body = MakeBody("Body", Vector3f(0, 6, 0));
    body->SetIsKinematic(true);
    AddBox("Moving", Vector3f(0, 6, 0), Vector3f(1, 1, 1), 0, &body->GetComponentTransform());

    const std::vector<BatchedRaycast> batch = {Segment(0, Vector3f(0, 10, 0), Vector3f(0, -10, 0))};
    std::vector<BatchedRaycastResult> results(1);
    // All three boxes lie on the segment. The moving one is the first from the top, with its upper
    // face at 6.5, and is reported through its body.
    ASSERT_EQ(1, Interface().BatchIntersect(batch, results.data(), 0xFFFFFFFF, false));
    EXPECT_EQ(body->GetInstanceID(), results[0].hitInfo.rigidBodyOrColliderInstanceID);
    // With the last argument true, the box under the body is passed over although the body is
    // kinematic and at rest. The next one down is Front, not Back.
    ASSERT_EQ(1, Interface().BatchIntersect(batch, results.data(), 0xFFFFFFFF, true));
    EXPECT_EQ(front->GetInstanceID(), results[0].hitInfo.colliderInstanceID);

    // Along z, nearest from the segment's own start, not from any other point.
    BoxCollider* nearZ = AddBox("Near z", Vector3f(10, 5, -3));
    // The boxes mirror each other about z = 0, so a distance taken from the segment's end would
    // pick this one. From the start at -10, the first face met is at -3.5.
    AddBox("Far z", Vector3f(10, 5, 3));
    const std::vector<BatchedRaycast> alongZ = {Segment(1, Vector3f(10, 5, -10), Vector3f(10, 5, 10))};
    ASSERT_EQ(1, Interface().BatchIntersect(alongZ, results.data(), 0xFFFFFFFF, false));
    EXPECT_EQ(nearZ->GetInstanceID(), results[0].hitInfo.colliderInstanceID);
    EXPECT_NEAR(-3.5f, results[0].hitInfo.intersection[2], 1e-4f);
}

TEST_F(SceneQueryTest, OfMoreThan256NearbyShapesOnly256AreTested)
{
    const int boxes = 300;
    std::vector<BatchedRaycast> batch;
    for (int i = 0; i < boxes; ++i)
    {
        // Boxes one unit wide stand two units apart, so each segment can hit just its own box. The
        // number of hits is then the number of shapes tested.
        const float x = 2.0f * i;
        AddBox("Box", Vector3f(x, 0, 0));
        batch.push_back(Segment(i, Vector3f(x, 2, 0), Vector3f(x, -2, 0)));
    }
    std::vector<BatchedRaycastResult> results(batch.size());
    // The count stops at the cap with 300 boxes in reach. Which of them are left out is not part
    // of the check.
    EXPECT_EQ(PhysXRaycast::kMaxBatchShapes, Interface().BatchIntersect(batch, results.data(), 0xFFFFFFFF, false));

    // A batch over a part of them tests all it covers.
    const std::vector<BatchedRaycast> some(batch.begin(), batch.begin() + 10);
    // These ten segments cover x from 0 to 18, so the other boxes are not gathered and do not use
    // up the cap.
    EXPECT_EQ(10, Interface().BatchIntersect(some, results.data(), 0xFFFFFFFF, false));
}

TEST_F(SceneQueryTest, BatchesFromTwoWorkersAtOnceAgree)
{
    std::vector<BatchedRaycast> batch;
    for (int i = 0; i < 20; ++i)
    {
        AddBox("Box", Vector3f(2.0f * i, 0, 0));
        batch.push_back(Segment(i, Vector3f(2.0f * i, 2, 0), Vector3f(2.0f * i, -2, 0)));
    }
    // Each worker writes to a count and a result array of its own. What they share is the scene
    // and the batch, which both of them only read.
    int counts[2] = {};
    std::vector<BatchedRaycastResult> results[2] = {std::vector<BatchedRaycastResult>(batch.size()),
                                                    std::vector<BatchedRaycastResult>(batch.size())};
    auto work = [&](int worker) {
        // Repeating the query makes it likely that the two workers overlap. Each round overwrites
        // the one before, so the checks below see the last round.
        for (int round = 0; round < 20; ++round)
            counts[worker] = Interface().BatchIntersect(batch, results[worker].data(), 0xFFFFFFFF, false);
    };
    std::thread first(work, 0), second(work, 1);
    // Both threads must be joined before the counts and results are read; reading them earlier
    // would be a data race, and destroying a thread that is still joinable ends the program.
    first.join();
    second.join();
    EXPECT_EQ(20, counts[0]);
    EXPECT_EQ(20, counts[1]);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(results[0][i].hitInfo.colliderInstanceID, results[1][i].hitInfo.colliderInstanceID);
}
} // namespace
