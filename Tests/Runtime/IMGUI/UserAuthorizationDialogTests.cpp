// The user-authorization dialog under the GUI dispatch: made with its object while a request is pending,
// placed in the middle of the screen (denying the request on a screen too small for it), the only behaviour
// that hears GUI events until the answer, then gone; its texts by mode; its skin made once and destroyed
// with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIWindows.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/UserAuthorizationDialog.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/BaseClasses/DestroyEveryObject.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// OnGUI has no way to reach the fixture, so what it hears goes into this shared list. SetUp
// empties it, since the static outlives each test.
std::vector<std::string>& DialogTestHeard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Another behaviour with a GUI: notes each event type it hears.
class DialogNeighbour : public api::DuruZizezodov
{
public:
    // Nothing to describe: the class has no fields, but registration still needs the function.
    static void Describe(zx::ClassBuilder<DialogNeighbour>&) {}
    void OnGUI() { DialogTestHeard().push_back(std::to_string(api::Event::get_current()->get_type())); }
};

const char* const kTooSmall = "Screen is to small to display authorization dialog. Authorization denied.";

class UserAuthorizationDialogTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        // SetUp runs before each test, while the class is to be registered once per process; the
        // static flag carries that over from one fixture object to the next.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            zx::RegisterClass<DialogNeighbour, api::DuruZizezodov>(zx::kGameImageName, "DialogTest", "DialogNeighbour");
        }
        // The skin is made by its script's name, as the built-in resources list it.
        MonoScript::CreateMonoScriptFromScriptingType(zx::ClassOf<api::GUISkin>());
        // Noted before InitScreenManager, because afterwards the pointer no longer tells who made
        // it. TearDown releases the screen manager only if there was none here.
        m_HadScreen = GetScreenManagerPtr() != nullptr;
        InitScreenManager();
        // SetScreen writes straight into this global, so the tests' screen sizes would leak into
        // later tests without the saved copy.
        m_SavedView = g_ViewInfo;
        InitGUIEventManager();
        GetGUIEventManager().ClearEvents();
        // Cleaned up before it is initialized, so that windows kept from an earlier test cannot be
        // found by ShownWindow.
        CleanupGUIManager();
        InitGUIManager();
        CleanupGUIState();
        GetEternalGUIState().m_HotControl = 0;
        GetUserAuthorizationManager().Reset();
        ios::ResetDeviceServices();
        DialogTestHeard().clear();
    }
    void TearDown() override
    {
        GetUserAuthorizationManager().Reset();
        ios::ResetDeviceServices();
        GetGUIEventManager().ClearEvents();
        DestroyAllGameObjects();
        CleanupGUIManager();
        CleanupGUIState();
        // These statics outlive the test; cleared, they cannot hand the next one an event from
        // this one.
        api::Event::s_Current = nullptr;
        api::Event::s_MasterEvent = nullptr;
        g_ViewInfo = m_SavedView;
        if (!m_HadScreen)
            ReleaseScreenManager();
        ScriptApiFixture::TearDown();
    }

    static void SetScreen(int width, int height)
    {
        g_ViewInfo.screenWidth = width;
        g_ViewInfo.screenHeight = height;
    }
    // The dialog's script instance, while the manager keeps one.
    static api::UserAuthorizationDialog* Dialog()
    {
        // Null when the manager keeps no dialog or the component is of another class. The class ID
        // is checked first because static_cast checks nothing at run time.
        Velto::Component* component = GetUserAuthorizationManager().GetAuthorizationDialog();
        if (component == nullptr || component->GetClassID() != kDuruZizezodovClassID)
            return nullptr;
        return static_cast<api::UserAuthorizationDialog*>(static_cast<DuruZizezodov*>(component)->GetInstance());
    }
    // Window 0 as the last event left it (the GUI manager keeps the windows between events).
    static Rectf ShownWindow()
    {
        // Without a window list, or without window 0 in it, the result is an empty rectangle, so a
        // missing window fails the size checks instead of crashing.
        IMGUI::GUIWindowState* windows = GetGUIManager().GetKeyboardState().m_Windows;
        IMGUI::GUIWindow* window = windows != nullptr ? windows->FindWindowWithID(0) : nullptr;
        return window != nullptr ? window->m_Position : Rectf(0, 0, 0, 0);
    }
    void AddNeighbour()
    {
        DuruZizezodov* script = AddScript(MakeGameObject("neighbour"), GameClass("DialogTest", "DialogNeighbour"));
        script->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    bool m_HadScreen = false;
    ViewInfo m_SavedView;
};

TEST_F(UserAuthorizationDialogTest, TheWindowStandsInTheMiddleAndATooSmallScreenDeniesTheRequest)
{
    struct Case
    {
        int width, height;
        float x, y;
        bool denied;
    };
    // The window is 385 by 155. On 1024x768 the middle gives (1024 - 385) / 2 = 319.5 and (768 -
    // 155) / 2 = 306.5, expected as 320 and 307. An exact fit is still accepted; one pixel less in
    // either direction denies, and that axis, at -0.5, is expected at 0.
    const Case cases[] = {
        {1024, 768, 320, 307, false},
        {385, 155, 0, 0, false},
        {384, 768, 0, 307, true},
        {1024, 154, 320, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The answer of the row before would otherwise still be there when the reply is read
        // below.
        GetUserAuthorizationManager().Reset();
        ios::ResetDeviceServices();
        SetScreen(c.width, c.height);
        GetUserAuthorizationManager().RequestUserAuthorization(1, nullptr);
        // Started after the request, so it collects what the repaint logs.
        LogCapture log;
        GetGUIManager().Repaint();
        EXPECT_EQ(c.denied ? 1u : 0u, log.CountContaining(kTooSmall)) << log.All();
        EXPECT_EQ(0u, log.CountContaining("Exception")) << log.All();
        EXPECT_EQ(c.denied, ios::GetUserAuthorizationReply().replied);
        EXPECT_FALSE(ios::GetUserAuthorizationReply().granted);
        // The pending request reads as its mode, 1 here, and as 0 once it has been answered. A
        // denied row is answered within the repaint itself.
        EXPECT_EQ(c.denied ? 0 : 1, GetUserAuthorizationManager().GetAuthorizationRequest());
        // The window was shown in this event all the same, at its place and size.
        const Rectf shown = ShownWindow();
        EXPECT_FLOAT_EQ(c.x, shown.x);
        EXPECT_FLOAT_EQ(c.y, shown.y);
        EXPECT_FLOAT_EQ(385.0f, shown.width);
        EXPECT_FLOAT_EQ(155.0f, shown.height);
        // The answer followed by a repaint removes the dialog, so the next row gets a new one
        // placed for its own screen size.
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false, false);
        GetGUIManager().Repaint();
    }
}

TEST_F(UserAuthorizationDialogTest, WhileARequestIsPendingOnlyTheDialogHearsEventsAndTheAnswerTakesItAway)
{
    SetScreen(1024, 768);
    AddNeighbour();
    GetGUIManager().Repaint();
    // The extra parentheses keep the macro from splitting the braced list at its comma. The same
    // pair, 8 then 7, is expected again after the answer.
    EXPECT_EQ((std::vector<std::string>{"8", "7"}), DialogTestHeard()) << "a layout run, then the repaint";
    DialogTestHeard().clear();

    GetUserAuthorizationManager().RequestUserAuthorization(2, nullptr);
    // Painted twice, so that the neighbour is checked both in the repaint that brings the dialog
    // up and in one where it already stands.
    GetGUIManager().Repaint();
    GetGUIManager().Repaint();
    EXPECT_TRUE(DialogTestHeard().empty());
    api::UserAuthorizationDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_FLOAT_EQ(320.0f, dialog->windowRect.m_XMin);
    EXPECT_FLOAT_EQ(307.0f, dialog->windowRect.m_YMin);
    Velto::Component* component = GetUserAuthorizationManager().GetAuthorizationDialog();
    // Taken while the object lives: after the answer the component pointer must not be followed,
    // but an ID can still be looked up and found to lead nowhere.
    const int objectID = component->GetGameObject().GetInstanceID();
    EXPECT_STREQ("UserAuthorizationDialog", component->GetGameObject().GetName());

    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(true, false);
    GetGUIManager().Repaint();
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(objectID)) << "the dialog's object is gone";
    // The list was empty until the answer, so both entries come from the one repaint that also
    // removed the dialog: the neighbour does not lose a frame.
    EXPECT_EQ((std::vector<std::string>{"8", "7"}), DialogTestHeard());
}

TEST_F(UserAuthorizationDialogTest, TheSkinIsMadeOnceAndGoesWithTheDialog)
{
    SetScreen(1024, 768);
    GetUserAuthorizationManager().RequestUserAuthorization(3, nullptr);
    GetGUIManager().Repaint();
    api::UserAuthorizationDialog* dialog = Dialog();
    ASSERT_NE(nullptr, dialog);
    // Holding the reference lets the later comparison tell the same skin from a new one made in
    // its place.
    zx::Ref<api::GUISkin> skin = dialog->m_Skin;
    ASSERT_TRUE(skin);
    // Read before the answer, since the check at the end goes by ID and not through the destroyed
    // skin.
    const int skinID = skin->GetInstanceID();
    // One repaint sends both a layout and a repaint event, so the skin has to survive several
    // events here.
    for (int i = 0; i < 3; ++i)
        GetGUIManager().Repaint();
    EXPECT_EQ(skin.Get(), dialog->m_Skin.Get()) << "kept between GUI events";
    // The skin's styles as the dialog sets them.
    zx::Ref<api::GUIStyle> window = skin->get_window();
    EXPECT_EQ(20, window->get_padding()->get_top());
    EXPECT_EQ(18, window->get_border()->get_top());
    EXPECT_EQ(8, skin->get_button()->get_padding()->get_left());
    EXPECT_EQ(6, skin->get_box()->get_border()->get_left());
    EXPECT_EQ(4, skin->get_label()->get_margin()->get_bottom());

    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false, false);
    GetGUIManager().Repaint();
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(skinID)) << "destroyed with the dialog";
}

TEST_F(UserAuthorizationDialogTest, EachModeHasItsMessageAndOtherModesNone)
{
    struct Case
    {
        int mode;
        const char* message;
    };
    // Adjacent literals join into one text, and the line breaks inside are part of what is
    // compared. Modes 0, 4 and -1 lie just outside the range 1 to 3 that has messages.
    const Case cases[] = {
        {1, "The content on this site would like to use\nyour computer's web camera. The images\n"
            "from your web camera may be recorded."},
        {2, "The content on this site would like to use\nyour computer's microphone. The sounds\n"
            "from your microphone may be recorded."},
        {3, "The content on this site would like to use your\ncomputer's web camera and microphone.\n"
            "These images and sounds may be recorded."},
        {0, nullptr},
        {4, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases)
    {
        zx::Ref<zx::String> message = api::UserAuthorizationDialog::MessageForMode(c.mode);
        // Told apart first, because a std::string must not be built from a null pointer.
        if (c.message == nullptr)
            EXPECT_FALSE(message) << c.mode;
        else
            EXPECT_EQ(std::string(c.message), zx::ToUtf8(message)) << c.mode;
    }
}
} // namespace
