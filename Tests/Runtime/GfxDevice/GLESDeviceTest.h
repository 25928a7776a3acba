// What the OpenGL ES 2.0 and 3.0 device fixtures share: the shared headless context made current, the call
// decorator that counts calls and catches GL errors, the device built through the creator, and the process
// state the device touches (capabilities, the current devices, the extension hooks), put back after.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLCallDecorator.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

class GfxDevice;
class GfxDeviceGLES20;
class GfxDeviceGLES30;

// `Device` is the device class the suites see: GfxDeviceGLES20 or GfxDeviceGLES30.
template <class Device>
class GLESDeviceTest : public ::testing::Test
{
protected:
    // Skips without a context of the generation OnES3() asks for.
    void SetUp() override;
    void TearDown() override;

    // An OpenGL ES 3 context and the OpenGL ES 3.0 device (skipped on a run held to 2.0), else the 2.0 ones.
    virtual bool OnES3() const = 0;
    // Builds the capabilities and the device through the creator, under the decorator.
    void CreateDevice();
    // Every GL error the decorator saw, joined.
    std::string Errors() const;

    gles::EGLContextHost* m_Context = nullptr;
    std::unique_ptr<gles::GLCallDecorator> m_Decorator;
    Device* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};

extern template class GLESDeviceTest<GfxDeviceGLES20>;
extern template class GLESDeviceTest<GfxDeviceGLES30>;
