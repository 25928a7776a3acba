// UI::RectTransform: layout in the parent's rectangle, the tolerance of the setters, outside moves and the
// layout's own, depth-first propagation with its messages, world-space sizing, the sprite-sized reset,
// removal, and the stored layout with its older field name and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "Tests/Runtime/UI/RectTransformFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{

// Each field is compared on its own, so a failure names the edge or size that differs. The
// comparison allows a few units in the last place, which absorbs the rounding of the anchor
// arithmetic.
void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

class RectTransformTest : public RectTransformFixture
{
};

// Used as the reapply callback in the removal test. It appends to the same event list that
// TakeEvents drains, so the order between the messages and this call can be checked in one
// comparison.
void RecordRemovalReapply(zx::Ref<api::RectTransform> driven)
{
    uitest::Events().push_back(zx::ToUtf8(driven->get_name()) + ":reapply");
}

TEST_F(RectTransformTest, LaysOutInsideTheParentsRectangle)
{
    // A default root has the rectangle (-50, -50, 100, 100), and so has a default child.
    UI::RectTransform* parent = MakeRect("Parent");
    // The size is 100 and the pivot 0.5, so the lower left corner lies 0.5 * 100 = 50 below the
    // pivot on both axes.
    ExpectRect(Rectf(-50, -50, 100, 100), parent->GetRect());
    UI::RectTransform* child = MakeRect("Child", parent);
    ExpectRect(Rectf(-50, -50, 100, 100), child->GetRect());
    EXPECT_EQ(Vector3f(0, 0, 0), child->GetLocalPosition());

    // Stretched over the parent with no size delta, the rectangle is the parent's whatever the pivot.
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(0, 0));
    // GetRect is relative to the pivot and the local position is where the pivot sits in the
    // parent, so a pivot change must move both by opposite amounts. For pivot x = 1 the local
    // rectangle starts at -100 and the position is 50, which still puts the left edge at -50.
    for (const Vector2f& pivot : {Vector2f(0, 0), Vector2f(0.5f, 0.5f), Vector2f(1, 0.3f), Vector2f(-2, 4)})
    {
        SCOPED_TRACE(pivot.x);
        child->SetPivot(pivot);
        ExpectRect(Rectf(-50, -50, 100, 100), child->CalculateRectInParentSpace());
        EXPECT_FLOAT_EQ(100.0f, child->GetRect().width);
        // The pivot may lie outside the rectangle: x = -2 gives -50 - 200 = -250.
        EXPECT_FLOAT_EQ(-50.0f + 100.0f * pivot.x, child->GetLocalPosition().x);
    }

    // Under a plain transform the parent rectangle is zero: the anchors contribute nothing.
    Transform* plain = MakePlain("Plain");
    UI::RectTransform* loose = MakeRect("Loose", plain);
    loose->SetAnchorMin(Vector2f(0, 0));
    loose->SetAnchorMax(Vector2f(1, 1));
    loose->SetSizeDelta(Vector2f(10, 20));
    // The anchor span of 0 to 1 is taken of a zero-sized parent, so only the size delta is left:
    // 10 x 20, centred on the pivot.
    ExpectRect(Rectf(-5, -10, 10, 20), loose->GetRect());
    EXPECT_EQ(Vector3f(0, 0, 0), loose->GetLocalPosition());
}

TEST_F(RectTransformTest, SettersIgnoreChangesWithinTheTolerance)
{
    // The two values bracket the absolute limit near zero from either side. The sign of the
    // difference does not matter, as the second component shows.
    EXPECT_TRUE(UI::CompareIgnoreLeastSignificantBits(Vector2f(0, 0), Vector2f(7.9e-5f, -7.9e-5f)));
    EXPECT_FALSE(UI::CompareIgnoreLeastSignificantBits(Vector2f(0, 0), Vector2f(8.1e-5f, 0)));
    // Far from zero the tolerance is relative.
    EXPECT_TRUE(UI::CompareIgnoreLeastSignificantBits(Vector2f(1000, 0), Vector2f(1000.0009f, 0)));
    // At 1000 a difference of 0.0009 passes and 0.002 does not, although both are far above the
    // limit that holds near zero.
    EXPECT_FALSE(UI::CompareIgnoreLeastSignificantBits(Vector2f(1000, 0), Vector2f(1000.002f, 0)));

    // The parent is needed here: without a parent rectangle to take a share of, moving an anchor
    // would not change the size and the last expectation would see no message.
    UI::RectTransform* rect = MakeRect("Rect", MakeRect("Parent"));
    rect->SetAnchorMin(Vector2f(0, 0));
    const Rectf before = rect->GetRect();
    TakeEvents();
    rect->SetAnchorMin(Vector2f(5e-5f, 0));
    // The getter still returns the old value, so the small change is dropped before it is stored
    // and not merely left out of the layout.
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMin());
    EXPECT_TRUE(TakeEvents().empty());
    ExpectRect(before, rect->GetRect());

    // The anchor span shrinks from 0.5 to 0.25 of the parent's 100, so the width goes from 150 to
    // 125. That real change in size is what sends the single message.
    rect->SetAnchorMin(Vector2f(0.25f, 0));
    EXPECT_EQ((std::vector<std::string>{"Rect:dimensions"}), TakeEvents());
}

TEST_F(RectTransformTest, OutsideMovesMoveTheAnchoredPositionButTheLayoutsOwnDoNot)
{
    UI::RectTransform* parent = MakeRect("Parent");
    UI::RectTransform* child = MakeRect("Child", parent);
    child->SetAnchorMin(Vector2f(1, 1));
    child->SetAnchorMax(Vector2f(1, 1));
    // Both anchors sit on the parent's upper right corner, (50, 50), and the anchored position is
    // zero, so the pivot lands on the corner.
    EXPECT_EQ(Vector3f(50, 50, 0), child->GetLocalPosition());

    // A script moves the transform: the anchored position follows so the layout reproduces the move.
    zx::Ref<api::Transform> handle = Handle<api::Transform>(child);
    handle->set_localPosition(api::Vector3(60, 45, 3));
    // The anchored position is the new local position less the anchor point: 60 - 50 = 10 and 45 -
    // 50 = -5. The z of 3 has no counterpart in the layout and is kept as it is.
    EXPECT_EQ(Vector2f(10, -5), child->GetAnchoredPosition());
    EXPECT_EQ(Vector3f(60, 45, 3), child->GetLocalPosition());
    ExpectRect(Rectf(-50, -50, 100, 100), child->GetRect());

    // The parent grows: the layout moves the child, and that move never feeds back.
    parent->SetSizeDelta(Vector2f(200, 100));
    // The corner moves from x = 50 to x = 100, so the child goes to 100 + 10 = 110. Had the
    // layout's move been taken for an outside one, the anchored position would have been
    // recomputed here.
    EXPECT_EQ(Vector2f(10, -5), child->GetAnchoredPosition());
    EXPECT_EQ(Vector3f(110, 45, 3), child->GetLocalPosition());

    // Re-parenting lays out against the new parent's rectangle.
    UI::RectTransform* other = MakeRect("Other");
    other->SetSizeDelta(Vector2f(20, 20));
    // The flag asks for the local position to stay, yet the layout has the last word on x and y.
    // The new corner is (10, 10), which gives 10 + 10 = 20 and 10 - 5 = 5, while z keeps its 3.
    child->SetParent(other, Transform::kLocalPositionStays);
    EXPECT_EQ(Vector3f(20, 5, 3), child->GetLocalPosition());
}

TEST_F(RectTransformTest, ChangesPropagateDepthFirstAndStopAtUnchangedChildren)
{
    UI::RectTransform* top = MakeRect("Top");
    UI::RectTransform* middle = MakeRect("Middle", top);
    UI::RectTransform* leaf = MakeRect("Leaf", middle);
    UI::RectTransform* fixed = MakeRect("Fixed", top);  // centred with its own size: the parent's size leaves it
    UI::RectTransform* underFixed = MakeRect("UnderFixed", fixed);
    for (UI::RectTransform* stretched : {middle, leaf, underFixed})
    {
        stretched->SetAnchorMin(Vector2f(0, 0));
        stretched->SetAnchorMax(Vector2f(1, 1));
        stretched->SetSizeDelta(Vector2f(-10, -10));
    }
    TakeEvents();

    top->SetSizeDelta(Vector2f(300, 200));
    // A transform reports only after its children have, hence the leaf first. Neither Fixed nor
    // UnderFixed appears, as the size of Fixed does not depend on its parent.
    EXPECT_EQ((std::vector<std::string>{"Leaf:dimensions", "Middle:dimensions", "Top:dimensions"}), TakeEvents());
    // Each stretched level takes 10 off its parent: 300 becomes 290 and then 280. UnderFixed is
    // measured against the unchanged 100 of Fixed and stays at 90.
    ExpectRect(Rectf(-145, -95, 290, 190), middle->GetRect());
    ExpectRect(Rectf(-140, -90, 280, 180), leaf->GetRect());
    ExpectRect(Rectf(-45, -45, 90, 90), underFixed->GetRect());

    // A child whose rectangle stays is not descended into: its stale child is left as it was.
    underFixed->SetSizeDelta(Vector2f(0, 0));
    TakeEvents();
    top->SetSizeDelta(Vector2f(310, 200));
    // The name Fixed is also part of UnderFixed, so this one search rules out messages from
    // either.
    for (const std::string& event : TakeEvents())
        EXPECT_EQ(std::string::npos, event.find("Fixed")) << event;
}

TEST_F(RectTransformTest, SetWorldSpaceResizesAndMoves)
{
    Transform* holder = MakePlain("Holder");
    holder->SetLocalScale(Vector3f(2, 2, 2));
    holder->SetPosition(Vector3f(100, 0, 0));
    UI::RectTransform* rect = MakeRect("Rect", holder);
    // The position is given in world space and goes through the holder's inverse: (120 - 100) / 2
    // = 10 and 40 / 2 = 20. The size is in local units and is not divided by the scale. The plain
    // holder has no rectangle, so the anchored position equals the local one.
    rect->SetWorldSpace(Vector3f(120, 40, 0), Rectf(0, 0, 30, 60));
    EXPECT_FLOAT_EQ(30.0f, rect->GetRect().width);
    EXPECT_FLOAT_EQ(60.0f, rect->GetRect().height);
    EXPECT_EQ(Vector2f(10, 20), rect->GetAnchoredPosition());
    const Vector3f world = rect->GetPosition();
    EXPECT_FLOAT_EQ(120.0f, world.x);
    EXPECT_FLOAT_EQ(40.0f, world.y);

    Vector3f position;
    Rectf cached;
    // The rectangle handed out must be the one the layout last computed, in local units, and not
    // one scaled by the holder.
    rect->GetWorldSpace(position, cached);
    ExpectRect(rect->GetRect(), cached);
}

TEST_F(RectTransformTest, SmartResetTakesTheSpritesSize)
{
    Velto::GameObject* go = MakeGameObject("Sprite");
    // The renderer has to exist before the rect transform is added, because adding the component
    // already takes the size from it.
    SpriteRenderer* renderer = AddComponent<SpriteRenderer>(go);
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(
        ::AddComponent(*go, kRectTransformClassID, nullptr, nullptr));
    ASSERT_NE(nullptr, rect);
    // The new component must have become the object's transform, which is where the rest of the
    // engine looks for it.
    ASSERT_EQ(rect, go->QueryComponentTransform());
    // A renderer without a sprite gives a unit size.
    EXPECT_EQ(Vector2f(1, 1), rect->GetSizeDelta());

    Sprite* sprite = Create<Sprite>();
    sprite->m_Rect = Rectf(0, 0, 64, 32);
    sprite->m_Offset = Vector2f(16, 0);
    sprite->m_PixelsToUnits = 100.0f;
    renderer->SetSprite(PPtr<Sprite>(sprite));
    // The sprite arrived after the component was added, so the size has to be taken again by hand.
    rect->Reset();
    rect->SmartReset();
    // Pixels are divided by the pixels per unit: 64 / 100 and 32 / 100.
    EXPECT_FLOAT_EQ(0.64f, rect->GetSizeDelta().x);
    EXPECT_FLOAT_EQ(0.32f, rect->GetSizeDelta().y);
    // The offset of 16 pixels is a quarter of the width of 64 and shifts the pivot from 0.5 to
    // 0.75. The zero y offset leaves the other axis in the middle.
    EXPECT_FLOAT_EQ(0.75f, rect->GetPivot().x);
    EXPECT_FLOAT_EQ(0.5f, rect->GetPivot().y);

    // Without a sprite renderer nothing changes.
    UI::RectTransform* plain = MakeRect("Plain");
    plain->SmartReset();
    EXPECT_EQ(Vector2f(100, 100), plain->GetSizeDelta());
}

TEST_F(RectTransformTest, RemovalBroadcastsToTheSubtreeBeforeTheReapplyCall)
{
    UI::RectTransform* top = MakeRect("Top");
    MakeRect("Child", top);
    api::RectTransform::add_reapplyDrivenProperties(api::RectTransform::ReapplyDrivenProperties::Bind<&RecordRemovalReapply>());
    TakeEvents();

    top->Deactivate(Velto::kWillDestroySingleComponentDeactivate);
    // The removal message reaches the whole subtree, parent first, but the callback runs once, for
    // the removed transform alone.
    EXPECT_EQ((std::vector<std::string>{"Top:removed", "Child:removed", "Top:reapply"}), TakeEvents());
    // An ordinary deactivation sends no removal message to anyone and still makes the reapply
    // call.
    top->Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ((std::vector<std::string>{"Top:reapply"}), TakeEvents());
}

// ---- Storage ----

class RectTransformStorageTest : public RectTransformTest
{
protected:
    // All ten components differ from each other and from the defaults, so a swapped pair, a
    // skipped field or a value never loaded shows up in ExpectStoredValues. The two functions have
    // to be changed together.
    UI::RectTransform* Stored()
    {
        UI::RectTransform* rect = Create<UI::RectTransform>();
        rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
        rect->SetAnchorMax(Vector2f(0.9f, 0.8f));
        rect->SetAnchoredPosition(Vector2f(3, -4));
        rect->SetSizeDelta(Vector2f(-6, 12));
        rect->SetPivot(Vector2f(0.25f, 1));
        return rect;
    }
    static void ExpectStoredValues(const UI::RectTransform& rect)
    {
        EXPECT_EQ(Vector2f(0.1f, 0.2f), rect.GetAnchorMin());
        EXPECT_EQ(Vector2f(0.9f, 0.8f), rect.GetAnchorMax());
        EXPECT_EQ(Vector2f(3, -4), rect.GetAnchoredPosition());
        EXPECT_EQ(Vector2f(-6, 12), rect.GetSizeDelta());
        EXPECT_EQ(Vector2f(0.25f, 1), rect.GetPivot());
    }
    // The values a new rect transform starts with. A load that fails must end here, so these
    // expectations have to follow any change to the defaults.
    static void ExpectDefaults(const UI::RectTransform& rect)
    {
        EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetAnchorMin());
        EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetAnchorMax());
        EXPECT_EQ(Vector2f(0, 0), rect.GetAnchoredPosition());
        EXPECT_EQ(Vector2f(100, 100), rect.GetSizeDelta());
        EXPECT_EQ(Vector2f(0.5f, 0.5f), rect.GetPivot());
    }
};

TEST_F(RectTransformStorageTest, LayoutRoundTripsAfterTheTransformsFields)
{
    UI::RectTransform* original = Stored();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*original, &bytes);
    // The five vectors close the record, in order.
    ASSERT_GE(bytes.size(), 40u);
    const float expected[10] = {0.1f, 0.2f, 0.9f, 0.8f, 3, -4, -6, 12, 0.25f, 1};
    float tail[10];
    // Reading from the end keeps the test independent of how many bytes the transform's own fields
    // take before the layout.
    std::memcpy(tail, bytes.data() + bytes.size() - sizeof(tail), sizeof(tail));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], tail[i]) << i;

    // The copy starts from the defaults, so the values checked next can only have come from the
    // bytes.
    UI::RectTransform* copy = Create<UI::RectTransform>();
    ReadObjectFromVector(copy, bytes);
    ExpectStoredValues(*copy);

    TypeTree tree;
    GenerateTypeTree(*original, &tree);
    EXPECT_EQ("RectTransform", tree.m_TypeName);
    const char* const fields[] = {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"};
    ASSERT_GE(tree.m_Children.size(), 5u);
    // Only the last five nodes are looked at, for the same reason as with the bytes: the base
    // class puts its fields in front.
    auto node = std::prev(tree.m_Children.end(), 5);
    for (size_t i = 0; i < 5; ++i, ++node)
    {
        SCOPED_TRACE(fields[i]);
        EXPECT_EQ(fields[i], node->m_FieldName);
        EXPECT_EQ("Vector2f", node->m_TypeName);
        // The flag belongs to the vector node itself, and its two components must carry none.
        EXPECT_EQ(0x200000, node->m_MetaFlags);
        ASSERT_EQ(2u, node->m_Children.size());
        EXPECT_EQ(0, node->m_Children.front().m_MetaFlags);
        EXPECT_EQ(0, node->m_Children.back().m_MetaFlags);
    }
}

TEST_F(RectTransformStorageTest, DataWithTheOlderPositionNameLoadsIntoTheAnchoredPosition)
{
    UI::RectTransform* original = Stored();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*original, &bytes);
    // The bytes stay as written and one node of their description is renamed, so the load can
    // succeed only by matching the older name to the present field.
    TypeTree older;
    GenerateTypeTree(*original, &older);
    for (TypeTree& node : older.m_Children)
        if (node.m_FieldName == "m_AnchoredPosition")
            node.m_FieldName = "m_Position";

    // The capture starts before the load because the older name must be accepted without a word in
    // the log.
    LogCapture log;
    UI::RectTransform* back = Create<UI::RectTransform>();
    ASSERT_TRUE(ReadObjectFromStoredLayout(back, older, bytes));
    EXPECT_EQ(0u, log.Count()) << log.All();
    ExpectStoredValues(*back);
}

TEST_F(RectTransformStorageTest, DamagedRecordsKeepSafeValues)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*Stored(), &bytes);

    // Cut inside the layout: the reader's error, and the layout defaults rather than half-read values.
    {
        LogCapture log;
        // Twelve bytes take away the pivot and the y of the size delta. Both anchors and the
        // anchored position are still whole, yet they must go back to their defaults too.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 12);
        UI::RectTransform* back = Create<UI::RectTransform>();
        ReadObjectFromVector(back, cut);
        EXPECT_GE(log.Count(), 1u);
        ExpectDefaults(*back);
    }
    // Non-finite values: the vector holding one goes back to its default with one logged error; the layout stays finite and quiet.
    {
        std::vector<uint8_t> damaged = bytes;
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        std::memcpy(damaged.data() + damaged.size() - 40, &nan, 4);  // anchor min x
        // The pivot fills the last 8 bytes, so 12 from the end is the y of the size delta, just as
        // 40 is the first of the ten floats.
        std::memcpy(damaged.data() + damaged.size() - 12, &inf, 4);  // size delta y
        LogCapture log;
        UI::RectTransform* back = MakeRect("Back");
        ReadObjectFromVector(back, damaged);
        EXPECT_EQ(1u, log.CountContaining("non-finite layout value"));
        // The intact half of a damaged vector goes as well: the stored 0.2 becomes 0.5 here, and
        // the stored -6 becomes 100 below.
        EXPECT_EQ(Vector2f(0.5f, 0.5f), back->GetAnchorMin());
        EXPECT_EQ(Vector2f(100, 100), back->GetSizeDelta());
        TakeEvents();
        back->DirtyRect();
        back->DirtyRect();
        // NaN never compares equal to itself, so a rectangle holding one would look changed on
        // each pass and send a message each time. With finite values the second pass finds nothing
        // new.
        EXPECT_LE(TakeEvents().size(), 1u);
        EXPECT_TRUE(std::isfinite(back->GetRect().width));
    }
}
} // namespace

namespace
{
// Anchors away from the centre, and pivots away from the middle: the anchor picks the reference point (or
// span) in the parent, the anchored position moves the pivot from it, and the rectangle hangs off the pivot.
TEST_F(RectTransformTest, AnchorsAndPivotsAwayFromTheCentrePlaceTheRectangle)
{
    // In the third row the anchor x of 0.25 is -25 in the parent, and the anchored 2 makes it -23.
    // In the fourth the anchors span the full width of 100, and the size delta of -20 leaves 80.
    // With a span the reference point lies at the pivot's fraction of it, so pivot 0 in the last
    // row gives the span's start, (0, -50).
    const struct
    {
        Vector2f anchorMin, anchorMax, pivot, anchored, sizeDelta;
        // Where the pivot lands in the parent; the z is not compared.
        Vector3f position;
        // Relative to the pivot, so it depends on the pivot and size but not on the anchored
        // position.
        Rectf rect;
    } cases[] = {
        {{1, 1}, {1, 1}, {0, 0}, {-5, -5}, {20, 10}, {45, 45, 0}, Rectf(0, 0, 20, 10)},
        {{0, 1}, {0, 1}, {1, 1}, {0, 0}, {20, 10}, {-50, 50, 0}, Rectf(-20, -10, 20, 10)},
        {{0.25f, 0}, {0.25f, 0}, {0.5f, 0}, {2, 3}, {20, 10}, {-23, -47, 0}, Rectf(-10, 0, 20, 10)},
        {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 10}, {0, 0, 0}, Rectf(-40, -5, 80, 10)},
        {{0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, -50, 0}, Rectf(0, 0, 50, 100)},
    };
    UI::RectTransform* parent = MakeRect("Parent");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "anchors " << c.anchorMin.x << "," << c.anchorMin.y << " to "
                                          << c.anchorMax.x << "," << c.anchorMax.y);
        // A new child for each row starts from the defaults, so nothing carries over from the row
        // before.
        UI::RectTransform* child = MakeRect("Child", parent);
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchored);
        // An absolute tolerance, because a relative one allows almost nothing where the expected
        // coordinate is 0.
        EXPECT_NEAR(c.position.x, child->GetLocalPosition().x, 1e-4f);
        EXPECT_NEAR(c.position.y, child->GetLocalPosition().y, 1e-4f);
        ExpectRect(c.rect, child->GetRect());
    }
}
} // namespace
