// Built-in shader parameter names: slots, synonyms, case, the shader-instance group and interning.
#include <gtest/gtest.h>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "External/tintforge/Library/FastPropertyName.h"

namespace
{
// Checks the tables that turn a shader parameter name into a slot number, through the plain
// lookups, the kept slots of call sites, property interning and the store of per-object indices.
// Vector, matrix and texture-environment names have separate lookups, and per-object names form a
// further group that the general vector and matrix lookups do not know. The tests share one global
// name table, so the test that tears it down builds it again before it ends.
TEST(BuiltinShaderParamNames, LookupsGiveTheirSlots)
{
    const struct
    {
        bool (*lookup)(const char*, int*);
        const char* name;
        int slot; // -1: not found
    } cases[] = {
        {&IsMatrixBuiltinParam, "velto_World2Shadow0", 5},
        {&IsMatrixBuiltinParam, "_World2Shadow", 5},
        {&IsMatrixBuiltinParam, "velto_World2Shadow3", 8},
        {&IsVectorBuiltinParam, "_Time", 63},
        {&IsVectorBuiltinParam, "_time", -1},
        {&IsVectorBuiltinParam, "velto_Scale", -1},
        {&IsVectorBuiltinParam, "glstate_light2_spotDirection", 18},
        {&IsVectorBuiltinParam, "_glesFogParams", 117},
        {&IsShaderInstanceVectorParam, "velto_Scale", 0},
        {&IsShaderInstanceMatrixParam, "glstate_matrix_mvp", 0},
        {&IsShaderInstanceMatrixParam, "glstate_matrix_texture7", 13},
        {&IsShaderInstanceMatrixParam, "_glesNormalMatrix", 14},
        {&IsShaderInstanceMatrixParam, "glstate_matrix_projection", -1},
        {&IsTexEnvBuiltinParam, "velto_RandomRotation16", 13},
        {&IsVectorBuiltinParam, nullptr, -1},
        {&IsMatrixBuiltinParam, nullptr, -1},
        {&IsTexEnvBuiltinParam, nullptr, -1},
    };
    for (const auto& c : cases)
    {
        // Starting from -1 lets the second check below show that a failed lookup, a null name
        // included, leaves the output untouched.
        int slot = -1;
        const char* shown = c.name != nullptr ? c.name : "(null)";
        EXPECT_EQ(c.slot >= 0, c.lookup(c.name, &slot)) << shown;
        EXPECT_EQ(c.slot, slot) << shown << ": a name that is none keeps the slot it had";
    }
    EXPECT_STREQ("_glesNormalMatrix", GetShaderInstanceMatrixParamName(14));
    EXPECT_STREQ("velto_Scale", GetShaderInstanceVectorParamName(0));
}

// A call site's kept slot is the lookup's, a name that is no built-in vector keeps -1, and both stand once the
// table has been built again.
TEST(BuiltinShaderParamNames, KeptVectorSlotsMatchTheLookupInEveryTable)
{
    static const BuiltinVectorSlot kTime("_Time");
    static const BuiltinVectorSlot kPlane5("velto_CameraWorldClipPlanes5");
    static const BuiltinVectorSlot kMatrix("velto_MatrixV");
    // The expected slot comes from the lookup itself, so the test holds whatever number the table
    // gives this name.
    int plane5 = -1;
    ASSERT_TRUE(IsVectorBuiltinParam("velto_CameraWorldClipPlanes5", &plane5));
    // The first pass reads the table as it stands, the second reads it after a clean-up and
    // rebuild. The static slots outlive both, so a value lost or shifted by the rebuild would show
    // in pass 1.
    for (int table = 0; table < 2; ++table)
    {
        EXPECT_EQ(63, kTime.Get()) << "table " << table;
        EXPECT_EQ(plane5, kPlane5.Get()) << "table " << table;
        EXPECT_EQ(-1, kMatrix.Get()) << "table " << table;
        CleanupBuiltinShaderParamNames();
        InitializeBuiltinShaderParamNames();
    }
}

TEST(BuiltinShaderParamNames, InterningCarriesTheKindInTheTopBits)
{
    // The top two bits give the kind (01 vector, 10 matrix, 11 texture environment) and the rest
    // the slot: 0x4000003F is vector slot 0x3F, which is 63.
    EXPECT_EQ(int(0x4000003F), Tintforge::FastPropertyName("_Time").index);
    EXPECT_EQ(int(0x80000001), Tintforge::FastPropertyName("glstate_matrix_projection").index);
    EXPECT_EQ(int(0xC0000000), Tintforge::FastPropertyName("white").index);
    // Per-object built-ins are ordinary names to the property table.
    EXPECT_FALSE(Tintforge::FastPropertyName("glstate_matrix_mvp").IsBuiltin());
}

TEST(BuiltinShaderParamIndices, OnlyShaderInstanceNamesAreStored)
{
    BuiltinShaderParamIndices indices;
    EXPECT_EQ(-1, indices.mat[0].gpuIndex);
    EXPECT_TRUE(indices.CheckMatrixParam("glstate_matrix_mvp", 7, 4, 4, -1));
    EXPECT_EQ(7, indices.mat[0].gpuIndex);
    EXPECT_EQ(4, indices.mat[0].cols);
    EXPECT_FALSE(indices.CheckMatrixParam("_Object2World_", 3, 4, 4, -1));
    EXPECT_TRUE(indices.CheckVectorParam("velto_Scale", 2, 4, 5));
    EXPECT_EQ(5, indices.vec[0].cbIndex);
    // _Time is a built-in vector but not a per-object one, so it is refused here.
    EXPECT_FALSE(indices.CheckVectorParam("_Time", 2, 4, -1));
}
} // namespace
