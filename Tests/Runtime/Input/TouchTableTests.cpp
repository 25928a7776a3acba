// The touch table, fed through the shell's entry points: finger timelines across event frames, slot reuse
// and limits, view policies, the pixel conversion and the stale-touch check.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "Runtime/Input/TouchTable.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Feeds hand-made finger records into the touch input code and checks what a game frame would then
// read. Records travel through Send into the event entry points, InputProcess turns the events
// gathered so far into one frame, and GetTouch and the other queries read that frame, so the tests
// tick before they read. Each event also carries the complete set of fingers still down, and a
// tracked finger left out of it is cancelled. The second fixture sends the same kind of events but
// looks at the result through InputManager's mouse buttons and position.
class TouchTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_View.boundsWidth = 320.0f;
        m_View.boundsHeight = 480.0f;
        // 640 by 960 pixels over a view of 320 by 480 points gives a factor of 2 on both axes,
        // which is behind the pixel values expected below.
        iphone::SetScreenSizeOverride(640, 960);
        iphone::SetGLView(&m_View);
        InputInit();
    }
    void TearDown() override
    {
        InputShutdown();
        // The policies and the GL view refer to the fixture's own members by address, so they are
        // withdrawn here, before the views are destroyed with the fixture.
        iphone::DropTouchPolicy(&m_View);
        iphone::DropTouchPolicy(&m_Other);
        iphone::SetGLView(nullptr);
        iphone::SetScreenSizeOverride(0, 0);
    }

    // The id picks an address in m_Ids, so it must be 0 to 199, and equal ids in separate calls
    // mean the same finger. Previous and current position are equal, which gives no movement
    // unless the test sets previousX itself.
    UITouchRecord Finger(int id, int phase, float x, float y, double time = 0.0)
    {
        UITouchRecord touch;
        touch.identity = &m_Ids[id];
        touch.view = &m_View;
        touch.phase = phase;
        touch.timestamp = time;
        touch.tapCount = 1;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        return touch;
    }

    // Sends one event whose complete set is the changed set plus the fingers still held.
    void Send(std::vector<UITouchRecord> changed, std::vector<UITouchRecord> alsoHeld = {})
    {
        std::vector<UITouchRecord> all = changed;
        all.insert(all.end(), alsoHeld.begin(), alsoHeld.end());
        // Through the shell's entry points, as the phone's touches arrive.
        UITouchSet changedSet{changed.data(), changed.size()};
        UITouchSet allSet{all.data(), all.size()};
        // The first record's phase picks the entry point for the whole event, so one call should
        // carry a single phase. An empty changed set goes out as a move, and changed[0] is then
        // never read.
        switch (changed.empty() ? kUITouchPhaseMoved : changed[0].phase)
        {
        case kUITouchPhaseBegan: VeltoSendTouchesBegin(&changedSet, &allSet); break;
        case kUITouchPhaseEnded: VeltoSendTouchesEnded(&changedSet, &allSet); break;
        case kUITouchPhaseCancelled: VeltoSendTouchesCancelled(&changedSet, &allSet); break;
        default: VeltoSendTouchesMoved(&changedSet, &allSet); break;
        }
    }

    Touch Read(unsigned index)
    {
        Touch touch{};
        EXPECT_TRUE(GetTouch(index, touch));
        return touch;
    }

    UIViewRecord m_View;
    UIViewRecord m_Other;
    char m_Ids[200] = {};
};

// A tap shorter than a tick must not vanish. Although both events are in before the first
// InputProcess, that frame shows only the begin, and the end is held back for the next one.
TEST_F(TouchTableTest, BeganAndEndedBetweenTwoTicksIsSeenInTwoFrames)
{
    Send({Finger(0, kUITouchPhaseBegan, 10, 20)});
    Send({Finger(0, kUITouchPhaseEnded, 10, 20)});
    InputProcess();
    ASSERT_EQ(1u, GetTouchCount());
    EXPECT_EQ(kUITouchPhaseBegan, Read(0).phase);
    InputProcess();
    ASSERT_EQ(1u, GetTouchCount());
    EXPECT_EQ(kUITouchPhaseEnded, Read(0).phase);
    EXPECT_EQ(0u, GetActiveTouchCount());
    InputProcess();
    EXPECT_EQ(0u, GetTouchCount());
    Touch untouched{};
    untouched.fingerId = 77;
    EXPECT_FALSE(GetTouch(0, untouched));
    EXPECT_EQ(77, untouched.fingerId);
}

TEST_F(TouchTableTest, BeganThenMovedStaysBeganWithSummedDeltaThenStationary)
{
    Send({Finger(0, kUITouchPhaseBegan, 10, 20, 1.0)});
    UITouchRecord move = Finger(0, kUITouchPhaseMoved, 30, 20, 1.25);
    // Finger sets previousX to 30 as well, so the start of the move has to be put back: 10 to 30
    // is 20 points, or 40 pixels.
    move.previousX = 10;
    Send({move});
    InputProcess();
    Touch t = Read(0);
    EXPECT_EQ(kUITouchPhaseBegan, t.phase);
    EXPECT_FLOAT_EQ(60.0f, t.position.x);
    EXPECT_FLOAT_EQ(40.0f, t.deltaPosition.x);
    EXPECT_FLOAT_EQ(0.25f, t.deltaTime);
    InputProcess();
    t = Read(0);
    // No event came for the held finger since the last tick, so it turns stationary and its old
    // delta is not reported twice.
    EXPECT_EQ(kUITouchPhaseStationary, t.phase);
    EXPECT_EQ(0.0f, t.deltaPosition.x);
    EXPECT_EQ(0.0f, t.deltaPosition.y);
}

TEST_F(TouchTableTest, FingerIdsReuseTheLowestFreeSlot)
{
    const UITouchRecord first = Finger(0, kUITouchPhaseBegan, 1, 1);
    Send({first});
    Send({Finger(1, kUITouchPhaseBegan, 2, 2)}, {first});
    InputProcess();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_EQ(0, Read(0).fingerId);
    EXPECT_EQ(1, Read(1).fingerId);
    Send({Finger(0, kUITouchPhaseEnded, 1, 1)}, {Finger(1, kUITouchPhaseStationary, 2, 2)});
    // This tick reports the end, and slot 0 is free only afterwards. A begin sent before the tick
    // would get another slot, as finger 0 does in the summary test.
    InputProcess();
    Send({Finger(2, kUITouchPhaseBegan, 3, 3)}, {Finger(1, kUITouchPhaseStationary, 2, 2)});
    InputProcess();
    ASSERT_EQ(2u, GetTouchCount());
    EXPECT_EQ(0, Read(0).fingerId);
    EXPECT_EQ(kUITouchPhaseBegan, Read(0).phase);
}

TEST_F(TouchTableTest, The129thFingerIsNotReported)
{
    std::vector<UITouchRecord> fingers;
    for (int i = 0; i < 129; ++i)
        fingers.push_back(Finger(i, kUITouchPhaseBegan, 1, 1));
    Send(fingers);
    InputProcess();
    EXPECT_EQ(128u, GetTouchCount());
}

TEST_F(TouchTableTest, PositionsAreScreenPixelsFromTheBottomLeft)
{
    struct Case
    {
        float x, y, px, py;
    };
    // Points count down from the top, pixels up from the bottom, so y becomes 960 - 2 * y: 240
    // gives 480 and 480 gives 0.
    const Case cases[] = {{0, 0, 0, 960}, {160, 240, 320, 480}, {320, 480, 640, 0}};
    for (const Case& c : cases)
    {
        // The finger of the previous case never ended, so the table is started afresh; Read(0)
        // then finds this case's touch.
        InputInit();
        Send({Finger(0, kUITouchPhaseBegan, c.x, c.y)});
        InputProcess();
        const Touch t = Read(0);
        EXPECT_FLOAT_EQ(c.px, t.position.x);
        EXPECT_FLOAT_EQ(c.py, t.position.y);
        EXPECT_FLOAT_EQ(c.x, t.rawPosition.x);
        EXPECT_FLOAT_EQ(c.y, t.rawPosition.y);
    }

    // A view without a size (not laid out yet, or damaged) puts its touches at the origin, not at infinity.
    for (const auto& [width, height] : {std::pair{0.0f, 480.0f}, std::pair{320.0f, -1.0f}, std::pair{NAN, 480.0f}})
    {
        // NaN compares false with everything, so a plain test for width <= 0 would not catch the
        // third size, and a division by it would leave NaN in the position.
        m_View.boundsWidth = width;
        m_View.boundsHeight = height;
        InputInit();
        Send({Finger(0, kUITouchPhaseBegan, 100, 50)});
        InputProcess();
        const Touch t = Read(0);
        EXPECT_EQ(0.0f, t.position.x) << width << " x " << height;
        EXPECT_EQ(0.0f, t.position.y) << width << " x " << height;
        EXPECT_EQ(0.0f, t.deltaPosition.x) << width << " x " << height;
        EXPECT_FLOAT_EQ(100.0f, t.rawPosition.x) << width << " x " << height;
    }
    m_View.boundsWidth = 320.0f;
    m_View.boundsHeight = 480.0f;
}

TEST_F(TouchTableTest, ViewPolicies)
{
    iphone::SetTouchPolicy(&m_View, 0);
    Send({Finger(0, kUITouchPhaseBegan, 1, 1)});
    InputProcess();
    EXPECT_EQ(0u, GetTouchCount());

    // Policy 1 measures the touch in the engine's view.
    iphone::SetTouchPolicy(&m_Other, 1);
    UITouchRecord banner = Finger(1, kUITouchPhaseBegan, 5, 5);
    banner.view = &m_Other;
    // The touch is at 5 in its own view and at 160 in the engine's. The expected 320 pixels are 2
    // * 160, and rawPosition follows the engine's view too.
    banner.glX = banner.glPreviousX = 160;
    banner.glY = banner.glPreviousY = 240;
    Send({banner});
    InputProcess();
    ASSERT_EQ(1u, GetTouchCount());
    EXPECT_FLOAT_EQ(320.0f, Read(0).position.x);
    EXPECT_FLOAT_EQ(160.0f, Read(0).rawPosition.x);
}

TEST_F(TouchTableTest, AFingerMissingFromTheEventIsCancelledAsStale)
{
    LogCapture log;
    Send({Finger(0, kUITouchPhaseBegan, 1, 1)});
    Send({Finger(1, kUITouchPhaseBegan, 2, 2)});
    // Counted before any tick: the check runs while the event is delivered, and it reports the
    // finger once.
    EXPECT_EQ(1u, log.CountContaining("Stale touch detected!"));
    InputProcess();
    ASSERT_EQ(2u, GetTouchCount());
    // The cancel replaces the begin that no frame has shown yet, unlike an ordinary end, which
    // waits a frame.
    EXPECT_EQ(kUITouchPhaseCancelled, Read(0).phase);
    EXPECT_EQ(kUITouchPhaseBegan, Read(1).phase);
}

// The one-pass summary the mouse emulation reads agrees with the separate queries over a frame of ended,
// re-begun, pending, moved and stationary fingers, sent in an order other than their slots'.
TEST_F(TouchTableTest, SnapshotSummaryAgreesWithTheSeparateQueries)
{
    auto expectSummaryMatches = [] {
        TouchSnapshotSummary summary;
        SummarizeTouches(summary);
        EXPECT_EQ(GetActiveTouchCount(), summary.activeCount);
        Vector2f sum;
        EXPECT_EQ(SumTouchPositions(sum), summary.frameTouchCount);
        EXPECT_EQ(sum.x, summary.positionSum.x);
        EXPECT_EQ(sum.y, summary.positionSum.y);
        // GetMaxTapCount looks at that many touches from the front of the frame, active or not,
        // and the summary has to make the same cut.
        EXPECT_EQ(GetMaxTapCount(GetActiveTouchCount()), summary.maxTapCountOfActive);
    };
    auto finger = [this](int id, int phase, float x, int taps) {
        UITouchRecord touch = Finger(id, phase, x, 2.0f * x);
        touch.tapCount = taps;
        return touch;
    };
    std::vector<UITouchRecord> held = {finger(0, kUITouchPhaseBegan, 1, 1), finger(1, kUITouchPhaseBegan, 2, 2),
                                       finger(2, kUITouchPhaseBegan, 3, 3), finger(3, kUITouchPhaseBegan, 4, 1)};
    Send(held);
    InputProcess();
    expectSummaryMatches();

    // Finger 0 ends and begins again (a new slot, 4), finger 5 begins and ends in one tick, 3 and 1 move.
    const std::vector<UITouchRecord> others = {held[1], held[2], held[3]};
    Send({finger(0, kUITouchPhaseEnded, 1, 1)}, others);
    UITouchRecord again = finger(0, kUITouchPhaseBegan, 7, 1);
    Send({again}, others);
    std::vector<UITouchRecord> all = others;
    all.push_back(again);
    Send({finger(5, kUITouchPhaseBegan, 8, 9)}, all);
    Send({finger(5, kUITouchPhaseEnded, 8, 9)}, all);
    Send({finger(3, kUITouchPhaseMoved, 6, 1), finger(1, kUITouchPhaseMoved, 5, 5)}, {held[2], again});
    InputProcess();
    ASSERT_EQ(6u, GetTouchCount());
    // By slot: finger 0's end, then fingers 1, 2 and 3 where they were, finger 0 again in slot 4,
    // and finger 5 in slot 5 with its end still waiting.
    const int phases[6] = {kUITouchPhaseEnded, kUITouchPhaseMoved, kUITouchPhaseStationary, kUITouchPhaseMoved,
                           kUITouchPhaseBegan, kUITouchPhaseBegan};
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(phases[i], Read(i).phase) << i;
    EXPECT_FLOAT_EQ(12.0f, Read(3).position.x); // finger 3 stayed in its own slot
    EXPECT_EQ(5, GetMaxTapCount(GetActiveTouchCount())); // the first five only: not finger 5's 9
    expectSummaryMatches();
    InputProcess();
    expectSummaryMatches();
    InputProcess();
    expectSummaryMatches();
}
}  // namespace

// Mouse emulation through the input manager: button keys follow active fingers, the position the mean.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class MouseEmulationTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_Input = Create<InputManager>();
        // InputProcess is given no manager, so it has to find this one through the context.
        SetManagerPtrInContext(kInputManager, m_Input);
        m_View.boundsWidth = 320.0f;
        m_View.boundsHeight = 480.0f;
        iphone::SetScreenSizeOverride(640, 960);
        InputInit();
    }
    void TearDown() override
    {
        InputShutdown();
        GetGUIEventManager().ClearEvents();
        iphone::SetScreenSizeOverride(0, 0);
        // Cleared before the object is destroyed, so the context never points at a dead manager.
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ObjectModelFixture::TearDown();
    }
    void Send(int id, int phase, float x, float y, std::vector<UITouchRecord> held = {})
    {
        UITouchRecord touch;
        touch.identity = &m_Ids[id];
        touch.view = &m_View;
        touch.phase = phase;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.tapCount = 1;
        held.push_back(touch);
        iphone::OnProcessTouchEvents({&touch, 1}, {held.data(), held.size()});
    }
    // Called between two ticks, so that a press counts as down in its first frame only.
    void EndFrame() { m_Input->InputEndFrame(); }

    InputManager* m_Input = nullptr;
    UIViewRecord m_View;
    char m_Ids[4] = {};
};

TEST_F(MouseEmulationTest, ATapPressesAndReleasesMouseButtonZeroAtTheTouch)
{
    Send(0, kUITouchPhaseBegan, 50, 100);
    Send(0, kUITouchPhaseEnded, 50, 100);
    InputProcess();
    EXPECT_TRUE(m_Input->GetMouseButtonDown(0));
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    // In pixels (50, 100) becomes 2 * 50 = 100 and 960 - 2 * 100 = 760.
    EXPECT_FLOAT_EQ(100.0f, m_Input->GetMousePosition().x);
    EXPECT_FLOAT_EQ(760.0f, m_Input->GetMousePosition().y);
    EndFrame();
    InputProcess();
    EXPECT_FALSE(m_Input->GetMouseButtonDown(0));
    EXPECT_TRUE(m_Input->GetMouseButtonUp(0));
    EXPECT_FALSE(m_Input->GetMouseButton(0));
}

TEST_F(MouseEmulationTest, ExtraFingersHoldTheNextButtons)
{
    Send(0, kUITouchPhaseBegan, 10, 10);
    InputProcess();
    EndFrame();
    // Finger 0 only has to be recognised as still held, so identity, view and phase are filled in
    // and no position.
    UITouchRecord first;
    first.identity = &m_Ids[0];
    first.view = &m_View;
    first.phase = kUITouchPhaseStationary;
    Send(1, kUITouchPhaseBegan, 20, 20, {first});
    UITouchRecord second = first;
    second.identity = &m_Ids[1];
    Send(2, kUITouchPhaseBegan, 30, 30, {first, second});
    InputProcess();
    EXPECT_TRUE(m_Input->GetMouseButton(0));
    EXPECT_FALSE(m_Input->GetMouseButtonDown(0));
    EXPECT_TRUE(m_Input->GetMouseButtonDown(1));
    EXPECT_TRUE(m_Input->GetMouseButtonDown(2));
}
TEST_F(TouchTableTest, AViewsPolicySwitchedOffAgainLetsItsTouchesThrough)
{
    // Both views ignored, then the first one's policy dropped: only the other stays ignored.
    iphone::SetTouchPolicy(&m_View, 0);
    iphone::SetTouchPolicy(&m_Other, 0);
    iphone::DropTouchPolicy(&m_View);
    UITouchRecord mine = Finger(0, kUITouchPhaseBegan, 1, 1);
    UITouchRecord other = Finger(1, kUITouchPhaseBegan, 2, 2);
    other.view = &m_Other;
    Send({mine, other});
    InputProcess();
    ASSERT_EQ(1u, GetTouchCount());
    // 2 pixels is mine at 1 point; the ignored finger would read 4.
    EXPECT_FLOAT_EQ(2.0f, Read(0).position.x);

    // A new policy replaces the old one: measured in the engine's view now, no longer ignored.
    iphone::SetTouchPolicy(&m_Other, 1);
    UITouchRecord banner = Finger(2, kUITouchPhaseBegan, 5, 5);
    banner.view = &m_Other;
    banner.glX = banner.glPreviousX = 100;
    banner.glY = banner.glPreviousY = 100;
    // Finger 1 may be left out here: it was ignored and never tracked, so there is nothing to go
    // stale.
    Send({banner}, {mine});
    InputProcess();
    EXPECT_EQ(2u, GetTouchCount());
}

}  // namespace
