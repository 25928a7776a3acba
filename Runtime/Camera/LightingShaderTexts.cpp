// The lighting area's shader texts: the halo glow and the two test skyboxes, in GLSL ES 1.00 and 3.00.
#include "Runtime/Camera/LightingShaderTexts.h"
#include "Runtime/Camera/GlslProgramPieces.h"

#include <cstring>

namespace builtinshaders
{
namespace
{
// Only the falloff texture's alpha is read, and it scales all four components of the vertex
// colour. The halo pass blends One One, so a texel with alpha 0 adds nothing to the scene; the
// outline of the quad stays hidden only where the alpha has run out to 0.
const char* const kHaloProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a; }
#endif
)";

// The same glow for ES 3.00, which has no gl_FragColor, so the stage declares its own output. The
// inputs and the output carry a precision because a fragment stage has no default one for floats.
// The version line follows the stage marker directly, since nothing but blank space and comments
// may come before it.
const char* const kHaloProgramES3 = VELTO_GLSL_ES3 VELTO_GLSL_ES3_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
#version 300 es
uniform sampler2D _HaloFalloff;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = xlv_COLOR * texture(_HaloFalloff, xlv_TEXCOORD0).a; }
#endif
)";

// One textured face of the six-sided skybox.
const char* const kFaceProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_TEXCOORD0 R"(#ifdef FRAGMENT
uniform sampler2D _FaceTex;
uniform lowp vec4 _Tint;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_FaceTex, xlv_TEXCOORD0) * _Tint; }
#endif
)";

// _FaceTex is a placeholder: GetSixSidedSkyboxShaderText overwrites each occurrence in this text
// and its 1.00 twin with the property name of one face. Renaming the sampler here means changing
// the search string and the length 8 there as well.
const char* const kFaceProgramES3 = R"(!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform sampler2D _FaceTex;
uniform lowp vec4 _Tint;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = texture(_FaceTex, xlv_TEXCOORD0) * _Tint; }
#endif
)";

// The first texture coordinate set is passed on with x, y and z because it is the direction looked
// up in the cube map. A mesh that carries only two coordinates per vertex would leave z at 0 and
// sample just a ring of the sky.
const char* const kCubeProgramES2 = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec3 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _Tex;
uniform lowp vec4 _Tint;
varying mediump vec3 xlv_TEXCOORD0;
void main() { gl_FragColor = textureCube(_Tex, xlv_TEXCOORD0) * _Tint; }
#endif
)";

// The sampler is declared mediump because ES 3.00 gives samplerCube lowp by default. Apart from
// that, it differs from the 1.00 text in syntax alone: in and out for attribute and varying,
// texture for textureCube and a declared output.
const char* const kCubeProgramES3 = R"(!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out mediump vec3 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform mediump samplerCube _Tex;
uniform lowp vec4 _Tint;
in mediump vec3 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = texture(_Tex, xlv_TEXCOORD0) * _Tint; }
#endif
)";

// The diffuse forward passes: one template, the light and vertex-light keywords defined per variant.
const char* const kDiffuseProgramES3 = R"(#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_WORLDPOS;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform highp vec4 velto_LightmapST;
out mediump vec2 xlv_TEXCOORD1;
#endif
#ifndef ADD
)" VELTO_GLSL_SH_UNIFORMS R"(out mediump vec3 xlv_VERTEXLIGHT;
#ifdef VERTEXLIGHT_ON
uniform highp vec4 velto_4LightPosX0;
uniform highp vec4 velto_4LightPosY0;
uniform highp vec4 velto_4LightPosZ0;
uniform mediump vec4 velto_4LightAtten0;
uniform mediump vec4 velto_LightColor0;
uniform mediump vec4 velto_LightColor1;
uniform mediump vec4 velto_LightColor2;
uniform mediump vec4 velto_LightColor3;
#endif
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    highp vec3 p = (_Object2World * _glesVertex).xyz;
    xlv_NORMAL = n;
    xlv_WORLDPOS = p;
#ifdef LIGHTMAP_ON
    xlv_TEXCOORD1 = _glesMultiTexCoord1.xy * velto_LightmapST.xy + velto_LightmapST.zw;
#endif
#ifndef ADD
    // Ambient and the lights folded into spherical harmonics, evaluated at the normal.
)" VELTO_GLSL_SH_EVALUATE R"(    xlv_VERTEXLIGHT = sh;
#ifdef VERTEXLIGHT_ON
    // Four point lights per vertex; their colours come doubled already.
    highp vec4 dx = velto_4LightPosX0 - p.x;
    highp vec4 dy = velto_4LightPosY0 - p.y;
    highp vec4 dz = velto_4LightPosZ0 - p.z;
    highp vec4 lenSq = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
    vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(lenSq));
    vec4 atten = 1.0 / (1.0 + lenSq * velto_4LightAtten0);
    vec4 d = ndotl * atten;
    xlv_VERTEXLIGHT += velto_LightColor0.rgb * d.x + velto_LightColor1.rgb * d.y + velto_LightColor2.rgb * d.z +
                       velto_LightColor3.rgb * d.w;
#endif
#endif
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform mediump vec4 _Color;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_WORLDPOS;
out mediump vec4 _glesFragColor;
#ifdef ADD
#if defined(POINT) || defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 _LightMatrix0;
#endif
#if defined(POINT) || defined(SPOT) || defined(POINT_COOKIE)
uniform sampler2D _LightTextureB0;
#endif
#ifdef SPOT
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef DIRECTIONAL_COOKIE
uniform sampler2D _LightTexture0;
#endif
#else
in mediump vec3 xlv_VERTEXLIGHT;
#endif
#ifdef LIGHTMAP_ON
uniform sampler2D velto_Lightmap;
in mediump vec2 xlv_TEXCOORD1;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
)" VELTO_GLSL_SHADOW_OFFSETS R"(#endif
#ifdef SHADOWS_SCREEN
uniform highp vec4 velto_ShadowFadeCenterAndType;
uniform highp mat4 velto_MatrixV;
#endif
)" VELTO_GLSL_MAP_SHADOW_ATTENUATION R"(#ifdef SHADOWS_CUBE
)" VELTO_GLSL_CUBE_SHADOW_TAP("texture") R"(mediump float ShadowAttenuation(highp vec3 worldPos)
{
    highp vec3 v = worldPos - _LightPositionRange.xyz;
    highp float mine = length(v) * _LightPositionRange.w * 0.97;
#if __VERSION__ >= 300 || defined(GL_OES_standard_derivatives)
    highp vec3 receiverNormal = cross(dFdx(worldPos), dFdy(worldPos));
#else
    highp vec3 receiverNormal = vec3(0.0);
#endif
)" VELTO_GLSL_CUBE_SHADOW_TAPS R"(    return mix(_LightShadowData.x, 1.0, s);
}
#endif
void main()
{
    mediump vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    mediump vec3 n = normalize(xlv_NORMAL);
#ifdef ADD
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
    highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - xlv_WORLDPOS);
#endif
    mediump float atten = 1.0;
#if defined(POINT) || defined(POINT_COOKIE)
    highp vec3 lp = (_LightMatrix0 * vec4(xlv_WORLDPOS, 1.0)).xyz;
    atten = texture(_LightTextureB0, vec2(dot(lp, lp))).a;
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, lp).a;
#endif
#ifdef SPOT
    highp vec4 sp = _LightMatrix0 * vec4(xlv_WORLDPOS, 1.0);
    atten = float(sp.z > 0.0) * texture(_LightTexture0, sp.xy / sp.w + 0.5).a *
            texture(_LightTextureB0, vec2(dot(sp.xyz, sp.xyz))).a;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(xlv_WORLDPOS, 1.0)).xy).a;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    atten *= ShadowAttenuation(xlv_WORLDPOS);
#endif
    mediump float ndotl = max(0.0, dot(n, toLight));
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten * 2.0), 0.0);
#elif defined(LIGHTMAP_ON)
    // Baked light in place of the lights, doubled as the vertex-lit lightmap passes double it.
    _glesFragColor = vec4(albedo.rgb * texture(velto_Lightmap, xlv_TEXCOORD1).rgb * 2.0, albedo.a);
#else
    mediump float ndotl = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#ifdef SHADOWS_SCREEN
    ndotl *= ShadowAttenuation(xlv_WORLDPOS);
#endif
    _glesFragColor = vec4(albedo.rgb * (_LightColor0.rgb * (ndotl * 2.0) + xlv_VERTEXLIGHT), albedo.a);
#endif
}
#endif
)";

// Light pre-pass base: the world normal into the normals buffer (n * 0.5 + 0.5, alpha 1).
const char* const kDiffusePrePassBaseES3 = R"(!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 xlv_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_NORMAL = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
#version 300 es
in mediump vec3 xlv_NORMAL;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(normalize(xlv_NORMAL) * 0.5 + 0.5, 1.0); }
#endif
)";

// Light pre-pass final: albedo times (the light buffer's light + ambient and probes in spherical harmonics).
// The LDR buffer holds exp2(-light); the HDR one the light itself.
const char* const kDiffusePrePassFinalES3 = R"(#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _MainTex_ST;
)" VELTO_GLSL_SH_UNIFORMS R"(out mediump vec2 xlv_TEXCOORD0;
out highp vec4 xlv_SCREEN;
out mediump vec3 xlv_SH;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
)" VELTO_GLSL_SH_EVALUATE R"(    xlv_SH = sh;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _LightBuffer;
uniform mediump vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in highp vec4 xlv_SCREEN;
in mediump vec3 xlv_SH;
out mediump vec4 _glesFragColor;
void main()
{
    mediump vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    highp vec3 light = texture(_LightBuffer, uv).rgb;
#ifndef HDR_LIGHT_PREPASS_ON
    light = -log2(max(light, vec3(0.0001)));
#endif
    _glesFragColor = vec4(albedo.rgb * (light + xlv_SH), albedo.a);
}
#endif
)";

// The final pass exists as a template without header and version line, and this adds both. It does
// by hand what ProgramVariant does for a list of defines, so a change to how preambles are placed
// has to be made in both functions.
std::string DiffusePrePassFinal(bool hdr)
{
    std::string text = "!!GLES3\n";
    text.append(kDiffusePrePassFinalES3);
    // The define reaches both stages, though only the fragment stage tests it. Without it the
    // light buffer is decoded as -log2(value): 0.5 gives a light of 1 and 0.25 gives 2. The floor
    // of 0.0001 keeps the logarithm finite and caps the decoded light at about 13.3.
    const std::string preamble = std::string("#version 300 es\n") + (hdr ? "#define HDR_LIGHT_PREPASS_ON 1\n" : "");
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        const size_t at = text.find(stage);
        // The text goes in after the marker line, not before it, so that the version directive
        // becomes the first line of the stage's own source.
        text.insert(at + std::strlen(stage), preamble);
    }
    return text;
}

// The screen-space shadow blur: the eight taps around the pixel and their mirror images averaged with it (the
// mirrored ones halve the gaps between the copies of an edge that the taps make, so the penumbra ramps rather
// than steps). A tap whose view depth lies further from the pixel's than the tolerance (0.2 units, and 4 x the
// softness fade units at the far plane, in proportion to the pixel's depth) shows another surface, and one on
// a face turned from the light (alpha 0) carries a term no light uses: both are left out, so a lit face keeps
// its light beside a shadowed floor behind it and a floor keeps its own beside a shadowed object.
const char* const kShadowBlurProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_TEXCOORD0 R"(#ifdef FRAGMENT
)" VELTO_GLSL_BLUR_UNIFORMS R"(varying mediump vec2 xlv_TEXCOORD0;
)" VELTO_GLSL_BLUR_TURN R"(void main()
{
    mediump vec4 centre = texture2D(_MainTex, xlv_TEXCOORD0);
    highp float depth = CollectedDepth(centre);
    highp float tolerance = velto_ShadowBlurParams.x + velto_ShadowBlurParams.y * depth;
    mediump float sum = centre.r;
    mediump float weight = 1.0;
    mediump vec2 offsets[8];
    offsets[0] = _BlurOffsets0.xy; offsets[1] = _BlurOffsets1.xy; offsets[2] = _BlurOffsets2.xy;
    offsets[3] = _BlurOffsets3.xy; offsets[4] = _BlurOffsets4.xy; offsets[5] = _BlurOffsets5.xy;
    offsets[6] = _BlurOffsets6.xy; offsets[7] = _BlurOffsets7.xy;
    for (int i = 0; i < 16; ++i)
    {
        mediump vec2 offset = Turn(offsets[i / 2]) * (i - i / 2 * 2 == 0 ? 1.0 : -1.0);
        mediump vec4 tap = texture2D(_MainTex, xlv_TEXCOORD0 + offset);
        mediump float w = abs(CollectedDepth(tap) - depth) <= tolerance && tap.a > 0.5 ? 1.0 : 0.0;
        sum += tap.r * w;
        weight += w;
    }
    gl_FragColor = vec4(sum / weight);
}
#endif
)";

// The 1.00 text fills its offsets by assignment and finds odd steps with i - i / 2 * 2, because ES
// 1.00 has neither array constructors nor the % operator. Both take the same sixteen taps: i = 4
// reads offsets[2] as it is and i = 5 reads it mirrored. The weight starts at 1 for the centre
// pixel, so the division is defined even when the depth and alpha tests reject all the taps. A
// change to one text has to be repeated in the other.
const char* const kShadowBlurProgramES3 = R"(!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
)" VELTO_GLSL_BLUR_UNIFORMS R"(in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
)" VELTO_GLSL_BLUR_TURN R"(void main()
{
    mediump vec2 offsets[8] = vec2[8](_BlurOffsets0.xy, _BlurOffsets1.xy, _BlurOffsets2.xy, _BlurOffsets3.xy,
                                      _BlurOffsets4.xy, _BlurOffsets5.xy, _BlurOffsets6.xy, _BlurOffsets7.xy);
    mediump vec4 centre = texture(_MainTex, xlv_TEXCOORD0);
    highp float depth = CollectedDepth(centre);
    highp float tolerance = velto_ShadowBlurParams.x + velto_ShadowBlurParams.y * depth;
    mediump float sum = centre.r;
    mediump float weight = 1.0;
    for (int i = 0; i < 16; ++i)
    {
        mediump vec4 tap = texture(_MainTex, xlv_TEXCOORD0 + Turn(offsets[i / 2]) * (i % 2 == 0 ? 1.0 : -1.0));
        mediump float w = abs(CollectedDepth(tap) - depth) <= tolerance && tap.a > 0.5 ? 1.0 : 0.0;
        sum += tap.r * w;
        weight += w;
    }
    _glesFragColor = vec4(sum / weight);
}
#endif
)";

// A blur program with ROTATED defined in both stages.
std::string RotatedBlurProgram(const char* program)
{
    // Works on a copy, so the plain program stays available. GetShadowScreenBlurShaderText and
    // GetLightingProgramTexts both come here, which keeps the rotated programs they hand out
    // identical.
    std::string text(program);
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        size_t at = text.find(stage) + std::strlen(stage);
        // The version line, where there is one, must stay first.
        if (text.compare(at, 8, "#version") == 0)
            at = text.find('\n', at) + 1;
        // With a version line the define lands on the line after it; without one it lands directly
        // after the stage marker. Either way it precedes the stage's declarations and functions,
        // so all of them can test it.
        text.insert(at, "#define ROTATED 1\n");
    }
    return text;
}

// The shadow-caster pass: depth maps keep the rasterised depth pushed back by the bias; cube maps of point
// lights store distance / range packed into the four colour bytes.
const char* const kShadowCasterProgramES3 = R"(#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velto_LightShadowBias;
out highp vec3 xlv_WORLDPOS;
void main()
{
    highp vec4 clip = glstate_matrix_mvp * _glesVertex;
#ifndef SHADOWS_CUBE
    // Directional maps (y = 1) take the bias in clip units; spot maps a share of w.
    clip.z += velto_LightShadowBias.y > 0.5 ? velto_LightShadowBias.x : velto_LightShadowBias.x * 0.05 * clip.w;
#endif
    gl_Position = clip;
    xlv_WORLDPOS = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
in highp vec3 xlv_WORLDPOS;
out highp vec4 _glesFragColor;
void main()
{
#ifdef SHADOWS_CUBE
    highp float d = min(length(xlv_WORLDPOS - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    enc -= enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    _glesFragColor = enc;
#else
    _glesFragColor = vec4(0.0);
#endif
}
#endif
)";

// Each stage's block opens with the version and the variant's defines, as the other programs do.
std::string ProgramVariant(const char* program, const std::vector<const char*>& defines)
{
    // The same preamble serves both stages. For the defines ADD and SPOT it reads "#version 300
    // es", "#define ADD 1", "#define SPOT 1", one to a line; an empty list leaves the version line
    // alone.
    std::string preamble = "#version 300 es\n";
    for (const char* name : defines)
        preamble += std::string("#define ") + name + " 1\n";
    // The header is added here, so the template must not bring one of its own, nor a version line.
    // A complete program such as kDiffusePrePassBaseES3 has to be stripped of both first.
    std::string text = "!!GLES3\n";
    text.append(program);
    // The newline in each marker matters: the diffuse template also contains "#ifdef
    // VERTEXLIGHT_ON", which a search for a bare "#ifdef VERTEX" could match. Only the first
    // occurrence is used, so a template must hold each stage exactly once, and both stages must be
    // there.
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        const size_t at = text.find(stage);
        text.insert(at + std::strlen(stage), preamble);
    }
    return text;
}

// The names in the list are the ones the template tests. ADD chooses between the additive light
// and the base lighting, LIGHTMAP_ON puts baked light in place of the main light, and the light
// and shadow names pick attenuation code. With an empty list the result is one directional light
// plus spherical harmonics, without shadows.
std::string DiffuseVariant(const std::vector<const char*>& defines)
{
    return ProgramVariant(kDiffuseProgramES3, defines);
}

bool HasDefine(const std::vector<const char*>& defines, const char* name)
{
    // Compares characters rather than pointers, since equal string literals need not share an
    // address.
    for (const char* d : defines)
        if (std::strcmp(d, name) == 0)
            return true;
    return false;
}

// The search resumes behind the inserted text, so a replacement that contains the searched string
// is not replaced again and the loop ends. The searched string must not be empty: it would be
// found at every position and the loop would never finish.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The GLSL ES 1.00 form of a 3.00 template variant: attributes and varyings for ins and outs, the
// fragment colour built in, the 1.00 texture functions, a default float precision for the fragment
// stage. Variants that sample with comparison have no 1.00 form (Mesa's 2.0 context has no shadow
// samplers).
std::string ProgramVariantES2(const char* program, const std::vector<const char*>& defines)
{
    // Starts from the finished 3.00 variant, so the defines are already in both stages, and then
    // rewrites the text by plain string replacement. The steps below depend on how the templates
    // are spelled: in and out declarations must begin at the start of a line, with a single space
    // after the word.
    std::string text = ProgramVariant(program, defines);
    ReplaceAll(text, "!!GLES3\n", "!!GLES\n");
    // A stage without a version line is ES 1.00, and __VERSION__ is then 100. The cube shadow code
    // therefore computes its receiver normal only if GL_OES_standard_derivatives is defined, and
    // otherwise uses a zero vector.
    ReplaceAll(text, "#version 300 es\n", "");
    const size_t fragment = text.find("#ifdef FRAGMENT\n");
    // The stages are split because the same word means different things in them: in is an
    // attribute for the vertex stage but a varying for the fragment stage, and out is a varying in
    // the first but the final colour in the second. The header stays with the vertex half.
    std::string vertex = text.substr(0, fragment), pixel = text.substr(fragment);
    // The leading newline limits the match to declarations, so an "in " inside an expression, a
    // comment or a parameter list is left alone.
    ReplaceAll(vertex, "\nin ", "\nattribute ");
    ReplaceAll(vertex, "\nout ", "\nvarying ");
    ReplaceAll(pixel, "\nin ", "\nvarying ");
    // The declaration has to go before the name is replaced below. Otherwise it would turn into a
    // declaration of gl_FragColor, which is built in and may not be declared again. Two spellings
    // are needed because the shadow caster writes highp and the other templates mediump; a
    // template with a third spelling needs an entry here.
    for (const char* colour : {"\nout mediump vec4 _glesFragColor;", "\nout highp vec4 _glesFragColor;"})
        ReplaceAll(pixel, colour, "");
    ReplaceAll(pixel, "_glesFragColor", "gl_FragColor");
    // The cube lookups are recognised by their exact arguments, v for the shadow cube and lp for
    // the point cookie, and must be converted before the general replacement further down, which
    // makes everything left a 2D lookup. Renaming either variable in the template without changing
    // it here would sample a cube map with texture2D, and the program would not compile.
    ReplaceAll(pixel, "texture(_ShadowMapTexture, v)", "textureCube(_ShadowMapTexture, v)");
    ReplaceAll(pixel, "texture(_LightTexture0, lp)", "textureCube(_LightTexture0, lp)");
    // Text converted above is not touched again, because neither "textureCube(" nor "texture2D("
    // contains "texture(".
    ReplaceAll(pixel, "texture(", "texture2D(");
    const std::string stage = "#ifdef FRAGMENT\n";
    // The fragment half begins with its marker, so the marker's length is the position right
    // behind it. The extension macro stands before the precision statement because an extension
    // directive must precede all text that is not preprocessor text. The variant's defines follow
    // after both.
    pixel.insert(stage.size(), VELTO_GLSL_DERIVATIVES_EXTENSION "precision highp float;\n");
    return vertex + pixel;
}

// The pre-pass programs for OpenGL ES 2 devices, so the diffuse sub-shader keeps a program for every pass
// there too.
std::string DiffusePrePassBaseES2()
{
    std::string program = kDiffusePrePassBaseES3;
    // Unlike the other templates, this text is a complete program. ProgramVariant adds a header
    // again, so without this step the result would open with one header and carry a second one
    // behind it.
    ReplaceAll(program, "!!GLES3\n", "");
    ReplaceAll(program, "#version 300 es\n", "");
    return ProgramVariantES2(program.c_str(), {});
}

std::string DiffusePrePassFinalES2(bool hdr)
{
    // Takes the template as it stands, because it has neither a header nor version lines. The same
    // define as in the 3.00 form selects the decoding of the light buffer, so both languages read
    // a given buffer alike.
    return hdr ? ProgramVariantES2(kDiffusePrePassFinalES3, {"HDR_LIGHT_PREPASS_ON"})
               : ProgramVariantES2(kDiffusePrePassFinalES3, {});
}

// Shadow keyword sets the receiving variants are made for: the main light's (screen space: the map itself
// on devices without collection), spot lights' depth maps and point lights' cube maps.
const std::vector<std::vector<const char*>>& ScreenShadowSets()
{
    // Each set serves twice: as the keywords that select a variant and as the defines that build
    // it. The three sets with SHADOWS_NATIVE get no 1.00 program, which leaves SHADOWS_OFF and
    // plain SHADOWS_SCREEN for ES 2 devices.
    static const std::vector<std::vector<const char*>> s_Sets = {
        {"SHADOWS_OFF"}, {"SHADOWS_SCREEN"}, {"SHADOWS_SCREEN", "SHADOWS_NATIVE"},
        {"SHADOWS_SCREEN", "SHADOWS_NATIVE", "SHADOWS_SOFT"}, {"SHADOWS_SCREEN", "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"}};
    return s_Sets;
}
const std::vector<std::vector<const char*>>& AddShadowSets(const char* light)
{
    static const std::vector<std::vector<const char*>> s_Off = {{"SHADOWS_OFF"}};
    static const std::vector<std::vector<const char*>> s_Spot = {
        {"SHADOWS_OFF"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_NATIVE"},
        {"SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SOFT"}};
    static const std::vector<std::vector<const char*>> s_Point = {{"SHADOWS_OFF"}, {"SHADOWS_CUBE"},
                                                                   {"SHADOWS_CUBE", "SHADOWS_SOFT"}};
    // Turned into a string so that the comparisons below look at characters and not at pointers.
    const std::string name(light);
    if (name == "SPOT")
        return s_Spot;
    if (name == "POINT")
        return s_Point;
    // An additive directional light uses the same shadow sets as the main light, so a set added
    // for the base pass also adds a variant to the additive pass.
    if (name == "DIRECTIONAL")
        return ScreenShadowSets();
    // Reached by POINT_COOKIE and DIRECTIONAL_COOKIE, which have only an unshadowed variant, and
    // by any name not listed above.
    return s_Off;
}

// One variant, described for its two readers. The keywords are quoted names separated by spaces,
// ready for the shader text; the defines are what the GLSL tests. The two lists differ on purpose:
// DIRECTIONAL in the base pass, LIGHTMAP_OFF and SHADOWS_OFF are keywords without a define.
struct DiffuseVariantEntry
{
    std::string keywords;
    // Holds bare pointers, so the names must live as long as the entries. They come from string
    // literals, which last for the whole run; the characters of a temporary string must not be
    // stored here.
    std::vector<const char*> defines;
};

// Base (with and without vertex lights) per shadow set, then the add variants per light keyword and
// shadow set.
std::vector<DiffuseVariantEntry> MakeDiffuseVariantEntries(bool add)
{
    // Puts a space in front of each name, so the result can be appended directly to keywords
    // already written. SHADOWS_DEPTH and SHADOWS_NATIVE become two quoted names, each with its
    // leading space.
    auto quoted = [](const std::vector<const char*>& names) {
        std::string out;
        for (const char* n : names)
            out += std::string(" \"") + n + "\"";
        return out;
    };
    std::vector<DiffuseVariantEntry> entries;
    if (!add)
    {
        // Two rounds over five shadow sets give ten entries, and the lightmapped one after the
        // loops makes eleven. The five without vertex lights come first.
        for (const bool vertexLights : {false, true})
            for (const std::vector<const char*>& set : ScreenShadowSets())
            {
                DiffuseVariantEntry e;
                // For the second round and the set SHADOWS_SCREEN, the keywords become
                // DIRECTIONAL, LIGHTMAP_OFF, SHADOWS_SCREEN and VERTEXLIGHT_ON, each quoted, while
                // the defines are only VERTEXLIGHT_ON and SHADOWS_SCREEN.
                e.keywords = "\"DIRECTIONAL\" \"LIGHTMAP_OFF\"" + quoted(set);
                if (vertexLights)
                {
                    e.keywords += " \"VERTEXLIGHT_ON\"";
                    e.defines.push_back("VERTEXLIGHT_ON");
                }
                // SHADOWS_OFF stands for the absence of the other shadow names, so it selects a
                // variant but defines nothing.
                for (const char* k : set)
                    if (std::string(k) != "SHADOWS_OFF")
                        e.defines.push_back(k);
                entries.push_back(e);
            }
        // A single entry is enough: the LIGHTMAP_ON branch of the fragment stage reads neither the
        // main light nor its shadow, so shadow sets would only produce programs with the same
        // picture.
        DiffuseVariantEntry lightmapped;
        lightmapped.keywords = "\"DIRECTIONAL\" \"LIGHTMAP_ON\" \"DIRLIGHTMAP_OFF\" \"SHADOWS_OFF\"";
        lightmapped.defines = {"LIGHTMAP_ON"};
        entries.push_back(lightmapped);
        return entries;
    }
    // Gives fourteen entries: three for POINT, five for DIRECTIONAL, four for SPOT and one for
    // each of the two cookie kinds.
    for (const char* light : {"POINT", "DIRECTIONAL", "SPOT", "POINT_COOKIE", "DIRECTIONAL_COOKIE"})
        for (const std::vector<const char*>& set : AddShadowSets(light))
        {
            DiffuseVariantEntry e;
            e.keywords = std::string("\"") + light + "\"" + quoted(set);
            // ADD removes the spherical harmonics and vertex lights, which the base pass has
            // already added once per object. The light's name is keyword and define at once and
            // picks the attenuation: POINT looks up the falloff by the squared distance in light
            // space, while DIRECTIONAL has none.
            e.defines = {"ADD", light};
            for (const char* k : set)
                if (std::string(k) != "SHADOWS_OFF")
                    e.defines.push_back(k);
            entries.push_back(e);
        }
    return entries;
}

// Base (with and without vertex lights) per shadow set, then the add variants per light keyword and
// shadow set.
const std::vector<DiffuseVariantEntry>& DiffuseVariantEntries(bool add)
{
    // Both lists are built on the first call, whichever one is asked for, and then stay unchanged.
    // The references handed out therefore remain valid for the rest of the run.
    static const std::vector<DiffuseVariantEntry> s_Base = MakeDiffuseVariantEntries(false);
    static const std::vector<DiffuseVariantEntry> s_Add = MakeDiffuseVariantEntries(true);
    return add ? s_Add : s_Base;
}

// The caster variants: depth maps (directional and spot) and the distance cube of point lights.
const std::vector<std::vector<const char*>>& ShadowCasterVariantDefines()
{
    // The empty set is the depth map form, whose colour output is 0 because only depth counts. The
    // cube form clamps distance / range to 0.999, since fract would turn 1.0 into 0 and make the
    // farthest point the nearest. At half the range the four bytes hold about 0.498, 0.498, 0.498
    // and 0.5. GetDiffuseShaderText writes these variants out itself, so a new one belongs in both
    // places.
    static const std::vector<std::vector<const char*>> s_Defines = {{}, {"SHADOWS_CUBE"}};
    return s_Defines;
}

// Nothing is escaped, so a program text must not contain a double quote, not even in a comment: it
// would end the quoted string early.
std::string QuotedProgram(const char* program)
{
    return std::string("\"") + program + "\"";
}

// Writes the pair without keywords, for passes that have a single variant. The argument order is
// ES 2 first, then ES 3; both are plain strings, so a swap would compile unnoticed.
std::string ProgramBlock(const char* es2, const char* es3)
{
    return "  Program \"vp\" {\n    SubProgram \"gles \" { " + QuotedProgram(es2) + " }\n    SubProgram \"gles3 \" { " +
           QuotedProgram(es3) + " }\n  }\n";
}
} // namespace

// Must match the name in the first line of the text below, where it is spelled out a second time.
const char* const kHaloShaderName = "Hidden/Internal-Halo";

const std::string& GetHaloShaderText()
{
    // The fog colour is black because the pass adds to the scene: with the scene's fog colour, a
    // distant halo would add that colour on top of pixels that already have it. Depth is not
    // written, so a halo hides nothing drawn after it.
    static const std::string s_Text =
        std::string("Shader \"Hidden/Internal-Halo\" {\n"
                    "SubShader { Tags { \"Queue\" = \"Transparent\" \"ForceNoShadowCasting\" = \"True\" }\n"
                    "  Pass { Cull Off ZWrite Off Lighting Off Fog { Color (0,0,0,0) } Blend One One\n"
                    "  BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n") +
        ProgramBlock(kHaloProgramES2, kHaloProgramES3) + "} }\nFallback Off\n}\n";
    return s_Text;
}

const std::string& GetSixSidedSkyboxShaderText()
{
    // The function literal runs once, on the first call, and its result is kept; later calls
    // return the same string.
    static const std::string s_Text = [] {
        std::string text = "Shader \"Test/Skybox6\" {\n"
                           "Properties { _Tint (\"Tint\", Color) = (1,1,1,1) _FrontTex (\"f\", 2D) = \"white\" {}\n"
                           " _BackTex (\"b\", 2D) = \"white\" {} _LeftTex (\"l\", 2D) = \"white\" {}\n"
                           " _RightTex (\"r\", 2D) = \"white\" {} _UpTex (\"u\", 2D) = \"white\" {}\n"
                           " _DownTex (\"d\", 2D) = \"white\" {} }\n"
                           "SubShader { Tags { \"Queue\" = \"Background\" } Cull Off ZWrite Off Fog { Mode Off }\n";
        // Each pass reads its own face texture under the name the program samples.
        for (const char* face : {"_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex", "_DownTex"})
        {
            // Starts each face from a fresh copy, since the loop below consumes the placeholder
            // name.
            std::string pass = ProgramBlock(kFaceProgramES2, kFaceProgramES3);
            // 8 is the length of "_FaceTex". The search may resume at the same position because no
            // face name contains the placeholder. Each pass has four replacements: the declaration
            // and the lookup, in both languages.
            for (size_t at = pass.find("_FaceTex"); at != std::string::npos; at = pass.find("_FaceTex", at))
                pass.replace(at, 8, face);
            // The passes follow the order of the list, so pass 0 draws the front face and pass 5
            // the lower one. Reordering the names changes which pass belongs to which face.
            text += " Pass {\n" + pass + " }\n";
        }
        return text + "} }\n";
    }();
    return s_Text;
}

const std::string& GetCubemapSkyboxShaderText()
{
    // One pass covers the whole sky, because the direction chooses the face of the cube map. The
    // property must stay named _Tex, the name both cube programs sample.
    static const std::string s_Text =
        std::string("Shader \"Test/SkyboxCube\" {\n"
                    "Properties { _Tint (\"Tint\", Color) = (1,1,1,1) _Tex (\"Cubemap\", Cube) = \"white\" {} }\n"
                    "SubShader { Tags { \"Queue\" = \"Background\" } Cull Off ZWrite Off Fog { Mode Off }\n"
                    " Pass {\n") +
        ProgramBlock(kCubeProgramES2, kCubeProgramES3) + " }\n} }\n";
    return s_Text;
}

// Repeated in the first line of the shader text below; the two must stay equal.
const char* const kDiffuseShaderName = "Diffuse";

const std::string& GetDiffuseShaderText()
{
    static const std::string s_Text = [] {
        // Writes one variant under the same keywords for both languages, so a keyword set selects
        // the same lighting on either kind of device.
        auto sub = [](const char* keywords, const std::vector<const char*>& defines) {
            std::string out = "    SubProgram \"gles3 \" { Keywords { " + std::string(keywords) + " } \"" +
                              DiffuseVariant(defines) + "\" }\n";
            // Sets with SHADOWS_NATIVE sample with comparison and have no 1.00 form, so an ES 2
            // device gets no program for those keywords. GetLightingProgramTexts applies the same
            // condition and has to change together with this one.
            if (!HasDefine(defines, "SHADOWS_NATIVE"))
                out += "    SubProgram \"gles \" { Keywords { " + std::string(keywords) + " } \"" +
                       ProgramVariantES2(kDiffuseProgramES3, defines) + "\" }\n";
            return out;
        };
        std::string text = "Shader \"Diffuse\" {\n"
                           "Properties { _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                           " _MainTex (\"Base (RGB)\", 2D) = \"white\" {} }\n"
                           "SubShader { Tags { \"RenderType\" = \"Opaque\" }\n";
        // Fixed-function vertex lighting: doubled, the material colour as both ambient and diffuse.
        text += " Pass { Tags { \"LightMode\" = \"Vertex\" } Material { Diffuse [_Color] Ambient [_Color] } Lighting On\n"
                "  SetTexture [_MainTex] { combine texture * primary double, texture * primary } }\n";
        // Lightmapped: the lightmap in place of the lights (RGBM: its alpha scales it by 8).
        const char* const lightmapPass =
            "  BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal Bind \"texcoord1\", texcoord0\n"
            "   Bind \"texcoord\", texcoord1 }\n"
            "  SetTexture [velto_Lightmap] { matrix [velto_LightmapMatrix] %s }\n"
            "  SetTexture [_MainTex] { constantColor [_Color] combine texture * previous double, texture * constant } }\n";
        // Fills the one %s of the shared text with the first stage's combine. The bindings cross
        // over: the mesh's second coordinate set feeds unit 0, where the lightmap is sampled, and
        // the first set feeds unit 1 for _MainTex. The second stage doubles the product.
        auto lightmap = [&](const char* mode, const char* combine) {
            std::string pass = std::string(" Pass { Tags { \"LightMode\" = \"") + mode + "\" } Lighting Off\n" + lightmapPass;
            pass.replace(pass.find("%s"), 2, combine);
            return pass;
        };
        // The first stage gives lightmap times _Color, and the second multiplies by the texture
        // and doubles. A lightmap texel of 0.5 with a white _Color therefore shows the texture
        // unchanged, as in the LIGHTMAP_ON branch of the forward base program.
        text += lightmap("VertexLM", "constantColor [_Color] combine texture * constant");
        text += lightmap("VertexLMRGBM", "combine texture * texture alpha double");
        text += " Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n  Program \"vp\" {\n";
        // Eleven entries become sixteen sub-programs, because five of them also have a 1.00 form.
        for (const DiffuseVariantEntry& e : DiffuseVariantEntries(false))
            text += sub(e.keywords.c_str(), e.defines);
        text += "  }\n }\n";
        // Each further light is added to what the base pass drew, hence Blend One One without
        // depth writes. The fog colour is black so that fog fades the added light out instead of
        // adding its own colour once per light. The program returns alpha 0, which leaves the
        // target's alpha as the base pass wrote it.
        text += " Pass { Tags { \"LightMode\" = \"ForwardAdd\" \"SHADOWSUPPORT\" = \"true\" } ZWrite Off Blend One One\n"
                "  Fog { Color (0,0,0,0) }\n  Program \"vp\" {\n";
        for (const DiffuseVariantEntry& e : DiffuseVariantEntries(true))
            text += sub(e.keywords.c_str(), e.defines);
        text += "  }\n }\n";
        // The light's bias is constant; the polygon offset adds one depth slope, so that a face at a slant to
        // the light, whose depth changes across a texel by more than the bias, does not shadow itself.
        text += " Pass { Name \"ShadowCaster\" Tags { \"LightMode\" = \"ShadowCaster\" } Fog { Mode Off }\n"
                "  ZWrite On ZTest LEqual Cull Off Offset 1, 1\n  Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { Keywords { \"SHADOWS_DEPTH\" } \"" +
                ProgramVariant(kShadowCasterProgramES3, {}) + "\" }\n"
                "    SubProgram \"gles3 \" { Keywords { \"SHADOWS_CUBE\" } \"" +
                ProgramVariant(kShadowCasterProgramES3, {"SHADOWS_CUBE"}) + "\" }\n"
                "    SubProgram \"gles \" { Keywords { \"SHADOWS_DEPTH\" } \"" +
                ProgramVariantES2(kShadowCasterProgramES3, {}) + "\" }\n"
                "    SubProgram \"gles \" { Keywords { \"SHADOWS_CUBE\" } \"" +
                ProgramVariantES2(kShadowCasterProgramES3, {"SHADOWS_CUBE"}) + "\" }\n  }\n }\n";
        // The light pre-pass: normals in the base pass, the light buffer read in the final pass.
        text += " Pass { Tags { \"LightMode\" = \"PrePassBase\" } Fog { Mode Off }\n  Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { \"" + std::string(kDiffusePrePassBaseES3) + "\" }\n"
                "    SubProgram \"gles \" { \"" + DiffusePrePassBaseES2() + "\" }\n  }\n }\n";
        // The keyword must agree with what the light buffer holds, since the two programs read it
        // differently: a stored 0.5 means a light of 1 to the LDR program and 0.5 to the HDR one.
        text += " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } ZWrite Off\n  Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_OFF\" } \"" +
                DiffusePrePassFinal(false) + "\" }\n"
                "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_ON\" } \"" +
                DiffusePrePassFinal(true) + "\" }\n"
                "    SubProgram \"gles \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_OFF\" } \"" +
                DiffusePrePassFinalES2(false) + "\" }\n"
                "    SubProgram \"gles \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_ON\" } \"" +
                DiffusePrePassFinalES2(true) + "\" }\n  }\n }\n";
        return text + "}\n}\n";
    }();
    return s_Text;
}

const std::string& GetShadowScreenBlurShaderText(bool rotated)
{
    // Builds a whole shader for either form. The define goes into both languages and the shader
    // name changes with it, so the two shaders can be found separately by name.
    auto make = [](bool turn) {
        const std::string es2 = turn ? RotatedBlurProgram(kShadowBlurProgramES2) : std::string(kShadowBlurProgramES2);
        const std::string es3 = turn ? RotatedBlurProgram(kShadowBlurProgramES3) : std::string(kShadowBlurProgramES3);
        return std::string("Shader \"") + (turn ? "Hidden/Shadow-ScreenBlurRotated" : "Hidden/Shadow-ScreenBlur") +
               "\" {\nSubShader { Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n" +
               ProgramBlock(es2.c_str(), es3.c_str()) + "} }\nFallback Off\n}\n";
    };
    // Both texts are made on the first call, whichever is asked for, and returned by reference
    // afterwards without further string work.
    static const std::string s_Plain = make(false);
    static const std::string s_Rotated = make(true);
    return rotated ? s_Rotated : s_Plain;
}

// Collects the GLSL programs one by one, without the shader text around them, and returns copies.
// Nothing ties this list to the shader texts: a program added to a shader has to be added here by
// hand. As it stands the list has 59 entries, 39 of them diffuse variants.
std::vector<std::string> GetLightingProgramTexts()
{
    // The two face programs go in with their placeholder sampler name, which is valid GLSL as it
    // stands; the six renamed copies would differ in nothing else.
    std::vector<std::string> texts = {kHaloProgramES2, kHaloProgramES3, kFaceProgramES2,
                                      kFaceProgramES3, kCubeProgramES2, kCubeProgramES3};
    for (const bool add : {false, true})
        for (const DiffuseVariantEntry& e : DiffuseVariantEntries(add))
        {
            // Uses the same entries and builders as GetDiffuseShaderText, so these texts match the
            // ones inside the shader character for character.
            texts.push_back(DiffuseVariant(e.defines));
            if (!HasDefine(e.defines, "SHADOWS_NATIVE"))
                texts.push_back(ProgramVariantES2(kDiffuseProgramES3, e.defines));
        }
    for (const std::vector<const char*>& defines : ShadowCasterVariantDefines())
    {
        texts.push_back(ProgramVariant(kShadowCasterProgramES3, defines));
        texts.push_back(ProgramVariantES2(kShadowCasterProgramES3, defines));
    }
    for (const char* blur : {kShadowBlurProgramES2, kShadowBlurProgramES3})
    {
        texts.push_back(blur);
        texts.push_back(RotatedBlurProgram(blur));
    }
    // Goes in directly, because this text already has its header and version lines; the final pass
    // has to be assembled first.
    texts.push_back(kDiffusePrePassBaseES3);
    texts.push_back(DiffusePrePassFinal(false));
    texts.push_back(DiffusePrePassFinal(true));
    texts.push_back(DiffusePrePassBaseES2());
    texts.push_back(DiffusePrePassFinalES2(false));
    texts.push_back(DiffusePrePassFinalES2(true));
    return texts;
}
} // namespace builtinshaders
