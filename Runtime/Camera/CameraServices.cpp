// CameraServices: the two registered answerers.
#include "Runtime/Camera/CameraServices.h"

namespace
{
// Keeps two process-wide pointers that the setters overwrite and the getters return unchanged;
// both start null, so callers must handle null until something registers.
CameraRenderTargets* s_Targets = nullptr;
CameraSettings* s_Settings = nullptr;
} // namespace

CameraRenderTargets* GetCameraRenderTargets()
{
    return s_Targets;
}

void SetCameraRenderTargets(CameraRenderTargets* targets)
{
    s_Targets = targets;
}

CameraSettings* GetCameraSettings()
{
    return s_Settings;
}

void SetCameraSettings(CameraSettings* settings)
{
    s_Settings = settings;
}
