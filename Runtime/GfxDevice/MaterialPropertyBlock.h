// MaterialPropertyBlock: per-draw property overrides: 16-byte records (name, value type, component
// count, texture dimension, first value) over one array of 32-bit values (floats, or a texture id).
#pragma once

#include <cstdint>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class MaterialPropertyBlock
{
public:
    enum PropertyType
    {
        kPropFloat = 0,
        kPropVector = 1,
        kPropMatrix = 4,
    };

    struct Property
    {
        int nameIndex;
        uint8_t type;         // 1 vector, 4 matrix
        uint8_t rows;         // component count
        uint8_t cols;
        uint8_t texDim;       // non-zero for a texture property
        uint32_t arraySize;
        uint32_t offset;      // first value in the value array
    };
    static_assert(sizeof(Property) == 16, "16-byte property records");

    MaterialPropertyBlock() = default;
    MaterialPropertyBlock(const Property* props, size_t propCount, const float* values, size_t valueCount)
        : m_Properties(props, props + propCount), m_Values(values, values + valueCount)
    {
    }

    void AddVector(Tintforge::FastPropertyName name, const float* v, int components);
    void AddMatrix(Tintforge::FastPropertyName name, const float* m);
    void AddTexture(Tintforge::FastPropertyName name, TextureDimension dim, TextureID id);
    void Clear()
    {
        m_Properties.clear();
        m_Values.clear();
    }

    const std::vector<Property>& GetProperties() const { return m_Properties; }
    const std::vector<float>& GetValues() const { return m_Values; }
    // The texture id stored at the property's first value.
    TextureID GetTexture(const Property& p) const;

private:
    std::vector<Property> m_Properties;
    std::vector<float> m_Values;
};
