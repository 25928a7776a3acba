// The script-facing Application and SystemInfo classes: stubs of their internal calls, the log callback
// slot, and the registration of their enumerations.
#include "Runtime/Export/ScriptApi/Application.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Str = zx::String*;

ScriptCall s_Platform("VeltoEngine.Application::get_platform()");
ScriptCall s_Quit("VeltoEngine.Application::Quit()");
ScriptCall s_LoadedLevel("VeltoEngine.Application::get_loadedLevel()");
ScriptCall s_LoadedLevelName("VeltoEngine.Application::get_loadedLevelName()");
ScriptCall s_LevelCount("VeltoEngine.Application::get_levelCount()");
ScriptCall s_LoadLevelAsync(
    "VeltoEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
ScriptCall s_IsPlaying("VeltoEngine.Application::get_isPlaying()");
ScriptCall s_IsEditor("VeltoEngine.Application::get_isEditor()");
ScriptCall s_PersistentDataPath("VeltoEngine.Application::get_persistentDataPath()");
ScriptCall s_AbsoluteURL("VeltoEngine.Application::get_absoluteURL()");
ScriptCall s_OpenURL("VeltoEngine.Application::OpenURL(System.String)");
ScriptCall s_TargetFrameRate("VeltoEngine.Application::set_targetFrameRate(System.Int32)");
ScriptCall s_SystemLanguage("VeltoEngine.Application::get_systemLanguage()");
ScriptCall s_InternetReachability("VeltoEngine.Application::get_internetReachability()");
ScriptCall s_SetLogCallbackDefined("VeltoEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)");
ScriptCall s_ReplyToUserAuthorization(
    "VeltoEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
ScriptCall s_UserAuthorizationMode("VeltoEngine.Application::GetUserAuthorizationRequestMode_Internal()");

ScriptCall s_OperatingSystem("VeltoEngine.SystemInfo::get_operatingSystem()");
ScriptCall s_GraphicsDeviceVersion("VeltoEngine.SystemInfo::get_graphicsDeviceVersion()");
ScriptCall s_GraphicsShaderLevel("VeltoEngine.SystemInfo::get_graphicsShaderLevel()");
ScriptCall s_DeviceUniqueIdentifier("VeltoEngine.SystemInfo::get_deviceUniqueIdentifier()");
ScriptCall s_DeviceModel("VeltoEngine.SystemInfo::get_deviceModel()");

zx::Ref<zx::String> StringCall(ScriptCall& call)
{
    return zx::Ref<zx::String>(call.Get<Str (*)()>()());
}
} // namespace

RuntimePlatform Application::get_platform() { return RuntimePlatform(s_Platform.Get<int32_t (*)()>()()); }
void Application::Quit() { s_Quit.Get<void (*)()>()(); }
int32_t Application::get_loadedLevel() { return s_LoadedLevel.Get<int32_t (*)()>()(); }
zx::Ref<zx::String> Application::get_loadedLevelName() { return StringCall(s_LoadedLevelName); }
int32_t Application::get_levelCount() { return s_LevelCount.Get<int32_t (*)()>()(); }

zx::Ref<AsyncOperation> Application::LoadLevelAsync(zx::Ref<zx::String> monoLevelName, int32_t index, bool additive,
                                                     bool mustCompleteNextFrame)
{
    return RefFrom<AsyncOperation>(s_LoadLevelAsync.Get<zx::Object* (*)(Str, int32_t, bool, bool)>()(
        monoLevelName.Get(), index, additive, mustCompleteNextFrame));
}

bool Application::get_isPlaying() { return s_IsPlaying.Get<bool (*)()>()(); }
bool Application::get_isEditor() { return s_IsEditor.Get<bool (*)()>()(); }
zx::Ref<zx::String> Application::get_persistentDataPath() { return StringCall(s_PersistentDataPath); }
zx::Ref<zx::String> Application::get_absoluteURL() { return StringCall(s_AbsoluteURL); }
void Application::OpenURL(zx::Ref<zx::String> url) { s_OpenURL.Get<void (*)(Str)>()(url.Get()); }
void Application::set_targetFrameRate(int32_t value) { s_TargetFrameRate.Get<void (*)(int32_t)>()(value); }
SystemLanguage Application::get_systemLanguage()
{
    return SystemLanguage(s_SystemLanguage.Get<int32_t (*)()>()());
}
NetworkReachability Application::get_internetReachability()
{
    return NetworkReachability(s_InternetReachability.Get<int32_t (*)()>()());
}

void Application::RegisterLogCallback(zx::Ref<LogCallback> handler)
{
    s_LogCallback = handler;
    SetLogCallbackDefined(!handler.IsNull(), false);
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    s_SetLogCallbackDefined.Get<void (*)(bool, bool)>()(defined, threaded);
}

void Application::CallLogCallback(zx::Ref<zx::String> logString, zx::Ref<zx::String> stackTrace, LogType type)
{
    zx::Ref<LogCallback> handler = s_LogCallback;
    if (!handler.IsNull())
        handler->Invoke(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    s_ReplyToUserAuthorization.Get<void (*)(bool, bool)>()(reply, remember);
}

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    return s_UserAuthorizationMode.Get<int32_t (*)()>()();
}

void Application::Describe(zx::ClassBuilder<Application>& b)
{
    b.Sealed();
    b.Static("s_LogCallback", &Application::s_LogCallback);
    b.Method<&Application::get_platform>("get_platform");
    b.Method<&Application::Quit>("Quit");
    b.Method<&Application::get_loadedLevel>("get_loadedLevel");
    b.Method<&Application::get_loadedLevelName>("get_loadedLevelName");
    b.Method<&Application::get_levelCount>("get_levelCount");
    b.Method<static_cast<void (*)(int32_t)>(&Application::LoadLevel)>("LoadLevel");
    b.Method<static_cast<void (*)(zx::Ref<zx::String>)>(&Application::LoadLevel)>("LoadLevel");
    b.Method<&Application::LoadLevelAsync>("LoadLevelAsync").Private();
    b.Method<&Application::get_isPlaying>("get_isPlaying");
    b.Method<&Application::get_isEditor>("get_isEditor");
    b.Method<&Application::get_persistentDataPath>("get_persistentDataPath");
    b.Method<&Application::get_absoluteURL>("get_absoluteURL");
    b.Method<&Application::OpenURL>("OpenURL");
    b.Method<&Application::set_targetFrameRate>("set_targetFrameRate");
    b.Method<&Application::get_systemLanguage>("get_systemLanguage");
    b.Method<&Application::get_internetReachability>("get_internetReachability");
    b.Method<&Application::RegisterLogCallback>("RegisterLogCallback");
    b.Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined").Private();
    b.Method<&Application::CallLogCallback>("CallLogCallback").Private();
    b.Method<static_cast<void (*)(bool, bool)>(&Application::ReplyToUserAuthorizationRequest)>(
         "ReplyToUserAuthorizationRequest")
        .ParamAttribute<DefaultValueAttribute>(1, "false");
    b.Method<static_cast<void (*)(bool)>(&Application::ReplyToUserAuthorizationRequest)>(
         "ReplyToUserAuthorizationRequest")
        .Attribute<ExcludeFromDocsAttribute>();
    b.Method<&Application::GetUserAuthorizationRequestMode_Internal>("GetUserAuthorizationRequestMode_Internal").Private();
    b.Method<&Application::GetUserAuthorizationRequestMode>("GetUserAuthorizationRequestMode");
}

zx::Ref<zx::String> SystemInfo::get_operatingSystem() { return StringCall(s_OperatingSystem); }
zx::Ref<zx::String> SystemInfo::get_graphicsDeviceVersion() { return StringCall(s_GraphicsDeviceVersion); }
int32_t SystemInfo::get_graphicsShaderLevel() { return s_GraphicsShaderLevel.Get<int32_t (*)()>()(); }
zx::Ref<zx::String> SystemInfo::get_deviceUniqueIdentifier() { return StringCall(s_DeviceUniqueIdentifier); }
zx::Ref<zx::String> SystemInfo::get_deviceModel() { return StringCall(s_DeviceModel); }

void SystemInfo::Describe(zx::ClassBuilder<SystemInfo>& b)
{
    b.Sealed();
    b.Method<&SystemInfo::get_operatingSystem>("get_operatingSystem");
    b.Method<&SystemInfo::get_graphicsDeviceVersion>("get_graphicsDeviceVersion");
    b.Method<&SystemInfo::get_graphicsShaderLevel>("get_graphicsShaderLevel");
    b.Method<&SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier");
    b.Method<&SystemInfo::get_deviceModel>("get_deviceModel");
}

void RegisterScriptClasses_Application()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterEnum<LogType>(image, kEngineNamespace, "LogType",
                              {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
    zx::RegisterEnum<RuntimePlatform>(
        image, kEngineNamespace, "RuntimePlatform",
        {{"OSXEditor", 0},        {"OSXPlayer", 1},       {"WindowsPlayer", 2},     {"OSXWebPlayer", 3},
         {"OSXDashboardPlayer", 4}, {"WindowsWebPlayer", 5}, {"WindowsEditor", 7},     {"IPhonePlayer", 8},
         {"PS3", 9},              {"XBOX360", 10},        {"Android", 11},          {"NaCl", 12},
         {"LinuxPlayer", 13},     {"FlashPlayer", 15},    {"MetroPlayerX86", 18},   {"MetroPlayerX64", 19},
         {"MetroPlayerARM", 20},  {"WP8Player", 21},      {"BB10Player", 22},       {"BlackBerryPlayer", 22},
         {"TizenPlayer", 23},     {"PSP2", 24},           {"PS4", 25},              {"PSMPlayer", 26},
         {"XboxOne", 27},         {"SamsungTVPlayer", 28}});
    zx::RegisterEnum<NetworkReachability>(
        image, kEngineNamespace, "NetworkReachability",
        {{"NotReachable", 0}, {"ReachableViaCarrierDataNetwork", 1}, {"ReachableViaLocalAreaNetwork", 2}});
    zx::RegisterEnum<UserAuthorization>(image, kEngineNamespace, "UserAuthorization",
                                        {{"WebCam", 1}, {"Microphone", 2}});
    zx::RegisterEnum<SystemLanguage>(
        image, kEngineNamespace, "SystemLanguage",
        {{"Afrikaans", 0},   {"Arabic", 1},      {"Basque", 2},      {"Belarusian", 3},   {"Bulgarian", 4},
         {"Catalan", 5},     {"Chinese", 6},     {"Czech", 7},       {"Danish", 8},       {"Dutch", 9},
         {"English", 10},    {"Estonian", 11},   {"Faroese", 12},    {"Finnish", 13},     {"French", 14},
         {"German", 15},     {"Greek", 16},      {"Hebrew", 17},     {"Hugarian", 18},    {"Icelandic", 19},
         {"Indonesian", 20}, {"Italian", 21},    {"Japanese", 22},   {"Korean", 23},      {"Latvian", 24},
         {"Lithuanian", 25}, {"Norwegian", 26},  {"Polish", 27},     {"Portuguese", 28},  {"Romanian", 29},
         {"Russian", 30},    {"SerboCroatian", 31}, {"Slovak", 32},  {"Slovenian", 33},   {"Spanish", 34},
         {"Swedish", 35},    {"Thai", 36},       {"Turkish", 37},    {"Ukrainian", 38},   {"Vietnamese", 39},
         {"Unknown", 40},    {"Hungarian", 18}});
    zx::RegisterClass<Application, zx::Object>(image, kEngineNamespace, "Application");
    zx::RegisterClass<SystemInfo, zx::Object>(image, kEngineNamespace, "SystemInfo");
}
} // namespace api
