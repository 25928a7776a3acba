// TexEnvData: one prepared texture binding as programs' packed values carry it (88 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct TexEnvData
{
    TextureID textureID;
    int textureName;
    float mipBias;
    // Bits 0-3 dimension, 4-7 texture-coordinate generation, 8 the matrix is the identity.
    uint16_t bits;
    uint8_t padding[2];
    float matrix[16];
    uint8_t tail[4];

    TextureDimension GetDimension() const { return TextureDimension(bits & 0xF); }
    TexGenMode GetTexGen() const { return TexGenMode((bits >> 4) & 0xF); }
    bool IsIdentityMatrix() const { return (bits & 0x100) != 0; }
};

static_assert(sizeof(TexEnvData) == 88, "TexEnvData is the 88-byte packed record");
static_assert(offsetof(TexEnvData, padding) == offsetof(TexEnvData, bits) + 2 &&
                  offsetof(TexEnvData, matrix) == offsetof(TexEnvData, bits) + 4 &&
                  offsetof(TexEnvData, tail) == 84,
              "TexEnvData has no gaps between its fields");
