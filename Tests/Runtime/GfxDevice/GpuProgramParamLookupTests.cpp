// Looking a value parameter up by name when the name is in more than one place: the globals' entry
// first, then the constant buffers' in their order.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
TEST(GpuProgramParamLookup, ANameInSeveralPlacesIsFoundInTheGlobalsThenTheFirstBuffer)
{
    const struct
    {
        const char* name;
        std::vector<int> places; // constant buffer of each entry, -1 the globals, in the order added
        int found;
    } cases[] = {
        {"_LookupAll_t", {-1, 0, 1}, -1},
        {"_LookupLateGlobal_t", {1, 0, -1}, -1},
        {"_LookupBuffers_t", {0, 1}, 0},
        {"_LookupOnce_t", {1}, 1},
    };
    for (const auto& c : cases)
    {
        GpuProgramParameters params;
        params.SetConstantBufferCount(2);
        // Names around it, so the sort has neighbours to move.
        params.AddVectorParam(8, kShaderParamFloat, 4, "_LookupAaa_t", -1, nullptr);
        params.AddVectorParam(9, kShaderParamFloat, 4, "_LookupZzz_t", 1, nullptr);
        int index = 0;
        for (int place : c.places)
            params.AddVectorParam(index++, kShaderParamFloat, 4, c.name, place, nullptr);
        params.MakeReady();
        int cb = 7;
        EXPECT_NE(nullptr, params.FindParam(Tintforge::FastPropertyName(c.name), &cb)) << c.name;
        EXPECT_EQ(c.found, cb) << c.name;
    }
}
} // namespace
