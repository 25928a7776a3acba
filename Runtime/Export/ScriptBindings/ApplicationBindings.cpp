// Native bindings of Application (levels, quitting, folders, URLs, language, reachability, authorization
// and the script log hook) and SystemInfo (device and graphics facts).
#include <bit>

#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/File/ApplicationDataFolders.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace
{
// Answers the script classes Application and SystemInfo by reading engine globals or calling the
// iOS services, and converts the results to script values; the getters cache nothing here. Calls
// that change something hand the work on: quitting raises a flag, async loading returns a handle
// around a native operation, and the log setting installs or removes ScriptLogHook. That hook runs
// the other way, from a native log entry into a script method.
const int kIPhonePlayer = 8;

// Hands every logged entry to the script's Application.CallLogCallback. The logging call keeps entries
// written while this runs (the handler logging, or its exception) from coming back here.
void ScriptLogHook(const std::string& message, const std::string& stackTrace, LogType type)
{
    MonoManager* manager = GetMonoManagerPtr();
    // Without a script manager there is nobody to tell, so the entry is simply not forwarded.
    if (!manager)
        return;
    ScriptingMethodZentrix method = manager->GetCommonClasses().callLogCallback;
    if (!method.IsValid())
        return;
    ScriptingInvocation invocation(method);
    // Arguments are matched by position: message, stack trace, then the log type as a plain int.
    invocation.arguments.AddString(message.c_str());
    invocation.arguments.AddString(stackTrace.c_str());
    invocation.arguments.AddInt(int(type));
    ScriptingExceptionPtr exception = nullptr;
    // A script exception lands in the local and is not passed on, so the code that logged the
    // entry carries on.
    invocation.Invoke(&exception);
}

int Application_Get_Custom_PropPlatform()
{
    return kIPhonePlayer;
}

void Application_CUSTOM_Quit()
{
    // Only raises the request flag and returns, so script code after the Quit call still runs.
    SetQuitRequested(true);
}

int Application_Get_Custom_PropLoadedLevel()
{
    return PlayerGetLoadedLevel();
}

ScriptingStringPtr Application_Get_Custom_PropLoadedLevelName()
{
    return scripting_string_new(PlayerGetLoadedLevelName());
}

int Application_Get_Custom_PropLevelCount()
{
    return PlayerGetLevelCount();
}

ScriptingObjectPtr Application_CUSTOM_LoadLevelAsync(ICallString monoLevelName, int index, ScriptingBool additive,
                                                     ScriptingBool mustCompleteNextFrame)
{
    const std::string name = monoLevelName.IsNull() ? std::string() : monoLevelName.AsUTF8();
    std::string levelPath, assetPath;
    int resolvedIndex = -1;
    // A name wins over the index: "Arena" with index 3 is resolved as ("Arena", -1), while a null
    // or empty name with index 3 becomes ("", 3). If the level cannot be resolved, the script gets
    // null and no operation is started.
    if (!GetLevelAndAssetPath(name, name.empty() ? index : -1, &levelPath, &assetPath, &resolvedIndex))
        return nullptr;
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        levelPath, assetPath, resolvedIndex,
        additive ? PreloadLevelOperation::kLoadAdditiveLevel : PreloadLevelOperation::kLoadLevel,
        mustCompleteNextFrame != 0);
    ScriptingObjectPtr handle = scripting_object_new(GetMonoManager().GetCommonClasses().asyncOperation);
    // The script handle owns the caller's reference; its InternalDestroy releases it.
    std::bit_cast<ScriptingObjectWithIntPtrField<AsyncOperation>>(handle).SetPtr(operation);
    return handle;
}

ScriptingBool Application_Get_Custom_PropIsPlaying()
{
    return IsWorldPlaying();
}

ScriptingBool Application_Get_Custom_PropIsEditor()
{
    return false;
}

ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return scripting_string_new(GetPersistentDataPathApplicationSpecific());
}

ScriptingStringPtr Application_Get_Custom_PropAbsoluteURL()
{
    return scripting_string_new(GetPlayerSettings().absoluteURL);
}

void Application_CUSTOM_OpenURL(ICallString url)
{
    ios::OpenURL(url.AsUTF8());
}

void Application_Set_Custom_PropTargetFrameRate(int value)
{
    SetTargetFrameRate(value);
}

int Application_Get_Custom_PropSystemLanguage()
{
    return systeminfo::GetSystemLanguage();
}

int Application_Get_Custom_PropInternetReachability()
{
    return ios::GetNetworkReachability();
}

void Application_CUSTOM_SetLogCallbackDefined(ScriptingBool defined, ScriptingBool threaded)
{
    // Turning the hook off means registering null in its place; the threaded flag is passed along
    // either way.
    RegisterLogCallback(defined ? &ScriptLogHook : nullptr, threaded != 0);
}

void Application_CUSTOM_ReplyToUserAuthorizationRequest(ScriptingBool reply, ScriptingBool remember)
{
    // Both sides get the same answer because the request mode below merges requests from both;
    // telling only one would leave the other without a reply.
    ios::ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply != 0, remember != 0);
}

int Application_CUSTOM_GetUserAuthorizationRequestMode_Internal()
{
    // The two masks are joined bit by bit: 1 from the manager and 2 from the iOS side give 3, and
    // 0 means that neither has a request.
    return GetUserAuthorizationManager().GetAuthorizationRequest() | ios::GetUserAuthorizationRequestMode();
}

ScriptingStringPtr SystemInfo_Get_Custom_PropOperatingSystem()
{
    return scripting_string_new(systeminfo::GetOperatingSystem());
}

ScriptingStringPtr SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return scripting_string_new(gGraphicsCaps.fixedVersionString);
}

int SystemInfo_Get_Custom_PropGraphicsShaderLevel()
{
    return gGraphicsCaps.shaderCaps;
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return scripting_string_new(systeminfo::GetDeviceUniqueIdentifier());
}

ScriptingStringPtr SystemInfo_Get_Custom_PropDeviceModel()
{
    return scripting_string_new(systeminfo::GetDeviceModel());
}
} // namespace

// Has to follow the namespace, since the entries of the included list refer to the functions
// above.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/ApplicationInternalCalls.inc"
#undef INTERNAL_CALL
