// The kit's debug overlay and clock: lines logged while playing (at most 21, oldest pushed out) drawn one
// label each from the top left, the console outside play mode, the joined values of Log, the last-hit label
// of ray-cast debugging, the bounds outline; and RealTime running on while the time scale is 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/InternalCalls.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Widgets/ZUDADebug.h"

namespace
{
using kit::ZUDADebug;

// Holds copies of the points and the colour, since the recorder is handed pointers whose targets
// need not outlive the call.
struct DrawnLine
{
    api::Vector3 start, end;
    api::Color color;
};

// The recorder is registered as a plain function pointer and has no fixture to write to, so its
// list is a static. It outlives a test, which is why SetUp clears it.
std::vector<DrawnLine>& DrawnLines()
{
    static std::vector<DrawnLine> s_Lines;
    return s_Lines;
}

// Takes the place of the engine's line call in the DrawBounds test. The unnamed float and bool are
// dropped, so nothing here checks what is passed for them.
void RecordDrawLine(const api::Vector3* start, const api::Vector3* end, const api::Color* color, float, bool)
{
    DrawnLines().push_back({*start, *end, *color});
}

// The skin every behaviour's GUI starts with: the built-in one is not among a kit test's objects.
zx::Object*& TestDefaultSkin()
{
    // A raw pointer that keeps nothing alive: m_Skin's root does that, so TearDown clears this one
    // before it releases the root.
    static zx::Object* s_Skin = nullptr;
    return s_Skin;
}

// Ignores its argument, so a request for any skin number gets the same test skin.
zx::Object* GetTestDefaultSkin(int32_t)
{
    return TestDefaultSkin();
}

// Puts a fresh GUI system and a known skin under the overlay, so that label positions can be
// checked as numbers. GUI manager, GUI state, current events, internal calls and the playing flag
// are global; what SetUp changes there, TearDown has to put back.
class ZUDADebugTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        InitGUIEventManager();
        GetGUIEventManager().ClearEvents();
        // Cleaning up before initialising gives each test a manager without anything an earlier
        // test left in it.
        CleanupGUIManager();
        InitGUIManager();
        CleanupGUIState();
        DrawnLines().clear();
        m_Skin = api::ScriptableObject::CreateInstance<api::GUISkin>();
        TestDefaultSkin() = m_Skin.Get().Get();
        m_Skin->BuildStyleCache();
        // No font is loaded here, so the labels get their height from the padding alone.
        m_Skin->get_label()->get_padding()->set_top(5);
        // With the 5 above this makes a label 10 units high, the row step that the first test
        // expects.
        m_Skin->get_label()->get_padding()->set_bottom(5);
        zentrix_add_internal_call("VeltoEngine.GUIUtility::Internal_GetDefaultSkin", (const void*)&GetTestDefaultSkin);
        // Calls resolved earlier would otherwise go on to the function they found first; after
        // this they are looked up again and reach GetTestDefaultSkin.
        api::ScriptCall::ForgetAllResolutions();
    }
    void TearDown() override
    {
        // Puts the regular functions back over those a test registered. Forgetting the resolutions
        // must come after it, or a call could be resolved to the test's function again.
        RegisterAllInternalCalls();
        api::ScriptCall::ForgetAllResolutions();
        TestDefaultSkin() = nullptr;
        m_Skin = nullptr;
        api::GUI::s_Skin = nullptr;
        api::GUISkin::current = nullptr;
        KitFixture::TearDown();
        CleanupGUIManager();
        CleanupGUIState();
        api::Event::s_Current = nullptr;
        api::Event::s_MasterEvent = nullptr;
        SetIsWorldPlaying(m_WasPlaying);
    }

    // Reads the overlay's list oldest first. A list that was not created yet gives the same empty
    // result as a cleared one.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        if (ZUDADebug::mLines)
            for (int32_t i = 0; i < ZUDADebug::mLines->Count(); ++i)
                lines.push_back(zx::ToUtf8((*ZUDADebug::mLines)[i]));
        return lines;
    }
    // The rectangles of the overlay's labels, as its last layout run placed them.
    static std::vector<api::Rect> OverlayLabels()
    {
        // Layouts are stored under the instance ID of the behaviour that drew them, so the
        // overlay's ID finds its own. No overlay, no stored layouts or no entry for it all give an
        // empty result. The rectangles date from the last layout run, so call Repaint first after
        // a change.
        std::vector<api::Rect> rects;
        zx::Ref<api::LayoutCache> cache;
        // The order matters: the instance is tested before its ID is read, and the dictionary
        // before it is searched.
        if (!ZUDADebug::mInstance || !api::GUILayoutUtility::storedLayouts ||
            !api::GUILayoutUtility::storedLayouts->TryGetValue(ZUDADebug::mInstance->GetInstanceID(), cache))
            return rects;
        zx::Ref<zx::List<zx::Ref<api::GUILayoutEntry>>> entries = cache->topLevel->entries;
        for (int32_t i = 0; i < entries->Count(); ++i)
            rects.push_back((*entries)[i]->rect);
        return rects;
    }
    static void Repaint()
    {
        GetGUIManager().Repaint();
    }

    bool m_WasPlaying = false;
    // A root, because the test skin is otherwise known just by the raw pointer in TestDefaultSkin.
    zx::Root<api::GUISkin> m_Skin;
};

TEST_F(ZUDADebugTest, TheLast21LinesLoggedWhilePlayingStandOneLabelEachFromTheTopLeft)
{
    for (int i = 1; i <= 25; ++i)
        (ZUDADebug::LogString)(zx::Str("line " + std::to_string(i)));
    std::vector<std::string> expected;
    for (int i = 5; i <= 25; ++i)
        expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(expected, Lines());

    // No test code makes the overlay; logging the first line while playing did.
    ASSERT_TRUE(ZUDADebug::mInstance);
    zx::Ref<api::GameObject> overlay = ZUDADebug::mInstance->get_gameObject();
    EXPECT_EQ("_ZUDA Debug", zx::ToUtf8(overlay->get_name()));
    // The ID is kept to show that one more line reuses the object instead of making a second one.
    const int32_t overlayID = overlay->GetInstanceID();
    (ZUDADebug::LogString)(zx::Str("line 26"));
    EXPECT_EQ(overlayID, ZUDADebug::mInstance->get_gameObject()->GetInstanceID()) << "one overlay";

    Repaint();
    const std::vector<api::Rect> labels = OverlayLabels();
    ASSERT_EQ(21u, labels.size());
    EXPECT_LE(labels[0].m_XMin, 4.0f);
    EXPECT_LE(labels[0].m_YMin, 4.0f);
    for (size_t i = 1; i < labels.size(); ++i)
    {
        EXPECT_FLOAT_EQ(labels[0].m_XMin, labels[i].m_XMin);
        // The step of 10 is the 5 + 5 of padding set in SetUp; a font or a label margin would
        // change it.
        EXPECT_FLOAT_EQ(labels[i - 1].m_YMin + 10.0f, labels[i].m_YMin) << "one under the other";
    }
}

TEST_F(ZUDADebugTest, OutsidePlayModeLinesGoToTheConsoleAndRayDebuggingCannotBeSwitched)
{
    SetIsWorldPlaying(false);
    // Must exist before the line is logged, or there is nothing to count.
    LogCapture log;
    (ZUDADebug::LogString)(zx::Str("only on the console"));
    // Ignored outside play mode: the getter still says false below and no overlay appears.
    ZUDADebug::set_debugRaycast(true);
    EXPECT_EQ(1u, log.CountContaining("only on the console"));
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(ZUDADebug::get_debugRaycast());
    EXPECT_FALSE(ZUDADebug::mInstance);

    // The same call now takes effect, so it was the play mode that held it back.
    SetIsWorldPlaying(true);
    ZUDADebug::set_debugRaycast(true);
    EXPECT_TRUE(ZUDADebug::get_debugRaycast());
    EXPECT_TRUE(ZUDADebug::mInstance) << "switching it on while playing makes the overlay";
}

TEST_F(ZUDADebugTest, LogJoinsTheValuesTexts)
{
    struct Case
    {
        std::vector<zx::Ref<zx::Object>> values;
        const char* line;
    };
    const Case cases[] = {
        {{zx::Box(int32_t(1)), zx::Str("a"), zx::Box(2.5)}, "1, a, 2.5"},
        {{}, ""},
        {{zx::Str("x"), nullptr}, "x, null"},
    };
    for (const Case& c : cases)
    {
        // Lines add up across calls, so without this the second case would also see the first
        // one's line.
        ZUDADebug::Clear();
        zx::Ref<zx::Array<zx::Ref<zx::Object>>> values = zx::Array<zx::Ref<zx::Object>>::New(int32_t(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i)
            values->Data()[i] = c.values[i];
        // Takes boxed values and strings in one array; a null element is written as the word null
        // instead of failing.
        ZUDADebug::Log(values);
        EXPECT_EQ(std::vector<std::string>{c.line}, Lines());
    }
}

TEST_F(ZUDADebugTest, RayDebuggingShowsTheHoveredPathUntilLinesAreLoggedAndAgainAfterClear)
{
    zx::Ref<api::GameObject> root = NewObject("UI Root");
    zx::Ref<api::GameObject> panel = NewObject("Panel", root);
    zx::Ref<api::GameObject> button = NewObject("Play \"now\"", panel);
    ZUDADebug::set_debugRaycast(true);
    // Ray debugging is on, yet without a hovered object there is no label at all, not one with an
    // empty path.
    EXPECT_FALSE(ZUDADebug::LastHitLabel()) << "nothing hovered";
    kit::UICamera::hoveredObject = button;
    ASSERT_TRUE(ZUDADebug::LastHitLabel());
    // The path runs from the root down with backslashes between the names, and the quotes in the
    // button's name are left out.
    EXPECT_EQ("Last Hit: UI Root\\Panel\\Play now", zx::ToUtf8(ZUDADebug::LastHitLabel()));
    Repaint();
    EXPECT_EQ(1u, OverlayLabels().size());

    (ZUDADebug::LogString)(zx::Str("first"));
    (ZUDADebug::LogString)(zx::Str("second"));
    Repaint();
    EXPECT_EQ(2u, OverlayLabels().size()) << "the lines, not the last hit";

    ZUDADebug::Clear();
    // Clear drops the lines but leaves ray debugging on, so the next repaint falls back to the
    // last hit.
    EXPECT_TRUE(Lines().empty());
    Repaint();
    EXPECT_EQ(1u, OverlayLabels().size()) << "the last-hit label again";
    // The hovered object is static and would carry over into later tests.
    kit::UICamera::hoveredObject = nullptr;
}

TEST_F(ZUDADebugTest, TheEventCameraHandsItsDebugSettingOnWhenItStarts)
{
    zx::Ref<kit::UICamera> handler = NewCamera("Events")->get_gameObject()->AddComponent<kit::UICamera>();
    zx::Ref<kit::UICamera> other = NewCamera("Other")->get_gameObject()->AddComponent<kit::UICamera>();
    // The test rests on the first camera being the one that handles events; were it the other,
    // both expectations would swap.
    ASSERT_TRUE(handler->get_handlesEvents());
    handler->debug = true;
    other->debug = false;
    // Start is called directly, so the hand-over happens at this point and can be repeated below
    // with another setting.
    handler->Start();
    EXPECT_TRUE(ZUDADebug::get_debugRaycast());
    EXPECT_TRUE(ZUDADebug::mInstance);
    other->Start();
    EXPECT_TRUE(ZUDADebug::get_debugRaycast()) << "a camera that does not handle events leaves it";
    handler->debug = false;
    // The setting is copied at Start, so a change to debug needs another Start here to show, and
    // it switches off as well as on.
    handler->Start();
    EXPECT_FALSE(ZUDADebug::get_debugRaycast());
}

TEST_F(ZUDADebugTest, DrawBoundsOutlinesTheRectangleInRedAtTheCentresDepth)
{
    zentrix_add_internal_call("VeltoEngine.Debug::INTERNAL_CALL_DrawLine", (const void*)&RecordDrawLine);
    api::ScriptCall::ForgetAllResolutions();
    ZUDADebug::DrawBounds(api::Bounds(api::Vector3(1.0f, 2.0f, 3.0f), api::Vector3(4.0f, 6.0f, 8.0f)));
    // The regular functions return before the first assertion, so a failed one cannot leave the
    // recorder in place for the rest of the test.
    RegisterAllInternalCalls();
    api::ScriptCall::ForgetAllResolutions();

    // Centre (1, 2) with size (4, 6) reaches 2 to each side and 3 up and down: x from -1 to 3, y
    // from -1 to 5. Each row is start x, start y, end x, end y, in drawing order: bottom, left,
    // right, top. The depth of 8 plays no part; each line lies at z 3.
    const float corners[4][4] = {{-1, -1, 3, -1}, {-1, -1, -1, 5}, {3, -1, 3, 5}, {-1, 5, 3, 5}};
    ASSERT_EQ(4u, DrawnLines().size());
    for (size_t i = 0; i < 4; ++i)
    {
        const DrawnLine& line = DrawnLines()[i];
        EXPECT_FLOAT_EQ(corners[i][0], line.start.x) << i;
        EXPECT_FLOAT_EQ(corners[i][1], line.start.y) << i;
        EXPECT_FLOAT_EQ(corners[i][2], line.end.x) << i;
        EXPECT_FLOAT_EQ(corners[i][3], line.end.y) << i;
        EXPECT_FLOAT_EQ(3.0f, line.start.z);
        EXPECT_FLOAT_EQ(3.0f, line.end.z);
        EXPECT_FLOAT_EQ(1.0f, line.color.r);
        EXPECT_FLOAT_EQ(0.0f, line.color.g);
        EXPECT_FLOAT_EQ(0.0f, line.color.b);
    }
}

TEST_F(ZUDADebugTest, RealTimeRunsOnWhileTheTimeScaleIsZero)
{
    m_Time->SetCaptureFramerate(0);
    m_Time->SetTimeScale(0.0f);
    // The clock's first two frames after a reset are its start and its resumption, not measured ones.
    Step(2);
    const float before = kit::RealTime::get_time();
    // The clock is moved by hand, so the expected quarter second does not depend on how fast the
    // test runs.
    m_Clock.AdvanceSeconds(0.25);
    Step();
    EXPECT_NEAR(0.25f, kit::RealTime::get_deltaTime(), 1e-4f);
    EXPECT_NEAR(before + 0.25f, kit::RealTime::get_time(), 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, m_Time->GetDeltaTime()) << "the game's own clock stands still";
    // Puts the scale back, as it belongs to the time manager and not to this test's own data.
    m_Time->SetTimeScale(1.0f);
}
} // namespace
