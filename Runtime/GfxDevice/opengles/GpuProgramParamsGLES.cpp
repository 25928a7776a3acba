// GpuProgramParamsGLES: uniform discovery, cached writes and uniform blocks.
#include "Runtime/GfxDevice/opengles/GpuProgramParamsGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/GLSLUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

using gles::gGL;

// ---- Uniform cache --------------------------------------------------------------------------------------

void UniformCacheGLES::Create(const GpuProgramParameters& params, int fogParamsLocation, int fogColorLocation)
{
    // Starts from an empty cache, so a repeated call leaves no old values or memory behind. The
    // count follows the largest location among single vectors, the two fog locations and the first
    // built-in vector. Parameters with several rows or array elements do not raise it, because
    // matrices never go through these entries.
    Destroy();
    int largest = std::max(fogParamsLocation, fogColorLocation);
    for (const GpuProgramParameters::ValueParameter& p : params.GetValueParamsRaw())
        if (p.rows == 1 && p.arraySize == 1)
            largest = std::max(largest, p.index);
    largest = std::max(largest, params.GetBuiltinParams().vec[0].gpuIndex);
    // One entry per location from 0 up to the largest: a largest location of 6 gives 7 entries.
    // When every input is -1, the count is 0 and nothing is allocated; CachedUniform then sends
    // each write straight to GL.
    m_Count = uint32_t(largest + 1);
    if (m_Count == 0)
        return;
    // An entry is 16 bytes, four 32-bit words, enough for the widest vector. Entry(3) therefore
    // starts at word 12. A vector with fewer components uses only the front words of its entry.
    m_Entries = static_cast<uint32_t*>(VELTO_MALLOC_ALIGNED(kMemShader, size_t(m_Count) * 16, 16));
    // Words of 0xFFFFFFFF are a NaN pattern that ordinary values do not have, so the first write
    // to each location differs from the cache and is sent. Filling with zeros instead would
    // swallow a first write of 0.
    std::memset(m_Entries, 0xFF, size_t(m_Count) * 16);
}

// Resets pointers, count and valid bits along with freeing the memory, so it can run again at no
// cost: Create begins with it and the destructor ends with it. The valid bits must be cleared
// because a newly allocated matrix block has undefined contents, which SameMatrix would otherwise
// compare against.
void UniformCacheGLES::Destroy()
{
    if (m_Entries != nullptr)
        VELTO_FREE(kMemShader, m_Entries);
    m_Entries = nullptr;
    m_Count = 0;
    if (m_Matrices != nullptr)
        VELTO_FREE(kMemShader, m_Matrices);
    m_Matrices = nullptr;
    m_MatrixValid = 0;
}

// Compares bits rather than float values, so 0.0 and -0.0 count as different while identical NaN
// bits count as equal. A slot outside 0 to 14 returns false without being stored, so its matrix is
// sent each time. A miss is stored at once as the known value; a caller that then did not send it
// would leave the program with the older matrix.
bool UniformCacheGLES::SameMatrix(int slot, const float* values)
{
    if (slot < 0 || slot >= kMatrixSlots)
        return false;
    if (m_Matrices == nullptr)
        m_Matrices = static_cast<uint32_t*>(VELTO_MALLOC_ALIGNED(kMemShader, size_t(kMatrixSlots) * 64, 16));
    // Each slot holds 16 words, so slot 2 starts at word 32 and is guarded by bit 2 (value 4). The
    // bit is tested before the memcmp because the block is not initialised when it is allocated.
    uint32_t* entry = m_Matrices + size_t(slot) * 16;
    const uint32_t bit = 1u << slot;
    if ((m_MatrixValid & bit) != 0 && std::memcmp(entry, values, 64) == 0)
        return true;
    std::memcpy(entry, values, 64);
    m_MatrixValid |= bit;
    return false;
}

namespace
{
// Writes to the program currently in use. The count must be 1 to 4, since larger ones would run
// past the four-element integer array; CachedUniform checks this before calling. Integer and
// boolean types share the glUniform*iv path.
void SendUniform(ShaderParamType type, int location, const float* values, int count)
{
    if (type == kShaderParamFloat)
    {
        switch (count)
        {
        case 1: gGL->glUniform1fv(location, 1, values); break;
        case 2: gGL->glUniform2fv(location, 1, values); break;
        case 3: gGL->glUniform3fv(location, 1, values); break;
        case 4: gGL->glUniform4fv(location, 1, values); break;
        }
        return;
    }
    GLint ints[4] = {0, 0, 0, 0};
    // Values arrive as floats whatever the uniform's type. The conversion cuts toward zero, so 2.7
    // is sent as 2 and -1.5 as -1.
    for (int i = 0; i < count; ++i)
        ints[i] = GLint(values[i]);
    switch (count)
    {
    case 1: gGL->glUniform1iv(location, 1, ints); break;
    case 2: gGL->glUniform2iv(location, 1, ints); break;
    case 3: gGL->glUniform3iv(location, 1, ints); break;
    case 4: gGL->glUniform4iv(location, 1, ints); break;
    }
}
} // namespace

// The common path for vector writes: it compares the new bits with the location's entry, and on a
// difference stores them and calls SendUniform. The entry mirrors what the program holds only
// while writes to that location come through here. A direct glUniform call on a cached location
// would leave the entry stale, and a later write of the old value would be dropped.
void CachedUniform(UniformCacheGLES& cache, ShaderParamType type, int location, const float* values, int count)
{
    // GL reports -1 for a uniform that is not active, so a negative location is skipped here
    // instead of being cast to a huge unsigned index below.
    if (count < 1 || count > 4 || location < 0)
        return;
    if (uint32_t(location) >= cache.GetCount())
    {
        SendUniform(type, location, values, count);
        return;
    }
    uint32_t* entry = cache.Entry(location);
    // Only the components being written are compared and stored; the remaining words of the entry
    // keep their earlier contents.
    if (std::memcmp(entry, values, size_t(count) * 4) == 0)
        return;
    std::memcpy(entry, values, size_t(count) * 4);
    SendUniform(type, location, values, count);
}

// ---- Name remapping ---------------------------------------------------------------------------------

const char* GetGLSLPropertyNameRemapGLES(const char* name)
{
    struct Remap
    {
        std::string from;
        std::string to; // a copy: the name tables may be rebuilt
    };
    // Built once, on the first call, and kept for the life of the program. The pointers this
    // function returns point into these strings, so they stay valid after the call.
    static const std::vector<Remap> s_Table = [] {
        std::vector<Remap> table;
        const char* fields[4] = {"diffuse", "position", "spotDirection", "atten"};
        const int firstSlot[4] = {kShaderVecLightColor0, kShaderVecLightPosition0, kShaderVecSpotDirection0,
                                  kShaderVecLightAtten0};
        // Makes 16 light entries, four fields for each of four lights. The built-in vector codes
        // of one field must be consecutive: "_glesLightSource[2].position" maps to the name of
        // kShaderVecLightPosition0 + 2.
        for (int f = 0; f < 4; ++f)
            for (int i = 0; i < 4; ++i)
                table.push_back({"_glesLightSource[" + std::to_string(i) + "]." + fields[f],
                                 GetBuiltinVectorParamName(firstSlot[f] + i)});
        table.push_back({"_glesLightModel.ambient", GetBuiltinVectorParamName(kShaderVecLightModelAmbient)});
        return table;
    }();
    for (const Remap& r : s_Table)
        if (r.from == name)
            return r.to.c_str();
    return nullptr;
}

// ---- Discovery --------------------------------------------------------------------------------------------

namespace
{
const int kMaxArraySize = 99;

// One row means a vector whose component count is cols; anything else is registered as a rows x
// cols matrix. For a member of a uniform block, the location passed in is its byte offset and
// cbIndex is the block's index; for other uniforms cbIndex is -1.
void AddValue(GpuProgramParameters& params, const char* name, int location, ShaderParamType type, int rows, int cols,
              int cbIndex, PropertyNamesSet* names)
{
    if (rows == 1)
        params.AddVectorParam(location, type, cols, name, cbIndex, names);
    else
        params.AddMatrixParam(location, type, name, rows, cols, cbIndex, names);
}
} // namespace

void FillParamsBaseGLES(GLuint program, GpuProgramParameters& params, PropertyNamesSet* names, bool textures)
{
    if (gGraphicsCaps.gles.isES3 && gGL->glGetActiveUniformBlockName != nullptr)
    {
        GLint blocks = 0;
        gGL->glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        // The list is emptied first, so filling the same parameters again does not add the blocks
        // twice.
        params.GetConstantBuffers().clear();
        params.GetConstantBuffers().reserve(size_t(blocks));
        for (GLint j = 0; j < blocks; ++j)
        {
            char name[1024] = {};
            GLsizei length = 0;
            gGL->glGetActiveUniformBlockName(program, GLuint(j), sizeof(name), &length, name);
            GLint size = 0;
            gGL->glGetActiveUniformBlockiv(program, GLuint(j), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            GpuProgramParameters::ConstantBuffer cb;
            cb.name = Tintforge::FastPropertyName(name).index;
            cb.size = size;
            cb.bindIndex = j;
            params.GetConstantBuffers().push_back(std::move(cb));
            // Gives block j binding point j, the same number stored in cb.bindIndex. A buffer
            // attached to that point with glBindBufferBase is then the one the block reads.
            gGL->glUniformBlockBinding(program, GLuint(j), GLuint(j));
        }
    }

    GLint uniforms = 0;
    gGL->glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int textureCount = 0;
    for (GLint u = 0; u < uniforms; ++u)
    {
        char name[1024] = {};
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gGL->glGetActiveUniform(program, GLuint(u), sizeof(name) - 8, &length, &arraySize, &type, name);
        // These two fog uniforms stay out of the parameter list, so ApplyValuesBaseGLES does not
        // write them.
        if (std::strcmp(name, "_velto_FogParams") == 0 || std::strcmp(name, "_velto_FogColor") == 0)
            continue;
        const char* remapped = GetGLSLPropertyNameRemapGLES(name);
        const char* registered = remapped != nullptr ? remapped : name;
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        // The lookup needs the name exactly as GL reported it, so it must run before the array
        // handling below rewrites the buffer.
        int location = gGL->glGetUniformLocation(program, name);
        int cbIndex = -1;
        // GL gives no location to a member of a uniform block. Its byte offset takes the
        // location's place and its block index goes to cbIndex. Where glGetActiveUniformsiv is
        // unavailable, the location simply stays -1.
        if (location == -1 && gGL->glGetActiveUniformsiv != nullptr)
        {
            const GLuint index = GLuint(u);
            GLint offset = -1, block = -1;
            gGL->glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            gGL->glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            location = offset;
            cbIndex = block;
        }

        bool endsWithZero = false;
        int insertAt = 0;
        if (IsShaderParameterArray(name, std::strlen(name), arraySize, &endsWithZero))
        {
            if (arraySize > kMaxArraySize)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                arraySize = kMaxArraySize;
            }
            if (endsWithZero)
            {
                // For "foo[0]" the length is 6, so insertAt is 3 and the buffer becomes "foo0".
                // Unless the name was remapped, registered points at this same buffer and sees the
                // new text. The first insertAt characters, "foo", serve as the base name for the
                // elements below.
                insertAt = length - 3;
                name[insertAt] = '0';
                name[insertAt + 1] = '\0';
            }
            else
                insertAt = length;
        }

        ShaderParamType paramType = kShaderParamFloat;
        int rows = 1, cols = 0;
        TextureDimension dim = kTexDimNone;
        switch (type)
        {
        case GL_FLOAT: cols = 1; break;
        case GL_FLOAT_VEC2: cols = 2; break;
        case GL_FLOAT_VEC3: cols = 3; break;
        case GL_FLOAT_VEC4: cols = 4; break;
        case GL_INT: paramType = kShaderParamInt; cols = 1; break;
        case GL_INT_VEC2: paramType = kShaderParamInt; cols = 2; break;
        case GL_INT_VEC3: paramType = kShaderParamInt; cols = 3; break;
        case GL_INT_VEC4: paramType = kShaderParamInt; cols = 4; break;
        case GL_BOOL: paramType = kShaderParamBool; cols = 1; break;
        case GL_BOOL_VEC2: paramType = kShaderParamBool; cols = 2; break;
        case GL_BOOL_VEC3: paramType = kShaderParamBool; cols = 3; break;
        case GL_BOOL_VEC4: paramType = kShaderParamBool; cols = 4; break;
        case GL_FLOAT_MAT3: rows = cols = 3; break;
        case GL_FLOAT_MAT4: rows = cols = 4; break;
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW: dim = kTexDim2D; break;
        case GL_SAMPLER_3D: dim = kTexDim3D; break;
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW: dim = kTexDimCUBE; break;
        default: continue; // GL_FLOAT_MAT2 and every other type
        }

        if (dim != kTexDimNone)
        {
            if (!textures)
                continue;
            // Samplers get texture units 0, 1, 2 and so on in the order GL lists them, and the
            // same number is registered as the texture's index. glUniform1i acts on the program in
            // use, so this program must be current before the function is called.
            gGL->glUniform1i(location, textureCount);
            params.AddTextureParam(textureCount, -1, registered, dim, names);
            ++textureCount;
            continue;
        }
        // A size of 0 or 1 is registered as a single value; only real arrays are split into
        // elements below.
        if (arraySize < 2)
        {
            AddValue(params, registered, location, paramType, rows, cols, cbIndex, names);
            continue;
        }
        // Each element on its own: its location looked up as "base[i]", registered as "base" + i.
        const std::string base(name, size_t(insertAt));
        for (int i = 0; i < arraySize; ++i)
        {
            const std::string element = base + "[" + std::to_string(i) + "]";
            int elementLocation = gGL->glGetUniformLocation(program, element.c_str());
            // Block members have no location, so the element's offset is computed: 16 bytes for
            // each vector, or 16 for each row of a matrix. With a base offset of 32, element 2 of
            // a vec4 array is at 64 and element 2 of a mat4 array at 160.
            if (cbIndex >= 0)
                elementLocation = location + i * 16 * (rows == 1 ? 1 : rows);
            const std::string registeredName = base + std::to_string(i);
            AddValue(params, registeredName.c_str(), elementLocation, paramType, rows, cols, cbIndex, names);
        }
    }
}

// ---- Applying ----------------------------------------------------------------------------------------------

void ApplyValuesBaseGLES(UniformCacheGLES& cache, const GpuProgramParameters& params,
                         const BuiltinShaderParamValues* builtins, const uint8_t** cursor)
{
    // Takes one parameter's value from the cursor when there is one, otherwise from the built-ins
    // when the kind bits of its name match, and sends it. With neither source, zeros are sent. A
    // parameter with one row and one element goes through the uniform cache; the others are
    // written directly every time.
    auto apply = [&](const GpuProgramParameters::ValueParameter& p) {
        if (p.rows == 1 && p.arraySize == 1)
        {
            float v[4] = {0, 0, 0, 0};
            if (cursor != nullptr)
            {
                // A packed vector takes 16 bytes however many components the uniform has; p.cols
                // decides how many of the four are sent.
                std::memcpy(v, *cursor, 16);
                *cursor += 16;
            }
            else if (builtins != nullptr && (uint32_t(p.name) & Tintforge::kBuiltinKindMask) == Tintforge::kBuiltinVectorBits)
                std::memcpy(v, &builtins->GetVectorParam(int(uint32_t(p.name) & Tintforge::kBuiltinIndexMask)), 16);
            CachedUniform(cache, p.type, p.index, v, p.cols);
            return;
        }
        float m[16] = {};
        if (cursor != nullptr)
        {
            // A packed matrix is a 32-bit count followed by that many floats. The clamp keeps the
            // copy inside m, and elements not supplied stay zero. memcpy is used because the
            // cursor may not be aligned for a direct read.
            int32_t count = 0;
            std::memcpy(&count, *cursor, 4);
            count = std::clamp(count, 0, 16);
            std::memcpy(m, *cursor + 4, size_t(count) * 4);
            *cursor += 4 + size_t(count) * 4;
        }
        else if (builtins != nullptr && (uint32_t(p.name) & Tintforge::kBuiltinKindMask) == Tintforge::kBuiltinMatrixBits)
            std::memcpy(m, builtins->GetMatrixParam(int(uint32_t(p.name) & Tintforge::kBuiltinIndexMask)).GetPtr(), 64);
        if (p.rows == 3 && p.cols == 3)
        {
            // The source is laid out as 4x4, so the fourth element of each group and the whole
            // last group are left out: indices 0-2, 4-6 and 8-10 remain.
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            gGL->glUniformMatrix3fv(p.index, 1, GL_FALSE, m3);
        }
        else
            gGL->glUniformMatrix4fv(p.index, 1, GL_FALSE, m);
    };
    // The cursor is shared by both loops, so packed data must hold the value parameters first and
    // then those of each constant buffer, in list order. A missing or extra value shifts
    // everything after it.
    for (const GpuProgramParameters::ValueParameter& p : params.GetValueParamsRaw())
        apply(p);
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        for (const GpuProgramParameters::ValueParameter& p : cb.valueParams)
            apply(p);
}

// ---- Material property blocks ---------------------------------------------------------------------------

void SetValuesFunctorGLES::SetVectorVal(ShaderParamType type, int location, const float* values, int count)
{
    if (count >= 1 && count <= 4)
        CachedUniform(m_Cache, type, location, values, count);
}

void SetValuesFunctorGLES::SetMatrixVal(int location, const float* matrix)
{
    gGL->glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

void SetValuesFunctorGLES::SetTextureVal(ShaderType stage, int unit, int samplerUnit, TextureDimension dim,
                                         TextureID texture)
{
    m_Device.SetTexture(stage, unit, samplerUnit, texture, dim, std::numeric_limits<float>::infinity());
}

void ApplyMaterialPropertyBlockValuesES(SetValuesFunctorGLES& functor, const GpuProgramParameters* params,
                                        MaterialPropertyBlock& block)
{
    if (params != nullptr)
    {
        const dynamic_array<float>& values = block.GetValues();
        for (const MaterialPropertyBlock::Property& prop : block.GetProperties())
        {
            Tintforge::FastPropertyName name;
            name.index = prop.nameIndex;
            // A non-zero texDim marks a texture property. It is matched by name and dimension
            // together, so a cube texture is not set on a 2D sampler of the same name.
            if (prop.texDim != 0)
            {
                if (const GpuProgramParameters::TextureParameter* tex =
                        params->FindTextureParam(name, TextureDimension(prop.texDim)))
                    functor.SetTextureVal(kShaderFragment, tex->index, tex->samplerIndex, tex->dimension,
                                          block.GetTexture(prop));
                continue;
            }
            const GpuProgramParameters::ValueParameter* param = params->FindParam(name);
            // The number of floats the property claims in the shared value array. A property that
            // reaches past the end of that array, or whose name the program does not use, is
            // skipped.
            const size_t count = size_t(prop.rows) * prop.cols * prop.arraySize;
            if (param == nullptr || prop.offset + count > values.size())
                continue;
            // The program's parameter decides the path, and the property's shape has to agree: a
            // matrix parameter takes a 4x4 property, a vector parameter a one-row property. Other
            // combinations are ignored.
            const bool isMatrix = !(param->rows == 1 && param->arraySize == 1);
            if (isMatrix && prop.rows == 4 && prop.cols == 4)
                functor.SetMatrixVal(param->index, &values[prop.offset]);
            else if (!isMatrix && prop.rows == 1)
            {
                // A record shorter than the uniform fills the rest with zeros.
                float vector[4] = {0, 0, 0, 0};
                // A two-component property (1, 2) written to a vec4 uniform arrives as (1, 2, 0,
                // 0). One wider than the uniform is cut, because SetVectorVal sends only
                // param->cols components.
                std::memcpy(vector, &values[prop.offset], std::min<size_t>(prop.cols, 4) * sizeof(float));
                functor.SetVectorVal(param->type, param->index, vector, param->cols);
            }
        }
    }
    block.Clear();
}

// ---- Constant buffers --------------------------------------------------------------------------------------

void ConstantBuffersGLES::SetCBInfo(int name, int size)
{
    // Registering the same pair again does nothing, so existing contents survive. The same name
    // with another size is a separate buffer.
    if (std::find(m_Keys.begin(), m_Keys.end(), std::make_pair(name, size)) != m_Keys.end())
        return;
    ConstBuffer cb;
    cb.shadow.assign(size_t(std::max(size, 0)), 0);
    gGL->glGenBuffers(1, &cb.buffer);
    gGL->glBindBuffer(GL_UNIFORM_BUFFER, cb.buffer);
    // Only reserves the storage. A new ConstBuffer starts out dirty, so the first UpdateBuffers
    // fills it from the zeroed shadow even if no constant was set.
    gGL->glBufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    // Keys and buffers are parallel arrays: index i means the same block in both, so they have to
    // be added to and cleared together.
    m_Keys.emplace_back(name, size);
    m_Buffers.push_back(std::move(cb));
}

// Returns the index that SetCBConstant and IsDirty take, or -1 when the pair was not registered
// with SetCBInfo. A negative bindIndex makes this a pure lookup that keeps the current binding.
int ConstantBuffersGLES::FindAndBindCB(int name, int bindIndex, int size)
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == std::make_pair(name, size))
        {
            if (bindIndex >= 0)
                m_Buffers[i].bindIndex = int16_t(bindIndex);
            return int(i);
        }
    return -1;
}

// Changes only the shadow copy; GL sees the data at the next UpdateBuffers. The index must come
// from a successful FindAndBindCB, as it is not checked here. A range outside the shadow is
// dropped whole, and bytes equal to the stored ones do not mark the buffer dirty.
void ConstantBuffersGLES::SetCBConstant(int index, int offset, const void* data, int size)
{
    ConstBuffer& cb = m_Buffers[size_t(index)];
    if (offset < 0 || size < 0 || size_t(offset) + size_t(size) > cb.shadow.size())
        return;
    uint8_t* dst = cb.shadow.data() + offset;
    if (std::memcmp(dst, data, size_t(size)) == 0)
        return;
    std::memcpy(dst, data, size_t(size));
    cb.dirty = true;
}

// A bindIndex of -1 makes UpdateBuffers leave the buffer unattached until FindAndBindCB gives it a
// binding point again. Contents and dirty flags are kept.
void ConstantBuffersGLES::ResetBinds()
{
    for (ConstBuffer& cb : m_Buffers)
        cb.bindIndex = -1;
}

// Needed after the SetCBConstant calls and before a draw that reads them. A dirty buffer is
// uploaded whole even when one constant changed. Attaching to the binding point happens on each
// call, dirty or not, because the attachment may have changed while the data stayed the same.
void ConstantBuffersGLES::UpdateBuffers()
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        ConstBuffer& cb = m_Buffers[i];
        if (cb.dirty)
        {
            gGL->glBindBuffer(GL_UNIFORM_BUFFER, cb.buffer);
            gGL->glBufferData(GL_UNIFORM_BUFFER, m_Keys[i].second, cb.shadow.data(), GL_DYNAMIC_DRAW);
        }
        if (cb.bindIndex >= 0)
            gGL->glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(cb.bindIndex), cb.buffer);
        cb.dirty = false;
    }
}

void ConstantBuffersGLES::Clear()
{
    // Runs from the destructor too, when the GL function table may already be gone; the null check
    // then skips the delete calls and the lists are still emptied.
    for (ConstBuffer& cb : m_Buffers)
        if (cb.buffer != 0 && gGL != nullptr)
            gGL->glDeleteBuffers(1, &cb.buffer);
    m_Buffers.clear();
    m_Keys.clear();
    std::memset(m_BoundBuffers, 0, sizeof(m_BoundBuffers));
}
