// `VeltoEngine.Application` (process-level services and the script log callback), `SystemInfo`, and the
// enumerations they use.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"

namespace api
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

enum class RuntimePlatform : int32_t
{
    OSXWebPlayer = 3,
    WindowsWebPlayer = 5,
    IPhonePlayer = 8,
};

enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};

enum class SystemLanguage : int32_t
{
    English = 10,
    Unknown = 40,
};

// Receives every engine log entry written on the main thread while registered.
using LogCallback = zx::Callback<void(zx::Ref<zx::String>, zx::Ref<zx::String>, LogType)>;

class Application : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Application>& b);
    static RuntimePlatform get_platform();
    // Ends the player after the current frame.
    static void Quit();
    static int32_t get_loadedLevel();
    static zx::Ref<zx::String> get_loadedLevelName();
    static int32_t get_levelCount();
    static void LoadLevel(int32_t index) { LoadLevelAsync(nullptr, index, false, true); }
    static void LoadLevel(zx::Ref<zx::String> name) { LoadLevelAsync(name, -1, false, true); }
    // Null when the level is not in the build settings.
    static zx::Ref<AsyncOperation> LoadLevelAsync(zx::Ref<zx::String> monoLevelName, int32_t index, bool additive,
                                                  bool mustCompleteNextFrame);
    static bool get_isPlaying();
    static bool get_isEditor();
    static zx::Ref<zx::String> get_persistentDataPath();
    static zx::Ref<zx::String> get_absoluteURL();
    static void OpenURL(zx::Ref<zx::String> url);
    static void set_targetFrameRate(int32_t value);
    static SystemLanguage get_systemLanguage();
    static NetworkReachability get_internetReachability();

    // Replaces the handler; null removes it and the engine's hook.
    static void RegisterLogCallback(zx::Ref<LogCallback> handler);
    static void SetLogCallbackDefined(bool defined, bool threaded);
    // Called by the engine's log hook.
    static void CallLogCallback(zx::Ref<zx::String> logString, zx::Ref<zx::String> stackTrace, LogType type);

    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }
    static int32_t GetUserAuthorizationRequestMode_Internal();
    static UserAuthorization GetUserAuthorizationRequestMode()
    {
        return UserAuthorization(GetUserAuthorizationRequestMode_Internal());
    }

    static inline zx::Ref<LogCallback> s_LogCallback;
};

class SystemInfo : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<SystemInfo>& b);
    static zx::Ref<zx::String> get_operatingSystem();
    static zx::Ref<zx::String> get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static zx::Ref<zx::String> get_deviceUniqueIdentifier();
    static zx::Ref<zx::String> get_deviceModel();
};

void RegisterScriptClasses_Application();
} // namespace api
