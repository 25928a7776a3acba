// ExtFuncGLES3: the OpenGL ES 3.0 entry-point table. It has only the shared entries; the ones that are
// core in OpenGL ES 3.0 are taken from the function table as they are, without a lookup by name.
#pragma once

#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"

extern ExtFuncGLES gExtFuncGLES3;

// Fills gExtFuncGLES3 and points gExtFuncGLES at it.
void ExtFuncGLES3_InitExt();
