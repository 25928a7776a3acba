// GLFunctions: the one table every OpenGL ES call goes through, filled from the platform's
// eglGetProcAddress, and the resolver of extension entry points. A decorator (GLCallDecorator.h) can
// stand between the engine and the driver by swapping the table.
#pragma once

#include <GLES3/gl3.h>

namespace gles
{
struct GLFunctions
{
#define X(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
#include "Platform/GLES/GLFunctionList.inc"
#include "Platform/GLES/GLFunctionListES3.inc"
#undef X
};

// The table in use; null until a context loaded one.
extern GLFunctions* gGL;

typedef void* (*ProcAddressResolver)(const char* name);

// Fills the table through the resolver; false (and the names logged) when a core entry point of
// OpenGL ES 2.0 is missing. The 3.0 entry points stay null when the resolver lacks them.
bool LoadGLFunctions(GLFunctions& table, ProcAddressResolver resolver);
// Whether the 3.0 entry points are all present.
bool HasES3Functions(const GLFunctions& table);

// Resolves an extension entry point through the installed resolver (eglGetProcAddress by default).
// eglGetProcAddress answers any name, so callers accept an entry point only when its extension is
// listed.
void* GetGLExtProcAddress(const char* name);
void SetGLExtProcAddressResolver(ProcAddressResolver resolver);
ProcAddressResolver GetGLExtProcAddressResolver();
// eglGetProcAddress as a resolver.
void* EGLProcAddress(const char* name);
} // namespace gles
