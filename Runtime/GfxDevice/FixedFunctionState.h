// FixedFunctionState: the key a generated fixed-function program stands for, shared by every back end that
// emulates the fixed-function pipeline, and its three orderings (vertex fields, fragment fields, all).
#pragma once

#include <cstdint>

// Compared field by field; units at or beyond texUnitCount never take part.
struct FfpState
{
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGenModes[8];
    uint32_t lightTypes;    // 4 bits per light
    uint32_t texCoordFlags; // bit 2i transformed, bit 2i+1 projected
    uint16_t flags;
    uint8_t cubeUnits;
    uint8_t texUnitCount;
    uint8_t lightCount;
    int8_t fogMode;
    int8_t alphaTest;
};

enum FfpFlags
{
    kFfpLighting = 1 << 0,
    kFfpSpecular = 1 << 1,
    kFfpAllDirectional = 1 << 2,
    kFfpPoints = 1 << 3,
    kFfpNoVertexColor = 1 << 4,
    kFfpColorMaterialAmbientDiffuse = 1 << 5,
    kFfpColorMaterialEmission = 1 << 6,
    kFfpNormals = 1 << 8
};

namespace ffp
{
struct VertexStateCompare
{
    bool operator()(const FfpState& a, const FfpState& b) const;
};
struct FragmentStateCompare
{
    bool operator()(const FfpState& a, const FfpState& b) const;
};
struct FullStateCompare
{
    bool operator()(const FfpState& a, const FfpState& b) const;
};
} // namespace ffp
