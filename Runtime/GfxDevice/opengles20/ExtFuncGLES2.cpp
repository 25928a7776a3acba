// ExtFuncGLES2: entry points of the OpenGL ES 2.0 back end.
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"

#include <GLES2/gl2ext.h>

#include <string>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

// Finds the driver's optional entry points by name and keeps them in one global table, where a
// null entry means the function is not available. ExtFuncGLES2_InitExt has to run first, since it
// resets the whole table; ExtFuncGLES2_InitMSAASupport then fills in the multisampling entries and
// reports which kind the driver offers. Both look functions up through the GL loader, so it must
// be ready by then.
ExtFuncGLES2 gExtFuncGLES2;

// Tries the plain name first and then each vendor suffix, returning the first hit:
// glMapBufferRange, then glMapBufferRangeKHR, and so on. Null means that no spelling was found.
void* GetGLExtProcAddressAnySuffix(const char* name)
{
    static const char* const kSuffixes[] = {"", "KHR", "OES", "EXT", "NV"};
    for (const char* suffix : kSuffixes)
        if (void* entry = gles::GetGLExtProcAddress((std::string(name) + suffix).c_str()))
            return entry;
    return nullptr;
}

void ExtFuncGLES2_InitExt()
{
    ExtFuncGLES2& table = gExtFuncGLES2;
    table = ExtFuncGLES2();
    ExtFuncGLES_InitCommonExt(table);
    table.glGenQueries = GetGLExtProcAddressAnySuffix("glGenQueries");
    table.glDeleteQueries = GetGLExtProcAddressAnySuffix("glDeleteQueries");
    table.glBeginQuery = GetGLExtProcAddressAnySuffix("glBeginQuery");
    table.glEndQuery = GetGLExtProcAddressAnySuffix("glEndQuery");
    table.glGetQueryObjectuiv = GetGLExtProcAddressAnySuffix("glGetQueryObjectuiv");
    // Looked up under the OES name alone, and cast because these two members have typed
    // signatures.
    table.glGetProgramBinary = reinterpret_cast<void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*)>(
        gles::GetGLExtProcAddress("glGetProgramBinaryOES"));
    table.glProgramBinary = reinterpret_cast<void (*)(GLuint, GLenum, const void*, GLsizei)>(
        gles::GetGLExtProcAddress("glProgramBinaryOES"));
    table.glMapBufferRange = GetGLExtProcAddressAnySuffix("glMapBufferRange");
    table.glFlushMappedBufferRange = GetGLExtProcAddressAnySuffix("glFlushMappedBufferRange");
    table.glUnmapBuffer = GetGLExtProcAddressAnySuffix("glUnmapBuffer");
    // Uniform blocks do not exist on OpenGL ES 2.0.
    table.glGetActiveUniformBlockiv = nullptr;
    // These are cleared after the common set-up, so anything it may have stored here is replaced.
    table.glGetActiveUniformBlockName = nullptr;
    table.glUniformBlockBinding = nullptr;
    table.glGetActiveUniformsiv = nullptr;
    table.glBindBufferBase = nullptr;
    // Shared code reaches the same table through this pointer. The table is a global object, so
    // the pointer stays valid.
    gExtFuncGLES = &table;
    table.glDiscardFramebufferEXT = GetGLExtProcAddressAnySuffix("glDiscardFramebufferEXT");
    table.glMapBufferOES = GetGLExtProcAddressAnySuffix("glMapBufferOES");
    table.glDrawBuffersNV = GetGLExtProcAddressAnySuffix("glDrawBuffersNV");
    // The multisampling set-up decides these.
    table.glRenderbufferStorageMultisample = nullptr;
    table.glResolveMultisampleFramebufferAPPLE = nullptr;
    table.glFramebufferTexture2DMultisample = nullptr;
}

// The two flags are always written, but maxSamplesEnum only when a usable extension is found.
// Callers should read it only if one of the flags is true.
void ExtFuncGLES2_InitMSAASupport(bool& appleMSAA, bool& msaaToTexture, unsigned& maxSamplesEnum)
{
    ExtFuncGLES2& table = gExtFuncGLES2;
    appleMSAA = false;
    msaaToTexture = false;
    if (QueryExtension("GL_APPLE_framebuffer_multisample"))
    {
        table.glRenderbufferStorageMultisample = gles::GetGLExtProcAddress("glRenderbufferStorageMultisampleAPPLE");
        table.glResolveMultisampleFramebufferAPPLE =
            gles::GetGLExtProcAddress("glResolveMultisampleFramebufferAPPLE");
        // Rendering and resolving need each other, so finding just one of the two functions counts
        // as no support and both entries are cleared.
        if (table.glRenderbufferStorageMultisample != nullptr && table.glResolveMultisampleFramebufferAPPLE != nullptr)
        {
            appleMSAA = true;
            maxSamplesEnum = GL_MAX_SAMPLES_APPLE;
        }
        else
        {
            table.glRenderbufferStorageMultisample = nullptr;
            table.glResolveMultisampleFramebufferAPPLE = nullptr;
        }
    }
    // If the driver lists both extensions, the IMG one is used, and its function names and enum
    // are kept together throughout.
    const bool img = QueryExtension("GL_IMG_multisampled_render_to_texture");
    if (!img && !QueryExtension("GL_EXT_multisampled_render_to_texture"))
        return;
    void* storage = gles::GetGLExtProcAddress(img ? "glRenderbufferStorageMultisampleIMG"
                                                  : "glRenderbufferStorageMultisampleEXT");
    void* attach = gles::GetGLExtProcAddress(img ? "glFramebufferTexture2DMultisampleIMG"
                                                 : "glFramebufferTexture2DMultisampleEXT");
    if (storage != nullptr && attach != nullptr)
    {
        // Entries are written only once both functions are known. If the APPLE path succeeded too,
        // both flags end up true, and the storage function and enum now come from this extension.
        table.glRenderbufferStorageMultisample = storage;
        table.glFramebufferTexture2DMultisample = attach;
        msaaToTexture = true;
        maxSamplesEnum = img ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES_EXT;
    }
    else
    {
        // A failed second branch must not take APPLE's storage function with it: APPLE stays reported.
        if (!appleMSAA)
            table.glRenderbufferStorageMultisample = nullptr;
        table.glFramebufferTexture2DMultisample = nullptr;
    }
}
