// A table of fixed-function keys covering lights, texture-coordinate generation, every combiner
// operation, alpha tests and fog, shared by the tests of every back end's generator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/FixedFunctionState.h"

namespace ffptest
{
// A combiner word: operation op on (source A, operand A) and (source B, operand B), with a scale.
inline uint32_t Word(int op, int srcA, int opA, int srcB = 0, int opB = 0, int scale = 1)
{
    // Source B sits at bit 0, operand B at 2, the operation at 8, source A at 16, operand A at 18
    // and the scale at 24. Nothing is masked, so a source above 3 would spill into its operand.
    return uint32_t(srcB) | uint32_t(opB) << 2 | uint32_t(op) << 8 | uint32_t(srcA) << 16 | uint32_t(opA) << 18 |
           uint32_t(scale) << 24;
}

// Works out to 0x01010103: scale 1, source A 1, operation 1, source B 3.
inline const uint32_t kModulateTexturePrimary = Word(1, 1, 0, 3, 0);

inline FfpState BaseKey()
{
    FfpState s;
    // The fill comes first because it covers the whole key; the fields that must be zero are
    // cleared after it. Light types and the combiners of unused units stay all ones.
    std::memset(&s, 0xFF, sizeof(s));
    std::memset(s.texGenModes, 0, sizeof(s.texGenModes));
    s.texCoordFlags = 0;
    s.cubeUnits = 0;
    s.flags = 0;
    s.texUnitCount = 0;
    s.lightCount = 0;
    s.fogMode = 0;
    s.alphaTest = 0;
    return s;
}

// Gives the first count units the same pair of words and leaves the rest at all ones. The count is
// not checked against the arrays.
inline FfpState WithUnits(int count, uint32_t color, uint32_t alpha)
{
    FfpState s = BaseKey();
    s.texUnitCount = uint8_t(count);
    for (int i = 0; i < count; ++i)
    {
        s.colorCombiners[i] = color;
        s.alphaCombiners[i] = alpha;
    }
    return s;
}

// types holds four bits per light, light 0 lowest: 0xFFF21021 with five lights reads 1, 2, 0, 1,
// 2. The all-directional flag is derived from the lights in use, and with zero lights it is set,
// as no light contradicts it.
inline FfpState Lit(int lights, uint32_t types)
{
    FfpState s = BaseKey();
    s.flags = kFfpLighting | kFfpSpecular;
    s.lightCount = uint8_t(lights);
    s.lightTypes = types;
    bool allDirectional = true;
    // Stopping at eight keeps the shift below the 32 bits of types.
    for (int i = 0; i < std::min(lights, 8); ++i)
        allDirectional = allDirectional && ((types >> (4 * i)) & 0xF) == 1;
    if (allDirectional)
        s.flags |= kFfpAllDirectional;
    return s;
}

struct KeyCase
{
    // Only a label for messages: several cases share one, such as "fog", so it can't serve as a
    // unique key.
    const char* name;
    FfpState key;
};

inline std::vector<KeyCase> KeyTable()
{
    std::vector<KeyCase> cases;
    cases.push_back({"no_lights", BaseKey()});
    cases.push_back({"lighting_zero_lights", Lit(0, 0xFFFFFFFF)});
    cases.push_back({"five_lights", Lit(5, 0xFFF21021)});
    cases.push_back({"spot", Lit(1, 0xFFFFFFF0)});
    cases.push_back({"point", Lit(1, 0xFFFFFFF2)});
    cases.push_back({"directional", Lit(1, 0xFFFFFFF1)});
    FfpState colorMaterial = Lit(1, 0xFFFFFFF1);
    colorMaterial.flags |= kFfpColorMaterialAmbientDiffuse | kFfpNoVertexColor;
    cases.push_back({"color_material_constant_color", colorMaterial});
    FfpState sphere = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    sphere.texGenModes[0] = 1;
    sphere.texCoordFlags = 1;
    cases.push_back({"sphere_map", sphere});
    FfpState cube = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    cube.texGenModes[0] = 4;
    cube.texCoordFlags = 1;
    cube.cubeUnits = 1;
    cases.push_back({"cube_reflect", cube});
    FfpState object = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
    object.texGenModes[0] = 2;
    object.texCoordFlags = 1;
    cases.push_back({"object", object});
    FfpState projective = WithUnits(2, kModulateTexturePrimary, kModulateTexturePrimary);
    // One bit for each of the two units.
    projective.texCoordFlags = 3;
    cases.push_back({"projective_texture_matrix", projective});
    // The last three words start with operation 0 so that the OR fills an empty field, giving
    // 0x8A, 0xA2 and 0xE2 there.
    const uint32_t ops[] = {Word(0, 1, 0), Word(1, 1, 0, 0, 0), Word(2, 1, 0, 0, 0), Word(3, 1, 0, 0, 2),
                            Word(4, 1, 0, 2, 0), Word(6, 1, 0, 3, 0), Word(7, 1, 0, 3, 0),
                            Word(1, 1, 0, 0, 0, 2), Word(1, 1, 3, 0, 1, 4),
                            // three-argument forms: lerp, multiply-add, multiply-subtract
                            Word(0, 1, 0, 0, 0) | 0x8000 | (2u << 8) | (1u << 11),
                            Word(0, 1, 0, 3, 0) | 0x8000 | (2u << 8) | (1u << 13),
                            Word(0, 1, 0, 3, 0) | 0x8000 | (2u << 8) | (3u << 13)};
    for (uint32_t op : ops)
    {
        cases.push_back({"combiner_equal", WithUnits(1, op, op)});
        // Colour and alpha differ here for every op in the list, while the case above gives both
        // the same word.
        cases.push_back({"combiner_split", WithUnits(2, op, kModulateTexturePrimary)});
    }
    for (int test : {1, 5, 8})
    {
        FfpState alpha = WithUnits(1, kModulateTexturePrimary, kModulateTexturePrimary);
        alpha.alphaTest = int8_t(test);
        cases.push_back({"alpha", alpha});
    }
    for (int fog = 1; fog <= 3; ++fog)
    {
        FfpState fogged = Lit(1, 0xFFFFFFF2);
        fogged.fogMode = int8_t(fog);
        cases.push_back({"fog", fogged});
    }
    return cases;
}

} // namespace ffptest
