// TextureBinding: one texture stage of a fixed-function pass as the devices read it: the texture and
// matrix properties, the colour and alpha combiner words the fixed-function emulation reads, and the
// constant colour.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace Tintforge
{
struct TextureBinding
{
    int firstValue = 0; // the texture name handed to the prepared environment
    FastPropertyName texturePropertyName;
    FastPropertyName matrixPropertyName;
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    VectorVal constantColor;
    bool hasConstantColor = false;
};
} // namespace Tintforge
