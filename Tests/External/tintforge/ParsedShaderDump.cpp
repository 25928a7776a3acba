// Text form of parsed shaders for the corpus checks.
#include "Tests/External/tintforge/ParsedShaderDump.h"

#include <functional>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Tintforge;

namespace
{
// Renders a parsed shader model as indented text, one item to a line, for comparison with stored
// expected text. DumpParsedShader writes the header, properties and subshaders and hands each pass
// to DumpPass, which uses DumpShaderState for render state and DumpSubProgram for programs. The
// small helpers below turn ids, numbers and value-or-property pairs into text that these share.
// Labels, order and spacing are all part of the compared result, so changing one of them changes
// what the expected texts must hold.
std::string PropName(int id)
{
    FastPropertyName n;
    // Setting the id directly reads a name without interning anything; an id the table does not
    // know prints as [<noninit>].
    n.index = id;
    return std::string("[") + n.GetName() + "]";
}

// %g keeps six significant digits and drops trailing zeros, so 1.0f prints as 1 and 0.5f as 0.5.
std::string Num(float v)
{
    return Format("%g", v);
}

// A state value is either a literal or a reference to a property, and prop is -1 for a literal.
// The test must be against -1 and not for a negative number, because built-in matrix and
// texture-environment ids are negative too.
std::string Value(const ParserStateValue& v)
{
    return v.prop != -1 ? PropName(v.prop) : Num(v.val);
}

// One property can stand for the whole vector. Otherwise each component is printed by itself and
// may again be a literal or a property, as in (1,[_Name],0,1).
std::string Vector(const ParserVectorValue& v)
{
    if (v.prop != -1)
        return PropName(v.prop);
    return "(" + Value(v.x) + "," + Value(v.y) + "," + Value(v.z) + "," + Value(v.w) + ")";
}

std::string Stencil(const ParsedStencilOp& s)
{
    return "pass=" + Value(s.pass) + " fail=" + Value(s.fail) + " zfail=" + Value(s.zFail) + " comp=" + Value(s.comp);
}

std::string Tags(const ParserTagMap& tags)
{
    std::string out = "{";
    for (const ParserTagMap::value_type& t : tags)
    {
        // The string holds only the opening brace before the first tag, so a space goes in front
        // of later tags alone, and an empty map gives {}.
        if (out.size() > 1)
            out += " ";
        out += std::string(GetShaderTagName(t.first)) + "=" + GetShaderTagName(t.second);
    }
    return out + "}";
}

// Lists each vertex component that has a source as component<-source, then both masks in hex.
// Component 0 fed from source 2 starts the text with " 0<-2". The result begins with a space, so
// callers can append it straight after a label.
std::string Channels(const ParserBindChannels& c)
{
    std::string out;
    for (int i = 0; i < kVertexCompCount; ++i)
        if (c.source[i] != -1)
            out += Format(" %d<-%d", i, c.source[i]);
    return out + Format(" bound=0x%x used=0x%x", c.boundComponents, c.usedChannels);
}

// Pairs a label with the function that prints one part of the state, so the same function can be
// run on the state at hand and on the defaults.
struct Field
{
    const char* name;
    std::function<std::string(const ParserShaderState&)> text;
};

// The table is built on the first call and reused. Its order is the order of the output, and a
// state member without an entry here never shows up in a dump, so a difference in it would go
// unnoticed.
const std::vector<Field>& StateFields()
{
    static const std::vector<Field> fields = {
        {"name", [](const ParserShaderState& s) { return s.name; }},
        {"ztest", [](const ParserShaderState& s) { return Value(s.zTest); }},
        {"zwrite", [](const ParserShaderState& s) { return Value(s.zWrite); }},
        {"alphatest", [](const ParserShaderState& s) { return Value(s.alphaTest); }},
        {"alpharef", [](const ParserShaderState& s) { return Value(s.alphaTestRef); }},
        {"shininess", [](const ParserShaderState& s) { return Value(s.shininess); }},
        {"cull", [](const ParserShaderState& s) { return Value(s.culling); }},
        {"offset", [](const ParserShaderState& s) { return Value(s.offsetFactor) + "," + Value(s.offsetUnits); }},
        {"lighting", [](const ParserShaderState& s) { return std::string(s.lighting ? "on" : "off"); }},
        {"alphatomask", [](const ParserShaderState& s) { return Value(s.alphaToMask); }},
        {"blend", [](const ParserShaderState& s) {
             // Color factors come before the comma and alpha factors after it.
             return Value(s.srcBlend) + " " + Value(s.destBlend) + ", " + Value(s.srcBlendAlpha) + " " +
                    Value(s.destBlendAlpha);
         }},
        {"blendop", [](const ParserShaderState& s) { return Value(s.blendOp) + "," + Value(s.blendOpAlpha); }},
        {"colormask", [](const ParserShaderState& s) { return Value(s.colorMask); }},
        {"color", [](const ParserShaderState& s) { return Vector(s.color); }},
        {"diffuse", [](const ParserShaderState& s) { return Vector(s.matDiffuse); }},
        {"ambient", [](const ParserShaderState& s) { return Vector(s.matAmbient); }},
        {"specular", [](const ParserShaderState& s) { return Vector(s.matSpecular); }},
        {"emission", [](const ParserShaderState& s) { return Vector(s.matEmission); }},
        {"separatespecular", [](const ParserShaderState& s) { return std::string(s.separateSpecular ? "on" : "off"); }},
        {"stencil", [](const ParserShaderState& s) { return Stencil(s.stencilOp); }},
        {"stencilfront", [](const ParserShaderState& s) { return Stencil(s.stencilOpFront); }},
        {"stencilback", [](const ParserShaderState& s) { return Stencil(s.stencilOpBack); }},
        {"stencilmasks", [](const ParserShaderState& s) {
             return "read=" + Value(s.stencilReadMask) + " write=" + Value(s.stencilWriteMask) + " ref=" +
                    Value(s.stencilRef);
         }},
        {"fogrange", [](const ParserShaderState& s) { return Value(s.fogStart) + "," + Value(s.fogEnd); }},
        {"fogdensity", [](const ParserShaderState& s) { return Value(s.fogDensity); }},
        {"fogcolor", [](const ParserShaderState& s) { return Vector(s.fogColor); }},
        {"fogmode", [](const ParserShaderState& s) { return std::to_string(s.fogMode); }},
        {"gpuprogramid", [](const ParserShaderState& s) { return std::to_string(s.gpuProgramID); }},
        {"colormaterial", [](const ParserShaderState& s) { return std::to_string(s.colorMaterial); }},
        {"channels", [](const ParserShaderState& s) { return Channels(s.channels); }},
        {"tags", [](const ParserShaderState& s) { return Tags(s.tags); }},
        {"lod", [](const ParserShaderState& s) { return std::to_string(s.lod); }},
    };
    return fields;
}

void DumpSubProgram(std::string& out, const ParserSubProgram& sub)
{
    // The mask prints raw keyword bits, whose meaning depends on the order in which keywords were
    // registered. The cast makes the argument match %llx.
    out += "      subprogram text=\"" + sub.programText + "\"" + Format(" keywords=0x%llx",
        static_cast<unsigned long long>(sub.keywords.GetMask())) + "\n";
    // The line is left out when both masks are zero, even if a source is set.
    if (sub.channels.boundComponents || sub.channels.usedChannels)
        out += "        channels" + Channels(sub.channels) + "\n";
    for (const ParserSubProgram::VectorParameter& p : sub.vectorParams)
        out += Format("        vector %s type=%d index=%d dim=%d\n", p.name.c_str(), p.type, p.index, p.dim);
    for (const ParserSubProgram::MatrixParameter& p : sub.matrixParams)
        out += Format("        matrix %s type=%d index=%d rows=%d\n", p.name.c_str(), p.type, p.index, p.rowCount);
    for (const ParserSubProgram::TextureParameter& p : sub.textureParams)
        out += Format("        texture %s index=%d sampler=%d dim=%d\n", p.name.c_str(), p.index, p.samplerIndex, p.dim);
    for (const ParserSubProgram::BufferBinding& p : sub.bufferParams)
        out += Format("        buffer %s index=%d\n", p.name.c_str(), p.index);
    for (const ParserSubProgram::ConstantBuffer& cb : sub.constantBuffers)
    {
        out += Format("        cbuffer %s size=%d\n", cb.name.c_str(), cb.size);
        // Members of a constant buffer are indented two spaces deeper than the loose parameters
        // above, which keeps equal names in the two places apart.
        for (const ParserSubProgram::VectorParameter& p : cb.vectorParams)
            out += Format("          vector %s type=%d index=%d dim=%d\n", p.name.c_str(), p.type, p.index, p.dim);
        for (const ParserSubProgram::MatrixParameter& p : cb.matrixParams)
            out += Format("          matrix %s type=%d index=%d rows=%d\n", p.name.c_str(), p.type, p.index,
                          p.rowCount);
    }
    // Bindings of buffers to indices are a list separate from the buffer layouts, hence their own
    // label.
    for (const ParserSubProgram::BufferBinding& p : sub.constantBufferBindings)
        out += Format("        bindcb %s index=%d\n", p.name.c_str(), p.index);
}

void DumpPass(std::string& out, const ParserBasePass& base)
{
    // Indexed by shader type. Entry 0 is a filler because the loop below starts at 1, and the
    // array needs an entry for every type below kShaderTypeCount.
    static const char* const kKinds[] = {"", "vp", "fp", "gp", "hp", "dp"};
    // passType alone decides which derived type the casts below assume, so it must agree with the
    // object's real type. Anything that is neither a use pass nor a grab pass is treated as a
    // ParserPass.
    if (base.passType == kParserPassUse)
    {
        out += "  usepass \"" + static_cast<const ParserUsePass&>(base).name + "\"\n";
        return;
    }
    if (base.passType == kParserPassGrab)
    {
        const ParserGrabPass& g = static_cast<const ParserGrabPass&>(base);
        out += "  grabpass name=\"" + g.name + "\" texture=\"" + g.textureName + "\" tags=" + Tags(g.tags) + "\n";
        return;
    }
    const ParserPass& p = static_cast<const ParserPass&>(base);
    out += "  pass\n" + DumpShaderState(p.state, "    ");
    // A stage without a texture matrix prints a dash, and the constant color appears only when the
    // stage has one.
    for (const ParserSetTexture& t : p.stages)
        out += "    settexture " + PropName(t.texture) + " matrix=" + (t.matrix == -1 ? "-" : PropName(t.matrix)) +
               Format(" color=0x%08x alpha=0x%08x", t.combColor, t.combAlpha) +
               (t.hasConstantColor ? " constant=" + Vector(t.constantColor) : std::string()) + "\n";
    for (int i = 1; i < kShaderTypeCount; ++i)
    {
        // Types for which the pass has no program hold a null pointer and print nothing.
        if (!p.programs[i])
            continue;
        out += Format("    program %s\n", kKinds[i]);
        for (const std::unique_ptr<ParserSubProgram>& sub : p.programs[i]->subPrograms)
            DumpSubProgram(out, *sub);
    }
}
} // namespace

std::string DumpShaderState(const ParserShaderState& state, const std::string& indent)
{
    ParserShaderState defaults;
    CreateDefaultShaderState(defaults);
    std::string out;
    for (const Field& f : StateFields())
    {
        const std::string text = f.text(state);
        // Fields are compared as printed text, not as values. A literal and a property reference
        // therefore differ, but numbers that agree to six digits count as equal: 0.5 and 0.5000001
        // both print as 0.5. A state that matches the defaults throughout gives an empty string.
        if (text != f.text(defaults))
            out += indent + f.name + " " + text + "\n";
    }
    return out;
}

std::string DumpParsedShader(const ParserShader& shader)
{
    std::string out = "shader \"" + shader.name + "\"\n";
    if (!shader.fallback.empty())
        out += "fallback \"" + shader.fallback + "\"\n";
    // An explicit "off" is a flag of its own, so it can be told from a shader that names no
    // fallback at all.
    if (shader.fallbackOff)
        out += "fallback off\n";
    if (!shader.customEditor.empty())
        out += "customeditor \"" + shader.customEditor + "\"\n";
    for (const std::pair<std::string, std::string>& d : shader.dependencies)
        out += "dependency \"" + d.first + "\" = \"" + d.second + "\"\n";
    for (const ParserProperty& p : shader.properties.props)
    {
        // The strings returned by Num are temporaries that live to the end of this statement, so
        // their c_str pointers stay valid while Format runs.
        out += Format("property %s \"%s\" type=%d flags=%d default=(%s,%s,%s,%s)", p.name.c_str(),
                      p.description.c_str(), p.type, p.flags, Num(p.defValue[0]).c_str(), Num(p.defValue[1]).c_str(),
                      Num(p.defValue[2]).c_str(), Num(p.defValue[3]).c_str());
        for (const ParserPropertyAttribute& a : p.attributes)
            out += " [" + a.text + "]";
        if (p.type == ParserProperty::kTexture)
            out += Format(" texture=\"%s\" dim=%d texgen=%d matrix=\"%s\"", p.defaultTextureName.c_str(), p.texDim,
                          p.texGenMode, p.texMatrixName.c_str());
        out += "\n";
    }
    for (const std::unique_ptr<ParserSubShader>& sub : shader.subShaders)
    {
        out += Format("subshader lod=%d tags=", sub->lod) + Tags(sub->tags) + "\n";
        for (const std::unique_ptr<ParserBasePass>& pass : sub->passes)
            DumpPass(out, *pass);
    }
    return out;
}

// Prints severity, line and message, as in "error 5 a same line". The list keeps itself sorted, so
// the text does not depend on the order in which errors were reported. An entry without a line
// shows -1.
std::string DumpShaderErrors(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += Format("%s %d %s\n", e.warning ? "warning" : "error", e.line, e.message.c_str());
    return out;
}
