// Int32 and Single parsing that reports failure, in the invariant culture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Platform/Zentrix/NumberParse.h"

// Runs the integer and float parsers over tables of UTF-16 text with the expected success and
// value. The output starts at 99, which no row expects, so a parser that leaves it untouched on
// failure is caught: failure must write 0.
TEST(ZentrixNumberParse, Int32AcceptsSignedDigitsWithinRange)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        int32_t value;
    };
    // 2147483648 is one above the largest value and must fail, not wrap round to the smallest.
    const Case cases[] = {
        {u"12", true, 12},          {u" -7 ", true, -7},        {u"+0", true, 0},
        {u"2147483647", true, 2147483647}, {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {u"2147483648", false, 0},  {u"99999999999999999999", false, 0},
        {u"12.5", false, 0},        {u"1,000", false, 0},       {u"", false, 0},
        {u"-", false, 0},           {u"1 2", false, 0},         {u"0x10", false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t value = 99;
        EXPECT_EQ(c.ok, zx::TryParseInt32(c.text, value)) << std::u16string(c.text).size();
        EXPECT_EQ(c.value, value);
    }
}

TEST(ZentrixNumberParse, SingleAcceptsTheFloatStyleInvariantly)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        float value;
    };
    // A comma after a digit is a group separator, never a decimal point, so "1,5" gives 15. "1e39"
    // exceeds the float range and fails, though the word "Infinity" is accepted.
    const Case cases[] = {
        {u"12.5", true, 12.5f},    {u" -2.25 ", true, -2.25f}, {u"1,000.5", true, 1000.5f},
        {u".5", true, 0.5f},       {u"5.", true, 5.0f},        {u"1e3", true, 1000.0f},
        {u"2.5E-1", true, 0.25f},  {u"+3", true, 3.0f},        {u"Infinity", true, std::numeric_limits<float>::infinity()},
        {u"1e39", false, 0.0f},    {u"1,5", true, 15.0f},      {u"1;5", false, 0.0f},
        {u",5", false, 0.0f},      {u".", false, 0.0f},        {u"1e", false, 0.0f},
        {u"", false, 0.0f},        {u"abc", false, 0.0f},      {u"1.5.2", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float value = 99.0f;
        EXPECT_EQ(c.ok, zx::TryParseSingle(c.text, value)) << std::u16string(c.text).size();
        EXPECT_EQ(c.value, value);
    }
    // Kept out of the table because NaN is not equal to itself.
    float nan = 0.0f;
    EXPECT_TRUE(zx::TryParseSingle(u"NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}
