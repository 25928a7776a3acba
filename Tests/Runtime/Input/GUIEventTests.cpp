// The GUI event queue and the mouse events the emulation builds from touches.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/AllocationCounter.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchTable.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
TEST(InputEvent, CopiesOwnTheirCommandNameAndSelfAssignmentKeepsIt)
{
    InputEvent event;
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    event.type = InputEvent::kExecuteCommand;
    event.SetCommandName("Copy");
    InputEvent copy(event);
    InputEvent assigned;
    assigned = event;
    // Renamed only after both copies were made: a copy sharing the source's buffer would now read
    // "Paste" or freed memory.
    event.SetCommandName("Paste");
    EXPECT_STREQ("Copy", copy.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    // The reference keeps compilers from warning about a plain self-assignment. An assignment that
    // freed its own name before copying would lose "Copy" here.
    InputEvent& self = assigned;
    assigned = self;
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_EQ(InputEvent::kExecuteCommand, assigned.type);
}

// An event made ready for reuse forgets its command along with the rest.
TEST(InputEvent, InitClearsTheCommandName)
{
    InputEvent event;
    event.type = InputEvent::kValidateCommand;
    event.SetCommandName("SelectAll");
    event.Init();
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(nullptr, event.GetCommandName());
    event.Init(); // again with no name
    EXPECT_EQ(nullptr, event.GetCommandName());
}

TEST(GUIEventQueue, IsFirstInFirstOutAndDropsIgnoredEvents)
{
    GUIEventManager queue;
    InputEvent event;
    // The event is still of type kIgnore, so queueing it leaves the queue empty and the pop
    // reports that there is nothing to take.
    queue.QueueEvent(event);
    EXPECT_EQ(0, queue.GetEventCount());
    EXPECT_FALSE(queue.PopEvent(event));
    for (int type : {InputEvent::kMouseDown, InputEvent::kMouseMove, InputEvent::kMouseUp})
    {
        event.type = type;
        queue.QueueEvent(event);
    }
    // Takes the move out of down, move, up; the up must close the gap and become index 1.
    queue.RemoveEventAtIndex(1);
    ASSERT_EQ(2, queue.GetEventCount());
    EXPECT_EQ(InputEvent::kMouseUp, queue.GetEventAtIndex(1).type);
    ASSERT_TRUE(queue.PopEvent(event));
    EXPECT_EQ(InputEvent::kMouseDown, event.type);
    queue.ClearEvents();
    EXPECT_EQ(0, queue.GetEventCount());
}

class GUIEventEmulationTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_Input = Create<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        // The view measures 320 by 480 points and the screen 640 by 960 pixels, so one point of a
        // touch is two pixels of the mouse in the tests below.
        m_View.boundsWidth = 320.0f;
        m_View.boundsHeight = 480.0f;
        iphone::SetScreenSizeOverride(640, 960);
        InputInit();
        GetGUIEventManager().ClearEvents();
    }
    void TearDown() override
    {
        InputShutdown();
        GetGUIEventManager().ClearEvents();
        iphone::SetScreenSizeOverride(0, 0);
        // The context lets go of the manager before it is destroyed, so it does not keep a pointer
        // to a dead object.
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ObjectModelFixture::TearDown();
    }
    // A finger is known by the address of its slot in m_Ids: the same id in a later call means the
    // same finger, and ids run from 0 to 9. The previous position starts equal to the current one,
    // so a touch has not moved unless the test changes that.
    UITouchRecord Finger(int id, int phase, float x, float y, int taps = 1)
    {
        UITouchRecord touch;
        touch.identity = &m_Ids[id];
        touch.view = &m_View;
        touch.phase = phase;
        touch.x = touch.previousX = x;
        touch.y = touch.previousY = y;
        touch.tapCount = taps;
        return touch;
    }
    void Send(const UITouchRecord& touch, std::vector<UITouchRecord> held = {})
    {
        // The second list handed over holds all touches on the screen, the first just the changed
        // one, so the changed touch has to be in both. The vector is taken by value, which leaves
        // the caller's list alone.
        held.push_back(touch);
        iphone::OnProcessTouchEvents({&touch, 1}, {held.data(), held.size()});
    }
    // Ends the frame as the player loop does and runs the next input step; returns that step's events.
    std::vector<InputEvent> Frame()
    {
        InputProcess();
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetGUIEventManager().PopEvent(event))
            events.push_back(event);
        m_Input->InputEndFrame();
        return events;
    }

    InputManager* m_Input = nullptr;
    UIViewRecord m_View;
    char m_Ids[10] = {};
};

TEST_F(GUIEventEmulationTest, ATapQueuesMoveDownThenUpAndAFarAwayUp)
{
    // Pixel (100, 200) on the 960-pixel-high screen.
    Send(Finger(0, kUITouchPhaseBegan, 50, 380));
    // Began and ended arrive before a single input step. The press must still be seen, so this
    // step yields the down and the up waits for the next.
    Send(Finger(0, kUITouchPhaseEnded, 50, 380));
    std::vector<InputEvent> events = Frame();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseMove, events[0].type);
    EXPECT_EQ(InputEvent::kMouseDown, events[1].type);
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(1, events[1].clickCount);
    EXPECT_FLOAT_EQ(1.0f, events[1].pressure);
    EXPECT_FLOAT_EQ(100.0f, events[1].mousePosition.x);
    // The touch at y 380 is pixel 760 from the top, which is how GUI events count. The input
    // manager counts from the bottom: 960 - 760 = 200.
    EXPECT_FLOAT_EQ(760.0f, events[1].mousePosition.y);
    EXPECT_FLOAT_EQ(200.0f, m_Input->GetMousePosition().y);

    // Not through Frame, because that ends the frame before it returns, and the key's up state has
    // to be read before then.
    InputProcess();
    EXPECT_TRUE(m_Input->GetKeyUp(kMouseButtonKeyBase));
    events.clear();
    for (InputEvent event; GetGUIEventManager().PopEvent(event);)
        events.push_back(event);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseUp, events[0].type);
    EXPECT_FLOAT_EQ(760.0f, events[0].mousePosition.y);
    EXPECT_EQ(InputEvent::kMouseUp, events[1].type);
    // The second up lies outside any control, at the largest float on both axes, after the first
    // has released the button at the real position.
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.x);
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.y);
    EXPECT_FLOAT_EQ(0.0f, events[1].pressure);
}

TEST_F(GUIEventEmulationTest, MoreFingersPressMoreButtonsButOnlyTwoReachTheGUI)
{
    Send(Finger(0, kUITouchPhaseBegan, 10, 10));
    Frame();
    // Fingers already down are passed along as stationary, so that they stay among the current
    // touches when the next one begins.
    const UITouchRecord first = Finger(0, kUITouchPhaseStationary, 10, 10);
    Send(Finger(1, kUITouchPhaseBegan, 10, 10), {first});
    std::vector<InputEvent> events = Frame();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDown, events[0].type);
    EXPECT_EQ(1, events[0].button);
    Send(Finger(2, kUITouchPhaseBegan, 10, 10), {first, Finger(1, kUITouchPhaseStationary, 10, 10)});
    InputProcess();
    EXPECT_TRUE(m_Input->GetKey(kMouseButtonKeyBase + 2));
    // The third finger does press its key, but neither a down nor a move may be queued for it.
    EXPECT_EQ(0, GetGUIEventManager().GetEventCount());
}

TEST_F(GUIEventEmulationTest, DraggingAndDoubleTapping)
{
    Send(Finger(0, kUITouchPhaseBegan, 10, 10));
    Frame();
    UITouchRecord moved = Finger(0, kUITouchPhaseMoved, 20, 10);
    // Finger set both positions to 20. With the previous one at 10 the touch has moved 10 points,
    // which the drag reports as 20 pixels.
    moved.previousX = 10;
    Send(moved);
    std::vector<InputEvent> events = Frame();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    EXPECT_FLOAT_EQ(20.0f, events[0].delta.x);
    Send(Finger(0, kUITouchPhaseEnded, 20, 10));
    // Takes the release out of the queue so that the next frame's list holds the second tap alone.
    Frame();
    // The last argument is the tap count, which comes back as the click count. The finger lands
    // where the mouse already is, so no move precedes the down.
    Send(Finger(1, kUITouchPhaseBegan, 20, 10, 2));
    events = Frame();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDown, events[0].type);
    EXPECT_EQ(2, events[0].clickCount);
}

TEST_F(GUIEventEmulationTest, WithoutMouseEmulationTheKeysStayButEventsAreQueued)
{
    m_Input->SetSimulateMouseWithTouches(false);
    Send(Finger(0, kUITouchPhaseBegan, 10, 10));
    const std::vector<InputEvent> events = Frame();
    EXPECT_FALSE(m_Input->GetMouseButton(0));
    // The move comes first and the down second, as with emulation on, though the button itself
    // reads as not pressed.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseDown, events[1].type);
}

// The per-frame input step with ten fingers moving: the touch table, its snapshot, the mouse emulation
// and the drag event it queues, then the end of the frame, without a single allocation once the queue
// has its first block.
TEST_F(GUIEventEmulationTest, TenMovingFingersAllocateNothingPerFrame)
{
    std::vector<UITouchRecord> fingers;
    for (int i = 0; i < 10; ++i)
        fingers.push_back(Finger(i, kUITouchPhaseBegan, 20.0f * float(i), 100.0f));
    iphone::OnProcessTouchEvents({fingers.data(), fingers.size()}, {fingers.data(), fingers.size()});
    // The press runs outside the lambda because its events differ from a drag's; they are thrown
    // away here.
    InputProcess();
    GetGUIEventManager().ClearEvents();
    m_Input->InputEndFrame();
    auto frame = [&](int step) {
        for (UITouchRecord& finger : fingers)
        {
            finger.phase = kUITouchPhaseMoved;
            // Saved before y is overwritten. Each step puts y one point further, from 101 at step
            // 1 to 139 at step 39, so no frame passes without movement to report.
            finger.previousY = finger.y;
            finger.y = 100.0f + float(step);
        }
        iphone::OnProcessTouchEvents({fingers.data(), fingers.size()}, {fingers.data(), fingers.size()});
        InputProcess();
        // Counted before the queue is cleared, so that the checks stay outside the frame's own
        // work.
        const int queued = GetGUIEventManager().GetEventCount();
        m_Input->InputEndFrame();
        GetGUIEventManager().ClearEvents();
        return queued;
    };
    EXPECT_EQ(1, frame(1));
    // Read after the first drag frame, so the queue's first block is not counted. The 38 frames
    // that follow must leave the count unchanged.
    const uint64_t before = GetThreadAllocationCount();
    for (int step = 2; step < 40; ++step)
        ASSERT_EQ(1, frame(step)) << step;
    EXPECT_EQ(before, GetThreadAllocationCount());
    EXPECT_EQ(10u, GetTouchCount());
    Touch touch{};
    // Index 9 is the last of the ten, so the table still holds all of them, in their latest phase.
    ASSERT_TRUE(GetTouch(9, touch));
    EXPECT_EQ(kUITouchPhaseMoved, touch.phase);
}
}  // namespace
