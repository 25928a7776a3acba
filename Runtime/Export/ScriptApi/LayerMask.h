// `VeltoEngine.LayerMask`: a 32-bit mask, one bit per layer, and the conversions between layer names,
// indices and masks.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/String.h"

namespace api
{
struct LayerMask
{
    int32_t m_Mask = 0;

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(int32_t value) { return LayerMask{value}; }

    // Outside 0 to 31 logs "Layer index out of bounds" and gives "".
    static zx::Ref<zx::String> LayerToName(int32_t layer);
    // -1 for a name no layer has.
    static int32_t NameToLayer(zx::Ref<zx::String> layerName);
    // Every named layer's bit, layer 0 included; names no layer has select nothing. Null throws.
    static int32_t GetMask(zx::Ref<zx::Array<zx::Ref<zx::String>>> layerNames);
};

void RegisterScriptClasses_LayerMask();
} // namespace api
