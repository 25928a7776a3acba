// TextureCombinersMetal: a fixed-function pass's texture stages as the Metal device keeps them: the unit
// count, the shader's bindings (referenced, not copied: the device reads their combiner words) and the
// texture-coordinate generation of each unit; and TextureUnitFFStateMetal, the device's record of one
// fixed-function texture unit.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

namespace Tintforge
{
class PropertySheet;
struct TextureBinding;
} // namespace Tintforge

struct TextureCombinersMetal
{
    int count;
    const Tintforge::TextureBinding* bindings;
    // 4 bits per unit, unit i at bits 4i to 4i+3 (the shift taken modulo 8 units).
    uint32_t texGens;

    // Texture-coordinate generation from each unit's texture property in the sheet (or the global
    // properties); all 0 without a sheet. Released with VELTO_DELETE under kMemGfxDevice.
    static TextureCombinersMetal* Create(int count, const Tintforge::TextureBinding* bindings,
                                         const Tintforge::PropertySheet* props);
    int GetTexGen(int unit) const { return int((texGens >> (4 * (unit & 7))) & 0xF); }
};

// One fixed-function texture unit of the device; Invalidate gives every field its "unknown" value so the
// next state set is never skipped as unchanged.
struct TextureUnitFFStateMetal
{
    Matrix4x4f m_Matrix;
    float m_EnvColor[4];
    uint32_t m_ColorCombiner;
    uint32_t m_AlphaCombiner;
    uint8_t m_Dimension;
    uint8_t m_TexGen;
    uint8_t m_IdentityMatrix;
    uint8_t m_Projected;
    uint8_t m_TexGenNeedsPosition;
    uint8_t m_TexGenNeedsNormal;

    void Invalidate();
    // Stores the mode and which vertex inputs it reads: object coordinates (2) and eye-linear (3) the
    // position, sphere map (1) and the cube modes (4, 5) the normal.
    void SetTexGen(int mode);
};
