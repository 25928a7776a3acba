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

// A light's shadow map in a GLSL ES 1.00 program that also runs as 3.00: compared in the sampler where the
// device can (3.00 with SHADOWS_NATIVE), read as depth otherwise. ShadowTap gives 1 lit, 0 in shadow.
#define VELTO_GLSL_SHADOW_MAP_SAMPLER \
    "#if defined(SHADOWS_NATIVE) && __VERSION__ >= 300\n" \
    "uniform highp sampler2DShadow _ShadowMapTexture;\n" \
    "#else\n" \
    "uniform highp sampler2D _ShadowMapTexture;\n" \
    "#endif\n" \
    "mediump float ShadowTap(highp vec3 sc)\n" \
    "{\n" \
    "#if defined(SHADOWS_NATIVE) && __VERSION__ >= 300\n" \
    "    return texture(_ShadowMapTexture, sc);\n" \
    "#else\n" \
    "    return texture2D(_ShadowMapTexture, sc.xy).r < sc.z ? 0.0 : 1.0;\n" \
    "#endif\n" \
    "}\n"

// Soft shadows' tap offsets: half a map texel to either side on both axes.
#define VELTO_GLSL_SHADOW_OFFSETS \
    "uniform highp vec4 _ShadowOffsets0;\n" \
    "uniform highp vec4 _ShadowOffsets1;\n" \
    "uniform highp vec4 _ShadowOffsets2;\n" \
    "uniform highp vec4 _ShadowOffsets3;\n"

// In a function body: the shadow term `s` at the shadow coordinate `sc` through ShadowTap, with SHADOWS_SOFT
// the mean of four taps around it.
#define VELTO_GLSL_SHADOW_MAP_TAPS \
    "#ifdef SHADOWS_SOFT\n" \
    "    mediump float s = 0.25 * (ShadowTap(sc.xyz + _ShadowOffsets0.xyz) + ShadowTap(sc.xyz + _ShadowOffsets1.xyz) +\n" \
    "                              ShadowTap(sc.xyz + _ShadowOffsets2.xyz) + ShadowTap(sc.xyz + _ShadowOffsets3.xyz));\n" \
    "#else\n" \
    "    mediump float s = ShadowTap(sc.xyz);\n" \
    "#endif\n"

// A point light's cube of distances: its position and 1 / range, the sampler and one tap that compares the
// distance `mine` with the one stored along `v`. `lookup` names the cube lookup of the program's language.
#define VELTO_GLSL_CUBE_SHADOW_TAP(lookup) \
    "uniform highp vec4 _LightPositionRange;\n" \
    "uniform highp samplerCube _ShadowMapTexture;\n" \
    "// The caster pass stores distance / range packed into four bytes.\n" \
    "highp float DecodeShadowDistance(highp vec4 rgba)\n" \
    "{\n" \
    "    return dot(rgba, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n" \
    "}\n" \
    "mediump float CubeShadowTap(highp vec3 v, highp float mine)\n" \
    "{\n" \
    "    return DecodeShadowDistance(" lookup "(_ShadowMapTexture, v)) < mine ? 0.0 : 1.0;\n" \
    "}\n"

// In a function body: the shadow term `s` along `v` from the light through CubeShadowTap, with SHADOWS_SOFT
// the mean of four taps around it.
#define VELTO_GLSL_CUBE_SHADOW_TAPS \
    "#ifdef SHADOWS_SOFT\n" \
    "    // Packed distances cannot be filtered, so four point taps reach as far as the four filtered taps of a\n" \
    "    // 2D map do: a texel to either side. They sit on the corners of a tetrahedron, a square on whichever\n" \
    "    // face v falls on; a face texel spans 4 times the half-texel offset, times the major axis of v.\n" \
    "    highp vec3 a = abs(v);\n" \
    "    highp float t = 4.0 * abs(_ShadowOffsets0.x) * max(a.x, max(a.y, a.z));\n" \
    "    mediump float s = 0.25 * (CubeShadowTap(v + vec3(t, t, t), mine) + CubeShadowTap(v + vec3(-t, -t, t), mine) +\n" \
    "                              CubeShadowTap(v + vec3(-t, t, -t), mine) + CubeShadowTap(v + vec3(t, -t, -t), mine));\n" \
    "#else\n" \
    "    mediump float s = CubeShadowTap(v, mine);\n" \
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
