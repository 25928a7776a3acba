// Layout marking, the layout passes over a subtree and the layout queries' precedence.
#include "ScriptApi/UI/Layout/LayoutComponentCache.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using uitest::TestLayoutElement;
using uitest::TestLayoutGroup;
using uitest::TestSelfController;

using LayoutRebuilderTest = UIGraphicFixture;

// A mark on a rect walks up through parents that carry an enabled group and queues the topmost of
// them. It stops at the first parent without one, and then the rect itself is queued if it has a
// controller.
TEST_F(LayoutRebuilderTest, MarkingClimbsTheChainOfActiveGroups)
{
    zx::Ref<api::RectTransform> top = NewRect("Top");
    zx::Ref<api::RectTransform> grand = NewRect("Grand", top->get_gameObject());
    zx::Ref<api::RectTransform> parent = NewRect("Parent", grand->get_gameObject());
    zx::Ref<api::RectTransform> leaf = NewRect("Leaf", parent->get_gameObject());
    // The tests below rely on a chain of rect transforms, so the leaf's parent is checked to be
    // one.
    ASSERT_TRUE(zx::As<api::RectTransform>(leaf->get_parent()));

    // No group above and no controller on the rect: nothing.
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_TRUE(QueuedLayoutRoots().empty());

    Add<TestLayoutGroup>(grand->get_gameObject());
    zx::Ref<TestLayoutGroup> parentGroup = Add<TestLayoutGroup>(parent->get_gameObject());
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    // The second mark must not add a second entry, since the root is already queued.
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    // The walk passes Parent and stops at Grand, because Top has no group.
    EXPECT_EQ(std::vector<std::string>{"Grand"}, QueuedLayoutRoots());
    Update();

    // A disabled group breaks the chain at that parent; the leaf controls nothing itself.
    parentGroup->set_enabled(false);
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_TRUE(QueuedLayoutRoots().empty());
    // A rect with a controller of its own is its own root.
    Add<TestSelfController>(leaf->get_gameObject());
    LayoutRebuilder::MarkLayoutForRebuild(leaf);
    EXPECT_EQ(std::vector<std::string>{"Leaf"}, QueuedLayoutRoots());
    // A null rect is ignored. The one entry counted next is still Leaf, as reading the queue does
    // not empty it.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_EQ(1u, QueuedLayoutRoots().size());
}

// Sizes are gathered from the leaves up, because a group's size depends on its children, and
// handed out from the root down, because a child's room depends on its parent. Widths are finished
// before any height is asked for, so a height may depend on the final width.
TEST_F(LayoutRebuilderTest, PassesRunWidthsChildrenFirstThenControlParentsFirstThenHeights)
{
    zx::Ref<api::RectTransform> root = NewRect("Root");
    zx::Ref<api::RectTransform> row = NewRect("Row", root->get_gameObject());
    zx::Ref<api::RectTransform> cell = NewRect("Cell", row->get_gameObject());
    zx::Ref<api::RectTransform> plain = NewRect("Plain", root->get_gameObject());
    NewRect("Hidden", plain->get_gameObject());
    Add<TestLayoutGroup>(root->get_gameObject());
    Add<TestLayoutGroup>(row->get_gameObject());
    // The self controller is added after the group on the same object, yet it must run first in
    // the set passes, so the group then works with the size the controller chose.
    Add<TestSelfController>(row->get_gameObject());
    Add<TestLayoutElement>(cell->get_gameObject());
    // A disabled element must not be called at all, so Plain does not appear in the expected list.
    // Hidden has no layout component and does not appear either.
    Add<TestLayoutElement>(plain->get_gameObject())->set_enabled(false);
    // Calls recorded while the scene was built are thrown away, so the lists below hold those of
    // the rebuilder alone.
    TakeCalls();

    zx::Ref<LayoutRebuilder> rebuilder = zx::New<LayoutRebuilder>(root);
    // The rebuilder has work in the Layout stage only; for Prelayout it must make no call.
    rebuilder->Rebuild(CanvasUpdate::Prelayout);
    EXPECT_TRUE(TakeCalls().empty());
    rebuilder->Rebuild(CanvasUpdate::Layout);
    EXPECT_EQ((std::vector<std::string>{"Cell:CalcH", "Row:CalcH", "Root:CalcH", "Root:SetH(group)", "Row:SetH(self)",
                                        "Row:SetH(group)", "Cell:CalcV", "Row:CalcV", "Root:CalcV", "Root:SetV(group)",
                                        "Row:SetV(self)", "Row:SetV(group)"}),
              TakeCalls());
    EXPECT_EQ("(Layout Rebuilder for) " + zx::ToUtf8(root->ToString()), zx::ToUtf8(rebuilder->ToString()));
    // Two separate rebuilders over the same rect count as equal.
    EXPECT_TRUE(rebuilder->Equals(zx::Ref<zx::Object>(zx::New<LayoutRebuilder>(root))));
}

// A negative value counts as unset and lets other elements answer. Among set values the higher
// priority wins, and at equal priority the larger value does. The preferred width is then never
// less than the minimum.
TEST_F(LayoutRebuilderTest, QueriesResolveByPriorityThenLargestValue)
{
    struct Case
    {
        const char* what;
        float firstMin, firstPreferred;
        int32_t firstPriority;
        float secondMin, secondPreferred;
        int32_t secondPriority;
        float minWidth, preferredWidth;
    };
    // In the first case the first element's minimum of -1 is skipped, which gives 0 from the
    // second, while its preferred 10 beats 200 by priority. In the last case the preferred 40 is
    // raised to the minimum of 80.
    const Case cases[] = {
        {"a set higher priority wins though smaller", -1, 10, 1, 0, 200, 0, 0, 10},
        {"an unset higher priority lets the lower through", -1, -1, 1, 0, 200, 0, 0, 200},
        {"equal priorities: the larger", 30, -1, 0, 50, -1, 0, 50, 50},
        {"minimum over preferred", 80, 40, 0, -1, -1, 0, 80, 80},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::RectTransform> rect = NewRect(c.what);
        zx::Ref<TestLayoutElement> first = Add<TestLayoutElement>(rect->get_gameObject());
        first->minWidth = c.firstMin;
        first->preferredWidth = c.firstPreferred;
        first->priority = c.firstPriority;
        zx::Ref<TestLayoutElement> second = Add<TestLayoutElement>(rect->get_gameObject());
        second->minWidth = c.secondMin;
        second->preferredWidth = c.secondPreferred;
        second->priority = c.secondPriority;
        EXPECT_EQ(c.minWidth, LayoutUtility::GetMinWidth(rect)) << c.what;
        EXPECT_EQ(c.preferredWidth, LayoutUtility::GetPreferredWidth(rect)) << c.what;
        // Axis 0 is the width, so this must agree with the query by name.
        EXPECT_EQ(c.preferredWidth, LayoutUtility::GetPreferredSize(rect, 0)) << c.what;
    }
    EXPECT_EQ(0.0f, LayoutUtility::GetPreferredWidth(nullptr));
    zx::Ref<api::RectTransform> empty = NewRect("Empty");
    zx::Ref<ILayoutElement> source;
    zx::Ref<LayoutUtility::Property> minWidth = LayoutUtility::Property::Bind<[](zx::Ref<ILayoutElement> e) {
        return e->get_minWidth();
    }>();
    // With no element to ask, the caller's default of 7 comes back and no source is reported. A
    // null rect gives 0 instead, whatever the default is.
    EXPECT_EQ(7.0f, LayoutUtility::GetLayoutProperty(empty, minWidth, 7.0f, source));
    EXPECT_TRUE(source.IsNull());
    EXPECT_EQ(0.0f, LayoutUtility::GetLayoutProperty(nullptr, minWidth, 7.0f, source));

    // Equal values at equal priority: the earlier element is the one that supplies it.
    zx::Ref<api::RectTransform> tie = NewRect("Tie");
    zx::Ref<TestLayoutElement> earlier = Add<TestLayoutElement>(tie->get_gameObject());
    zx::Ref<TestLayoutElement> later = Add<TestLayoutElement>(tie->get_gameObject());
    // With equal values the result of 30 cannot tell which element answered, so the source is
    // compared.
    earlier->minWidth = later->minWidth = 30;
    EXPECT_EQ(30.0f, LayoutUtility::GetLayoutProperty(tie, minWidth, 0.0f, source));
    // The cast gives the address of the interface part of the object, which is what the source
    // holds.
    EXPECT_EQ(static_cast<ILayoutElement*>(earlier.Get()), source.Get());
}

// Inside one rebuild the components of an object are kept (the passes have asked which are enabled), but
// script code a query runs (here an element's priority getter) may disable another element: the same query
// then leaves that element out.
TEST_F(LayoutRebuilderTest, AnElementDisabledByAGetterDuringAQueryIsLeftOutOfIt)
{
    zx::Ref<api::RectTransform> rect = NewRect("Rect");
    zx::Ref<TestLayoutElement> first = Add<TestLayoutElement>(rect->get_gameObject());
    first->minWidth = first->preferredWidth = 10;
    zx::Ref<TestLayoutElement> second = Add<TestLayoutElement>(rect->get_gameObject());
    second->minWidth = second->preferredWidth = 200;
    // The scope makes the queries below behave as they do inside one rebuild, where an object's
    // components are remembered between queries.
    LayoutComponentCache::Scope rebuild;
    EXPECT_EQ(200.0f, LayoutUtility::GetPreferredWidth(rect)) << "both enabled";
    // A full layout pass runs first, so the enabled states have been asked for before one of them
    // changes.
    zx::New<LayoutRebuilder>(rect)->Rebuild(CanvasUpdate::Layout);
    // From here on, reading the first element's priority disables the second. The next query
    // starts with both enabled and must still answer 10, not 200.
    first->disableOnPriority = zx::Ref<api::Behaviour>(second.Get());
    EXPECT_EQ(10.0f, LayoutUtility::GetPreferredWidth(rect)) << "the second disabled by the first's getter";
    EXPECT_FALSE(second->get_enabled());
    // The second element stays out of later queries in the same scope too.
    EXPECT_EQ(10.0f, LayoutUtility::GetMinWidth(rect));
}

// A query outside every rebuild holds nothing; a rebuild's entries are kept for the next rebuild while nothing
// changes, and let go once something has (here the owner is destroyed), so a gone object is not held.
TEST_F(LayoutRebuilderTest, TheComponentCacheHoldsOwnersFromARebuildOnlyUntilTheNextAfterAChange)
{
    zx::Ref<api::RectTransform> rect = NewRect("Rect");
    Add<TestLayoutElement>(rect->get_gameObject())->preferredWidth = 70;
    // This query has no scope around it. It must give the right answer and leave the cache empty.
    EXPECT_EQ(70.0f, LayoutUtility::GetPreferredWidth(rect));
    EXPECT_EQ(0u, LayoutComponentCache::CachedOwnerCount()) << "outside a rebuild";
    {
        // The scope object stands for one rebuild, which ends with the block.
        LayoutComponentCache::Scope rebuild;
        EXPECT_EQ(70.0f, LayoutUtility::GetPreferredWidth(rect));
        EXPECT_EQ(1u, LayoutComponentCache::CachedOwnerCount());
    }
    {
        // Nothing has changed since the last scope, so the entry is there before any query is
        // made.
        LayoutComponentCache::Scope rebuild;
        EXPECT_EQ(1u, LayoutComponentCache::CachedOwnerCount()) << "nothing changed";
    }
    // The object is destroyed at once and not at the end of a frame, so the change has happened
    // before the next scope opens.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(rect->get_gameObject().Get()));
    LayoutComponentCache::Scope rebuild;
    EXPECT_EQ(0u, LayoutComponentCache::CachedOwnerCount()) << "the owner is gone";
}
