// The GLSL program tests' fixture: the headless context, a null device reporting the OpenGL ES
// renderer of the run, the common capabilities read from the driver and the GLSL program kinds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/GLES/GLCallDecorator.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Platform/GLES/GLTestContext.h"

// Reports the OpenGL ES renderer of the run so that "!!GLES" / "!!GLES3" texts are taken.
class GLESRendererDevice : public NullGfxDevice
{
public:
    explicit GLESRendererDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

class GlslProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The program text's prefix for this run's renderer.
    std::string Prefix() const { return m_ES2 ? "!!GLES" : "!!GLES3"; }
    // Makes a program from a text without prefix; null when refused.
    std::unique_ptr<GlslGpuProgramGLES> Make(const std::string& body, CreateGpuProgramOutput& out);

    bool m_ES2 = false;
    std::unique_ptr<GLESRendererDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GraphicsCaps m_SavedCaps;
    ExtFuncGLES m_Ext;
    DeviceStateGLES m_State;
};

// A vertex/fragment pair that draws one colour.
std::string SolidColorProgram();
