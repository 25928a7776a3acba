// ShaderPropertySheet: lookups through the sheet, the global sheet and the device's built-ins.
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TexEnvData.h"

namespace Tintforge
{
namespace
{
// Misses return the address of one of these constants, so GetFloat, GetVector and GetComputeBuffer
// never hand back null, and a caller tells a miss from a stored value only by the reported
// location.
const float kDefaultFloat = 0.0f;
const Vector4f kDefaultVector(1.0f, 1.0f, 1.0f, 1.0f);
const ComputeBufferID kDefaultBuffer;

// Null while there is no device; the lookups then skip their built-in step and go on to the
// default.
const BuiltinShaderParamValues* BuiltinValues()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

const TexEnv& DefaultTexEnv()
{
    static const TexEnv s_Default;
    return s_Default;
}

// One writable table shared by the whole process, built on first use. It does not depend on the
// device, so GetTexEnv reads it without asking for one.
TexEnv* BuiltinTexEnvs()
{
    static TexEnv s_Builtins[kBuiltinTexEnvParamCount];
    return s_Builtins;
}
} // namespace

TexEnv& PropertySheet::SetTexture(FastPropertyName name, TextureID id, TextureDimension dim)
{
    // The subscript adds an empty slot for a new name. An existing environment is reused, so its
    // matrix and texGen survive a change of texture and references returned earlier stay usable.
    std::unique_ptr<TexEnv>& env = m_TexEnvs[name.index];
    if (!env)
        env = std::make_unique<TexEnv>();
    env->texture = id;
    env->dimension = dim;
    return *env;
}

// Returns the address of the stored element, not a copy, so the pointer must not be used after
// Clear.
const float* PropertySheet::FindFloat(FastPropertyName name) const
{
    auto it = m_Floats.find(name.index);
    return it == m_Floats.end() ? nullptr : &it->second;
}

const Vector4f* PropertySheet::FindVector(FastPropertyName name) const
{
    auto it = m_Vectors.find(name.index);
    return it == m_Vectors.end() ? nullptr : &it->second;
}

const std::vector<float>* PropertySheet::FindValueArray(FastPropertyName name) const
{
    auto it = m_Arrays.find(name.index);
    return it == m_Arrays.end() ? nullptr : &it->second;
}

const ComputeBufferID* PropertySheet::FindComputeBuffer(FastPropertyName name) const
{
    auto it = m_Buffers.find(name.index);
    return it == m_Buffers.end() ? nullptr : &it->second;
}

const TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    auto it = m_TexEnvs.find(name.index);
    return it == m_TexEnvs.end() ? nullptr : it->second.get();
}

void PropertySheet::Clear()
{
    m_Floats.clear();
    m_Vectors.clear();
    m_Arrays.clear();
    m_Buffers.clear();
    m_TexEnvs.clear();
}

PropertySheet& GetGlobalProperties()
{
    static PropertySheet s_Global;
    return s_Global;
}

namespace shaderprops
{
// Tries the sheet first and then the global sheet, so a local value hides a global one of the same
// name. On a miss the location is left unwritten and the caller must set it. Passing the global
// sheet itself as the sheet reports kLocalProperty, since the first step already finds the value.
template <class T, class Find>
const T* Lookup(const PropertySheet* sheet, PropertyLocation& location, Find find)
{
    if (sheet != nullptr)
        if (const T* v = find(*sheet))
        {
            location = kLocalProperty;
            return v;
        }
    if (const T* v = find(GetGlobalProperties()))
    {
        location = kGlobalProperty;
        return v;
    }
    return nullptr;
}

const float* GetFloat(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &kDefaultFloat;
    }
    if (const float* v = Lookup<float>(sheet, location, [&](const PropertySheet& s) { return s.FindFloat(name); }))
        return v;
    const BuiltinShaderParamValues* builtins = BuiltinValues();
    if (builtins != nullptr && name.IsBuiltinVector())
    {
        location = kBuiltinProperty;
        // A built-in vector answers a float lookup with its first component. Sheet values do not
        // cross over like this: a vector stored under the name is not seen by FindFloat.
        return &builtins->GetVectorParam(name.BuiltinIndex()).x;
    }
    location = kDefaultProperty;
    return &kDefaultFloat;
}

const Vector4f* GetVector(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &kDefaultVector;
    }
    if (const Vector4f* v =
            Lookup<Vector4f>(sheet, location, [&](const PropertySheet& s) { return s.FindVector(name); }))
        return v;
    const BuiltinShaderParamValues* builtins = BuiltinValues();
    if (builtins != nullptr && name.IsBuiltinVector())
    {
        location = kBuiltinProperty;
        return &builtins->GetVectorParam(name.BuiltinIndex());
    }
    location = kDefaultProperty;
    return &kDefaultVector;
}

// outCount is written only when a value is found, so a caller that reads it regardless has to
// initialise it. Stored arrays come back at whatever length they have; built-in matrices give 16
// floats and built-in vectors 4.
const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int* outCount, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return nullptr;
    }
    if (const std::vector<float>* v = Lookup<std::vector<float>>(
            sheet, location, [&](const PropertySheet& s) { return s.FindValueArray(name); }))
    {
        *outCount = int(v->size());
        return v->data();
    }
    const BuiltinShaderParamValues* builtins = BuiltinValues();
    if (builtins != nullptr && name.IsBuiltinMatrix())
    {
        location = kBuiltinProperty;
        *outCount = 16;
        return builtins->GetMatrixParam(name.BuiltinIndex()).GetPtr();
    }
    if (builtins != nullptr && name.IsBuiltinVector())
    {
        location = kBuiltinProperty;
        *outCount = 4;
        return &builtins->GetVectorParam(name.BuiltinIndex()).x;
    }
    location = kDefaultProperty;
    return nullptr;
}

// There is no built-in step for buffers: a name missing from both sheets goes straight to the
// default.
const ComputeBufferID* GetComputeBuffer(const PropertySheet* sheet, FastPropertyName name, PropertyLocation& location)
{
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &kDefaultBuffer;
    }
    if (const ComputeBufferID* v = Lookup<ComputeBufferID>(
            sheet, location, [&](const PropertySheet& s) { return s.FindComputeBuffer(name); }))
        return v;
    location = kDefaultProperty;
    return &kDefaultBuffer;
}
} // namespace shaderprops

const TexEnv* GetTexEnv(const PropertySheet* sheet, FastPropertyName name, shaderprops::PropertyLocation& location)
{
    using namespace shaderprops;
    if (!name.IsValid())
    {
        location = kNoProperty;
        return &DefaultTexEnv();
    }
    if (const TexEnv* env = Lookup<TexEnv>(sheet, location, [&](const PropertySheet& s) { return s.FindTexEnv(name); }))
        return env;
    // The index is checked against the table size because it is used directly as a subscript
    // below; a name past the end gets the default environment.
    if (name.IsBuiltinTexEnv() && name.BuiltinIndex() < kBuiltinTexEnvParamCount)
    {
        location = kBuiltinProperty;
        return &BuiltinTexEnvs()[name.BuiltinIndex()];
    }
    location = kDefaultProperty;
    return &DefaultTexEnv();
}

void TexEnv::PrepareData(int textureName, FastPropertyName matrixPropertyName, const PropertySheet* sheet,
                         TexEnvData& out) const
{
    // Clears the whole record first, so the fields and padding not assigned below are zero rather
    // than leftover memory.
    std::memset(static_cast<void*>(&out), 0, sizeof(out));
    out.textureID = texture;
    out.textureName = textureName;
    out.mipBias = 0.0f;
    Matrix4x4f matrix = m_Matrix;
    // A valid name passed by the caller wins over the environment's own matrixName, which the
    // local variable shadows. If neither is valid, the fixed m_Matrix is used.
    const FastPropertyName matrixName = matrixPropertyName.IsValid() ? matrixPropertyName : this->matrixName;
    if (matrixName.IsValid())
    {
        // Must start at zero, since GetValueProp leaves it alone on a miss.
        int count = 0;
        shaderprops::PropertyLocation location;
        if (const float* values = shaderprops::GetValueProp(sheet, matrixName, &count, location))
            if (count >= 16)
                matrix = Matrix4x4f(values);
    }
    const bool identity = matrix.IsIdentity(1e-6f);
    // Bits 0-3 hold the dimension, bits 4-7 the generation mode and bit 8 the identity flag:
    // dimension 2 with mode 1 and an identity matrix gives 0x112. The masks keep an oversized
    // value from spilling into the next field.
    out.bits = uint16_t((int(dimension) & 0xF) | ((int(texGen) & 0xF) << 4) | (identity ? 0x100 : 0));
    std::memcpy(out.matrix, matrix.GetPtr(), sizeof(out.matrix));
}
} // namespace Tintforge

void PropertyNamesSet::Add(int name, int valueSize)
{
    // The unsigned cast turns negative names into large ones, so -2 is turned away along with the
    // built-in names, while -1 is let through by the first test.
    if (name != -1 && uint32_t(name) >= 0x40000000u)
        return;
    // The size counts only on first insertion: adding name 5 with 16 bytes twice leaves the total
    // at 16, and a different size given the second time is ignored.
    if (m_Names.insert(name).second)
        m_ValueBytes += valueSize;
}
