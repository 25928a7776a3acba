// Software decoding of compressed texture levels into 32-bit RGBA pixels (bytes R, G, B, A): PVRTC 2
// and 4 bits a pixel, ETC2 RGB, RGB with punch-through alpha and RGBA; and, separately, S3TC (DXT1, 3, 5)
// for the CPU pixel reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

// Decodes one level of format 30-33 or 45-47 of width x height pixels from sourceSize bytes into a
// destination of destinationWidth x destinationHeight pixels. Any other format: false, nothing written.
// Nothing to decode (a zero side) is success. Negative sizes, PVRTC sides that are not powers of two and
// data shorter than the level are refused with a logged error; ETC2 data that ends inside the level
// decodes the whole blocks it holds, leaves the rest transparent black and reports failure.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
    size_t sourceSize, int destinationWidth, int destinationHeight, uint32_t* destination);
bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel,
    const uint8_t* source, size_t sourceSize, int destinationWidth, int destinationHeight, uint32_t* destination);

bool DecompressETC2_RGB8(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight);
bool DecompressETC2_RGB8_A1(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight);
bool DecompressETC2_RGBA8(uint32_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
    int destinationWidth, int destinationHeight);

// Decodes one S3TC block (8 bytes for DXT1, 16 for DXT3 and DXT5) into 16 pixels, row by row.
void DecompressS3TCBlock(TextureFormat format, const uint8_t* block, uint32_t pixels[16]);
// Decodes a whole DXT level of width x height into destinationWidth x destinationHeight pixels (pixels
// outside are not written). Refuses other formats, bad sizes and short data with a logged error.
bool DecompressS3TC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
    int destinationWidth, int destinationHeight, uint32_t* destination);
