// GpuProgramParamsGLES: reading a linked program's uniforms into its parameter description, the
// per-program uniform cache that drops unchanged vector writes, applying packed values, and the
// shadowed uniform blocks of OpenGL ES 3.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"

class BuiltinShaderParamValues;
class GfxDevice;
class MaterialPropertyBlock;
class PropertyNamesSet;

class UniformCacheGLES
{
public:
    UniformCacheGLES() = default;
    ~UniformCacheGLES() { Destroy(); }
    UniformCacheGLES(const UniformCacheGLES&) = delete;
    UniformCacheGLES& operator=(const UniformCacheGLES&) = delete;

    // Sized one past the largest vector location, the velto_Scale location and the two fog locations.
    void Create(const GpuProgramParameters& params, int fogParamsLocation, int fogColorLocation);
    void Destroy();
    uint32_t* Entry(int location) { return m_Entries + size_t(location) * 4; }
    uint32_t GetCount() const { return m_Count; }

    // Whether the built-in instance matrix of `slot` (0-14) was last sent with these very bits; when
    // not, remembers them for the next draw, and the caller sends them. A draw after draw of the same
    // object then leaves the program's matrices alone.
    bool SameMatrix(int slot, const float* values);

private:
    static constexpr int kMatrixSlots = 15;
    uint32_t* m_Entries = nullptr;
    uint32_t m_Count = 0;
    // kMatrixSlots matrices of 16 words, made at the first matrix; a slot counts once its bit is set.
    uint32_t* m_Matrices = nullptr;
    uint32_t m_MatrixValid = 0;
};

// Sends an N-component uniform unless its bits equal the cached ones; a location the cache does not
// cover is sent uncached.
void CachedUniform(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values, int count);
inline void CachedUniform1(UniformCacheGLES& c, ShaderParamType t, int l, const float* v) { CachedUniform(c, t, l, v, 1); }
inline void CachedUniform2(UniformCacheGLES& c, ShaderParamType t, int l, const float* v) { CachedUniform(c, t, l, v, 2); }
inline void CachedUniform3(UniformCacheGLES& c, ShaderParamType t, int l, const float* v) { CachedUniform(c, t, l, v, 3); }
inline void CachedUniform4(UniformCacheGLES& c, ShaderParamType t, int l, const float* v) { CachedUniform(c, t, l, v, 4); }

// The registered name of a GLSL uniform the fixed-function emulation uses, or null.
const char* GetGLSLPropertyNameRemapGLES(const char* name);

// Reads the current program's uniform blocks (OpenGL ES 3) and uniforms into the parameters.
void FillParamsBaseGLES(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names, bool textures);
// Writes every value parameter from the packed cursor (advanced past them) or from the built-ins.
void ApplyValuesBaseGLES(UniformCacheGLES& cache, const GpuProgramParameters& params,
                         const BuiltinShaderParamValues* builtins, const uint8_t** cursor);

// Writes material-property-block overrides: vectors through the uniform cache, matrices uncached,
// textures through the device with a bias of +infinity.
class SetValuesFunctorGLES
{
public:
    SetValuesFunctorGLES(GfxDevice& device, UniformCacheGLES& cache) : m_Device(device), m_Cache(cache) {}
    void SetVectorVal(ShaderParamType type, int location, const float* values, int count);
    void SetMatrixVal(int location, const float* matrix);
    void SetTextureVal(ShaderType stage, int unit, int samplerUnit, TextureDimension dim, TextureID texture);

private:
    GfxDevice& m_Device;
    UniformCacheGLES& m_Cache;
};

// Applies the device's current material property block to the active program's parameters (none
// when params is null), then empties the block.
void ApplyMaterialPropertyBlockValuesES(SetValuesFunctorGLES& functor, const GpuProgramParameters* params,
                                        MaterialPropertyBlock& block);

// Uniform blocks shadowed in memory, keyed by (name, size), uploaded only when dirty.
class ConstantBuffersGLES
{
public:
    ~ConstantBuffersGLES() { Clear(); }

    void SetCBInfo(int name, int size);
    int FindAndBindCB(int name, int bindIndex, int size);
    void SetCBConstant(int index, int offset, const void* data, int size);
    void ResetBinds();
    void UpdateBuffers();
    void Clear();

    size_t GetCount() const { return m_Buffers.size(); }
    bool IsDirty(int index) const { return m_Buffers[size_t(index)].dirty; }

private:
    struct ConstBuffer
    {
        std::vector<uint8_t> shadow;
        GLuint buffer = 0;
        int16_t bindIndex = -1;
        bool dirty = true;
    };
    // The full pair: a 16-bit packing would wrap 65,536-byte blocks to size 0.
    std::vector<std::pair<int, int>> m_Keys;
    std::vector<ConstBuffer> m_Buffers;
    uint32_t m_BoundBuffers[16] = {};
};
