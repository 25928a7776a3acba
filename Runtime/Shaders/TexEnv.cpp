// TexEnv: binding textures to texture properties, their placement and the record a draw reads; the
// default and built-in environments; texture-combiner descriptors.
#include <cmath>
#include <cstring>

#include "External/tintforge/Library/ParserShader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/TextureCombiner.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tintforge
{
namespace
{
// Keeps, for a texture property, which texture a draw samples and how its coordinates are placed,
// and packs both into the record a draw reads. Assigning a texture settles the effective ID and
// joins the texture's user list, while the scale, offset and matrix setters maintain one matrix
// and a flag telling whether it is known to be the identity. PrepareData combines this state at
// draw time. Default and built-in environments sit in static arrays, and the combiner decoder at
// the end is independent of the rest.
const char* const kTexDimNames[6] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};

bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

TexEnv* s_DefaultTexEnvs[6] = {};  // one per dimension, made at start-up
TexEnv s_BuiltinTexEnvs[kBuiltinTexEnvParamCount];
} // namespace

const char* GetTexDimName(int dim)
{
    return dim >= 0 && dim < 6 ? kTexDimNames[dim] : "NONE";
}

// The declared dimension stays as the property's type, while dimension follows whatever is
// assigned later.
TexEnv::TexEnv(TextureDimension dim) : dimension(dim), m_DeclaredDimension(dim)
{
    m_Matrix.SetIdentity();
}

TexEnv::TexEnv(const ParserTextureProperty& parsed)
    : dimension(TextureDimension(parsed.dimension)), m_DeclaredDimension(TextureDimension(parsed.dimension))
{
    m_Matrix.SetIdentity();
    texGen = TexGenMode(parsed.texGenMode);
    if (!parsed.defaultTextureName.empty())
        m_DefaultTextureName.Init(parsed.defaultTextureName.c_str());
    if (!parsed.texMatrixName.empty())
    {
        matrixName.Init(parsed.texMatrixName.c_str());
        // A named matrix is looked up only at draw time, so nothing can be promised about its
        // value here.
        m_Identity = false;
    }
}

// m_ScaleOffset isn't taken over: it points to a vector outside the environment, and the copy must
// not write its own values there.
TexEnv::TexEnv(const TexEnv& other)
    : TextureUser(other), texture(other.texture), dimension(other.dimension), texGen(other.texGen),
      matrixName(other.matrixName), m_DeclaredDimension(other.m_DeclaredDimension),
      m_EffectiveTextureID(other.m_EffectiveTextureID), m_ScaleOffsetValue(other.m_ScaleOffsetValue),
      m_MipBias(other.m_MipBias), m_Matrix(other.m_Matrix), m_Identity(other.m_Identity),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    std::memcpy(m_UVScale, other.m_UVScale, sizeof(m_UVScale));
    std::memcpy(m_Scale, other.m_Scale, sizeof(m_Scale));
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    JoinTexture(other.GetUserTexture());
}

TexEnv::~TexEnv()
{
    // The texture was given this object's address, so the entry has to go before the memory does.
    LeaveTexture();
}

// An environment uses one texture at a time: the old one is left before the new one is joined.
// Null just leaves, and the same texture again keeps its entry.
void TexEnv::JoinTexture(Texture* tex)
{
    if (tex == GetUserTexture())
        return;
    LeaveTexture();
    if (tex != nullptr)
        tex->AddTexEnvUser(this);
}

void TexEnv::LeaveTexture()
{
    if (Texture* old = GetUserTexture())
        old->RemoveTexEnvUser(this, GetTexUserIndex());
}

Vector4f TexEnv::ComputeScaleOffset() const
{
    return Vector4f(m_Scale[0] * m_UVScale[0], m_Scale[1] * m_UVScale[1], m_Offset[0], m_Offset[1]);
}

void TexEnv::SetTextureScale(float x, float y)
{
    // Values within 1e-6 of 1 snap to exactly 1. The identity flag is left alone: if it was
    // already false it stays so, because the offset or other matrix cells may still differ.
    if (NearlyEqual(x, 1.0f) && NearlyEqual(y, 1.0f))
    {
        m_Scale[0] = m_Scale[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_Scale[0] = x;
    m_Scale[1] = y;
    m_Matrix[0] = x;
    m_Matrix[5] = y;
    m_Identity = false;
}

void TexEnv::SetTextureOffset(float x, float y)
{
    if (NearlyEqual(x, 0.0f) && NearlyEqual(y, 0.0f))
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    // The matrix is column-major, so cells 12 and 13 hold the translation, as 0 and 5 hold the x
    // and y scale.
    m_Matrix[12] = x;
    m_Matrix[13] = y;
    m_Identity = false;
}

// Indexes 0 and 1 are the x and y scale, 2 and 3 the x and y offset; others are ignored. For
// example, index 3 writes m_Offset[1].
void TexEnv::SetTextureScaleAndOffsetIndexed(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    m_Identity = false;
    if (index < 2)
        m_Scale[index] = value;
    else
        m_Offset[index - 2] = value;
    // All four cells are rewritten, not just the changed one, so they agree with the stored scale
    // and offset even after SetTextureMatrix replaced the matrix.
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetTextureMatrix(const Matrix4x4f& m)
{
    // PrepareMatrix prefers a named matrix to the stored one, so the name must be cleared for this
    // matrix to take effect.
    matrixName = FastPropertyName();
    m_Matrix = m;
    m_Identity = false;
}

void TexEnv::SetTextureInfo(TextureID id, TextureDimension dim, Texture* tex, Vector4f* scaleOffset)
{
    m_ScaleOffset = scaleOffset;
    texture = id;
    // The effective ID is the given one if it isn't zero, else that of the named default, found by
    // index among the built-ins or by name in the global sheet. If all of these give zero,
    // PrepareProperties substitutes a default texture.
    if (id.m_ID != 0)
        m_EffectiveTextureID = id;
    else if (!m_DefaultTextureName.IsValid())
        m_EffectiveTextureID = TextureID();
    else if (m_DefaultTextureName.IsBuiltinTexEnv())
    {
        const TexEnv* builtin = GetBuiltinTexEnv(m_DefaultTextureName.BuiltinIndex());
        m_EffectiveTextureID = builtin != nullptr ? builtin->m_EffectiveTextureID : TextureID();
    }
    else
    {
        PropertySheet* global = GetGlobalPropertiesPtr();
        const TexEnv* env = global != nullptr ? global->GetTexEnv(m_DefaultTextureName) : nullptr;
        m_EffectiveTextureID = env != nullptr ? env->m_EffectiveTextureID : TextureID();
    }
    dimension = dim;
    // Neutral values come before the null return, so an ID passed without a Texture object doesn't
    // inherit the previous texture's UV scale or mip bias.
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (tex == nullptr)
        return;
    m_UVScale[0] = tex->GetUVScaleX();
    m_UVScale[1] = tex->GetUVScaleY();
    m_MipBias = tex->GetMipMapBias();
    JoinTexture(tex);
    const TextureDimension texDim = tex->GetDimension();
    // A mismatch is only reported; the texture is already assigned at this point. A property
    // declared as "any" accepts every dimension.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != texDim)
        ErrorString(Format("Error assigning %s texture to %s texture property: Dimensions must match",
                           GetTexDimName(texDim), GetTexDimName(m_DeclaredDimension)));
}

// Replaces only what is drawn: texture and dimension keep their values. Leaving the user list and
// dropping m_ScaleOffset cuts the ties to the earlier texture and to the outside vector.
void TexEnv::OverrideTextureInfo(TextureID id, float uvScaleX, float uvScaleY)
{
    m_EffectiveTextureID = id;
    m_MipBias = 0.0f;
    LeaveTexture();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffset = nullptr;
}

void TexEnv::ClearTexture()
{
    texture = TextureID();
    m_EffectiveTextureID = TextureID();
    dimension = kTexDimNone;
}

void TexEnv::InitFromTexture(Texture* tex, Vector4f* texelSize, int builtinVectorIndex)
{
    if (tex == nullptr)
    {
        // This path returns before the size is computed, so texelSize and the built-in vector keep
        // their old contents.
        SetTextureInfo(TextureID(), kTexDimNone, nullptr, nullptr);
        return;
    }
    SetTextureInfo(tex->GetUnscaledTextureID(), tex->GetDimension(), tex, nullptr);
    const Vector4f size(tex->GetTexelSizeX(), tex->GetTexelSizeY(), float(tex->GetGLWidth()),
                        float(tex->GetGLHeight()));
    if (texelSize != nullptr)
        *texelSize = size;
    // An index of -1 means that no built-in vector goes with this texture; the device test allows
    // calls while there is no device.
    if (builtinVectorIndex != -1 && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(builtinVectorIndex, size);
}

void TexEnv::MarkOwnerMaterialChanged()
{
    // The owning material refreshes what it derived from its environments at its next pass.
    if (m_OwnerSheet != nullptr)
        if (Velto::Material* material = m_OwnerSheet->GetOwnerMaterial())
            material->SetPropertiesChanged();
}

void TexEnv::TextureUVScaleChanged(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The outside vector holds the product of both scales, so it has to be recomputed when the
    // texture's part changes: scale 2 with UV scale 0.5 gives 1.
    if (m_ScaleOffset != nullptr)
        *m_ScaleOffset = ComputeScaleOffset();
    MarkOwnerMaterialChanged();
}

void TexEnv::TextureMipBiasChanged(float bias)
{
    m_MipBias = bias;
    MarkOwnerMaterialChanged();
}

// Although const, it stores the default texture it finds in m_EffectiveTextureID, so later calls
// skip the lookup once that ID is nonzero.
void TexEnv::PrepareProperties(int textureName, TexEnvProperties& out) const
{
    TextureDimension dim = dimension;
    if (m_EffectiveTextureID.m_ID == 0)
    {
        m_EffectiveTextureID = builtintex::GetDefaultTexture(m_DeclaredDimension);
        if (dim == kTexDimNone || dim == kTexDimAny)
            dim = kTexDim2D;
    }
    out.textureID = m_EffectiveTextureID;
    out.textureName = textureName;
    out.dimension = dim;
    out.texGen = texGen;
    out.mipBias = m_MipBias;
}

bool TexEnv::PrepareMatrix(FastPropertyName matrixPropertyName, const PropertySheet* sheet, Matrix4x4f& out) const
{
    bool identity;
    // The caller's matrix name wins over the environment's own; the stored matrix is used only
    // when neither is valid.
    FastPropertyName source = matrixPropertyName.IsValid() ? matrixPropertyName : matrixName;
    if (source.IsValid())
    {
        int count = 0;
        shaderprops::PropertyLocation location;
        const float* values = shaderprops::GetValueProp(sheet, source, 16, &count, location);
        // Starting from the identity gives cells the property doesn't supply a defined value: a
        // property of 4 floats replaces just the first column.
        out.SetIdentity();
        std::memcpy(out.GetPtr(), values, size_t(std::min(count, 16)) * sizeof(float));
        identity = false;
    }
    else
    {
        out = m_Matrix;
        identity = m_Identity;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        // These cells form the x row of the column-major matrix, so the UV scale applies to the
        // finished coordinate, translation included: scale 2 and offset 0.5 with UV scale 0.5
        // become 1 and 0.25.
        for (int i : {0, 4, 8, 12})
            out[i] *= m_UVScale[0];
        for (int i : {1, 5, 9, 13})
            out[i] *= m_UVScale[1];
        identity = false;
    }
    return identity;
}

void TexEnv::PrepareData(int textureName, FastPropertyName matrixPropertyName, const PropertySheet* sheet,
                         TexEnvData& out) const
{
    // Gives padding and any field not set below a fixed value of zero.
    std::memset(static_cast<void*>(&out), 0, sizeof(out));
    TexEnvProperties props;
    PrepareProperties(textureName, props);
    bool identity;
    // Most environments draw with their own matrix as it stands: it goes straight into the record.
    if (!matrixPropertyName.IsValid() && !matrixName.IsValid() && m_UVScale[0] == 1.0f && m_UVScale[1] == 1.0f)
    {
        std::memcpy(out.matrix, m_Matrix.GetPtr(), sizeof(out.matrix));
        identity = m_Identity;
    }
    else
    {
        Matrix4x4f matrix;
        identity = PrepareMatrix(matrixPropertyName, sheet, matrix);
        std::memcpy(out.matrix, matrix.GetPtr(), sizeof(out.matrix));
    }
    out.textureID = props.textureID;
    out.textureName = textureName;
    out.mipBias = props.mipBias;
    // Bits 0 to 3 hold the dimension, 4 to 7 the texgen mode and bit 8 the identity flag:
    // dimension 2, mode 1 and an identity matrix give 0x112.
    out.bits = uint16_t((int(props.dimension) & 0xF) | ((int(props.texGen) & 0xF) << 4) | (identity ? 0x100 : 0));
}

bool IsTexEnvSupported(FastPropertyName, TextureDimension dim, TexGenMode)
{
    return dim != kTexDim3D || gGraphicsCaps.has3DTexture;
}

// ---- Default and built-in environments ------------------------------------------------------------------

void CreateDefaultTexEnvs()
{
    // Entries that exist are kept, so a repeated call leaks nothing and leaves earlier references
    // valid.
    for (int i = 0; i < 6; ++i)
        if (s_DefaultTexEnvs[i] == nullptr)
            s_DefaultTexEnvs[i] = new TexEnv(TextureDimension(i));
}

void DestroyDefaultTexEnvs()
{
    for (TexEnv*& env : s_DefaultTexEnvs)
    {
        delete env;
        // Nulling the entry sends GetDefaultTexEnv to its fallback and lets CreateDefaultTexEnvs
        // fill the slot again. References to the deleted environments end here.
        env = nullptr;
    }
}

const TexEnv& GetDefaultTexEnv(TextureDimension dim)
{
    // Serves calls made before the defaults are created or after they are destroyed, so the
    // function has something to return in either case. An out-of-range dimension is treated as
    // "any".
    static const TexEnv s_Fallback[6] = {TexEnv(kTexDimNone), TexEnv(kTexDimDeprecated1D), TexEnv(kTexDim2D),
                                         TexEnv(kTexDim3D),   TexEnv(kTexDimCUBE),         TexEnv(kTexDimAny)};
    const int index = dim >= 0 && dim < 6 ? int(dim) : int(kTexDimAny);
    return s_DefaultTexEnvs[index] != nullptr ? *s_DefaultTexEnvs[index] : s_Fallback[index];
}

TexEnv* GetBuiltinTexEnv(int index)
{
    return index >= 0 && index < kBuiltinTexEnvParamCount ? &s_BuiltinTexEnvs[index] : nullptr;
}

void FillBuiltinTexEnvSlot(int slot, Texture* texture, int texelSizeParam)
{
    if (TexEnv* env = GetBuiltinTexEnv(slot))
        env->InitFromTexture(texture, nullptr, texelSizeParam);
}

void ResetBuiltinTexEnvs()
{
    for (TexEnv& env : s_BuiltinTexEnvs)
    {
        // The override detaches the slot from its texture and resets the UV scale; ClearTexture
        // then resets the texture ID and dimension, which the override leaves alone.
        env.OverrideTextureInfo(TextureID(), 1.0f, 1.0f);
        env.ClearTexture();
    }
}
} // namespace Tintforge

namespace combiner
{
void DecodeTextureCombinerDescriptor(uint32_t descriptor, int& operation, int sources[3], int operands[3], int& scale,
                                     bool flag)
{
    // Each source takes 2 bits with its 6-bit operand above it, and the scale is the top byte. For
    // example, 0x01040201 gives scale 1, source 0 with operand 1, source 1 with operand 0, and
    // operation 2.
    sources[0] = int((descriptor >> 16) & 3);
    operands[0] = int((descriptor >> 18) & 0x3F);
    sources[1] = int(descriptor & 3);
    operands[1] = int((descriptor >> 2) & 0x3F);
    scale = int(descriptor >> 24);
    // Bit 15 selects the layout of the second byte: clear, the byte is the operation itself and
    // the third source and operand are zeroed; set, it packs a third source, its operand and a
    // selector.
    if ((descriptor & 0x8000u) == 0)
    {
        operation = int((descriptor >> 8) & 0xFF);
        sources[2] = 0;
        operands[2] = 0;
        return;
    }
    static const int kBlendOperations[4] = {5, 8, 10, 9};
    sources[2] = int((descriptor >> 8) & 3);
    // The lowest bit is forced on, so this operand is 1, 3, 5 or 7; a field value of 2 gives 5.
    operands[2] = int(((descriptor >> 11) & 3) << 1) | 1;
    const int selector = int((descriptor >> 13) & 3);
    // Selector 2 gives 10 only when the flag is set and otherwise 5, the same as selector 0; the
    // flag has no effect on the other selectors.
    operation = selector == 2 && !flag ? 5 : kBlendOperations[selector];
}
} // namespace combiner
