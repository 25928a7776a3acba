// The built-in generated textures: made once, their texels (halo, random rotation, ramp, dither mask),
// mip maps, the default texture of each dimension and the slot table, with and without volume support.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

namespace
{
struct FilledSlot
{
    int slot;
    Texture* texture;
    int param;
};
std::vector<FilledSlot> s_Filled;

class BuiltinTexturesTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        builtintex::ResetBuiltinTexturesForTests();
        s_Filled.clear();
        builtintex::SetSlotFiller([](int slot, Texture* texture, int param) { s_Filled.push_back({slot, texture, param}); });
    }
    void TearDown() override
    {
        builtintex::SetSlotFiller(nullptr);
        builtintex::ResetBuiltinTexturesForTests();
        TextureFixture::TearDown();
    }
    static int CountObjects(int classID)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(classID, &objects, true);
        return int(objects.size());
    }
};

TEST_F(BuiltinTexturesTest, GeneratedOnceWithTheirTexels)
{
    gGraphicsCaps.supportsTextureFormat[kTexFormatR16] = false;
    builtintex::GenerateBuiltinTextures();
    const int textures = CountObjects(kTextureClassID);
    EXPECT_EQ(13, textures);  // ten 2D textures, the default cube, the default volume and the dither mask
    builtintex::GenerateBuiltinTextures();
    EXPECT_EQ(textures, CountObjects(kTextureClassID));

    Texture2D* halo = builtintex::GetHaloTexture();
    ASSERT_NE(nullptr, halo);
    EXPECT_EQ(kTexFormatAlpha8, halo->GetTextureFormat());
    EXPECT_EQ(255, halo->GetRawImageData()[32 * 64 + 32]);
    EXPECT_EQ(0, halo->GetRawImageData()[0]);
    EXPECT_EQ(kTexWrapClamp, halo->GetWrapMode());
    EXPECT_EQ(13, halo->GetHideFlags());

    // The random rotation's first texel is fixed by its generator.
    Texture2D* rotation = static_cast<Texture2D*>(builtintex::GetSlotTexture(13));
    ASSERT_NE(nullptr, rotation);
    const uint8_t* first = rotation->GetRawImageData();
    EXPECT_EQ((std::vector<int>{17, 192, 63, 17}), (std::vector<int>{first[0], first[1], first[2], first[3]}));

    Texture2D* red = static_cast<Texture2D*>(builtintex::GetSlotTexture(2));
    EXPECT_TRUE(red->HasMipMap());
    EXPECT_EQ(3, red->CountMipmaps());
    EXPECT_EQ(255, red->GetRawImageData()[red->GetCompleteImageSize() - 4]);
    EXPECT_FALSE(builtintex::GetWhiteTexture()->HasMipMap());
    Texture2D* ramp = static_cast<Texture2D*>(builtintex::GetSlotTexture(5));
    EXPECT_EQ(200, ramp->GetRawImageData()[200 * 4 + 2]);

    // Attenuation: full at the light, nothing at the range.
    Texture2D* attenuation = builtintex::GetAttenuationTexture();
    ASSERT_EQ(1024, attenuation->GetDataWidth());
    EXPECT_EQ(kTexFormatAlpha8, attenuation->GetTextureFormat());
    EXPECT_EQ(255, attenuation->GetRawImageData()[0]);
    EXPECT_EQ(0, attenuation->GetRawImageData()[1023]);

    // The dither mask: slice 0 empty, slice 15 full, slice 3 set where the table is below 3.
    Texture3D* dither = static_cast<Texture3D*>(builtintex::GetSlotTexture(12));
    ASSERT_NE(nullptr, dither);
    const uint8_t* mask = dither->GetImageDataPointer();
    EXPECT_EQ(0, mask[5]);
    EXPECT_EQ(255, mask[15 * 16 + 5]);
    EXPECT_EQ(255, mask[3 * 16 + 0]);   // table 0
    EXPECT_EQ(0, mask[3 * 16 + 2]);     // table 3
    // Slices up to 7 are set where the 4 x 4 table is below the slice; from 8 on they are the inverses of
    // those, mirrored: 10 of 5, 8 of 7.
    const struct
    {
        int slice;
        std::vector<int> set;
    } slices[] = {{5, {0, 2, 5, 8, 10}},
                  {7, {0, 2, 5, 8, 10, 13, 15}},
                  {8, {1, 3, 4, 6, 7, 9, 11, 12, 14}},
                  {10, {1, 3, 4, 6, 7, 9, 11, 12, 13, 14, 15}}};
    for (const auto& s : slices)
        for (int i = 0; i < 16; ++i)
        {
            const bool set = std::find(s.set.begin(), s.set.end(), i) != s.set.end();
            EXPECT_EQ(set ? 255 : 0, mask[s.slice * 16 + i]) << s.slice << " " << i;
        }
    EXPECT_EQ(kTexFilterNearest, dither->GetFilterMode());

    // Defaults by dimension and the slots, each with its texel-size parameter.
    EXPECT_TRUE(builtintex::GetDefaultTexture(kTexDim3D).IsValid());
    EXPECT_EQ(builtintex::GetDefaultTexture(kTexDim2D), builtintex::GetDefaultTexture(kTexDimAny));
    Texture* cube = Texture::FindTextureByID(builtintex::GetDefaultTexture(kTexDimCUBE));
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(kCubemapClassID, cube->GetClassID());
    ASSERT_EQ(14u, s_Filled.size());
    EXPECT_EQ(85, s_Filled[0].param);
    EXPECT_EQ(96, s_Filled[11].param);
    EXPECT_EQ(100, s_Filled[13].param);
    EXPECT_EQ(builtintex::GetBlackTexture(), s_Filled[9].texture);
    EXPECT_EQ(builtintex::GetBlackTexture()->GetTextureID(), builtintex::GetBlackTextureID());
}

TEST_F(BuiltinTexturesTest, WithoutVolumeSupportTheDitherSlotStaysEmpty)
{
    gGraphicsCaps.has3DTexture = false;
    gGraphicsCaps.supportsTextureFormat[kTexFormatR16] = true;
    builtintex::GenerateBuiltinTextures();
    EXPECT_FALSE(builtintex::GetDefaultTexture(kTexDim3D).IsValid());
    EXPECT_EQ(0, CountObjects(kTexture3DClassID));
    ASSERT_EQ(14u, s_Filled.size());
    EXPECT_EQ(nullptr, s_Filled[12].texture);
    EXPECT_EQ(99, s_Filled[12].param);
    // With 16-bit support the attenuation lookup keeps 16 bits.
    Texture2D* attenuation = builtintex::GetAttenuationTexture();
    EXPECT_EQ(kTexFormatR16, attenuation->GetTextureFormat());
    EXPECT_EQ(65535, reinterpret_cast<const uint16_t*>(attenuation->GetRawImageData())[0]);
}
} // namespace
