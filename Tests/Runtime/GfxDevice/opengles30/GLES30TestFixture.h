// The OpenGL ES 3.0 device tests' fixture: a headless OpenGL ES 3 context (the suites skip on a run
// held to OpenGL ES 2.0), the call decorator that counts calls and catches GL errors, and the process
// state the device touches, restored after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Tests/Runtime/GfxDevice/GLESDeviceTest.h"

namespace gles30test
{
// The shared context, or null with the reason.
gles::EGLContextHost* GetES3Context(std::string* whyNot);
} // namespace gles30test

class GLES30Test : public GLESDeviceTest<GfxDeviceGLES30>
{
protected:
    static const int kSize = 64;

    bool OnES3() const final { return true; }
    // The whole 64 x 64 framebuffer, bottom row first.
    std::vector<uint8_t> ReadPixels() const;
    static void ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b, const char* what);
};
