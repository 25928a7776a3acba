// MaterialPropertyBlock: appending, replacing and finding overrides.
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

#include <cstring>

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Builds and searches a block kept in two stores: records, and one float buffer they point into by
// offset. Adding appends to both without checking for an existing name, so duplicates can exist
// and lookups return the earliest match. Replacing overwrites values in place when the shape
// agrees. Colours are stored linear and read back as sRGB while the linear colour space is active.
bool LinearColorSpace()
{
    return RunEngineQuery(kEngineQueryActiveColorSpaceIsLinear);
}

float TextureIDBits(TextureID id)
{
    // A texture id travels in the float buffer as its 32-bit pattern.
    float bits;
    // Copying the bits keeps the id exact; converted to a float value, 16777217 would round to
    // 16777216.
    const int32_t id32 = int32_t(id.m_ID);
    std::memcpy(&bits, &id32, 4);
    return bits;
}
} // namespace

float* MaterialPropertyBlock::AppendValues(int count)
{
    const size_t start = m_Values.size();
    // Exactly the size needed: a block refilled every frame settles at its final size at once.
    m_Values.resize_uninitialized(start + size_t(count));
    // The pointer holds only until the buffer next grows, so fill it before appending again.
    return m_Values.data() + start;
}

void MaterialPropertyBlock::AddProperty(PropertyName name, const float* values, int rows, int cols, int arraySize)
{
    const int count = rows * cols * arraySize;
    Property prop;
    prop.nameIndex = name.index;
    prop.rows = uint8_t(rows);
    prop.cols = uint8_t(cols);
    prop.texDim = 0;
    prop.arraySize = uint32_t(arraySize);
    // Read before the buffer grows, so it marks where the new values start: after one float and
    // one vector it is 5.
    prop.offset = uint32_t(m_Values.size());
    m_Properties.push_back(prop);
    float* target = AppendValues(count);
    if (count > 0)
        std::memcpy(target, values, size_t(count) * sizeof(float));
}

void MaterialPropertyBlock::AddPropertyColor(PropertyName name, const ColorRGBAf& color)
{
    Vector4f value(color.r, color.g, color.b, color.a);
    if (LinearColorSpace())
        value = Vector4f(SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a);
    AddPropertyVector(name, value);
}

void MaterialPropertyBlock::AddPropertyTexture(PropertyName name, TextureDimension dim, TextureID id)
{
    const float bits = TextureIDBits(id);
    AddProperty(name, &bits, 1, 1, 1);
    // AddProperty leaves the dimension at 0, so it is set afterwards on the record just appended.
    m_Properties.back().texDim = uint8_t(dim);
}

// The result points into the record array, so it must not be kept across an append.
MaterialPropertyBlock::Property* MaterialPropertyBlock::FindFirst(PropertyName name)
{
    for (Property& prop : m_Properties)
        if (prop.nameIndex == name.index)
            return &prop;
    return nullptr;
}

void MaterialPropertyBlock::LogShapeMismatch()
{
    ErrorString("The material property is different from already stored property.");
}

void MaterialPropertyBlock::ReplacePropertyVector(PropertyName name, const Vector4f& value)
{
    Property* prop = FindFirst(name);
    if (prop == nullptr)
    {
        AddPropertyVector(name, value);
        return;
    }
    // This check keeps the four-float copy inside the record; a float or matrix stored under the
    // name is refused.
    if (prop->rows != 1 || prop->cols != 4 || prop->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    std::memcpy(&m_Values[prop->offset], value.GetPtr(), 4 * sizeof(float));
}

void MaterialPropertyBlock::ReplacePropertyTexture(PropertyName name, TextureDimension dim, TextureID id)
{
    Property* prop = FindFirst(name);
    if (prop == nullptr)
    {
        AddPropertyTexture(name, dim, id);
        return;
    }
    if (prop->rows != 1 || prop->cols != 1 || prop->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    m_Values[prop->offset] = TextureIDBits(id);
    // The stored dimension follows the new texture, which may differ from the one it replaces.
    prop->texDim = uint8_t(dim);
}

void MaterialPropertyBlock::ReplacePartialFloatProperty(PropertyName name, float value, int cols, int component)
{
    // A component outside the record would write into a neighbour's values.
    if (cols < 1 || component < 0 || component >= cols)
        return;
    Property* prop = FindFirst(name);
    if (prop == nullptr)
    {
        // Components not given start at zero: setting component 2 of 4 to 0.5 appends (0, 0, 0.5,
        // 0).
        float values[255] = {};
        values[component] = value;
        AddProperty(name, values, 1, cols, 1);
        return;
    }
    if (prop->rows != 1 || prop->cols != cols || prop->arraySize != 1)
    {
        LogShapeMismatch();
        return;
    }
    // With offset 5 and component 2, only the float at index 7 changes.
    m_Values[prop->offset + uint32_t(component)] = value;
}

void MaterialPropertyBlock::ReplacePartialFloatColorProperty(PropertyName name, float value, int cols, int component)
{
    ReplacePartialFloatProperty(name, LinearColorSpace() ? SRGBToLinear(value) : value, cols, component);
}

const float* MaterialPropertyBlock::Find(PropertyName name, int rows, int cols) const
{
    // Unlike FindFirst, this passes over records of the same name whose rows or columns differ.
    // Array size is not compared.
    for (const Property& prop : m_Properties)
        if (prop.nameIndex == name.index && prop.rows == rows && prop.cols == cols)
            return &m_Values[prop.offset];
    return nullptr;
}

bool MaterialPropertyBlock::GetColor(PropertyName name, ColorRGBAf& out) const
{
    const float* v = FindVector(name);
    if (v == nullptr)
        return false;
    out = LinearColorSpace() ? ColorRGBAf(LinearToSRGB(v[0]), LinearToSRGB(v[1]), LinearToSRGB(v[2]), v[3])
                             : ColorRGBAf(v[0], v[1], v[2], v[3]);
    return true;
}

TextureID MaterialPropertyBlock::GetTexture(const Property& p) const
{
    // Reverses TextureIDBits. The record must belong to this block, because its offset indexes
    // this block's buffer.
    int32_t id32 = 0;
    std::memcpy(&id32, &m_Values[p.offset], 4);
    return TextureID(id32);
}
