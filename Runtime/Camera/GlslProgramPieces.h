// Pieces of GLSL program text that several built-in shaders share word for word. They are string
// literals, so a program is written as adjacent literals, top to bottom: its header, a vertex stage piece,
// then its own fragment stage.
#pragma once

// ---- Headers --------------------------------------------------------------------------------------------

// The first line of a program: the language its stages are written in, GLSL ES 1.00 or 3.00.
#define VELTO_GLSL_ES2 "!!GLES\n"
#define VELTO_GLSL_ES3 "!!GLES3\n"

// ---- Vertex stages --------------------------------------------------------------------------------------

// The position only.
#define VELTO_GLSL_ES2_VERTEX_POSITION \
    "#ifdef VERTEX\n" \
    "attribute vec4 _glesVertex;\n" \
    "uniform mat4 glstate_matrix_mvp;\n" \
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n" \
    "#endif\n"

#define VELTO_GLSL_ES3_VERTEX_POSITION \
    "#ifdef VERTEX\n" \
    "#version 300 es\n" \
    "in vec4 _glesVertex;\n" \
    "uniform mat4 glstate_matrix_mvp;\n" \
    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n" \
    "#endif\n"

// The position and the first texture coordinate (xlv_TEXCOORD0).
#define VELTO_GLSL_ES2_VERTEX_TEXCOORD0 \
    "#ifdef VERTEX\n" \
    "attribute vec4 _glesVertex;\n" \
    "attribute vec4 _glesMultiTexCoord0;\n" \
    "uniform mat4 glstate_matrix_mvp;\n" \
    "varying mediump vec2 xlv_TEXCOORD0;\n" \
    "void main()\n" \
    "{\n" \
    "    gl_Position = glstate_matrix_mvp * _glesVertex;\n" \
    "    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n" \
    "}\n" \
    "#endif\n"

// The position, the vertex colour (xlv_COLOR) and the first texture coordinate (xlv_TEXCOORD0).
#define VELTO_GLSL_ES2_VERTEX_COLOR_TEXCOORD0 \
    "#ifdef VERTEX\n" \
    "attribute vec4 _glesVertex;\n" \
    "attribute vec4 _glesColor;\n" \
    "attribute vec4 _glesMultiTexCoord0;\n" \
    "uniform mat4 glstate_matrix_mvp;\n" \
    "varying lowp vec4 xlv_COLOR;\n" \
    "varying mediump vec2 xlv_TEXCOORD0;\n" \
    "void main()\n" \
    "{\n" \
    "    gl_Position = glstate_matrix_mvp * _glesVertex;\n" \
    "    xlv_COLOR = _glesColor;\n" \
    "    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n" \
    "}\n" \
    "#endif\n"

#define VELTO_GLSL_ES3_VERTEX_COLOR_TEXCOORD0 \
    "#ifdef VERTEX\n" \
    "#version 300 es\n" \
    "in vec4 _glesVertex;\n" \
    "in vec4 _glesColor;\n" \
    "in vec4 _glesMultiTexCoord0;\n" \
    "uniform mat4 glstate_matrix_mvp;\n" \
    "out lowp vec4 xlv_COLOR;\n" \
    "out mediump vec2 xlv_TEXCOORD0;\n" \
    "void main()\n" \
    "{\n" \
    "    gl_Position = glstate_matrix_mvp * _glesVertex;\n" \
    "    xlv_COLOR = _glesColor;\n" \
    "    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n" \
    "}\n" \
    "#endif\n"

// ---- Blocks ---------------------------------------------------------------------------------------------

// Ambient and the lights folded into spherical harmonics: the coefficients, and (in a vertex main) their
// value `sh` at the world normal `n`.
#define VELTO_GLSL_SH_UNIFORMS \
    "uniform mediump vec4 velto_SHAr;\n" \
    "uniform mediump vec4 velto_SHAg;\n" \
    "uniform mediump vec4 velto_SHAb;\n" \
    "uniform mediump vec4 velto_SHBr;\n" \
    "uniform mediump vec4 velto_SHBg;\n" \
    "uniform mediump vec4 velto_SHBb;\n" \
    "uniform mediump vec4 velto_SHC;\n"

#define VELTO_GLSL_SH_EVALUATE \
    "    vec4 n1 = vec4(n, 1.0);\n" \
    "    vec3 sh = vec3(dot(velto_SHAr, n1), dot(velto_SHAg, n1), dot(velto_SHAb, n1));\n" \
    "    vec4 nn = n.xyzz * n.yzzx;\n" \
    "    sh += vec3(dot(velto_SHBr, nn), dot(velto_SHBg, nn), dot(velto_SHBb, nn));\n" \
    "    sh += velto_SHC.rgb * (n.x * n.x - n.y * n.y);\n"

// A light's shadow map: compared in the sampler where the device can (GLSL ES 3.00 with SHADOWS_NATIVE),
// read as depth otherwise.
#define VELTO_GLSL_SHADOW_MAP_SAMPLER \
    "#if defined(SHADOWS_NATIVE) && __VERSION__ >= 300\n" \
    "uniform highp sampler2DShadow _ShadowMapTexture;\n" \
    "#else\n" \
    "uniform highp sampler2D _ShadowMapTexture;\n" \
    "#endif\n"

// The screen-space shadow blur's source and its eight tap offsets, and the turn of a tap (per pixel where
// ROTATED is defined).
#define VELTO_GLSL_BLUR_UNIFORMS \
    "uniform sampler2D _MainTex;\n" \
    "uniform mediump vec4 _BlurOffsets0;\n" \
    "uniform mediump vec4 _BlurOffsets1;\n" \
    "uniform mediump vec4 _BlurOffsets2;\n" \
    "uniform mediump vec4 _BlurOffsets3;\n" \
    "uniform mediump vec4 _BlurOffsets4;\n" \
    "uniform mediump vec4 _BlurOffsets5;\n" \
    "uniform mediump vec4 _BlurOffsets6;\n" \
    "uniform mediump vec4 _BlurOffsets7;\n"

#define VELTO_GLSL_BLUR_TURN \
    "mediump vec2 Turn(mediump vec2 offset)\n" \
    "{\n" \
    "#ifdef ROTATED\n" \
    "    mediump float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.547) * 6.2831853;\n" \
    "    return vec2(offset.x * cos(a) - offset.y * sin(a), offset.x * sin(a) + offset.y * cos(a));\n" \
    "#else\n" \
    "    return offset;\n" \
    "#endif\n" \
    "}\n"
