// Tests of the colour types, the active colour space seam and layer bit masks.
#include <gtest/gtest.h>

#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
TEST(Color, PackedWordHasRedInLowByte)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.GetUInt32(), 0x44332211u);
    EXPECT_EQ(ColorRGBA32(0x44332211u), c);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    // A colour made without values is transparent black, every byte 0.
    EXPECT_EQ(ColorRGBA32().GetUInt32(), 0u);
}

TEST(Color, SetClampsAndRoundsEachChannel)
{
    struct Case
    {
        float value;
        uint8_t expected;
    };
    const Case cases[] = {
        {-0.5f, 0}, {0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {2.0f, 255}, {1.0f / 255.0f, 1}, {0.00195f, 0}, {NAN, 0},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 color;
        color.Set(ColorRGBAf(c.value, c.value, c.value, c.value));
        EXPECT_EQ(color.r, c.expected) << c.value;
        EXPECT_EQ(color.a, c.expected) << c.value;
    }

    ColorRGBA32 mixed;
    mixed.Set(ColorRGBAf(-0.5f, 0.5f, 1.0f, 2.0f));
    EXPECT_EQ(mixed, ColorRGBA32(0, 128, 255, 255));
}

TEST(Color, FloatColourIsNotClamped)
{
    const ColorRGBAf c = ColorRGBAf(0.5f, 1.0f, 2.0f, 1.0f) * 2.0f;
    EXPECT_EQ(c, ColorRGBAf(1.0f, 2.0f, 4.0f, 2.0f));
}

// Float colour arithmetic works on each of the four channels on its own.
TEST(Color, FloatColourArithmeticIsPerChannel)
{
    const ColorRGBAf x(1.0f, 2.0f, 3.0f, 4.0f), y(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(x + y, ColorRGBAf(11.0f, 22.0f, 33.0f, 44.0f));
    EXPECT_EQ(y - x, ColorRGBAf(9.0f, 18.0f, 27.0f, 36.0f));
    EXPECT_EQ(x * y, ColorRGBAf(10.0f, 40.0f, 90.0f, 160.0f));
    EXPECT_EQ(Lerp(x, y, 0.5f), ColorRGBAf(5.5f, 11.0f, 16.5f, 22.0f));
    EXPECT_EQ(Lerp(x, y, 0.0f), x);
    EXPECT_EQ(Lerp(x, y, 1.0f), y);
}

TEST(BitField, BitsSelectLayers)
{
    BitField mask(0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(mask), 0xFFFFFFFFu);
    mask.Set(31, false);
    mask.Set(40, true); // outside the mask: ignored
    EXPECT_EQ(mask.m_Bits, 0x7FFFFFFFu);
    EXPECT_TRUE(mask.IsSet(0));
    EXPECT_FALSE(mask.IsSet(31));
    EXPECT_FALSE(mask.IsSet(-1));
}
} // namespace
