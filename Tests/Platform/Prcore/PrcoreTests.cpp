#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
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
    // Down a column the same: centres at rows 1 and 3.
    Surface column(1, 4, 1, kAlpha8, a.data());
    Surface halfColumn = PrSurface(b, 1, 2, kAlpha8);
    BlitImage(halfColumn, column, kBlitScale);
    EXPECT_EQ(b, (std::vector<uint8_t>{20, 40}));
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

    // Formats whose channels do not fill whole bytes halve through the filter: 2 x 2 of RGB565 and of
    // half floats to one texel.
    const uint16_t rgb565[4] = {uint16_t((0 << 11) | (0 << 5) | 10), uint16_t((31 << 11) | (63 << 5) | 10),
                                uint16_t((0 << 11) | (63 << 5) | 10), uint16_t((31 << 11) | (0 << 5) | 10)};
    uint16_t packed = 0;
    BlitImage(Surface(1, 1, 2, kRGB565, &packed), Surface(2, 2, 4, kRGB565, const_cast<uint16_t*>(rgb565)),
              kBlitBilinear);
    EXPECT_EQ((16 << 11) | (32 << 5) | 10, packed);
    uint16_t halves[2 * 2 * 4];
    const float reds[4] = {0.25f, 0.75f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            halves[i * 4 + c] = FloatToHalf(c == 0 ? reds[i] : 1.0f);
    uint16_t one[4] = {};
    BlitImage(Surface(1, 1, 8, kRGBAHalf, one), Surface(2, 2, 16, kRGBAHalf, halves), kBlitBilinear);
    EXPECT_EQ(0x3800, one[0]);
    EXPECT_EQ(0x3C00, one[3]);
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

TEST(Prcore, HalfFloatsConvertAtTheirEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        uint16_t half;
        float value;
    } const exact[] = {
        {0x0000, 0.0f},           {0x3C00, 1.0f},          {0xC000, -2.0f},        {0x3555, 0.333251953125f},
        {0x7BFF, 65504.0f},       {0x0400, 0x1p-14f},      {0x03FF, 1023 * 0x1p-24f}, {0x0200, 0x1p-15f},
        {0x0001, 0x1p-24f},       {0x8001, -0x1p-24f},     {0x7C00, inf},          {0xFC00, -inf},
    };
    for (const Case& c : exact)
    {
        EXPECT_EQ(c.value, HalfToFloat(c.half)) << std::hex << c.half;
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << c.value;
    }
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(0x8000, FloatToHalf(-0.0f));
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7C01)));
    EXPECT_EQ(0x7E00, FloatToHalf(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0xFE00, FloatToHalf(-std::numeric_limits<float>::quiet_NaN()));

    // Floats between halves round to the nearer, a tie upwards; past the largest they are infinite, below
    // half the smallest subnormal they are zero.
    const Case rounded[] = {
        {0x3C00, 1.0f + 0x1p-12f}, {0x3C01, 1.0f + 0x1p-11f},  {0x3C01, 1.0f + 0x1.8p-11f},
        {0x7C00, 65520.0f},        {0x7BFF, 65519.0f},         {0x7C00, 1e5f},         {0x7C00, 1e6f},
        {0xFC00, -1e6f},           {0x0001, 0x1p-25f},         {0x0000, 0x1p-26f},
        {0x8000, -0x1p-26f},       {0x0002, 0x1.8p-24f},       {0x0200, 0x1p-15f + 0x1p-26f},
    };
    for (const Case& c : rounded)
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << std::hexfloat << c.value;

    // Every half but the NaNs comes back from its float unchanged.
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        if ((h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0)
            continue;
        ASSERT_EQ(h, FloatToHalf(HalfToFloat(uint16_t(h)))) << std::hex << h;
    }
}

TEST(Prcore, ChannelsWiderThanAByteKeepTheirTopBitsAndReplicateBytesDown)
{
    // Red and green of 16 bits each; a 10-10-10-2 word.
    const PixelFormat kRG16(32, 0xFFFF, 0xFFFF0000, 0, 0);
    const PixelFormat kRGB10A2(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000);
    std::vector<uint8_t> wide(4), rgba;
    const uint32_t word = 0x9ABC1234;
    std::memcpy(wide.data(), &word, 4);
    BlitImage(PrSurface(rgba, 1, 1, kRGBA32), Surface(1, 1, 4, kRG16, wide.data()), kBlitCopy);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0x12, 0x9A, 0, 255}));
    rgba = {0xAB, 0x01, 0xFF, 0x80};
    BlitImage(PrSurface(wide, 1, 1, kRG16), Surface(1, 1, 4, kRGBA32, rgba.data()), kBlitCopy);
    uint32_t out;
    std::memcpy(&out, wide.data(), 4);
    EXPECT_EQ(0x0101ABABu, out);
    BlitImage(PrSurface(wide, 1, 1, kRGB10A2), Surface(1, 1, 4, kRGBA32, rgba.data()), kBlitCopy);
    std::memcpy(&out, wide.data(), 4);
    // 0xAB -> 0x2AE, 0x01 -> 0x004, 0xFF -> 0x3FF, 0x80 -> 2 in two bits.
    EXPECT_EQ(0x2AEu | (0x004u << 10) | (0x3FFu << 20) | (2u << 30), out);
    std::vector<uint8_t> back;
    BlitImage(PrSurface(back, 1, 1, kRGBA32), Surface(1, 1, 4, kRGB10A2, wide.data()), kBlitCopy);
    EXPECT_EQ(back, (std::vector<uint8_t>{0xAB, 0x01, 0xFF, 0xAA}));

    // Through floats: a full 16-bit channel is 1, half of it just over 0.5; NaN and below 0 store 0.
    const uint32_t halfRed = 0xFFFF8000;
    std::memcpy(wide.data(), &halfRed, 4);
    std::vector<uint8_t> floats;
    BlitImage(PrSurface(floats, 1, 1, kARGBFloat), Surface(1, 1, 4, kRG16, wide.data()), kBlitCopy);
    float v[4];
    std::memcpy(v, floats.data(), 16);
    EXPECT_FLOAT_EQ(32768.0f / 65535.0f, v[1]);
    EXPECT_EQ(1.0f, v[2]);
    EXPECT_EQ(0.0f, v[3]);
    EXPECT_EQ(1.0f, v[0]);
    const float odd[4] = {1.0f, std::numeric_limits<float>::quiet_NaN(), -0.5f, 0.25f};
    std::memcpy(floats.data(), odd, 16);
    BlitImage(Surface(1, 1, 4, kRG16, wide.data()), Surface(1, 1, 16, kARGBFloat, floats.data()), kBlitCopy);
    std::memcpy(&out, wide.data(), 4);
    EXPECT_EQ(0u, out);
    const float quarter[4] = {1.0f, 0.25f, 1.0f, 0.0f};
    std::memcpy(floats.data(), quarter, 16);
    BlitImage(Surface(1, 1, 4, kRG16, wide.data()), Surface(1, 1, 16, kARGBFloat, floats.data()), kBlitCopy);
    std::memcpy(&out, wide.data(), 4);
    EXPECT_EQ(0xFFFF4000u, out);

    // A single 32-bit channel: its top byte read, a byte written four times over, 1 stored as every bit set.
    const PixelFormat kR32(32, 0xFFFFFFFF, 0, 0, 0);
    BlitImage(Surface(1, 1, 4, kR32, wide.data()), Surface(1, 1, 4, kRGBA32, rgba.data()), kBlitCopy);
    std::memcpy(&out, wide.data(), 4);
    EXPECT_EQ(0xABABABABu, out);
    out = 0x80000001;
    std::memcpy(wide.data(), &out, 4);
    BlitImage(PrSurface(rgba, 1, 1, kRGBA32), Surface(1, 1, 4, kR32, wide.data()), kBlitCopy);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0x80, 0, 0, 255}));
    BlitImage(PrSurface(floats, 1, 1, kARGBFloat), Surface(1, 1, 4, kR32, wide.data()), kBlitCopy);
    std::memcpy(v, floats.data(), 16);
    EXPECT_FLOAT_EQ(0.5f, v[1]);
    for (const auto& [value, stored] : {std::pair{1.0f, 0xFFFFFFFFu}, std::pair{0.25f, 0x40000000u}})
    {
        const float red[4] = {1.0f, value, 0.0f, 0.0f};
        std::memcpy(floats.data(), red, 16);
        BlitImage(Surface(1, 1, 4, kR32, wide.data()), Surface(1, 1, 16, kARGBFloat, floats.data()), kBlitCopy);
        std::memcpy(&out, wide.data(), 4);
        EXPECT_EQ(stored, out) << value;
    }
}

TEST(Prcore, PointScalesToAndFromFloatFormatsCarryEveryChannel)
{
    // Half-float RGBA 4 x 2 to RGBA32 2 x 1: the centres at x 1 and 3 of row 1.
    std::vector<uint8_t> halves(4 * 2 * 8), rgba;
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c)
        {
            const uint16_t h = FloatToHalf(float(i * 4 + c) / 32.0f);
            std::memcpy(&halves[size_t(i * 4 + c) * 2], &h, 2);
        }
    BlitImage(PrSurface(rgba, 2, 1, kRGBA32), Surface(4, 2, 32, kRGBAHalf, halves.data()), kBlitScale);
    auto byte = [](int i, int c) { return uint8_t(float(i * 4 + c) / 32.0f * 255.0f + 0.5f); };
    EXPECT_EQ(rgba, (std::vector<uint8_t>{byte(5, 0), byte(5, 1), byte(5, 2), byte(5, 3), byte(7, 0), byte(7, 1),
                                          byte(7, 2), byte(7, 3)}));
    // And back up to 4 x 2 floats: each texel repeated.
    std::vector<uint8_t> floats;
    BlitImage(PrSurface(floats, 4, 2, kARGBFloat), Surface(2, 1, 8, kRGBA32, rgba.data()), kBlitScale);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            float v[4];
            std::memcpy(v, &floats[size_t(y * 4 + x) * 16], 16);
            const uint8_t* p = &rgba[size_t(x / 2) * 4];
            EXPECT_FLOAT_EQ(p[3] / 255.0f, v[0]) << x << "," << y;
            EXPECT_FLOAT_EQ(p[0] / 255.0f, v[1]) << x << "," << y;
            EXPECT_FLOAT_EQ(p[1] / 255.0f, v[2]) << x << "," << y;
            EXPECT_FLOAT_EQ(p[2] / 255.0f, v[3]) << x << "," << y;
        }
}
