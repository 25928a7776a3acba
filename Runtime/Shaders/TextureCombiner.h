// Texture-combiner descriptors of fixed-function texture stages: 32-bit words the parser writes and
// the device's fixed-function emulation reads.
#pragma once

#include <cstdint>

namespace combiner
{
// Operation, three sources and operands, and scale of a descriptor. With the three-argument bit set,
// blend selector 2 gives operation 10, or 5 when flag is false.
void DecodeTextureCombinerDescriptor(uint32_t descriptor, int& operation, int sources[3], int operands[3], int& scale,
                                     bool flag);
} // namespace combiner
