#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
TEST(StringUtility, ComparisonsFoldAsciiOnly)
{
    EXPECT_EQ(StrICmp("Hello", "hELLO"), 0);
    EXPECT_NE(StrICmp("\xC3\x89", "\xC3\xA9"), 0); // 'É' and 'é' stay apart
    EXPECT_LT(StrICmp("apple", "Banana"), 0);
    EXPECT_GT(StrICmp("abc", "AB"), 0);
    EXPECT_NE(StrCmp("Hello", "hello"), 0);
    EXPECT_EQ(StrCmp("same", "same"), 0);
    EXPECT_LT(StrCmp("a\x80", "a"), 0); // bytes compare as signed chars
    EXPECT_TRUE(BeginsWith("Assets/Textures", "Assets/"));
    EXPECT_FALSE(BeginsWith("Asset", "Assets/"));
    EXPECT_TRUE(BeginsWith("anything", ""));
}

TEST(StringUtility, NumberConversions)
{
    const struct
    {
        const char* text;
        float value;
        int used;
    } floats[] = {{"-12.5x", -12.5f, 5}, {"3e2", 3.0f, 1}, {".5", 0.5f, 2}, {"+7.", 7.0f, 3}, {"x", 0.0f, 0},
                   // Past the float range: infinite, not an undefined narrowing.
                   {"1000000000000000000000000000000000000000", HUGE_VALF, 40},
                   {"-1000000000000000000000000000000000000000", -HUGE_VALF, 41}};
    for (const auto& c : floats)
    {
        int used = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_FLOAT_EQ(SimpleStringToFloat("2.25", nullptr), 2.25f);
    EXPECT_EQ(StringToInt("  -42abc"), -42);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(IntToString(-17), "-17");
}

TEST(StringUtility, FormattingIsCutAtTheBuffer)
{
    EXPECT_EQ(Format("%d-%s", 4, "x"), "4-x");
    const std::string longText(20000, 'y');
    const std::string formatted = Format("%s", longText.c_str());
    EXPECT_EQ(formatted, longText.substr(0, 10239));
    EXPECT_EQ(Append("ab", "cd"), "abcd");
}

TEST(StringUtility, HexText)
{
    unsigned char bytes[2] = {};
    HexStringToBytes("0aFf", 2, bytes);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(BytesToHexString(bytes, 2), "0aff");
    char buffer[5] = {'#', '#', '#', '#', '#'};
    BytesToHexString(bytes, 2, buffer);
    EXPECT_EQ(std::string(buffer, 5), "0aff#"); // no terminating zero written
}

TEST(StringUtility, NumericVersion)
{
    const struct
    {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"", 0},
        {"1.0.0f1", 0x01008001},
        {"4.6.1f1", 0x04618001},
        {"10.2.3b12", 0x10236012},
        {"5.0.0p123x", 0x0500A123},
        {"4.6.1a", 0x04614000},
        {"4.6.1d2", 0x04612002},
        {"4.6.1r3", 0x04618003},
        {"4.6.1F3", 0x04618003},
        {"4.6.1q3", 0x04610003},
        {"4", 0x04008000},
        {"4.6", 0x04608000},
        {"4.", 0x04008000},
        {"4.6.", 0x04608000},
        {"3.5.7", 0x03578000},
        {"4.6f2", 0x04608002},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNumericVersion(c.text), c.value) << c.text;
    EXPECT_GT(GetNumericVersion("4.6.2f1"), GetNumericVersion("4.6.1p3"));
    EXPECT_GT(GetNumericVersion("4.6.1f1"), GetNumericVersion("4.6.1b9"));
}
} // namespace
