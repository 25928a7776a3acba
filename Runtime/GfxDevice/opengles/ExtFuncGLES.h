// ExtFuncGLES: optional OpenGL ES entry points resolved by name into one table, and the common
// capability set-up both OpenGL ES back ends share.
#pragma once

#include <GLES3/gl3.h>

#include <string>

struct GraphicsCaps;

struct ExtFuncGLES
{
    void* glPushGroupMarkerEXT = nullptr;
    void* glPopGroupMarkerEXT = nullptr;
    void* glGenQueries = nullptr;
    void* glDeleteQueries = nullptr;
    void* glBeginQuery = nullptr;
    void* glEndQuery = nullptr;
    void* glGetQueryObjectuiv = nullptr;
    void (*glGetProgramBinary)(GLuint, GLsizei, GLsizei*, GLenum*, void*) = nullptr;
    void (*glProgramBinary)(GLuint, GLenum, const void*, GLsizei) = nullptr;
    void* glGetActiveUniformBlockiv = nullptr;
    void* glGetActiveUniformBlockName = nullptr;
    void* glUniformBlockBinding = nullptr;
    void* glGetActiveUniformsiv = nullptr;
    void* glBindBufferBase = nullptr;
    void* glMapBufferRange = nullptr;
    void* glUnmapBuffer = nullptr;
    void* glFlushMappedBufferRange = nullptr;
    void* glRenderbufferStorageMultisample = nullptr;
    void* glAlphaFuncQCOM = nullptr;
    void* glDebugMessageControl = nullptr;
    void* glDebugMessageCallback = nullptr;
    void* glQueryCounter = nullptr;
    void* glGetQueryObjectui64v = nullptr;
};

// The table of the back end in use.
extern ExtFuncGLES* gExtFuncGLES;

// An extension entry point, accepted only when its extension is listed: the platform's resolver
// answers any name.
void* GetGLExtProcAddressListed(const char* extension, const char* name);
// Fills the common entries (markers, QCOM alpha test, query counter, debug output).
void ExtFuncGLES_InitCommonExt(ExtFuncGLES& table);
// The program-binary pair: core on OpenGL ES 3, GL_OES_get_program_binary on 2.0.
void ExtFuncGLES_InitProgramBinary(ExtFuncGLES& table);

// "OpenGL ES <digit>... <driver>": everything after the third space; "n/a" otherwise.
std::string GetDriverLibraryStringGLES(const char* version);
// The power of two at or above the physical memory, divided by 4; 0 and 1 MB give 0.
float EstimateVideoMemoryMB(int physicalMemoryMB);
// Strings, limits, vendor flags and extension flags into the record; prints the renderer report.
void InitCapsCommonGLES(GraphicsCaps& caps);
void InitCapsCommonGLES(GraphicsCaps& caps, int physicalMemoryMB);
