// The lighting area's shader texts: the halo glow and the two test skyboxes, in GLSL ES 1.00 and 3.00.
#include "Runtime/Camera/LightingShaderTexts.h"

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

std::vector<std::string> GetLightingProgramTexts()
{
    return {kHaloProgramES2, kHaloProgramES3, kFaceProgramES2, kFaceProgramES3, kCubeProgramES2, kCubeProgramES3};
}
} // namespace builtinshaders
