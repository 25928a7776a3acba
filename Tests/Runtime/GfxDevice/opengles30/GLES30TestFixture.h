// The OpenGL ES 3.0 device tests' fixture: a headless OpenGL ES 3 context (the suites skip on a run
// held to OpenGL ES 2.0), the call decorator that counts calls and catches GL errors, and the process
// state the device touches, restored after.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLCallDecorator.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"

namespace gles30test
{
// The shared context, or null with the reason.
gles::EGLContextHost* GetES3Context(std::string* whyNot);
} // namespace gles30test

class GLES30Test : public ::testing::Test
{
protected:
    static const int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Builds the capabilities and the device through the creator, under the decorator.
    void CreateDevice();
    // Every GL error the decorator saw, joined.
    std::string Errors() const;
    // The whole 64 x 64 framebuffer, bottom row first.
    std::vector<uint8_t> ReadPixels() const;
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b, const char* what);

    gles::EGLContextHost* m_Context = nullptr;
    std::unique_ptr<gles::GLCallDecorator> m_Decorator;
    GfxDeviceGLES30* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxDevice* m_PreviousRealDevice = nullptr;
    GraphicsCaps m_SavedCaps;
};
