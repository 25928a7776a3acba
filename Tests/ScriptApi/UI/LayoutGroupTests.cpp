// The stacking groups: totals, shrinking and growing children along the stacking axis, alignment across it,
// which children take part, and when a group asks for a layout.
#include "Tests/ScriptApi/UI/UILayoutFixture.h"

#include "Platform/Zentrix/Collector.h"

#include <functional>
#include <limits>
#include <utility>

using namespace api::ui;

using LayoutGroupTest = UILayoutFixture;

// Preferred totals add the children and the gap: 100 + 10 + 100 = 210, and likewise 50 + 10 + 50 =
// 110 for the minimum. A row wider than 210 has a surplus. With force expand on it goes into the
// children, otherwise it becomes an offset chosen by the alignment. A row between the two totals
// moves the children from minimum towards preferred by the same fraction.
TEST_F(LayoutGroupTest, HorizontalGroupSharesItsWidthBetweenMinimumPreferredAndFlexible)
{
    struct Case
    {
        const char* what;
        float groupWidth;
        bool forceExpand;
        api::TextAnchor alignment;
        // firstAt and secondAt are distances from the row's left edge. flexibleTotal is 2 under
        // force expand although both elements ask for 0, because force expand counts a child as at
        // least 1.
        float flexibleTotal, width, firstAt, secondAt;
    };
    // At 300 wide the surplus is 90. Force expand gives 45 to either child, so they are 145 wide
    // and the second starts at 145 + 10 = 155. Centred, half the surplus goes in front, so the
    // first starts at 45; from the right all 90 does. At 160 wide the fraction is (160 - 110) /
    // (210 - 110) = 0.5, so a child is 50 + 0.5 * 50 = 75 wide and the second starts at 85.
    const Case cases[] = {
        {"force-expand hands out the surplus", 300, true, api::TextAnchor::UpperLeft, 2, 145, 0, 155},
        {"preferred sizes centred", 300, false, api::TextAnchor::MiddleCenter, 0, 100, 45, 155},
        {"preferred sizes from the left", 300, false, api::TextAnchor::UpperLeft, 0, 100, 0, 110},
        {"half way from minimum to preferred", 160, true, api::TextAnchor::UpperLeft, 2, 75, 0, 85},
        {"preferred sizes from the right", 300, false, api::TextAnchor::LowerRight, 0, 100, 90, 200},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::RectTransform> row = NewRect(c.what, nullptr, api::Vector2(c.groupWidth, 50));
        zx::Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row->get_gameObject());
        group->set_spacing(10);
        group->set_childForceExpandWidth(c.forceExpand);
        group->set_childAlignment(c.alignment);
        zx::Ref<api::RectTransform> first = NewElement("First", row, {50, 100, 0});
        zx::Ref<api::RectTransform> second = NewElement("Second", row, {50, 100, 0});
        Relayout(row);
        // The totals come from the children and the spacing, not from the row's own width, so the
        // same 110 and 210 hold for the 160 and the 300 wide rows.
        EXPECT_EQ(110, group->get_minWidth()) << c.what;
        EXPECT_EQ(210, group->get_preferredWidth()) << c.what;
        EXPECT_EQ(c.flexibleTotal, group->get_flexibleWidth()) << c.what;
        EXPECT_FLOAT_EQ(c.width, Width(first)) << c.what;
        EXPECT_FLOAT_EQ(c.width, Width(second)) << c.what;
        EXPECT_FLOAT_EQ(c.firstAt, Inset(first, 0)) << c.what;
        EXPECT_FLOAT_EQ(c.secondAt, Inset(second, 0)) << c.what;
    }
}

// Across the stacking axis a child does not share space with its siblings. It takes its preferred
// size, or the whole inner size under force expand, and the alignment splits what is left.
TEST_F(LayoutGroupTest, CrossAxisFitsPreferredOrInnerSizeAtTheAlignedRow)
{
    struct Case
    {
        bool forceExpand;
        api::TextAnchor alignment;
        float height, top;
    };
    // 100 high, padding top 10 and bottom 20: 30 spare beside a 40 high child.
    const Case cases[] = {
        {false, api::TextAnchor::UpperLeft, 40, 10},
        {false, api::TextAnchor::MiddleRight, 40, 25},
        {false, api::TextAnchor::LowerCenter, 40, 40},
        {true, api::TextAnchor::LowerCenter, 70, 10},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::RectTransform> row = NewRect("Row", nullptr, api::Vector2(200, 100));
        zx::Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row->get_gameObject());
        group->set_padding(zx::New<api::RectOffset>(0, 0, 10, 20));
        group->set_childForceExpandHeight(c.forceExpand);
        group->set_childAlignment(c.alignment);
        // The width is left unset because this test looks at the height alone: minimum 20,
        // preferred 40, no flexible size.
        zx::Ref<api::RectTransform> child = NewElement("Child", row, kUnset, {20, 40, -1});
        Relayout(row);
        EXPECT_FLOAT_EQ(c.height, Height(child)) << int(c.alignment) << " " << c.forceExpand;
        EXPECT_FLOAT_EQ(c.top, Inset(child, 1)) << int(c.alignment) << " " << c.forceExpand;
        // The group's own height adds both paddings to the child's: 20 + 30 and 40 + 30. Neither
        // force expand nor alignment enters these totals.
        EXPECT_EQ(50, group->get_minHeight());
        EXPECT_EQ(70, group->get_preferredHeight());
    }
}

// The two axes follow different rules in one layout. Heights add up along the column, while the
// width total is that of the widest child plus the side paddings.
TEST_F(LayoutGroupTest, VerticalGroupStacksFromTheTopAndFillsItsWidth)
{
    zx::Ref<api::RectTransform> column = NewRect("Column", nullptr, api::Vector2(120, 300));
    zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
    // The four offsets are left, right, top and bottom. They differ from one another, so a mix-up
    // of sides would show in the positions checked below.
    group->set_padding(zx::New<api::RectOffset>(5, 15, 8, 0));
    group->set_spacing(4);
    group->set_childForceExpandHeight(false);
    zx::Ref<api::RectTransform> first = NewElement("First", column, {30, 60, -1}, {20, 50, -1});
    zx::Ref<api::RectTransform> second = NewElement("Second", column, {30, 60, -1}, {20, 30, -1});
    Relayout(column);
    EXPECT_EQ(8 + 50 + 4 + 30, group->get_preferredHeight());
    // Both children prefer 60 wide and the side paddings add 5 + 15. Widths are not summed in a
    // column.
    EXPECT_EQ(80, group->get_preferredWidth());
    EXPECT_FLOAT_EQ(50, Height(first));
    EXPECT_FLOAT_EQ(8, Inset(first, 1));
    // Top padding 8, the first child's 50 and the gap of 4 come before the second child.
    EXPECT_FLOAT_EQ(62, Inset(second, 1));
    // Force-expand width: the whole inner width, from the left padding.
    EXPECT_FLOAT_EQ(100, Width(second));
    EXPECT_FLOAT_EQ(5, Inset(second, 0));
}

// The group is measured first with no children and then with one child that counts among several
// that do not, so a wrongly counted child would change the total of 107.
TEST_F(LayoutGroupTest, OnlyActiveChildrenNotIgnoredTakeSpace)
{
    zx::Ref<api::RectTransform> row = NewRect("Row", nullptr, api::Vector2(300, 50));
    zx::Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row->get_gameObject());
    group->set_padding(zx::New<api::RectOffset>(3, 4, 0, 0));
    group->set_spacing(10);
    Relayout(row);
    // No children: the padding alone, no spacing taken off, nothing flexible.
    EXPECT_EQ(7, group->get_minWidth());
    EXPECT_EQ(7, group->get_preferredWidth());
    EXPECT_EQ(0, group->get_flexibleWidth());

    zx::Ref<api::RectTransform> kept = NewElement("Kept", row, {0, 100, -1});
    // The inactive child is a full layout element with the same preferred width as the kept one.
    // If it were counted, it would add 100 and another gap of 10.
    NewElement("Inactive", row, {0, 100, -1})->get_gameObject()->SetActive(false);
    zx::Ref<api::RectTransform> ignored = NewElement("Ignored", row, {0, 100, -1});
    ignored->set_anchoredPosition(api::Vector2(7, 9));
    zx::Ref<LayoutElement> ignorer = ignored->GetComponent<LayoutElement>();
    // The flag is set while the component is enabled and the component is disabled afterwards, so
    // what is tested is that the group reads the flag without regard to the enabled state.
    ignorer->set_ignoreLayout(true);
    // A disabled ignorer still counts.
    ignorer->set_enabled(false);
    zx::Ref<api::GameObject> loose = NewObject("Plain", row->get_gameObject());
    ASSERT_TRUE(loose);
    Relayout(row);
    // The assert guards the index on the next line, which needs a first entry. The plain object is
    // a child of the row too but is absent from this list.
    ASSERT_EQ(1, group->get_rectChildren()->Count());
    EXPECT_TRUE((*group->get_rectChildren())[0] == kept);
    // One child means no gap: 3 + 4 + 100.
    EXPECT_EQ(107, group->get_preferredWidth());
    // Position, size and anchors are all checked because placing a child could alter any of them.
    // An ignored child must keep what its owner gave it.
    EXPECT_EQ(api::Vector2(7, 9), ignored->get_anchoredPosition());
    EXPECT_EQ(api::Vector2(10, 10), ignored->get_sizeDelta());
    EXPECT_EQ(api::Vector2(0.5f, 0.5f), ignored->get_anchorMin());
}

// Between the steps Update runs the queued rebuilds, so each check of the queue sees what came
// after the last Update and nothing older.
TEST_F(LayoutGroupTest, SettersMarkOnlyARealChangeAndNewChildrenMark)
{
    zx::Ref<api::RectTransform> row = NewRect("Row", nullptr, api::Vector2(300, 50));
    zx::Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row->get_gameObject());
    Update();
    ASSERT_TRUE(QueuedLayoutRoots().empty());

    // These are the values the group already has, so the setters must return without queueing a
    // layout.
    group->set_spacing(0);
    group->set_childForceExpandWidth(true);
    group->set_childAlignment(api::TextAnchor::UpperLeft);
    EXPECT_TRUE(QueuedLayoutRoots().empty());
    // The padding object in place changes nothing the group sees.
    group->get_padding()->set_left(5);
    EXPECT_TRUE(QueuedLayoutRoots().empty());
    // A new padding object is a change even though the left offset already reads 5 in the old one.
    group->set_padding(zx::New<api::RectOffset>(5, 0, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"Row"}, QueuedLayoutRoots());
    Update();

    // NaN is unequal to itself, so a setter comparing with a plain inequality would find a change
    // on every call and queue a layout each time. Setting NaN over 0 must mark once, NaN over NaN
    // must not, and going back to 0 must mark again.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    group->set_spacing(nan);
    EXPECT_EQ(1u, QueuedLayoutRoots().size());
    Update();
    group->set_spacing(nan);
    EXPECT_TRUE(QueuedLayoutRoots().empty());
    group->set_spacing(0);
    EXPECT_EQ(1u, QueuedLayoutRoots().size());
    Update();

    // A new child.
    NewRect("Late", row->get_gameObject());
    EXPECT_EQ(std::vector<std::string>{"Row"}, QueuedLayoutRoots());
    Update();

    // An inactive group asks for nothing.
    group->set_enabled(false);
    // This empties the queue of anything the disabling itself asked for, so the check after the
    // setter speaks for the setter alone.
    Update();
    group->set_spacing(3);
    EXPECT_TRUE(QueuedLayoutRoots().empty());
}

// A group whose parent carries a group leaves its size to that parent and does not queue itself.
// Every size set here differs from the one before, so each assignment is a real change.
TEST_F(LayoutGroupTest, OnlyARootGroupQueuesItselfWhenItsSizeChanges)
{
    zx::Ref<api::RectTransform> outer = NewRect("Outer", nullptr, api::Vector2(300, 300));
    zx::Ref<VerticalLayoutGroup> outerGroup = Add<VerticalLayoutGroup>(outer->get_gameObject());
    zx::Ref<api::RectTransform> inner = NewRect("Inner", outer->get_gameObject(), api::Vector2(100, 100));
    Add<HorizontalLayoutGroup>(inner->get_gameObject());
    Update();

    // The nested group's size is its parent's to set.
    outerGroup->set_enabled(false);
    Update();
    inner->set_sizeDelta(api::Vector2(120, 100));
    EXPECT_TRUE(QueuedLayoutRoots().empty()) << "a disabled group on the parent still makes the child non-root";

    outer->set_sizeDelta(api::Vector2(310, 300));
    EXPECT_TRUE(QueuedLayoutRoots().empty()) << "the outer group is disabled";
    outerGroup->set_enabled(true);
    // Enabling the group may queue a layout of its own. It is run here so that the last check sees
    // the effect of the size change.
    Update();
    outer->set_sizeDelta(api::Vector2(320, 300));
    EXPECT_EQ(std::vector<std::string>{"Outer"}, QueuedLayoutRoots());
}

namespace
{
// A size fitter that runs a test's change of the scene in its width pass, after its group has read every
// child's widths and before the height passes.
class MidPassChange : public api::DuruZizezodov, public ILayoutSelfController
{
public:
    void SetLayoutHorizontal() override
    {
        // The stored function is taken out before it is called. It therefore runs once, and a
        // rebuild started from inside it would find nothing left to run.
        if (Change())
            std::exchange(Change(), nullptr)();
    }
    void SetLayoutVertical() override {}
    // One function is shared by every instance, so a test arms it just before the relayout that
    // should use it. While it is empty the controller does nothing, which lets the first relayouts
    // pass undisturbed.
    static std::function<void()>& Change()
    {
        static std::function<void()> s_Change;
        return s_Change;
    }
};
} // namespace

// Each case lays the column out, arms a change that happens between the width and the height
// passes, and lays it out again. The height passes must use the new state instead of what was
// learnt about the target earlier.
TEST_F(LayoutGroupTest, ComponentsChangedDuringARebuildAreSeenByItsLaterPasses)
{
    // The flag keeps a repeated run of this test in the same process from registering the class a
    // second time.
    static bool s_Registered = false;
    if (!s_Registered)
        zx::RegisterClass<MidPassChange, api::DuruZizezodov>(zx::kGameImageName, "UITest", "MidPassChange");
    s_Registered = true;

    struct Case
    {
        const char* what;
        bool elementAtStart, enabledAtStart;
        std::function<void(zx::Ref<api::RectTransform> target)> change;
        // This is the target's height after the change. The first child adds 10, so the group's
        // preferred height is 10 more: 60 for the enabled element, 50 for the added one and 10
        // where nothing remains.
        float height;
    };
    auto element = [](zx::Ref<api::RectTransform> target) { return target->get_gameObject()->GetComponent<LayoutElement>(); };
    const Case cases[] = {
        {"an element enabled", true, false, [&](auto t) { element(t)->set_enabled(true); }, 50},
        {"an element disabled", true, true, [&](auto t) { element(t)->set_enabled(false); }, 0},
        {"an element added", false, false,
         [&](auto t) { Add<LayoutElement>(t->get_gameObject())->set_preferredHeight(40); }, 40},
        {"an element removed", true, true, [&](auto t) { Misc::DestroyImmediate(element(t)); }, 0},
        {"the object deactivated", true, true, [](auto t) { t->get_gameObject()->SetActive(false); }, 0},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::RectTransform> column = NewRect(c.what, nullptr, api::Vector2(100, 300));
        zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
        group->set_childForceExpandHeight(false);
        zx::Ref<api::RectTransform> first = NewElement("First", column, kUnset, {10, 10, -1});
        // The controller sits on a child, so its width pass comes after the column's own width
        // pass has run.
        Add<MidPassChange>(first->get_gameObject());
        // The rect starts 10 high but a rect without an enabled element has no preferred height,
        // so the first relayout takes it to 0.
        zx::Ref<api::RectTransform> target = NewRect("Target", column->get_gameObject(), api::Vector2(10, 10));
        if (c.elementAtStart)
        {
            zx::Ref<LayoutElement> e = Add<LayoutElement>(target->get_gameObject());
            e->set_preferredHeight(50);
            e->set_enabled(c.enabledAtStart);
        }
        // A first rebuild as it stands: the group has asked of the target's components before the change.
        Relayout(column);
        ASSERT_FLOAT_EQ(c.enabledAtStart ? 50 : 0, Height(target)) << c.what;
        // The function refers to the loop's case and target, so it must be used up before this
        // iteration ends.
        MidPassChange::Change() = [&] { c.change(target); };
        Relayout(column);
        // An empty function proves that the change really ran. Without this check a controller
        // that was never called could go unnoticed.
        EXPECT_FALSE(MidPassChange::Change()) << c.what;
        EXPECT_FLOAT_EQ(c.height, Height(target)) << c.what;
        EXPECT_FLOAT_EQ(10 + c.height, group->get_preferredHeight()) << c.what;
    }
}

namespace
{
// A column aligned to the bottom puts the surplus above its children, the top padding still counted.
TEST_F(LayoutGroupTest, AColumnAlignedToTheBottomStacksDownToItsLowerEdge)
{
    zx::Ref<api::RectTransform> column = NewRect("Column", nullptr, api::Vector2(120, 300));
    zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
    group->set_padding(zx::New<api::RectOffset>(5, 15, 8, 0));
    group->set_spacing(4);
    group->set_childForceExpandHeight(false);
    group->set_childAlignment(api::TextAnchor::LowerCenter);
    zx::Ref<api::RectTransform> first = NewElement("First", column, {30, 60, -1}, {20, 50, -1});
    zx::Ref<api::RectTransform> second = NewElement("Second", column, {30, 60, -1}, {20, 30, -1});
    Relayout(column);
    EXPECT_FLOAT_EQ(300 - 30 - 4 - 50, Inset(first, 1));
    EXPECT_FLOAT_EQ(300 - 30, Inset(second, 1));
    // The alignment also asks for the centre, but the children fill the inner width, so they start
    // at the left padding.
    EXPECT_FLOAT_EQ(5, Inset(second, 0));
}
} // namespace

// Groups of no child and of 100,000, and a child destroyed by a sibling's controller between the width and the
// height passes: each relayout ends, and what remains is stacked in order.
TEST_F(LayoutGroupTest, EmptyHugeAndShrinkingGroupsAreLaidOutCleanly)
{
    static bool s_Registered = false;
    if (!s_Registered)
        zx::RegisterClass<MidPassChange, api::DuruZizezodov>(zx::kGameImageName, "UITest", "MidPassChange");
    s_Registered = true;

    {
        zx::Ref<api::RectTransform> column = NewRect("Empty", nullptr, api::Vector2(100, 300));
        zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
        // The side paddings add up to 3 and the vertical ones to 7, so a total taken from the
        // wrong axis would fail.
        group->set_padding(zx::New<api::RectOffset>(1, 2, 3, 4));
        Relayout(column);
        EXPECT_EQ(7, group->get_minHeight()) << "an empty group is its padding";
        EXPECT_EQ(7, group->get_preferredHeight());
    }
    {
        const int32_t count = 100000;
        zx::Ref<api::RectTransform> column = NewRect("Huge", nullptr, api::Vector2(100, 300));
        zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
        group->set_childForceExpandHeight(false);
        group->set_spacing(2);
        zx::Ref<api::RectTransform> last;
        // The children have no layout element and so no height. The gaps alone make the total: 2 *
        // 99,999 = 199,998, small enough for a float to hold exactly. The content runs far past
        // the column's 300 without being squeezed.
        for (int32_t i = 0; i < count; ++i)
            last = NewRect("Child", column->get_gameObject(), api::Vector2(10, 10));
        Relayout(column);
        EXPECT_EQ(2.0f * (count - 1), group->get_preferredHeight());
        EXPECT_FLOAT_EQ(2.0f * (count - 1), Inset(last, 1));
        EXPECT_FLOAT_EQ(100, Width(last));
    }
    {
        zx::Ref<api::RectTransform> column = NewRect("Shrinking", nullptr, api::Vector2(100, 300));
        zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
        group->set_childForceExpandHeight(false);
        zx::Ref<api::RectTransform> first = NewElement("First", column, kUnset, {10, 10, -1});
        Add<MidPassChange>(first->get_gameObject());
        zx::Ref<api::RectTransform> doomed = NewElement("Doomed", column, kUnset, {20, 20, -1});
        zx::Ref<api::RectTransform> third = NewElement("Third", column, kUnset, {30, 30, -1});
        Relayout(column);
        // The first two children take 10 + 20, which places the third at 30 before anything is
        // destroyed.
        ASSERT_FLOAT_EQ(30, Inset(third, 1));
        // The destroyed child is in the middle, so the passes that follow must get past it to
        // reach the third.
        MidPassChange::Change() = [&] { Misc::DestroyImmediate(doomed->get_gameObject()); };
        Relayout(column);
        EXPECT_FALSE(MidPassChange::Change());
        EXPECT_FLOAT_EQ(30, Height(third)) << "the child after the destroyed one is still sized";
        Relayout(column);
        EXPECT_FLOAT_EQ(10, Inset(third, 1)) << "the next relayout closes the gap";
        EXPECT_FLOAT_EQ(40, group->get_preferredHeight());
    }
}

// Once a group has been laid out, relaying it out every frame makes no script object: the rebuilder that queues
// it is taken from a pool and goes back after its frame.
TEST_F(LayoutGroupTest, ARelayoutFrameMakesNoScriptAllocation)
{
    zx::Ref<api::RectTransform> column = NewRect("Column", nullptr, api::Vector2(100, 300));
    zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
    group->set_childForceExpandHeight(false);
    zx::Ref<api::RectTransform> last;
    for (int i = 0; i < 3; ++i)
        last = NewElement("Child", column, kUnset, {10, 10, -1});
    // Two frames run before the count is taken, so that whatever is made on first use already
    // exists.
    for (float spacing : {1.0f, 2.0f})
    {
        group->set_spacing(spacing);
        Update();
    }
    // The count belongs to this thread, and the frames below are run from it by Update.
    const uint64_t before = zx::Collector::GetThreadAllocationCount();
    // Each spacing differs from the previous one. A repeated value would mark nothing, and the
    // count would stay the same without any layout having run.
    for (float spacing : {3.0f, 4.0f, 5.0f})
    {
        group->set_spacing(spacing);
        Update();
    }
    EXPECT_EQ(before, zx::Collector::GetThreadAllocationCount());
    // Two children of 10 and two gaps of 5 come before the last child. The position shows that the
    // counted frames did lay the column out.
    EXPECT_FLOAT_EQ(2 * (10 + 5), Inset(last, 1)) << "the last frame's spacing";
}
