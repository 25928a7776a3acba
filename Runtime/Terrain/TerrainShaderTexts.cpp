// The splat shaders: one program template written out as GLSL ES 1.00 and 3.00, each for the first and
// the additive pass.
#include "Runtime/Terrain/TerrainShaderTexts.h"

namespace terrainshaders
{
namespace
{
// $-words are filled per language (see Program). The control map's channels weight splats 0 to 3; the
// sum is lit as the default diffuse shader lights its albedo: main light doubled plus spherical harmonics.
const char* const kSplatTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
$ATTR vec3 _glesNormal;
$ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _Control_ST;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
uniform mediump vec4 velto_SHAr;
uniform mediump vec4 velto_SHAg;
uniform mediump vec4 velto_SHAb;
uniform mediump vec4 velto_SHBr;
uniform mediump vec4 velto_SHBg;
uniform mediump vec4 velto_SHBb;
uniform mediump vec4 velto_SHC;
$VOUT highp vec2 xlv_CONTROL;
$VOUT highp vec4 xlv_SPLAT01;
$VOUT highp vec4 xlv_SPLAT23;
$VOUT mediump vec3 xlv_NORMAL;
$VOUT mediump vec3 xlv_SH;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    highp vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    xlv_NORMAL = n;
    vec4 n1 = vec4(n, 1.0);
    vec3 sh = vec3(dot(velto_SHAr, n1), dot(velto_SHAg, n1), dot(velto_SHAb, n1));
    vec4 nn = n.xyzz * n.yzzx;
    sh += vec3(dot(velto_SHBr, nn), dot(velto_SHBg, nn), dot(velto_SHBb, nn));
    sh += velto_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_SH = sh;
}
#endif
#ifdef FRAGMENT
$VERSIONuniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
$FIN highp vec2 xlv_CONTROL;
$FIN highp vec4 xlv_SPLAT01;
$FIN highp vec4 xlv_SPLAT23;
$FIN mediump vec3 xlv_NORMAL;
$FIN mediump vec3 xlv_SH;
$FRAGDECLvoid main()
{
    mediump vec4 control = $TEX(_Control, xlv_CONTROL);
    mediump vec3 albedo = control.r * $TEX(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += control.g * $TEX(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += control.b * $TEX(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += control.a * $TEX(_Splat3, xlv_SPLAT23.zw).rgb;
    mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
    $FRAG = vec4(albedo * (_LightColor0.rgb * (ndotl * 2.0) + xlv_SH), 0.0);
}
#endif
)";

void ReplaceAll(std::string& text, const std::string& word, const std::string& by)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

std::string Program(bool es3)
{
    std::string text = std::string(es3 ? "!!GLES3\n" : "!!GLES\n") + kSplatTemplate;
    ReplaceAll(text, "$VERSION", es3 ? "#version 300 es\n" : "");
    ReplaceAll(text, "$ATTR", es3 ? "in" : "attribute");
    ReplaceAll(text, "$VOUT", es3 ? "out" : "varying");
    ReplaceAll(text, "$FIN", es3 ? "in" : "varying");
    ReplaceAll(text, "$TEX", es3 ? "texture" : "texture2D");
    ReplaceAll(text, "$FRAGDECL", es3 ? "out mediump vec4 _glesFragColor;\n" : "");
    ReplaceAll(text, "$FRAG", es3 ? "_glesFragColor" : "gl_FragColor");
    return text;
}

std::string SplatShader(const char* name, const char* passState)
{
    const std::string keywords = "Keywords { \"DIRECTIONAL\" \"LIGHTMAP_OFF\" \"SHADOWS_OFF\" } ";
    return std::string("Shader \"") + name +
           "\" {\n"
           "Properties { _Control (\"Control (RGBA)\", 2D) = \"black\" {}\n"
           " _Splat3 (\"Layer 3 (A)\", 2D) = \"white\" {} _Splat2 (\"Layer 2 (B)\", 2D) = \"white\" {}\n"
           " _Splat1 (\"Layer 1 (G)\", 2D) = \"white\" {} _Splat0 (\"Layer 0 (R)\", 2D) = \"white\" {}\n"
           " _MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {} }\n"
           "SubShader { Tags { \"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\" \"RenderType\" = \"Opaque\" }\n"
           " Pass { Tags { \"LightMode\" = \"ForwardBase\" } " +
           passState +
           "\n  Program \"vp\" {\n    SubProgram \"gles \" { " + keywords + "\"" + Program(false) +
           "\" }\n    SubProgram \"gles3 \" { " + keywords + "\"" + Program(true) + "\" }\n  }\n }\n}\nFallback Off\n}\n";
}
} // namespace

const char* const kSplatFirstPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
const char* const kSplatAddPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";

const std::string& GetSplatFirstPassShaderText()
{
    static const std::string s_Text = SplatShader(kSplatFirstPassName, "");
    return s_Text;
}

const std::string& GetSplatAddPassShaderText()
{
    // Later passes add their splats' light over the first pass's, on the same depth.
    static const std::string s_Text = SplatShader(kSplatAddPassName, "ZWrite Off ZTest LEqual Blend One One");
    return s_Text;
}

std::vector<std::string> GetProgramTexts()
{
    return {Program(false), Program(true)};
}
} // namespace terrainshaders
