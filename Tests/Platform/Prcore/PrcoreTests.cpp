#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <vector>

#include "Platform/Prcore/Prcore.h"

using namespace prcore;

namespace
{
const PixelFormat kRGBA32(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
const PixelFormat kARGB32(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
const PixelFormat kRGB24(24, 0xFF, 0xFF00, 0xFF0000, 0);
const PixelFormat kRGB565(16, 0xF800, 0x07E0, 0x001F, 0);
const PixelFormat kAlpha8(8, 0, 0, 0, 0xFF);
const PixelFormat kARGB4444(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
const PixelFormat kARGBFloat(128, 2, 4, 8, 1, 32);
const PixelFormat kRGBAHalf(64, 1, 2, 4, 8, 16);

Surface PrSurface(std::vector<uint8_t>& bytes, int w, int h, const PixelFormat& f)
{
    bytes.assign(static_cast<size_t>(w) * h * f.GetBytes(), 0);
    return Surface(w, h, w * f.GetBytes(), f, bytes.data());
}
} // namespace

TEST(Prcore, ConversionsWidenByReplicationNarrowByTopBitsAndFillMissingChannels)
{
    std::vector<uint8_t> a, b;
    // RGB565 white-ish: R=0x10 (5 bits), G=0x21 (6 bits), B=0x1F -> replicated bytes.
    Surface s = PrSurface(a, 1, 1, kRGB565);
    const uint16_t w = (0x10 << 11) | (0x21 << 5) | 0x1F;
    std::memcpy(a.data(), &w, 2);
    Surface d = PrSurface(b, 1, 1, kRGBA32);
    BlitImage(d, s, kBlitCopy);
    EXPECT_EQ(b, (std::vector<uint8_t>{0x84, 0x86, 0xFF, 0xFF})); // missing alpha is opaque

    // RGBA32 -> ARGB4444 keeps the high nibble; ARGB32 reorders bytes.
    Surface s2 = PrSurface(a, 1, 1, kRGBA32);
    a = {0x1F, 0x2E, 0x3D, 0x4C};
    s2.image = a.data();
    Surface d2 = PrSurface(b, 1, 1, kARGB4444);
    BlitImage(d2, s2, kBlitCopy);
    EXPECT_EQ(b[0] | (b[1] << 8), 0x4123);
    Surface d3 = PrSurface(b, 1, 1, kARGB32);
    BlitImage(d3, s2, kBlitCopy);
    EXPECT_EQ(b, (std::vector<uint8_t>{0x4C, 0x1F, 0x2E, 0x3D}));

    // Alpha8 -> RGB24: colour channels the source lacks are 0.
    Surface s4 = PrSurface(a, 1, 1, kAlpha8);
    a[0] = 0x77;
    Surface d4 = PrSurface(b, 1, 1, kRGB24);
    b = {9, 9, 9};
    BlitImage(d4, s4, kBlitCopy);
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 0}));
}

TEST(Prcore, FloatFormatsRoundTripThroughFloats)
{
    std::vector<uint8_t> a, b, c;
    Surface s = PrSurface(a, 1, 1, kRGBA32);
    a = {0, 51, 255, 128};
    s.image = a.data();
    Surface f = PrSurface(b, 1, 1, kARGBFloat);
    BlitImage(f, s, kBlitCopy);
    float v[4];
    std::memcpy(v, b.data(), 16);
    EXPECT_FLOAT_EQ(v[0], 128 / 255.0f); // element 0 is alpha
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.2f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
    Surface h = PrSurface(c, 1, 1, kRGBAHalf);
    BlitImage(h, f, kBlitCopy);
    uint16_t hv[4];
    std::memcpy(hv, c.data(), 8);
    EXPECT_EQ(hv[2], 0x3C00); // blue 1.0
    EXPECT_EQ(hv[0], 0x0000);
    std::vector<uint8_t> back;
    Surface r = PrSurface(back, 1, 1, kRGBA32);
    BlitImage(r, h, kBlitCopy);
    EXPECT_EQ(back, a);
    // Out-of-range floats clamp.
    const float big[4] = {-1.0f, 2.0f, 0.5f, 0.0f};
    std::memcpy(b.data(), big, 16);
    BlitImage(r, f, kBlitCopy);
    EXPECT_EQ(back, (std::vector<uint8_t>{255, 128, 0, 0}));
}

TEST(Prcore, PointScaleSamplesPixelCentresInSixteenSixteenSteps)
{
    std::vector<uint8_t> a, b;
    Surface s = PrSurface(a, 4, 1, kAlpha8);
    a = {10, 20, 30, 40};
    s.image = a.data();
    Surface d = PrSurface(b, 2, 1, kAlpha8);
    BlitImage(d, s, kBlitScale);
    EXPECT_EQ(b, (std::vector<uint8_t>{20, 40})); // centres at 1.0 and 3.0
    Surface g = PrSurface(b, 8, 2, kAlpha8);
    BlitImage(g, s, kBlitScale);
    EXPECT_EQ(b, (std::vector<uint8_t>{10, 10, 20, 20, 30, 30, 40, 40, 10, 10, 20, 20, 30, 30, 40, 40}));
    // Copy mode with differing sizes writes only the overlap.
    Surface c = PrSurface(b, 6, 1, kAlpha8);
    b.assign(6, 99);
    BlitImage(c, s, kBlitCopy);
    EXPECT_EQ(b, (std::vector<uint8_t>{10, 20, 30, 40, 99, 99}));
    // Bilinear with differing formats falls back to point sampling.
    std::vector<uint8_t> e;
    Surface r = PrSurface(e, 2, 1, kRGBA32);
    BlitImage(r, s, kBlitBilinear);
    EXPECT_EQ(e[3], 20);
    EXPECT_EQ(e[7], 40);
}

TEST(Prcore, BilinearHalvesByAveragingAndGrowsEndToEnd)
{
    std::vector<uint8_t> a, b;
    Surface s = PrSurface(a, 4, 2, kAlpha8);
    a = {0, 100, 20, 40, 200, 100, 60, 80};
    s.image = a.data();
    Surface d = PrSurface(b, 2, 1, kAlpha8);
    BlitImage(d, s, kBlitBilinear);
    EXPECT_EQ(b, (std::vector<uint8_t>{100, 50}));
    Surface s2 = PrSurface(a, 2, 1, kAlpha8);
    a = {0, 90};
    s2.image = a.data();
    Surface g = PrSurface(b, 4, 1, kAlpha8);
    BlitImage(g, s2, kBlitBilinear);
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 30, 60, 90}));
}

TEST(Prcore, ByteFormatConversionsMatchTheFloatRoute)
{
    const PixelFormat kBGR24(24, 0xFF0000, 0xFF00, 0xFF, 0);
    const PixelFormat kBGRA32(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    // A four-byte format without alpha: the shuffled four-byte moves must fill opaque alpha and zeroes.
    const PixelFormat kRGBX32(32, 0xFF, 0xFF00, 0xFF0000, 0);
    const PixelFormat formats[] = {kRGBA32, kARGB32, kRGB24, kBGR24, kBGRA32, kAlpha8, kRGBX32};
    // Widths below, at and past the shuffled blocks of 4 and 8 pixels, with a row tail.
    const int h = 3, pad = 5;
    uint32_t seed = 12345;
    for (const int w : {1, 7, 8, 37})
        for (const PixelFormat& from : formats)
            for (const PixelFormat& to : formats)
            {
                // A same-format copy keeps the byte no channel covers, which the float route drops.
                if (from == to && from == kRGBX32)
                    continue;
                std::vector<uint8_t> src(static_cast<size_t>(w * from.GetBytes() + pad) * h);
                for (uint8_t& byte : src)
                    byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
                const Surface source(w, h, w * from.GetBytes() + pad, from, src.data());
                std::vector<uint8_t> direct(static_cast<size_t>(w * to.GetBytes() + pad) * h, 0xAB);
                std::vector<uint8_t> routed = direct, floats(static_cast<size_t>(w) * h * 16);
                BlitImage(Surface(w, h, w * to.GetBytes() + pad, to, direct.data()), source, kBlitCopy);
                const Surface middle(w, h, w * 16, kARGBFloat, floats.data());
                BlitImage(middle, source, kBlitCopy);
                BlitImage(Surface(w, h, w * to.GetBytes() + pad, to, routed.data()), middle, kBlitCopy);
                EXPECT_EQ(routed, direct) << w << " wide, " << from.bits << "-bit " << std::hex << from.redMask
                                          << " alpha " << from.alphaMask << " to " << to.bits << "-bit " << to.redMask
                                          << " alpha " << to.alphaMask;
            }

    // Converting a buffer in place still reads each pixel before it is overwritten.
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Surface rgba(2, 1, 8, kRGBA32, pixels.data());
    BlitImage(Surface(2, 1, 8, kARGB32, pixels.data()), rgba, kBlitCopy);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
    // Widening in place, where each written pixel reaches into the next one's source, and into a buffer that
    // starts one pixel later; both as from a separate copy of the source.
    for (const int shift : {0, 3})
    {
        std::vector<uint8_t> buffer(4 * 4 + 3, 0xEE);
        const std::vector<uint8_t> rgb = {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42};
        std::copy(rgb.begin(), rgb.end(), buffer.begin());
        BlitImage(Surface(4, 1, 16, kRGBA32, buffer.data() + shift), Surface(4, 1, 12, kRGB24, buffer.data()), kBlitCopy);
        EXPECT_EQ((std::vector<uint8_t>{10, 11, 12, 255, 20, 21, 22, 255, 30, 31, 32, 255, 40, 41, 42, 255}),
                  std::vector<uint8_t>(buffer.begin() + shift, buffer.begin() + shift + 16))
            << "written " << shift << " bytes on";
    }
}

TEST(Prcore, ExactHalvingsAverageWithHalvesRoundedUp)
{
    uint32_t seed = 99;
    std::vector<uint8_t> a(6 * 4 * 4), b;
    for (uint8_t& byte : a)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const Surface s(6, 4, 24, kRGBA32, a.data());
    const Surface d = PrSurface(b, 3, 2, kRGBA32);
    BlitImage(d, s, kBlitBilinear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const auto at = [&](int px, int py) { return a[(py * 6 + px) * 4 + c]; };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                EXPECT_EQ((sum + 2) / 4, b[(y * 3 + x) * 4 + c]) << x << "," << y << "," << c;
            }

    // One side halves, the other stays: pairs average, a half rounds up.
    std::vector<uint8_t> column = {0, 1, 10, 20};
    const Surface tall(1, 4, 1, kAlpha8, column.data());
    const Surface half = PrSurface(b, 1, 2, kAlpha8);
    BlitImage(half, tall, kBlitBilinear);
    EXPECT_EQ(b, (std::vector<uint8_t>{1, 15}));
}

TEST(Prcore, BilinearShrinksPastHalfReadEachRowPairItNeeds)
{
    // Eight rows to two and to three: each output row blends the two source rows around its centre, rows
    // skipped between them.
    std::vector<uint8_t> column = {0, 10, 20, 30, 40, 50, 60, 70};
    const Surface tall(1, 8, 1, kAlpha8, column.data());
    std::vector<uint8_t> b;
    const Surface two = PrSurface(b, 1, 2, kAlpha8);
    BlitImage(two, tall, kBlitBilinear);
    EXPECT_EQ(b, (std::vector<uint8_t>{15, 55}));
    const Surface three = PrSurface(b, 1, 3, kAlpha8);
    BlitImage(three, tall, kBlitBilinear);
    EXPECT_EQ(b, (std::vector<uint8_t>{8, 35, 62}));
}

TEST(Prcore, PositionedBlitClipsAndFlipSwapsRows)
{
    std::vector<uint8_t> a, b;
    Surface s = PrSurface(a, 2, 2, kAlpha8);
    a = {1, 2, 3, 4};
    s.image = a.data();
    Surface d = PrSurface(b, 3, 3, kAlpha8);
    BlitImage(d, 2, -1, s);
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 3, 0, 0, 0, 0, 0, 0}));
    BlitImage(d, 5, 5, s); // fully outside: nothing
    BlitImage(d, 0, 1, s);
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 3, 1, 2, 0, 3, 4, 0}));
    FlipImageY(d);
    EXPECT_EQ(b, (std::vector<uint8_t>{3, 4, 0, 1, 2, 0, 0, 0, 3}));
    // Empty surfaces are left alone.
    Surface empty(0, 3, 3, kAlpha8, b.data());
    BlitImage(empty, s, kBlitScale);
    FlipImageY(empty);
    EXPECT_EQ(b, (std::vector<uint8_t>{3, 4, 0, 1, 2, 0, 0, 0, 3}));
}
