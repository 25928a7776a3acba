// Behaviour of the parsed shader records: channel bindings, sub-program parameters, properties and
// the render-state defaults.
#include "External/tintforge/Library/ParserShader.h"

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderErrors.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Fills the parsed records: names become channel numbers or flags, bindings become a table with
// bit masks, and parameters and properties are appended in call order. Bind passes its pair
// through CheckChannelBinding when asked to, while MergeWith copies bindings as they stand.
// SetConstBuffer steers where later vector and matrix parameters land. EqualsIgnoreCase, shared by
// the channel lookup and the property attributes, folds just A to Z and so does not depend on the
// locale.
bool EqualsIgnoreCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
    {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb + 32);
        if (ca != cb)
            return false;
    }
    // Both strings must end together: "TEXCOORD" against "TEXCOORD1" leaves the loop at i = 8 with
    // b[8] still '1', so they differ.
    return i == a.size() && b[i] == 0;
}
} // namespace

int GetShaderChannelFromName(const std::string& name)
{
    // A name's position is its ShaderChannel value, so list and enum must keep the same order:
    // "tangent" gives 5, while "TEXCOORD0" is not listed and gives -1.
    static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    for (int i = 0; i < 6; ++i)
        if (EqualsIgnoreCase(name, kNames[i]))
            return i;
    return kShaderChannelNone;
}

bool CheckChannelBinding(int channel, int component, ShaderErrors* errors)
{
    // Component 0 and the attributes 13 to 28 accept every channel; the rest need a matching kind.
    // Channel 4 to component 7 passes as a texcoord, but channel 0 to component 2 fits no branch
    // and is refused.
    bool ok = component == 0 || (component >= kVertexCompAttrib0 && component <= kVertexCompAttrib15);
    if (channel == kShaderChannelVertex && component == kVertexCompVertex)
        ok = true;
    else if (channel == kShaderChannelNormal && component == kVertexCompNormal)
        ok = true;
    else if (channel == kShaderChannelColor && component == kVertexCompColor)
        ok = true;
    else if ((channel == kShaderChannelTexCoord0 || channel == kShaderChannelTexCoord1 ||
              channel == kShaderChannelTangent) &&
             component >= kVertexCompTexCoord && component <= kVertexCompTexCoord7)
        ok = true;
    // A null list only silences the report; the pair is still refused.
    if (!ok && errors)
        errors->AddShaderError(Format("Invalid channel binding (%d to %d)", channel, component), 0, false, false);
    return ok;
}

namespace Tintforge
{
ParserBindChannels::ParserBindChannels() : boundComponents(0), usedChannels(0)
{
    // The array has no initialiser, and a zero entry would mean kShaderChannelVertex, so unbound
    // has to be written out.
    for (int& s : source)
        s = kShaderChannelNone;
}

void ParserBindChannels::Bind(int channel, int component, bool check, ShaderErrors* errors)
{
    // Guards the array index and the shift below. An out-of-range component is dropped without an
    // error, even with check on.
    if (component < 0 || component >= kVertexCompCount)
        return;
    if (check && !CheckChannelBinding(channel, component, errors))
        return;
    // Component 0 has no slot of its own: binding to it only marks the channel as used.
    if (component != 0)
    {
        // Bind(3, 5) stores source[5] = 3, sets bit 5 of boundComponents (0x20) and bit 3 of
        // usedChannels (0x8). A later bind to the same component replaces the entry.
        source[component] = channel;
        boundComponents |= 1u << component;
    }
    // An unchecked channel can be negative; the mask keeps the shift within 0 to 31, so -1 lands
    // on bit 31.
    usedChannels |= 1u << (channel & 31);
}

void ParserBindChannels::MergeWith(const ParserBindChannels& other)
{
    for (int c = 0; c < kVertexCompCount; ++c)
    {
        const int channel = other.source[c];
        if (channel == kShaderChannelNone)
            continue;
        if (c != 0)
        {
            // Where both sides bind a component, other wins: 3 here and 4 there leaves 4. The pair
            // is not checked again.
            source[c] = channel;
            boundComponents |= 1u << c;
        }
        usedChannels |= 1u << (channel & 31);
    }
}

// Assigns every field, so nothing survives from an earlier use of the state; a field added to
// ParserShaderState needs its line here too. The second number of each pair is a property id, -1
// for a literal.
void CreateDefaultShaderState(ParserShaderState& s)
{
    s.name.clear();
    s.zTest = {4, -1};
    s.zWrite = {1, -1};
    s.alphaTest = {0, -1};
    s.alphaTestRef = {0, -1};
    s.shininess = {0, -1};
    s.culling = {2, -1};
    s.offsetFactor = {0, -1};
    s.offsetUnits = {0, -1};
    s.lighting = false;
    s.alphaToMask = {0, -1};
    s.srcBlend = {1, -1};
    s.destBlend = {0, -1};
    s.srcBlendAlpha = {1, -1};
    s.destBlendAlpha = {0, -1};
    s.blendOp = {0, -1};
    s.blendOpAlpha = {0, -1};
    s.colorMask = {15, -1};
    s.color = ParserVectorValue(0, 0, 0, 1);
    s.matDiffuse = ParserVectorValue(0, 0, 0, 1);
    s.matAmbient = ParserVectorValue(0, 0, 0, 1);
    s.matSpecular = ParserVectorValue(0, 0, 0, 1);
    s.matEmission = ParserVectorValue(0, 0, 0, 1);
    s.separateSpecular = false;
    s.stencilOp = s.stencilOpFront = s.stencilOpBack = ParsedStencilOp();
    s.stencilReadMask = {255, -1};
    s.stencilWriteMask = {255, -1};
    s.stencilRef = {0, -1};
    // The fog fields start out tied to properties. Interning takes the name table's lock and may
    // throw when memory runs out. The ids name nothing after CleanupFastPropertyNames, so a state
    // should not be kept across it.
    s.fogStart = {0, FastPropertyName("velto_FogStart").index};
    s.fogEnd = {0, FastPropertyName("velto_FogEnd").index};
    s.fogDensity = {0, FastPropertyName("velto_FogDensity").index};
    s.fogColor = ParserVectorValue(0, 0, 0, 0);
    // Has to follow the assignment above, which puts prop back to -1.
    s.fogColor.prop = FastPropertyName("velto_FogColor").index;
    s.fogMode = -1;
    s.gpuProgramID = -1;
    s.colorMaterial = 0;
    s.channels = ParserBindChannels();
    s.tags.clear();
    s.lod = 0;
}

ParserSubProgram::ParserSubProgram()
{
    // Only capacity is set aside; the lists start empty and can grow past it.
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
{
    // The set is reset first, so a call replaces the earlier keywords instead of adding to them.
    keywords.Reset();
    for (const std::string& name : names)
        keywords.Enable(keywords::Create(name));
}

void ParserSubProgram::SetConstBuffer(const std::string& name, int size)
{
    // The new buffer takes the vector and matrix parameters that follow, until the next call.
    // Those added before the first buffer stay in the sub-program's own lists.
    constantBuffers.push_back(ConstantBuffer{name, {}, {}, size});
}

void ParserSubProgram::BindCB(const std::string& name, int index)
{
    // Recorded by name alone, without looking for such a buffer, so it may come before or after
    // SetConstBuffer.
    constantBufferBindings.push_back(BufferBinding{name, index});
}

void ParserSubProgram::AddVectorParam(int type, int index, int dim, const std::string& name)
{
    VectorParameter p{name, type, index, dim};
    if (!constantBuffers.empty())
        constantBuffers.back().vectorParams.push_back(p);
    else
        vectorParams.push_back(p);
}

void ParserSubProgram::AddMatrixParam(int type, int index, const std::string& name, int rowCount)
{
    MatrixParameter p{name, type, index, rowCount};
    if (!constantBuffers.empty())
        constantBuffers.back().matrixParams.push_back(p);
    else
        matrixParams.push_back(p);
}

void ParserSubProgram::AddTextureParam(int index, const std::string& name, int dim, int samplerIndex)
{
    // The record holds samplerIndex before dim, the reverse of the argument order; both are ints,
    // so a swap would compile unnoticed.
    textureParams.push_back(TextureParameter{name, index, samplerIndex, dim});
}

void ParserSubProgram::AddBufferParam(int index, const std::string& name)
{
    bufferParams.push_back(BufferBinding{name, index});
}

ParserProperty::ParserProperty(const std::string& n, const std::string& desc, int t,
                               const std::vector<std::string>& attrs)
    : name(n), description(desc), type(t)
{
    for (const std::string& a : attrs)
    {
        // Two known names become flags and are not kept as text; the others stay in order.
        // {"hideininspector", "Foo"} gives flags 1 and the single attribute "Foo".
        if (EqualsIgnoreCase(a, "HideInInspector"))
            flags |= kHideInInspector;
        else if (EqualsIgnoreCase(a, "PerRendererData"))
            flags |= kPerRendererData;
        else
            attributes.push_back(ParserPropertyAttribute{a});
    }
}

void ParserProperties::AddColorProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                                        const float v[4])
{
    ParserProperty p(name, desc, ParserProperty::kColor, attrs);
    for (int i = 0; i < 4; ++i)
        p.defValue[i] = v[i];
    props.push_back(std::move(p));
}

void ParserProperties::AddVectorProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                                         const float v[4])
{
    ParserProperty p(name, desc, ParserProperty::kVector, attrs);
    for (int i = 0; i < 4; ++i)
        p.defValue[i] = v[i];
    props.push_back(std::move(p));
}

void ParserProperties::AddFloatProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                                        float value)
{
    ParserProperty p(name, desc, ParserProperty::kFloat, attrs);
    // Slots 1 to 3 keep their zeros.
    p.defValue[0] = value;
    props.push_back(std::move(p));
}

void ParserProperties::AddRangeProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                                        float def, float min, float max)
{
    ParserProperty p(name, desc, ParserProperty::kRange, attrs);
    // Slot order is default, minimum, maximum: (0.5, 0, 1) is stored as {0.5, 0, 1, 0}. The
    // default is not clamped to the range.
    p.defValue[0] = def;
    p.defValue[1] = min;
    p.defValue[2] = max;
    props.push_back(std::move(p));
}

void ParserProperties::AddTextureProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                                          const ParserTextureProperty& tex)
{
    ParserProperty p(name, desc, ParserProperty::kTexture, attrs);
    p.texMatrixName = tex.texMatrixName;
    p.defaultTextureName = tex.defaultTextureName;
    p.texDim = tex.dimension;
    p.texGenMode = tex.texGenMode;
    props.push_back(std::move(p));
}
} // namespace Tintforge
