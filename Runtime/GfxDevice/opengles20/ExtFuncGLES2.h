// ExtFuncGLES2: the OpenGL ES 2.0 extension table (the shared entries, then five of its own) and the
// choice of multisampling extension.
#pragma once

#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"

struct ExtFuncGLES2 : ExtFuncGLES
{
    void* glDiscardFramebufferEXT = nullptr;
    void* glMapBufferOES = nullptr;
    void* glResolveMultisampleFramebufferAPPLE = nullptr;
    void* glFramebufferTexture2DMultisample = nullptr; // the IMG or EXT variant
    void* glDrawBuffersNV = nullptr;
};

extern ExtFuncGLES2 gExtFuncGLES2;

// The first of the name, then the name followed by "KHR", "OES", "EXT" and "NV", that resolves.
void* GetGLExtProcAddressAnySuffix(const char* name);

// Fills gExtFuncGLES2 and points gExtFuncGLES at it.
void ExtFuncGLES2_InitExt();
// Decides APPLE multisampling and multisampled render-to-texture, filling entries 17, 25 and 26.
void ExtFuncGLES2_InitMSAASupport(bool& appleMSAA, bool& msaaToTexture, unsigned& maxSamplesEnum);

// Typed calls through the table.
typedef void (*PFNDiscardFramebuffer)(GLenum target, GLsizei count, const GLenum* attachments);
typedef void (*PFNRenderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum format, GLsizei width,
                                                  GLsizei height);
typedef void (*PFNFramebufferTexture2DMultisample)(GLenum target, GLenum attachment, GLenum textarget,
                                                   GLuint texture, GLint level, GLsizei samples);
typedef void (*PFNResolveMultisampleFramebuffer)();
typedef void (*PFNDrawBuffers)(GLsizei count, const GLenum* buffers);
typedef void (*PFNAlphaFuncQCOM)(GLenum func, GLclampf ref);
