// Native bindings of Handheld (the spinner's style in the player settings, its start and stop through
// the shell) and iPhone (the device generation from the hardware model).
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"

namespace
{
void Handheld_CUSTOM_SetActivityIndicatorStyleImpl(int style)
{
    // Before the settings load there is nothing to keep the style in.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->iosShowActivityIndicatorOnLoading = style;
}
void Handheld_CUSTOM_StartActivityIndicator() { StartActivityIndicator(); }
void Handheld_CUSTOM_StopActivityIndicator() { StopActivityIndicator(); }
int iPhone_Get_Custom_PropGeneration() { return iphone::GetDeviceGeneration(); }
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "PlatformDependent/iPhonePlayer/ScriptBindings/HandheldInternalCalls.inc"
#undef INTERNAL_CALL
