// ExtFuncGLES3: entry points of the OpenGL ES 3.0 back end.
#include "Runtime/GfxDevice/opengles30/ExtFuncGLES3.h"

#include "Platform/GLES/GLFunctions.h"

// Holds the OpenGL ES 3.0 entry points behind the shared table type. ExtFuncGLES3_InitExt resets
// it, lets the common step fill it, copies the core functions over from gles::gGL and finally
// makes it the active table, so gles::gGL must be set before that call.
ExtFuncGLES gExtFuncGLES3;

namespace
{
// Turns a typed function pointer into the untyped one the table stores; whoever calls it must cast
// it back to the exact signature.
template <class F>
void* CoreEntryES3(F function)
{
    return reinterpret_cast<void*>(function);
}
} // namespace

void ExtFuncGLES3_InitExt()
{
    ExtFuncGLES& table = gExtFuncGLES3;
    // Starting from a fresh table keeps entries of an earlier initialisation from surviving.
    table = ExtFuncGLES();
    ExtFuncGLES_InitCommonExt(table);
    const gles::GLFunctions& gl = *gles::gGL;
    table.glGenQueries = CoreEntryES3(gl.glGenQueries);
    table.glDeleteQueries = CoreEntryES3(gl.glDeleteQueries);
    table.glBeginQuery = CoreEntryES3(gl.glBeginQuery);
    table.glEndQuery = CoreEntryES3(gl.glEndQuery);
    table.glGetQueryObjectuiv = CoreEntryES3(gl.glGetQueryObjectuiv);
    table.glGetProgramBinary = gl.glGetProgramBinary;
    table.glProgramBinary = gl.glProgramBinary;
    table.glGetActiveUniformBlockiv = CoreEntryES3(gl.glGetActiveUniformBlockiv);
    table.glGetActiveUniformBlockName = CoreEntryES3(gl.glGetActiveUniformBlockName);
    table.glUniformBlockBinding = CoreEntryES3(gl.glUniformBlockBinding);
    table.glGetActiveUniformsiv = CoreEntryES3(gl.glGetActiveUniformsiv);
    table.glBindBufferBase = CoreEntryES3(gl.glBindBufferBase);
    table.glMapBufferRange = CoreEntryES3(gl.glMapBufferRange);
    table.glUnmapBuffer = CoreEntryES3(gl.glUnmapBuffer);
    table.glFlushMappedBufferRange = CoreEntryES3(gl.glFlushMappedBufferRange);
    table.glRenderbufferStorageMultisample = CoreEntryES3(gl.glRenderbufferStorageMultisample);
    // Published last, so gExtFuncGLES is not pointed here before the table is filled.
    gExtFuncGLES = &table;
}
