// GraphicsCapsGLES30: the capability set-up of the OpenGL ES 3.0 back end.
#pragma once

struct GraphicsCaps;

// Entry points and the shared set-up: the first step of InitGLES30Caps.
void InitCommonExtensionsGLES3(GraphicsCaps& caps);
// The whole set-up on a current context, into the record (gGraphicsCaps in the device creator).
void InitGLES30Caps(GraphicsCaps& caps);
