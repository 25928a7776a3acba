// The event records.
#include "Tests/ScriptApi/UI/UIFixture.h"

using namespace api::ui;

using UIEventData = UIFixture;

// Checks the values of a fresh record, then how the press history and the movement tests react to
// assignments.
TEST_F(UIEventData, PointerRecordDefaultsAndPressHistory)
{
    zx::Ref<PointerEventData> data = NewPointer();
    EXPECT_EQ(-1, data->pointerId);
    EXPECT_EQ(PointerEventData::InputButton::Left, data->button);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_EQ(0.0f, data->position.x);
    EXPECT_EQ(0.0f, data->pressPosition.y);
    EXPECT_FALSE(data->IsPointerMoving());
    EXPECT_FALSE(data->IsScrolling());
    EXPECT_FALSE(data->get_enterEventCamera());

    zx::Ref<api::GameObject> a = NewObject("A");
    // The previous press is recorded only when the value changes. Null to A leaves lastPress
    // empty, A to A is ignored, and A to null moves A into lastPress. Without the check for the
    // same object, the second call would already have put A there.
    data->set_pointerPress(a);
    EXPECT_FALSE(data->lastPress);
    data->set_pointerPress(a);
    EXPECT_FALSE(data->lastPress);
    data->set_pointerPress(nullptr);
    EXPECT_EQ(a.GetObject(), data->lastPress.GetObject());
    EXPECT_FALSE(data->get_pointerPress());

    // Movement on either axis and with either sign counts, however small. A comparison with a
    // tolerance would lose 1e-20.
    for (api::Vector2 delta : {api::Vector2(1e-20f, 0.0f), api::Vector2(0.0f, -1e-20f), api::Vector2(-3.0f, 4.0f)})
    {
        data->delta = delta;
        EXPECT_TRUE(data->IsPointerMoving());
    }
    data->scrollDelta = api::Vector2(0.0f, 0.5f);
    EXPECT_TRUE(data->IsScrolling());
}

TEST_F(UIEventData, ClearedHitIsNotValid)
{
    RaycastResult hit{};
    // Object and module are both filled in before the hit is expected to be valid.
    hit.m_GameObject = NewObject("Hit");
    hit.module = Add<PhysicsRaycaster>(NewObject("Caster"));
    EXPECT_TRUE(hit.get_isValid());
    hit.Clear();
    EXPECT_FALSE(hit.get_isValid());
    EXPECT_FALSE(hit.m_GameObject);
    EXPECT_EQ(0.0f, hit.distance);
}

TEST_F(UIEventData, PointerRecordText)
{
    zx::Ref<PointerEventData> data = NewPointer();
    data->pointerEnter = NewObject("Over");
    const std::string text = zx::ToUtf8(data->ToString());
    // Position 0 makes this a prefix test: the text must start with these lines, in this order.
    EXPECT_EQ(0u, text.find("<b>Position</b>: (0.0, 0.0)\n<b>delta</b>: (0.0, 0.0)\n<b>eligibleForClick</b>: False\n"
                            "<b>pointerEnter</b>: Over"))
        << text;
    // Unset objects print as nothing after the colon and space, not as a word for null.
    EXPECT_NE(std::string::npos, text.find("\n<b>pointerPress</b>: \n<b>lastPointerPress</b>: \n<b>pointerDrag</b>: \n"
                                           "<b>Use Drag Threshold</b>: True\n"))
        << text;
}

TEST_F(UIEventData, AxisRecordDefaults)
{
    // The record can be built and used without an event system.
    zx::Ref<AxisEventData> axis = zx::New<AxisEventData>(zx::Ref<EventSystem>());
    EXPECT_EQ(MoveDirection::None, axis->moveDir);
    EXPECT_FALSE(axis->get_used());
    axis->Use();
    EXPECT_TRUE(axis->get_used());
    // Reset takes back the used mark, so one record can serve several events.
    axis->Reset();
    EXPECT_FALSE(axis->get_used());
}
