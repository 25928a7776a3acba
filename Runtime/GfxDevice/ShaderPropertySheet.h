// ShaderPropertySheet: the property values a draw reads (floats, vectors, float arrays, texture
// environments, compute buffers) by interned name, with the global sheet and the device's built-in
// values behind each sheet. Lookups report where the value came from.
//
// The device reads sheets, so the declarations sit here; the definitions bind textures and fetch the
// default textures, so they live with the shader system (Runtime/Shaders/PropertySheet.cpp, TexEnv.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TexEnvData.h"
#include "Runtime/GfxDevice/TextureUser.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct TexEnvData;
class Texture;
namespace Velto
{
class Material;
}

namespace Tintforge
{
class PropertySheet;
class TexEnv;
struct ParserTextureProperty;

// A constant float, or the float of the named property (-1: the constant applies).
struct FloatVal
{
    float val = 0.0f;
    FastPropertyName name;
};

// Four floats, or the named vector property (-1: the components apply one by one).
struct VectorVal
{
    FloatVal val[4];
    FastPropertyName name;
};

// Counts the changes that can make a lookup answer from another place: a sheet gains or loses a
// value, moves its value arrays or changes their length, a sheet goes away, the global sheet or the
// device (whose built-in values lookups read) is replaced. Values written in place do not count, so
// a caller may keep what a lookup returned for as long as the count stays the same.
inline std::atomic<uint64_t> g_PropertyLayoutEpoch{1};
inline uint64_t GetPropertyLayoutEpoch()
{
    return g_PropertyLayoutEpoch.load(std::memory_order_relaxed);
}
inline void BumpPropertyLayoutEpoch()
{
    g_PropertyLayoutEpoch.fetch_add(1, std::memory_order_relaxed);
}

namespace shaderprops
{
// Where a looked-up value lives.
enum PropertyLocation
{
    kLocalProperty = 0,   // the sheet
    kGlobalProperty = 1,  // the global sheet
    kBuiltinProperty = 2, // the device's built-in values
    kNoProperty = 3,      // no name given
    kDefaultProperty = 4, // nowhere: a default value
};

const float* GetFloat(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location);
const Vector4f* GetVector(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location);
// A run of wanted floats: a stored array counts when it holds at least that many (or more than 16 are
// wanted); otherwise the identity matrix answers. The count given back is at most 16 for defaults.
const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int wantedCount, int* outCount,
                          PropertyLocation& location);
// Whatever array the name holds, any length; null when it exists nowhere (the count is then untouched).
const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int* outCount,
                          PropertyLocation& location);
const ComputeBufferID* GetComputeBuffer(const PropertySheet* sheet, FastPropertyName name,
                                        PropertyLocation& location);
// The environment fitting the dimension (kTexDimAny: any), through the sheet, its default texture, the
// global sheet and the defaults.
const TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, TextureDimension dim,
                        PropertyLocation& location);
// The dimension and generation mode of the name's environment; both -1 when none has one.
void GetTexEnvInfo(const PropertySheet* sheet, FastPropertyName name, int& outDimension, int& outTexGen);
} // namespace shaderprops

// What a draw needs of one environment apart from its matrix.
struct TexEnvProperties
{
    TextureID textureID;
    int textureName = 0;
    TextureDimension dimension = kTexDimNone;
    TexGenMode texGen = kTexGenDisabled;
    float mipBias = 0.0f;
};

// A texture with how it is sampled: its id, dimension, coordinate generation, placement and matrix.
class TexEnv : public TextureUser
{
public:
    explicit TexEnv(TextureDimension dim = kTexDimAny);
    explicit TexEnv(const ParserTextureProperty& parsed);
    // Registers with the same texture; the owner sheet and the _ST pointer are the copier's to set.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    virtual ~TexEnv();

    void SetTexGen(TexGenMode mode) { texGen = mode; }
    void SetTextureScale(float x, float y);
    void SetTextureOffset(float x, float y);
    void SetTextureScaleAndOffsetIndexed(int index, float value);
    void SetTextureMatrix(const Matrix4x4f& m);
    // Compatibility name of SetTextureMatrix for callers that place a fixed matrix.
    void SetMatrix(const Matrix4x4f& m) { SetTextureMatrix(m); }
    // Binds a device texture (texture may be null for raw ids); logs a dimension mismatch.
    void SetTextureInfo(TextureID id, TextureDimension dim, Texture* tex, Vector4f* scaleOffset);
    void OverrideTextureInfo(TextureID id, float uvScaleX, float uvScaleY);
    // Binds a texture (or nothing) and writes its texel size into the vector and/or built-in slot.
    void InitFromTexture(Texture* tex, Vector4f* texelSize, int builtinVectorIndex);
    void ClearTexture();

    void TextureMipBiasChanged(float bias) override;
    void TextureUVScaleChanged(float x, float y) override;

    // Fills the 88-byte record for a draw.
    void PrepareData(int textureName, FastPropertyName matrixPropertyName, const PropertySheet* sheet,
                     TexEnvData& out) const;
    void PrepareProperties(int textureName, TexEnvProperties& out) const;
    // PrepareData's record written straight to dst (any alignment) when the environment has its
    // texture and draws with its own matrix unscaled, the common case of a draw; false (nothing
    // written) otherwise.
    bool TryPrepareOwnData(int textureName, void* dst) const
    {
        if (m_EffectiveTextureID.m_ID == 0 || matrixName.IsValid() || m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
            return false;
        // Field by field into dst: a record built on the stack and copied would be read back
        // across the narrower stores that made it, which stalls.
        uint8_t* out = static_cast<uint8_t*>(dst);
        const intptr_t id = m_EffectiveTextureID.m_ID;
        const uint32_t bits = uint32_t((int(dimension) & 0xF) | ((int(texGen) & 0xF) << 4) | (m_Identity ? 0x100 : 0));
        const uint32_t zero = 0;
        std::memcpy(out + offsetof(TexEnvData, textureID), &id, sizeof(id));
        std::memcpy(out + offsetof(TexEnvData, textureName), &textureName, sizeof(textureName));
        std::memcpy(out + offsetof(TexEnvData, mipBias), &m_MipBias, sizeof(m_MipBias));
        std::memcpy(out + offsetof(TexEnvData, bits), &bits, sizeof(bits)); // the bits and the padding
        std::memcpy(out + offsetof(TexEnvData, matrix), m_Matrix.GetPtr(), sizeof(TexEnvData::matrix));
        std::memcpy(out + offsetof(TexEnvData, tail), &zero, sizeof(zero));
        return true;
    }
    // The matrix the draw uses; returns whether it is the identity.
    bool PrepareMatrix(FastPropertyName matrixPropertyName, const PropertySheet* sheet, Matrix4x4f& out) const;

    TextureDimension GetDeclaredDimension() const { return m_DeclaredDimension; }
    void SetDeclaredDimension(TextureDimension dim) { m_DeclaredDimension = dim; }
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    Texture* GetTexture() const { return GetUserTexture(); }
    const Vector4f& GetScaleOffset() const { return m_ScaleOffsetValue; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    bool IsIdentity() const { return m_Identity; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    FastPropertyName GetDefaultTextureName() const { return m_DefaultTextureName; }
    void SetDefaultTextureName(FastPropertyName name) { m_DefaultTextureName = name; }
    PropertySheet* GetOwnerSheet() const { return m_OwnerSheet; }
    void SetOwnerSheet(PropertySheet* sheet) { m_OwnerSheet = sheet; }
    Vector4f* GetScaleOffsetPointer() const { return m_ScaleOffset; }
    void SetScaleOffsetPointer(Vector4f* p) { m_ScaleOffset = p; }
    // (scale.x * uv.x, scale.y * uv.y, offset.x, offset.y).
    Vector4f ComputeScaleOffset() const;

    // The device texture id given to SetTextureInfo; none when no texture is bound.
    TextureID texture;
    // The dimension of the bound texture (kTexDimNone without one).
    TextureDimension dimension = kTexDimAny;
    TexGenMode texGen = kTexGenDisabled;
    // The matrix property the environment reads its texture matrix from; -1 for its fixed matrix.
    FastPropertyName matrixName;

private:
    void JoinTexture(Texture* tex);
    void LeaveTexture();
    void MarkOwnerMaterialChanged();

    TextureDimension m_DeclaredDimension = kTexDimAny;
    mutable TextureID m_EffectiveTextureID;
    PropertySheet* m_OwnerSheet = nullptr;
    Vector4f* m_ScaleOffset = nullptr;
    Vector4f m_ScaleOffsetValue;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    bool m_Identity = true;
    FastPropertyName m_DefaultTextureName;
};

bool IsTexEnvSupported(FastPropertyName name, TextureDimension dim, TexGenMode texGen);

// One texture property of a sheet: its environment and its two companion vectors.
struct TextureProperty
{
    TexEnv* texEnv = nullptr;
    Vector4f* scaleOffsetValue = nullptr;
    Vector4f* texelSizeValue = nullptr;
};

class PropertySheet
{
public:
    PropertySheet() = default;
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet();

    // Shared reference count: a new sheet holds one; the last Release deletes it.
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    void SetFloat(FastPropertyName name, float value)
    {
        if (m_Floats.insert_or_assign(name, value).second)
            BumpPropertyLayoutEpoch();
    }
    void SetVector(FastPropertyName name, const Vector4f& value)
    {
        if (m_Vectors.insert_or_assign(name, value).second)
            BumpPropertyLayoutEpoch();
    }
    void SetVector(FastPropertyName name, const float values[4])
    {
        SetVector(name, Vector4f(values[0], values[1], values[2], values[3]));
    }
    void SetVectorIndexed(FastPropertyName name, int index, float value);
    void SetValueProp(FastPropertyName name, int count, const float* values);
    void SetValueArray(FastPropertyName name, const float* values, int count) { SetValueProp(name, count, values); }
    void SetComputeBuffer(FastPropertyName name, ComputeBufferID id)
    {
        if (m_Buffers.insert_or_assign(name, id).second)
            BumpPropertyLayoutEpoch();
    }
    void SetColorTag(FastPropertyName name) { m_ColorTags.insert(name); }

    // Texture objects (or null).
    void SetTexture(FastPropertyName name, Texture* tex);
    void SetTextureWithPlacement(FastPropertyName name, Texture* tex, const float scale[2], const float offset[2]);
    void SetRectTextureID(FastPropertyName name, TextureID id, int width, int height, float texelWidth,
                          float texelHeight, float uvScaleX, float uvScaleY);
    // A raw device texture id of a dimension, no texture object (device-side callers and tests).
    TexEnv& SetTexture(FastPropertyName name, TextureID id, TextureDimension dim);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value);
    // Stores an environment built elsewhere (the Properties block); the sheet takes it.
    void AddTextureFromParsed(FastPropertyName name, TexEnv* env);

    const float* GetFloat(FastPropertyName name) const;
    const Vector4f* GetVector(FastPropertyName name) const;
    const float* GetValueProp(FastPropertyName name, int* outCount) const;
    TexEnv* GetTexEnv(FastPropertyName name) const;
    TextureProperty* GetTextureProperty(FastPropertyName name);
    TextureProperty& GetOrCreateTextureProperty(FastPropertyName name);
    const ComputeBufferID* GetComputeBuffer(FastPropertyName name) const;
    bool GetColorTag(FastPropertyName name) const { return m_ColorTags.count(name) != 0; }
    bool HasProperty(FastPropertyName name) const;
    size_t GetMemoryUsage() const;

    // Own values only; null when absent.
    const float* FindFloat(FastPropertyName name) const;
    const Vector4f* FindVector(FastPropertyName name) const;
    const ComputeBufferID* FindComputeBuffer(FastPropertyName name) const;
    const TexEnv* FindTexEnv(FastPropertyName name) const { return GetTexEnv(name); }
    // Empties every map (tests reset the global sheet this way).
    void Clear();

    const std::map<FastPropertyName, float>& GetFloatsMap() const { return m_Floats; }
    const std::map<FastPropertyName, Vector4f>& GetVectorsMap() const { return m_Vectors; }
    const std::map<FastPropertyName, TextureProperty>& GetTexturesMap() const { return m_Textures; }
    size_t GetValueStorageSize() const { return m_ValueStorage.size(); }

    Velto::Material* GetOwnerMaterial() const { return m_OwnerMaterial; }
    void SetOwnerMaterial(Velto::Material* material) { m_OwnerMaterial = material; }

    static const float defaultFloat;
    static const Vector4f defaultColor;
    static const ComputeBufferID defaultBuffer;

private:
    struct ValueRun
    {
        uint32_t start;
        int32_t count;
    };
    void SetupTextureProperties(FastPropertyName name, TextureProperty& prop);
    Vector4f* BindCompanion(FastPropertyName name, const char* suffix, const Vector4f& initial);
    void SetTexelSize(TextureProperty& prop, const Vector4f& value);

    std::map<FastPropertyName, float> m_Floats;
    std::map<FastPropertyName, Vector4f> m_Vectors;
    std::map<FastPropertyName, ValueRun> m_ValueRuns;
    std::vector<float> m_ValueStorage;
    std::map<FastPropertyName, TextureProperty> m_Textures;
    std::set<FastPropertyName> m_ColorTags;
    std::map<FastPropertyName, ComputeBufferID> m_Buffers;
    Velto::Material* m_OwnerMaterial = nullptr;
    std::atomic<int> m_RefCount{1};
};

// The process-wide sheet of shader globals; made on first use when the runtime has not made it yet.
PropertySheet& GetGlobalProperties();
// The global sheet or null (after clean-up, before start-up).
PropertySheet* GetGlobalPropertiesPtr();
// Makes the global sheet and the six default environments once; ReleaseShaderRuntimeObjects undoes it.
void CreateShaderRuntimeObjects();
void ReleaseShaderRuntimeObjects();
// The default environment of a dimension (0-5).
const TexEnv& GetDefaultTexEnv(TextureDimension dim);
// The device-wide environment of a built-in texture slot; null outside the table.
TexEnv* GetBuiltinTexEnv(int index);

// Compatibility form: any dimension.
const TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, shaderprops::PropertyLocation& location);
} // namespace Tintforge

// A set of property names and the bytes their values take; built-in names (0x40000000 and above)
// are never noted.
class PropertyNamesSet
{
public:
    // Notes the name; a name not yet present adds its size to the byte count.
    void Add(int name, int valueSize);
    bool Contains(int name) const { return m_Names.count(name) != 0; }
    size_t GetCount() const { return m_Names.size(); }
    int GetValueBytes() const { return m_ValueBytes; }
    const std::set<int>& GetNames() const { return m_Names; }

private:
    std::set<int> m_Names;
    int m_ValueBytes = 0;
};
