// ShaderPropertySheet: the property values a draw reads (floats, vectors, value arrays, texture
// environments, compute buffers) by interned name, with the global sheet and the device's built-in
// values behind each sheet. Lookups report where the value came from.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct TexEnvData;

namespace Tintforge
{
class PropertySheet;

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
// Null when the array exists nowhere; the count is then untouched.
const float* GetValueProp(const PropertySheet* sheet, FastPropertyName name, int* outCount,
                          PropertyLocation& location);
const ComputeBufferID* GetComputeBuffer(const PropertySheet* sheet, FastPropertyName name,
                                        PropertyLocation& location);
} // namespace shaderprops

// A texture with how it is sampled: its id, dimension, coordinate generation and matrix.
class TexEnv
{
public:
    TexEnv() { m_Matrix.SetIdentity(); }

    TextureID texture;
    TextureDimension dimension = kTexDim2D;
    TexGenMode texGen = kTexGenDisabled;
    // The matrix property the environment reads its texture matrix from; -1 for its fixed matrix.
    FastPropertyName matrixName;

    void SetMatrix(const Matrix4x4f& m) { m_Matrix = m; }
    // Fills the 88-byte record: texture, name, bias 0, dimension/texgen/identity bits and the matrix.
    void PrepareData(int textureName, FastPropertyName matrixPropertyName, const PropertySheet* sheet,
                     TexEnvData& out) const;

private:
    Matrix4x4f m_Matrix;
};

class PropertySheet
{
public:
    void SetFloat(FastPropertyName name, float value) { m_Floats[name.index] = value; }
    void SetVector(FastPropertyName name, const Vector4f& value) { m_Vectors[name.index] = value; }
    void SetValueArray(FastPropertyName name, const float* values, int count)
    {
        m_Arrays[name.index].assign(values, values + count);
    }
    void SetComputeBuffer(FastPropertyName name, ComputeBufferID id) { m_Buffers[name.index] = id; }
    TexEnv& SetTexture(FastPropertyName name, TextureID id, TextureDimension dim);

    // Own values only; null when absent.
    const float* FindFloat(FastPropertyName name) const;
    const Vector4f* FindVector(FastPropertyName name) const;
    const std::vector<float>* FindValueArray(FastPropertyName name) const;
    const ComputeBufferID* FindComputeBuffer(FastPropertyName name) const;
    const TexEnv* FindTexEnv(FastPropertyName name) const;
    void Clear();

private:
    std::map<int, float> m_Floats;
    std::map<int, Vector4f> m_Vectors;
    std::map<int, std::vector<float>> m_Arrays;
    std::map<int, ComputeBufferID> m_Buffers;
    std::map<int, std::unique_ptr<TexEnv>> m_TexEnvs;
};

PropertySheet& GetGlobalProperties();

// The texture environment of a name: the sheet's, else the global sheet's, else a built-in's
// (names with both top bits set), else a shared default. The location tells which.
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

private:
    std::set<int> m_Names;
    int m_ValueBytes = 0;
};
