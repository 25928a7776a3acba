// A Metal device of the stand-in installed as the back end's device for one test.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

class ScopedMetalDevice
{
public:
    ScopedMetalDevice()
    {
        MTLDevice* device = FakeCreateDevice();
        metal::SetRetained(metal::g_Device, device);
        device->release();
    }
    ~ScopedMetalDevice() { metal::ClearContext(); }
    ScopedMetalDevice(const ScopedMetalDevice&) = delete;
    ScopedMetalDevice& operator=(const ScopedMetalDevice&) = delete;

    MTLDevice* operator->() const { return metal::g_Device; }
    MTLDevice* get() const { return metal::g_Device; }
};
