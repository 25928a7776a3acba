// MetalPixels: the stand-in's own pixel codec for the CPU work of passes and blits (clears, resolves,
// mip chains): one pixel of a format to and from four floats.
#pragma once

#include <cstdint>

#include "Platform/Metal/Metal.h"

namespace mtlpixels
{
// False for formats the CPU work does not handle (compressed ones).
bool Encode(MTLPixelFormat format, const float rgba[4], uint8_t* out);
bool Decode(MTLPixelFormat format, const uint8_t* in, float rgba[4]);
// Formats of one unsigned normalized byte per channel without sRGB: averaged in integers so results are
// exact.
bool IsLinearBytes(MTLPixelFormat format);
bool IsDepthOrStencil(MTLPixelFormat format);
} // namespace mtlpixels
