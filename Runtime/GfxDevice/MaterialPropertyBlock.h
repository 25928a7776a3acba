// MaterialPropertyBlock: property values that override a material's for one draw or one renderer: a
// flat list of 16-byte records (name, rows, columns, texture dimension, array size, first value) over
// one float buffer, built by appending and searched linearly. The device sets the values into the
// current GPU programs after the pass is applied.
#pragma once

#include <cstdint>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class MaterialPropertyBlock
{
public:
    struct Property
    {
        int nameIndex;
        uint8_t rows;   // 1 for floats, vectors and textures; 4 for matrices
        uint8_t cols;   // 1 float or texture, 4 vector, colour or matrix
        uint8_t texDim; // 0 for values; the texture's dimension for a texture property
        uint32_t arraySize;
        uint32_t offset; // first value in the float buffer
    };
    static_assert(sizeof(Property) == 16, "16-byte property records");

    typedef Tintforge::FastPropertyName PropertyName;

    MaterialPropertyBlock() = default;
    // Adopts the given storage as the contents without copying or owning it (blocks rebuilt from recorded
    // command data); the arrays move to owned memory the first time they grow.
    MaterialPropertyBlock(const Property* props, size_t propCount, const float* values, size_t valueCount)
        : m_Properties(const_cast<Property*>(props), propCount), m_Values(const_cast<float*>(values), valueCount)
    {
    }

    void AddProperty(PropertyName name, const float* values, int rows, int cols, int arraySize);
    void AddPropertyFloat(PropertyName name, float value) { AddProperty(name, &value, 1, 1, 1); }
    void AddPropertyVector(PropertyName name, const Vector4f& value) { AddProperty(name, value.GetPtr(), 1, 4, 1); }
    void AddPropertyMatrix(PropertyName name, const Matrix4x4f& value) { AddProperty(name, value.GetPtr(), 4, 4, 1); }
    // Linearised in linear colour space, alpha as given.
    void AddPropertyColor(PropertyName name, const ColorRGBAf& color);
    void AddPropertyTexture(PropertyName name, TextureDimension dim, TextureID id);

    // Replacements overwrite the first record of the name in place, or append when there is none; a
    // record of another shape is refused with an error and left as it was.
    void ReplacePropertyFloat(PropertyName name, float value) { ReplacePartialFloatProperty(name, value, 1, 0); }
    void ReplacePropertyVector(PropertyName name, const Vector4f& value);
    void ReplacePropertyTexture(PropertyName name, TextureDimension dim, TextureID id);
    void ReplacePartialFloatProperty(PropertyName name, float value, int cols, int component);
    void ReplacePartialFloatColorProperty(PropertyName name, float value, int cols, int component);

    // The values of the first record with that name and shape, or null.
    const float* Find(PropertyName name, int rows, int cols) const;
    const float* FindFloat(PropertyName name) const { return Find(name, 1, 1); }
    const float* FindVector(PropertyName name) const { return Find(name, 1, 4); }
    // The vector of that name, back in sRGB in linear colour space; false when absent.
    bool GetColor(PropertyName name, ColorRGBAf& out) const;

    // Empties the block and keeps its storage, so a block reused every draw allocates nothing.
    void Clear()
    {
        m_Properties.resize_uninitialized(0);
        m_Values.resize_uninitialized(0);
    }
    bool IsEmpty() const { return m_Properties.empty(); }

    const dynamic_array<Property>& GetProperties() const { return m_Properties; }
    const dynamic_array<float>& GetValues() const { return m_Values; }
    // The texture id stored at the property's first value.
    TextureID GetTexture(const Property& p) const;

private:
    Property* FindFirst(PropertyName name);
    float* AppendValues(int count);
    static void LogShapeMismatch();

    dynamic_array<Property> m_Properties;
    dynamic_array<float> m_Values;
};
