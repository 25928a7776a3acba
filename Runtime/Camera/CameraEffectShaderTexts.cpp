// Built-in shaders of image filters, depth textures and the light pre-pass (see the header for encodings).
#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/GlslProgramPieces.h"

#include <cstring>

namespace builtinshaders
{
namespace
{
// ---- Programs (GLSL ES 1.00) ----------------------------------------------------------------------------

const char* const kBlitProgram = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_TEXCOORD0 R"(#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0); }
#endif
)";

// Linear 0..1 depth into the colour as well, for devices that cannot sample the depth buffer.
const char* const kDepthProgram = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp float xlv_DEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_DEPTH = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp float xlv_DEPTH;
void main()
{
    highp float d = clamp(xlv_DEPTH, 0.0, 1.0);
    highp vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    enc -= enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    gl_FragColor = d >= 1.0 ? vec4(1.0) : enc;
}
#endif
)";

// View-space normal and linear depth packed into one colour. The normal goes through the inverse
// transpose, so a scaled object keeps its normals upright on the surface, and w = 0 leaves
// translation out. A normal facing the camera, (0, 0, 1), gives 0.5, 0.5. Depth is the view
// distance times 1 / far, split into a floor and a remainder: 0.5 * 255 = 127.5 stores 127 / 255
// in blue and 0.5 in alpha, and 127 / 255 + 0.5 / 255 reads back as 0.5.
const char* const kDepthNormalsProgram = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_NORMALDEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_NORMALDEPTH.xyz = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
    xlv_NORMALDEPTH.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_NORMALDEPTH;
void main()
{
    highp vec3 n = normalize(xlv_NORMALDEPTH.xyz);
    highp vec2 enc = n.xy / (n.z + 1.0) * 0.5 + 0.5;
    highp float d = clamp(xlv_NORMALDEPTH.w, 0.0, 1.0);
    highp float hi = floor(d * 255.0) / 255.0;
    gl_FragColor = vec4(enc, hi, fract(d * 255.0));
}
#endif
)";

// The pre-pass depth (the raw depth buffer) and world normals turned into the depth-and-normals encoding.
const char* const kCombineProgram = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_TEXCOORD0 R"(#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _WorldToCamera;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    highp float raw = texture2D(_CameraDepthTexture, xlv_TEXCOORD0).r;
    highp float d = clamp(1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y), 0.0, 1.0);
    highp vec3 world = texture2D(_CameraNormalsTexture, xlv_TEXCOORD0).rgb * 2.0 - 1.0;
    // The camera's own axes look down +z; view space looks down -z.
    highp vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    highp vec2 enc = n.xy / (n.z + 1.0) * 0.5 + 0.5;
    highp float hi = floor(d * 255.0) / 255.0;
    gl_FragColor = raw >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(enc, hi, fract(d * 255.0));
}
#endif
)";

// One light volume: position from the depth buffer along the view ray, the normal from the normals
// buffer, the light's falloff (and cookie for spot lights). The ray comes in as the camera-space point of
// the vertex (mesh volumes) or of the near-plane corner (screen quads, in the normal).
const char* const kLightingProgram = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz;
    // The quad's normals are camera points looking down +z; view space looks down -z.
    xlv_RAY = mix(viewPos, _glesNormal * vec3(1.0, 1.0, -1.0), _LightAsQuad);
}
#endif
#ifdef FRAGMENT
)" VELTO_GLSL_DERIVATIVES_EXTENSION R"(uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform sampler2D _LightTexture0;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 velto_ShadowFadeCenterAndType;
#endif
#ifdef SHADOWS_SCREEN
// The collected screen-space shadows: 1 lit, 0 in shadow.
uniform highp sampler2D _ShadowMapTexture;
mediump float PrePassShadow(highp vec3 worldPos, highp vec3 stepX, highp vec3 stepY, highp vec2 uv)
{
    return texture2D(_ShadowMapTexture, uv).r;
}
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 _World2Shadow;
)" VELTO_GLSL_SHADOW_OFFSETS VELTO_GLSL_SHADOW_MAP_SAMPLER VELTO_GLSL_SOFT_TAP_SLOPE R"(highp vec3 ShadowCoord(highp vec3 worldPos)
{
    highp vec4 sc = _World2Shadow * vec4(worldPos, 1.0);
    return sc.xyz / sc.w;
}
// `stepX`, `stepY`: the world steps to the neighbouring pixels on the pixel's own surface.
mediump float PrePassShadow(highp vec3 worldPos, highp vec3 stepX, highp vec3 stepY, highp vec2 uv)
{
    highp vec3 sc = ShadowCoord(worldPos);
    highp vec3 shadowDx = ShadowCoord(worldPos + stepX) - sc, shadowDy = ShadowCoord(worldPos + stepY) - sc;
)" VELTO_GLSL_SHADOW_MAP_TAPS R"(    return s;
}
#endif
#ifdef SHADOWS_CUBE
)" VELTO_GLSL_SHADOW_OFFSETS VELTO_GLSL_CUBE_SHADOW_TAP("textureCube") R"(mediump float PrePassShadow(highp vec3 worldPos, highp vec3 stepX, highp vec3 stepY, highp vec2 uv)
{
    highp vec3 v = worldPos - _LightPositionRange.xyz;
    highp float mine = length(v) * _LightPositionRange.w * 0.97;
    highp vec3 receiverNormal = cross(stepX, stepY);
)" VELTO_GLSL_CUBE_SHADOW_TAPS R"(    return s;
}
#endif
// The world position read back from the depth buffer at the screen point `uv`, along the view-space ray `ray`
// to the far plane.
highp vec3 WorldAt(highp vec2 uv, highp vec3 ray)
{
    highp float d = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    highp vec3 viewPos = ray * d;
    return (_CameraToWorld * vec4(viewPos.xy, -viewPos.z, 1.0)).xyz;
}
)" VELTO_GLSL_NEIGHBOUR_STEP R"(void main()
{
    highp vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
    highp float raw = texture2D(_CameraDepthTexture, uv).r;
    highp float d = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
    highp vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    highp vec3 viewPos = ray * d;
    highp vec3 worldPos = (_CameraToWorld * vec4(viewPos.xy, -viewPos.z, 1.0)).xyz;
    mediump vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    mediump float atten = 1.0;
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    highp vec3 toLight = -_LightDir.xyz;
#else
    highp vec3 toLight = _LightPos.xyz - worldPos;
    atten = texture2D(_LightTextureB0, vec2(dot(toLight, toLight) * _LightPos.w)).a;
    toLight = normalize(toLight);
#endif
#ifdef SPOT
    highp vec4 sp = _LightMatrix0 * vec4(worldPos, 1.0);
    atten *= float(sp.w < 0.0) * texture2D(_LightTexture0, sp.xy / sp.w).a;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    // Shadows fade out over the last fifth of the shadow distance (z, w of _LightShadowData), measured
    // from the shadow sphere's centre (stable fit) or along the view.
#ifdef SHADOWS_SOFT
)" VELTO_GLSL_NEIGHBOUR_STEPS R"(#else
    highp vec3 stepX = vec3(0.0), stepY = vec3(0.0);
#endif
    mediump float s = PrePassShadow(worldPos, stepX, stepY, uv);
    highp float fadeDistance = velto_ShadowFadeCenterAndType.w > 0.5
                                   ? distance(worldPos, velto_ShadowFadeCenterAndType.xyz) : -viewPos.z;
    s = max(s, clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
    atten *= mix(_LightShadowData.x, 1.0, s);
#endif
    mediump vec3 light = _LightColor.rgb * (max(0.0, dot(n, toLight)) * atten);
#ifdef HDR
    gl_FragColor = vec4(light, 0.0);
#else
    gl_FragColor = vec4(exp2(-light), 1.0);
#endif
}
#endif
)";

// A directional light's shadow map collected into screen space: each pixel's position from the camera's
// depth along the ray to the far plane (the quad's normal, camera space looking down +z), compared with the
// map. Red 1 lit, 0 in shadow (strength and fade are applied when the light is drawn); green and blue the
// view depth as a share of the far plane, high byte and low, so that the blur keeps to one surface; alpha 0 on
// faces turned from the light.
const char* const kCollectShadowsProgram = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
)" VELTO_GLSL_DERIVATIVES_EXTENSION R"(uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform highp vec4 _LightDir;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
)" VELTO_GLSL_SHADOW_OFFSETS VELTO_GLSL_SHADOW_MAP_SAMPLER VELTO_GLSL_SOFT_TAP_SLOPE R"(varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
highp vec3 WorldAt(highp vec2 uv, highp vec3 ray)
{
    highp float d = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
    return (_CameraToWorld * vec4(ray * d, 1.0)).xyz;
}
highp vec3 ShadowCoord(highp vec3 worldPos)
{
    highp vec4 sc = _World2Shadow * vec4(worldPos, 1.0);
    return sc.xyz / sc.w;
}
)" VELTO_GLSL_NEIGHBOUR_STEP R"(void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
    highp vec3 ray = xlv_RAY;
    highp float raw = texture2D(_CameraDepthTexture, uv).r;
    highp float d = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
    highp vec3 worldPos = (_CameraToWorld * vec4(ray * d, 1.0)).xyz;
    highp vec3 sc = ShadowCoord(worldPos);
#ifdef SHADOWS_SOFT
)" VELTO_GLSL_NEIGHBOUR_STEPS R"(    highp vec3 shadowDx = ShadowCoord(worldPos + stepX) - sc, shadowDy = ShadowCoord(worldPos + stepY) - sc;
#endif
)" VELTO_GLSL_SHADOW_MAP_TAPS R"(    // A face turned from the light takes none of it whatever its term (the lighting's n . l is 0 there): its
    // alpha 0 keeps it out of its neighbours' blur, which would carry its term onto the lit face or the
    // shadowed floor beside it across their shared edge. Only where the base pass wrote a normal (alpha 1).
    mediump vec4 normal = texture2D(_CameraNormalsTexture, uv);
    mediump float turned = normal.a > 0.5 && dot(normal.rgb * 2.0 - 1.0, _LightDir.xyz) > 0.05 ? 1.0 : 0.0;
    highp float share = clamp(d, 0.0, 1.0) * 255.0;
    gl_FragColor = vec4(s, floor(share) / 255.0, fract(share), 1.0 - turned);
}
#endif
)";

// ---- 1.00 to 3.00 -------------------------------------------------------------------------------------

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement may contain the string it
    // replaces: "#ifdef VERTEX\n" is replaced below by itself plus a version line, and a search
    // from `at` alone would find it again forever. `from` must not be empty, since an empty string
    // is found at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Returns the program with one "#define NAME 1" line per name, placed directly behind the opening
// #ifdef of the vertex and of the fragment block. Both blocks get the same lines, so the two
// stages agree on what a variant declares and passes on. {"SPOT", "SHADOWS_DEPTH"} adds "#define
// SPOT 1" and "#define SHADOWS_DEPTH 1"; an empty list leaves the text as it was.
std::string WithDefines(const std::string& program, const std::vector<const char*>& defines)
{
    std::string text = program;
    std::string preamble;
    for (const char* name : defines)
        preamble += std::string("#define ") + name + " 1\n";
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        // The marker is matched with its newline, so the defines start on a line of their own. A
        // stage whose marker is not found gets none, and the other stage is still served.
        const size_t at = text.find(stage);
        if (at != std::string::npos)
            text.insert(at + std::strlen(stage), preamble);
    }
    return text;
}

// Turns a GLSL ES 1.00 program into its 3.00 form by plain text replacement, with no parsing. It
// knows just the constructs replaced below, so a program that starts using another 1.00 construct
// needs its replacement added here. Defines must already be in the text, because the version line
// is put in front of them at the end.
std::string ToES3(const std::string& es2)
{
    std::string text = es2;
    // The halves are handled apart because `varying` means an output in the vertex stage and an
    // input in the fragment stage. The vertex block must come first and the fragment marker must
    // exist: without it the second substr would start past the end and throw.
    const size_t fragment = text.find("#ifdef FRAGMENT");
    std::string vertex = text.substr(0, fragment), frag = text.substr(fragment);
    // The blank after the qualifier is part of the match and of the replacement, so the type that
    // follows stays separate: "attribute vec4 _glesVertex" becomes "in vec4 _glesVertex".
    ReplaceAll(vertex, "attribute ", "in ");
    ReplaceAll(vertex, "varying ", "out ");
    ReplaceAll(frag, "varying ", "in ");
    // GLSL ES 3.00 has one overloaded texture() that picks the lookup by sampler type, so the 2D
    // and the cube call become the same name. This is done in the fragment half alone; a lookup in
    // a vertex stage would stay in its 1.00 spelling.
    ReplaceAll(frag, "texture2D(", "texture(");
    ReplaceAll(frag, "textureCube(", "texture(");
    // 3.00 has no gl_FragColor, so the shader writes to an output of its own, whose declaration is
    // added below right behind the fragment marker.
    ReplaceAll(frag, "gl_FragColor", "_glesFragColor");
    ReplaceAll(vertex, "#ifdef VERTEX\n", "#ifdef VERTEX\n#version 300 es\n");
    ReplaceAll(frag, "#ifdef FRAGMENT\n", "#ifdef FRAGMENT\n#version 300 es\nout mediump vec4 _glesFragColor;\n");
    text = vertex + frag;
    // The newline in the search string ends the header, so exactly "!!GLES" is matched and a text
    // that already says "!!GLES3" stays as it is.
    ReplaceAll(text, "!!GLES\n", "!!GLES3\n");
    // The version line must come first in each stage, ahead of the defines.
    ReplaceAll(text, "#ifdef VERTEX\n#version 300 es\n", "#ifdef VERTEX\n");
    // Taking the version line out here leaves the output declaration directly behind the fragment
    // marker. After the loop below the fragment stage therefore opens with the version, then `out
    // mediump vec4 _glesFragColor;`, then the defines, then the body.
    ReplaceAll(text, "#ifdef FRAGMENT\n#version 300 es\n", "#ifdef FRAGMENT\n");
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        // Both markers have to be present, as the position is used without a test. `find` takes
        // the first one, so a marker must not turn up earlier in the text, such as in a comment.
        const size_t at = text.find(stage);
        text.insert(at + std::strlen(stage), "#version 300 es\n");
    }
    return text;
}

// Wraps a program as the string literal a SubProgram block holds. Nothing is escaped, so a program
// text, its comments included, must not contain a double quote, which would end the literal early.
std::string Quoted(const std::string& program)
{
    return "\"" + program + "\"";
}

// Both generations of one program, with keywords and defines.
std::string SubPrograms(const char* program, const std::vector<const char*>& defines = {},
                        const std::string& keywords = "")
{
    // The defines go in first and the conversion runs on the result. The other way round they
    // would land between the stage marker and #version, which GLSL wants ahead of everything else
    // in the stage.
    const std::string es2 = WithDefines(program, defines);
    const std::string es3WithDefines = ToES3(es2);
    // `keywords` arrives already quoted, so "SPOT" and "SHADOWS_DEPTH" give `Keywords { "SPOT"
    // "SHADOWS_DEPTH" } `. With an empty string the block is left out altogether, which makes the
    // subprogram the one for no keywords.
    const std::string kw = keywords.empty() ? "" : "Keywords { " + keywords + " } ";
    return "    SubProgram \"gles \" { " + kw + Quoted(es2) + " }\n    SubProgram \"gles3 \" { " + kw +
           Quoted(es3WithDefines) + " }\n";
}

// The program block of a shader without variants. One "vp" block is enough for both stages,
// because each GLSL text carries its vertex and its fragment part together.
std::string ProgramBlock(const char* program)
{
    return "  Program \"vp\" {\n" + SubPrograms(program) + "  }\n";
}

// Each light kind unshadowed and with its kind of shadow, hard and soft (directional lights read collected
// screen-space shadows, made soft in the collection, spot lights their map, point lights their cube).
const std::vector<std::vector<const char*>>& LightingVariants()
{
    // This list feeds both the lighting shader and GetCameraEffectProgramTexts, so a set added
    // here reaches both. Each set serves as the defines of a program and as its keywords, so the
    // names must be spelled as the #ifdefs in kLightingProgram spell them. Being a local static,
    // it is built on the first call and the reference stays good afterwards.
    static const std::vector<std::vector<const char*>> s_Variants = {
        {"POINT"},
        {"POINT", "SHADOWS_CUBE"},
        {"POINT", "SHADOWS_CUBE", "SHADOWS_SOFT"},
        {"DIRECTIONAL"},
        {"DIRECTIONAL", "SHADOWS_SCREEN"},
        {"SPOT"},
        {"SPOT", "SHADOWS_DEPTH"},
        {"SPOT", "SHADOWS_DEPTH", "SHADOWS_SOFT"},
        {"SPOT", "SHADOWS_DEPTH", "SHADOWS_NATIVE"},
        {"SPOT", "SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SOFT"},
        {"POINT_COOKIE"},
        {"POINT_COOKIE", "SHADOWS_CUBE"},
        {"POINT_COOKIE", "SHADOWS_CUBE", "SHADOWS_SOFT"},
        {"DIRECTIONAL_COOKIE"},
        {"DIRECTIONAL_COOKIE", "SHADOWS_SCREEN"}};
    return s_Variants;
}

// The sun's map read as depth or compared in the sampler, hard and soft.
const std::vector<std::vector<const char*>>& CollectShadowsVariants()
{
    // The empty set is the hard-edged map read as depth: it adds no defines and no Keywords block.
    // SHADOWS_SOFT switches on the neighbour steps in kCollectShadowsProgram and SHADOWS_NATIVE
    // stands for the compare in the sampler, so the four sets cover both choices independently.
    static const std::vector<std::vector<const char*>> s_Variants = {
        {}, {"SHADOWS_SOFT"}, {"SHADOWS_NATIVE"}, {"SHADOWS_NATIVE", "SHADOWS_SOFT"}};
    return s_Variants;
}

// The keywords of a variant as a Keywords block lists them.
std::string QuotedKeywords(const std::vector<const char*>& names)
{
    // {"SPOT", "SHADOWS_DEPTH"} becomes "SPOT" "SHADOWS_DEPTH", each in quotes with one blank
    // between them. An empty list gives an empty string, which SubPrograms takes as a sign to
    // write no Keywords block.
    std::string keywords;
    for (const char* name : names)
        keywords += std::string(keywords.empty() ? "" : " ") + "\"" + name + "\"";
    return keywords;
}

// The counterpart of ProgramBlock for a program with variants: a single "vp" block holding two
// subprograms for each set, eight in all. The same set is passed as defines and as keywords, so
// the keywords active at draw time pick the text compiled with the matching #ifdefs.
std::string CollectShadowsPrograms()
{
    std::string programs = "  Program \"vp\" {\n";
    for (const std::vector<const char*>& variant : CollectShadowsVariants())
        programs += SubPrograms(kCollectShadowsProgram, variant, QuotedKeywords(variant));
    return programs + "  }\n";
}
} // namespace

// Like the getters below, this joins the text on the first call and then hands out the same string
// by reference, so callers can keep the reference and pay for the joining once.
const std::string& GetBlitCopyShaderText()
{
    // With ZTest Always, Cull Off and ZWrite Off the copy reaches each pixel the quad covers,
    // whatever depth is stored there or way the quad is wound, and leaves the depth buffer alone.
    static const std::string s_Text = "Shader \"Hidden/BlitCopy\" {\n"
                                      "Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
                                      "SubShader { Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n"
                                      "  BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
                                      ProgramBlock(kBlitProgram) + " } }\nFallback Off\n}\n";
    return s_Text;
}

// Camera::UpdateDepthTextures looks this shader up by the name in its first line and draws the
// scene with it as a replacement by the "RenderType" tag, so the name and the tag have to stay in
// step with that code. The pass sets no depth state: the defaults test and write depth, which
// leaves the nearest surface in the texture.
const std::string& GetCameraDepthTextureShaderText()
{
    static const std::string s_Text = "Shader \"Hidden/Camera-DepthTexture\" {\n"
                                      "SubShader { Tags { \"RenderType\" = \"Opaque\" }\n"
                                      " Pass { Fog { Mode Off }\n" +
                                      ProgramBlock(kDepthProgram) + " } }\nFallback Off\n}\n";
    return s_Text;
}

// Built and used like the depth shader above, as the replacement for
// "Hidden/Camera-DepthNormalTexture". Its program also reads vertex normals, so a mesh drawn with
// it needs them to get a meaningful red and green.
const std::string& GetCameraDepthNormalTextureShaderText()
{
    static const std::string s_Text = "Shader \"Hidden/Camera-DepthNormalTexture\" {\n"
                                      "SubShader { Tags { \"RenderType\" = \"Opaque\" }\n"
                                      " Pass { Fog { Mode Off }\n" +
                                      ProgramBlock(kDepthNormalsProgram) + " } }\nFallback Off\n}\n";
    return s_Text;
}

// A full-screen pass that gives a pre-pass camera the same encoding the depth-and-normals shader
// writes. Where the raw depth is 1 nothing was drawn, and the program writes (0.5, 0.5, 1, 1), the
// same value a cleared depth-and-normals texture holds, so a reader cannot tell the two sources
// apart.
const std::string& GetCombineDepthNormalsShaderText()
{
    static const std::string s_Text = "Shader \"Hidden/Internal-CombineDepthNormals\" {\n"
                                      "SubShader { Pass { ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n" +
                                      ProgramBlock(kCombineProgram) + " } }\nFallback Off\n}\n";
    return s_Text;
}

// The text is put together in a lambda because it takes loops: two passes with the fifteen sets of
// LightingVariants in each, in both GLSL generations, so sixty programs. Running it as the
// initializer of a static means this happens once.
const std::string& GetPrePassLightingShaderText()
{
    static const std::string s_Text = [] {
        std::string text = "Shader \"Hidden/Internal-PrePassLighting\" {\n"
                           "Properties { _LightTexture0 (\"\", any) = \"\" {} _LightTextureB0 (\"\", 2D) = \"\" {}\n"
                           " _ShadowMapTexture (\"\", any) = \"\" {} }\n"
                           "SubShader {\n";
        // Pass 0 multiplies exp2(-light) into the LDR buffer; pass 1 adds the light into the HDR one.
        for (int hdr = 0; hdr < 2; ++hdr)
        {
            // Multiplying works for the LDR buffer because exp2(-a) * exp2(-b) = exp2(-(a + b)).
            // Lights of 1 and 2 store 0.5 * 0.25 = 0.125, which is exp2(-3). In the HDR pass the
            // same two add up to 3 directly. The blend must match the output that the HDR define
            // selects in the program.
            text += std::string(" Pass { ZWrite Off Fog { Mode Off } ") +
                    (hdr ? "Blend One One\n" : "Blend DstColor Zero\n") + "  Program \"vp\" {\n";
            for (const std::vector<const char*>& variant : LightingVariants())
            {
                // The variant is copied because the shared list must not change. HDR goes into the
                // defines but not into the keywords, which are still taken from `variant`: the
                // pass decides between LDR and HDR, so no "HDR" keyword has to be set for these
                // subprograms to match.
                std::vector<const char*> defines = variant;
                if (hdr)
                    defines.push_back("HDR");
                text += SubPrograms(kLightingProgram, defines, QuotedKeywords(variant));
            }
            text += "  }\n }\n";
        }
        return text + "}\nFallback Off\n}\n";
    }();
    return s_Text;
}

// Drawn over the whole target with no depth test, as the program finds each pixel's position from
// the depth texture and not from the geometry it is drawn with. No blending is set, so the result
// replaces what was in the target.
const std::string& GetPrePassCollectShadowsShaderText()
{
    static const std::string s_Text = "Shader \"Hidden/Internal-PrePassCollectShadows\" {\n"
                                      "Properties { _ShadowMapTexture (\"\", any) = \"\" {} }\n"
                                      "SubShader { Pass { ZWrite Off ZTest Always Cull Off Fog { Mode Off }\n" +
                                      CollectShadowsPrograms() + " } }\nFallback Off\n}\n";
    return s_Text;
}

// Names are compared exactly, with case, prefix and extension: "Internal-BlitCopy.shader" is
// found, "BlitCopy.shader" is not. The result is a copy and not a reference, since an unknown name
// has to return a string of its own.
std::string GetCameraEffectShaderTextForFile(const std::string& file)
{
    if (file == "Internal-BlitCopy.shader")
        return GetBlitCopyShaderText();
    if (file == "Camera-DepthTexture.shader")
        return GetCameraDepthTextureShaderText();
    if (file == "Camera-DepthNormalTexture.shader")
        return GetCameraDepthNormalTextureShaderText();
    if (file == "Internal-CombineDepthNormals.shader")
        return GetCombineDepthNormalsShaderText();
    if (file == "Internal-PrePassLighting.shader")
        return GetPrePassLightingShaderText();
    if (file == "Internal-PrePassCollectShadows.shader")
        return GetPrePassCollectShadowsShaderText();
    return std::string();
}

// Gives the bare programs, without the shader text and quotes around them, each 1.00 text followed
// by its 3.00 form. That makes 8 plain texts, 8 for the shadow collection and 60 for the lighting,
// 76 in all. Variants are picked up from the shared lists, but a new program constant has to be
// added here by hand.
std::vector<std::string> GetCameraEffectProgramTexts()
{
    std::vector<std::string> texts;
    for (const char* program : {kBlitProgram, kDepthProgram, kDepthNormalsProgram, kCombineProgram})
    {
        texts.push_back(program);
        texts.push_back(ToES3(program));
    }
    for (const std::vector<const char*>& variant : CollectShadowsVariants())
    {
        // The calls and their order are those of SubPrograms, so these are the very texts the
        // shader embeds.
        texts.push_back(WithDefines(kCollectShadowsProgram, variant));
        texts.push_back(ToES3(WithDefines(kCollectShadowsProgram, variant)));
    }
    for (const std::vector<const char*>& variant : LightingVariants())
        for (int hdr = 0; hdr < 2; ++hdr)
        {
            // HDR is added the same way as in GetPrePassLightingShaderText; if the passes there
            // come to use other defines, this loop has to follow.
            std::vector<const char*> defines = variant;
            if (hdr)
                defines.push_back("HDR");
            texts.push_back(WithDefines(kLightingProgram, defines));
            texts.push_back(ToES3(WithDefines(kLightingProgram, defines)));
        }
    return texts;
}
} // namespace builtinshaders
