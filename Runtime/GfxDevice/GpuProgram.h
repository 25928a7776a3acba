// GpuProgram: device programs, the parameters they read and the packed value buffer PrepareValues
// writes before a draw (value parameters in name order, then 88-byte texture records, then 8-byte
// buffer handles). Program texts are dispatched to a program kind by their prefix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TexEnvData.h"

class ChannelAssigns;
class GpuProgramParameters;
class PropertyNamesSet;
class ShaderErrors;
namespace Tintforge
{
class PropertySheet;
class TexEnv;
struct FloatVal;
struct VectorVal;
} // namespace Tintforge

enum GpuProgramImplType
{
    kShaderImplUndefined = -1,
    kShaderImplGLSL = 6,
    kShaderImplMetal = 16,
};

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() {}
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int GetImplType() const { return m_ImplType; }
    // A program the device could compile but cannot run (too many textures for the device).
    void MarkNotSupported() { m_NotSupported = true; }

protected:
    int m_ImplType = kShaderImplUndefined;
    bool m_NotSupported = false;
    bool m_Flag = false;
    int m_Value = 0;
};

// What program creation fills; owned by the caller, which deletes what it holds.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannelAssigns();
    ShaderErrors& GetOrCreateShaderErrors();

    bool perFogModeParamsEnabled = false;
    GpuProgramParameters* params = nullptr;
    ShaderErrors* shaderErrors = nullptr;
    ChannelAssigns* channelAssigns = nullptr;
};

struct GfxPatch
{
    int name;
    const void* source; // the property's storage, or null when it is looked up again at replay
    size_t offset;      // of the value inside the packed buffer
};

struct GfxTexEnvPatch
{
    enum { kPatchTexture = 1, kPatchMatrix = 2 };
    int textureName;
    int matrixName;
    const Tintforge::TexEnv* texEnv;
    TextureDimension dimension;
    size_t offset;
    uint32_t flags;
};

// Which parts of a prepared buffer a display list refreshes at replay.
class GfxPatchInfo
{
public:
    void Reset();
    // A constant goes into dst unrecorded; a property is read and, from a patchable location, recorded.
    void AddPatchableFloat(const Tintforge::FloatVal& value, float& dst, const void* bufferStart,
                           const Tintforge::PropertySheet* sheet);
    void AddPatchableVector(const Tintforge::VectorVal& value, float dst[4], const void* bufferStart,
                            const Tintforge::PropertySheet* sheet);
    // Writes the 88-byte record at dst (any alignment: records follow values of 4-byte multiples).
    // False (and nothing recorded) when the texture comes from a location that cannot be refreshed.
    bool AddPatchableTexEnv(Tintforge::FastPropertyName textureName, Tintforge::FastPropertyName matrixName,
                            TextureDimension dim, void* dst, const void* bufferStart,
                            const Tintforge::PropertySheet* sheet);

    std::vector<GfxPatch> floats, vectors, valueArrays, buffers;
    std::vector<GfxTexEnvPatch> texEnvs;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int name;
        int index;
        int arraySize;
        ShaderParamType type;
        uint8_t rows;
        uint8_t cols;
    };
    struct TextureParameter
    {
        int name;
        int index;
        int samplerIndex;
        TextureDimension dimension;
    };
    struct BufferParameter
    {
        int name;
        int index;
    };
    struct ConstantBuffer
    {
        int name = -1;
        dynamic_array<ValueParameter> valueParams{kMemDynamicArray};
        int size = 0;
        int bindIndex = 0;
    };
    struct NameToValueIndex
    {
        int name;
        int16_t cbIndex;
        uint16_t valueIndex;
    };
    enum Status
    {
        kStatusNew = 0,
        kStatusChanged = 1,
        kStatusReady = 2
    };

    GpuProgramParameters();

    void AddVectorParam(int index, ShaderParamType type, int dim, const char* name, int cbIndex,
                        PropertyNamesSet* names);
    void AddMatrixParam(int index, ShaderParamType type, const char* name, int rows, int cols, int cbIndex,
                        PropertyNamesSet* names);
    void AddTextureParam(int index, int samplerIndex, const char* name, TextureDimension dim, PropertyNamesSet* names);
    void AddBufferParam(int index, const char* name, PropertyNamesSet* names);
    void SetConstantBufferCount(size_t count);

    void MakeReady();
    const dynamic_array<ValueParameter>& GetValueParams();
    const ValueParameter* FindParam(Tintforge::FastPropertyName name, int* outCbIndex = nullptr) const;
    const TextureParameter* FindTextureParam(Tintforge::FastPropertyName name, TextureDimension dim) const;

    // Writes every value into buffer (see the file comment); returns the end of what was written.
    uint8_t* PrepareValues(const Tintforge::PropertySheet* sheet, uint8_t* buffer, const uint8_t* bufferStart = nullptr,
                           GfxPatchInfo* patchInfo = nullptr, bool* outMissingTexEnvPatch = nullptr);

    const dynamic_array<ValueParameter>& GetValueParamsRaw() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const dynamic_array<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    std::vector<ConstantBuffer>& GetConstantBuffers()
    {
        m_ResolvedEpoch = 0;
        return m_ConstantBuffers;
    }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    Status GetStatus() const { return m_Status; }

    // Bytes a vector, a matrix, a texture and a buffer take in the packed buffer.
    static constexpr int kVectorSize = 16;
    static constexpr int kMatrixSize = 68;
    static constexpr int kTextureSize = 88;
    static constexpr int kBufferSize = 8;
    // The most floats a matrix or array record carries.
    static constexpr int kMaxArrayFloats = 16;

    // Where one value parameter reads from, as the sheet lookups last answered.
    struct ResolvedValue
    {
        const float* source; // null: an array found nowhere (count 0)
        int32_t count;       // floats an array record carries
        int32_t kind;        // 0 a float, 1 a vector, 2 an array record
        uint32_t offset;     // of the record from the start of the values
    };

private:
    void ResolveValues(const Tintforge::PropertySheet* sheet, uint64_t epoch);

    dynamic_array<ValueParameter> m_ValueParams;
    dynamic_array<NameToValueIndex> m_NamedParams;
    std::vector<TextureParameter> m_TextureParams;
    dynamic_array<BufferParameter> m_BufferParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize;
    Status m_Status;
    // The value parameters' sources for m_ResolvedSheet while the property layout count stays at
    // m_ResolvedEpoch (0: nothing resolved). Lookups walk several maps per value; a frame draws with
    // the same sheets again and again, and their values change in place.
    // One list per kind, so each copies in a loop of its own.
    std::vector<ResolvedValue> m_ResolvedFloats, m_ResolvedVectors, m_ResolvedArrays;
    size_t m_ResolvedBytes = 0;
    // Per texture parameter, the sheet's own environment of that name (null: none, or a built-in name).
    std::vector<const Tintforge::TexEnv*> m_ResolvedTexEnvs;
    const Tintforge::PropertySheet* m_ResolvedSheet = nullptr;
    uint64_t m_ResolvedEpoch = 0;
};

// Makes a program of one kind from the text after its prefix; each program kind registers one.
typedef GpuProgram* (*GpuProgramFactory)(const std::string& source, CreateGpuProgramOutput& output);
enum GpuProgramKind
{
    kGpuProgramGLES = 0,  // "!!GLES" on renderers 8 and 10
    kGpuProgramGLES3 = 1, // "!!GLES3" on renderer 11
    kGpuProgramMetal = 2, // "metal_vs"/"metal_fs" on renderer 16
    kGpuProgramKindCount
};
void SetGpuProgramFactory(GpuProgramKind kind, GpuProgramFactory factory);

// The program for the real device's renderer, or null when the text does not suit it.
GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
// Whether the current device's renderer can use the text.
bool CheckGpuProgramUsable(const char* source);
