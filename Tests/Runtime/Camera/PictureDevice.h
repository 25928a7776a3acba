// The OpenGL ES device a picture test draws with: the shared context entered, the device made quietly on
// it for the test, read back from, and deleted again leaving the context and the capabilities as found.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Runtime/Camera/PictureContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PictureCompare.h"

// A shared context outlives each test's device: the default frame buffer and the state a fresh device
// takes for granted.
inline void ResetPictureContextState()
{
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gles::gGL->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gles::gGL->glDepthMask(GL_TRUE);
    gles::gGL->glStencilMask(0xFF);
    gles::gGL->glDisable(GL_SCISSOR_TEST);
    gles::gGL->glDisable(GL_BLEND);
    gles::gGL->glDisable(GL_STENCIL_TEST);
    gles::gGL->glDisable(GL_CULL_FACE);
    gles::gGL->glDepthFunc(GL_LESS);
}

// The shared context of the generation made current for the test, its state reset. Skips the test without
// the context, fails it when its picture is larger than the shared surface; the caller's set-up stops when
// the test is skipped or has failed.
inline void EnterPictureContext(int major, int size, gles::EGLContextHost*& context)
{
    context = nullptr;
    ASSERT_LE(size, kPictureContextSize) << "the shared picture surface is smaller than this test's picture";
    std::string whyNot;
    context = GetPictureContext(major, &whyNot);
    if (context == nullptr)
        GTEST_SKIP() << "no OpenGL ES " << major << " context: " << whyNot;
    ASSERT_TRUE(context->MakeCurrent());
    gles::gGL = &context->GetFunctions();
    ResetPictureContextState();
}

// The OpenGL ES 3 device, or the OpenGL ES 2 one for `major` 2, without its start-up report in the log.
inline GfxDevice* CreateQuietGLESDevice(int major)
{
    LogCapture quiet;
    return major == 3 ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
}

// Deletes the test's device (the caller has put the previous one back) and restores what it changed.
inline void DeletePictureDevice(GfxDevice*& device, const GraphicsCaps& savedCaps)
{
    // The global shader properties bind a texture's companion vectors (its texel size) to this device's
    // built-in values: they go with the device, or the next test's global texture writes into freed memory.
    Tintforge::GetGlobalProperties().Clear();
    SetRealGfxDevice(nullptr);
    delete device;
    device = nullptr;
    gExtFuncGLES = nullptr;
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gGraphicsCaps = savedCaps;
}

// The bound frame buffer's lower-left square of `size` pixels.
inline picture::Image ReadBackPicture(int size)
{
    picture::Image image(size, size);
    gles::gGL->glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

// A render texture's texels (its resolved texture for a multisampled one), read through a frame buffer of the
// test's own; all zero when the texture has none yet.
inline picture::Image ReadBackRenderTexture(RenderTexture& texture)
{
    picture::Image image(texture.GetWidth(), texture.GetHeight());
    const GLuint texels = GLuint(TextureIdMap::QueryNativeTexture(texture.GetTextureID()));
    if (texels == 0)
        return image;
    GLuint framebuffer = 0;
    gles::gGL->glGenFramebuffers(1, &framebuffer);
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gles::gGL->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texels, 0);
    gles::gGL->glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gles::gGL->glDeleteFramebuffers(1, &framebuffer);
    return image;
}
