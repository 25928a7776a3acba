// Cubemaps and volume textures: face and size checks, volume sizes with mip maps, refused formats, the
// cube and volume uploads, unreadable cubemaps and the stored layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Sets up cubemaps and volume textures, takes them through upload, mip rebuild and storage, and
// checks what is left behind. A step shows itself in its return value, in the messages a
// LogCapture gathers while it is alive, and in the calls m_Device records with their arguments.
// Volume uploads also depend on the shared gGraphicsCaps flag, which one test turns off and on
// again. The storage test writes good objects first, then reads their bytes into fresh ones, later
// with one field damaged at a time.
class CubemapAndTexture3DTest : public TextureFixture
{
};

TEST_F(CubemapAndTexture3DTest, CubemapFacesMustBeSquarePowersOfTwo)
{
    // Each size breaks one rule: 64 x 32 has two powers of two but is not square, 48 x 48 is
    // square but not a power of two. The Clear between them keeps the two messages apart.
    LogCapture capture;
    Cubemap* cube = Create<Cubemap>();
    EXPECT_FALSE(cube->InitTexture(64, 32, kTexFormatRGBA32));
    EXPECT_TRUE(capture.Contains("Cubemap faces must be square"));
    EXPECT_FALSE(capture.Contains("non-power of two"));
    capture.Clear();
    EXPECT_FALSE(cube->InitTexture(48, 48, kTexFormatRGBA32));
    EXPECT_TRUE(capture.Contains("Texture has non-power of two size"));
    EXPECT_EQ(nullptr, cube->GetRawImageData());

    ASSERT_TRUE(cube->InitTexture(8, 8, kTexFormatRGBA32, kTextureInitMipMap, 1));
    EXPECT_EQ(6, cube->GetImageCount());
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    EXPECT_EQ(6u, cube->GetSourceTextures().size());
    cube->UpdateImageData();
    ASSERT_EQ(1, m_Device.CountCalls("UploadTextureCube"));
    // The device receives the six faces as one block. The log holds the size of that block, six
    // times the bytes of a face with its mip levels, and then the bytes of one face.
    const int face = CalculateImageMipMapSize(8, 8, kTexFormatRGBA32);
    EXPECT_EQ(Format("UploadTextureCube %d %d %d 8 4 4", int(cube->GetTextureID().m_ID), 6 * face, face),
              m_Device.GetCalls("UploadTextureCube")[0]);
    EXPECT_EQ(kTexWrapClamp, cube->GetWrapMode());
    EXPECT_EQ(cube, Texture::FindTextureByID(cube->GetTextureID()));
    EXPECT_TRUE(cube->IsUploaded());
}

TEST_F(CubemapAndTexture3DTest, UnreadableCubemapFreesItsDataAfterUpload)
{
    Cubemap* cube = Create<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32));
    cube->SetIsReadable(false);
    cube->UpdateImageDataDontTouchMipmap();
    EXPECT_EQ(nullptr, cube->GetRawImageData());
    EXPECT_EQ(0, cube->GetCompleteImageSize());
    // The first upload let the pixels go, so a second one has no source. It must log the reason
    // and leave the device alone, which the count of one call below confirms.
    LogCapture capture;
    cube->UploadTexture(true);
    EXPECT_TRUE(capture.Contains("No Texture memory available to upload: cubemap '' let its pixels go when it was "
                                 "made unreadable"))
        << capture.All();
    EXPECT_EQ(1, m_Device.CountCalls("UploadTextureCube"));

    // Faces without mip maps have none to rebuild: every face stays as it was.
    Cubemap* flat = Create<Cubemap>();
    ASSERT_TRUE(flat->InitTexture(4, 4, kTexFormatAlpha8));
    // An Alpha8 face of 4 x 4 is 16 bytes. Each face gets its own value, 10 to 60, so a rebuild
    // that wrote into the wrong face would show.
    for (int f = 0; f < 6; ++f)
        std::memset(flat->GetRawImageData(f), 10 * (f + 1), 16);
    flat->RebuildMipMap();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(std::vector<uint8_t>(16, uint8_t(10 * (f + 1))),
                  std::vector<uint8_t>(flat->GetRawImageData(f), flat->GetRawImageData(f) + 16)) << f;

    // Compressed faces cannot rebuild mip maps.
    Cubemap* dxt = Create<Cubemap>();
    ASSERT_TRUE(dxt->InitTexture(8, 8, kTexFormatDXT1, kTextureInitMipMap));
    dxt->RebuildMipMap();
    EXPECT_TRUE(capture.Contains("Rebuilding mipmaps of compressed textures is not supported"));
}

// A volume gives its first slice as its image, and nothing (false, the image untouched) while it holds no data.
TEST_F(CubemapAndTexture3DTest, AVolumesImageIsItsFirstSliceOnlyWhileItHoldsData)
{
    Texture3D* volume = Create<Texture3D>();
    EXPECT_EQ(0, volume->GetDataWidth());
    EXPECT_EQ(0, volume->GetDataHeight());
    EXPECT_EQ(0, volume->GetDepth());
    uint8_t pixels[4] = {7, 7, 7, 7};
    ImageReference image(2, 2, 2, kTexFormatAlpha8, pixels);
    EXPECT_FALSE(volume->ExtractImage(&image, 0));
    EXPECT_EQ(7, pixels[0]);
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    uint8_t* data = volume->GetImageDataPointer();
    // Two slices of four bytes: the first counts 100 to 103, the second is 200 throughout, so a
    // copy from the wrong slice cannot pass.
    for (int i = 0; i < 8; ++i)
        data[i] = uint8_t(i < 4 ? 100 + i : 200);
    EXPECT_TRUE(volume->ExtractImage(&image, 0));
    EXPECT_EQ(100, pixels[0]);
    EXPECT_EQ(103, pixels[3]);
}

TEST_F(CubemapAndTexture3DTest, VolumeChecksSizeAndFormat)
{
    // One volume takes the refused settings in turn. 2048 is a power of two, so it fails for its
    // range alone, and 6 is in range, so it fails for its shape alone. The format rows use a good
    // size for the same reason.
    Texture3D* volume = Create<Texture3D>();
    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        const char* message;
    } const cases[] = {
        {2048, 1, 1, kTexFormatAlpha8, "Texture3D has out of range width / height / depth"},
        {1, 1, 2048, kTexFormatAlpha8, "Texture3D has out of range width / height / depth"},
        {6, 4, 4, kTexFormatAlpha8, "Texture3D has non-power of two size"},
        {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, 0, "Invalid texture format for Texture3D"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, false)) << c.message;
        EXPECT_TRUE(capture.Contains(c.message)) << c.message << ": " << capture.All();
    }
    // 1024 on every side passes the size check; at four bytes a texel it is too large to hold.
    LogCapture capture;
    // 1024 x 1024 x 1024 texels of four bytes are 2^32 bytes, one more than an unsigned 32-bit
    // count can hold. A size kept in 32 bits would wrap to 0 and look easy to allocate.
    EXPECT_FALSE(volume->InitTexture(1024, 1024, 1024, kTexFormatARGB32, false));
    EXPECT_FALSE(capture.Contains("out of range"));
    EXPECT_TRUE(capture.Contains("could not be allocated"));
    EXPECT_EQ(nullptr, volume->GetImageDataPointer());

    ASSERT_TRUE(volume->InitTexture(4, 4, 16, kTexFormatAlpha8, true));
    // The longest side sets the number of levels, here the depth: 16, 8, 4, 2, 1. Width and height
    // reach 1 at the third level and stay there while the depth goes on halving.
    EXPECT_EQ(5, volume->CountMipmaps());
    EXPECT_EQ(256u + 32u + 4u + 2u + 1u, volume->GetDataSize());
    // Asked for level 5, one past the last, the offset is the size of the whole chain, 295 bytes.
    EXPECT_EQ(4 * 4 * 16 + 2 * 2 * 8 + 4 + 2 + 1, CalculateMipOffset3D(5, 4, 4, 16, kTexFormatAlpha8));
}

TEST_F(CubemapAndTexture3DTest, VolumeUploadsOnlyOnDevicesWithVolumes)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, false));
    // The flag is read at each update, so the same volume is skipped while it is off and uploaded
    // once it is on, with no new set-up.
    gGraphicsCaps.has3DTexture = false;
    volume->UpdateImageData(false);
    EXPECT_EQ(0, m_Device.CountCalls("UploadTexture3D"));
    gGraphicsCaps.has3DTexture = true;
    volume->UpdateImageData(false);
    ASSERT_EQ(1, m_Device.CountCalls("UploadTexture3D"));
    EXPECT_TRUE(volume->IsUploaded());
    volume->UnloadFromGfxDevice(false);
    EXPECT_EQ(1, m_Device.CountCalls("DeleteTexture"));
    volume->UnloadFromGfxDevice(false);
    EXPECT_EQ(1, m_Device.CountCalls("DeleteTexture"));
}

// Applied with mip maps, a volume averages each level from the one above before it uploads; applied
// without, its levels stay as written.
TEST_F(CubemapAndTexture3DTest, AVolumeAppliedWithMipMapsAveragesItsLevelsFirst)
{
    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    uint8_t* data = volume->GetImageDataPointer();
    // The base level holds 0, 10 and so on up to 70, and byte 8 is the single texel of the next
    // level. The average is 280 / 8 = 35, so the 1 written there tells a rebuilt level from one
    // left alone.
    for (int i = 0; i < 8; ++i)
        data[i] = uint8_t(i * 10);
    data[8] = 1;
    volume->UpdateImageData(false);
    EXPECT_EQ(1, data[8]);
    volume->UpdateImageData(true);
    EXPECT_EQ(35, data[8]);
    EXPECT_EQ(2, m_Device.CountCalls("UploadTexture3D"));
    EXPECT_EQ("UploadTexture3D " + std::to_string(volume->GetTextureID().m_ID) + " 9 2 2 2 1 2",
              m_Device.GetCalls("UploadTexture3D").back());
}

TEST_F(CubemapAndTexture3DTest, StoredLayoutsRoundTripAndShortVolumeDataIsDropped)
{
    Cubemap* cube = Create<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGB24));
    std::memset(cube->GetRawImageData(), 7, size_t(cube->GetRawImageDataSize()));
    Texture2D* face = Create<Texture2D>();
    cube->GetSourceTextures()[2] = face;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*cube, &bytes);
    Cubemap* cubeCopy = Create<Cubemap>();
    ReadObjectFromVector(cubeCopy, bytes);
    EXPECT_EQ(6, cubeCopy->GetImageCount());
    EXPECT_EQ(face->GetInstanceID(), cubeCopy->GetSourceTextures()[2].GetInstanceID());
    EXPECT_EQ(7, cubeCopy->GetRawImageData(5)[0]);

    Texture3D* volume = Create<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, false));
    std::memset(volume->GetImageDataPointer(), 9, 8);
    bytes.clear();
    WriteObjectToVector(*volume, &bytes);
    Texture3D* volumeCopy = Create<Texture3D>();
    ReadObjectFromVector(volumeCopy, bytes);
    EXPECT_EQ(2, volumeCopy->GetDepth());
    ASSERT_NE(nullptr, volumeCopy->GetImageDataPointer());
    EXPECT_EQ(9, volumeCopy->GetImageDataPointer()[7]);

    // A stored depth larger than the data holds, a negative or too large side, a format it cannot hold: the data is
    // dropped with an error (a volume holds uncompressed formats up to R16). After the empty name: width at 4,
    // height at 8, depth at 12, format at 16.
    const struct
    {
        size_t offset;
        int32_t value;
    } damage[] = {{12, 64}, {16, 64}, {4, -1}, {8, -1}, {12, -1}, {4, 4096}, {16, 0}, {16, kTexFormatDXT1}};
    for (const auto& d : damage)
    {
        // Each round starts from the good bytes, so one field is wrong at a time. With depth 64
        // the header asks for 2 x 2 x 64 = 256 bytes while eight are stored.
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + d.offset, &d.value, 4);
        LogCapture capture;
        Texture3D* badCopy = Create<Texture3D>();
        ReadObjectFromVector(badCopy, bad);
        EXPECT_TRUE(capture.Contains("its data is dropped")) << d.offset << " " << d.value << ": " << capture.All();
        EXPECT_EQ(nullptr, badCopy->GetImageDataPointer()) << d.offset << " " << d.value;
        EXPECT_EQ(0, badCopy->GetDataWidth() + badCopy->GetDataHeight() + badCopy->GetDepth());
    }
}
} // namespace
