// The engine's own shader texts.
#include "Runtime/Shaders/BuiltinShaderTexts.h"

#include "Runtime/Camera/CameraEffectShaderTexts.h"
#include "Runtime/Camera/GlslProgramPieces.h"
#include "Runtime/Camera/LightingShaderTexts.h"

namespace builtinshaders
{
namespace
{
// GLSL ES 1.00 for OpenGL ES 2.0.
const char* const kErrorProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_POSITION R"(#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// GLSL ES 3.00 for OpenGL ES 3.0.
const char* const kErrorProgramES3 = VELTO_GLSL_ES3 VELTO_GLSL_ES3_VERTEX_POSITION R"(#ifdef FRAGMENT
#version 300 es
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// The macros must expand to string literals, because the compiler joins adjacent literals into one
// text. The uniform's name has to equal the property declared in GetSampleColorShaderText.
const char* const kColorProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_POSITION R"(#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
)";

// GLSL ES 3.00 has no gl_FragColor, so the fragment stage declares its own output. Fragment floats
// have no default precision either, which is why the declarations carry lowp or mediump.
const char* const kColorProgramES3 = VELTO_GLSL_ES3 VELTO_GLSL_ES3_VERTEX_POSITION R"(#ifdef FRAGMENT
#version 300 es
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
)";

// The font shader: glyph coverage (alpha of an Alpha8 texture) times the vertex colour.
const char* const kFontProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a); }
#endif
)";

// The same formula as kFontProgramES2, with `in` for varying and texture() for texture2D(). A
// change has to be made in both, or glyphs look different between the two generations.
const char* const kFontProgramES3 = VELTO_GLSL_ES3 VELTO_GLSL_ES3_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture(_MainTex, xlv_TEXCOORD0).a); }
#endif
)";

// The default sprite programs: vertex colour times the sprite texture.
const char* const kSpriteProgramES2 = VELTO_GLSL_ES2 VELTO_GLSL_ES2_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = xlv_COLOR * texture2D(_MainTex, xlv_TEXCOORD0); }
#endif
)";

// All four channels are multiplied, where the font program takes only the texture's alpha. Vertex
// colour (1, 1, 1, 0.5) over an opaque red texel gives (1, 0, 0, 0.5), which the blend state mixes
// half and half with the scene.
const char* const kSpriteProgramES3 = VELTO_GLSL_ES3 VELTO_GLSL_ES3_VERTEX_COLOR_TEXCOORD0 R"(#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = xlv_COLOR * texture(_MainTex, xlv_TEXCOORD0); }
#endif
)";

// The GUI texture programs: twice the vertex colour times the texture, so the default half-grey tint
// shows the texture as it is; the texture coordinates go through "_MainTex_ST" (the share of a padded
// non-power-of-two texture that holds its data).
const char* const kGUITextureProgramES2 = VELTO_GLSL_ES2 R"(#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = 2.0 * xlv_COLOR * texture2D(_MainTex, xlv_TEXCOORD0); }
#endif
)";

// `_MainTex_ST` scales by xy and shifts by zw: with (0.75, 0.5, 0, 0) the corner (1, 1) samples
// (0.75, 0.5), so the padding is not drawn. A tint channel of 0.5 doubles to 1.0 and leaves the
// texel unchanged.
const char* const kGUITextureProgramES3 = VELTO_GLSL_ES3 R"(#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = 2.0 * xlv_COLOR * texture(_MainTex, xlv_TEXCOORD0); }
#endif
)";

// The immediate-mode GUI's clipped programs: texture (or glyph alpha) times colour, times the alpha of the
// clip texture at the eye-space position mapped by "_GUIClipTextureMatrix"; outside the clip rectangle that
// lands on the texture's transparent border, so the point vanishes.
const char* const kGUIClipVertexES2 = R"(#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
)";
// The vertex half shared by the clipped texture and text programs, so its outputs must agree in
// name and type with what both fragment halves read.
const char* const kGUIClipVertexES3 = R"(#ifdef VERTEX
#version 300 es
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
out lowp vec4 xlv_COLOR;
out mediump vec2 xlv_TEXCOORD0;
out highp vec2 xlv_TEXCOORD1;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
)";

// A std::string joined at run time, because the vertex half is a variable and only literals can be
// joined by the compiler.
const std::string kGUIClipProgramES2 = std::string(VELTO_GLSL_ES2) + kGUIClipVertexES2 + R"(#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying lowp vec4 xlv_COLOR;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main()
{
    lowp vec4 c = xlv_COLOR * texture2D(_MainTex, xlv_TEXCOORD0);
    gl_FragColor = vec4(c.rgb, c.a * texture2D(_GUIClipTexture, xlv_TEXCOORD1).a);
}
#endif
)";

const std::string kGUIClipProgramES3 = std::string(VELTO_GLSL_ES3) + kGUIClipVertexES3 + R"(#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in lowp vec4 xlv_COLOR;
in mediump vec2 xlv_TEXCOORD0;
in highp vec2 xlv_TEXCOORD1;
out mediump vec4 _glesFragColor;
void main()
{
    lowp vec4 c = xlv_COLOR * texture(_MainTex, xlv_TEXCOORD0);
    _glesFragColor = vec4(c.rgb, c.a * texture(_GUIClipTexture, xlv_TEXCOORD1).a);
}
#endif
)";

// The colour comes from the `_Color` uniform and not from the vertices. The shared vertex half
// still writes xlv_COLOR, which GLSL allows a fragment stage to leave undeclared.
const std::string kGUIClipTextProgramES2 = std::string(VELTO_GLSL_ES2) + kGUIClipVertexES2 + R"(#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying highp vec2 xlv_TEXCOORD1;
void main()
{
    lowp float clip = texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
    gl_FragColor = vec4(_Color.rgb, _Color.a * texture2D(_MainTex, xlv_TEXCOORD0).a * clip);
}
#endif
)";

// Alpha is a product of three factors, so a 0 in the tint, the glyph coverage or the clip texture
// hides the point. At a glyph edge inside the clip rectangle, 1.0 * 0.5 * 1.0 gives 0.5.
const std::string kGUIClipTextProgramES3 = std::string(VELTO_GLSL_ES3) + kGUIClipVertexES3 + R"(#ifdef FRAGMENT
#version 300 es
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in highp vec2 xlv_TEXCOORD1;
out mediump vec4 _glesFragColor;
void main()
{
    lowp float clip = texture(_GUIClipTexture, xlv_TEXCOORD1).a;
    _glesFragColor = vec4(_Color.rgb, _Color.a * texture(_MainTex, xlv_TEXCOORD0).a * clip);
}
#endif
)";

// Puts a program between double quotes for the shader text. Nothing is escaped, so the program
// must not contain a double quote, not even in a GLSL comment, or the quoted text would end early.
std::string Quoted(const char* program)
{
    return std::string("\"") + program + "\"";
}

// One alpha-blended pass over position, colour and the first texture coordinate, its program given for
// both OpenGL ES generations: the text, sprite and GUI texture shaders differ only in name, tags and depth test.
std::string BlendedTexturedShaderText(const char* name, const char* textureLabel, const char* tags,
                                      const char* depthTest, const char* programES2, const char* programES3)
{
    // depthTest is pasted directly before "Lighting", so a value that is not empty has to end in a
    // space, as "ZTest Always " does. The tags are pasted as they come too, with their own quotes.
    return std::string("Shader \"") + name + "\" {\n" + "Properties { _MainTex (\"" + textureLabel +
           "\", 2D) = \"white\" {} }\n" + "SubShader { Tags { " + tags + " }\n" + "  Pass { Cull Off ZWrite Off " +
           depthTest + "Lighting Off Blend SrcAlpha OneMinusSrcAlpha\n" +
           "  BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           "  Program \"vp\" {\n    SubProgram \"gles \" { " + Quoted(programES2) + " }\n    SubProgram \"gles3 \" { " +
           Quoted(programES3) + " }\n  }\n} }\nFallback Off\n}\n";
}
} // namespace

// MakeFallbackShaderText refers to the error shader by this constant, while the text below spells
// the name out. The two have to stay equal, or fallbacks would ask for a name that the text does
// not declare.
const char* const kErrorShaderName = "Hidden/InternalErrorShader";

// Programs where the device runs them, fixed-function magenta everywhere else.
const std::string& GetErrorShaderText()
{
    // Built once, at the first call. The subshader with programs stands first because
    // IntShader::PostLoad prefers earlier ones; where LinkShader drops it as unsupported, the
    // fixed-function one takes over with the same colour (1,0,1,1).
    static const std::string s_Text = std::string("Shader \"Hidden/InternalErrorShader\" {\n"
                                                  "SubShader { Pass { Cull Off\n"
                                                  "  Program \"vp\" {\n"
                                                  "    SubProgram \"gles \" { ") +
                                      Quoted(kErrorProgramES2) + " }\n    SubProgram \"gles3 \" { " +
                                      Quoted(kErrorProgramES3) +
                                      " }\n  }\n} }\n"
                                      "SubShader { Pass { Cull Off Color (1,0,1,1) } }\n"
                                      "Fallback Off\n}\n";
    return s_Text;
}

// Eight passes, one per combination of the clear flags (colour 1, depth 2, stencil 4); the quad's
// vertex colour is the clear colour, drawn at the far plane.
const std::string& GetClearShaderText()
{
    static const std::string s_Text = [] {
    std::string text = "Shader \"Hidden/Internal-Clear\" {\nSubShader { Tags { \"ForceNoShadowCasting\" = \"True\" }\n";
    // The pass for a combination sits at the index equal to its flags, so the loop order must not
    // change. Flags 5 (colour and stencil) give pass 5: ColorMask RGBA, ZWrite Off and the stencil
    // block. Pass 0 writes nothing but keeps the later indices in place.
    for (int flags = 0; flags < 8; ++flags)
    {
        text += "  Pass { Cull Off ZTest Always Lighting Off ";
        // The quad covers the whole target whatever is being cleared, so a buffer that should
        // survive has to be masked off.
        text += (flags & 1) ? "ColorMask RGBA " : "ColorMask 0 ";
        text += (flags & 2) ? "ZWrite On " : "ZWrite Off ";
        // Replace writes the reference value, so the stencil becomes 0.
        if (flags & 4)
            text += "Stencil { Ref 0 Comp Always Pass Replace } ";
        text += "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } }\n";
    }
    return text + "}\nFallback Off\n}\n";
    }();
    return s_Text;
}

std::string MakeFallbackShaderText(const std::string& name)
{
    // The text has no subshader of its own; IntShader::ResolveFallback adds copies of the error
    // shader's. The name "A/B" gives: Shader "A/B" { Fallback "Hidden/InternalErrorShader" }. The
    // name is not escaped, so it must not hold a double quote.
    return "Shader \"" + name + "\" { Fallback \"" + kErrorShaderName + "\" }\n";
}

// The text below repeats this name as a literal; change both together, or a lookup by the constant
// misses the shader.
const char* const kSampleColorShaderName = "Sample/Unlit Color";

const std::string& GetSampleColorShaderText()
{
    // Both subshaders read `_Color`, the first as a program uniform and the second through the
    // fixed-function `Color [_Color]`, so a material keeps its colour on either route.
    static const std::string s_Text =
        std::string("Shader \"Sample/Unlit Color\" {\n"
                    "Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
                    "SubShader { Pass { Cull Off\n"
                    "  Program \"vp\" {\n"
                    "    SubProgram \"gles \" { ") +
        Quoted(kColorProgramES2) + " }\n    SubProgram \"gles3 \" { " + Quoted(kColorProgramES3) +
        " }\n  }\n} }\n"
        "SubShader { Pass { Color [_Color] } }\n"
        "Fallback Off\n}\n";
    return s_Text;
}

const char* const kFontShaderName = "Hidden/Font";

const std::string& GetFontShaderText()
{
    // The name has to match kFontShaderName. The Transparent queue is 3000 in ParseQueueAndOffset,
    // after geometry at 2000, so glyphs blend over what is already drawn.
    static const std::string s_Text = BlendedTexturedShaderText("Hidden/Font", "Font Texture", "\"Queue\" = \"Transparent\"",
                                                                "", kFontProgramES2, kFontProgramES3);
    return s_Text;
}

const std::string& GetSpriteShaderText()
{
    // The canvas shader "UI/Default" uses these two programs as well, so an edit to them changes
    // both shaders.
    static const std::string s_Text =
        BlendedTexturedShaderText("Sprites/Default", "Sprite Texture",
                                  "\"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\"", "",
                                  kSpriteProgramES2, kSpriteProgramES3);
    return s_Text;
}

const std::string& GetGUITextureShaderText()
{
    // The Overlay queue (4000) comes after the transparent one, and ZTest Always ignores depth, so
    // nearer scene geometry does not hide GUI elements.
    static const std::string s_Text =
        BlendedTexturedShaderText("Hidden/Internal-GUITexture", "Texture", "\"Queue\" = \"Overlay\"", "ZTest Always ",
                                  kGUITextureProgramES2, kGUITextureProgramES3);
    return s_Text;
}

// The GUI's three clipped shaders: "Internal-GUITextureBlit.shader" and "Internal-GUITextureClip.shader" draw
// textures, "Internal-GUITextureClipText.shader" glyphs in "_Color".
const std::string& GetGUIClipShaderText(GUIClipShaderKind kind)
{
    // The first call builds all three texts, whichever kind is asked for. Blit and clip get the
    // same programs and differ only in the shader name.
    static const std::string s_Blit =
        BlendedTexturedShaderText("Hidden/Internal-GUITextureBlit", "Texture", "\"Queue\" = \"Overlay\"",
                                  "ZTest Always ", kGUIClipProgramES2.c_str(), kGUIClipProgramES3.c_str());
    static const std::string s_Clip =
        BlendedTexturedShaderText("Hidden/Internal-GUITextureClip", "Texture", "\"Queue\" = \"Overlay\"",
                                  "ZTest Always ", kGUIClipProgramES2.c_str(), kGUIClipProgramES3.c_str());
    static const std::string s_Text =
        BlendedTexturedShaderText("Hidden/Internal-GUITextureClipText", "Font Texture", "\"Queue\" = \"Overlay\"",
                                  "ZTest Always ", kGUIClipTextProgramES2.c_str(), kGUIClipTextProgramES3.c_str());
    // A kind other than blit or clip ends at the text shader, so a new enumerator needs its own
    // branch here.
    return kind == kGUIClipShaderBlit ? s_Blit : kind == kGUIClipShaderClip ? s_Clip : s_Text;
}

namespace
{
// The canvas shaders share everything but their name and programs.
std::string CanvasShaderText(const char* name, const char* programES2, const char* programES3)
{
    // Values in square brackets are taken from properties when drawing, so one text serves masked
    // and unmasked elements. The Properties block gives each of them a default except
    // velto_GUIZTestMode, which the canvas sets.
    return std::string("Shader \"") + name + "\" {\n" +
           "Properties {\n"
           "  _MainTex (\"Texture\", 2D) = \"white\" {}\n"
           "  _StencilComp (\"Stencil Comparison\", Float) = 8\n"
           "  _Stencil (\"Stencil ID\", Float) = 0\n"
           "  _StencilOp (\"Stencil Operation\", Float) = 0\n"
           "  _StencilWriteMask (\"Stencil Write Mask\", Float) = 255\n"
           "  _StencilReadMask (\"Stencil Read Mask\", Float) = 255\n"
           "  _ColorMask (\"Color Mask\", Float) = 15\n"
           "}\n"
           "SubShader { Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\" }\n"
           "  Pass { Cull Off Lighting Off ZWrite Off ZTest [velto_GUIZTestMode] ColorMask [_ColorMask]\n"
           "  Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] "
           "WriteMask [_StencilWriteMask] }\n"
           "  Blend SrcAlpha OneMinusSrcAlpha\n"
           "  BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n"
           "  Program \"vp\" {\n    SubProgram \"gles \" { " + Quoted(programES2) + " }\n    SubProgram \"gles3 \" { " +
           Quoted(programES3) + " }\n  }\n} }\nFallback Off\n}\n";
}
} // namespace

// CanvasShaderText receives these constants directly, so the name in the text follows them without
// a second edit.
const char* const kUIDefaultShaderName = "UI/Default";
const char* const kUIDefaultFontShaderName = "UI/Default Font";

const std::string& GetUIDefaultShaderText()
{
    static const std::string s_Text = CanvasShaderText(kUIDefaultShaderName, kSpriteProgramES2, kSpriteProgramES3);
    return s_Text;
}

const std::string& GetUIDefaultFontShaderText()
{
    // Glyph colour comes from the vertices and coverage from the texture's alpha; the texture's
    // RGB plays no part.
    static const std::string s_Text = CanvasShaderText(kUIDefaultFontShaderName, kFontProgramES2, kFontProgramES3);
    return s_Text;
}

std::vector<std::string> GetProgramTexts()
{
    // This list is kept by hand: a program added above is missing from the result until it is
    // named here. The clip vertex halves are left out because they are not whole programs, and a
    // program shared by several shaders is listed once.
    std::vector<std::string> texts = {kErrorProgramES2, kErrorProgramES3, kColorProgramES2,
                                      kColorProgramES3, kFontProgramES2,  kFontProgramES3,
                                      kSpriteProgramES2, kSpriteProgramES3, kGUITextureProgramES2,
                                      kGUITextureProgramES3, kGUIClipProgramES2, kGUIClipProgramES3,
                                      kGUIClipTextProgramES2, kGUIClipTextProgramES3};
    // The lighting and camera effect programs follow this file's own, so the indices of the
    // entries above do not depend on them.
    for (const std::string& text : GetLightingProgramTexts())
        texts.push_back(text);
    for (const std::string& text : GetCameraEffectProgramTexts())
        texts.push_back(text);
    return texts;
}
} // namespace builtinshaders
