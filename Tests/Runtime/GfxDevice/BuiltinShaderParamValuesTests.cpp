// The device's built-in value slots: each slot the shader name of that value reads, and the values of a
// new record.
#include <gtest/gtest.h>

#include <string>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

namespace
{
// Checks the slot-to-name lookup against names written out by hand, so a slot that is moved or
// inserted without its name shows up as a mismatch. For light colours, positions and attenuation
// both the first and the eighth entry are listed: base + 7 must give the name ending in 7, which
// fails if the run of eight is broken or shifted.
TEST(BuiltinShaderParamValues, EachSlotIsTheOneItsShaderNameReads)
{
    const struct
    {
        int slot;
        const char* name;
    } vectors[] = {{kShaderVecLightColor0, "velto_LightColor0"},
                   {kShaderVecLightColor0 + 7, "velto_LightColor7"},
                   {kShaderVecLightPosition0, "velto_LightPosition0"},
                   {kShaderVecLightPosition0 + 7, "velto_LightPosition7"},
                   {kShaderVecSpotDirection0, "velto_SpotDirection0"},
                   {kShaderVecLightAtten0, "velto_LightAtten0"},
                   {kShaderVecLightAtten0 + 7, "velto_LightAtten7"},
                   {kShaderVecLightModelAmbient, "glstate_lightmodel_ambient"},
                   {kShaderVecProjectionParams, "_ProjectionParams"},
                   {kShaderVecScreenParams, "_ScreenParams"},
                   {kShaderVecTime, "_Time"},
                   {kShaderVecFogStart, "velto_FogStart"},
                   {kShaderVecFogEnd, "velto_FogEnd"},
                   {kShaderVecFogDensity, "velto_FogDensity"},
                   {kShaderVecFogColor, "velto_FogColor"},
                   {kShaderVecFFColor, "_glesFFColor"},
                   {kShaderVecFFTextureEnvColor0, "_glesTextureEnvColor0"},
                   {kShaderVecFFMatEmission, "_glesFrontMaterial.emission"},
                   {kShaderVecFFMatAmbient, "_glesFrontMaterial.ambient"},
                   {kShaderVecFFMatDiffuse, "_glesFrontMaterial.diffuse"},
                   {kShaderVecFFMatSpecular, "_glesFrontMaterial.specular"},
                   {kShaderVecFFMatShininess, "_glesFrontMaterial.shininess"},
                   {kShaderVecFFAlphaTestRef, "_glesAlphaTestReference"},
                   {kShaderVecFFFogColor, "_glesFogColor"},
                   {kShaderVecFFFogParams, "_glesFogParams"}};
    // Wrapping the expected name in std::string makes the comparison one of text; two plain char
    // pointers would be compared by address.
    for (const auto& v : vectors)
        EXPECT_EQ(std::string(v.name), GetBuiltinVectorParamName(v.slot)) << v.slot;
    const struct
    {
        int slot;
        const char* name;
    } matrices[] = {{kShaderMatView, "velto_MatrixV"},           {kShaderMatProj, "glstate_matrix_projection"},
                    {kShaderMatViewProj, "velto_MatrixVP"},      {kShaderMatWorldToCamera, "_WorldToCamera"},
                    {kShaderMatCameraToWorld, "_CameraToWorld"}, {kShaderMatWorldToShadow, "_World2Shadow"}};
    // Matrix slots are numbered separately from vector slots and have their own lookup, hence the
    // second table and loop.
    for (const auto& m : matrices)
        EXPECT_EQ(std::string(m.name), GetBuiltinMatrixParamName(m.slot)) << m.slot;
}

// Every value starts at zero but the eight light positions, which point along x.
TEST(BuiltinShaderParamValues, ANewRecordIsZeroButTheLightDirections)
{
    // Nothing is set on the record, so the loops below read only what its constructor left.
    const BuiltinShaderParamValues values;
    for (int v = 0; v < kShaderVecCount; ++v)
    {
        // The range is half open: base + 0 to base + 7 are the light positions, and base + 8 must
        // already be zero.
        const bool light = v >= kShaderVecLightPosition0 && v < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(light ? Vector4f(1, 0, 0, 0) : Vector4f(0, 0, 0, 0), values.GetVectorParam(v)) << v;
    }
    // All sixteen elements are checked because matrices start as all zeros, not as identity; code
    // that needs a usable matrix has to set it first.
    for (int m = 0; m < kShaderMatCount; ++m)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, values.GetMatrixParam(m)[e]) << m << " " << e;
}
} // namespace
