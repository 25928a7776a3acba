// Number and composite formatting.
//
// Numbers go through a decimal digit string {digits, scale, sign} (value = 0.digits x 10^scale):
// first the type's precision (7 or 15 significant digits, correctly rounded), then the format's own
// rounding on that string, half away from zero.
#include "Platform/Zentrix/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"

namespace zx
{
namespace
{
// Turns numbers and boxed objects into text under standard codes such as "F2", custom patterns
// such as "#,##0.0", and composite strings with {index,width:code} items. A number's format is
// tried as a standard code first and as a custom pattern second; if neither accepts it,
// FormatException is thrown. The layout helpers take their Number by value, so each rounds its own
// copy. FormatComposite parses the items and passes each argument to FormatObject, which picks the
// numeric formatter by the boxed class.
const char* const kBadFormatText = "Input string was not in a correct format.";
const char* const kBadSpecifierText = "Format specifier was invalid.";

// 12.5 is held as digits "125" with scale 2, and 0.00125 as the same digits with scale -2.
struct Number
{
    std::string digits; // no trailing zeros; empty for zero
    int scale = 0;
    bool negative = false;
};

void TrimZeros(Number& n)
{
    while (!n.digits.empty() && n.digits.back() == '0')
        n.digits.pop_back();
    // A value rounded away to nothing also loses its sign, so -0.001 under "F2" prints "0.00" and
    // not "-0.00".
    if (n.digits.empty())
    {
        n.scale = 0;
        n.negative = false;
    }
}

Number ToNumber(double value, int precision)
{
    Number n;
    n.negative = std::signbit(value);
    if (value == 0)
    {
        // signbit is true for negative zero, so the sign is dropped here to print it as plain
        // zero.
        n.negative = false;
        return n;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*e", precision - 1, std::fabs(value));
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            n.digits += *p;
    // The printed form has one digit before the point while Number has none, hence the extra one:
    // 0.00125 at 7 digits prints as "1.250000e-03", giving scale -2.
    n.scale = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    TrimZeros(n);
    return n;
}

// Taking the magnitude apart from the sign lets the most negative 64-bit value through. 1200
// becomes digits "12" with scale 4, the scale being set before the zeros are trimmed.
Number ToNumber(uint64_t magnitude, bool negative)
{
    Number n;
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
    n.negative = negative;
    TrimZeros(n);
    return n;
}

// Keeps `position` digits, rounding half away from zero on the digit that follows.
void Round(Number& n, int position)
{
    // A negative position means that a zero stands even where the first dropped digit would be, so
    // nothing can round up: 0.004 to one decimal has scale -2 and position -1, and becomes zero.
    if (position < 0)
    {
        n.digits.clear();
        TrimZeros(n);
        return;
    }
    // There are no digits to drop, and missing ones are read as zeros by DigitAt.
    if (static_cast<size_t>(position) >= n.digits.size())
        return;
    const bool up = n.digits[static_cast<size_t>(position)] >= '5';
    n.digits.resize(static_cast<size_t>(position));
    if (up)
    {
        int i = position - 1;
        // Carries through trailing nines. 9.99 to one decimal keeps "99" and rounds up to "00".
        while (i >= 0 && n.digits[static_cast<size_t>(i)] == '9')
            n.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++n.digits[static_cast<size_t>(i)];
        else
        {
            // The carry ran past the first digit, or no digit was kept at all. A new leading 1
            // moves the point one place: "00" becomes "100" with scale 2, which is 10. In the same
            // way 0.6 to no decimals becomes 1.
            n.digits.insert(n.digits.begin(), '1');
            ++n.scale;
        }
    }
    TrimZeros(n);
}

// Reading zeros outside the stored digits on both sides lets callers print padding without special
// cases: a negative index is a zero between the point and the first digit, one past the end a
// trimmed zero.
char DigitAt(const Number& n, int i)
{
    return i >= 0 && static_cast<size_t>(i) < n.digits.size() ? n.digits[static_cast<size_t>(i)] : '0';
}

std::string Group(const std::string& integer)
{
    std::string out;
    const size_t len = integer.size();
    for (size_t i = 0; i < len; ++i)
    {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one at index 1, with six left, and one at index 4, with three left.
        if (i > 0 && (len - i) % 3 == 0)
            out += ',';
        out += integer[i];
    }
    return out;
}

// Fixed point with `decimals` digits after the point; `grouping` adds thousands separators.
std::string Fixed(Number n, int decimals, bool grouping)
{
    // Round counts from the first digit, not from the point, so the scale is added. 1234.565 with
    // two decimals keeps 4 + 2 digits and becomes 1234.57.
    Round(n, n.scale + decimals);
    std::string integer;
    // Uses the scale after rounding, which a carry may have raised. A scale of zero or less yields
    // no digits, and the "0" below stands in.
    for (int i = 0; i < n.scale; ++i)
        integer += DigitAt(n, i);
    if (integer.empty())
        integer = "0";
    std::string out = n.negative ? "-" : "";
    out += grouping ? Group(integer) : integer;
    if (decimals > 0)
    {
        out += '.';
        // For 0.05, scale -1, this reads index -1 as '0' and then index 0 as '5'.
        for (int i = 0; i < decimals; ++i)
            out += DigitAt(n, n.scale + i);
    }
    return out;
}

// Pads the exponent's digits without counting its sign: 5 gives "+005" with three digits and "+05"
// with two.
std::string Exponent(int exponent, int minDigits, bool plusSign)
{
    std::string digits = std::to_string(std::abs(exponent));
    while (static_cast<int>(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    return (exponent < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

std::string Scientific(Number n, int decimals, char e)
{
    // One digit stands before the point, so one more than the decimals is kept.
    Round(n, decimals + 1);
    std::string out = n.negative ? "-" : "";
    out += DigitAt(n, 0);
    if (decimals > 0)
    {
        out += '.';
        for (int i = 1; i <= decimals; ++i)
            out += DigitAt(n, i);
    }
    // Zero has scale 0, which would give exponent -1, so it is handled apart and prints as
    // "0.00E+000" under "E2".
    return out + e + Exponent(n.digits.empty() ? 0 : n.scale - 1, 3, true);
}

// General: the shortest of fixed and scientific that shows the digits kept.
std::string General(Number n, int precision, char e)
{
    Round(n, precision);
    if (n.digits.empty())
        return "0";
    std::string out = n.negative ? "-" : "";
    // With precision 7, 1234567 has scale 7 and stays fixed, while 10000000 has scale 8 and prints
    // as "1E+07". At the small end 0.0001 has scale -3 and stays fixed, and 0.00001 becomes
    // "1E-05".
    if (n.scale > precision || n.scale < -3)
    {
        out += n.digits[0];
        if (n.digits.size() > 1)
            out += "." + n.digits.substr(1);
        return out + e + Exponent(n.scale - 1, 2, true);
    }
    if (n.scale <= 0)
        out += "0." + std::string(static_cast<size_t>(-n.scale), '0') + n.digits;
    else
    {
        // Runs to the scale and not to the digit count, to restore trimmed zeros: "12" with scale
        // 4 prints as "1200".
        for (int i = 0; i < n.scale; ++i)
            out += DigitAt(n, i);
        if (static_cast<int>(n.digits.size()) > n.scale)
            out += "." + n.digits.substr(static_cast<size_t>(n.scale));
    }
    return out;
}

// Simple custom patterns: optional literal text around [#,0]*[.[0#]*].
bool Custom(const Number& source, std::string_view format, std::string& out)
{
    // The first and last '0' or '#' bound the pattern, and text outside them is copied as it
    // stands. Without such a character this is not a pattern, and the caller throws.
    size_t first = format.find_first_of("0#");
    if (first == std::string_view::npos)
        return false;
    size_t last = format.find_last_of("0#");
    std::string_view body = format.substr(first, last - first + 1);
    const size_t point = body.find('.');
    std::string_view integerPart = body.substr(0, point);
    std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    for (char c : integerPart)
        if (c != '0' && c != '#' && c != ',')
            return false;
    for (char c : fractionPart)
        if (c != '0' && c != '#')
            return false;
    int minInteger = 0;
    bool grouping = false;
    for (char c : integerPart)
    {
        minInteger += c == '0' ? 1 : 0;
        // One comma anywhere in the integer part turns on grouping by threes for the whole number;
        // its position does not matter.
        grouping |= c == ',';
    }
    int minFraction = 0;
    for (char c : fractionPart)
        minFraction += c == '0' ? 1 : 0;
    const int maxFraction = static_cast<int>(fractionPart.size());
    Number n = source;
    // The fraction part's length, '0' and '#' together, is the most decimals shown, so rounding
    // happens there.
    Round(n, n.scale + maxFraction);
    std::string integer;
    for (int i = 0; i < n.scale; ++i)
        integer += DigitAt(n, i);
    // Padding comes before grouping, so 7 under "0,000" prints as "0,007". With no '0' in the
    // integer part nothing is added, and 0.5 under "#.##" prints as ".5".
    while (static_cast<int>(integer.size()) < minInteger)
        integer.insert(integer.begin(), '0');
    std::string fraction;
    for (int i = 0; i < maxFraction; ++i)
        fraction += DigitAt(n, n.scale + i);
    // Drops only the zeros that '#' places allow: 1234.5 under "#,##0.0#" has the fraction "50",
    // of which one digit is required, and prints as "1,234.5".
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0')
        fraction.pop_back();
    out = std::string(format.substr(0, first));
    // The minus goes before the literal prefix, not between it and the digits.
    if (n.negative)
        out = "-" + out;
    out += grouping ? Group(integer) : integer;
    if (!fraction.empty())
        out += "." + fraction;
    out += std::string(format.substr(last + 1));
    return true;
}

// The defaults are what an empty format means: general form with no precision given, marked by -1
// to keep it apart from an explicit 0 as in "F0".
struct FormatCode
{
    char letter = 'G';
    int precision = -1;
};

// Accepts a letter with at most two digits. False means only that the text is not of this shape
// and should be tried as a custom pattern; an unknown letter passes here and is rejected by the
// caller's switch. The result is written only on success.
bool ParseStandard(std::string_view format, FormatCode& code)
{
    if (format.empty())
        return true;
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || format.size() > 3)
        return false;
    int precision = -1;
    if (format.size() > 1)
    {
        precision = 0;
        for (char d : format.substr(1))
        {
            if (d < '0' || d > '9')
                return false;
            precision = precision * 10 + (d - '0');
        }
    }
    code.letter = c;
    code.precision = precision;
    return true;
}

std::string FormatFloating(double value, int typePrecision, std::string_view format, bool isSingle)
{
    // NaN and the infinities have no decimal digits to work on, so they are answered before the
    // format is even parsed.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    FormatCode code;
    if (!ParseStandard(format, code))
    {
        std::string out;
        if (Custom(ToNumber(value, typePrecision), format, out))
            return out;
        Throw<FormatException>(kBadSpecifierText);
    }
    switch (code.letter)
    {
    case 'F': case 'f':
        // Starting from the type's precision hides binary noise: the double nearest 1.005 lies
        // slightly below it, but at 15 digits it reads 1.005 and so prints "1.01" under "F2".
        return Fixed(ToNumber(value, typePrecision), code.precision < 0 ? 2 : code.precision, false);
    case 'N': case 'n':
        return Fixed(ToNumber(value, typePrecision), code.precision < 0 ? 2 : code.precision, true);
    case 'E': case 'e':
        return Scientific(ToNumber(value, typePrecision), code.precision < 0 ? 6 : code.precision, code.letter);
    case 'G': case 'g':
    {
        // The requested precision goes straight into ToNumber, so the value is rounded once to
        // that many digits and not first to 7 or 15. "G0" counts as no precision given.
        const int precision = code.precision <= 0 ? typePrecision : code.precision;
        return General(ToNumber(value, precision), precision, code.letter == 'g' ? 'e' : 'E');
    }
    case 'R': case 'r':
    {
        int precision = typePrecision;
        Number n = ToNumber(value, precision);
        const std::string text = General(n, precision, 'E');
        const double back = std::strtod(text.c_str(), nullptr);
        // Keeps the short text when it parses back to the same value. A single is compared as
        // float, because the text is parsed as a double and need not equal the widened value
        // exactly.
        if (isSingle ? static_cast<float>(back) == static_cast<float>(value) : back == value)
            return text;
        // 9 and 17 significant digits are enough to tell any two singles or doubles apart. One
        // third as a double fails with 15 digits and prints as 0.33333333333333331.
        precision = isSingle ? 9 : 17;
        return General(ToNumber(value, precision), precision, 'E');
    }
    default:
        Throw<FormatException>(kBadSpecifierText);
    }
}
} // namespace

std::string FormatSingle(float value, std::string_view format) { return FormatFloating(value, 7, format, true); }
std::string FormatDouble(double value, std::string_view format) { return FormatFloating(value, 15, format, false); }

static std::string FormatIntegral(uint64_t magnitude, bool negative, uint64_t twosComplement, std::string_view format)
{
    FormatCode code;
    if (!ParseStandard(format, code))
    {
        std::string out;
        if (Custom(ToNumber(magnitude, negative), format, out))
            return out;
        Throw<FormatException>(kBadSpecifierText);
    }
    std::string sign = negative ? "-" : "";
    switch (code.letter)
    {
    case 'G': case 'g': case 'D': case 'd':
    {
        std::string digits = std::to_string(magnitude);
        // The precision counts digits without the sign: -42 under "D5" prints as "-00042".
        while (code.precision > 0 && static_cast<int>(digits.size()) < code.precision)
            digits.insert(digits.begin(), '0');
        return sign + digits;
    }
    case 'F': case 'f':
        return Fixed(ToNumber(magnitude, negative), code.precision < 0 ? 2 : code.precision, false);
    case 'N': case 'n':
        return Fixed(ToNumber(magnitude, negative), code.precision < 0 ? 2 : code.precision, true);
    case 'E': case 'e':
        return Scientific(ToNumber(magnitude, negative), code.precision < 0 ? 6 : code.precision, code.letter);
    case 'X': case 'x':
    {
        char buffer[32];
        // Hex shows the bit pattern, so a negative value gets no minus sign. The case of the
        // letter sets the case of the digits.
        std::snprintf(buffer, sizeof(buffer), code.letter == 'X' ? "%llX" : "%llx",
                      static_cast<unsigned long long>(twosComplement));
        std::string digits = buffer;
        while (code.precision > 0 && static_cast<int>(digits.size()) < code.precision)
            digits.insert(digits.begin(), '0');
        return digits;
    }
    default:
        Throw<FormatException>(kBadSpecifierText);
    }
}

std::string FormatInteger(int64_t value, int bits, std::string_view format)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined for the smallest int64_t too, whose magnitude
    // does not fit the signed type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Cuts the sign-extended value to its own width, so an 8-bit -1 prints as "FF" under "X" and
    // not as sixteen digits. Shifting by 64 is undefined, hence the separate case.
    const uint64_t mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    return FormatIntegral(magnitude, negative, static_cast<uint64_t>(value) & mask, format);
}

std::string FormatUnsigned(uint64_t value, std::string_view format) { return FormatIntegral(value, false, value, format); }

std::string FormatObject(Object* value, std::string_view format)
{
    // A null argument prints as empty text; in a composite item it is still padded to the width.
    if (!value)
        return std::string();
    const CoreClasses& core = Core();
    Class* klass = value->GetClass();
    const void* p = reinterpret_cast<const char*>(value) + kObjectHeaderSize;
    // The argument only supplies the type to read; its value is overwritten by the payload's
    // bytes.
    auto load = [p](auto v) { std::memcpy(&v, p, sizeof(v)); return v; };
    // The format matters only to the numeric classes listed. Other classes fall through to
    // ToString and ignore it, as numbers do when no format is given.
    if (!format.empty())
    {
        if (klass == core.single) return FormatSingle(load(0.0f), format);
        if (klass == core.doubleClass) return FormatDouble(load(0.0), format);
        if (klass == core.int32) return FormatInteger(load(int32_t(0)), 32, format);
        if (klass == core.int64) return FormatInteger(load(int64_t(0)), 64, format);
        if (klass == core.int16) return FormatInteger(load(int16_t(0)), 16, format);
        if (klass == core.sbyte) return FormatInteger(load(int8_t(0)), 8, format);
        if (klass == core.uint32) return FormatUnsigned(load(uint32_t(0)), format);
        if (klass == core.uint64) return FormatUnsigned(load(uint64_t(0)), format);
        if (klass == core.uint16) return FormatUnsigned(load(uint16_t(0)), format);
        if (klass == core.byte) return FormatUnsigned(load(uint8_t(0)), format);
    }
    return ToUtf8(value->ToString());
}

std::string FormatComposite(std::u16string_view format, const Ref<Object>* args, int count)
{
    std::string out;
    std::u16string literal;
    size_t i = 0;
    const size_t n = format.size();
    // Literal text is collected in UTF-16 and converted a run at a time, so a surrogate pair is
    // never split between two conversions.
    auto flush = [&]() { out += Utf16ToUtf8(literal); literal.clear(); };
    while (i < n)
    {
        const char16_t c = format[i++];
        if (c == u'}')
        {
            // "}}" stands for one brace; a single one outside an item is an error.
            if (i < n && format[i] == u'}') { literal += u'}'; ++i; continue; }
            Throw<FormatException>(kBadFormatText);
        }
        if (c != u'{')
        {
            literal += c;
            continue;
        }
        if (i < n && format[i] == u'{') { literal += u'{'; ++i; continue; }
        flush();
        // Index.
        if (i >= n || format[i] < u'0' || format[i] > u'9')
            Throw<FormatException>(kBadFormatText);
        int64_t index = 0;
        // Stops taking digits once the value reaches a million, so a long run of digits cannot
        // overflow.
        while (i < n && format[i] >= u'0' && format[i] <= u'9' && index < 1000000)
            index = index * 10 + (format[i++] - u'0');
        if (i >= n)
            Throw<FormatException>(kBadFormatText);
        // Must come before args is indexed below; the digit check above already rules out a
        // negative index.
        if (index >= count)
            Throw<FormatException>("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        while (i < n && format[i] == u' ') ++i;
        // Alignment.
        int64_t width = 0;
        bool left = false;
        if (i < n && format[i] == u',')
        {
            ++i;
            while (i < n && format[i] == u' ') ++i;
            if (i < n && format[i] == u'-') { left = true; ++i; }
            if (i >= n || format[i] < u'0' || format[i] > u'9')
                Throw<FormatException>(kBadFormatText);
            // Digits left over after the limit are not a closing brace, so an oversized width ends
            // in the format exception below.
            while (i < n && format[i] >= u'0' && format[i] <= u'9' && width < 1000000)
                width = width * 10 + (format[i++] - u'0');
            while (i < n && format[i] == u' ') ++i;
        }
        // Format string.
        std::u16string code;
        if (i < n && format[i] == u':')
        {
            ++i;
            // The code runs to the first closing brace, so it cannot contain a brace of either
            // kind.
            while (i < n && format[i] != u'}')
            {
                if (format[i] == u'{')
                    Throw<FormatException>(kBadFormatText);
                code += format[i++];
            }
        }
        if (i >= n || format[i] != u'}')
            Throw<FormatException>(kBadFormatText);
        ++i;
        std::string text = FormatObject(args[index].GetObject(), Utf16ToUtf8(code));
        // The width counts UTF-16 units as script strings do, not UTF-8 bytes, so accented letters
        // do not shorten the padding. 2.5 under "{0,6:F1}" gets three spaces in front, and with -6
        // three behind.
        const int64_t length = static_cast<int64_t>(Utf8ToUtf16(text).size());
        if (length < width)
        {
            const std::string pad(static_cast<size_t>(width - length), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    flush();
    return out;
}

Ref<String> Format(const Ref<String>& format, std::initializer_list<Ref<Object>> args)
{
    if (format.IsNull())
        ThrowArgumentNull("format");
    return String::FromUtf8(FormatComposite(format->View(), args.begin(), static_cast<int>(args.size())));
}

Ref<String> Format(const Ref<String>& format, const Ref<Array<Ref<Object>>>& args)
{
    if (format.IsNull())
        ThrowArgumentNull("format");
    // Only the array itself must be non-null.
    if (args.IsNull())
        ThrowArgumentNull("args");
    return String::FromUtf8(FormatComposite(format->View(), args->Data(), args->GetLength()));
}

Ref<String> Format(std::string_view format, std::initializer_list<Ref<Object>> args)
{
    return String::FromUtf8(FormatComposite(Utf8ToUtf16(format), args.begin(), static_cast<int>(args.size())));
}

} // namespace zx
