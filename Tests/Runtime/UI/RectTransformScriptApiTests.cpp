// The script-facing RectTransform: its wrapper class and value properties, corners, insets and sizes, the
// reapply event gated by the script manager, and calls on a destroyed rect transform.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "Tests/Runtime/UI/RectTransformFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{

// Adds script handles for native rects and corner arrays prefilled with a marker value to the
// fixture.
class RectTransformScriptApiTest : public RectTransformFixture
{
protected:
    zx::Ref<api::RectTransform> HandleOf(UI::RectTransform* rect) { return Handle<api::RectTransform>(rect); }
    static zx::Ref<zx::Array<api::Vector3>> Corners(int32_t count)
    {
        zx::Ref<zx::Array<api::Vector3>> corners = zx::Array<api::Vector3>::New(count);
        // 7 is none of the coordinates the tests expect, so an element that a call left alone can
        // be told from one it wrote.
        for (int32_t i = 0; i < count; ++i)
            corners->Data()[i] = api::Vector3(7, 7, 7);
        return corners;
    }
};

// A free function, since Bind takes its address as a template argument. Binding it again yields an
// equal delegate, which is how the reapply test removes it without keeping the first one.
void RecordReapply(zx::Ref<api::RectTransform> driven)
{
    uitest::Events().push_back(zx::ToUtf8(driven->get_name()) + ":reapply");
}

TEST_F(RectTransformScriptApiTest, ValuePropertiesReachTheNativeTransform)
{
    UI::RectTransform* native = MakeRect("Rect");
    zx::Ref<api::RectTransform> rect = HandleOf(native);
    ASSERT_EQ(zx::ClassOf<api::RectTransform>(), rect->GetClass());
    rect->set_anchorMin(api::Vector2(0, 0));
    rect->set_anchorMax(api::Vector2(1, 0.5f));
    rect->set_anchoredPosition(api::Vector2(2, 3));
    rect->set_sizeDelta(api::Vector2(10, 20));
    rect->set_pivot(api::Vector2(0, 1));
    EXPECT_EQ(Vector2f(0, 0), native->GetAnchorMin());
    EXPECT_EQ(Vector2f(1, 0.5f), native->GetAnchorMax());
    EXPECT_EQ(Vector2f(2, 3), native->GetAnchoredPosition());
    EXPECT_EQ(Vector2f(10, 20), native->GetSizeDelta());
    EXPECT_EQ(Vector2f(0, 1), native->GetPivot());
    EXPECT_EQ(1.0f, rect->get_anchorMax().x);
    EXPECT_EQ(20.0f, rect->get_sizeDelta().y);
    // The rect has no parent, so its size is the size delta alone, 10 by 20. Its minimum is minus
    // pivot times size: x is -0 * 10 = 0 and y is -1 * 20 = -20.
    const api::Rect r = rect->get_rect();
    EXPECT_EQ(0.0f, r.m_XMin);
    EXPECT_EQ(-20.0f, r.m_YMin);
    EXPECT_EQ(10.0f, r.m_Width);
    // The private read of both for a raw image's geometry gives what the two properties give.
    api::Rect both(9, 9, 9, 9);
    api::Vector2 pivot(9, 9);
    rect->Internal_GetRectAndPivot(both, pivot);
    // The bytewise comparison covers the whole rect at once, and the 9s put in beforehand show
    // that the call really overwrote both outputs.
    EXPECT_EQ(0, std::memcmp(&r, &both, sizeof(r)));
    EXPECT_EQ(0.0f, pivot.x);
    EXPECT_EQ(1.0f, pivot.y);

    // The script handle outlives the native object. From here both calls must throw, and with the
    // same text; 31 is the length of the expected prefix.
    DestroySingleObject(native);
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { rect->get_rect(); }).substr(0, 31));
    EXPECT_EQ(ScriptExceptionOf([&] { rect->get_rect(); }),
              ScriptExceptionOf([&] { rect->Internal_GetRectAndPivot(both, pivot); }));
}

TEST_F(RectTransformScriptApiTest, CornersNeedFourElements)
{
    UI::RectTransform* parent = MakeRect("Parent");
    // Moving only the parent makes local and world corners differ, so a mix-up of the two calls
    // would show.
    parent->SetLocalPosition(Vector3f(1000, 0, 0));
    zx::Ref<api::RectTransform> rect = HandleOf(MakeRect("Rect", parent));

    LogCapture log;
    zx::Ref<zx::Array<api::Vector3>> three = Corners(3);
    rect->GetLocalCorners(three);
    rect->GetWorldCorners(three);
    rect->GetLocalCorners(nullptr);
    // GetLocalCorners was refused twice, for the short array and for null, while GetWorldCorners
    // was refused once.
    EXPECT_EQ(2u, log.CountContaining("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
    EXPECT_EQ(1u, log.CountContaining("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(7.0f, three->Data()[i].x);

    zx::Ref<zx::Array<api::Vector3>> four = Corners(4);
    rect->GetLocalCorners(four);
    // The order is bottom left, top left, top right, bottom right. A reset rect is 100 by 100
    // around a centred pivot, hence 50 to each side. In world space the parent's 1000 is added,
    // giving 950 and 1050 for x.
    const float expected[4][2] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i][0], four->Data()[i].x) << i;
        EXPECT_EQ(expected[i][1], four->Data()[i].y) << i;
        EXPECT_EQ(0.0f, four->Data()[i].z) << i;
    }
    rect->GetWorldCorners(four);
    EXPECT_EQ(950.0f, four->Data()[0].x);
    EXPECT_EQ(1050.0f, four->Data()[2].x);
}

TEST_F(RectTransformScriptApiTest, InsetsAndSizesFromTheParent)
{
    UI::RectTransform* native = MakeRect("Rect", MakeRect("Parent"));
    zx::Ref<api::RectTransform> rect = HandleOf(native);

    struct Case
    {
        api::RectTransform::Edge edge;
        int axis;
        float anchor;
        float position;  // pivot 0.5, inset 10, size 40
    };
    // From the left or bottom the anchor is 0 and the position is inset + size * pivot = 10 + 40 *
    // 0.5 = 30. From the right or top the anchor is 1 and the pivot lies the same distance
    // inwards, so -30.
    const Case cases[] = {
        {api::RectTransform::Edge::Left, 0, 0, 30},
        {api::RectTransform::Edge::Right, 0, 1, -30},
        {api::RectTransform::Edge::Top, 1, 1, -30},
        {api::RectTransform::Edge::Bottom, 1, 0, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.edge));
        // Each case starts from the defaults, since the checks on the other axis expect anchor 0.5
        // and size 100. Without this, the Top case would find the horizontal values left by the
        // Right case. The parent link survives the reset.
        native->Reset();
        rect->SetInsetAndSizeFromParentEdge(c.edge, 10, 40);
        EXPECT_EQ(c.anchor, rect->get_anchorMin().get_Item(c.axis));
        EXPECT_EQ(c.anchor, rect->get_anchorMax().get_Item(c.axis));
        EXPECT_EQ(40.0f, rect->get_sizeDelta().get_Item(c.axis));
        EXPECT_EQ(c.position, rect->get_anchoredPosition().get_Item(c.axis));
        // The other axis keeps its values.
        EXPECT_EQ(0.5f, rect->get_anchorMin().get_Item(1 - c.axis));
        EXPECT_EQ(100.0f, rect->get_sizeDelta().get_Item(1 - c.axis));
    }

    // The size with the current anchors subtracts the parent's share of the span.
    native->Reset();
    // The parent is 100 by 100. Horizontally the anchors span 0.6 of it, 60, so a width of 100
    // needs a delta of 100 - 60 = 40. Vertically they span all 100, so a height of 30 needs 30 -
    // 100 = -70.
    rect->set_anchorMin(api::Vector2(0.2f, 0));
    rect->set_anchorMax(api::Vector2(0.8f, 1));
    rect->SetSizeWithCurrentAnchors(api::RectTransform::Axis::Horizontal, 100);
    rect->SetSizeWithCurrentAnchors(api::RectTransform::Axis::Vertical, 30);
    EXPECT_FLOAT_EQ(40.0f, rect->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(-70.0f, rect->get_sizeDelta().y);
    EXPECT_FLOAT_EQ(100.0f, rect->get_rect().m_Width);
    EXPECT_EQ(100.0f, rect->GetParentSize().x);

    // Without a rect-transform parent the parent size is zero.
    zx::Ref<api::RectTransform> root = HandleOf(MakeRect("Root", MakePlain("Plain")));
    // The plain transform in between has no rect to measure. With a parent size of zero the
    // anchors contribute nothing, and the delta equals the requested 30.
    EXPECT_EQ(0.0f, root->GetParentSize().x);
    root->SetSizeWithCurrentAnchors(api::RectTransform::Axis::Vertical, 30);
    EXPECT_EQ(30.0f, root->get_sizeDelta().y);
}

TEST_F(RectTransformScriptApiTest, ReapplySubscribersRunWhileTheScriptManagerExists)
{
    UI::RectTransform* rect = MakeRect("Driven");
    // Subscribing after MakeRect keeps the object's own first awakening out of the recorded
    // events.
    api::RectTransform::add_reapplyDrivenProperties(api::RectTransform::ReapplyDrivenProperties::Bind<&RecordReapply>());
    rect->AwakeFromLoad(kActivateAwakeFromLoad);
    EXPECT_EQ((std::vector<std::string>{"Driven:reapply"}), TakeEvents());
    // Deactivation raises the event as well, once, just as the awakening above did.
    rect->GetGameObject().Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ((std::vector<std::string>{"Driven:reapply"}), TakeEvents());

    // Removing the subscriber, or the script manager, silences it.
    api::RectTransform::remove_reapplyDrivenProperties(api::RectTransform::ReapplyDrivenProperties::Bind<&RecordReapply>());
    rect->SendReapplyDrivenProperties();
    EXPECT_TRUE(TakeEvents().empty());
    api::RectTransform::add_reapplyDrivenProperties(api::RectTransform::ReapplyDrivenProperties::Bind<&RecordReapply>());
    Object* manager = GetManagerPtrFromContext(kMonoManager);
    // The subscriber stays bound while the manager is taken out of the context, so only the
    // manager's absence can explain the silence. The pointer is put back before the check, because
    // the rest of the test and the teardown run with it.
    SetManagerPtrInContext(kMonoManager, nullptr);
    rect->SendReapplyDrivenProperties();
    SetManagerPtrInContext(kMonoManager, manager);
    EXPECT_TRUE(TakeEvents().empty());
    // The event arrives again without a new subscription, which shows that the subscriber was kept
    // while the manager was gone.
    rect->SendReapplyDrivenProperties();
    EXPECT_EQ(1u, TakeEvents().size());
}

TEST_F(RectTransformScriptApiTest, EnumerationsAndTheEmptyTracker)
{
    // Both are combined flags: 49152 is 16384 + 32768, and 3840 is 256 + 512 + 1024 + 2048.
    EXPECT_EQ(49152, int(api::DrivenTransformProperties::Pivot));
    EXPECT_EQ(3840, int(api::DrivenTransformProperties::Anchors));
    api::DrivenRectTransformTracker tracker{};
    // Null arguments must be accepted here; the test asks no more of the two calls than that they
    // return.
    tracker.Add(nullptr, nullptr, api::DrivenTransformProperties::All);
    tracker.Clear();
    // The classes are looked up by name in the engine image, where a nested type is written after
    // its outer class and a slash.
    EXPECT_NE(nullptr, zentrix_class_from_name(EngineImage(), "VeltoEngine", "RectTransform/Edge"));
    EXPECT_NE(nullptr, zentrix_class_from_name(EngineImage(), "VeltoEngine", "DrivenRectTransformTracker"));
}
} // namespace
