// MaterialPropertyBlock: appending overrides.
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

#include <cstring>

void MaterialPropertyBlock::AddVector(Tintforge::FastPropertyName name, const float* v, int components)
{
    m_Properties.push_back({name.index, uint8_t(kPropVector), uint8_t(components), 1, 0, 1, uint32_t(m_Values.size())});
    m_Values.insert(m_Values.end(), v, v + components);
}

void MaterialPropertyBlock::AddMatrix(Tintforge::FastPropertyName name, const float* m)
{
    m_Properties.push_back({name.index, uint8_t(kPropMatrix), 4, 4, 0, 1, uint32_t(m_Values.size())});
    m_Values.insert(m_Values.end(), m, m + 16);
}

void MaterialPropertyBlock::AddTexture(Tintforge::FastPropertyName name, TextureDimension dim, TextureID id)
{
    m_Properties.push_back({name.index, uint8_t(kPropFloat), 1, 1, uint8_t(dim), 1, uint32_t(m_Values.size())});
    // A texture id travels in the value array as its 32-bit pattern.
    float bits;
    const int32_t id32 = int32_t(id.m_ID);
    std::memcpy(&bits, &id32, 4);
    m_Values.push_back(bits);
}

TextureID MaterialPropertyBlock::GetTexture(const Property& p) const
{
    int32_t id32 = 0;
    std::memcpy(&id32, &m_Values[p.offset], 4);
    return TextureID(id32);
}
