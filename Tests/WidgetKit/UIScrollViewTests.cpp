// Scroll views: set-up and upgrades, bounds and fitting, placement, the scroll bars, dragging with each drag
// effect, momentum, wheel scrolling, bar fading and the notifications; and the panel spring they use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Tweens/SpringPanel.h"
#include "WidgetKit/Tweens/SpringPosition.h"

namespace
{
using kit::Clipping;
using kit::SpringPanel;
using kit::UIScrollView;
using kittest::Calls;
using kittest::PeekScrollBar;
using kittest::PeekScrollView;
using Movement = UIScrollView::Movement;
using Effect = UIScrollView::DragEffect;

void NoteStarted() { Calls().push_back("started"); }
void NoteFinished() { Calls().push_back("finished"); }
void NoteStopped() { Calls().push_back("stopped"); }
void NoteSpring() { Calls().push_back(SpringPanel::current ? "spring done" : "spring without current"); }

// Tests call the view's handlers directly instead of going through an input system, then read the
// transform, the clip offset and the state handed out by the Peek classes.
class UIScrollViewTest : public KitControlFixture
{
protected:
    // A view soft-clipped to 200 x 100 at the origin (no softness), moving vertically, over a column of
    // content 200 x 400 whose top meets the region's top.
    zx::Ref<PeekScrollView> NewView(Effect effect = Effect::MomentumAndSpring)
    {
        // The panel gets its clipping and region before the view joins it, so the view is set up
        // over a panel that already clips; an untouched panel would end up as
        // ConstrainButDontClip, as the first test shows.
        zx::Ref<api::GameObject> go = NewObject("View");
        zx::Ref<kit::UIPanel> panel = go->AddComponent<kit::UIPanel>();
        panel->set_clipping(Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
        panel->set_clipSoftness(api::Vector2(0.0f, 0.0f));
        zx::Ref<PeekScrollView> view = go->AddComponent<PeekScrollView>();
        // A new view turns its default scale into Horizontal while it is being added, so the
        // vertical movement has to be set after AddComponent.
        view->movement = Movement::Vertical;
        view->dragEffect = effect;
        view->smoothDragStart = false;
        // The content's centre at -150 puts its top at -150 + 200 = 50, the region's top, and its
        // bottom at -350, 300 below the region's bottom at -50. Those 300 units are the travel the
        // bar tests count on.
        m_Content = NewWidget("Content", 0.0f, -150.0f, 200, 400, go);
        view->onDragStarted = UIScrollView::OnDragNotification::Bind<&NoteStarted>();
        view->onDragFinished = UIScrollView::OnDragNotification::Bind<&NoteFinished>();
        view->onStoppedMoving = UIScrollView::OnDragNotification::Bind<&NoteStopped>();
        return view;
    }
    float Y(const zx::Ref<PeekScrollView>& view) { return view->get_transform()->get_localPosition().y; }

    // Holds the content of the latest NewView call only; a test that makes a second view loses the
    // first one's content here.
    zx::Ref<kit::UIWidget> m_Content;
};

// ---- Set-up, bounds and placement ---------------------------------------------------------------------------

TEST_F(UIScrollViewTest, AwakeClipsAndUpgradesOlderFields)
{
    zx::Ref<api::GameObject> go = NewObject("Plain");
    zx::Ref<kit::UIPanel> panel = go->AddComponent<kit::UIPanel>();
    zx::Ref<UIScrollView> view = go->AddComponent<UIScrollView>();
    EXPECT_EQ(Clipping::ConstrainButDontClip, panel->get_clipping());
    EXPECT_EQ(Movement::Horizontal, view->movement) << "the default scale is (1, 0, 0)";

    struct Case
    {
        api::Vector3 scale;
        Movement movement;
        api::Vector2 custom;
    };
    // One axis set to 1 gives that axis, both give Unrestricted, and (0.5, 2) becomes Custom with
    // the scale copied into its factors. A zero scale means there is nothing to upgrade, so the
    // Vertical set beforehand stays.
    for (const Case& c : {Case{{1, 0, 0}, Movement::Horizontal, {1, 0}}, Case{{0, 1, 0}, Movement::Vertical, {1, 0}},
                          Case{{1, 1, 0}, Movement::Unrestricted, {1, 0}}, Case{{0.5f, 2, 0}, Movement::Custom, {0.5f, 2}},
                          Case{{0, 0, 0}, Movement::Vertical, {1, 0}}})
    {
        // Both fields are put back for each case, or the result of one upgrade could pass for the
        // next case's.
        view->movement = Movement::Vertical;
        view->customMovement = api::Vector2(1.0f, 0.0f);
        view->scale = c.scale;
        view->Awake();
        EXPECT_EQ(c.movement, view->movement) << c.scale.x << ", " << c.scale.y;
        EXPECT_EQ(c.custom.x, view->customMovement.x);
        EXPECT_EQ(c.custom.y, view->customMovement.y);
        // The used scale is cleared, and as the last case shows, a zero scale upgrades nothing; a
        // later Awake therefore keeps a movement chosen since.
        EXPECT_EQ(0.0f, view->scale.get_sqrMagnitude());
    }
    // The older reset position counts from the top left: x 0.5 is the middle and y 0 the top,
    // which together make Pivot::Top.
    view->relativePositionOnReset = api::Vector2(0.5f, 0.0f);
    view->Awake();
    EXPECT_EQ(kit::Pivot::Top, view->contentPivot);
}

TEST_F(UIScrollViewTest, ShouldMoveWhenTheContentLeavesTheRegion)
{
    zx::Ref<PeekScrollView> view = NewView();
    view->movement = Movement::Horizontal;
    EXPECT_TRUE(view->get_shouldMove()) << "without disableDragIfFits every view may move";
    view->disableDragIfFits = true;
    EXPECT_FALSE(view->get_shouldMove()) << "200 wide in a 200-wide region";
    m_Content->set_width(202);
    view->InvalidateBounds();
    EXPECT_TRUE(view->get_shouldMove());

    // A region of width 0 spans the whole screen width to each side, not half of it.
    view->get_panel()->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 0.0f, 100.0f));
    // The two widths bracket the limit. With a screen W wide the region is 2W wide, so 2000 fits
    // and 2300 does not when W lies between 1000 and 1150. With only half a screen to each side,
    // the content of 2000 would already be too wide.
    m_Content->set_width(2000);
    view->InvalidateBounds();
    EXPECT_FALSE(view->get_shouldMove());
    m_Content->set_width(2300);
    view->InvalidateBounds();
    EXPECT_TRUE(view->get_shouldMove());

    // Soft edges count twice against the region: 196 + 2 × 3 is over 200.
    view->get_panel()->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
    view->get_panel()->set_clipSoftness(api::Vector2(3.0f, 0.0f));
    // Without the soft edges 196 would fit into 200, so only the 6 units of softness can turn this
    // answer.
    m_Content->set_width(196);
    view->InvalidateBounds();
    EXPECT_TRUE(view->get_shouldMoveHorizontally());
    EXPECT_TRUE(view->get_shouldMoveVertically());
}

TEST_F(UIScrollViewTest, BarsShowThePositionAndTheVisibleShare)
{
    zx::Ref<PeekScrollView> view = NewView();
    zx::Ref<PeekScrollBar> h = NewObject("Horizontal")->AddComponent<PeekScrollBar>();
    zx::Ref<PeekScrollBar> v = NewObject("Vertical")->AddComponent<PeekScrollBar>();
    h->set_value(0.3f);
    h->set_barSize(0.5f);
    view->horizontalScrollBar = h;
    view->verticalScrollBar = v;
    view->UpdateScrollbars(true);
    // The content fills the region's width exactly: at its end with a bar over the whole track.
    EXPECT_FLOAT_EQ(1.0f, h->get_value());
    EXPECT_FLOAT_EQ(1.0f, h->get_barSize());
    // 400 high in 100: at the top, a quarter visible.
    EXPECT_FLOAT_EQ(0.0f, v->get_value());
    EXPECT_FLOAT_EQ(0.25f, v->get_barSize());

    // Moving the bar moves the content, and the content moving back moves the bar.
    view->Start();
    // Value 1 is the end of the 400 - 100 = 300 units of travel. The view rises by 300 while the
    // clip offset falls by 300, so the visible window stays where it is.
    v->set_value(1.0f);
    EXPECT_FLOAT_EQ(300.0f, Y(view));
    EXPECT_FLOAT_EQ(-300.0f, view->get_panel()->get_clipOffset().y);
    view->MoveRelative(api::Vector3(0.0f, -150.0f, 0.0f));
    EXPECT_FLOAT_EQ(0.5f, v->get_value());

    // The panel's pass refreshes the bars after its widgets change, and a new clip region re-applies them.
    m_Content->set_height(600);
    view->get_panel()->AddWidget(m_Content);
    Frames(1);
    EXPECT_NEAR(1.0f / 6.0f, v->get_barSize(), 1e-5f);
    view->get_panel()->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 200.0f, 200.0f));
    // No frame runs in between: setting the region must itself refresh the bar, which now shows
    // 200 of 600.
    EXPECT_NEAR(1.0f / 3.0f, v->get_barSize(), 1e-5f);
}

TEST_F(UIScrollViewTest, SpringPositionsBelowTheViewKeepItsBarsInStep)
{
    zx::Ref<PeekScrollView> view = NewView();
    zx::Ref<PeekScrollBar> v = NewObject("Vertical")->AddComponent<PeekScrollBar>();
    view->verticalScrollBar = v;
    view->UpdateScrollbars(true);
    ASSERT_FLOAT_EQ(0.0f, v->get_value());
    // The content springs up by 150 of its 300 units of travel.
    zx::Ref<kit::SpringPosition> sp =
        kit::SpringPosition::Begin(m_Content->get_gameObject(), api::Vector3(0.0f, 0.0f, 0.0f), 10.0f);
    // Here the content moves inside a view that stays put, so the view has to learn of it from the
    // spring, which this flag asks to pass the movement on.
    sp->updateScrollView = true;
    sp->Start();
    kit::UITweener::Clock().unscaledDeltaTime = kit::UITweener::Clock().deltaTime = 1.0f;
    sp->Update();
    // At y 0 the content reaches from -200 to 200 around a region from -50 to 50: 150 is hidden at
    // each end, half of the travel.
    EXPECT_NEAR(0.5f, v->get_value(), 1e-3f);
}

TEST_F(UIScrollViewTest, ResetPositionAlignsTheContentByItsPivot)
{
    zx::Ref<PeekScrollView> view = NewView();
    view->movement = Movement::Unrestricted;
    m_Content->get_transform()->set_localPosition(api::Vector3(0.0f, 0.0f, 0.0f));
    // Centred on the region, 400 x 300 has its top-left corner at (-200, 150), so the reset has to
    // move it 100 right and 100 down to bring the corners together.
    m_Content->set_width(400);
    m_Content->set_height(300);
    view->ResetPosition();
    // The content's top-left corner on the region's.
    const api::Vector3 topLeft = m_Content->get_worldCorners()->Data()[1];
    EXPECT_FLOAT_EQ(-100.0f, topLeft.x);
    EXPECT_FLOAT_EQ(50.0f, topLeft.y);
    // The clip region counts in the panel's own space, so adding the view's position gives where
    // the window stands in the parent.
    const api::Vector4 clip = view->get_panel()->get_finalClipRegion();
    EXPECT_FLOAT_EQ(0.0f, clip.x + view->get_transform()->get_localPosition().x) << "the window stays put";

    view->contentPivot = kit::Pivot::Center;
    view->ResetPosition();
    const api::Vector3 centre = m_Content->get_worldCenter();
    EXPECT_FLOAT_EQ(0.0f, centre.x);
    EXPECT_FLOAT_EQ(0.0f, centre.y);

    // Content with no extent leaves everything as it is.
    m_Content->get_gameObject()->SetActive(false);
    // The centred reset left the view at 0, since the content's own position is (0, 0); the 7 is
    // there for a wrongly run reset to undo.
    view->MoveRelative(api::Vector3(0.0f, 7.0f, 0.0f));
    view->ResetPosition();
    EXPECT_FLOAT_EQ(7.0f, Y(view));
}

TEST_F(UIScrollViewTest, RestrictingIgnoresShiftsOfSquaredLengthUpToATenth)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::None);
    // A shift of sqrt(0.05), about 0.22, has the squared length 0.05 and stays below the limit.
    // With another 0.5 it is about 0.72, squared 0.52, and gets corrected.
    view->MoveRelative(api::Vector3(0.0f, -std::sqrt(0.05f), 0.0f));
    EXPECT_FALSE(view->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(-std::sqrt(0.05f), Y(view));
    view->MoveRelative(api::Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_TRUE(view->RestrictWithinBounds(true));
    EXPECT_NEAR(0.0f, Y(view), 1e-4f);
    EXPECT_NEAR(0.0f, view->get_panel()->get_clipOffset().y, 1e-4f);
}

// ---- Dragging -----------------------------------------------------------------------------------------------

TEST_F(UIScrollViewTest, WithoutEffectAReleaseOutOfBoundsSnapsBackAtOnce)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::None);
    // The pointer is placed before each Press or Drag because the view takes its position from the
    // pointer, not from an argument.
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    PointerMove(0.0f, 30.0f);
    view->Drag();
    EXPECT_FLOAT_EQ(30.0f, Y(view));
    EXPECT_EQ(0.0f, view->Momentum().get_sqrMagnitude());
    view->MoveRelative(api::Vector3(0.0f, -60.0f, 0.0f)); // pulled 30 past the top
    PointerUp();
    view->Press(false);
    EXPECT_NEAR(0.0f, Y(view), 1e-4f);
    EXPECT_EQ(0.0f, view->Momentum().get_sqrMagnitude());
    zx::Ref<SpringPanel> sp = view->GetComponent<SpringPanel>();
    EXPECT_TRUE(!sp || !sp->get_enabled());
}

TEST_F(UIScrollViewTest, WithMomentumTheContentStopsAtTheEdgeWhileDragging)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::Momentum);
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    PointerMove(0.0f, -40.0f);
    view->Drag();
    EXPECT_NEAR(0.0f, Y(view), 1e-4f) << "already at the top";
    // The second move counts from the last pointer position, not from the press: -40 to -10 is 30
    // up, although the finger is still below where it started.
    PointerMove(0.0f, -10.0f);
    view->Drag();
    EXPECT_NEAR(30.0f, Y(view), 1e-4f);
    PointerUp();
    view->Press(false);
    EXPECT_GT(view->Momentum().y, 0.0f) << "carried on after the release";
    Frames(1);
    EXPECT_GT(Y(view), 30.0f);
}

TEST_F(UIScrollViewTest, PastTheEdgeTheContentFollowsAtHalfSpeedAndSpringsBack)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::MomentumAndSpring);
    ASSERT_TRUE(view->iOSDragEmulation);
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    // The halving depends on where the content was before a move, not on where the move ends. The
    // first 20 therefore count in full and the next 20 as 10: -20 - 10 = -30.
    PointerMove(0.0f, -20.0f);
    view->Drag();
    EXPECT_NEAR(-20.0f, Y(view), 1e-4f) << "within the limit when the move began";
    const float momentum = view->Momentum().y;
    PointerMove(0.0f, -40.0f);
    view->Drag();
    EXPECT_NEAR(-30.0f, Y(view), 1e-4f) << "past it: half the finger's movement";
    // The drag aims the momentum at its old value plus 0.35 of the movement, -7, and goes 0.67 of
    // the way there, which adds -4.69. Past the edge that sum is then halved: (momentum - 4.69) /
    // 2.
    EXPECT_NEAR((momentum + (momentum - 20.0f * 0.35f - momentum) * 0.67f) * 0.5f, view->Momentum().y, 1e-4f)
        << "the momentum is halved";
    PointerUp();
    view->Press(false);
    zx::Ref<SpringPanel> sp = view->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_FLOAT_EQ(8.0f, sp->strength);
    EXPECT_FLOAT_EQ(0.0f, sp->target.y);
    Frames(120);
    EXPECT_NEAR(0.0f, Y(view), 0.1f) << "the momentum left after the spring's arrival is under the restricting limit";
    EXPECT_FALSE(sp->get_enabled());
}

TEST_F(UIScrollViewTest, AHorizontalViewSpringsBackAlongXOnlyWhenItsContentIsOutOfPlaceInY)
{
    // Content 400 x 160 whose left meets the region's left, and whose bottom sits 30 above the region's:
    // out of place vertically, which a view that moves only sideways must leave alone.
    zx::Ref<PeekScrollView> view = NewView(Effect::MomentumAndSpring);
    view->movement = Movement::Horizontal;
    m_Content->set_width(400);
    m_Content->set_height(160);
    m_Content->get_transform()->set_localPosition(api::Vector3(100.0f, 60.0f, 0.0f));
    view->InvalidateBounds();
    const float y = Y(view);
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    // Several moves are made since those that begin past the edge count for less than the finger's
    // distance; the check after them only needs more than 10.
    for (float x : {20.0f, 40.0f, 60.0f})
    {
        PointerMove(x, 0.0f);
        view->Drag();
    }
    ASSERT_GT(view->get_transform()->get_localPosition().x, 10.0f) << "pulled past the left end";
    PointerUp();
    view->Press(false);
    zx::Ref<SpringPanel> sp = view->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_FLOAT_EQ(0.0f, sp->target.x);
    EXPECT_FLOAT_EQ(y, sp->target.y);
    Frames(120);
    EXPECT_NEAR(0.0f, view->get_transform()->get_localPosition().x, 0.1f) << "back at the left end";
    EXPECT_FLOAT_EQ(y, Y(view)) << "never moved up or down";
    EXPECT_FLOAT_EQ(-y, view->get_panel()->get_clipOffset().y);
}

TEST_F(UIScrollViewTest, EachDragStartsFinishesAndStopsOnce)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::MomentumAndSpring);
    view->smoothDragStart = true;
    Frames(1);
    for (int drag = 0; drag < 2; ++drag)
    {
        Calls().clear();
        PointerDown(0.0f, 0.0f);
        view->Press(true);
        EXPECT_TRUE(Calls().empty()) << "a smooth start waits for the first drag";
        // The move to 5 only gets the drag recognised; from there to 65 the view follows by 60.
        // The frame after each move also shows that no momentum is added while the finger is down.
        for (float y : {5.0f, 25.0f, 45.0f, 65.0f})
        {
            PointerMove(0.0f, y);
            view->Drag();
            Frames(1);
        }
        EXPECT_TRUE(view->get_isDragging());
        EXPECT_NEAR(60.0f, Y(view), 1e-3f) << "the distance before the drag was recognised is not applied";
        PointerUp();
        view->Press(false);
        EXPECT_FALSE(view->get_isDragging());
        // Enough frames for the momentum to die out, which is when the stop is reported; comparing
        // the whole list catches a doubled or misplaced call.
        Frames(400);
        EXPECT_EQ((std::vector<std::string>{"started", "finished", "stopped"}), Calls()) << "drag " << drag;
        EXPECT_FALSE(view->ShouldMoveFlag());
        EXPECT_EQ(UIScrollView::kNoDrag, view->DragID());
        // Back to the top for the next one.
        view->ResetPosition();
    }
}

TEST_F(UIScrollViewTest, APressOnContentThatFitsDoesNothing)
{
    zx::Ref<PeekScrollView> view = NewView();
    view->disableDragIfFits = true;
    m_Content->set_height(100);
    m_Content->get_transform()->set_localPosition(api::Vector3(0.0f, 0.0f, 0.0f));
    view->set_currentMomentum(api::Vector3(0.0f, 5.0f, 0.0f));
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    EXPECT_FALSE(view->Pressed());
    EXPECT_FLOAT_EQ(5.0f, view->Momentum().y) << "no momentum reset";
    PointerUp();
    view->Press(false);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(UIScrollViewTest, WheelScrollsAgainstThePendingDirectionDiscardIt)
{
    zx::Ref<PeekScrollView> view = NewView();
    view->Scroll(1.0f);
    view->Scroll(1.0f);
    EXPECT_FLOAT_EQ(0.5f, view->PendingScroll());
    // Simply added up this would give 0.25; the 0.5 of the other direction is dropped first,
    // leaving -1 x 0.25.
    view->Scroll(-1.0f);
    EXPECT_FLOAT_EQ(-0.25f, view->PendingScroll());
    // A delta of 0 counts as the direction opposite to the pending -0.25, so it clears that and
    // adds nothing.
    view->Scroll(0.0f);
    EXPECT_FLOAT_EQ(0.0f, view->PendingScroll()) << "0 counts as positive";
    view->Scroll(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.0f, view->PendingScroll()) << "a damaged delta is dropped";
    view->scrollWheelFactor = 0.0f;
    view->Scroll(1.0f);
    EXPECT_FLOAT_EQ(0.0f, view->PendingScroll());

    // The wheel turns into momentum along the view's axis: scrolling down moves the content up.
    view->scrollWheelFactor = 0.25f;
    view->restrictWithinPanel = false;
    view->Scroll(-4.0f);
    Frames(1);
    EXPECT_GT(Y(view), 0.0f);
}

TEST_F(UIScrollViewTest, BarsShownWhenDraggingFadeInAtSixAndOutAtThreePerSecond)
{
    // Effect::None builds up no momentum, so the press and the release alone decide which way the
    // bar fades.
    zx::Ref<PeekScrollView> view = NewView(Effect::None);
    view->showScrollBars = UIScrollView::ShowCondition::WhenDragging;
    zx::Ref<PeekScrollBar> bar = NewObject("Bar")->AddComponent<PeekScrollBar>();
    bar->set_foregroundWidget(NewWidget("Thumb", 0, 0, 10, 100, bar->get_gameObject()));
    view->verticalScrollBar = bar;
    view->Start();
    EXPECT_FLOAT_EQ(1.0f, bar->get_alpha()) << "the content overflows";
    Frames(1, 0.1f);
    // 0.1 s at 3 per second takes off 0.3, from 1 to 0.7 and then to 0.4; during the drag 0.05 s
    // at 6 per second puts the 0.3 back.
    EXPECT_NEAR(0.7f, bar->get_alpha(), 1e-5f);
    Frames(1, 0.1f);
    EXPECT_NEAR(0.4f, bar->get_alpha(), 1e-5f);
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    PointerMove(0.0f, 10.0f);
    view->Drag();
    Frames(1, 0.05f);
    EXPECT_NEAR(0.7f, bar->get_alpha(), 1e-5f);
    PointerUp();
    view->Press(false);
    Frames(1, 0.1f);
    EXPECT_NEAR(0.4f, bar->get_alpha(), 1e-5f);
    Frames(1, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, bar->get_alpha());
}

TEST_F(UIScrollViewTest, FramesOverASecondCountAsOneSecond)
{
    float moved[2] = {};
    // Each pass starts a new view from height 0 with the same momentum, so the two distances
    // differ only if the frame length counts beyond one second.
    for (int i = 0; i < 2; ++i)
    {
        zx::Ref<PeekScrollView> view = NewView();
        view->restrictWithinPanel = false;
        view->Start();
        view->set_currentMomentum(api::Vector3(0.0f, 1.0f, 0.0f));
        view->set_enabled(true);
        kit::UITweener::Clock().unscaledDeltaTime = i == 0 ? 1.0f : 5.0f;
        view->LateUpdate();
        moved[i] = Y(view);
        view->get_gameObject()->SetActive(false);
    }
    EXPECT_GT(moved[0], 0.0f);
    EXPECT_FLOAT_EQ(moved[0], moved[1]);

    // Damaged momentum is read as none rather than spread through the position.
    zx::Ref<PeekScrollView> view = NewView();
    view->restrictWithinPanel = false;
    view->set_currentMomentum(api::Vector3(std::numeric_limits<float>::quiet_NaN(), 2.0f, 0.0f));
    view->momentumAmount = std::numeric_limits<float>::quiet_NaN();
    view->LateUpdate();
    EXPECT_FALSE(std::isnan(view->get_transform()->get_localPosition().x));
    EXPECT_FALSE(std::isnan(Y(view)));
}

// ---- The panel spring -----------------------------------------------------------------------------------------

TEST_F(UIScrollViewTest, SpringPanelsReachTheirTargetAndMoveTheClipOffsetInTheirPlane)
{
    zx::Ref<PeekScrollView> view = NewView();
    zx::Ref<api::GameObject> go = view->get_gameObject();
    zx::Ref<SpringPanel> sp = SpringPanel::Begin(go, api::Vector3(0.0f, 100.0f, 0.0f), 10.0f);
    // Begin clears the callback, so it has to be bound again after each Begin; one bound earlier
    // is lost.
    sp->onFinished = SpringPanel::OnFinished::Bind<&NoteSpring>();
    // A second Begin while it runs replaces the target and drops the callback.
    zx::Ref<SpringPanel> again = SpringPanel::Begin(go, api::Vector3(30.0f, 40.0f, 5.0f), 10.0f);
    EXPECT_EQ(sp.Get(), again.Get());
    EXPECT_TRUE(sp->onFinished.IsNull());
    EXPECT_TRUE(sp->get_enabled());
    // One second at strength 10 is enough to arrive, and arriving sets the exact target: the
    // positions are compared without a tolerance.
    kit::UITweener::Clock().unscaledDeltaTime = 1.0f;
    sp->Update();
    EXPECT_FALSE(sp->get_enabled());
    const api::Vector3 p = go->get_transform()->get_localPosition();
    EXPECT_EQ(30.0f, p.x);
    EXPECT_EQ(40.0f, p.y);
    EXPECT_EQ(5.0f, p.z) << "z moves the transform";
    EXPECT_FLOAT_EQ(-30.0f, view->get_panel()->get_clipOffset().x);
    EXPECT_FLOAT_EQ(-40.0f, view->get_panel()->get_clipOffset().y);

    // A target at the current position finishes on the next frame, notifying once.
    sp = SpringPanel::Begin(go, p, 10.0f);
    sp->onFinished = SpringPanel::OnFinished::Bind<&NoteSpring>();
    Frames(2);
    EXPECT_FALSE(sp->get_enabled());
    EXPECT_EQ(std::vector<std::string>{"spring done"}, Calls());
    EXPECT_TRUE(SpringPanel::current.IsNull());

    // Frames over a second move as far as one second does.
    float reached[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        go->get_transform()->set_localPosition(api::Vector3(0.0f, 0.0f, 0.0f));
        // The target is far off and the strength low, so neither pass arrives within the step; two
        // springs that had arrived would agree whatever frame length they used.
        sp = SpringPanel::Begin(go, api::Vector3(0.0f, 10000.0f, 0.0f), 1.0f);
        kit::UITweener::Clock().unscaledDeltaTime = i == 0 ? 1.0f : 30.0f;
        sp->Update();
        reached[i] = go->get_transform()->get_localPosition().y;
    }
    EXPECT_GT(reached[0], 0.0f);
    EXPECT_FLOAT_EQ(reached[0], reached[1]);
}
} // namespace

namespace
{
// A custom movement scales the drag on each axis by its own factor.
TEST_F(UIScrollViewTest, ACustomMovementScalesEachAxisOfTheDragByItsOwnFactor)
{
    zx::Ref<PeekScrollView> view = NewView(Effect::None);
    view->movement = Movement::Custom;
    // The factors differ on purpose: with 0 for x and 0.5 for y, a move of (40, 20) becomes (0,
    // 10), while swapped factors would give (20, 0).
    view->customMovement = api::Vector2(0.0f, 0.5f);
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    PointerMove(40.0f, 20.0f);
    view->Drag();
    EXPECT_NEAR(10.0f, Y(view), 1e-4f) << "half the finger's upward movement";
    EXPECT_NEAR(0.0f, view->get_transform()->get_localPosition().x, 1e-4f) << "none of the sideways one";
    PointerUp();
    view->Press(false);
}
} // namespace
