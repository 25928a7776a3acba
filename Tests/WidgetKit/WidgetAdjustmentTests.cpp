// Moving and resizing widgets in whole pixels along their own axes, within size limits, with anchored sides
// re-derived so the next anchor update keeps them where they were put.
#include <gtest/gtest.h>

#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::Pivot;
using kit::UIWidget;
using kit::ZUDAMath;

// A widget that demands at least 20 × 20 pixels, as a sliced sprite demands its borders.
class SizedWidget : public UIWidget
{
public:
    int32_t get_minWidth() override { return 20; }
    int32_t get_minHeight() override { return 20; }
};

class WidgetAdjustmentTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitTestClass<SizedWidget, UIWidget>("SizedWidget");
    }

    template<class W = UIWidget>
    zx::Ref<W> NewWidget(const char* name, Pivot pivot, int32_t width, int32_t height, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<W> w = NewObject(name, parent)->AddComponent<W>();
        w->set_rawPivot(pivot);
        w->SetDimensions(width, height);
        return w;
    }

    // Left, bottom, right and top edges in the parent's space (unturned widgets).
    static api::Vector4 Edges(const zx::Ref<UIWidget>& w)
    {
        const api::Vector2 piv = w->get_pivotOffset();
        const api::Vector3 pos = w->get_transform()->get_localPosition();
        const float left = pos.x - piv.x * static_cast<float>(w->get_width());
        const float bottom = pos.y - piv.y * static_cast<float>(w->get_height());
        return api::Vector4(left, bottom, left + static_cast<float>(w->get_width()), bottom + static_cast<float>(w->get_height()));
    }
};

TEST_F(WidgetAdjustmentTest, EdgeMovesKeepLimitsEvenCentresAndTheEdgeNotDragged)
{
    struct Case
    {
        const char* what;
        Pivot pivot;
        bool demandsTwenty;
        float left, right;
        int32_t maxWidth;
        int32_t width;
        float leftEdge, rightEdge;
    };
    // Every widget starts 100 wide with its left edge at -50 (Center), 0 (Left) or -100 (Right).
    const Case cases[] = {
        {"left pivot shrunk past the minimum: the right edge stays", Pivot::Left, false, 99, 0, 100000, 2, 98, 100},
        {"centred, one side moved by an odd amount: evened to 4", Pivot::Center, false, -3, 0, 100000, 104, -54, 50},
        {"centred, both sides moved: nothing evened", Pivot::Center, false, -3, 3, 100000, 106, -53, 53},
        {"the widget's own minimum wins over the caller's", Pivot::Left, true, 99, 0, 100000, 20, 80, 100},
        {"clamped to the maximum, the left edge stays", Pivot::Left, false, 0, 60, 120, 120, 0, 120},
        {"right pivot dragged left: grows leftwards", Pivot::Right, false, -10.5f, 0, 100000, 110, -110, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zx::Ref<UIWidget> w = c.demandsTwenty ? zx::Ref<UIWidget>(NewWidget<SizedWidget>("W", c.pivot, 100, 100))
                                              : NewWidget("W", c.pivot, 100, 100);
        ZUDAMath::AdjustWidget(w, c.left, 0, c.right, 0, 2, 2, c.maxWidth, 100000);
        EXPECT_EQ(c.width, w->get_width());
        EXPECT_EQ(100, w->get_height());
        const api::Vector4 edges = Edges(w);
        EXPECT_FLOAT_EQ(c.leftEdge, edges.x);
        EXPECT_FLOAT_EQ(c.rightEdge, edges.z);
        api::Object::DestroyImmediate(w->get_gameObject());
    }
}

// Each edge moves by its own amount whatever the pivot: the position makes up for the pivot's share.
TEST_F(WidgetAdjustmentTest, EveryPivotMovesEachEdgeByItsOwnAmount)
{
    const Pivot pivots[] = {Pivot::TopLeft, Pivot::Top,         Pivot::TopRight, Pivot::Left,       Pivot::Center,
                            Pivot::Right,   Pivot::BottomLeft, Pivot::Bottom,   Pivot::BottomRight};
    for (const Pivot pivot : pivots)
    {
        zx::Ref<UIWidget> w = NewWidget("W", pivot, 100, 50);
        const api::Vector4 before = Edges(w);
        ZUDAMath::AdjustWidget(w, -4, -6, 8, 10);
        const api::Vector4 after = Edges(w);
        EXPECT_FLOAT_EQ(before.x - 4, after.x) << int(pivot) << " left";
        EXPECT_FLOAT_EQ(before.y - 6, after.y) << int(pivot) << " bottom";
        EXPECT_FLOAT_EQ(before.z + 8, after.z) << int(pivot) << " right";
        EXPECT_FLOAT_EQ(before.w + 10, after.w) << int(pivot) << " top";
        api::Object::DestroyImmediate(w->get_gameObject());
    }
}

TEST_F(WidgetAdjustmentTest, ResizeDragsAHandleAlongTheWidgetsOwnAxes)
{
    zx::Ref<UIWidget> w = NewWidget("W", Pivot::Center, 100, 50);
    // Centre: the wanted size; an odd pixel is dropped, so one more in each direction does nothing.
    ZUDAMath::ResizeWidget(w, Pivot::Center, 101, 51, 2, 2);
    EXPECT_EQ(100, w->get_width());
    EXPECT_EQ(50, w->get_height());
    ZUDAMath::ResizeWidget(w, Pivot::Center, 104, 56, 2, 2);
    EXPECT_EQ(104, w->get_width());
    EXPECT_EQ(56, w->get_height());
    EXPECT_EQ(api::Vector3(0, 0, 0), w->get_transform()->get_localPosition());
    // The centre path honours the maximum it is given.
    ZUDAMath::ResizeWidget(w, Pivot::Center, 300, 56, 2, 2, 150, 100000);
    EXPECT_EQ(150, w->get_width());
    // Any pivot above 8 is no handle.
    ZUDAMath::ResizeWidget(w, static_cast<Pivot>(9), 30, 30, 2, 2);
    EXPECT_EQ(150, w->get_width());

    // Turned a quarter about z: a drag up the screen is a drag right along the widget.
    zx::Ref<UIWidget> turned = NewWidget("Turned", Pivot::Left, 100, 50);
    turned->get_transform()->set_localRotation(api::Quaternion::Euler(api::Vector3(0, 0, 90)));
    ZUDAMath::ResizeWidget(turned, Pivot::Right, 0, 10, 2, 2);
    EXPECT_EQ(110, turned->get_width());
    EXPECT_EQ(50, turned->get_height());
    ZUDAMath::ResizeWidget(turned, Pivot::Top, -8, 0, 2, 2);
    EXPECT_EQ(110, turned->get_width());
    EXPECT_EQ(58, turned->get_height());
    // The left pivot stays put: growing at the right and at the top moves nothing but the far edges; the
    // top grows around the vertical middle, so the position moves half of it along the widget's up (-x).
    EXPECT_NEAR(-4.0f, turned->get_transform()->get_localPosition().x, 1e-4f);
    EXPECT_NEAR(0.0f, turned->get_transform()->get_localPosition().y, 1e-4f);
}

TEST_F(WidgetAdjustmentTest, AnAnchoredWidgetKeepsItsNewRectangleAtTheNextAnchorUpdate)
{
    zx::Ref<api::GameObject> parent = NewObject("Parent");
    zx::Ref<UIWidget> target = NewWidget("Target", Pivot::Center, 200, 100, parent);
    zx::Ref<UIWidget> follower = NewWidget("Follower", Pivot::Center, 10, 10, parent);
    follower->leftAnchor->Set(target->get_transform(), 0.0f, 10.0f);
    follower->rightAnchor->Set(target->get_transform(), 1.0f, -10.0f);
    follower->bottomAnchor->Set(target->get_transform(), 0.0f, 5.0f);
    follower->topAnchor->Set(target->get_transform(), 1.0f, -5.0f);
    follower->ResetAndUpdateAnchors();
    ASSERT_EQ(180, follower->get_width());
    ASSERT_EQ(90, follower->get_height());

    ZUDAMath::AdjustWidget(follower, -5, 0, 5, 10);
    EXPECT_EQ(190, follower->get_width());
    EXPECT_EQ(100, follower->get_height());
    EXPECT_EQ(5, follower->leftAnchor->absolute);
    EXPECT_EQ(-5, follower->rightAnchor->absolute);
    EXPECT_EQ(5, follower->bottomAnchor->absolute);
    EXPECT_EQ(5, follower->topAnchor->absolute);
    const api::Vector3 placed = follower->get_transform()->get_localPosition();
    follower->UpdateAnchors();
    EXPECT_EQ(190, follower->get_width());
    EXPECT_EQ(100, follower->get_height());
    EXPECT_EQ(placed, follower->get_transform()->get_localPosition());

    // The width setter of an anchored centred widget moves both sides by half the even difference.
    follower->set_width(193);
    EXPECT_EQ(192, follower->get_width());
    EXPECT_EQ(4, follower->leftAnchor->absolute);
    EXPECT_EQ(-4, follower->rightAnchor->absolute);
    follower->set_width(193);
    EXPECT_EQ(192, follower->get_width());
}
} // namespace
