// Texture2D on the recording device: the non-power-of-two rules and the rescaled and padded copies,
// size checks, skipped mip levels, readability and unloading, pixel access errors, the stored layout with
// bad data from files, and the loading thread's list.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class Texture2DTest : public TextureFixture
{
protected:
    const uint8_t* Texel(const UploadCapturingDevice::Upload& upload, int x, int y, int bpp)
    {
        return upload.bytes.data() + (size_t(y) * upload.width + x) * bpp;
    }
};

TEST_F(Texture2DTest, NonPowerOfTwoWithoutMipMapsUploadsInPlaceAndClamps)
{
    gGraphicsCaps.npot = 1;
    Texture2D* texture = MakePatterned(100, 60, kTexFormatARGB32);
    EXPECT_FALSE(texture->IsPowerOfTwo());
    EXPECT_EQ(kTexWrapClamp, texture->GetWrapMode());
    EXPECT_EQ(100, texture->GetGLWidth());
    texture->Apply(false, false);
    ASSERT_EQ(1u, m_Device.uploads.size());
    const UploadCapturingDevice::Upload& upload = m_Device.uploads[0];
    EXPECT_EQ(texture->GetTextureID(), upload.id);
    EXPECT_EQ(100, upload.width);
    EXPECT_EQ(60, upload.height);
    EXPECT_EQ(0, std::memcmp(texture->GetRawImageData(), upload.bytes.data(), upload.bytes.size()));
    EXPECT_EQ(1u, upload.flags);
    EXPECT_EQ(texture->GetTextureID(), texture->GetUnscaledTextureID());
    // Applied again it updates in place; the device's reload uploads it whole.
    texture->Apply(false, false);
    EXPECT_EQ(0u, m_Device.uploads.back().flags);
    texture->UploadToGfxDevice();
    ASSERT_EQ(3u, m_Device.uploads.size());
    EXPECT_EQ(1u, m_Device.uploads.back().flags);
}

TEST_F(Texture2DTest, NonPowerOfTwoWithMipMapsUploadsARescaledAndAPaddedCopy)
{
    gGraphicsCaps.npot = 1;
    Texture2D* texture = MakePatterned(100, 60, kTexFormatARGB32, kTextureInitMipMap);
    EXPECT_EQ(kTexWrapRepeat, texture->GetWrapMode());
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_EQ(64, texture->GetGLHeight());
    texture->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(2u, m_Device.uploads.size());
    const UploadCapturingDevice::Upload& main = m_Device.uploads[0];
    const UploadCapturingDevice::Upload& unscaled = m_Device.uploads[1];
    EXPECT_EQ(texture->GetTextureID(), main.id);
    EXPECT_EQ(128, main.width);
    EXPECT_EQ(64, main.height);
    EXPECT_EQ(8, main.mipCount);
    EXPECT_EQ(size_t(CalculateImageMipMapSize(128, 64, kTexFormatARGB32)), main.bytes.size());
    EXPECT_NE(texture->GetTextureID(), unscaled.id);
    EXPECT_EQ(unscaled.id, texture->GetUnscaledTextureID());
    EXPECT_EQ(128, unscaled.width);
    EXPECT_EQ(64, unscaled.height);
    // Exact texels in the corner, the last column and row repeated outward.
    const uint8_t* data = texture->GetRawImageData();
    for (int y : {0, 30, 59})
        for (int x : {0, 50, 99})
            EXPECT_EQ(0, std::memcmp(data + (y * 100 + x) * 4, Texel(unscaled, x, y, 4), 4)) << x << "," << y;
    EXPECT_EQ(0, std::memcmp(Texel(unscaled, 99, 10, 4), Texel(unscaled, 127, 10, 4), 4));
    EXPECT_EQ(0, std::memcmp(Texel(unscaled, 40, 59, 4), Texel(unscaled, 40, 63, 4), 4));
    EXPECT_EQ(0, std::memcmp(Texel(unscaled, 99, 59, 4), Texel(unscaled, 127, 63, 4), 4));
    // The rescaled copy keeps its corners.
    EXPECT_EQ(0, std::memcmp(data, Texel(main, 0, 0, 4), 4));
    EXPECT_EQ(0, std::memcmp(data + (59 * 100 + 99) * 4, Texel(main, 127, 63, 4), 4));

    // A second upload is not a full one; the settings reach both identifiers.
    m_Device.ClearCallLog();
    texture->UpdateImageDataDontTouchMipmap();
    EXPECT_EQ(0u, m_Device.uploads[2].flags);
    EXPECT_EQ(0u, m_Device.uploads[3].flags);
    m_Device.ClearCallLog();
    texture->ApplySettings();
    EXPECT_EQ(2, m_Device.CountCalls("SetTextureParams"));
}

// One texel wide and rescaled with mip maps, every level stays one column: 1 x 100 to 1 x 128, its first and
// last texels the source's first and last rows, in the rescaled and in the padded copy.
TEST_F(Texture2DTest, AOneTexelWideTextureRescaledWithMipMapsKeepsOneColumnAtEveryLevel)
{
    gGraphicsCaps.npot = 1;
    Texture2D* texture = MakePatterned(1, 100, kTexFormatARGB32, kTextureInitMipMap);
    ASSERT_EQ(128, texture->GetGLHeight());
    texture->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(2u, m_Device.uploads.size());
    const uint8_t* data = texture->GetRawImageData();
    for (const UploadCapturingDevice::Upload& upload : m_Device.uploads)
    {
        ASSERT_EQ(1, upload.width);
        ASSERT_EQ(size_t(CalculateImageMipMapSize(1, 128, kTexFormatARGB32)), upload.bytes.size());
        EXPECT_EQ(0, std::memcmp(data, Texel(upload, 0, 0, 4), 4));
        EXPECT_EQ(0, std::memcmp(data + 99 * 4, Texel(upload, 0, upload.id == texture->GetTextureID() ? 127 : 99, 4), 4));
    }
}

// A texture the device takes as it is, compressed or not, uploads its own bytes once in its own format.
TEST_F(Texture2DTest, ATextureTheDeviceTakesAsItIsUploadsItsOwnBytesOnce)
{
    for (const TextureFormat format : {kTexFormatDXT1, kTexFormatRGB24})
    {
        m_Device.uploads.clear();
        Texture2D* texture = MakePatterned(8, 4, format);
        if (format == kTexFormatDXT1)
            for (int i = 0; i < 16; ++i)
                texture->GetRawImageData()[i] = uint8_t(i * 13);
        texture->UpdateImageDataDontTouchMipmap();
        ASSERT_EQ(1u, m_Device.uploads.size()) << format;
        const UploadCapturingDevice::Upload& upload = m_Device.uploads[0];
        EXPECT_EQ(unsigned(format), upload.format);
        EXPECT_EQ(8, upload.width);
        ASSERT_EQ(size_t(texture->GetRawImageDataSize()), upload.bytes.size()) << format;
        EXPECT_EQ(0, std::memcmp(texture->GetRawImageData(), upload.bytes.data(), upload.bytes.size())) << format;
        EXPECT_FLOAT_EQ(1.0f / 8, texture->GetTexelSizeX());
        EXPECT_FLOAT_EQ(1.0f / 4, texture->GetTexelSizeY());
    }
}

// Which textures of a side that is not a power of two the device takes as they are: none without support,
// all with it, and with restricted support only uncompressed ones without mip maps.
TEST_F(Texture2DTest, NonPowerOfTwoSupportDecidesWhichTexturesAreTakenAsTheyAre)
{
    const struct
    {
        int npot;
        bool restricted;
        TextureFormat format;
        int flags;
        bool allowed;
    } cases[] = {
        {0, false, kTexFormatRGB24, 0, false},      {2, false, kTexFormatETC2_RGB, 0, true},
        {2, true, kTexFormatETC2_RGB, 0, true},     {1, true, kTexFormatETC2_RGB, 0, false},
        {1, false, kTexFormatETC2_RGB, 0, true},    {1, true, kTexFormatRGB24, 0, true},
        {1, true, kTexFormatRGB24, kTextureInitMipMap, false}, {2, false, kTexFormatRGB24, kTextureInitMipMap, true},
    };
    for (const auto& c : cases)
    {
        gGraphicsCaps.npot = c.npot;
        gGraphicsCaps.npotRestrictedFlag = c.restricted;
        Texture2D* texture = Create<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(12, 8, c.format, c.flags, 1));
        EXPECT_EQ(c.allowed, texture->IsNPOTAllowed())
            << c.npot << " " << c.restricted << " " << c.format << " " << c.flags;
    }
}

// The lightmap table holds three identifiers a lightmap: its texture's, its indirect texture's and none; a
// reference to no object or to an object that is not a texture gives none.
TEST_F(Texture2DTest, TheLightmapTableHoldsTheTexturesOfEachLightmap)
{
    Texture2D* near = MakePatterned(4, 4, kTexFormatRGBA32);
    Texture2D* far = MakePatterned(4, 4, kTexFormatRGBA32);
    Sprite* notATexture = Create<Sprite>();
    LightmapSettings* settings = Create<LightmapSettings>();
    LightmapData first, second;
    first.m_Lightmap = PPtr<Object>::FromInstanceID(near->GetInstanceID());
    first.m_IndirectLightmap = PPtr<Object>::FromInstanceID(far->GetInstanceID());
    second.m_Lightmap = PPtr<Object>::FromInstanceID(notATexture->GetInstanceID());
    second.m_IndirectLightmap = PPtr<Object>::FromInstanceID(near->GetInstanceID());
    settings->SetLightmaps({first, second});
    settings->Rebuild();
    const std::vector<TextureID> expected = {near->GetTextureID(), far->GetTextureID(),  TextureID(),
                                             TextureID(),          near->GetTextureID(), TextureID()};
    EXPECT_EQ(expected, settings->GetLightmapTextureIDs());
    EXPECT_EQ(2, settings->GetTextureIDLightmapCount());
}

TEST_F(Texture2DTest, CompressedNonMultipleOfFourUsesTheSizeItsDeviceWidthSays)
{
    // 6 x 6 DXT1: the device size is 8 x 8, the main copy decoded to RGBA32 at that size, the unscaled copy
    // the DXT1 blocks in the corner of an 8 x 8 level.
    Texture2D* texture = Create<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(6, 6, kTexFormatDXT1, 0, 1));
    std::memset(texture->GetRawImageData(), 0x55, size_t(texture->GetCompleteImageSize()));
    EXPECT_EQ(8, texture->GetGLWidth());
    texture->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(2u, m_Device.uploads.size());
    EXPECT_EQ(unsigned(kTexFormatRGBA32), m_Device.uploads[0].format);
    EXPECT_EQ(8, m_Device.uploads[0].width);
    EXPECT_EQ(unsigned(kTexFormatDXT1), m_Device.uploads[1].format);
    EXPECT_EQ(8, m_Device.uploads[1].width);
    EXPECT_EQ(32u, m_Device.uploads[1].bytes.size());
    EXPECT_EQ(0, std::memcmp(texture->GetRawImageData(), m_Device.uploads[1].bytes.data(), 8));
}

TEST_F(Texture2DTest, InitialisationChecksSizeFormatAndOverflow)
{
    LogCapture capture;
    Texture2D* texture = Create<Texture2D>();
    EXPECT_FALSE(texture->InitTexture(10001, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_TRUE(capture.Contains("Texture has out of range width / height"));
    EXPECT_FALSE(texture->InitTexture(-1, 4, kTexFormatAlpha8, 0, 1));
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    EXPECT_TRUE(texture->InitTexture(10000, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_EQ(0xCD, texture->GetRawImageData()[9999]);
    EXPECT_FALSE(texture->InitTexture(4, 4, 15, 0, 1));
    EXPECT_TRUE(capture.Contains("TextureFormat is invalid!"));
    // 10000 x 10000 x 16 bytes x 2000 images overflows 32 bits: refused, the old data kept.
    EXPECT_FALSE(texture->InitTexture(10000, 10000, kTexFormatARGBFloat, 0, 2000));
    EXPECT_EQ(10000, texture->GetDataWidth());
    ASSERT_NE(nullptr, texture->GetRawImageData());

    // A compressed resize and resizing an unreadable texture are refused.
    EXPECT_FALSE(texture->ResizeWithFormat(8, 8, kTexFormatDXT5, 0));
    EXPECT_TRUE(capture.Contains("Can't resize to a compressed texture format"));
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->ResizeWithFormat(8, 8, kTexFormatRGB24, 0));
    EXPECT_TRUE(capture.Contains("Texture is not readable."));
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsAtMostAllButTheLastLevel)
{
    Texture2D* texture = MakePatterned(4, 4, kTexFormatRGBA32, kTextureInitMipMap);
    EXPECT_EQ(3, texture->CountMipmaps());
    Texture::SetMasterTextureLimit(5, false);
    texture->UpdateImageData();
    ASSERT_EQ(1u, m_Device.uploads.size());
    EXPECT_EQ(2, m_Device.uploads[0].skip);
    Texture::SetMasterTextureLimit(1, false);
    texture->UpdateImageData();
    EXPECT_EQ(1, m_Device.uploads[1].skip);
    Texture::SetMasterTextureLimit(0, false);
    texture->UpdateImageData();
    EXPECT_EQ(0, m_Device.uploads[2].skip);
    // A texture without mip maps has only its one level: nothing is skipped whatever the limit.
    Texture2D* single = MakePatterned(4, 4, kTexFormatRGBA32);
    Texture::SetMasterTextureLimit(2, false);
    single->UpdateImageData();
    EXPECT_EQ(0, m_Device.uploads.back().skip);
    Texture::SetMasterTextureLimit(0, false);
}

TEST_F(Texture2DTest, DroppingPixelsKeepsTheDeviceCopyAndPixelReadsGiveWhite)
{
    Texture2D* texture = MakePatterned(8, 8, kTexFormatRGBA32);
    texture->SetName("dropped");
    texture->Apply(false, true);
    EXPECT_EQ(1u, m_Device.uploads.size());
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    EXPECT_FALSE(texture->IsReadable());
    m_Device.ClearCallLog();
    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(0, m_Device.CountCalls("DeleteTexture"));
    EXPECT_TRUE(texture->IsUploaded());
    texture->UploadToGfxDevice();
    EXPECT_EQ(1u, m_Device.uploads.size());

    LogCapture capture;
    const ColorRGBAf white = texture->GetPixelBilinear(0, 0.5f, 0.5f);
    EXPECT_EQ(1.0f, white.r);
    EXPECT_EQ(1.0f, white.a);
    EXPECT_TRUE(capture.Contains("is not readable, the texture memory can not be accessed from scripts"));
    // Reads of whole levels are refused the same way.
    std::vector<ColorRGBA32> level(64, ColorRGBA32(1, 2, 3, 4));
    EXPECT_FALSE(texture->GetPixels32(0, level.data()));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), level[0]);
    texture->UploadTexture(false);
    EXPECT_TRUE(capture.Contains("No Texture memory available to upload: texture 'dropped' let its pixels go when it "
                                 "was made no longer readable"))
        << capture.All();

    texture->UnloadFromGfxDevice(true);
    EXPECT_EQ(1, m_Device.CountCalls("DeleteTexture"));
    EXPECT_FALSE(texture->IsUploaded());
}

// A 0x0 texture said "No Texture memory available to upload", as if memory had run out: it says what it is,
// once, and nothing is uploaded.
TEST_F(Texture2DTest, ATextureOfNoPixelsSaysSoOnce)
{
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 16}, std::pair{16, 0}})
    {
        Texture2D* texture = Create<Texture2D>();
        texture->SetName("blank");
        ASSERT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        LogCapture capture;
        texture->Apply(false, false);
        texture->Apply(false, false);
        const std::string said = "Texture 'blank' is " + std::to_string(width) + "x" + std::to_string(height) +
                                 ": it has no pixels to upload";
        EXPECT_EQ(1u, capture.CountContaining(said)) << capture.All();
        EXPECT_EQ(1u, capture.Count()) << capture.All();
        EXPECT_FALSE(capture.Contains("No Texture memory")) << capture.All();
        EXPECT_TRUE(m_Device.uploads.empty());
        EXPECT_FALSE(texture->IsUploaded());
    }
}

// A write or a bilinear read past the edge follows the texture's wrap mode: round to the other side when it
// repeats, onto the last texel when it clamps.
TEST_F(Texture2DTest, PixelWritesAndBilinearReadsPastTheEdgeFollowTheWrapMode)
{
    Texture2D* texture = MakePatterned(4, 1, kTexFormatAlpha8);
    texture->SetPixel(0, 5, 0, ColorRGBAf(0, 0, 0, 1));
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetPixel(0, 6, 0, ColorRGBAf(0, 0, 0, 0.2f));
    const uint8_t* data = texture->GetRawImageData();
    EXPECT_EQ(0, data[0]);
    EXPECT_EQ(255, data[1]) << "repeated onto the second texel";
    EXPECT_EQ(2, data[2]);
    EXPECT_EQ(51, data[3]) << "clamped onto the last texel";
    // Halfway between the last texel and the one beyond it.
    EXPECT_NEAR(51 / 255.0f, texture->GetPixelBilinear(0, 0.875f, 0).a, 1e-6f);
    texture->SetWrapMode(kTexWrapRepeat);
    EXPECT_NEAR(25.5f / 255.0f, texture->GetPixelBilinear(0, 0.875f, 0).a, 1e-6f);
}

TEST_F(Texture2DTest, PixelOperationsRejectAnImageIndexEqualToTheCount)
{
    Texture2D* texture = MakePatterned(4, 4, kTexFormatRGBA32);
    LogCapture capture;
    texture->SetPixel(1, 0, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_TRUE(capture.Contains("SetPixel called on an undefined image (valid values are 0 - 0"));
    const ColorRGBAf pixel(0, 1, 0, 1);
    texture->SetPixels(0, 0, 1, 1, 1, &pixel, 0, 1);
    EXPECT_TRUE(capture.Contains("SetPixels called on an undefined image (valid values are 0 - 0"));
    texture->SetPixels(0, 0, 1, 1, 1, &pixel, 3, 0);
    EXPECT_TRUE(capture.Contains("Invalid mip level"));
    EXPECT_EQ(1.0f, texture->GetPixelBilinear(1, 0, 0).r);
    EXPECT_TRUE(capture.Contains("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));

    // Writes and reads that are in range reach level 0.
    texture->SetPixel(0, 2, 1, ColorRGBAf(1, 0, 0, 1));
    ColorRGBA32 read[16];
    ASSERT_TRUE(texture->GetPixels32(0, read));
    EXPECT_EQ(255, read[1 * 4 + 2].r);
    EXPECT_EQ(0, read[1 * 4 + 2].g);

    // Compressed textures have no image reference to write through.
    Texture2D* dxt = Create<Texture2D>();
    ASSERT_TRUE(dxt->InitTexture(4, 4, kTexFormatDXT1, 0, 1));
    dxt->SetPixel(0, 0, 0, pixel);
    EXPECT_TRUE(capture.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

// A compressed texture's pixel reads are its blocks decoded at its own size, each format at its smallest.
TEST_F(Texture2DTest, CompressedPixelReadsDecodeTheBlocksAtTheTexturesSize)
{
    struct Case
    {
        TextureFormat format;
        int side;
    } const cases[] = {{kTexFormatPVRTC_RGB4, 8}, {kTexFormatPVRTC_RGBA2, 16}, {kTexFormatETC2_RGB, 4},
                       {kTexFormatETC2_RGBA8, 4}};
    for (const Case& c : cases)
    {
        Texture2D* texture = Create<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(c.side, c.side, c.format, 0, 1)) << c.format;
        const size_t size = size_t(CalculateImageSize(c.side, c.side, c.format));
        uint8_t* data = texture->GetRawImageData();
        uint32_t seed = 7;
        for (size_t i = 0; i < size; ++i)
            data[i] = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
        std::vector<uint32_t> expected(size_t(c.side * c.side));
        ASSERT_TRUE(DecompressNativeTextureFormat(c.format, c.side, c.side, data, size, c.side, c.side, expected.data()))
            << c.format;
        std::vector<ColorRGBA32> read(expected.size());
        ASSERT_TRUE(texture->GetPixels32(0, read.data())) << c.format;
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(ColorRGBA32(expected[i]), read[i]) << c.format << " texel " << i;
    }
}

// A compressed format no software decoder reads, or one an image cannot hold, gives no image and leaves the
// target as it was.
TEST_F(Texture2DTest, NoImageIsGivenForAnUndecodableFormatOrAnImageThatIsNotThere)
{
    for (const TextureFormat format : {kTexFormatATC_RGB4, kTexFormatASTC_RGB_4x4, kTexFormatEAC_R, kTexFormatR16})
    {
        Texture2D* texture = Create<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(8, 8, format, 0, 1)) << format;
        std::vector<uint8_t> pixels(8 * 8 * 4, 0x5A);
        ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
        EXPECT_FALSE(texture->ExtractImage(&image, 0)) << format;
        EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0x5A), pixels) << format;
    }
    // An image index past the last, or an empty target, gives no image either.
    Texture2D* plain = MakePatterned(8, 8, kTexFormatRGBA32);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0x5A);
    ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
    EXPECT_FALSE(plain->ExtractImage(&image, 1));
    EXPECT_FALSE(plain->ExtractImage(&image, -1));
    EXPECT_EQ(std::vector<uint8_t>(8 * 8 * 4, 0x5A), pixels);
    ImageReference none;
    EXPECT_FALSE(plain->ExtractImage(&none, 0));
    EXPECT_TRUE(plain->ExtractImage(&image, 0));
    EXPECT_EQ(0, std::memcmp(plain->GetRawImageData(), pixels.data(), pixels.size()));
}

TEST_F(Texture2DTest, StoredLayoutRoundTripsAndBadDataFromFilesIsDropped)
{
    Texture2D* source = MakePatterned(16, 8, kTexFormatRGB24, kTextureInitMipMap);
    source->SetName("stored");
    source->SetFilterMode(kTexFilterTrilinear);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, &bytes);

    Texture2D* copy = Create<Texture2D>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(16, copy->GetDataWidth());
    EXPECT_EQ(8, copy->GetDataHeight());
    EXPECT_TRUE(copy->HasMipMap());
    EXPECT_EQ(kTexFilterTrilinear, copy->GetFilterMode());
    ASSERT_EQ(source->GetRawImageDataSize(), copy->GetRawImageDataSize());
    EXPECT_EQ(0, std::memcmp(source->GetRawImageData(), copy->GetRawImageData(), size_t(copy->GetRawImageDataSize())));

    // The name "stored" takes 4 + 8 bytes; then width, height, image size and format at 0, 4, 8 and 12,
    // the image count at 20.
    const size_t widthAt = 12;
    auto patched = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + widthAt + offset, &value, 4);
        return bad;
    };
    ASSERT_EQ(16, *reinterpret_cast<const int32_t*>(bytes.data() + widthAt));
    struct Case
    {
        size_t offset;
        int32_t value;
        const char* message;
    } const cases[] = {
        {12, 15, "an invalid format"},
        {0, 20000, "out of range width / height"},
        {0, -1, "out of range width / height"},
        {4, -1, "out of range width / height"},
        {8, 10, "an image size smaller than its mip chain"},
        {20, 0, "image data without images"},  // image count after three flags and their padding
        {20, 2, "fewer image bytes than its images need"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        Texture2D* bad = Create<Texture2D>();
        ReadObjectFromVector(bad, patched(c.offset, c.value));
        EXPECT_TRUE(capture.Contains(c.message)) << c.message << ": " << capture.All();
        EXPECT_EQ(nullptr, bad->GetRawImageData()) << c.message;
        bad->AwakeFromLoad(kDidLoadFromDisk);
        ColorRGBA32 pixel;
        EXPECT_FALSE(bad->GetPixels32(0, &pixel));
    }
    // A side of zero is in range: no image fits it, but it is not refused for its size.
    for (const size_t side : {size_t(0), size_t(4)})
    {
        LogCapture capture;
        Texture2D* empty = Create<Texture2D>();
        ReadObjectFromVector(empty, patched(side, 0));
        EXPECT_FALSE(capture.Contains("out of range width / height")) << side << ": " << capture.All();
    }
    // A texture stored without pixels reads back without pixels and without complaint.
    Texture2D* blank = Create<Texture2D>();
    std::vector<uint8_t> blankBytes;
    WriteObjectToVector(*blank, &blankBytes);
    LogCapture quiet;
    Texture2D* readBlank = Create<Texture2D>();
    ReadObjectFromVector(readBlank, blankBytes);
    EXPECT_EQ(nullptr, readBlank->GetRawImageData());
    EXPECT_EQ(0u, quiet.Count()) << quiet.All();
}

TEST_F(Texture2DTest, LoadingThreadTexturesAreUploadedByTheMainThreadOnce)
{
    Texture2D* a = MakePatterned(4, 4, kTexFormatRGBA32);
    Texture2D* b = MakePatterned(4, 4, kTexFormatRGBA32);
    a->AwakeFromLoadThreaded();
    b->AwakeFromLoadThreaded();
    // A texture destroyed before the main thread's step is forgotten, not uploaded.
    DestroySingleObject(b);
    Texture2D::IntegrateLoadedImmediately();
    ASSERT_EQ(1u, m_Device.uploads.size());
    EXPECT_EQ(a->GetTextureID(), m_Device.uploads[0].id);
    // The later awake of a texture already uploaded from the list does nothing.
    a->AwakeFromLoad(AwakeFromLoadMode(kDidLoadFromDisk | kDidLoadThreaded));
    Texture2D::IntegrateLoadedImmediately();
    EXPECT_EQ(1u, m_Device.uploads.size());
}
} // namespace

namespace
{
TEST(TextureSizes, NextPowerOfTwoIsTheSmallestAtOrAboveTheValue)
{
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1},   {2, 2},       {3, 4},      {5, 8},
                                         {6, 8},  {7, 8}, {9, 16},  {1000, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(expected, NextPowerOfTwo(value)) << value;
}

TEST_F(Texture2DTest, ReadPixelsChecksItsRectangleAndFormatAndClipsToTheTexture)
{
    Texture2D* texture = MakePatterned(16, 8, kTexFormatRGB24);
    struct Case
    {
        int left, bottom, width, height, destX, destY;
        const char* message;
    } const cases[] = {
        {0, 0, 4, 4, -1, 0, "Trying to read pixels out of bounds"},
        {0, 0, 4, 4, 16, 0, "Trying to read pixels out of bounds"},
        {0, 0, -4, 4, 0, 0, "Negative read pixels rectangle width"},
        {0, 0, 4, -4, 0, 0, "Negative read pixels rectangle height"},
        {0, 0, 0, 4, 0, 0, nullptr}, // empty: nothing read, nothing wrong
        {0, 0, 4, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        texture->ReadPixels(0, c.left, c.bottom, c.width, c.height, c.destX, c.destY, false, false);
        if (c.message != nullptr)
            EXPECT_TRUE(capture.Contains(c.message)) << c.message;
        else
            EXPECT_FALSE(capture.Contains("Negative read pixels")) << c.width << " x " << c.height;
    }
    EXPECT_EQ(0, m_Device.CountCalls("ReadbackImage"));

    // Reading the back buffer outside a frame is reported and goes on; the rectangle is clipped.
    LogCapture capture;
    texture->ReadPixels(0, -2, 0, 40, 4, 4, 2, false, false);
    EXPECT_TRUE(capture.Contains("while not inside drawing frame"));
    ASSERT_EQ(1, m_Device.CountCalls("ReadbackImage"));
    EXPECT_EQ("ReadbackImage 0 0 12 4 4 2", m_Device.GetCalls("ReadbackImage")[0]);
    texture->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(capture.Contains("ReadPixels called on undefined image 1 (valid values are 0 - 0"));
    // Alpha8 is readable only on the OpenGL ES and Metal devices; the recording device is neither.
    Texture2D* alpha = MakePatterned(4, 4, kTexFormatAlpha8);
    alpha->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(capture.Contains("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
    EXPECT_EQ(1, m_Device.CountCalls("ReadbackImage"));
    // Inside a frame, or from a render target at any time, the read is not reported.
    for (const bool target : {false, true})
    {
        RenderSurfaceHandle color;
        if (target)
            color = m_Device.CreateRenderColorSurface(TextureID(), 16, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        m_Device.SetRenderTargets(target ? 1 : 0, &color, RenderSurfaceHandle(), 0, kCubeFacePX);
        m_Device.SetInsideFrame(!target);
        LogCapture quiet;
        texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(0u, quiet.Count()) << target << ": " << quiet.All();
        m_Device.SetInsideFrame(false);
        m_Device.SetRenderTargets(0, &color, RenderSurfaceHandle(), 0, kCubeFacePX);
        if (target)
            m_Device.DestroyRenderSurface(color);
    }
}
} // namespace

namespace
{
RectInt WindowAt5And3()
{
    return RectInt(5, 3, 100, 100);
}

// Reading the back buffer starts at the window's corner; a rectangle reaching below the picture loses what
// lies below it, one clipped away entirely reads nothing, and a flipped read turns the rows it wrote upside
// down (here the texture's own texels, since the recording device writes none).
TEST_F(Texture2DTest, ReadPixelsStartsAtTheWindowClipsBelowAndFlipsTheRowsItRead)
{
    RenderTextureScreenQueries queries;
    queries.getWindowRect = &WindowAt5And3;
    SetRenderTextureScreenQueries(queries);
    Texture2D* texture = MakePatterned(16, 8, kTexFormatRGB24);
    struct Case
    {
        int left, bottom, width, height, destX, destY;
        const char* expected;
    } const cases[] = {
        {0, 0, 4, 4, 0, 0, "ReadbackImage 5 3 4 4 0 0"},
        {-2, -1, 4, 4, 1, 1, "ReadbackImage 3 2 4 4 1 1"},
        {-7, -5, 4, 4, 0, 0, "ReadbackImage 0 0 2 2 0 0"},
        {-9, 0, 4, 4, 0, 0, nullptr},
        {0, 0, 4, 4, 16 - 1, 8 - 1, "ReadbackImage 5 3 1 1 15 7"},
    };
    for (const Case& c : cases)
    {
        m_Device.ClearCallLog();
        LogCapture quiet;
        texture->ReadPixels(0, c.left, c.bottom, c.width, c.height, c.destX, c.destY, false, false);
        const std::vector<std::string> calls = m_Device.GetCalls("ReadbackImage");
        const std::vector<std::string> expected =
            c.expected != nullptr ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(expected, calls) << c.left << " " << c.bottom;
    }

    // Flipped: rows 2..4 of column 1 and 2 swap end for end; the rest stays.
    const std::vector<uint8_t> before(texture->GetRawImageData(), texture->GetRawImageData() + 16 * 8 * 3);
    LogCapture quiet;
    texture->ReadPixels(0, 0, 0, 2, 3, 1, 2, true, false);
    const uint8_t* after = texture->GetRawImageData();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool inside = x >= 1 && x < 3 && y >= 2 && y < 5;
            const int fromY = inside ? 2 + (4 - y) : y;
            EXPECT_EQ(before[size_t((fromY * 16 + x) * 3)], after[(y * 16 + x) * 3]) << x << ", " << y;
        }
    SetRenderTextureScreenQueries({});
}

TEST_F(Texture2DTest, PaddedUsageModeUploadsOnlyThePaddedCopy)
{
    gGraphicsCaps.npot = 0;
    Texture2D* texture = MakePatterned(100, 60, kTexFormatRGB24);
    texture->SetUsageMode(kTexUsageNPOTPadded);
    texture->UpdateImageDataDontTouchMipmap();
    ASSERT_EQ(1u, m_Device.uploads.size());
    const UploadCapturingDevice::Upload& upload = m_Device.uploads[0];
    EXPECT_EQ(texture->GetTextureID(), upload.id);
    EXPECT_EQ(128, upload.width);
    EXPECT_EQ(64, upload.height);
    EXPECT_EQ(0, std::memcmp(texture->GetRawImageData() + (59 * 100 + 99) * 3, Texel(upload, 127, 63, 3), 3));
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_FLOAT_EQ(1.0f / 128.0f, texture->GetTexelSizeX());
    EXPECT_FALSE(texture->IsUnscaledUploaded());
}
} // namespace

namespace
{
// A texture made again lets its device texture go, unless it is asked to keep it (as the atlas packer does
// while it fills the new data); sides up to the largest are taken, one past it refused.
TEST_F(Texture2DTest, ReinitialisingDropsTheDeviceTextureUnlessKeptAndTheLargestSideIsTaken)
{
    for (const bool keep : {false, true})
    {
        Texture2D* texture = MakePatterned(4, 4, kTexFormatRGBA32);
        texture->Apply(false, false);
        m_Device.ClearCallLog();
        ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, keep ? kTextureInitKeepData : 0, 1));
        EXPECT_EQ(keep ? 0 : 1, m_Device.CountCalls("DeleteTexture")) << (keep ? "kept" : "not kept");
        EXPECT_EQ(8, texture->GetDataWidth());
    }
    struct Case
    {
        int width, height;
        bool made;
    } const cases[] = {{kMaxTextureSide, 1, true}, {1, kMaxTextureSide, true}, {kMaxTextureSide + 1, 1, false},
                       {1, kMaxTextureSide + 1, false}, {-1, 1, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        Texture2D* texture = Create<Texture2D>();
        LogCapture log;
        EXPECT_EQ(c.made, texture->InitTexture(c.width, c.height, kTexFormatAlpha8, 0, 1)) << c.width << " x " << c.height;
        EXPECT_EQ(!c.made, log.Contains("Texture has out of range width / height")) << c.width << " x " << c.height;
    }
}
} // namespace
