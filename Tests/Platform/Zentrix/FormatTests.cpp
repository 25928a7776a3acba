// Number formatting and composite formatting: golden texts of the class library's rules.
#include <gtest/gtest.h>

#include "Tests/Platform/Zentrix/ScriptErrors.h"

#include <cmath>
#include <limits>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/NumberFormat.h"

// Fixed-point output works in two steps: the value is first reduced to seven significant decimal
// digits, then rounded half away from zero to the requested places. For example, 1.005f is stored
// as about 1.00499999, becomes 1.005000 in the first step and then 1.01 with F2. Rounding the
// stored value directly would give 1.00.
TEST(ZentrixFormat, FixedPointFloatsRoundHalfAwayFromZeroAfterSevenDigits)
{
    struct Case
    {
        float value;
        const char* format;
        const char* text;
    };
    // A letter format may carry a digit count, and a bare F means two places. In a pattern, 0
    // forces a digit and # shows one only if needed. The seven-digit limit also applies to large
    // values: 123456789.0f keeps 1234568 and fills up with zeros, giving 123456800.0. NaN and the
    // infinities ignore the format.
    const Case cases[] = {
        {1.15f, "F1", "1.2"},         // 1.14999998 shows as 1.150000 first
        {-0.04f, "F1", "0.0"},        // no sign on a zero result
        {-1.15f, "F1", "-1.2"},
        {-0.05f, "F1", "-0.1"},
        {0.25f, "F1", "0.3"},         // half away from zero, not to even
        {0.35f, "F1", "0.4"},
        {2.5f, "F0", "3"},
        {-2.5f, "F0", "-3"},
        {1.005f, "F2", "1.01"},
        {123.456f, "F2", "123.46"},
        {1.0005f, "F3", "1.001"},
        {0.00005f, "F4", "0.0001"},
        {1.234565f, "F5", "1.23457"},
        {0.99999f, "F4", "1.0000"},
        {9.99f, "F1", "10.0"},
        {0.0f, "F2", "0.00"},
        {123456789.0f, "F1", "123456800.0"},
        {1e10f, "F2", "10000000000.00"},
        {1e-10f, "F5", "0.00000"},
        {1.5f, "F", "1.50"},
        {1234.5f, "N1", "1,234.5"},
        {1234567.0f, "N0", "1,234,567"},
        {12345.678f, "E2", "1.23E+004"},
        {2.5f, "0.00", "2.50"},
        {2.555f, "0.0#", "2.56"},
        {7.0f, "00", "07"},
        {1234567.0f, "#,##0", "1,234,567"}, // a comma in the integer part groups by thousands
        {1234.5f, "#,##0.00", "1,234.50"},
        {-1234.0f, "#,#00", "-1,234"},
        {12.0f, "#,##0", "12"},
        {1234.0f, "#0", "1234"},           // without one, no grouping
        {2.5f, "0.0 m", "2.5 m"},          // text after the digits stays
        {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
        {std::numeric_limits<float>::infinity(), "F2", "Infinity"},
        {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
    };
    // The value and its format are printed on a mismatch, since several rows share the same number
    // or the same format.
    for (const Case& c : cases)
        EXPECT_EQ(zx::FormatSingle(c.value, c.format), c.text) << c.value << " " << c.format;
}

// Without a format, a float shows up to seven significant digits and a double up to fifteen,
// without trailing zeros. Very large and very small values switch to an exponent.
TEST(ZentrixFormat, DefaultTextOfFloatsAndDoubles)
{
    struct SingleCase
    {
        float value;
        const char* text;
    };
    // The rows sit on both sides of each switch. 1234567 has seven digits and stays plain, while
    // 16777216 has eight and becomes 1.677722E+07. Likewise 0.0001 stays plain and 0.00001 turns
    // into 1E-05. Negative zero loses its sign.
    const SingleCase singles[] = {
        {1.15f, "1.15"}, {0.1f, "0.1"}, {1.0f / 3.0f, "0.3333333"}, {1e10f, "1E+10"}, {1e-5f, "1E-05"},
        {0.0001f, "0.0001"}, {123456789.0f, "1.234568E+08"}, {1234567.0f, "1234567"}, {16777216.0f, "1.677722E+07"},
        {-0.0f, "0"}, {std::numeric_limits<float>::max(), "3.402823E+38"}, {-2.5f, "-2.5"}, {100.0f, "100"},
    };
    for (const SingleCase& c : singles)
        EXPECT_EQ(zx::FormatSingle(c.value), c.text) << c.value;

    struct DoubleCase
    {
        double value;
        const char* format;
        const char* text;
    };
    // Fifteen digits are enough to read 0.1 back exactly, so R keeps it short; for 1.0 / 3.0 they
    // are not, and R gives seventeen. F2 rounds after the fifteen-digit step: 2.675 is stored
    // slightly below that value but still gives 2.68.
    const DoubleCase doubles[] = {
        {0.1, "", "0.1"}, {1.0 / 3.0, "", "0.333333333333333"}, {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"}, {0.125, "F2", "0.13"}, {2.675, "F2", "2.68"},
        {0.1, "R", "0.1"}, {1.0 / 3.0, "R", "0.33333333333333331"}, {-1e-7, "", "-1E-07"},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(zx::FormatDouble(c.value, c.format), c.text) << c.value << " " << c.format;
    EXPECT_EQ(zx::FormatSingle(0.1f, "R"), "0.1");
    // A float cannot hold 16777217, so the literal is already 16777216 before formatting starts.
    EXPECT_EQ(zx::FormatSingle(16777217.0f, "G"), "1.677722E+07");
}

TEST(ZentrixFormat, Integers)
{
    // The second argument is the width in bits, which decides how a negative value looks in
    // hexadecimal: -1 at 32 bits gives eight F digits.
    EXPECT_EQ(zx::FormatInteger(-42, 32), "-42");
    EXPECT_EQ(zx::FormatInteger(7, 32, "D3"), "007");
    // The count after D covers digits alone, so the minus sign comes on top of the three.
    EXPECT_EQ(zx::FormatInteger(-7, 32, "D3"), "-007");
    EXPECT_EQ(zx::FormatInteger(255, 32, "X"), "FF");
    // The case of the format letter selects the case of the hexadecimal digits, and the count pads
    // with zeros.
    EXPECT_EQ(zx::FormatInteger(255, 32, "x4"), "00ff");
    EXPECT_EQ(zx::FormatInteger(-1, 32, "X"), "FFFFFFFF");
    EXPECT_EQ(zx::FormatInteger(5, 32, "F2"), "5.00");
    EXPECT_EQ(zx::FormatInteger(1234567, 32, "N0"), "1,234,567");
    // The magnitude of this value does not fit in int64_t, so formatting must not simply negate it
    // and print the result.
    EXPECT_EQ(zx::FormatInteger(std::numeric_limits<int64_t>::min(), 64), "-9223372036854775808");
    // Unsigned values have their own entry point because this one would read as -1 in a signed
    // 64-bit integer.
    EXPECT_EQ(zx::FormatUnsigned(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
}

TEST(ZentrixFormat, CompositeFormatting)
{
    using zx::Box;
    struct Case
    {
        const char* format;
        // The references are held in the row itself, so the boxed arguments stay available until
        // the loop has used them.
        std::vector<zx::Ref<zx::Object>> args;
        const char* text;
    };
    // A positive width aligns right and a negative one left, so 42 in five columns has its three
    // spaces before or after it. Doubled braces stand for one literal brace, and a null argument
    // gives empty text. A digit count is a minimum: 123 with D2 keeps all three digits. The row
    // with -0.0625 is an exact half at three places and rounds away from zero.
    const Case cases[] = {
        {"{0} + {1} = {2}", {Box(int32_t(1)), Box(2.5f), zx::Str("x")}, "1 + 2.5 = x"},
        {"{1}{0}{1}", {Box(int32_t(1)), Box(int32_t(2))}, "212"},
        {"{0:F2}", {Box(3.14159f)}, "3.14"},
        {"{0:F1} and {1:F3}", {Box(1.15f), Box(-0.0005f)}, "1.2 and -0.001"},
        {"{{0}} {0}", {Box(int32_t(5))}, "{0} 5"},
        {"[{0,5}|{0,-5}]", {Box(int32_t(42))}, "[   42|42   ]"},
        {"[{0}]", {zx::Ref<zx::Object>()}, "[]"},
        {"{0:D3}-{1:X2}", {Box(int32_t(7)), Box(int32_t(10))}, "007-0A"},
        {"{0}", {Box(true)}, "True"},
        {"no arguments", {}, "no arguments"},
        {"caf\xC3\xA9 {0}", {zx::Str("\xE2\x82\xAC")}, "caf\xC3\xA9 \xE2\x82\xAC"},
        // Each boxed number kind takes its format; hexadecimal shows a negative value in its own width.
        {"{0:X}|{1:X}|{2:X}|{3:X}", {Box(int8_t(-1)), Box(int16_t(-1)), Box(int32_t(-1)), Box(int64_t(-1))},
         "FF|FFFF|FFFFFFFF|FFFFFFFFFFFFFFFF"},
        {"{0:D3}|{1:D3}|{2:D3}|{3:D3}", {Box(uint8_t(7)), Box(uint16_t(8)), Box(uint32_t(9)), Box(uint64_t(10))},
         "007|008|009|010"},
        {"{0:D4}|{1:D2}", {Box(int16_t(-12)), Box(int64_t(123))}, "-0012|123"},
        {"{0:F3}", {Box(-0.0625)}, "-0.063"},
        {"{0:#,0}|{1:00.0}", {Box(int32_t(1234567)), Box(uint8_t(5))}, "1,234,567|05.0"},
        {"{0:F1}", {zx::Str("text")}, "text"}, // a format means nothing to a string
    };
    // The formatter takes UTF-16 while the expected texts are UTF-8, so the rows with accented
    // text and the euro sign also check both conversions.
    for (const Case& c : cases)
        EXPECT_EQ(zx::FormatComposite(zx::Utf8ToUtf16(c.format), c.args.data(), static_cast<int>(c.args.size())), c.text)
            << c.format;
    EXPECT_EQ(zx::ToUtf8(zx::Format("{0}/{1}", {Box(int32_t(1)), Box(int32_t(2))})), "1/2");
    using Objects = zx::Array<zx::Ref<zx::Object>>;
    // The same formatting is reached with a script array in place of a braced list. The
    // placeholders are out of order to show that arguments are picked by index.
    EXPECT_EQ(zx::ToUtf8(zx::Format(zx::Str("{1}:{0}"), Objects::From({Box(int32_t(1)), zx::Str("a")}))), "a:1");
}

TEST(ZentrixFormat, FormatErrors)
{
    using Objects = zx::Array<zx::Ref<zx::Object>>;
    // Each null check gets a valid value for the other parameter, so the reported name can only
    // belong to the null one.
    EXPECT_EQ(ErrorOf([] { zx::Format(zx::Ref<zx::String>(), Objects::New(0)); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: format");
    EXPECT_EQ(ErrorOf([] { zx::Format(zx::Str("{0}"), zx::Ref<Objects>()); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: args");
    // Two failures are told apart: a placeholder that cannot be parsed, and a well-formed one
    // whose index has no argument.
    const std::string bad = "FormatException: Input string was not in a correct format.";
    const std::string index =
        "FormatException: Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    struct Case
    {
        const char* format;
        std::string error;
    };
    // With one argument, index 0 is the only valid one. The index 99999999999 does not fit in 32
    // bits and must still be reported as out of range instead of wrapping to a small number. An
    // unknown format letter has its own message.
    const Case cases[] = {
        {"{0", bad}, {"{", bad}, {"}", bad}, {"{a}", bad}, {"{0,}", bad}, {"{0:x{y}", bad},
        {"{1}", index}, {"{99999999999}", index},
        {"{0:Q}", "FormatException: Format specifier was invalid."},
    };
    zx::Ref<zx::Object> args[] = {zx::Box(int32_t(1))};
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { zx::FormatComposite(zx::Utf8ToUtf16(c.format), args, 1); }), c.error) << c.format;
    // The braced list selects the other overload, which has to make the same null check.
    EXPECT_EQ(ErrorOf([] { zx::Format(zx::Ref<zx::String>(), {}); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: format");
}
