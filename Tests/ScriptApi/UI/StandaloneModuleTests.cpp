// The standalone module on mouse and key state, and the touch module's fingers and faked path, on frames of
// the virtual clock.
#include <algorithm>

#include "Tests/ScriptApi/UI/UIInputFixture.h"

using namespace api::ui;

namespace
{
// The frames, counted from 0, in which the calls held `what`.
std::vector<int> FramesWith(const std::vector<std::vector<std::string>>& frames, const std::string& what)
{
    std::vector<int> found;
    for (size_t i = 0; i < frames.size(); ++i)
        if (std::find(frames[i].begin(), frames[i].end(), what) != frames[i].end())
            found.push_back(int(i));
    return found;
}
} // namespace

class UIStandaloneModule : public UIInputFixture
{
protected:
    // Sixteen frames a second (the fixture's clock step): every step is exact in float.
    void SetUp() override
    {
        UIInputFixture::SetUp();
        m_Module = BuildScene<StandaloneInputModule>();
        m_Module->set_allowActivationOnMobileDevice(true);
        m_Selected = NewObject("Selected");
        m_Recorder = AddRecorder(m_Selected);
        EventSystem::get_current()->SetSelectedGameObject(m_Selected);
        Step(2);
        TakeCalls();
    }
    void TearDown() override
    {
        m_Module = nullptr;
        m_Selected = nullptr;
        m_Recorder = nullptr;
        UIInputFixture::TearDown();
    }
    std::vector<std::vector<std::string>> Frames(int count)
    {
        std::vector<std::vector<std::string>> frames;
        for (int i = 0; i < count; ++i)
        {
            Step(1);
            frames.push_back(TakeCalls());
        }
        return frames;
    }

    zx::Ref<StandaloneInputModule> m_Module;
    zx::Ref<api::GameObject> m_Selected;
    zx::Ref<uitest::Recorder> m_Recorder;
};

TEST_F(UIStandaloneModule, HeldKeyMovesAtOnceThenEveryTenthOfASecond)
{
    m_Input->SetKeyState(StringToKey("right"), true);
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), FramesWith(Frames(9), "Selected:OnMove"));
    EXPECT_EQ(MoveDirection::Right, m_Recorder->lastMove);
}

TEST_F(UIStandaloneModule, NoActionsPerSecondNeverRepeats)
{
    m_Module->set_inputActionsPerSecond(0.0f);
    m_Input->SetKeyState(StringToKey("right"), true);
    EXPECT_EQ((std::vector<int>{0}), FramesWith(Frames(6), "Selected:OnMove"));
}

TEST_F(UIStandaloneModule, HalfAxisRecordHasNoDirectionButAVector)
{
    zx::Ref<AxisEventData> axis = m_Module->GetAxisEventData(0.5f, 0.0f, 0.6f);
    EXPECT_EQ(MoveDirection::None, axis->moveDir);
    EXPECT_EQ(0.5f, axis->moveVector.x);
}

TEST_F(UIStandaloneModule, HeldHalfAxisStillMovesWithoutADirection)
{
    // Joystick 1: the row of any joystick is rebuilt from the others every frame, so a value written
    // there directly never reaches the axes. 0.595 past the dead zone of 0.19 reads as 0.5.
    m_Input->SetJoystickPosition(1, 0, 0.595f);
    // Without a key press a move waits for the repeat delay (0.5 s) since the last action.
    const std::vector<std::vector<std::string>> frames = Frames(10);
    EXPECT_NEAR(0.5f, m_Input->GetAxisRaw("Horizontal"), 1e-5f);
    EXPECT_FALSE(FramesWith(frames, "Selected:OnMove").empty());
    EXPECT_EQ(MoveDirection::None, m_Recorder->lastMove);
}

TEST_F(UIStandaloneModule, MouseMovingWithTheButtonUpOnlyHovers)
{
    CentreCube();
    Mouse(false, 4, 4);
    Step(1);
    TakeCalls();
    // Over empty space nothing is sent; onto the cube only the enter; still on it nothing.
    Mouse(false, 10, 8);
    Step(1);
    EXPECT_TRUE(TakeCalls().empty());
    Mouse(false, 64, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Button:OnPointerEnter"}), TakeCalls());
    Step(1);
    Mouse(false, 66, 62);
    Step(1);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(UIStandaloneModule, UsedUpdateRecordBlocksNavigation)
{
    m_Recorder->usesUpdate = true;
    m_Input->SetKeyState(StringToKey("right"), true);
    const std::vector<std::vector<std::string>> frames = Frames(2);
    EXPECT_TRUE(FramesWith(frames, "Selected:OnMove").empty());
    EXPECT_EQ((std::vector<int>{0, 1}), FramesWith(frames, "Selected:OnUpdateSelected"));
}

TEST_F(UIStandaloneModule, ClickCountsWithinThreeTenthsOfASecond)
{
    zx::Ref<uitest::Recorder> button = CentreCube()->GetComponent<uitest::Recorder>();
    auto click = [&] {
        Mouse(true, 64, 64);
        Mouse(false, 64, 64);
        Step(1);
    };
    click();
    EXPECT_EQ(1, button->lastClickCount);
    Step(3); // 0.25 s after the first press
    click();
    EXPECT_EQ(2, button->lastClickCount);
    Step(5); // 0.375 s
    click();
    EXPECT_EQ(1, button->lastClickCount);
    // A press on empty space clears the selection.
    EventSystem::get_current()->SetSelectedGameObject(m_Selected);
    EXPECT_TRUE(EventSystem::get_current()->get_currentSelectedGameObject());
    Mouse(true, 2, 2);
    Mouse(false, 2, 2);
    Step(1);
    EXPECT_FALSE(EventSystem::get_current()->get_currentSelectedGameObject());
}

TEST_F(UIStandaloneModule, DragFromAButtonInsideADragHandler)
{
    // Three units before the camera: the cube covers 64 +- 18 pixels.
    zx::Ref<api::GameObject> scroll = NewObject("Scroll");
    Add<uitest::DragRecorder>(scroll);
    zx::Ref<api::GameObject> button = NewCube("Button", api::Vector3(0, 0, -7));
    button->get_transform()->set_parent(scroll->get_transform());
    AddRecorder(button);
    TakeCalls();
    Mouse(true, 64, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Selected:OnDeselect", "Button:OnPointerDown", "Scroll:OnInitializePotentialDrag",
                                        "Button:OnPointerEnter"}),
              TakeCalls());
    Mouse(true, 64, 72);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Scroll:OnBeginDrag", "Button:OnPointerUp", "Scroll:OnDrag"}), TakeCalls());
    Mouse(false, 64, 72);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Scroll:OnDrop", "Scroll:OnEndDrag"}), TakeCalls());
}

TEST_F(UIStandaloneModule, ClearedThresholdDragsOnTheFirstMove)
{
    zx::Ref<api::GameObject> scroll = NewObject("Scroll");
    Add<uitest::DragRecorder>(scroll)->noThreshold = true;
    zx::Ref<api::GameObject> button = NewCube("Button", api::Vector3(0, 0, -7));
    button->get_transform()->set_parent(scroll->get_transform());
    Mouse(true, 64, 64);
    Step(1);
    TakeCalls();
    Mouse(true, 64, 65);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Scroll:OnBeginDrag", "Scroll:OnDrag"}), TakeCalls());
}

TEST_F(UIStandaloneModule, FirstMouseQueryHasNoDelta)
{
    zx::Ref<StandaloneInputModule> fresh = Add<StandaloneInputModule>(NewObject("Fresh"));
    Mouse(false, 30, 40);
    Step(1);
    zx::Ref<MouseState> state = fresh->GetMousePointerEventData();
    zx::Ref<PointerEventData> left = state->GetButtonState(PointerEventData::InputButton::Left)->m_EventData->buttonData;
    EXPECT_EQ(0.0f, left->delta.x);
    EXPECT_EQ(0.0f, left->delta.y);
    EXPECT_EQ(30.0f, left->position.x);
}

using UITouchFingers = UIInputFixture;

TEST_F(UITouchFingers, TwoFingersKeepSeparatePresses)
{
    BuildScene<TouchInputModule>();
    AddRecorder(NewCube("Left", api::Vector3(-2, 0, 0)));
    AddRecorder(NewCube("Right", api::Vector3(2, 0, 0)));
    Step(1);
    TakeCalls();
    Touches(kUITouchPhaseBegan, 42, 64, kUITouchPhaseBegan, 86, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Left:OnPointerEnter", "Left:OnPointerDown", "Right:OnPointerEnter",
                                        "Right:OnPointerDown"}),
              TakeCalls());
    Touches(kUITouchPhaseEnded, 42, 64, kUITouchPhaseStationary, 86, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Left:OnPointerUp", "Left:OnPointerClick", "Left:OnPointerExit"}), TakeCalls());
    Touch(1, kUITouchPhaseEnded, 86, 64);
    Step(1);
    EXPECT_EQ((std::vector<std::string>{"Right:OnPointerUp", "Right:OnPointerClick", "Right:OnPointerExit"}), TakeCalls());
}

TEST_F(UITouchFingers, FakedInputSendsNothingWhileTheButtonIsUp)
{
    zx::Ref<uitest::FakedTouchModule> module = BuildScene<uitest::FakedTouchModule>();
    CentreCube();
    Mouse(false, 10, 10);
    Step(2);
    TakeCalls();
    Mouse(false, 64, 64);
    Step(1);
    Mouse(false, 70, 60);
    Step(1);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(0, zx::ToUtf8(module->ToString()).find("Input: Faked\n"));
}

namespace
{
// A touch module faking touches with the mouse asks to be the active module only when the mouse moved or its
// button went down this frame; a mouse resting away from the origin does not.
TEST_F(UITouchFingers, FakedInputAsksForActivationOnlyWhenTheMouseMovesOrPresses)
{
    zx::Ref<uitest::FakedTouchModule> module = BuildScene<uitest::FakedTouchModule>();
    Mouse(false, 64, 64);
    Step(2);
    EXPECT_FALSE(module->ShouldActivateModule()) << "resting";
    Mouse(false, 70, 60);
    Step(1);
    EXPECT_TRUE(module->ShouldActivateModule()) << "moved";
    Step(1);
    EXPECT_FALSE(module->ShouldActivateModule()) << "resting again";
}
} // namespace
