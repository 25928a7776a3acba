// The kit's shader texts, built from one program template per clipping form.
#include "WidgetKit/Internal/KitShaderTexts.h"

namespace kit::shaders
{
namespace
{
// $-words are filled per language; $VDECL, $VBODY, $FDECL and $FBODY per clipping form, $BASE per colour rule.
// Positions are in the draw call's space, which the panel's clip regions share.
const char* const kKitTemplate = R"(#ifdef VERTEX
$VERSION$ATTR vec4 _glesVertex;
$ATTR vec4 _glesColor;
$ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
$VDECL$VOUT lowp vec4 xlv_COLOR;
$VOUT mediump vec2 xlv_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_COLOR = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
$VBODY}
#endif
#ifdef FRAGMENT
$VERSIONuniform sampler2D _MainTex;
$FDECL$FIN lowp vec4 xlv_COLOR;
$FIN mediump vec2 xlv_TEXCOORD0;
$FRAGDECLvoid main()
{
    lowp vec4 tex = $TEX(_MainTex, xlv_TEXCOORD0);
    mediump vec4 col = $BASE;
$FBODY    $FRAG = col;
}
#endif
)";

// Replaces every `word` in `text` in place. The text put in is not searched again for the same
// word, but $-words of another kind inside it stay and are filled by a later call, which Program
// relies on.
void KitReplaceAll(std::string& text, const std::string& word, const std::string& by)
{
    // The search resumes after the inserted text, so a replacement that contained `word` could not
    // loop forever.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

enum class ClipForm
{
    None,
    Regions,
    Texture,
    Legacy,
};

// The clip range names: the fourth region reads "_ClipRange4", as the draw call writes it.
std::string RangeName(int i)
{
    // Gives _ClipRange0, _ClipRange1, _ClipRange2 and then _ClipRange4 for i = 3. Only the range
    // skips a number: the matching arguments stay _ClipArgs3.
    return "_ClipRange" + std::to_string(i == 3 ? 4 : i);
}

// Builds the GLSL for both stages: first the four snippets of the clipping form, then the template
// with its words filled. `regions` is read in the Regions form only.
std::string Program(bool es3, bool text, ClipForm form, int regions)
{
    std::string vdecl, vbody, fdecl, fbody;
    switch (form)
    {
    case ClipForm::None:
        break;
    case ClipForm::Regions:
        // Each region: the position turned by the region's angle, then scaled and moved so the rectangle
        // runs from -1 to 1; the sharpness rides along so the fragment stage needs no uniforms of its own.
        for (int i = 0; i < regions; ++i)
        {
            // Each region adds its own uniforms, one varying and one braced block per stage. The
            // braces let every block declare its own `p` or `f`.
            const std::string n = std::to_string(i);
            vdecl += "uniform highp vec4 " + RangeName(i) + ";\n";
            vdecl += "uniform highp vec4 _ClipArgs" + n + ";\n";
            vdecl += "$VOUT highp vec4 xlv_CLIP" + n + ";\n";
            fdecl += "$FIN highp vec4 xlv_CLIP" + n + ";\n";
            const std::string args = "_ClipArgs" + n;
            vbody += "    {\n        highp vec2 p = _glesVertex.xy;\n";
            // Here .w acts as the cosine and .z as the sine of the turn. Region 0 gets no turn,
            // and each later region starts again from the vertex position, not from the previous
            // region's result.
            if (i > 0)
                vbody += "        p = vec2(p.x * " + args + ".w - p.y * " + args + ".z, p.x * " + args + ".z + p.y * " +
                         args + ".w);\n";
            vbody += "        xlv_CLIP" + n + " = vec4(p * " + RangeName(i) + ".zw + " + RangeName(i) + ".xy, " + args +
                     ".xy);\n    }\n";
            // Alpha fades towards the nearest edge. With sharpness 20, a position of 0.99 gives (1
            // - 0.99) * 20 = 0.2, 0.9 gives 2 and clamps to 1, and 1.1 gives -2 and clamps to 0.
            // Regions multiply into the same alpha, so a pixel shows only where all of them let
            // it.
            fbody += "    {\n        highp vec2 f = (vec2(1.0) - abs(xlv_CLIP" + n + ".xy)) * xlv_CLIP" + n +
                     ".zw;\n        col.a *= clamp(min(f.x, f.y), 0.0, 1.0);\n    }\n";
        }
        break;
    case ClipForm::Texture:
        vdecl = "uniform highp vec4 _ClipRange0;\n$VOUT highp vec2 xlv_CLIPUV;\n";
        // Maps the clip rectangle's -1 to 1 onto the mask's 0 to 1: -1 gives 0, the centre 0 gives
        // 0.5 and 1 gives 1.
        vbody = "    xlv_CLIPUV = (_glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy) * 0.5 + vec2(0.5);\n";
        fdecl = "uniform sampler2D _ClipTex;\n$FIN highp vec2 xlv_CLIPUV;\n";
        fbody = "    col.a *= $TEX(_ClipTex, xlv_CLIPUV).a;\n";
        break;
    case ClipForm::Legacy:
        // The one region comes through the main texture's scale (xy) and offset (zw).
        vdecl = "uniform highp vec4 _MainTex_ST;\nuniform highp vec4 _ClipSharpness;\n$VOUT highp vec4 xlv_CLIP0;\n";
        // Packs the same varying layout as the Regions form, position in xy and sharpness in zw,
        // so the fade below is the same formula.
        vbody = "    xlv_CLIP0 = vec4(_glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw, _ClipSharpness.xy);\n";
        fdecl = "$FIN highp vec4 xlv_CLIP0;\n";
        fbody = "    {\n        highp vec2 f = (vec2(1.0) - abs(xlv_CLIP0.xy)) * xlv_CLIP0.zw;\n"
                "        col.a *= clamp(min(f.x, f.y), 0.0, 1.0);\n    }\n";
        break;
    }
    std::string out = std::string(es3 ? "!!GLES3\n" : "!!GLES\n") + kKitTemplate;
    // The snippets go in first because they hold $VOUT, $FIN and $TEX themselves. Filling those
    // words earlier would leave them unreplaced in the finished program.
    KitReplaceAll(out, "$VDECL", vdecl);
    KitReplaceAll(out, "$VBODY", vbody);
    KitReplaceAll(out, "$FDECL", fdecl);
    KitReplaceAll(out, "$FBODY", fbody);
    KitReplaceAll(out, "$BASE", text ? "vec4(xlv_COLOR.rgb, xlv_COLOR.a * tex.a)" : "tex * xlv_COLOR");
    KitReplaceAll(out, "$VERSION", es3 ? "#version 300 es\n" : "");
    KitReplaceAll(out, "$ATTR", es3 ? "in" : "attribute");
    KitReplaceAll(out, "$VOUT", es3 ? "out" : "varying");
    KitReplaceAll(out, "$FIN", es3 ? "in" : "varying");
    KitReplaceAll(out, "$TEX", es3 ? "texture" : "texture2D");
    // Must run before $FRAG, which is the start of this word: the other order would turn $FRAGDECL
    // into "gl_FragColorDECL". GLSL ES 3.00 has no gl_FragColor, so that language declares its own
    // output here.
    KitReplaceAll(out, "$FRAGDECL", es3 ? "out mediump vec4 _glesFragColor;\n" : "");
    KitReplaceAll(out, "$FRAG", es3 ? "_glesFragColor" : "gl_FragColor");
    return out;
}

// Wraps the two language versions of one program in a ShaderLab shader. The programs sit inside
// double quotes, so neither the template nor a snippet may contain one.
std::string KitShaderText(const std::string& name, bool text, ClipForm form, int regions)
{
    std::string properties = "_MainTex (\"Base (RGB), Alpha (A)\", 2D) = \"white\" {}";
    if (form == ClipForm::Texture)
        properties += " _ClipTex (\"Clip Texture (A)\", 2D) = \"white\" {}";
    return "Shader \"" + name + "\" {\nProperties { " + properties +
           " }\nSubShader { Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n Pass { Cull Off Lighting Off ZWrite Off Fog { Mode Off } Offset -1, -1 "
           "Blend SrcAlpha OneMinusSrcAlpha\n  Program \"vp\" {\n    SubProgram \"gles \" { \"" +
           Program(false, text, form, regions) + "\" }\n    SubProgram \"gles3 \" { \"" +
           Program(true, text, form, regions) + "\" }\n  }\n }\n}\nFallback Off\n}\n";
}

// One clipping variant. `regions` counts for the Regions form alone; the other forms ignore it.
struct Form
{
    ClipForm form;
    int regions;
};

// The single list of variants, used for both the shaders and the bare program texts, so a form
// added here reaches both.
std::vector<Form> AllForms()
{
    return {{ClipForm::None, 0},    {ClipForm::Regions, 1}, {ClipForm::Regions, 2}, {ClipForm::Regions, 3},
            {ClipForm::Regions, 4}, {ClipForm::Texture, 1}, {ClipForm::Legacy, 1}};
}

// Only the numbered and mask variants get the "Hidden/" prefix. For example, two regions on
// "Unlit/Text" give "Hidden/Unlit/Text 2", while the soft clip gives "Unlit/Text (SoftClip)".
std::string FormName(const std::string& base, const Form& f)
{
    switch (f.form)
    {
    case ClipForm::None:
        return base;
    case ClipForm::Regions:
        return "Hidden/" + base + " " + std::to_string(f.regions);
    case ClipForm::Texture:
        return "Hidden/" + base + " (TextureClip)";
    case ClipForm::Legacy:
        return base + " (SoftClip)";
    }
    return base;
}
} // namespace

const std::vector<KitShader>& GetKitShaders()
{
    // Built on the first call and kept for the run, so references to the list stay valid. It holds
    // the seven forms of "Unlit/Transparent Colored", then the seven of "Unlit/Text".
    static const std::vector<KitShader> s_Shaders = [] {
        std::vector<KitShader> all;
        for (bool text : {false, true})
        {
            const std::string base = text ? "Unlit/Text" : "Unlit/Transparent Colored";
            for (const Form& f : AllForms())
            {
                const std::string name = FormName(base, f);
                all.push_back({name, KitShaderText(name, text, f.form, f.regions)});
            }
        }
        return all;
    }();
    return s_Shaders;
}

std::string GetKitShaderText(const std::string& name)
{
    // The name must match exactly, including the "Hidden/" prefix and the suffix.
    for (const KitShader& s : GetKitShaders())
        if (s.name == name)
            return s.text;
    return std::string();
}

// Generates the texts anew on each call: 2 colour rules * 7 forms * 2 languages = 28 programs,
// with the GLSL ES 1.00 text just before its 3.00 twin.
std::vector<std::string> GetKitProgramTexts()
{
    std::vector<std::string> texts;
    for (bool text : {false, true})
        for (const Form& f : AllForms())
            for (bool es3 : {false, true})
                texts.push_back(Program(es3, text, f.form, f.regions));
    return texts;
}
} // namespace kit::shaders
