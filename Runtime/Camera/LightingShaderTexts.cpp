// The lighting area's shader texts: the halo glow and the two test skyboxes, in GLSL ES 1.00 and 3.00.
#include "Runtime/Camera/LightingShaderTexts.h"

#include <cstring>

namespace builtinshaders
{
namespace
{
const char* const kHaloProgramES2 = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a; }
#endif
)";

const char* const kHaloProgramES3 = R"(!!GLES3
#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform sampler2D _HaloFalloff;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = xlv_COLOR * texture(_HaloFalloff, xlv_TEXCOORD0).a; }
#endif
)";

// One textured face of the six-sided skybox.
const char* const kFaceProgramES2 = R"(!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FaceTex;
uniform lowp vec4 _Tint;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = texture2D(_FaceTex, xlv_TEXCOORD0) * _Tint; }
#endif
)";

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
uniform mediump vec4 velto_SHAr;
uniform mediump vec4 velto_SHAg;
uniform mediump vec4 velto_SHAb;
uniform mediump vec4 velto_SHBr;
uniform mediump vec4 velto_SHBg;
uniform mediump vec4 velto_SHBb;
uniform mediump vec4 velto_SHC;
out mediump vec3 xlv_VERTEXLIGHT;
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
    vec4 n1 = vec4(n, 1.0);
    vec3 sh = vec3(dot(velto_SHAr, n1), dot(velto_SHAg, n1), dot(velto_SHAb, n1));
    vec4 nn = n.xyzz * n.yzzx;
    sh += vec3(dot(velto_SHBr, nn), dot(velto_SHBg, nn), dot(velto_SHBb, nn));
    sh += velto_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_VERTEXLIGHT = sh;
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
    mediump float ndotl = max(0.0, dot(n, toLight));
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * (ndotl * atten * 2.0), 0.0);
#elif defined(LIGHTMAP_ON)
    // Baked light in place of the lights, doubled as the vertex-lit lightmap passes double it.
    _glesFragColor = vec4(albedo.rgb * texture(velto_Lightmap, xlv_TEXCOORD1).rgb * 2.0, albedo.a);
#else
    mediump float ndotl = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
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
uniform mediump vec4 velto_SHAr;
uniform mediump vec4 velto_SHAg;
uniform mediump vec4 velto_SHAb;
uniform mediump vec4 velto_SHBr;
uniform mediump vec4 velto_SHBg;
uniform mediump vec4 velto_SHBb;
uniform mediump vec4 velto_SHC;
out mediump vec2 xlv_TEXCOORD0;
out highp vec4 xlv_SCREEN;
out mediump vec3 xlv_SH;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SCREEN = gl_Position;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    vec4 n1 = vec4(n, 1.0);
    vec3 sh = vec3(dot(velto_SHAr, n1), dot(velto_SHAg, n1), dot(velto_SHAb, n1));
    vec4 nn = n.xyzz * n.yzzx;
    sh += vec3(dot(velto_SHBr, nn), dot(velto_SHBg, nn), dot(velto_SHBb, nn));
    sh += velto_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_SH = sh;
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

std::string DiffusePrePassFinal(bool hdr)
{
    std::string text = "!!GLES3\n";
    text.append(kDiffusePrePassFinalES3);
    const std::string preamble = std::string("#version 300 es\n") + (hdr ? "#define HDR_LIGHT_PREPASS_ON 1\n" : "");
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        const size_t at = text.find(stage);
        text.insert(at + std::strlen(stage), preamble);
    }
    return text;
}

// Each stage's block opens with the version and the variant's defines, as the other programs do.
std::string DiffuseVariant(const std::vector<const char*>& defines)
{
    std::string preamble = "#version 300 es\n";
    for (const char* name : defines)
        preamble += std::string("#define ") + name + " 1\n";
    std::string text = "!!GLES3\n";
    text.append(kDiffuseProgramES3);
    for (const char* stage : {"#ifdef VERTEX\n", "#ifdef FRAGMENT\n"})
    {
        const size_t at = text.find(stage);
        text.insert(at + std::strlen(stage), preamble);
    }
    return text;
}

// Base (with and without vertex lights), then one add variant per light keyword.
const std::vector<std::vector<const char*>>& DiffuseVariantDefines()
{
    static const std::vector<std::vector<const char*>> s_Defines = {
        {}, {"VERTEXLIGHT_ON"}, {"LIGHTMAP_ON"}, {"ADD", "POINT"}, {"ADD", "DIRECTIONAL"}, {"ADD", "SPOT"}, {"ADD", "POINT_COOKIE"},
        {"ADD", "DIRECTIONAL_COOKIE"}};
    return s_Defines;
}

std::string QuotedProgram(const char* program)
{
    return std::string("\"") + program + "\"";
}

std::string ProgramBlock(const char* es2, const char* es3)
{
    return "  Program \"vp\" {\n    SubProgram \"gles \" { " + QuotedProgram(es2) + " }\n    SubProgram \"gles3 \" { " +
           QuotedProgram(es3) + " }\n  }\n";
}
} // namespace

const char* const kHaloShaderName = "Hidden/Internal-Halo";

const std::string& GetHaloShaderText()
{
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
            std::string pass = ProgramBlock(kFaceProgramES2, kFaceProgramES3);
            for (size_t at = pass.find("_FaceTex"); at != std::string::npos; at = pass.find("_FaceTex", at))
                pass.replace(at, 8, face);
            text += " Pass {\n" + pass + " }\n";
        }
        return text + "} }\n";
    }();
    return s_Text;
}

const std::string& GetCubemapSkyboxShaderText()
{
    static const std::string s_Text =
        std::string("Shader \"Test/SkyboxCube\" {\n"
                    "Properties { _Tint (\"Tint\", Color) = (1,1,1,1) _Tex (\"Cubemap\", Cube) = \"white\" {} }\n"
                    "SubShader { Tags { \"Queue\" = \"Background\" } Cull Off ZWrite Off Fog { Mode Off }\n"
                    " Pass {\n") +
        ProgramBlock(kCubeProgramES2, kCubeProgramES3) + " }\n} }\n";
    return s_Text;
}

const char* const kDiffuseShaderName = "Diffuse";

const std::string& GetDiffuseShaderText()
{
    static const std::string s_Text = [] {
        auto sub = [](const char* keywords, const std::vector<const char*>& defines) {
            return "    SubProgram \"gles3 \" { Keywords { " + std::string(keywords) + " } \"" + DiffuseVariant(defines) +
                   "\" }\n";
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
        auto lightmap = [&](const char* mode, const char* combine) {
            std::string pass = std::string(" Pass { Tags { \"LightMode\" = \"") + mode + "\" } Lighting Off\n" + lightmapPass;
            pass.replace(pass.find("%s"), 2, combine);
            return pass;
        };
        text += lightmap("VertexLM", "constantColor [_Color] combine texture * constant");
        text += lightmap("VertexLMRGBM", "combine texture * texture alpha double");
        text += " Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n  Program \"vp\" {\n" +
                sub("\"DIRECTIONAL\" \"LIGHTMAP_OFF\" \"SHADOWS_OFF\"", {}) +
                sub("\"DIRECTIONAL\" \"LIGHTMAP_OFF\" \"SHADOWS_OFF\" \"VERTEXLIGHT_ON\"", {"VERTEXLIGHT_ON"}) +
                sub("\"DIRECTIONAL\" \"LIGHTMAP_ON\" \"DIRLIGHTMAP_OFF\" \"SHADOWS_OFF\"", {"LIGHTMAP_ON"}) +
                "  }\n }\n";
        text += " Pass { Tags { \"LightMode\" = \"ForwardAdd\" } ZWrite Off Blend One One Fog { Color (0,0,0,0) }\n"
                "  Program \"vp\" {\n";
        for (const char* light : {"POINT", "DIRECTIONAL", "SPOT", "POINT_COOKIE", "DIRECTIONAL_COOKIE"})
            text += sub((std::string("\"") + light + "\" \"SHADOWS_OFF\"").c_str(), {"ADD", light});
        text += "  }\n }\n";
        // The light pre-pass: normals in the base pass, the light buffer read in the final pass.
        text += " Pass { Tags { \"LightMode\" = \"PrePassBase\" } Fog { Mode Off }\n  Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { \"" + std::string(kDiffusePrePassBaseES3) + "\" }\n  }\n }\n";
        text += " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } ZWrite Off\n  Program \"vp\" {\n"
                "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_OFF\" } \"" +
                DiffusePrePassFinal(false) + "\" }\n"
                "    SubProgram \"gles3 \" { Keywords { \"LIGHTMAP_OFF\" \"HDR_LIGHT_PREPASS_ON\" } \"" +
                DiffusePrePassFinal(true) + "\" }\n  }\n }\n";
        return text + "}\n}\n";
    }();
    return s_Text;
}

std::vector<std::string> GetLightingProgramTexts()
{
    std::vector<std::string> texts = {kHaloProgramES2, kHaloProgramES3, kFaceProgramES2,
                                      kFaceProgramES3, kCubeProgramES2, kCubeProgramES3};
    for (const std::vector<const char*>& defines : DiffuseVariantDefines())
        texts.push_back(DiffuseVariant(defines));
    texts.push_back(kDiffusePrePassBaseES3);
    texts.push_back(DiffusePrePassFinal(false));
    texts.push_back(DiffusePrePassFinal(true));
    return texts;
}
} // namespace builtinshaders
