// Debug and Application from script: log modes and null messages, the script log callback (replacing,
// removing, re-entry, other threads), level loads the build settings lack, quitting, print, the
// RectTransform parent warning, and the device services behind Application and SystemInfo.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Platform/Zentrix/InternalCalls.h"
#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptApi/Application.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/UI/ScriptApi/RectTransform.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"
#include "Tests/Support/ScopedEnvironment.h"

namespace
{
using api::Application;
using api::Debug;

struct Received
{
    std::string text, trace;
    api::LogType type;
};
// The handlers are free functions bound at compile time and carry no state of their own, so what
// they receive goes into function statics that SetUp empties before each test.
std::vector<Received>& HandlerCalls()
{
    static std::vector<Received> s_Calls;
    return s_Calls;
}
std::vector<std::string>& SecondCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void RecordingHandler(zx::Ref<zx::String> text, zx::Ref<zx::String> trace, api::LogType type)
{
    // A null trace is stored as an empty string.
    HandlerCalls().push_back({text->ToUtf8(), trace.IsNull() ? "" : trace->ToUtf8(), type});
}
// Logs from within the callback to exercise re-entry. If the nested entry were delivered back
// here, SecondCalls would grow past one and the handler would recurse.
void LoggingHandler(zx::Ref<zx::String> text, zx::Ref<zx::String>, api::LogType)
{
    SecondCalls().push_back(text->ToUtf8());
    Debug::Log(zx::Str("from inside the handler"));
}

struct LoggedEntry
{
    std::string message, file;
    int line = 0, mode = 0;
};
std::vector<LoggedEntry>& Logged()
{
    static std::vector<LoggedEntry> s_Logged;
    return s_Logged;
}
// Stands in for the normal preprocessor. It copies message, file, line and mode first, because
// ExtractStacktrace receives them by reference or pointer and could change them, then forwards
// everything so the entry is still processed as usual.
void RecordingPreprocessor(std::string& message, std::string& stripped, std::string& stack, int errorNum,
                           std::string& file, int* line, int mode, int instanceID)
{
    Logged().push_back({message, file, *line, mode});
    ExtractStacktrace(message, stripped, stack, errorNum, file, line, mode, instanceID);
}

class ApplicationDebugTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        HandlerCalls().clear();
        SecondCalls().clear();
        Logged().clear();
        ios::ResetDeviceServices();
    }
    void TearDown() override
    {
        // The callback, preprocessor, quit flag and device services outlive a single test, so each
        // is put back here, before the base fixture is torn down. Without this a later test could
        // log into this one's handlers or start with a quit already requested.
        Application::RegisterLogCallback(nullptr);
        RegisterLogPreprocessor(&ExtractStacktrace);
        SetQuitRequested(false);
        ios::ResetDeviceServices();
        ScriptApiFixture::TearDown();
    }
};

TEST_F(ApplicationDebugTest, LogModesTextsAndNullMessages)
{
    RegisterLogPreprocessor(&RecordingPreprocessor);
    {
        LogCapture log;
        Debug::Log(nullptr);
        Debug::LogWarning(zx::Str("careful"));
        Debug::LogError(nullptr);
        // print takes any boxed value: the int 7 arrives as the text "7" with the same mode as
        // Debug::Log, 0x4400.
        api::DuruZizezodov::print(zx::Box(int32_t(7)));
        EXPECT_TRUE(log.Contains("Null"));
    }
    // Recording stops here, so the exception and DrawLine checks further down add nothing to
    // Logged.
    RegisterLogPreprocessor(&ExtractStacktrace);
    // An assertion that ends the test, because the loop below indexes four entries.
    ASSERT_EQ(4u, Logged().size());
    const std::pair<const char*, int> expected[] = {{"Null", 0x4400}, {"careful", 0x4200}, {"Null", 0x4100}, {"7", 0x4400}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i].first, Logged()[i].message) << i;
        EXPECT_EQ(expected[i].second, Logged()[i].mode) << i;
        // All four entries carry the same fixed line and file, whichever call logged them.
        EXPECT_EQ(56, Logged()[i].line) << i;
        EXPECT_EQ("artifacts/iPhonePlayer-armv7-zentrixGenerated/VeltoEngineDebug", Logged()[i].file) << i;
    }
    // Without a context only Log and LogError write "Null"; the others need a message.
    EXPECT_EQ(0u, ScriptExceptionOf([] { Debug::LogWarning(nullptr); }).rfind("System.NullReferenceException", 0));
    // The overload with a context argument throws on a null message even for LogError. rfind
    // searching from position 0 can match only at the start, so a result of 0 means the text
    // begins with the exception's name.
    EXPECT_EQ(0u, ScriptExceptionOf([] { Debug::LogError(nullptr, nullptr); }).rfind("System.NullReferenceException", 0));
    LogCapture quiet;
    // Drawing a line neither throws, which the helper reports as "none", nor writes to the log.
    EXPECT_EQ("none", ScriptExceptionOf([] { Debug::DrawLine(api::Vector3(), api::Vector3(1, 1, 1), api::Color()); }));
    EXPECT_EQ(0u, quiet.Count());
}

TEST_F(ApplicationDebugTest, LogCallbackReceivesEntriesUntilReplacedOrRemoved)
{
    LogCapture log;
    Application::RegisterLogCallback(api::LogCallback::Bind<&RecordingHandler>());
    Debug::LogWarning(zx::Str("watch out"));
    // The handler runs synchronously inside the log call, so no frame or step is needed before
    // checking. The assertion also guards the indexing below.
    ASSERT_EQ(1u, HandlerCalls().size()); // before the call returned
    EXPECT_EQ("watch out", HandlerCalls()[0].text);
    EXPECT_EQ(api::LogType::Warning, HandlerCalls()[0].type);
    Debug::LogError(nullptr);
    ASSERT_EQ(2u, HandlerCalls().size());
    EXPECT_EQ("Null", HandlerCalls()[1].text);
    EXPECT_EQ(api::LogType::Error, HandlerCalls()[1].type);
    // Engine entries reach it too.
    ErrorString("engine trouble");
    ASSERT_EQ(3u, HandlerCalls().size());
    EXPECT_EQ(api::LogType::Error, HandlerCalls()[2].type);

    // Entries of other threads reach only the console.
    std::thread([] { WarningString("from a worker"); }).join();
    // The worker was joined first, so its entry has been fully handled and an unchanged count of 3
    // is a settled result, not a race.
    EXPECT_EQ(3u, HandlerCalls().size());
    EXPECT_TRUE(log.Contains("from a worker"));

    // A second handler replaces the first; one logging from inside itself reaches nobody.
    Application::RegisterLogCallback(api::LogCallback::Bind<&LoggingHandler>());
    // Emptied so that the checks below see only what is logged with the second handler in place.
    log.Clear();
    Debug::Log(zx::Str("outer"));
    EXPECT_EQ(3u, HandlerCalls().size());
    // Exactly one entry shows that the nested log did not call the handler again; the console
    // check below shows that it was not printed either.
    ASSERT_EQ(std::vector<std::string>{"outer"}, SecondCalls());
    EXPECT_TRUE(log.Contains("outer"));
    EXPECT_FALSE(log.Contains("from inside the handler"));

    Application::RegisterLogCallback(nullptr);
    Debug::Log(zx::Str("after removal"));
    // Still the one "outer" entry: after registering null, logging calls no handler.
    EXPECT_EQ(1u, SecondCalls().size());
}

TEST_F(ApplicationDebugTest, PlatformLevelsAndQuit)
{
    EXPECT_EQ(api::RuntimePlatform::IPhonePlayer, Application::get_platform());
    EXPECT_FALSE(Application::get_isEditor());
    // Taken before the failed loads so the test can show that neither of them changes the current
    // level.
    const int before = Application::get_loadedLevel();
    {
        LogCapture log;
        Application::LoadLevel(zx::Str("Nowhere"));
        EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                                 "settings."));
        // The asynchronous form reports an unknown level by returning a null operation.
        EXPECT_TRUE(Application::LoadLevelAsync(zx::Str("Nowhere"), -1, false, false).IsNull());
    }
    EXPECT_EQ(before, Application::get_loadedLevel());
    EXPECT_FALSE(GetQuitRequested());
    // Quitting from script raises a request flag and returns, so the test carries on; TearDown
    // lowers the flag again.
    Application::Quit();
    EXPECT_TRUE(GetQuitRequested());
}

TEST_F(ApplicationDebugTest, RectTransformParentWarnsOthersDoNot)
{
    Velto::GameObject* child = MakeGameObject("Child");
    Velto::GameObject* parent = MakeGameObject("Parent");
    zx::Ref<api::Transform> childTransform = Handle<api::Transform>(&child->GetTransform());
    zx::Ref<api::Transform> parentTransform = Handle<api::Transform>(&parent->GetTransform());
    LogCapture log;
    // Both objects have plain transforms, so the parent property is set without the warning.
    childTransform->set_parent(parentTransform);
    EXPECT_FALSE(log.Contains("Parent of RectTransform"));
    EXPECT_EQ(parentTransform.GetObject(), childTransform->get_parent().GetObject());

    // An unconnected one still warns first.
    zx::Ref<api::RectTransform> rect = zx::New<api::RectTransform>();
    // The handle is made by script alone and has no engine object behind it, so setting the parent
    // throws. The warning is counted afterwards to show that it was written before the exception.
    EXPECT_NE("none", ScriptExceptionOf([&] { rect->set_parent(parentTransform); }));
    EXPECT_EQ(1u, log.CountContaining("Parent of RectTransform is being set with parent property. Consider using the "
                                      "SetParent method instead"));
}

TEST_F(ApplicationDebugTest, DeviceServices)
{
    // The process id keeps test processes running at the same time out of each other's folder, and
    // the removal below clears leftovers of an earlier run.
    const std::string home = testsupport::OutputFolder() + "/app-home-" + std::to_string(getpid());
    std::filesystem::remove_all(home);
    const std::string previousHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(home);
    // The device facts are kept for the process; this test asks them afresh.
    ResetDeviceInfoCaches();

    EXPECT_EQ(home + "/Documents", Application::get_persistentDataPath()->ToUtf8());
    // The whole home was deleted above, so a Documents folder found here has been created since.
    EXPECT_TRUE(std::filesystem::is_directory(home + "/Documents"));
    const std::string id = api::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8();
    // The default device profile: an iPhone 5 on 8.1, whose identifier is the vendor identifier.
    EXPECT_EQ(36u, id.size());
    // Asking again must give the same identifier.
    EXPECT_EQ(id, api::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8());
    EXPECT_EQ("iPhone5,2", api::SystemInfo::get_deviceModel()->ToUtf8());
    EXPECT_EQ("iPhone OS 8.1", api::SystemInfo::get_operatingSystem()->ToUtf8());

    // Of these four only the https address is opened, and its space is passed on unescaped. The
    // file and javascript schemes and the text without a scheme are dropped.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "; rm -rf /", "https://example.com/a b"})
        Application::OpenURL(zx::Str(url));
    // The scheme is matched without regard to case, and the address is handed over with its
    // capitals kept.
    Application::OpenURL(zx::Str("HTTP://example.com"));
    EXPECT_EQ((std::vector<std::string>{"https://example.com/a b", "HTTP://example.com"}), ios::GetOpenedURLs());

    // Territory and encoding do not matter to the result: "de_DE.UTF-8" gives language 15. The "C"
    // locale counts as English, and an unrecognised code gives Unknown.
    const std::pair<const char*, api::SystemLanguage> languages[] = {
        {"de_DE.UTF-8", api::SystemLanguage(15)}, {"hr_HR", api::SystemLanguage(31)}, {"C", api::SystemLanguage::English},
        {"xx_YY", api::SystemLanguage::Unknown}};
    for (const auto& [lang, language] : languages)
    {
        // Lasts for one pass of the loop. The language is cached with the other device facts, so
        // each pass must also reset the caches or it would see the previous answer.
        const testsupport::ScopedEnvironmentVariable scoped("LANG", lang);
        ResetDeviceInfoCaches();
        EXPECT_EQ(language, Application::get_systemLanguage()) << lang;
    }
    // The last scoped value is gone by now; this drops the language cached from it so later reads
    // use the restored environment.
    ResetDeviceInfoCaches();

    EXPECT_EQ(api::NetworkReachability::NotReachable, Application::get_internetReachability());
    ios::SetUserAuthorizationRequestMode(3);
    EXPECT_EQ(api::UserAuthorization(3), Application::GetUserAuthorizationRequestMode());
    // The reply goes through to the device service as granted, without asking for it to be
    // remembered.
    Application::ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(ios::GetUserAuthorizationReply().granted);
    EXPECT_FALSE(ios::GetUserAuthorizationReply().remember);

    // The previous home is put back before the temporary one is deleted, so the setting never
    // points at a removed folder. The checks above are all non-fatal, so a failed one still
    // reaches this cleanup.
    SetApplicationHomeFolder(previousHome);
    std::filesystem::remove_all(home);
}
} // namespace
