// The material property block: record layout over one float buffer, replacement with its shape check,
// lookups by shape, colours in linear space, adopted storage and what the recording device receives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Name = Tintforge::FastPropertyName;

// Replaces the engine's colour space query with one the test controls through s_Linear, and puts
// the whole hook table back afterwards.
class MaterialPropertyBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A copy of the table, not a reference, so the changes below do not reach it.
        m_SavedHooks = GetModuleHooks();
        // The flag is static and keeps what the last test set, so each test starts in gamma space.
        s_Linear = false;
        GetModuleHooks().engineQueries[kEngineQueryActiveColorSpaceIsLinear] = [] { return s_Linear; };
    }
    void TearDown() override { GetModuleHooks() = m_SavedHooks; }

    // Static because the hook's lambda captures nothing and can only reach state that needs no
    // object.
    static bool s_Linear;
    ModuleHooks m_SavedHooks;
};
bool MaterialPropertyBlockTest::s_Linear = false;

TEST_F(MaterialPropertyBlockTest, RecordsShareOneBufferAndLookupsMatchTheShape)
{
    MaterialPropertyBlock block;
    block.AddPropertyFloat(Name("_Cutoff"), 0.5f);
    block.AddPropertyVector(Name("_Color"), Vector4f(1, 2, 3, 4));
    ASSERT_EQ(2u, block.GetProperties().size());
    EXPECT_EQ(0u, block.GetProperties()[0].offset);
    // Offsets count floats, not bytes: the single float fills slot 0, and the vector takes slots 1
    // to 4, which makes five in all.
    EXPECT_EQ(1u, block.GetProperties()[1].offset);
    EXPECT_EQ(5u, block.GetValues().size());
    EXPECT_EQ(1, block.GetProperties()[1].rows);
    EXPECT_EQ(4, block.GetProperties()[1].cols);

    EXPECT_EQ(nullptr, block.FindFloat(Name("_Color"))) << "a 1 x 4 record is not a float";
    ASSERT_NE(nullptr, block.FindVector(Name("_Color")));
    EXPECT_EQ(3.0f, block.FindVector(Name("_Color"))[2]);
    EXPECT_EQ(0.5f, *block.FindFloat(Name("_Cutoff")));
    EXPECT_EQ(nullptr, block.FindVector(Name("_Missing")));

    block.AddPropertyMatrix(Name("_Warp"), Matrix4x4f::identity);
    EXPECT_EQ(4, block.GetProperties()[2].rows);
    // The matrix appends 16 floats to the 5 already there.
    EXPECT_EQ(21u, block.GetValues().size());
    EXPECT_NE(nullptr, block.Find(Name("_Warp"), 4, 4));
}

TEST_F(MaterialPropertyBlockTest, ReplacementsOverwriteInPlaceOrAppendAndRefuseAnotherShape)
{
    MaterialPropertyBlock block;
    // The arguments are the value, the column count and the component. With no record yet, a 1 x 4
    // one is appended with zeros everywhere but component 2.
    block.ReplacePartialFloatProperty(Name("_Color"), 0.3f, 4, 2);
    ASSERT_NE(nullptr, block.FindVector(Name("_Color")));
    const float* color = block.FindVector(Name("_Color"));
    EXPECT_EQ(0.0f, color[0]);
    EXPECT_EQ(0.0f, color[1]);
    EXPECT_EQ(0.3f, color[2]);
    EXPECT_EQ(0.0f, color[3]);

    block.AddPropertyFloat(Name("_Cutoff"), 0.5f);
    {
        // Limited to this block so that only the refused replacement is captured.
        LogCapture log;
        block.ReplacePropertyVector(Name("_Cutoff"), Vector4f(1, 1, 1, 1));
        EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
    }
    // The refused vector neither changed the float nor appended a second record under the same
    // name.
    EXPECT_EQ(0.5f, *block.FindFloat(Name("_Cutoff")));
    EXPECT_EQ(2u, block.GetProperties().size());

    block.ReplacePropertyFloat(Name("_Cutoff"), 0.75f);
    EXPECT_EQ(0.75f, *block.FindFloat(Name("_Cutoff")));
    block.ReplacePropertyVector(Name("_Color"), Vector4f(4, 3, 2, 1));
    EXPECT_EQ(4.0f, block.FindVector(Name("_Color"))[0]);

    block.AddPropertyTexture(Name("_MainTex"), kTexDim2D, TextureID(7));
    // Dimension and texture change together in the existing record; a differing dimension is no
    // shape mismatch.
    block.ReplacePropertyTexture(Name("_MainTex"), kTexDimCUBE, TextureID(9));
    const MaterialPropertyBlock::Property& texture = block.GetProperties()[2];
    EXPECT_EQ(kTexDimCUBE, TextureDimension(texture.texDim));
    EXPECT_EQ(9, block.GetTexture(texture).m_ID);
    EXPECT_EQ(0.75f, *block.FindFloat(Name("_Cutoff"))) << "other records keep their values";
    EXPECT_EQ(3u, block.GetProperties().size());

    // A component outside the record's columns is refused rather than written into a neighbour.
    block.ReplacePartialFloatProperty(Name("_Cutoff"), 9.0f, 1, 1);
    // A record with one column has only component 0. Component 1 would be the float right behind
    // it in the shared buffer.
    EXPECT_EQ(0.75f, *block.FindFloat(Name("_Cutoff")));
    EXPECT_EQ(4.0f, block.FindVector(Name("_Color"))[0]);
}

TEST_F(MaterialPropertyBlockTest, ColoursAreLinearisedInLinearSpaceAndReadBackAsGiven)
{
    for (const bool linear : {true, false})
    {
        s_Linear = linear;
        MaterialPropertyBlock block;
        block.AddPropertyColor(Name("_Tint"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        // In linear space the sRGB value 0.5 is stored as about 0.214; in gamma space it is stored
        // unchanged.
        EXPECT_NEAR(linear ? 0.214f : 0.5f, block.FindVector(Name("_Tint"))[0], 0.002f);
        // Alpha 1 is 1 in either space, so this cannot show whether alpha is converted. The
        // partial replacement below does, with 0.5.
        EXPECT_EQ(1.0f, block.FindVector(Name("_Tint"))[3]);
        ColorRGBAf back;
        ASSERT_TRUE(block.GetColor(Name("_Tint"), back));
        // GetColor undoes the conversion, so the caller gets back the 0.5 it gave, whatever is
        // stored.
        EXPECT_NEAR(0.5f, back.r, 0.002f);
        EXPECT_EQ(1.0f, back.a);
        block.ReplacePartialFloatColorProperty(Name("_Tint"), 0.5f, 4, 3);
        EXPECT_NEAR(linear ? 0.214f : 0.5f, block.FindVector(Name("_Tint"))[3], 0.002f) << "alpha as well";
        EXPECT_FALSE(block.GetColor(Name("_None"), back));
    }
}

TEST_F(MaterialPropertyBlockTest, AdoptedStorageIsReadInPlaceAndCopiedOnGrowth)
{
    MaterialPropertyBlock::Property records[1] = {{Name("_Cutoff").index, 1, 1, 0, 1, 0}};
    float values[1] = {0.25f};
    MaterialPropertyBlock block(records, 1, values, 1);
    // The same address proves that nothing was copied, so the arrays must outlive the block for as
    // long as it reads them in place.
    EXPECT_EQ(values, block.FindFloat(Name("_Cutoff")));
    block.AddPropertyFloat(Name("_Other"), 2.0f);
    // The adopted array has no room for a second float, so the block moves to storage of its own
    // and leaves the caller's array untouched.
    EXPECT_NE(values, block.FindFloat(Name("_Cutoff")));
    EXPECT_EQ(0.25f, *block.FindFloat(Name("_Cutoff")));
    EXPECT_EQ(0.25f, values[0]);

    // A block cleared and refilled keeps its storage.
    const float* before = block.GetValues().data();
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    // Two floats, as many as before the clear, so no growth is needed.
    block.AddPropertyFloat(Name("_A"), 1);
    block.AddPropertyFloat(Name("_B"), 2);
    EXPECT_EQ(before, block.GetValues().data());

    NullGfxDevice device;
    device.SetMaterialProperties(block);
    EXPECT_EQ(2.0f, *device.GetMaterialProperties().FindFloat(Name("_B"))) << "the device holds what it received";
}
// Each replacement writes only over a record of its own shape: a vector over 1 x 4, a texture over 1 x 1, a
// partial float over 1 x its columns, never over an array; any other shape is refused with the error and
// keeps its values.
TEST_F(MaterialPropertyBlockTest, EachReplacementAcceptsOnlyItsOwnShape)
{
    // Several shapes differ from an accepted one in a single respect: the column has the vector's
    // four floats, and the arrays have the right rows and columns but more than one element. A
    // check of size alone, or of rows and columns alone, would let them through.
    const struct
    {
        const char* name;
        int rows, cols, arraySize;
    } shapes[] = {{"float", 1, 1, 1},      {"vector", 1, 4, 1},     {"matrix", 4, 4, 1}, {"column", 4, 1, 1},
                  {"float array", 1, 1, 3}, {"vector array", 1, 4, 2}, {"pair", 1, 2, 1}};
    const struct
    {
        const char* name;
        std::function<void(MaterialPropertyBlock&)> replace;
        int rows, cols; // the one shape accepted, as a single record
    } replacements[] = {
        {"vector", [](MaterialPropertyBlock& b) { b.ReplacePropertyVector(Name("_P"), Vector4f(-1, -1, -1, -1)); }, 1, 4},
        {"texture", [](MaterialPropertyBlock& b) { b.ReplacePropertyTexture(Name("_P"), kTexDim3D, TextureID(-1)); },
         1, 1},
        {"float", [](MaterialPropertyBlock& b) { b.ReplacePropertyFloat(Name("_P"), -1.0f); }, 1, 1},
        {"partial pair", [](MaterialPropertyBlock& b) { b.ReplacePartialFloatProperty(Name("_P"), -1.0f, 2, 1); }, 1, 2},
        {"partial vector", [](MaterialPropertyBlock& b) { b.ReplacePartialFloatProperty(Name("_P"), -1.0f, 4, 3); },
         1, 4},
    };
    // Every replacement writes -1, which occurs nowhere here, so any write shows as a difference.
    // The largest shape reads 16 of these.
    const float values[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (const auto& shape : shapes)
        for (const auto& r : replacements)
        {
            MaterialPropertyBlock block;
            block.AddProperty(Name("_P"), values, shape.rows, shape.cols, shape.arraySize);
            const size_t count = size_t(shape.rows * shape.cols * shape.arraySize);
            LogCapture log;
            r.replace(block);
            const bool accepted = shape.rows == r.rows && shape.cols == r.cols && shape.arraySize == 1;
            // Compares the whole record, so a stray write to a component the replacement should
            // not touch counts as a change too.
            const bool changed = std::memcmp(block.GetValues().data(), values, count * sizeof(float)) != 0;
            EXPECT_EQ(accepted, changed) << r.name << " over " << shape.name;
            EXPECT_EQ(!accepted, log.Contains("The material property is different from already stored property."))
                << r.name << " over " << shape.name;
            // A refused replacement must not fall back to appending a record of its own shape.
            EXPECT_EQ(1u, block.GetProperties().size()) << r.name << " over " << shape.name;
            EXPECT_EQ(count, block.GetValues().size()) << r.name << " over " << shape.name;
        }
}
} // namespace
