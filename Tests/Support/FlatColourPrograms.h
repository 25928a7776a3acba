// The test shaders' flat-colour program: every fragment in the material's _Color, in GLSL ES 3.00 for the
// OpenGL ES 3 device and GLSL ES 1.00 for the OpenGL ES 2 device (which OpenGL ES 3 contexts take as well).
#pragma once

inline constexpr const char* kFlatColourProgram300 = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
out mediump vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

inline constexpr const char* kFlatColourProgram100 = R"(
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
)";
