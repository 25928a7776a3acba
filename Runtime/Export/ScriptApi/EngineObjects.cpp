// The registration list of the engine image's script classes.
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

#include "Platform/Zentrix/Runtime.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/ADBannerView.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/SocialPlatforms.h"
#include "Runtime/Camera/ScriptApi/ScreenClasses.h"
#include "Runtime/Camera/ScriptApi/SendMouseEvents.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"

namespace api
{
// Drives registration and reset of the engine image's script classes. The module list is included
// twice with different meanings of the macro: here each entry becomes a declaration, and in
// `RegisterEngineScriptClasses` it becomes a call. One new entry in the list therefore adds both,
// and the link fails if its function is not defined. The static `s_EngineImage` at the end hands
// the register and reset functions to the script host, so nothing here has to be called by name at
// start-up.
#define SCRIPT_CLASS_MODULE(name) void RegisterScriptClasses_##name();
#include "Runtime/Export/ScriptApi/ScriptClassModules.inc"
#undef SCRIPT_CLASS_MODULE

void RegisterScriptClasses_Export()
{
    // Base classes go before the classes that derive from them, so `Object` is registered ahead of
    // `Component`. Moving a `DescribeMembersOf` call up among these could name a class that does
    // not exist yet.
    RegisterObjectClasses();
    RegisterComponentClasses();
    RegisterTransformClasses();
    RegisterGameObjectClasses();
    RegisterCoroutineClasses();
    // Members name each other's classes, so they are described once every class exists.
    DescribeMembersOf<Object>();
    DescribeMembersOf<GameObject>();
    DescribeMembersOf<Component>();
    DescribeMembersOf<Behaviour>();
    DescribeMembersOf<DuruZizezodov>();
    DescribeMembersOf<Transform>();
    RegisterStackTraceClasses();
    RegisterScriptUtilityClasses();
    RegisterCommonPlaceholders();
}

void RegisterEngineScriptClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the modules run, so a nested call during registration returns at once instead of
    // registering everything a second time.
    s_Done = true;
// The calls run in the order of the list, so a module with a parent class has to stand before the
// modules that derive from it.
#define SCRIPT_CLASS_MODULE(name) RegisterScriptClasses_##name();
#include "Runtime/Export/ScriptApi/ScriptClassModules.inc"
#undef SCRIPT_CLASS_MODULE
    // Runs last because it marks members, and those are in place only after the modules have
    // registered theirs.
    MarkWrapperlessInternalCalls();
}

// Only values are reset. The classes stay registered and `s_Done` stays true, so a later
// registration call does nothing. A class-wide value added to one of these classes needs its own
// line here, or it carries over from one run to the next.
void ResetEngineScriptStatics()
{
    // The GUI: every cache below is made again on first use.
    Event::s_Current = nullptr;
    Event::s_MasterEvent = nullptr;
    GUI::s_Skin = nullptr;
    // Start values are not always zero or null: this one is -1, the scroll step below is 10 and
    // `showKeyboardFocus` further down is true. A blanket clear would leave the GUI in a different
    // state from a fresh start.
    GUI::hotTextField = -1;
    GUI::scrollStepSize = 10.0f;
    GUIContent::none = nullptr;
    GUIContent::s_Text = nullptr;
    GUIContent::s_Image = nullptr;
    GUIContent::s_TextImage = nullptr;
    GUIStateObjects::s_StateCache = nullptr;
    GUIUtility::s_SkinMode = 0;
    GUIUtility::s_OriginalID = 0;
    GUIUtility::s_EditorScreenPointOffset = Vector2();
    GUIUtility::s_HasKeyboardFocus = false;
    GUILayoutUtility::storedLayouts = nullptr;
    GUILayoutUtility::storedWindows = nullptr;
    GUILayoutUtility::current = nullptr;
    GUILayoutEntry::indent = 0;
    GUILayoutEntry::s_SpaceStyle = nullptr;
    GUISkin::current = nullptr;
    GUISkin::m_SkinChanged = nullptr;
    GUISkin::ms_Error = nullptr;
    GUIStyle::showKeyboardFocus = true;
    GUIStyle::s_None = nullptr;

    SendMouseEvents::ResetForTests();
    Display::ResetForTests();
    // Setting an event to null drops all its subscribers at once, so handlers from before the
    // reset are no longer called.
    Canvas::willRenderCanvases = nullptr;
    RectTransform::reapplyDrivenProperties = nullptr;
    // Made once per process: emptied, not dropped.
    if (Physics2D::m_LastDisabledRigidbody2D)
        Physics2D::m_LastDisabledRigidbody2D->Clear();
    Application::s_LogCallback = nullptr;

    // The pending callbacks and the cached friends, users, boards and local user go together, so
    // no result from before the reset stays paired with a new request.
    social::GameCenterPlatform::s_AuthenticateCallback = nullptr;
    social::GameCenterPlatform::s_FriendsCallback = nullptr;
    social::GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
    social::GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
    social::GameCenterPlatform::s_ProgressCallback = nullptr;
    social::GameCenterPlatform::s_ScoreCallback = nullptr;
    social::GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
    social::GameCenterPlatform::s_LeaderboardCallback = nullptr;
    social::GameCenterPlatform::s_UsersCallback = nullptr;
    social::GameCenterPlatform::s_adCache = nullptr;
    social::GameCenterPlatform::s_friends = nullptr;
    social::GameCenterPlatform::s_users = nullptr;
    social::GameCenterPlatform::s_ResetAchievements = nullptr;
    social::GameCenterPlatform::m_LocalUser = nullptr;
    social::GameCenterPlatform::m_GcBoards = nullptr;
    ADBannerView::onBannerWasClicked = nullptr;
    ADBannerView::onBannerWasLoaded = nullptr;
}

namespace
{
// The engine image's classes are registered when the script host starts, without the engine naming them.
zx::ScriptImageRegistration s_EngineImage(zx::kEngineImageName, &RegisterEngineScriptClasses, &ResetEngineScriptStatics);
} // namespace
} // namespace api
