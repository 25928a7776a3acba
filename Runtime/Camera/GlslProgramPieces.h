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

// First in a GLSL ES 1.00 fragment stage (after its defines) that reads screen derivatives: the extension
// that has them, where the device offers it. 3.00 has them built in.
#define VELTO_GLSL_DERIVATIVES_EXTENSION \
    "#if __VERSION__ < 300 && defined(GL_OES_standard_derivatives)\n" \
    "#extension GL_OES_standard_derivatives : enable\n" \
    "#endif\n"

// The receiver's plane in the map: how the depth of the shadow coordinate changes along the map's u and v,
// from its changes `ex`, `ey` to the neighbouring pixels. A soft tap looks half a texel away, where a face at a
// slant to the light lies nearer to it or further; compared at the receiver's depth there, as the hard lookup
// compares it where it looks, a tap leaves lit what the hard lookup leaves lit. No slope where the changes are
// unknown (zero).
#define VELTO_GLSL_SOFT_TAP_SLOPE \
    "highp vec2 SoftTapSlope(highp vec3 ex, highp vec3 ey)\n" \
    "{\n" \
    "    highp float det = ex.x * ey.y - ex.y * ey.x;\n" \
    "    if (abs(det) < 1e-24)\n" \
    "        return vec2(0.0);\n" \
    "    return vec2(ey.y * ex.z - ex.y * ey.z, ex.x * ey.z - ey.x * ex.z) / det;\n" \
    "}\n" \
    "// One soft tap `o` away on the map, at the receiver's depth there. A tap is filtered from the four texels\n" \
    "// around it, a texel away on each axis, where the hard lookup takes the nearest, half a texel away: the\n" \
    "// tap's depth comes nearer the light by the receiver's slope over that further half texel (`o` is half a\n" \
    "// texel), by no more than `reach`.\n" \
    "highp vec3 SoftTap(highp vec3 sc, highp vec2 o, highp vec2 slope, highp float reach)\n" \
    "{\n" \
    "    return vec3(sc.xy + o, sc.z + clamp(dot(slope, o) - dot(abs(slope), abs(o)), -reach, 0.0));\n" \
    "}\n" \
    "// How far a tap `o` away may come nearer the light at the shadow coordinate `sc` of the map `m`: as far as a\n" \
    "// face 85 degrees from the light takes it (tan 85 = 11.43), from how the map's depth and coordinates change\n" \
    "// across the light. A bound in map depth alone (a share of the depth range) is less than a texel's slope on a\n" \
    "// grazing face where the casters and receivers span little depth, and the lit face darkens; a face more\n" \
    "// nearly edge-on takes next to none of the light anyway.\n" \
    "highp float SoftTapReach(highp mat4 m, highp vec3 sc, highp vec2 o)\n" \
    "{\n" \
    "    highp vec3 w = vec3(m[0][3], m[1][3], m[2][3]);\n" \
    "    highp vec3 du = vec3(m[0][0], m[1][0], m[2][0]) - sc.x * w;\n" \
    "    highp vec3 dv = vec3(m[0][1], m[1][1], m[2][1]) - sc.y * w;\n" \
    "    highp vec3 dz = vec3(m[0][2], m[1][2], m[2][2]) - sc.z * w;\n" \
    "    highp float across = max(min(length(du), length(dv)), 1e-12);\n" \
    "    return 2.0 * 11.43 * (abs(o.x) + abs(o.y)) * length(dz) / across;\n" \
    "}\n"

// Positions read back from the depth buffer (the program's WorldAt (uv, ray)): the step from `worldPos` to the
// neighbouring pixel along one screen axis, where uv and the ray change by `du` and `dr`, taken to whichever
// side is the shorter step, since the other may land on another surface beyond an edge.
#define VELTO_GLSL_NEIGHBOUR_STEP \
    "highp vec3 NeighbourStep(highp vec2 uv, highp vec3 ray, highp vec2 du, highp vec3 dr, highp vec3 worldPos)\n" \
    "{\n" \
    "    highp vec3 ahead = WorldAt(uv + du, ray + dr) - worldPos;\n" \
    "    highp vec3 behind = worldPos - WorldAt(uv - du, ray - dr);\n" \
    "    return dot(ahead, ahead) <= dot(behind, behind) ? ahead : behind;\n" \
    "}\n"

// In a main body after `uv`, `ray` and `worldPos`: `stepX` and `stepY` through NeighbourStep (zero without
// derivatives, which leaves the soft taps comparing the pixel's own depth).
#define VELTO_GLSL_NEIGHBOUR_STEPS \
    "#if __VERSION__ >= 300 || defined(GL_OES_standard_derivatives)\n" \
    "    highp vec2 uvX = dFdx(uv), uvY = dFdy(uv);\n" \
    "    highp vec3 rayX = dFdx(ray), rayY = dFdy(ray);\n" \
    "    highp vec3 stepX = NeighbourStep(uv, ray, uvX, rayX, worldPos);\n" \
    "    highp vec3 stepY = NeighbourStep(uv, ray, uvY, rayY, worldPos);\n" \
    "#else\n" \
    "    highp vec3 stepX = vec3(0.0), stepY = vec3(0.0);\n" \
    "#endif\n"

// In a function body: the shadow term `s` at the shadow coordinate `sc` through ShadowTap, with SHADOWS_SOFT
// the mean of four taps around it (the program holds VELTO_GLSL_SOFT_TAP_SLOPE and the map's _World2Shadow;
// `shadowDx`, `shadowDy` the coordinate's changes to the neighbouring pixels).
#define VELTO_GLSL_SHADOW_MAP_TAPS \
    "#ifdef SHADOWS_SOFT\n" \
    "    highp vec2 slope = SoftTapSlope(shadowDx, shadowDy);\n" \
    "    highp float reach = SoftTapReach(_World2Shadow, sc.xyz, _ShadowOffsets0.xy);\n" \
    "    mediump float s = 0.25 * (ShadowTap(SoftTap(sc.xyz, _ShadowOffsets0.xy, slope, reach)) +\n" \
    "                              ShadowTap(SoftTap(sc.xyz, _ShadowOffsets1.xy, slope, reach)) +\n" \
    "                              ShadowTap(SoftTap(sc.xyz, _ShadowOffsets2.xy, slope, reach)) +\n" \
    "                              ShadowTap(SoftTap(sc.xyz, _ShadowOffsets3.xy, slope, reach)));\n" \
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
    "}\n" \
    "// The distance `mine` (at v) carried along the receiver's plane `n` to the tap direction `u`: a tap compares\n" \
    "// the receiver where it looks, as the hard lookup does, so a face at a slant to the light does not shadow\n" \
    "// itself under the taps that look up its slope. Never further than `mine`.\n" \
    "highp float CubeTapDistance(highp vec3 v, highp vec3 u, highp float mine, highp vec3 n)\n" \
    "{\n" \
    "    highp float here = dot(n, v), along = dot(n, u);\n" \
    "    if (here * along <= 0.0)\n" \
    "        return mine;\n" \
    "    return min(mine, mine * (length(u) / length(v)) * (here / along));\n" \
    "}\n"

// In a function body: the shadow term `s` along `v` from the light through CubeShadowTap, with SHADOWS_SOFT
// the mean of four taps around it (`receiverNormal` the receiver's plane's normal, of any length, or zero).
#define VELTO_GLSL_CUBE_SHADOW_TAPS \
    "#ifdef SHADOWS_SOFT\n" \
    "    // Packed distances cannot be filtered, so four point taps reach as far as the four filtered taps of a\n" \
    "    // 2D map do: a texel to either side. They sit on the corners of a tetrahedron, a square on whichever\n" \
    "    // face v falls on; a face texel spans 4 times the half-texel offset, times the major axis of v.\n" \
    "    highp vec3 a = abs(v);\n" \
    "    highp float t = 4.0 * abs(_ShadowOffsets0.x) * max(a.x, max(a.y, a.z));\n" \
    "    highp vec3 n = receiverNormal;\n" \
    "    highp vec3 u0 = v + vec3(t, t, t), u1 = v + vec3(-t, -t, t), u2 = v + vec3(-t, t, -t), u3 = v + vec3(t, -t, -t);\n" \
    "    mediump float s = 0.25 * (CubeShadowTap(u0, CubeTapDistance(v, u0, mine, n)) +\n" \
    "                              CubeShadowTap(u1, CubeTapDistance(v, u1, mine, n)) +\n" \
    "                              CubeShadowTap(u2, CubeTapDistance(v, u2, mine, n)) +\n" \
    "                              CubeShadowTap(u3, CubeTapDistance(v, u3, mine, n)));\n" \
    "#else\n" \
    "    mediump float s = CubeShadowTap(v, mine);\n" \
    "#endif\n"

// The screen-space shadow blur's source, its eight tap offsets and depth tolerance, and the turn of a tap (an
// eighth of a turn where ROTATED is defined: the same for every pixel, since a turn that varied per pixel would
// show as grain in the light).
#define VELTO_GLSL_BLUR_UNIFORMS \
    "uniform sampler2D _MainTex;\n" \
    "uniform mediump vec4 _BlurOffsets0;\n" \
    "uniform mediump vec4 _BlurOffsets1;\n" \
    "uniform mediump vec4 _BlurOffsets2;\n" \
    "uniform mediump vec4 _BlurOffsets3;\n" \
    "uniform mediump vec4 _BlurOffsets4;\n" \
    "uniform mediump vec4 _BlurOffsets5;\n" \
    "uniform mediump vec4 _BlurOffsets6;\n" \
    "uniform mediump vec4 _BlurOffsets7;\n" \
    "uniform highp vec4 velto_ShadowBlurParams;\n"

#define VELTO_GLSL_BLUR_TURN \
    "mediump vec2 Turn(mediump vec2 offset)\n" \
    "{\n" \
    "#ifdef ROTATED\n" \
    "    return vec2(offset.x - offset.y, offset.x + offset.y) * 0.70710678;\n" \
    "#else\n" \
    "    return offset;\n" \
    "#endif\n" \
    "}\n" \
    "// The collected texture's view depth (a share of the far plane) in green and blue.\n" \
    "highp float CollectedDepth(mediump vec4 c) { return c.g + c.b / 255.0; }\n"

// A light's depth map read in a forward pass (SHADOWS_SCREEN: the main light's, on devices that do not collect
// it in screen space; SHADOWS_DEPTH: a spot light's): ShadowAttenuation (world position) gives 1 lit, the
// shadow strength in shadow. The program declares _LightShadowData, the tap offsets and, with SHADOWS_SCREEN,
// the fade's velto_ShadowFadeCenterAndType and velto_MatrixV first. GLSL ES 3.00 lookups (texture).
#define VELTO_GLSL_MAP_SHADOW_ATTENUATION \
    "#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)\n" \
    "uniform highp mat4 _World2Shadow;\n" \
    "#ifdef SHADOWS_NATIVE\n" \
    "uniform highp sampler2DShadow _ShadowMapTexture;\n" \
    "#else\n" \
    "uniform highp sampler2D _ShadowMapTexture;\n" \
    "#endif\n" \
    "// 1 lit, 0 in shadow: the map holds the casters' depth seen from the light.\n" \
    "mediump float ShadowTap(highp vec3 sc)\n" \
    "{\n" \
    "#ifdef SHADOWS_NATIVE\n" \
    "    return texture(_ShadowMapTexture, sc);\n" \
    "#else\n" \
    "    return texture(_ShadowMapTexture, sc.xy).r < sc.z ? 0.0 : 1.0;\n" \
    "#endif\n" \
    "}\n" \
    VELTO_GLSL_SOFT_TAP_SLOPE \
    "mediump float ShadowAttenuation(highp vec3 worldPos)\n" \
    "{\n" \
    "    highp vec4 sc = _World2Shadow * vec4(worldPos, 1.0);\n" \
    "    sc.xyz /= sc.w;\n" \
    "    // The neighbouring pixels interpolate this pixel's own triangle: their coordinates lie on its plane.\n" \
    "#if __VERSION__ >= 300 || defined(GL_OES_standard_derivatives)\n" \
    "    highp vec3 shadowDx = dFdx(sc.xyz), shadowDy = dFdy(sc.xyz);\n" \
    "#else\n" \
    "    highp vec3 shadowDx = vec3(0.0), shadowDy = vec3(0.0);\n" \
    "#endif\n" \
    VELTO_GLSL_SHADOW_MAP_TAPS \
    "#ifdef SHADOWS_SCREEN\n" \
    "    // The directional shadow fades out over the last fifth of the shadow distance, measured from the\n" \
    "    // shadow sphere's centre (stable fit) or along the view.\n" \
    "    highp float d = velto_ShadowFadeCenterAndType.w > 0.5 ? distance(worldPos, velto_ShadowFadeCenterAndType.xyz)\n" \
    "                                                          : -(velto_MatrixV * vec4(worldPos, 1.0)).z;\n" \
    "    s = max(s, clamp(d * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));\n" \
    "#endif\n" \
    "    return mix(_LightShadowData.x, 1.0, s);\n" \
    "}\n" \
    "#endif\n"
