#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct ETC2Reference
{
    int format;
    const char* mode;
    std::vector<uint8_t> block;
    uint32_t pixels[16];
};

const ETC2Reference kETC2Reference[] = {
#include "Tests/Runtime/Graphics/Fixtures/ETC2Reference.inc"
};

struct DXTReference
{
    int format;
    std::vector<uint8_t> blocks; // an 8x8 level
    std::vector<uint8_t> rgba;   // 8x8 pixels, bytes R, G, B, A
};

const DXTReference kDXTReference[] = {
#include "Tests/Runtime/Graphics/Fixtures/DXTReference.inc"
};

// One PVRTC block: modulation word, then colour word (colour A low half, colour B high half).
void PutPVRTCBlock(std::vector<uint8_t>& data, uint32_t address, uint32_t modulation, uint32_t colours)
{
    std::memcpy(&data[address * 8], &modulation, 4);
    std::memcpy(&data[address * 8 + 4], &colours, 4);
}

// Opaque 5:5:5 colour word half; colour A keeps 4 bits of blue (its lowest bit is the mode bit).
constexpr uint32_t OpaqueColour(int r5, int g5, int b5) { return 0x8000u | (r5 << 10) | (g5 << 5) | b5; }
} // namespace

TEST(TextureDecompression, ETC2BlocksOfEveryModeMatchTheDriversDecode)
{
    int checked[48] = {};
    for (const ETC2Reference& ref : kETC2Reference)
    {
        uint32_t out[16];
        std::fill(out, out + 16, 0xDEADBEEFu);
        ASSERT_TRUE(DecompressNativeTextureFormat(ref.format, 4, 4, ref.block.data(), ref.block.size(), 4, 4, out));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out[i], ref.pixels[i]) << "format " << ref.format << ", " << ref.mode << ", pixel " << i;
        ++checked[ref.format];
    }
    EXPECT_GE(checked[45], 15);
    EXPECT_GE(checked[46], 24);
    EXPECT_GE(checked[47], 15);
}

TEST(TextureDecompression, ETC2PunchThroughAndAlphaRules)
{
    // Differential block, opaque flag clear, every index 2 (msb set, lsb clear): transparent black.
    uint8_t block[8] = {0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00};
    uint32_t out[16];
    ASSERT_TRUE(DecompressETC2_RGB8_A1(out, block, 8, 4, 4, 4, 4));
    for (uint32_t p : out)
        EXPECT_EQ(p, 0u);
    // An alpha block with multiplier 0 gives its base value everywhere.
    uint8_t rgba[16] = {0x5A, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x02, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressETC2_RGBA8(out, rgba, 16, 4, 4, 4, 4));
    for (uint32_t p : out)
        EXPECT_EQ(p >> 24, 0x5Au);
}

// A differential block whose second colour reaches 31 exactly in one channel stays differential (only
// past 31 does it switch to the T, H or planar mode): base 28 plus 3 in red, green or blue, intensity table 0
// and index 0 (+2) everywhere, the left half the first colour, the right half the second.
TEST(TextureDecompression, ETC2DifferentialColoursReachingTheTopStayDifferential)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        uint8_t block[8] = {0, 0, 0, 0x02, 0, 0, 0, 0};
        block[channel] = (28 << 3) | 3;
        uint32_t out[16];
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 4, block, 8, 4, 4, out)) << channel;
        for (const auto& [x, value] : {std::pair{0, 233}, std::pair{3, 255}})
        {
            const ColorRGBA32 got(out[x]);
            const uint8_t rgb[3] = {got.r, got.g, got.b};
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(c == channel ? value : 2, rgb[c]) << "channel " << channel << " x " << x << " c " << c;
            EXPECT_EQ(255, got.a);
        }
    }
}

TEST(TextureDecompression, ETC2DestinationClipsToItsSize)
{
    std::vector<uint8_t> blocks(4 * 8, 0x33);
    std::vector<uint32_t> big(64, 0xDEADBEEFu);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, blocks.data(), blocks.size(), 8, 8, big.data()));
    EXPECT_EQ(std::count(big.begin(), big.end(), 0xDEADBEEFu), 0);

    std::vector<uint32_t> small(36 + 4, 0xDEADBEEFu); // four guard pixels after the 6x6 destination
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, blocks.data(), blocks.size(), 6, 6, small.data()));
    EXPECT_EQ(std::count(small.begin(), small.begin() + 36, 0xDEADBEEFu), 0);
    EXPECT_EQ(std::count(small.begin() + 36, small.end(), 0xDEADBEEFu), 4);
    // The same pixel decodes alike at both destination sizes.
    EXPECT_EQ(small[5 * 6 + 5], big[5 * 8 + 5]);
}

TEST(TextureDecompression, RefusalsAndBadInput)
{
    LogCapture log;
    std::vector<uint8_t> data(64, 0x11);
    std::vector<uint32_t> out(16, 0xDEADBEEFu);
    for (int format : {int(kTexFormatDXT1), int(kTexFormatDXT5), int(kTexFormatETC_RGB4), int(kTexFormatATC_RGB4),
             int(kTexFormatEAC_R), int(kTexFormatASTC_RGB_4x4), 0, 99})
    {
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 4, 4, data.data(), data.size(), 4, 4, out.data())) << format;
    }
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xDEADBEEFu), 16);
    EXPECT_EQ(log.Count(), 0u);

    EXPECT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 0, data.data(), data.size(), 4, 4, out.data()));
    EXPECT_TRUE(DecompressNativeTextureFormatWithMipLevel(kTexFormatPVRTC_RGB4, 0, 0, 3, nullptr, 0, 0, 0, nullptr));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xDEADBEEFu), 16);
    // A size claimed for no source bytes at all: refused before the destination is touched.
    for (const size_t claimed : {size_t(1), size_t(8)})
    {
        LogCapture none;
        EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 4, 4, nullptr, claimed, 4, 4, out.data()));
        EXPECT_TRUE(none.Contains("ETC2 decoding: no source or destination")) << claimed << ": " << none.All();
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xDEADBEEFu), 16) << claimed;
    }

    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, -4, 4, data.data(), data.size(), 4, 4, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 8, -8, data.data(), data.size(), 8, 8, out.data()));
    // PVRTC sides that are not powers of two are refused rather than wrapped with wrong masks.
    std::vector<uint32_t> wide(12 * 8);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 12, 8, data.data(), data.size(), 12, 8, wide.data()));
    EXPECT_TRUE(log.Contains("not a power-of-two size"));
    // A destination narrower or shorter than the image, or none: refused before anything is written.
    std::vector<uint32_t> small(8 * 8, 0xDEADBEEFu);
    for (const auto& [w, h] : {std::pair{4, 8}, std::pair{8, 4}})
    {
        LogCapture refused;
        EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, data.data(), 32, w, h, small.data()))
            << w << " x " << h;
        EXPECT_TRUE(refused.Contains("PVRTC decoding: the destination is smaller than the image")) << w << " x " << h;
    }
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, data.data(), 32, 8, 8, nullptr));
    EXPECT_EQ(std::count(small.begin(), small.end(), 0xDEADBEEFu), 64);
    // Short data: PVRTC refuses, ETC2 decodes only the whole blocks it has.
    std::vector<uint8_t> shortPvr(31, 0);
    std::vector<uint32_t> pvr(64);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, shortPvr.data(), shortPvr.size(), 8, 8, pvr.data()));
    // A 6x6 level sized by the ETC bit count holds 18 bytes: two whole blocks of the four.
    std::vector<uint8_t> etc(18, 0x33);
    std::vector<uint32_t> px(64, 0xDEADBEEFu);
    EXPECT_EQ(CalculateImageSize(6, 6, kTexFormatETC2_RGB), 18);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, 6, 6, etc.data(), etc.size(), 8, 8, px.data()));
    EXPECT_NE(px[0], 0u);          // first block decoded
    EXPECT_EQ(px[4 * 8 + 4], 0u);  // fourth block missing: transparent black
    EXPECT_TRUE(log.Contains("too few"));
}

TEST(TextureDecompression, PVRTCGridWrapsAndUsesTheMinimumGrid)
{
    // One-colour 8x8 texture at 4 bits a pixel (2x2 blocks), except block (1, 1) which is blue: every
    // pixel uses modulation index 0 (colour A only).
    const uint32_t red = OpaqueColour(31, 0, 0) | (OpaqueColour(31, 0, 0) << 16);
    const uint32_t blue = OpaqueColour(0, 0, 30) | (OpaqueColour(0, 0, 31) << 16);
    std::vector<uint8_t> data(32);
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, 0, a == 3 ? blue : red); // Morton address 3 is block (1, 1)
    std::vector<uint32_t> out(64);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    const auto rgba = [&](int x, int y) { return ColorRGBA32(out[y * 8 + x]); };
    // Pixel (2, 2) sits on the centre of block (0, 0): pure red.
    EXPECT_EQ(rgba(2, 2), ColorRGBA32(255, 0, 0, 255));
    // Pixel (6, 6) is the centre of the blue block.
    EXPECT_EQ(rgba(6, 6), ColorRGBA32(0, 0, 255, 255));
    // Pixel (0, 0) lies half way between the centres of block (1, 1) (across both edges) and blocks
    // (0, 1), (1, 0), (0, 0): weights 4 of 16 each. Red 3 x 4 x 31 = 372 widens to (372 >> 6) +
    // (372 >> 1) = 191, blue 4 x 31 = 124 to 63: the far corner's blue bleeds over the wrap.
    EXPECT_EQ(rgba(0, 0), ColorRGBA32(191, 0, 63, 255));

    // A 2x2 texture still reads a 2x2 grid of blocks (32 bytes).
    std::vector<uint32_t> tiny(4);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 2, 2, data.data(), 24, 2, 2, tiny.data()));
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 2, 2, data.data(), 32, 2, 2, tiny.data()));
    EXPECT_EQ(ColorRGBA32(tiny[0]), rgba(0, 0));
}

// Blocks are stored in Morton order, the y bits below the x bits: in a 4 x 4 grid block (2, 0) is at 8,
// (0, 2) at 4 and (3, 3) at 15; each block's centre pixel is its own colour.
TEST(TextureDecompression, PVRTCBlocksAreStoredInMortonOrder)
{
    const uint32_t red = OpaqueColour(31, 0, 0) | (OpaqueColour(31, 0, 0) << 16);
    const uint32_t blue = OpaqueColour(0, 0, 30) | (OpaqueColour(0, 0, 31) << 16);
    const uint32_t green = OpaqueColour(0, 31, 0) | (OpaqueColour(0, 31, 0) << 16);
    const uint32_t white = OpaqueColour(31, 31, 30) | (OpaqueColour(31, 31, 31) << 16);
    std::vector<uint8_t> data(16 * 8);
    for (uint32_t a = 0; a < 16; ++a)
        PutPVRTCBlock(data, a, 0, a == 8 ? blue : (a == 4 ? green : (a == 15 ? white : red)));
    std::vector<uint32_t> out(16 * 16);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 16, 16, data.data(), data.size(), 16, 16,
                                              out.data()));
    const auto centre = [&](int bx, int by) { return ColorRGBA32(out[(by * 4 + 2) * 16 + bx * 4 + 2]); };
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), centre(2, 0));
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), centre(0, 2));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), centre(3, 3));
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), centre(1, 2));
}

// A grid wider than the decoder's tables (4096 x 2 blocks): the far blocks are found by address all the same.
TEST(TextureDecompression, PVRTCGridsPastTheTabledSizeFindTheirBlocks)
{
    const int blocksX = 4096, blocksY = 2;
    const uint32_t red = OpaqueColour(31, 0, 0) | (OpaqueColour(31, 0, 0) << 16);
    const uint32_t blue = OpaqueColour(0, 0, 30) | (OpaqueColour(0, 0, 31) << 16);
    std::vector<uint8_t> data(size_t(blocksX) * blocksY * 8);
    // In a grid two blocks high the low bit of y, then of x, then the rest of x: block (4000, 1) is 8001,
    // block (2049, 1) is 4099.
    for (uint32_t a = 0; a < uint32_t(blocksX * blocksY); ++a)
        PutPVRTCBlock(data, a, 0, a == 8001 || a == 4099 ? blue : red);
    std::vector<uint32_t> out(size_t(blocksX) * 4 * blocksY * 4);
    const int width = blocksX * 4, height = blocksY * 4;
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, width, height, data.data(), data.size(), width,
                                              height, out.data()));
    for (const int bx : {4000, 2049})
    {
        EXPECT_EQ(ColorRGBA32(0, 0, 255, 255), ColorRGBA32(out[size_t(6) * width + bx * 4 + 2])) << bx;
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(out[size_t(2) * width + bx * 4 + 2])) << bx;
    }
}

TEST(TextureDecompression, PVRTCModulationAndPunchThrough)
{
    // Uniform colours A = black, B = white over all four blocks, modulation indices per pixel.
    const uint32_t colours = OpaqueColour(0, 0, 0) | (OpaqueColour(31, 31, 31) << 16);
    std::vector<uint8_t> data(32);
    // Pixel row 0 of each block: indices 0, 1, 2, 3.
    const uint32_t modulation = 0 | (1 << 2) | (2 << 4) | (3 << 6);
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, modulation, colours);
    std::vector<uint32_t> out(64);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    // Weights 0, 3, 5, 8 eighths of the way from black to white.
    EXPECT_EQ(ColorRGBA32(out[0]), ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(ColorRGBA32(out[1]).r, 255 * 3 / 8);
    EXPECT_EQ(ColorRGBA32(out[2]).r, 255 * 5 / 8);
    EXPECT_EQ(ColorRGBA32(out[3]), ColorRGBA32(255, 255, 255, 255));
    // With the mode bit set the weights are 0, 4, 4, 8 and index 2 is punched through.
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, modulation, colours | 1);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_EQ(ColorRGBA32(out[1]).g, 255 * 4 / 8);
    EXPECT_EQ(ColorRGBA32(out[2]).a, 0);
    EXPECT_EQ(ColorRGBA32(out[2]).r, 255 * 4 / 8);

    // 2 bits a pixel, direct mode: each pixel one bit (weight 0 or 8); an 8x8 image has 2x2 blocks of 8x4.
    const uint32_t oddColumns = 0xAAAAAAAAu;
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, oddColumns, colours);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB2, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(ColorRGBA32(out[3 * 8 + x]).r, x & 1 ? 255 : 0) << x;
    // Interpolated mode averaging all four neighbours: stored pixels (even parity) carry index 3
    // (weight 8); the others average four stored neighbours.
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, 0xFFFFFFFEu, colours | 1);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_EQ(ColorRGBA32(out[0]).r, 255);
    EXPECT_EQ(ColorRGBA32(out[1]).r, 255);
    // One white stored pixel, (2, 0), among black ones: each pixel beside it, on any side, a quarter of it.
    for (uint32_t a = 0; a < 4; ++a)
        PutPVRTCBlock(data, a, 3u << 2, colours | 1);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_EQ(ColorRGBA32(out[2]).r, 255);
    for (const int at : {1, 3, 8 + 2})
        EXPECT_NEAR(ColorRGBA32(out[at]).r, 255 * 2 / 8, 1) << at;
    for (const int at : {5, 8 + 1, 8 + 3})
        EXPECT_EQ(ColorRGBA32(out[at]).r, 0) << at;

    // Interpolated modes averaging two neighbours, with one stored pixel white among black ones: the
    // horizontal mode (bit 20 clear) averages left and right, the vertical mode (bits 20 and 21 set, the
    // latter standing in for the former) above and below. Stored: (2, 0) white in the first, (4, 2) in the
    // second.
    struct Case
    {
        uint32_t modulation;
        int halfGrey[2][2], black[2][2];
        const char* mode;
    } const cases[] = {
        {1u | (3u << 2), {{1, 0}, {3, 0}}, {{5, 0}, {7, 0}}, "horizontal"},
        {1u | (1u << 20) | (1u << 21), {{4, 1}, {4, 3}}, {{0, 1}, {2, 1}}, "vertical"},
        // Bit 20 alone still picks the vertical mode; (2, 0) is the white one again.
        {1u | (3u << 2) | (1u << 20), {{2, 1}, {2, 1}}, {{1, 0}, {3, 0}}, "vertical by bit 20"},
    };
    for (const Case& c : cases)
    {
        for (uint32_t a = 0; a < 4; ++a)
            PutPVRTCBlock(data, a, c.modulation, colours | 1);
        ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA2, 8, 8, data.data(), data.size(), 8, 8,
                                                  out.data()));
        for (const auto& xy : c.halfGrey)
            EXPECT_NEAR(ColorRGBA32(out[xy[1] * 8 + xy[0]]).r, 255 * 4 / 8, 1) << c.mode << " " << xy[0] << "," << xy[1];
        for (const auto& xy : c.black)
            EXPECT_EQ(ColorRGBA32(out[xy[1] * 8 + xy[0]]).r, 0) << c.mode << " " << xy[0] << "," << xy[1];
    }
}

// Equal end colours: DXT1 takes its three-colour mode, index 3 transparent black; DXT3's colour half always
// has four colours, index 3 the end colour itself.
TEST(TextureDecompression, DXTBlocksWithEqualEndColours)
{
    uint8_t dxt1[8] = {0x00, 0xF8, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    uint8_t dxt3[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(dxt3 + 8, dxt1, 8);
    const ColorRGBA32 red(255, 0, 0, 255);
    const struct
    {
        TextureFormat format;
        const uint8_t* block;
        ColorRGBA32 third;
    } cases[] = {{kTexFormatDXT1, dxt1, ColorRGBA32(0, 0, 0, 0)}, {kTexFormatDXT3, dxt3, red}};
    for (const auto& c : cases)
    {
        uint32_t pixels[16];
        DecompressS3TCBlock(c.format, c.block, pixels);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(red, ColorRGBA32(pixels[x])) << c.format << " index " << x;
        EXPECT_EQ(c.third, ColorRGBA32(pixels[3])) << c.format;
    }
}

// A destination narrower or shorter than the level takes the texels that fall inside it, each in its place.
TEST(TextureDecompression, DXTDecodesIntoASmallerDestinationClipped)
{
    for (const DXTReference& ref : kDXTReference)
    {
        std::vector<uint32_t> whole(64), part(5 * 3, 0xDEADBEEFu);
        ASSERT_TRUE(DecompressS3TC(ref.format, 8, 8, ref.blocks.data(), ref.blocks.size(), 8, 8, whole.data()));
        ASSERT_TRUE(DecompressS3TC(ref.format, 8, 8, ref.blocks.data(), ref.blocks.size(), 5, 3, part.data()));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(whole[size_t(y * 8 + x)], part[size_t(y * 5 + x)]) << ref.format << " " << x << "," << y;
    }
}

TEST(TextureDecompression, DXTPixelReadsMatchImageMagick)
{
    for (const DXTReference& ref : kDXTReference)
    {
        std::vector<uint32_t> out(64);
        ASSERT_TRUE(DecompressS3TC(ref.format, 8, 8, ref.blocks.data(), ref.blocks.size(), 8, 8, out.data()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint8_t* e = &ref.rgba[(y * 8 + x) * 4];
                const ColorRGBA32 expected(e[0], e[1], e[2], e[3]);
                EXPECT_EQ(ColorRGBA32(out[y * 8 + x]), expected) << "format " << ref.format << " at " << x << "," << y;
                EXPECT_EQ(GetImagePixel(ref.blocks.data(), 8, 8, ref.format, kTexWrapClamp, x, y), expected);
            }
        // A bilinear read on a texel's corner is that texel, up to the last row and column.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(ColorRGBA32(GetImagePixelBilinear(ref.blocks.data(), 8, 8, ref.format, kTexWrapClamp,
                                                            float(x) / 8, float(y) / 8)),
                          GetImagePixel(ref.blocks.data(), 8, 8, ref.format, kTexWrapClamp, x, y))
                    << "format " << ref.format << " bilinear at " << x << "," << y;
        // Block reads across block edges, inside one block and over the whole image give each texel's own colour.
        for (const std::array<int, 4>& r : {std::array<int, 4>{3, 5, 2, 2}, std::array<int, 4>{1, 1, 6, 6},
                                            std::array<int, 4>{4, 0, 4, 4}, std::array<int, 4>{0, 0, 8, 8}})
        {
            std::vector<ColorRGBAf> block(size_t(r[2] * r[3]));
            ASSERT_TRUE(GetImagePixelBlock(ref.blocks.data(), 8, 8, ref.format, r[0], r[1], r[2], r[3], block.data()));
            for (int j = 0; j < r[3]; ++j)
                for (int i = 0; i < r[2]; ++i)
                    EXPECT_EQ(ColorRGBA32(block[size_t(j * r[2] + i)]),
                              GetImagePixel(ref.blocks.data(), 8, 8, ref.format, kTexWrapClamp, r[0] + i, r[1] + j))
                        << "format " << ref.format << " block at " << r[0] << "," << r[1] << " texel " << i << "," << j;
        }
    }
    // A wide block read decodes through a heap scratch row instead of the stack one.
    std::vector<uint8_t> wide(32 * 8, 0);
    std::vector<ColorRGBAf> row(128 * 4);
    ASSERT_TRUE(GetImagePixelBlock(wide.data(), 128, 4, kTexFormatDXT1, 0, 0, 128, 4, row.data()));
    EXPECT_EQ(row.back(), ColorRGBAf(0, 0, 0, 1));

    LogCapture log;
    std::vector<uint32_t> out(64);
    EXPECT_FALSE(DecompressS3TC(kTexFormatDXT5, 8, 8, kDXTReference[1].blocks.data(), 63, 8, 8, out.data()));
    EXPECT_TRUE(log.Contains("the level needs 64"));
}

TEST(TextureDecompression, GarbageNeverReadsOrWritesOutOfBounds)
{
    LogCapture log;
    uint32_t seed = 7;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 400; ++round)
    {
        const int format = static_cast<int>(next() % 62) - 1;
        const int width = static_cast<int>(next() % 40) - 4;
        const int height = static_cast<int>(next() % 40) - 4;
        std::vector<uint8_t> data(next() % 200);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(next());
        const int dw = std::max(width, 0), dh = std::max(height, 0);
        std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
        DecompressNativeTextureFormat(format, width, height, data.data(), data.size(), dw, dh, out.data());
        DecompressS3TC(format, width, height, data.data(), data.size(), dw, dh, out.data());
    }
    // A huge ETC2 level with a tiny destination and no data finishes at once.
    uint32_t one = 0;
    EXPECT_FALSE(DecompressETC2_RGB8(&one, nullptr, 0, 1 << 30, 1 << 30, 1, 1));
}
