// The null graphics device the rendering-side harnesses draw on, made once per harness.
#pragma once

#include "Runtime/GfxDevice/NullGfxDevice.h"

// Makes and installs a null device into the harness's own `device` on its first run; true then, so the
// harness sets the capabilities it needs once.
inline bool FuzzStartNullGfxDevice(NullGfxDevice*& device)
{
    if (device != nullptr)
        return false;
    device = new NullGfxDevice();
    SetGfxDevice(device);
    return true;
}
