// GfxDevice: the process-wide device pointer.
#include "Runtime/GfxDevice/GfxDevice.h"

static GfxDevice* s_GfxDevice = nullptr;

GfxDevice* GetGfxDevicePtr()
{
    return s_GfxDevice;
}

void SetGfxDevice(GfxDevice* device)
{
    s_GfxDevice = device;
}
