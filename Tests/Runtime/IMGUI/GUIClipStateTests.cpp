// The clip stack: local mouse values inside groups, groups cut by their parent, unbalanced passes, the
// root entry, singular matrices and scroll-wheel deltas.
#include <gtest/gtest.h>

#include "Runtime/GUI/GUIClipState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The delta defaults to zero for the tests that look only at the position.
InputEvent ClipEvent(int type, Vector2f mouse, Vector2f delta = Vector2f(0, 0))
{
    InputEvent event;
    event.type = type;
    event.mousePosition = mouse;
    event.delta = delta;
    return event;
}

TEST(GUIClipStateTest, AGroupReadsTheMouseInItsOwnCoordinates)
{
    const struct
    {
        Vector2f mouse, local;
        // The group covers x from 10 to 110. A mouse at 200 is outside it, yet still converts to
        // 200 - 10 = 190; being outside only turns the clip's enabled state off.
        bool inside;
    } cases[] = {{Vector2f(15, 25), Vector2f(5, 5), true}, {Vector2f(200, 25), Vector2f(190, 5), false}};
    for (const auto& c : cases)
    {
        GUIClipState clip;
        InputEvent event = ClipEvent(InputEvent::kMouseDown, c.mouse);
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf(10, 20, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_FLOAT_EQ(c.local.x, event.mousePosition.x);
        EXPECT_FLOAT_EQ(c.local.y, event.mousePosition.y);
        EXPECT_EQ(c.inside, clip.GetEnabled());
        clip.Pop(event);
        clip.EndOnGUI(event);
        // Closing the pass puts the absolute position back into the event, which Push had
        // rewritten in place.
        EXPECT_FLOAT_EQ(c.mouse.x, event.mousePosition.x);
    }
}

TEST(GUIClipStateTest, AGroupCutByItsParentKeepsItsOriginThroughTheScrollOffset)
{
    GUIClipState clip;
    InputEvent event = ClipEvent(InputEvent::kMouseMove, Vector2f(55, 60));
    clip.BeginOnGUI(event);
    clip.Push(event, Rectf(50, 50, 200, 200), Vector2f(0, 0), Vector2f(0, 0), false);
    // 30 left of the parent's edge: it starts at the edge with scroll -30; a mouse 5 right of the edge reads 35.
    clip.Push(event, Rectf(-30, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    const GUIClip& top = clip.GetClips().back();
    EXPECT_FLOAT_EQ(50.0f, top.physicalRect.x);
    // The group spans 20 to 120 in absolute x and the parent starts at 50, so 120 - 50 = 70
    // remain.
    EXPECT_FLOAT_EQ(70.0f, top.physicalRect.width);
    EXPECT_FLOAT_EQ(-30.0f, top.scrollOffset.x);
    EXPECT_FLOAT_EQ(35.0f, event.mousePosition.x);
    // The visible rectangle is in the group's own coordinates, where the first 30 units are hidden
    // behind the parent's edge.
    EXPECT_FLOAT_EQ(30.0f, clip.GetVisibleRect().x);

    // Wholly outside the parent: no width left.
    clip.Push(event, Rectf(500, 0, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    // The width stops at zero and does not go negative when the two rectangles do not overlap.
    EXPECT_FLOAT_EQ(0.0f, clip.GetClips().back().physicalRect.width);
    clip.Pop(event);
    clip.Pop(event);
    clip.Pop(event);
    clip.EndOnGUI(event);
}

TEST(GUIClipStateTest, MisuseIsLoggedAndTheStackStaysUsable)
{
    GUIClipState clip;
    InputEvent event = ClipEvent(InputEvent::kMouseDrag, Vector2f(40, 40), Vector2f(4, 2));
    LogCapture log;
    clip.BeginOnGUI(event);
    // Only the root entry from BeginOnGUI is on the stack. The pop is refused and the root stays,
    // so later pushes still have a parent.
    clip.Pop(event);
    EXPECT_EQ(1u, log.CountContaining("Invalid GUIClip stack popping"));
    EXPECT_EQ(1u, clip.GetClips().size());

    Matrix4x4f flat;
    flat.SetScale(Vector3f(2, 2, 0));
    // A zero scale on one axis makes the determinant zero. The mouse is mapped through the
    // inverse, which does not exist here, so the previous matrix stays.
    clip.SetMatrix(event, flat);
    EXPECT_EQ(1u, log.CountContaining("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be "
                                      "invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_TRUE(clip.GetMatrix().IsIdentity());

    clip.Push(event, Rectf(10, 10, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Push(event, Rectf(5, 5, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Pop(event);
    // Two pushes and one pop leave the first group open: 40 - 10 = 30.
    EXPECT_FLOAT_EQ(30.0f, event.mousePosition.x);
    // Ends the pass with that group still open: the imbalance is logged, and the event must be
    // restored regardless.
    clip.EndOnGUI(event);
    EXPECT_EQ(1u, log.CountContaining("GUI Error: You are pushing more GUIClips than you are popping. Make sure "
                                      "they are balanced)"));
    // The event holds absolute values again.
    EXPECT_FLOAT_EQ(40.0f, event.mousePosition.x);
    EXPECT_FLOAT_EQ(4.0f, event.delta.x);
    EXPECT_FLOAT_EQ(2.0f, event.delta.y);
}

TEST(GUIClipStateTest, AScaledMatrixMapsTheMouseAndAScrollWheelKeepsItsDelta)
{
    GUIClipState clip;
    InputEvent event = ClipEvent(InputEvent::kScrollWheel, Vector2f(40, 60), Vector2f(0, 3));
    clip.BeginOnGUI(event);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    clip.SetMatrix(event, scale);
    // The position goes through the inverse of the matrix: 40 / 2 = 20. The group at 10 then takes
    // it to 10.
    EXPECT_FLOAT_EQ(20.0f, event.mousePosition.x);
    clip.Push(event, Rectf(10, 10, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(10.0f, event.mousePosition.x);
    // For a scroll wheel event the delta is an amount of scrolling, not a distance on screen, so
    // the scale of 2 must not turn 3 into 1.5.
    EXPECT_FLOAT_EQ(3.0f, event.delta.y);
    clip.Pop(event);
    EXPECT_FLOAT_EQ(3.0f, event.delta.y);
    clip.EndOnGUI(event);
}
} // namespace
