// The parsed form of one Tintforge shader: plain records holding what the text says, reduced to
// numbers, interned property ids and tag ids. Ownership runs strictly top-down from ParserShader.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "External/tintforge/Library/ShaderEnums.h"
#include "External/tintforge/Library/ShaderKeywords.h"

// Models a shader as a tree: a ParserShader owns sub-shaders, these own passes through base-class
// pointers, and a normal pass owns one program slot per shader type, each program holding its
// sub-programs. Render state is stored by value, so a pass starts from its own copy of a template
// and later template changes do not reach it. State numbers travel as a literal paired with a
// property id, where -1 selects the literal. Properties sit beside the tree in one list, in the
// order they were added.
class ShaderErrors;

// VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1, TANGENT in any letter case; -1 when unknown.
int GetShaderChannelFromName(const std::string& name);

// Checks a channel-to-component pair; a forbidden pair is recorded (line 0) and rejected.
bool CheckChannelBinding(int channel, int component, ShaderErrors* errors);

namespace Tintforge
{
// A value that is either literal or read from a material property at run time.
struct ParserStateValue
{
    float val = 0.0f;
    // Compare with -1, not with "below zero": built-in matrix ids have the top bit set and are
    // negative as int. Slot 2 is 0x80000002, which reads as -2147483646.
    int prop = -1;

    ParserStateValue() = default;
    ParserStateValue(float v, int p) : val(v), prop(p) {}
    // Exact float comparison. val counts even when prop is set, so two values reading the same
    // property can still be unequal.
    bool operator==(const ParserStateValue& o) const { return val == o.val && prop == o.prop; }
};

struct ParserVectorValue
{
    ParserStateValue x, y, z, w;
    // The four-float constructor leaves this at -1, so a property has to be set after
    // construction.
    int prop = -1; // whole-vector property, -1 when the components apply

    ParserVectorValue() = default;
    ParserVectorValue(float a, float b, float c, float d) : x(a, -1), y(b, -1), z(c, -1), w(d, -1) {}
};

// A colour on its way from the grammar to a state field.
struct ParserColor
{
    std::string name;
    ParserVectorValue value;
};

// CreateDefaultShaderState assigns a default-constructed one to all three stencil members, so
// changing an initialiser here changes the template defaults.
struct ParsedStencilOp
{
    ParserStateValue pass{0, -1};
    ParserStateValue fail{0, -1};
    ParserStateValue zFail{0, -1};
    ParserStateValue comp{8, -1};
};

typedef std::map<int, int> ParserTagMap; // tag-name id -> tag-value id

// One table and two masks that must agree: a component other than 0 that holds a channel has its
// bit in boundComponents. Change them through Bind and MergeWith, which update them together.
struct ParserBindChannels
{
    ParserBindChannels();

    // Binds a channel to a component; with check on, a forbidden pair changes nothing.
    void Bind(int channel, int component, bool check, ShaderErrors* errors);
    // Takes every binding of other; components other leaves unbound keep theirs.
    void MergeWith(const ParserBindChannels& other);

    // Indexed by component, holding a ShaderChannel. Entry 0 stays -1, since Bind does not write
    // it.
    int source[kVertexCompCount];
    // Bit c stands for component c; the 29 components fit in 32 bits.
    unsigned boundComponents;
    // Can carry a bit that no source entry shows, because a bind to component 0 is noted only
    // here.
    unsigned usedChannels;
};

// Copied whole by PushShaderState and by ParserPass, so its members must stay copyable. The
// initialisers here are not the render-state defaults: a fresh colorMask is 0 and becomes 15 only
// in CreateDefaultShaderState.
struct ParserShaderState
{
    std::string name;
    ParserStateValue zTest, zWrite, alphaTest, alphaTestRef, shininess, culling, offsetFactor, offsetUnits;
    bool lighting = false;
    ParserStateValue alphaToMask;
    ParserStateValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha;
    ParserStateValue colorMask;
    ParserVectorValue color, matDiffuse, matAmbient, matSpecular, matEmission;
    bool separateSpecular = false;
    ParsedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    ParserStateValue stencilReadMask, stencilWriteMask, stencilRef;
    ParserStateValue fogStart, fogEnd, fogDensity;
    ParserVectorValue fogColor;
    int fogMode = -1;
    int gpuProgramID = -1;
    int colorMaterial = 0;
    ParserBindChannels channels;
    ParserTagMap tags;
    int lod = 0;
};

// Fills a freshly constructed template with the render-state defaults.
void CreateDefaultShaderState(ParserShaderState& state);

struct ParserSubProgram
{
    struct VectorParameter
    {
        std::string name;
        int type;
        int index;
        int dim;
    };
    struct MatrixParameter
    {
        std::string name;
        int type;
        int index;
        int rowCount;
    };
    struct TextureParameter
    {
        std::string name;
        int index;
        int samplerIndex;
        int dim;
    };
    // Built as a braced list in SetConstBuffer (name, two empty lists, size), so the member order
    // matters there.
    struct ConstantBuffer
    {
        std::string name;
        std::vector<MatrixParameter> matrixParams;
        std::vector<VectorParameter> vectorParams;
        int size;
    };
    struct BufferBinding
    {
        std::string name;
        int index;
    };

    ParserSubProgram();

    void SetKeywords(const std::vector<std::string>& names);
    void SetConstBuffer(const std::string& name, int size);
    void BindCB(const std::string& name, int index);
    // Vector and matrix parameters go into the last constant buffer when one exists.
    void AddVectorParam(int type, int index, int dim, const std::string& name);
    void AddMatrixParam(int type, int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const std::string& name, int dim, int samplerIndex);
    void AddBufferParam(int index, const std::string& name);

    std::string programText;
    ParserBindChannels channels;
    ShaderKeywordSet keywords;
    // Holds only the parameters added before the first constant buffer; later ones are in
    // constantBuffers.
    std::vector<VectorParameter> vectorParams;
    std::vector<MatrixParameter> matrixParams;
    std::vector<TextureParameter> textureParams;
    std::vector<BufferBinding> bufferParams;
    // The last entry is the one still being filled, so the order of this list must not change
    // while parameters are being added.
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<BufferBinding> constantBufferBindings;
};

struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

struct ParserSetTexture
{
    int texture = -1; // property id
    int matrix = -1;
    unsigned combColor = 0x01010000u;
    unsigned combAlpha = 0x01050004u;
    ParserVectorValue constantColor{0, 0, 0, 0};
    // Tells a constant colour of all zeros from none at all, as constantColor starts as zeros in
    // both cases.
    bool hasConstantColor = false;
};

enum ParserPassType
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

// passType tells which derived record this is, so a reader can pick the right cast. The destructor
// must be virtual because ParserSubShader deletes passes through pointers to this base.
struct ParserBasePass
{
    explicit ParserBasePass(int type) : passType(type) {}
    virtual ~ParserBasePass() = default;
    int passType;
};

struct ParserUsePass : ParserBasePass
{
    explicit ParserUsePass(const std::string& n) : ParserBasePass(kParserPassUse), name(n) {}
    std::string name;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string name;
    std::string textureName;
    ParserTagMap tags;
};

// The template is copied at construction. The program pointers make a pass movable but not
// copyable.
struct ParserPass : ParserBasePass
{
    explicit ParserPass(const ParserShaderState& templ) : ParserBasePass(kParserPassNormal), state(templ) {}
    ParserShaderState state;
    std::vector<ParserSetTexture> stages;
    // Indexed by ShaderType, 0 to 5; a slot stays null until a program is put there.
    std::unique_ptr<ParserProgram> programs[kShaderTypeCount];
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> passes;
    ParserTagMap tags;
    int lod = 0;
};

// Carries the texture settings to AddTextureProperty, which copies them one by one, so a new field
// must be added there and in ParserProperty.
struct ParserTextureProperty
{
    std::string texMatrixName;
    std::string defaultTextureName;
    int dimension = 5;
    int texGenMode = 0;
};

struct ParserPropertyAttribute
{
    std::string text;
};

struct ParserProperty
{
    enum Type
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4,
    };
    // Bits to be combined: a property with both attributes has flags 3.
    enum Flags
    {
        kHideInInspector = 1,
        kPerRendererData = 2,
    };

    ParserProperty(const std::string& name, const std::string& description, int type,
                   const std::vector<std::string>& attributes);

    std::string name;
    std::string description;
    std::vector<ParserPropertyAttribute> attributes;
    int type;
    int flags = 0;
    // The meaning follows type: four components for a colour or vector, slot 0 for a float,
    // default, minimum and maximum for a range. A texture leaves it at zeros.
    float defValue[4] = {0, 0, 0, 0};
    std::string texMatrixName;
    std::string defaultTextureName;
    int texDim = 5;
    int texGenMode = 0;
};

struct ParserProperties
{
    typedef std::vector<std::string> Attributes;

    void AddColorProperty(const std::string& name, const std::string& desc, const Attributes& attrs, const float v[4]);
    void AddVectorProperty(const std::string& name, const std::string& desc, const Attributes& attrs, const float v[4]);
    void AddFloatProperty(const std::string& name, const std::string& desc, const Attributes& attrs, float value);
    void AddRangeProperty(const std::string& name, const std::string& desc, const Attributes& attrs, float def,
                          float min, float max);
    void AddTextureProperty(const std::string& name, const std::string& desc, const Attributes& attrs,
                            const ParserTextureProperty& tex);

    // Names are not checked for duplicates, so the same name added twice gives two entries.
    std::vector<ParserProperty> props;
};

struct ParserShader
{
    ParserProperties properties;
    std::vector<std::unique_ptr<ParserSubShader>> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    // A list of pairs, not a map, so order and repeated names are kept.
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};
} // namespace Tintforge
