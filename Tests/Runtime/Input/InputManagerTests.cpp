// InputManager: key bits, the default axes' smoothing, controller dead zones, button queries, the key-name
// table and the stored layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The fixture gives each test a fresh manager with the default axes and also stores it as the
// context's input manager. Tests can then go through free functions such as SetQuitRequested and
// still check m_Input.
class InputManagerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_Input = Create<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
    }
    void TearDown() override
    {
        // The context lets go of the pointer before the object is destroyed, so nothing can look
        // up a dead manager in between.
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ObjectModelFixture::TearDown();
    }

    // One input step of 0.05 s. It leaves the down and up bits alone, so a test that wants a real
    // frame boundary has to call InputEndFrame itself.
    void Frame(float dt = 0.05f)
    {
        m_Input->ProcessInput(dt);
    }

    InputManager* m_Input = nullptr;
};

TEST_F(InputManagerTest, KeyAxisRisesWithSensitivityAndFallsWithGravity)
{
    const int right = StringToKey("right");
    m_Input->SetKeyState(right, true);
    Frame();
    EXPECT_FLOAT_EQ(0.15f, m_Input->GetAxis("Horizontal"));
    EXPECT_FLOAT_EQ(1.0f, m_Input->GetAxisRaw("Horizontal"));
    // Ending the frame drops only the down bit. The key is still held, so the next step keeps
    // raising the axis without another SetKeyState.
    m_Input->InputEndFrame();
    Frame();
    EXPECT_FLOAT_EQ(0.3f, m_Input->GetAxis("Horizontal"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(right, false);
    Frame();
    EXPECT_FLOAT_EQ(0.15f, m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Horizontal"));
    Frame();
    // Compared exactly, here and one frame later: gravity has to stop on zero, without a rounding
    // remainder and without swinging to the other side.
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
}

// With snap, the frame in which the direction flips is spent on going to zero, and the climb
// starts one frame later. Without snap the step would be 0.05 × (3 + 3) = 0.3, and -0.15 would
// already read 0.15 in that frame.
TEST_F(InputManagerTest, SnapTurnsAnOppositeValueToZeroFirst)
{
    m_Input->SetKeyState(StringToKey("left"), true);
    Frame();
    EXPECT_FLOAT_EQ(-0.15f, m_Input->GetAxis("Horizontal"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(StringToKey("left"), false);
    m_Input->SetKeyState(StringToKey("right"), true);
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Horizontal"));
    m_Input->InputEndFrame();
    Frame();
    EXPECT_FLOAT_EQ(0.15f, m_Input->GetAxis("Horizontal"));
}

// Key axes at their other settings: without snap an opposite key turns the value back at sensitivity plus
// gravity through zero; inverted, the value builds up frame by frame as the mirror of the plain one.
TEST_F(InputManagerTest, KeyAxesWithoutSnapOrInvertedKeepTheirValueAcrossFrames)
{
    // Both passes use the same axis name and the same keys. Each pass therefore has to release its
    // keys and remove its axis, because GetAxis looks at every axis of a name.
    for (bool inverted : {false, true})
    {
        SCOPED_TRACE(inverted);
        InputAxis keys("Keys");
        // Type 0 is driven by keys; further down, type 1 reads the mouse and type 2 a joystick.
        keys.type = 0;
        keys.positiveKey = StringToKey("p");
        keys.negativeKey = StringToKey("n");
        // Per 0.05 s frame this makes 0.1 for sensitivity and 0.2 for gravity, so two frames on
        // the negative key give -0.2. The two rates differ so that a mix-up would show.
        keys.sensitivity = 2.0f;
        keys.gravity = 4.0f;
        keys.snap = false;
        keys.invert = inverted;
        m_Input->GetAxes().push_back(keys);
        const float sign = inverted ? -1.0f : 1.0f;
        m_Input->SetKeyState(StringToKey("n"), true);
        Frame();
        m_Input->InputEndFrame();
        Frame();
        m_Input->InputEndFrame();
        EXPECT_FLOAT_EQ(-0.2f * sign, m_Input->GetAxis("Keys"));
        EXPECT_EQ(-1.0f * sign, m_Input->GetAxisRaw("Keys"));
        m_Input->SetKeyState(StringToKey("n"), false);
        m_Input->SetKeyState(StringToKey("p"), true);
        Frame(); // -0.2 + 0.05 × (2 + 4)
        m_Input->InputEndFrame();
        EXPECT_NEAR(0.1f * sign, m_Input->GetAxis("Keys"), 1e-6f);
        Frame(); // positive again: sensitivity alone
        m_Input->InputEndFrame();
        EXPECT_NEAR(0.2f * sign, m_Input->GetAxis("Keys"), 1e-6f);
        // Back the other way through zero, then held: the value stops at -1.
        m_Input->SetKeyState(StringToKey("p"), false);
        m_Input->SetKeyState(StringToKey("n"), true);
        Frame(); // 0.2 - 0.05 × (2 + 4)
        m_Input->InputEndFrame();
        EXPECT_NEAR(-0.1f * sign, m_Input->GetAxis("Keys"), 1e-6f);
        // From -0.1 it takes nine frames of 0.1 to reach -1. The other three show that the value
        // is held there, which is why the check below is exact.
        for (int i = 0; i < 12; ++i, m_Input->InputEndFrame())
            Frame();
        EXPECT_EQ(-1.0f * sign, m_Input->GetAxis("Keys"));
        // Let go: gravity brings it back to zero and no further.
        m_Input->SetKeyState(StringToKey("n"), false);
        Frame();
        m_Input->InputEndFrame();
        EXPECT_NEAR(-0.8f * sign, m_Input->GetAxis("Keys"), 1e-6f);
        EXPECT_EQ(0.0f, m_Input->GetAxisRaw("Keys"));
        // Four steps of 0.2 take -0.8 to zero, and the last two would reveal an overshoot.
        for (int i = 0; i < 6; ++i, m_Input->InputEndFrame())
            Frame();
        EXPECT_EQ(0.0f, m_Input->GetAxis("Keys"));
        // Removed so that the inverted pass finds only its own "Keys" axis; a leftover one could
        // win by magnitude.
        m_Input->GetAxes().pop_back();
    }
}

// A stick value inside the dead zone reads zero. Outside it the rest is rescaled to start from
// zero: 0.5 becomes (0.5 - 0.19) / 0.81, about 0.383, with the sign put back afterwards. The
// result stays within -1 and 1.
TEST_F(InputManagerTest, ControllerAxesApplyDeadZoneClampAndInvert)
{
    struct Case
    {
        const char* axis;
        int index;
        float stick;
        float expected;
    };
    // "Vertical" is inverted by default, so pushing its stick to +0.5 is expected as a negative
    // value. A stick at exactly 0.19 still counts as inside the dead zone, and 1.5 either way
    // stops at 1.
    const Case cases[] = {
        {"Vertical", 1, 0.5f, -((0.5f - 0.19f) / 0.81f)},
        {"Horizontal", 0, 0.1f, 0.0f},
        {"Horizontal", 0, 0.19f, 0.0f},
        {"Horizontal", 0, 1.5f, 1.0f},
        {"Horizontal", 0, -1.5f, -1.0f},
        {"Horizontal", 0, -0.5f, -((0.5f - 0.19f) / 0.81f)},
    };
    for (const Case& c : cases)
    {
        // Each case starts from reset axes, so a value left by the case before cannot pass for
        // this one's result.
        m_Input->ResetInputAxes();
        m_Input->SetJoystickPosition(1, c.index, c.stick);
        Frame();
        EXPECT_NEAR(c.expected, m_Input->GetAxis(c.axis), 1e-6f) << c.axis << " at " << c.stick;
        // Inversion is undone before the next step, so the value stays put over frames.
        Frame();
        EXPECT_NEAR(c.expected, m_Input->GetAxis(c.axis), 1e-6f) << c.axis << " at " << c.stick;
    }
}

// Keys and sticks feed separate axes that share the name "Horizontal". The key axis has climbed to
// 0.15 while the stick gives about -0.877, so the stick wins on magnitude and keeps its sign. An
// unknown name gives zero or false.
TEST_F(InputManagerTest, GetAxisPicksTheLargestMagnitudeAmongAxesOfTheName)
{
    m_Input->SetJoystickPosition(2, 0, -0.9f);
    m_Input->SetKeyState(StringToKey("right"), true);
    Frame();
    EXPECT_NEAR(-((0.9f - 0.19f) / 0.81f), m_Input->GetAxis("Horizontal"), 1e-6f);
    EXPECT_EQ(0.0f, m_Input->GetAxis("No such axis"));
    EXPECT_FALSE(m_Input->GetButtonDown("No such axis"));
}

// A tap shorter than a frame must not get lost: the release adds its own bit and leaves the down
// bit standing until InputEndFrame clears both.
TEST_F(InputManagerTest, KeyDownAndUpInOneStepSetsBothBitsAndIsNotHeld)
{
    const int space = StringToKey("space");
    m_Input->SetKeyState(space, true);
    m_Input->SetKeyState(space, false);
    EXPECT_TRUE(m_Input->GetKeyDown(space));
    EXPECT_TRUE(m_Input->GetKeyUp(space));
    EXPECT_TRUE(m_Input->GetKey(space));  // the down bit counts as held for the frame
    m_Input->InputEndFrame();
    EXPECT_FALSE(m_Input->GetKey(space));
    EXPECT_FALSE(m_Input->GetKeyDown(space));
}

// The mouse buttons are ordinary entries in the key table, starting at kMouseButtonKeyBase, so
// "Fire1" can be bound to one like any key.
TEST_F(InputManagerTest, ButtonDownOnlyInTheFrameTheKeyWentDown)
{
    m_Input->SetKeyState(kMouseButtonKeyBase, true);
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetMouseButtonDown(0));
    m_Input->InputEndFrame();
    // Repeats the press for a key that is already held, as a key repeat would. Only the change
    // from up to down sets the down bit, so the button stays held without going down again.
    m_Input->SetKeyState(kMouseButtonKeyBase, true);
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    EXPECT_TRUE(m_Input->GetButton("Fire1"));
    // A negative key going down counts too.
    m_Input->SetKeyState(StringToKey("a"), true);
    EXPECT_TRUE(m_Input->GetButtonDown("Horizontal"));
}

// Valid key codes run from 0 to 569, and joystick positions have rows 0 to 11 with axes 0 to 19.
// Writes outside are dropped and reads outside give false or zero.
TEST_F(InputManagerTest, CodesOutsideTheKeyRangeAreIgnored)
{
    for (int code : {-1, 570, 100000})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code));
    }
    // Buttons are offset by 323 before the lookup. -324 therefore becomes -1 and 247 becomes 570,
    // the first codes past either end, so the range check has to come after the addition.
    for (int button : {-324, -1, 247, 1000})
    {
        EXPECT_FALSE(m_Input->GetMouseButton(button));
        EXPECT_FALSE(m_Input->GetMouseButtonDown(button));
        EXPECT_FALSE(m_Input->GetMouseButtonUp(button));
    }
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(12, 0));
    m_Input->SetJoystickPosition(0, 20, 1.0f);
    EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(0, 20));
    // One past a row's last axis is no axis, not the next row's first; the last row's last axis is one.
    m_Input->SetJoystickPosition(1, 0, 0.75f);
    m_Input->SetJoystickPosition(11, 19, -0.5f);
    EXPECT_EQ(0.75f, m_Input->GetJoystickPosition(1, 0));
    EXPECT_EQ(-0.5f, m_Input->GetJoystickPosition(11, 19));
    // In a flat table of 12 rows by 20 axes, row 0 axis 20 would be the 0.75 stored for row 1 axis
    // 0, and row 11 axis 20 would lie past the end. Row and axis thus need a check of their own;
    // checking the combined index is not enough.
    for (const auto& [row, axis] : {std::pair{0, 20}, std::pair{0, -1}, std::pair{-1, 19}, std::pair{11, 20}})
        EXPECT_EQ(0.0f, m_Input->GetJoystickPosition(row, axis)) << row << ", " << axis;
    m_Input->SetJoystickPosition(1, 0, 0.0f);
    m_Input->SetJoystickPosition(11, 19, 0.0f);
}

// The table works without a manager, so this test needs no fixture. The cases sit on the edges of
// its ranges: each joystick has 20 buttons from 350 on, so joystick 11 button 19 is 350 + 10 × 20
// + 19 = 569.
TEST(KeyNameTable, NamesAndCodesMapBothWays)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case cases[] = {{8, "backspace"}, {32, "space"},   {97, "a"},        {127, "delete"},
                          {160, "world 0"}, {256, "[0]"},    {266, "[.]"},     {270, "[+]"},     {273, "up"},     {281, "page down"},
                          {282, "f1"},      {296, "f15"},    {322, "undo"},    {323, "mouse 0"},
                          {330, "joystick button 0"},        {349, "joystick button 19"},
                          {350, "joystick 1 button 0"},      {569, "joystick 11 button 19"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.name, KeyToString(c.code));
        EXPECT_EQ(c.code, StringToKey(c.name));
    }
    // Gaps inside the table as well as codes outside it give an empty name. Letters are listed
    // under their lower-case codes only, so 65 has no name while 97 is "a".
    for (int unnamed : {0, 37, 65, 90, 123, 297, 570, -1})
        EXPECT_EQ("", KeyToString(unnamed)) << unnamed;
    // Key 0 has no name of its own, so it can stand for "no key" when a name is not found.
    EXPECT_EQ(0, StringToKey("no such key"));
    EXPECT_EQ(0, StringToKey(""));
}

TEST_F(InputManagerTest, StoredLayoutRoundTripsAndUnknownKeyNamesReadAsZero)
{
    m_Input->GetAxes()[0].positiveKey = StringToKey("f3");
    m_Input->GetAxes()[0].descriptiveName = "odd";
    std::vector<uint8_t> data;
    WriteObjectToVector(*m_Input, &data);
    InputManager* copy = Create<InputManager>();
    // A new manager already has the default axes. They are cleared so that everything compared
    // below must have come from the data.
    copy->GetAxes().clear();
    ReadObjectFromVector(copy, data);
    ASSERT_EQ(m_Input->GetAxes().size(), copy->GetAxes().size());
    EXPECT_EQ(StringToKey("f3"), copy->GetAxes()[0].positiveKey);
    EXPECT_EQ("odd", copy->GetAxes()[0].descriptiveName);
    EXPECT_TRUE(copy->GetAxes()[10].invert);
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, &again);
    // Writing the copy again and comparing bytes covers the fields that are not checked one by one
    // above.
    EXPECT_EQ(data, again);

    // An unknown name reads as key 0 and writes back empty.
    copy->GetAxes()[0].positiveKey = 9999;
    std::vector<uint8_t> unnamed;
    WriteObjectToVector(*copy, &unnamed);
    InputManager* third = Create<InputManager>();
    ReadObjectFromVector(third, unnamed);
    EXPECT_EQ(0, third->GetAxes()[0].positiveKey);
    DestroySingleObject(third);
    DestroySingleObject(copy);
}

// A file that cannot be opened gives an empty vector and no error, so a caller has to check for
// that. Binary mode keeps the bytes free of newline translation.
std::vector<uint8_t> ReadInputFixture(const char* name)
{
    std::string path(VELTO_SOURCE_DIR);
    path.append("/Tests/Runtime/Input/Data/");
    path.append(name);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A round trip cannot notice a change that reader and writer make together. Comparing with bytes
// kept in a file does, so a changed field order or default fails here.
TEST_F(InputManagerTest, DefaultLayoutMatchesTheIndependentlyWrittenForm)
{
    const std::vector<uint8_t> expected = ReadInputFixture("input_manager.bin");
    ASSERT_FALSE(expected.empty());
    std::vector<uint8_t> data;
    WriteObjectToVector(*m_Input, &data);
    EXPECT_EQ(expected, data);
}

TEST_F(InputManagerTest, DamagedStoredLayoutIsReportedAndLeavesAUsableManager)
{
    const std::vector<uint8_t> bytes = ReadInputFixture("input_manager.bin");
    // Steps of 37 bytes cut the data at many different places, starting with no data at all. The
    // full length is never used, so every pass has something missing to report.
    for (size_t length = 0; length < bytes.size(); length += 37)
    {
        std::vector<uint8_t> data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        // Created anew in each pass, so the count below belongs to this length alone.
        LogCapture cap;
        InputManager* loaded = Create<InputManager>();
        ReadObjectFromVector(loaded, data);
        loaded->CheckConsistency();
        EXPECT_GT(cap.Count(), 0u) << length;
        // The results are not checked. Stepping and querying only have to get through whatever
        // axes the broken read left behind.
        loaded->ProcessInput(0.05f);
        loaded->GetAxis("Horizontal");
        DestroySingleObject(loaded);
    }
    // A count far beyond the bytes must not allocate for it.
    std::vector<uint8_t> huge = bytes;
    const int32_t count = 0x7fffffff;
    // The stored layout begins with the number of axes, so overwriting the first four bytes
    // changes that count and leaves the axis data as it was.
    std::memcpy(huge.data(), &count, 4);
    LogCapture cap;
    InputManager* loaded = Create<InputManager>();
    ReadObjectFromVector(loaded, huge);
    EXPECT_GT(cap.Count(), 0u);
    DestroySingleObject(loaded);
}

// The free functions keep no flag of their own: they reach the manager through the context, which
// is why the fixture has to register it.
TEST_F(InputManagerTest, QuitFlagLivesOnTheManager)
{
    SetQuitRequested(true);
    EXPECT_TRUE(m_Input->GetShouldQuit());
    EXPECT_TRUE(GetQuitRequested());
    SetQuitRequested(false);
    EXPECT_FALSE(GetQuitRequested());
}
}  // namespace

// Mouse axes skip smoothing, dead zone and the limit of 1. The value is movement × sensitivity,
// the same for GetAxis and GetAxisRaw: 3 × 0.1 = 0.3 for "Mouse X", and 7 × 2 turned negative by
// the inversion for "Sideways".
TEST_F(InputManagerTest, MouseAxesReadTheirOwnMovementTimesSensitivity)
{
    // A custom axis on the horizontal scroll, inverted, with a sensitivity of its own.
    InputAxis sideways("Sideways");
    sideways.type = 1;
    sideways.axis = 3;
    sideways.sensitivity = 2.0f;
    sideways.invert = true;
    m_Input->GetAxes().push_back(sideways);

    // Four different numbers, so an axis that read the wrong source would give a wrong result and
    // not match by chance.
    m_Input->SetMouseDelta(Vector2f(3.0f, -5.0f));
    m_Input->SetMouseScroll(Vector2f(7.0f, 11.0f));
    Frame();
    struct Case
    {
        const char* axis;
        float value;
        float raw;
    };
    const Case cases[] = {
        {"Mouse X", 0.3f, 0.3f},
        {"Mouse Y", -0.5f, -0.5f},
        {"Mouse ScrollWheel", 1.1f, 1.1f},
        {"Sideways", -14.0f, -14.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.value, m_Input->GetAxis(c.axis), 1e-5f) << c.axis;
        EXPECT_NEAR(c.raw, m_Input->GetAxisRaw(c.axis), 1e-5f) << c.axis;
    }
    // Movement is not remembered: a still mouse reads zero in the next frame.
    m_Input->SetMouseDelta(Vector2f(0.0f, 0.0f));
    m_Input->SetMouseScroll(Vector2f(0.0f, 0.0f));
    Frame();
    for (const Case& c : cases)
        EXPECT_EQ(0.0f, m_Input->GetAxis(c.axis)) << c.axis;
}

// The default axes carry a second pair of keys: "a" and "w" act as "left" and "up" do, and a mouse
// button can serve as the second key of "Fire2".
TEST_F(InputManagerTest, AlternativeKeysDriveTheAxisLikeTheMainOnes)
{
    m_Input->SetKeyState(StringToKey("a"), true);
    Frame();
    EXPECT_FLOAT_EQ(-0.15f, m_Input->GetAxis("Horizontal"));
    EXPECT_EQ(-1.0f, m_Input->GetAxisRaw("Horizontal"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(StringToKey("a"), false);
    m_Input->SetKeyState(StringToKey("w"), true);
    Frame();
    EXPECT_EQ(1.0f, m_Input->GetAxisRaw("Vertical"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(StringToKey("w"), false);
    m_Input->SetKeyState(StringToKey("mouse 1"), true);
    Frame();
    EXPECT_TRUE(m_Input->GetButton("Fire2"));
}

// Sensitivity comes before the dead zone: 0.8 × 0.5 = 0.4, then (0.4 - 0.1) / 0.9, about 0.333.
// The other way round it would be about 0.389. The raw value goes through the same steps.
TEST_F(InputManagerTest, AControllerAxisReadsOnlyItsOwnJoystickAndSensitivity)
{
    InputAxis second("Second stick");
    second.type = 2;
    second.joyNum = 2;
    second.axis = 4;
    second.sensitivity = 0.5f;
    second.dead = 0.1f;
    m_Input->GetAxes().push_back(second);

    // Both neighbours are pushed fully, so a mistaken row or axis index could not read as zero.
    m_Input->SetJoystickPosition(1, 4, 1.0f); // another joystick's same axis
    m_Input->SetJoystickPosition(2, 3, 1.0f); // this joystick's other axis
    Frame();
    EXPECT_EQ(0.0f, m_Input->GetAxis("Second stick"));
    m_Input->SetJoystickPosition(2, 4, 0.8f);
    Frame();
    EXPECT_NEAR((0.4f - 0.1f) / 0.9f, m_Input->GetAxis("Second stick"), 1e-6f);
    EXPECT_NEAR((0.4f - 0.1f) / 0.9f, m_Input->GetAxisRaw("Second stick"), 1e-6f);
}


// Row 0 stands for all joysticks together, and joysticks 1 and up have the rows after it. The
// default "Horizontal" axis reads row 0, so the same stick must show up in both checks.
TEST_F(InputManagerTest, TheAllJoysticksAxisTakesTheFarthestStickOfAny)
{
    // {joystick 1, joystick 2}: the stick pushed farther answers, whichever row it is in and whatever its sign.
    const float positions[][2] = {{-0.9f, 0.5f}, {0.5f, -0.9f}, {0.9f, 0.0f}, {0.0f, 0.9f}};
    for (const auto& p : positions)
    {
        m_Input->ResetInputAxes();
        m_Input->SetJoystickPosition(1, 0, p[0]);
        m_Input->SetJoystickPosition(2, 0, p[1]);
        Frame();
        const float farthest = std::fabs(p[0]) > std::fabs(p[1]) ? p[0] : p[1];
        EXPECT_FLOAT_EQ(farthest, m_Input->GetJoystickPosition(0, 0)) << p[0] << ", " << p[1];
        // The farthest stick is at 0.9 in every case, so only the sign of the expected value
        // varies: about 0.877 either way after the dead zone.
        EXPECT_NEAR(farthest > 0 ? (0.9f - 0.19f) / 0.81f : -(0.9f - 0.19f) / 0.81f, m_Input->GetAxis("Horizontal"),
                    1e-6f)
            << p[0] << ", " << p[1];
    }
}
