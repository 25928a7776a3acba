// The OpenGL ES 2.0 device tests' fixture: a headless context held to OpenGL ES 2.0 (the suites run in
// the CTest entry that sets MESA_GLES_VERSION_OVERRIDE=2.0 and skip elsewhere), the call decorator
// that counts calls and catches GL errors, and the process state the device touches, restored after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Tests/Runtime/GfxDevice/GLESDeviceTest.h"

namespace gles20test
{
// The shared context, or null with the reason (also when this run is not held to OpenGL ES 2.0).
gles::EGLContextHost* GetES2Context(std::string* whyNot);
// The driver's own extension list, read once.
const std::string& DriverExtensions();
// Writes RGBA8 rows (bottom row first) as a PNG under the test output folder; the path or "".
std::string WritePNG(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);
} // namespace gles20test

class GLES20Test : public GLESDeviceTest<GfxDeviceGLES20>
{
protected:
    void SetUp() override;

    // A suite whose scenes also run on the OpenGL ES 3.0 device (which derives from this one) says so
    // here: it then gets an OpenGL ES 3 context and that device, and skips on a run held to 2.0.
    bool OnES3() const override { return false; }
    // The faked extension list: the driver's plus these.
    void FakeExtensions(const std::string& extra);
    GLint GetInteger(GLenum name) const;
};
