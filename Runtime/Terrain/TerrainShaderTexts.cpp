// The splat shaders: one program template written out as GLSL ES 1.00 and 3.00, each for the first and
// the additive pass.
#include "Runtime/Terrain/TerrainShaderTexts.h"

#include <string>
#include <vector>

#include "Runtime/Camera/GlslProgramPieces.h"

namespace terrainshaders
{
namespace
{
// $-words are filled per language (see Program). The control map's channels weight splats 0 to 3; the
// sum is lit as the default diffuse shader lights its albedo: main light doubled plus spherical harmonics,
// the main light shadowed by its map with SHADOWS_SCREEN.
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
)" VELTO_GLSL_SH_UNIFORMS R"($VOUT highp vec2 xlv_CONTROL;
$VOUT highp vec4 xlv_SPLAT01;
$VOUT highp vec4 xlv_SPLAT23;
$VOUT mediump vec3 xlv_NORMAL;
$VOUT mediump vec3 xlv_SH;
$VOUT highp vec3 xlv_WORLDPOS;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_WORLDPOS = (_Object2World * _glesVertex).xyz;
    highp vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    xlv_NORMAL = n;
)" VELTO_GLSL_SH_EVALUATE R"(    xlv_SH = sh;
}
#endif
#ifdef FRAGMENT
$VERSION)" VELTO_GLSL_DERIVATIVES_EXTENSION R"(uniform sampler2D _Control;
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
$FIN highp vec3 xlv_WORLDPOS;
#ifdef SHADOWS_SCREEN
uniform highp vec4 _LightShadowData;
)" VELTO_GLSL_SHADOW_OFFSETS R"(uniform highp vec4 velto_ShadowFadeCenterAndType;
uniform highp mat4 velto_MatrixV;
#endif
)" VELTO_GLSL_MAP_SHADOW_ATTENUATION R"($FRAGDECLvoid main()
{
    mediump vec4 control = $TEX(_Control, xlv_CONTROL);
    mediump vec3 albedo = control.r * $TEX(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += control.g * $TEX(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += control.b * $TEX(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += control.a * $TEX(_Splat3, xlv_SPLAT23.zw).rgb;
    mediump float ndotl = max(0.0, dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz));
#ifdef SHADOWS_SCREEN
    ndotl *= ShadowAttenuation(xlv_WORLDPOS);
#endif
    $FRAG = vec4(albedo * (_LightColor0.rgb * (ndotl * 2.0) + xlv_SH), 0.0);
}
#endif
)";

// Billboards of far trees: four corners at the root, pushed out along the imposter camera's right and up
// axes; the picture is the prototype's strip of the imposter texture.
const char* const kBillboardTreeTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
$ATTR vec4 _glesColor;
$ATTR vec4 _glesMultiTexCoord0;
$ATTR vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _TreeBillboardCameraRight;
uniform highp vec4 _TreeBillboardCameraUp;
uniform highp vec4 _TreeBillboardCameraFront;
uniform highp vec4 _TreeBillboardCameraPos;
uniform highp vec4 _TreeBillboardDistances;
$VOUT mediump vec2 xlv_TEXCOORD0;
$VOUT lowp vec4 xlv_COLOR;
void main()
{
    highp vec4 p = _glesVertex;
    p.xyz += _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x + _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;
    // Seen from above the picture leans back toward the camera.
    p.xyz += _TreeBillboardCameraFront.xyz * _glesMultiTexCoord1.y * _TreeBillboardCameraPos.w * 0.0;
    highp vec3 d = _glesVertex.xyz - _TreeBillboardCameraPos.xyz;
    xlv_COLOR = _glesColor;
    xlv_COLOR.a = float(dot(d.xz, d.xz) < _TreeBillboardDistances.x);
    xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));
    gl_Position = glstate_matrix_mvp * p;
}
#endif
#ifdef FRAGMENT
$VERSIONuniform sampler2D _MainTex;
$FIN mediump vec2 xlv_TEXCOORD0;
$FIN lowp vec4 xlv_COLOR;
$FRAGDECLvoid main()
{
    lowp vec4 c = $TEX(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;
    if (c.a < 0.5)
        discard;
    $FRAG = vec4(c.rgb, 1.0);
}
#endif
)";

// The detail modes' fragment stage: the texture times the vertex colour, cut off below _Cutoff.
#define TERRAIN_DETAIL_FRAGMENT \
    "#ifdef FRAGMENT\n" \
    "$VERSIONuniform sampler2D _MainTex;\n" \
    "uniform lowp float _Cutoff;\n" \
    "$FIN mediump vec2 xlv_TEXCOORD0;\n" \
    "$FIN lowp vec4 xlv_COLOR;\n" \
    "$FRAGDECLvoid main()\n" \
    "{\n" \
    "    lowp vec4 c = $TEX(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n" \
    "    if (c.a < _Cutoff)\n" \
    "        discard;\n" \
    "    $FRAG = c;\n" \
    "}\n" \
    "#endif\n"

// Grass and detail billboards: the template's colour times the waving tint, waved by the wind phase, faded out
// toward the view distance; billboards are pushed out along the camera's right and up by their tangents.
const char* const kDetailTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
$ATTR vec4 _glesColor;
$ATTR vec4 _glesMultiTexCoord0;
$ATTR vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WaveAndDistance;
uniform highp vec4 _CameraPosition;
uniform lowp vec4 _WavingTint;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
$VOUT mediump vec2 xlv_TEXCOORD0;
$VOUT lowp vec4 xlv_COLOR;
void main()
{
    highp vec4 p = _glesVertex;
#ifdef BILLBOARD
    p.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
    highp float height = _glesTANGENT.y;
#else
    highp float height = _glesColor.a;
#endif
    highp float wave = sin(_WaveAndDistance.x * 6.2831853 + p.x * 0.3 + p.z * 0.2) * _WaveAndDistance.z;
    p.xz += vec2(wave, wave * 0.5) * height * 0.05;
    highp vec3 d = p.xyz - _CameraPosition.xyz;
    xlv_COLOR = _glesColor * mix(vec4(1.0), _WavingTint, 0.5);
    xlv_COLOR.a = clamp(2.0 * (_WaveAndDistance.w - dot(d, d)) * _CameraPosition.w, 0.0, 1.0);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * p;
}
#endif
)" TERRAIN_DETAIL_FRAGMENT;

// Detail meshes lit by the main light and the ambient, as the default diffuse shader lights.
const char* const kDetailVertexLitTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
$ATTR vec4 _glesColor;
$ATTR vec3 _glesNormal;
$ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform mediump vec4 velto_SHAr;
uniform mediump vec4 velto_SHAg;
uniform mediump vec4 velto_SHAb;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _WorldSpaceLightPos0;
$VOUT mediump vec2 xlv_TEXCOORD0;
$VOUT lowp vec4 xlv_COLOR;
void main()
{
    highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    mediump float ndotl = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    xlv_COLOR = vec4(_glesColor.rgb * (_LightColor0.rgb * (ndotl * 2.0) + vec3(velto_SHAr.w, velto_SHAg.w, velto_SHAb.w)),
                     _glesColor.a);
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
)" TERRAIN_DETAIL_FRAGMENT;
#undef TERRAIN_DETAIL_FRAGMENT

// The test tree: the mesh scaled, bent and squashed as the tree renderer asks, drawn unlit in its colour.
const char* const kTestTreeTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Scale;
uniform highp mat4 _TerrainEngineBendTree;
uniform highp vec4 _SquashPlaneNormal;
uniform highp float _SquashAmount;
uniform highp vec4 _Wind;
void main()
{
    highp vec4 p = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);
    p.xyz = (_TerrainEngineBendTree * vec4(p.xyz, 0.0)).xyz;
    p.xz += _Wind.xz * p.y * 0.01;
    // Flattened toward the plane through the root that faces the camera while it fades out.
    highp float d = dot(_SquashPlaneNormal.xyz, p.xyz);
    p.xyz -= _SquashPlaneNormal.xyz * d * (1.0 - _SquashAmount);
    gl_Position = glstate_matrix_mvp * p;
}
#endif
#ifdef FRAGMENT
$VERSIONuniform lowp vec4 _Color;
uniform lowp float _Cutoff;
$FRAGDECLvoid main()
{
    if (_Color.a < _Cutoff)
        discard;
    $FRAG = vec4(_Color.rgb, 1.0);
}
#endif
)";

// The test tree as the imposter pictures it: its colour, opaque.
const char* const kTestTreeBillboardTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _TerrainEngineBendTree;
void main() { gl_Position = glstate_matrix_mvp * (_TerrainEngineBendTree * _glesVertex); }
#endif
#ifdef FRAGMENT
$VERSIONuniform lowp vec4 _Color;
uniform lowp float _HalfOverCutoff;
$FRAGDECLvoid main() { $FRAG = vec4(_Color.rgb, min(1.0, _HalfOverCutoff * 2.0)); }
#endif
)";

void ReplaceAll(std::string& text, const std::string& word, const std::string& by)
{
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

std::string Program(bool es3, const char* body = kSplatTemplate, const char* defines = "")
{
    std::string text = std::string(es3 ? "!!GLES3\n" : "!!GLES\n") + body;
    // The variant's defines follow the version line of each stage.
    ReplaceAll(text, "$VERSION", std::string("$VERSION") + defines);
    ReplaceAll(text, "$VERSION", es3 ? "#version 300 es\n" : "");
    ReplaceAll(text, "$ATTR", es3 ? "in" : "attribute");
    ReplaceAll(text, "$VOUT", es3 ? "out" : "varying");
    ReplaceAll(text, "$FIN", es3 ? "in" : "varying");
    ReplaceAll(text, "$TEX", es3 ? "texture" : "texture2D");
    // The shadow map's lookups are written in GLSL ES 3.00 (shared with the default diffuse shader).
    if (!es3)
        ReplaceAll(text, "texture(_ShadowMapTexture", "texture2D(_ShadowMapTexture");
    ReplaceAll(text, "$FRAGDECL", es3 ? "out mediump vec4 _glesFragColor;\n" : "");
    ReplaceAll(text, "$FRAG", es3 ? "_glesFragColor" : "gl_FragColor");
    return text;
}

// A one-pass shader over one program template in both languages.
std::string ProgramShader(const char* name, const char* properties, const char* tags, const char* passState,
                          const char* body, const char* defines = "")
{
    return std::string("Shader \"") + name + "\" {\nProperties { " + properties + " }\nSubShader { Tags { " + tags +
           " }\n Pass { " + passState + "\n  Program \"vp\" {\n    SubProgram \"gles \" { \"" +
           Program(false, body, defines) + "\" }\n    SubProgram \"gles3 \" { \"" + Program(true, body, defines) +
           "\" }\n  }\n }\n}\nFallback Off\n}\n";
}

const char* const kDetailProperties =
    "_MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {} _Cutoff (\"Cutoff\", float) = 0.5 "
    "_WavingTint (\"Fade Color\", Color) = (0.7,0.6,0.5,0)";

// The main light's shadow sets the default diffuse shader's base pass takes, each a variant; those comparing in
// the sampler (SHADOWS_NATIVE) have no GLSL ES 1.00 form.
std::string SplatVariants()
{
    static const std::vector<std::vector<const char*>> kSets = {
        {"SHADOWS_OFF"}, {"SHADOWS_SCREEN"}, {"SHADOWS_SCREEN", "SHADOWS_NATIVE"},
        {"SHADOWS_SCREEN", "SHADOWS_NATIVE", "SHADOWS_SOFT"}, {"SHADOWS_SCREEN", "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"}};
    std::string out;
    for (const std::vector<const char*>& set : kSets)
    {
        std::string keywords = "Keywords { \"DIRECTIONAL\" \"LIGHTMAP_OFF\"", defines;
        bool native = false;
        for (const char* keyword : set)
        {
            keywords += std::string(" \"") + keyword + "\"";
            if (std::string(keyword) != "SHADOWS_OFF")
                defines += std::string("#define ") + keyword + " 1\n";
            native = native || std::string(keyword) == "SHADOWS_NATIVE";
        }
        keywords += " } ";
        if (!native)
            out += "    SubProgram \"gles \" { " + keywords + "\"" + Program(false, kSplatTemplate, defines.c_str()) + "\" }\n";
        out += "    SubProgram \"gles3 \" { " + keywords + "\"" + Program(true, kSplatTemplate, defines.c_str()) + "\" }\n";
    }
    return out;
}

std::string SplatShader(const char* name, const char* passState)
{
    return std::string("Shader \"") + name +
           "\" {\n"
           "Properties { _Control (\"Control (RGBA)\", 2D) = \"black\" {}\n"
           " _Splat3 (\"Layer 3 (A)\", 2D) = \"white\" {} _Splat2 (\"Layer 2 (B)\", 2D) = \"white\" {}\n"
           " _Splat1 (\"Layer 1 (G)\", 2D) = \"white\" {} _Splat0 (\"Layer 0 (R)\", 2D) = \"white\" {}\n"
           " _MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {} }\n"
           "SubShader { Tags { \"SplatCount\" = \"4\" \"Queue\" = \"Geometry-100\" \"RenderType\" = \"Opaque\" }\n"
           " Pass { Tags { \"LightMode\" = \"ForwardBase\" } " +
           passState +
           "\n  Program \"vp\" {\n" + SplatVariants() + "  }\n }\n}\nFallback Off\n}\n";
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

const char* const kBillboardTreeName = "Hidden/TerrainEngine/BillboardTree";
const char* const kDetailBillboardName = "Hidden/TerrainEngine/Details/BillboardWavingDoublePass";
const char* const kDetailVertexLitName = "Hidden/TerrainEngine/Details/Vertexlit";
const char* const kDetailGrassName = "Hidden/TerrainEngine/Details/WavingDoublePass";

const std::string& GetBillboardTreeShaderText()
{
    static const std::string s_Text =
        ProgramShader(kBillboardTreeName, "_MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}",
                      "\"Queue\" = \"Transparent-100\" \"RenderType\" = \"TreeBillboard\"", "Cull Off", kBillboardTreeTemplate);
    return s_Text;
}

const std::string& GetDetailBillboardShaderText()
{
    static const std::string s_Text =
        ProgramShader(kDetailBillboardName, kDetailProperties, "\"Queue\" = \"Geometry+200\" \"RenderType\" = \"Grass\"",
                      "Cull Off", kDetailTemplate, "#define BILLBOARD 1\n");
    return s_Text;
}

const std::string& GetDetailVertexLitShaderText()
{
    static const std::string s_Text =
        ProgramShader(kDetailVertexLitName, "_MainTex (\"Main Texture\", 2D) = \"white\" {} _Cutoff (\"Cutoff\", float) = 0.5",
                      "\"Queue\" = \"Geometry+200\" \"RenderType\" = \"Opaque\"",
                      "Tags { \"LightMode\" = \"ForwardBase\" }", kDetailVertexLitTemplate);
    return s_Text;
}

const std::string& GetDetailGrassShaderText()
{
    static const std::string s_Text =
        ProgramShader(kDetailGrassName, kDetailProperties, "\"Queue\" = \"Geometry+200\" \"RenderType\" = \"Grass\"",
                      "Cull Off", kDetailTemplate);
    return s_Text;
}

const std::string& GetTestTreeShaderText()
{
    static const std::string s_Text = [] {
        std::string text = ProgramShader(
            "Terrain/TestTree",
            "_Color (\"Tint\", Color) = (1,1,1,1) _Cutoff (\"Cut-off\", Range(0,1)) = 0.5 _MainTex (\"Base\", 2D) = "
            "\"white\" {}",
            "\"Queue\" = \"Geometry\"", "Cull Off", kTestTreeTemplate);
        // The imposter draws the prototype with its billboard shader.
        text.insert(text.rfind('}'), "Dependency \"BillboardShader\" = \"Terrain/TestTreeBillboard\"\n");
        return text;
    }();
    return s_Text;
}

const std::string& GetTestTreeBillboardShaderText()
{
    static const std::string s_Text =
        ProgramShader("Terrain/TestTreeBillboard", "_Color (\"Tint\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = \"white\" {}",
                      "\"Queue\" = \"Geometry\"", "Cull Off", kTestTreeBillboardTemplate);
    return s_Text;
}

std::vector<std::string> GetProgramTexts()
{
    std::vector<std::string> texts;
    const std::pair<const char*, const char*> bodies[] = {
        {kSplatTemplate, ""},           {kSplatTemplate, "#define SHADOWS_SCREEN 1\n#define SHADOWS_SOFT 1\n"},
        {kBillboardTreeTemplate, ""},   {kDetailTemplate, "#define BILLBOARD 1\n"},
        {kDetailTemplate, ""},          {kDetailVertexLitTemplate, ""}, {kTestTreeTemplate, ""},
        {kTestTreeBillboardTemplate, ""}};
    for (const auto& body : bodies)
        for (bool es3 : {false, true})
            texts.push_back(Program(es3, body.first, body.second));
    return texts;
}
} // namespace terrainshaders
