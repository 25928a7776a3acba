// Anchored rectangles through the sample's AnchorProbe: anchor offsets and nearest choices, the per-frame
// guard (rectangles anchored to each other anchor once each a frame), the anchor modes, the camera's ray
// distance and sides, and the parent, root and child bookkeeping.
#include <gtest/gtest.h>

#include "Tests/WidgetKit/KitFixture.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
using kit::AnchorPoint;
using kit::UIRect;
using sample::AnchorProbe;

class UIRectTest : public KitFixture
{
protected:
    zx::Ref<AnchorProbe> NewProbe(const char* name, zx::Ref<api::GameObject> parent = nullptr)
    {
        return NewObject(name, parent)->AddComponent<AnchorProbe>();
    }
};

TEST_F(UIRectTest, AnchorOffsetsRoundHalfUpAndTheNearestCandidateIsStrictlyTheSmallest)
{
    struct SetCase
    {
        float absolute;
        int32_t stored;
    };
    const SetCase sets[] = {{-0.5f, 0}, {-1.5f, -1}, {2.5f, 3}, {0.49f, 0}, {-2.51f, -3}, {3e10f, INT32_MAX}};
    zx::Ref<AnchorPoint> anchor = zx::New<AnchorPoint>();
    for (const SetCase& c : sets)
    {
        anchor->Set(0.25f, c.absolute);
        EXPECT_EQ(c.stored, anchor->absolute) << c.absolute;
        EXPECT_FLOAT_EQ(0.25f, anchor->relative);
    }
    struct NearestCase
    {
        float abs0, abs1, abs2;
        float relative;
        int32_t absolute;
    };
    const NearestCase nearest[] = {
        {2, -2, 5, 1.0f, 5}, // a tie for the smallest falls through to the third
        {1, 2, 5, 0.0f, 1},
        {3, -1, 5, 0.5f, -1},
        {4, 4, 4, 1.0f, 4},
    };
    for (const NearestCase& c : nearest)
    {
        anchor->SetToNearest(c.abs0, c.abs1, c.abs2);
        EXPECT_FLOAT_EQ(c.relative, anchor->relative) << c.abs0 << " " << c.abs1 << " " << c.abs2;
        EXPECT_EQ(c.absolute, anchor->absolute) << c.abs0 << " " << c.abs1 << " " << c.abs2;
    }
}

TEST_F(UIRectTest, RectanglesAnchoredToEachOtherAnchorOnceEachPerFrame)
{
    zx::Ref<AnchorProbe> a = NewProbe("A");
    zx::Ref<AnchorProbe> b = NewProbe("B");
    a->leftAnchor->target = b->get_transform();
    b->leftAnchor->target = a->get_transform();
    a->ResetAnchors();
    b->ResetAnchors();
    Step();
    const int32_t aAnchors = a->anchorCount;
    const int32_t bAnchors = b->anchorCount;
    Step(3);
    EXPECT_EQ(aAnchors + 3, a->anchorCount);
    EXPECT_EQ(bAnchors + 3, b->anchorCount);

    // A second Update in the frame runs nothing, not even OnUpdate.
    const int32_t updates = a->updateCount;
    a->Update();
    EXPECT_EQ(aAnchors + 3, a->anchorCount);
    EXPECT_EQ(updates, a->updateCount);
    // Enabling again forgets the frame, so the same frame anchors again.
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ(-1, a->UpdateFrame());
    a->Update();
    EXPECT_EQ(aAnchors + 4, a->anchorCount);
    EXPECT_EQ(updates + 1, a->updateCount);
}

TEST_F(UIRectTest, AnchorModes)
{
    // Without targets nothing anchors and OnUpdate runs each frame.
    zx::Ref<AnchorProbe> loose = NewProbe("Loose");
    EXPECT_FALSE(loose->get_isAnchored());
    Step(2);
    EXPECT_EQ(0, loose->anchorCount);
    EXPECT_EQ(2, loose->updateCount);
    EXPECT_EQ(1, loose->startCount);

    zx::Ref<AnchorProbe> target = NewProbe("Target");
    zx::Ref<AnchorProbe> once = NewProbe("Once");
    once->updateAnchors = UIRect::AnchorUpdate::OnStart;
    once->SetAnchor(target->get_gameObject());
    EXPECT_EQ(0, once->anchorCount); // UpdateAnchors does nothing in this mode
    EXPECT_TRUE(once->get_isFullyAnchored());
    Step(3);
    EXPECT_EQ(1, once->anchorCount);
    // Not anchoring this frame, it records no frame: every Update call runs OnUpdate.
    const int32_t updates = once->updateCount;
    once->Update();
    once->Update();
    EXPECT_EQ(updates + 2, once->updateCount);
    once->ResetAnchors();
    Step();
    EXPECT_EQ(2, once->anchorCount);

    zx::Ref<AnchorProbe> onEnable = NewProbe("On Enable");
    onEnable->updateAnchors = UIRect::AnchorUpdate::OnEnable;
    onEnable->SetAnchor(target->get_transform());
    const int32_t direct = onEnable->anchorCount; // SetAnchor applies at once in this mode
    EXPECT_EQ(1, direct);
    Step(3);
    EXPECT_EQ(direct + 1, onEnable->anchorCount);
    onEnable->set_enabled(false);
    onEnable->set_enabled(true);
    Step(2);
    EXPECT_EQ(direct + 2, onEnable->anchorCount);
}

TEST_F(UIRectTest, CameraRayDistanceAndSides)
{
    zx::Ref<AnchorProbe> alone = NewProbe("Alone");
    alone->get_transform()->set_position(api::Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(0.0f, alone->CameraRayDistance());
    zx::Ref<api::GameObject> frame = NewObject("Frame");
    frame->get_transform()->set_position(api::Vector3(1, 1, 1));
    zx::Ref<zx::Array<api::Vector3>> sides = alone->GetSides(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(api::Vector3(3, 4, 5), sides->Data()[i]) << i;
    sides = alone->GetSides(frame->get_transform());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(api::Vector3(2, 3, 4), sides->Data()[i]) << i;

    zx::Ref<api::Camera> cam = NewCamera("Camera");
    cam->get_transform()->set_position(api::Vector3(0, 0, -5));
    zx::Ref<AnchorProbe> drawn = NewProbe("Drawn");
    EXPECT_NEAR(500.15f, drawn->CameraRayDistance(), 1e-3f);
    EXPECT_EQ(cam.Get(), drawn->get_anchorCamera().Get());

    zx::Ref<api::Camera> perspective = NewCamera("Perspective", nullptr, false);
    perspective->get_transform()->set_position(api::Vector3(0, 0, -7));
    cam->set_cullingMask(0);
    zx::Ref<AnchorProbe> facing = NewProbe("Facing");
    EXPECT_NEAR(7.0f, facing->CameraRayDistance(), 1e-4f);
    // Turned away from the rectangle, the ray misses its plane: the middle of the clip range.
    perspective->get_transform()->set_rotation(api::Quaternion::Euler(0, 180, 0));
    EXPECT_NEAR(500.15f, facing->CameraRayDistance(), 1e-3f);
}

TEST_F(UIRectTest, ParentRootAndChildren)
{
    zx::Ref<kit::UIRoot> root = NewObject("Root")->AddComponent<kit::UIRoot>();
    zx::Ref<AnchorProbe> outer = NewProbe("Outer", root->get_gameObject());
    zx::Ref<api::GameObject> plain = NewObject("Plain", outer->get_gameObject());
    zx::Ref<AnchorProbe> inner = NewProbe("Inner", plain);
    Step();
    EXPECT_EQ(outer.Get(), inner->get_parent().Get());
    EXPECT_TRUE(outer->get_parent().IsNull());
    EXPECT_EQ(root.Get(), inner->get_root().Get());
    EXPECT_EQ(1, outer->ChildCount());

    inner->set_enabled(false);
    EXPECT_EQ(0, outer->ChildCount());
    inner->set_enabled(true);
    EXPECT_EQ(1, outer->ChildCount());

    zx::Ref<AnchorProbe> other = NewProbe("Other", root->get_gameObject());
    Step();
    inner->get_transform()->set_parent(other->get_transform());
    inner->ParentHasChanged();
    EXPECT_EQ(0, outer->ChildCount());
    EXPECT_EQ(1, other->ChildCount());
    EXPECT_EQ(other.Get(), inner->get_parent().Get());
}

TEST_F(UIRectTest, ANewRectangleHasTheDataModelDefaults)
{
    zx::Ref<AnchorProbe> probe = NewProbe("Probe");
    const zx::Ref<AnchorPoint> anchors[] = {probe->leftAnchor, probe->rightAnchor, probe->bottomAnchor, probe->topAnchor};
    const float relatives[] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_FALSE(anchors[i].IsNull());
        EXPECT_TRUE(anchors[i]->target.IsNull());
        EXPECT_FLOAT_EQ(relatives[i], anchors[i]->relative);
        EXPECT_EQ(0, anchors[i]->absolute);
    }
    EXPECT_EQ(UIRect::AnchorUpdate::OnUpdate, probe->updateAnchors);
    EXPECT_FLOAT_EQ(1.0f, probe->finalAlpha);
    EXPECT_EQ(-1, probe->UpdateFrame());
}

// Converting an edge position back into the stored offset, in the parent's space, from a target rectangle's
// sides or from a plain target's position; offsets round halves up.
TEST_F(UIRectTest, SetHorizontalAndVerticalStoreTheOffsetFromTheTargetInTheParentsSpace)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    parent->get_transform()->set_position(api::Vector3(4.0f, 2.0f, 0.0f));
    zx::Ref<AnchorProbe> targetRect = NewProbe("TargetRect");
    targetRect->get_transform()->set_position(api::Vector3(10.0f, 7.0f, 0.0f));
    zx::Ref<api::GameObject> plain = NewObject("Plain");
    plain->get_transform()->set_position(api::Vector3(10.0f, 7.0f, 0.0f));

    zx::Ref<AnchorPoint> byRect = zx::New<AnchorPoint>(0.5f);
    byRect->target = targetRect->get_transform();
    byRect->rect = targetRect;
    zx::Ref<AnchorPoint> byPosition = zx::New<AnchorPoint>(0.5f);
    byPosition->target = plain->get_transform();

    struct Case
    {
        bool withParent;
        bool horizontal;
        float localPos;
        int32_t absolute;
    };
    // The target sits at (6, 5) in the parent's space and at (10, 7) in the world.
    const Case cases[] = {
        {true, true, 20.5f, 15}, {true, true, 5.5f, 0}, {true, false, 4.5f, 0}, {true, false, 1.0f, -4},
        {false, true, 9.5f, 0},  {false, false, 12.5f, 6},
    };
    for (const zx::Ref<AnchorPoint>& anchor : {byRect, byPosition})
        for (const Case& c : cases)
        {
            zx::Ref<api::Transform> space = c.withParent ? parent->get_transform() : nullptr;
            anchor->absolute = 99;
            if (c.horizontal)
                anchor->SetHorizontal(space, c.localPos);
            else
                anchor->SetVertical(space, c.localPos);
            EXPECT_EQ(c.absolute, anchor->absolute) << (anchor->rect ? "rect " : "position ") << c.localPos;
            EXPECT_FLOAT_EQ(0.5f, anchor->relative);
        }

    // Without rectangle and target there is nothing to measure from.
    zx::Ref<AnchorPoint> loose = zx::New<AnchorPoint>();
    try
    {
        loose->SetHorizontal(parent->get_transform(), 1.0f);
        FAIL() << "no exception";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::NullReferenceException>());
    }
}

// Moves snap with floor(v + 0.5); anchored sides move their offsets along so the anchor update that follows
// keeps the rectangle where it was moved, and a rectangle without anchored sides never updates its anchors.
TEST_F(UIRectTest, MoveRectSnapsToPixelsAndCarriesTheAnchoredSidesAlong)
{
    zx::Ref<AnchorProbe> free = NewProbe("Free");
    free->ResetAnchors();
    const int32_t anchorsBefore = free->anchorCount;
    struct Move
    {
        float x, y;
        api::Vector3 by;
    };
    const Move moves[] = {{0.5f, -0.5f, {1, 0, 0}}, {0.49f, -0.51f, {0, -1, 0}}, {-1.5f, 2.5f, {-1, 3, 0}}};
    for (const Move& m : moves)
    {
        const api::Vector3 before = free->get_transform()->get_localPosition();
        kit::ZUDAMath::MoveRect(free, m.x, m.y);
        const api::Vector3 moved = free->get_transform()->get_localPosition() - before;
        EXPECT_FLOAT_EQ(m.by.x, moved.x) << m.x;
        EXPECT_FLOAT_EQ(m.by.y, moved.y) << m.y;
        EXPECT_FLOAT_EQ(0.0f, moved.z);
    }
    EXPECT_EQ(anchorsBefore, free->anchorCount);
    EXPECT_EQ(0, free->leftAnchor->absolute);

    zx::Ref<AnchorProbe> target = NewProbe("Target");
    target->get_transform()->set_localPosition(api::Vector3(10.0f, 0.0f, 0.0f));
    zx::Ref<AnchorProbe> follower = NewProbe("Follower");
    follower->get_transform()->set_localPosition(api::Vector3(13.0f, 0.0f, 0.0f));
    follower->leftAnchor->Set(target->get_transform(), 0.0f, 3.0f);
    follower->ResetAnchors();
    const int32_t followerBefore = follower->anchorCount;
    kit::ZUDAMath::MoveRect(follower, 2.5f, 4.0f);
    EXPECT_EQ(6, follower->leftAnchor->absolute);
    EXPECT_EQ(0, follower->rightAnchor->absolute); // not anchored: left alone
    EXPECT_EQ(0, follower->bottomAnchor->absolute);
    EXPECT_EQ(followerBefore + 1, follower->anchorCount);
    EXPECT_FLOAT_EQ(16.0f, follower->get_transform()->get_localPosition().x);
    EXPECT_FLOAT_EQ(4.0f, follower->get_transform()->get_localPosition().y);

    // A rectangle anchored once at start still carries its offsets but does not anchor again.
    follower->updateAnchors = UIRect::AnchorUpdate::OnStart;
    kit::ZUDAMath::MoveRect(follower, -1.0f, 0.0f);
    EXPECT_EQ(5, follower->leftAnchor->absolute);
    EXPECT_EQ(followerBefore + 1, follower->anchorCount);
    EXPECT_FLOAT_EQ(15.0f, follower->get_transform()->get_localPosition().x);
}
} // namespace

TEST_F(UIRectTest, AnAnchorTargetsCameraIsFoundAgainWhenTheTargetGainsOrLosesOne)
{
    zx::Ref<api::GameObject> target = NewObject("Target");
    zx::Ref<AnchorPoint> anchor = zx::New<AnchorPoint>();
    anchor->target = target->get_transform();
    EXPECT_TRUE(anchor->GetSides(nullptr).IsNull());
    EXPECT_TRUE(anchor->GetSides(nullptr).IsNull());

    // A camera added to the target: its view's sides from then on, at the camera's place.
    zx::Ref<api::Camera> cam = target->AddComponent<api::Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(2.0f);
    target->get_transform()->set_position(api::Vector3(10, 0, 0));
    zx::Ref<zx::Array<api::Vector3>> sides = anchor->GetSides(nullptr);
    ASSERT_FALSE(sides.IsNull());
    EXPECT_FLOAT_EQ(2.0f, sides->Data()[1].y);
    EXPECT_FLOAT_EQ(10.0f, sides->Data()[1].x);

    // Another target of the same anchor, and back: each target's own camera.
    zx::Ref<api::GameObject> other = NewObject("Other");
    anchor->target = other->get_transform();
    EXPECT_TRUE(anchor->GetSides(nullptr).IsNull());
    anchor->target = target->get_transform();
    EXPECT_FALSE(anchor->GetSides(nullptr).IsNull());

    // The camera destroyed: no sides again.
    api::Object::DestroyImmediate(cam);
    EXPECT_TRUE(anchor->GetSides(nullptr).IsNull());
}
