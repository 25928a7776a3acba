// The graphics module's texture converter, as the devices reach it: blits between image formats (and the
// refusals of others), software decoding of each compressed family, and sizes and rows by format.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Interfaces/ITextureConverter.h"

namespace
{
// Runs the registered ITextureConverter against the image and decompression functions it should
// agree with. Each test reaches the converter through the process-wide pointer, so SetUp saves the
// current one before registering the graphics module's, and TearDown puts it back. Expected values
// come either from hand-worked bytes or from calling the underlying decoder or size function
// directly on the same input.
class TextureConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetITextureConverter();
        RegisterGraphicsTextureConverter();
        m_Converter = GetITextureConverter();
        ASSERT_NE(nullptr, m_Converter);
    }
    // Runs even when the assertion in SetUp fails, so later tests still get the earlier converter.
    void TearDown() override { SetITextureConverter(m_Previous); }

    ITextureConverter* m_Previous = nullptr;
    ITextureConverter* m_Converter = nullptr;
};

TEST_F(TextureConverterTest, BlitsBetweenImageFormatsAndRefusesOthers)
{
    // 2 x 1 RGB24, row bytes padded to 8, into ARGB32.
    const uint8_t rgb[8] = {10, 20, 30, 40, 50, 60, 0, 0};
    uint8_t argb[8] = {};
    ASSERT_TRUE(m_Converter->Blit(2, 1, 8, kTexFormatRGB24, rgb, 8, kTexFormatARGB32, argb));
    // Alpha moves to the front and is filled with 255, as RGB24 has none. The two pixels use 6 of
    // the 8 source bytes; the padding must not show up.
    EXPECT_EQ((std::vector<uint8_t>{255, 10, 20, 30, 255, 40, 50, 60}), std::vector<uint8_t>(argb, argb + 8));
    uint8_t untouched[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(m_Converter->Blit(2, 1, 8, kTexFormatDXT1, rgb, 8, kTexFormatARGB32, untouched));
    EXPECT_FALSE(m_Converter->Blit(2, 1, 8, kTexFormatRGB24, rgb, 8, kTexFormatR16, untouched));
    // Still all sevens: a refused blit must fail before it writes anything.
    EXPECT_EQ(std::vector<uint8_t>(8, 7), std::vector<uint8_t>(untouched, untouched + 8));
}

TEST_F(TextureConverterTest, DecodesEachCompressedFamilyAsItsOwnDecoder)
{
    std::vector<uint8_t> blocks(64);
    uint32_t seed = 3;
    // A fixed seed gives the same bytes on each run; unsigned overflow simply wraps.
    for (uint8_t& b : blocks)
        b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    const struct
    {
        // PVRTC needs at least a 2 x 2 grid of blocks, so its side is 8 and it takes 32 of the 64
        // bytes.
        int format, side;
    } cases[] = {{kTexFormatDXT1, 4}, {kTexFormatDXT5, 4}, {kTexFormatETC_RGB4, 4}, {kTexFormatPVRTC_RGB4, 8},
                 {kTexFormatETC2_RGBA8, 4}};
    for (const auto& c : cases)
    {
        const size_t size = size_t(CalculateImageSize(c.side, c.side, c.format));
        // The two buffers start out different, so a converter that returns true without writing
        // cannot pass.
        std::vector<uint32_t> expected(size_t(c.side * c.side)), got(expected.size(), 0xDEADBEEFu);
        if (c.format <= kTexFormatDXT5)
            ASSERT_TRUE(DecompressS3TC(TextureFormat(c.format), c.side, c.side, blocks.data(), size, c.side, c.side,
                                       expected.data()));
        else if (c.format == kTexFormatETC_RGB4)
            ASSERT_TRUE(DecompressETC2_RGB8(expected.data(), blocks.data(), size, c.side, c.side, c.side, c.side));
        else
            ASSERT_TRUE(DecompressNativeTextureFormat(TextureFormat(c.format), c.side, c.side, blocks.data(), size,
                                                      c.side, c.side, expected.data()));
        ASSERT_TRUE(m_Converter->Decompress(c.format, c.side, c.side, blocks.data(), size, c.side, c.side, got.data()))
            << c.format;
        EXPECT_EQ(expected, got) << c.format;
    }
    std::vector<uint32_t> none(16, 0xDEADBEEFu);
    // 48 bytes is a full 4 x 4 RGB24 image, so the refusal is about the format and not short data.
    EXPECT_FALSE(m_Converter->Decompress(kTexFormatRGB24, 4, 4, blocks.data(), 48, 4, 4, none.data()));
}

TEST_F(TextureConverterTest, SizesRowsAndImagesAreTheFormatsOwn)
{
    EXPECT_EQ(CalculateImageSize(6, 6, kTexFormatETC2_RGB), m_Converter->ImageSize(6, 6, kTexFormatETC2_RGB));
    // Four bits a pixel without rounding up to whole blocks: 6 x 6 / 2 = 18, where four blocks
    // would take 32.
    EXPECT_EQ(18, m_Converter->ImageSize(6, 6, kTexFormatETC2_RGB));
    EXPECT_EQ(21, m_Converter->RowBytes(7, kTexFormatRGB24));
    uint8_t pixels[3 * 4 * 2] = {};
    const ImageReference image(3, 2, 12, kTexFormatARGB32, pixels);
    int width = 0, height = 0, rowBytes = 0, format = 0;
    EXPECT_EQ(pixels, m_Converter->GetImage(image, width, height, rowBytes, format));
    EXPECT_EQ(3, width);
    EXPECT_EQ(2, height);
    EXPECT_EQ(12, rowBytes);
    EXPECT_EQ(kTexFormatARGB32, format);
}
} // namespace
