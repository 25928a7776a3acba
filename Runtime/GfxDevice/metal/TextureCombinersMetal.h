// TextureCombinersMetal: a fixed-function pass's texture stages as the Metal device keeps them: the unit
// count, the shader's bindings (referenced, not copied: the device reads their combiner words) and the
// texture-coordinate generation of each unit.
#pragma once

#include <cstdint>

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
