// String comparisons, conversions, formatting and version numbers.
#include "Runtime/Utilities/StringUtility.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
// Compares, converts and formats C strings and std::strings without locking or shared mutable
// state. The small digit helpers do no validation, so the hex and version functions built on them
// rely on well-formed text. Formatting goes through a stack buffer of the size below, which bounds
// the length of a VFormat result. GetNumericVersion packs a version text into decimal digits of
// four bits each, so versions can be compared as integers.
constexpr int kFormatBufferSize = 10240;

// 'A' is 65 and 'a' is 97, so subtracting 55 or 87 gives 10 for both.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 55;
    return c - 87;
}

int DigitValue(char c)
{
    return c - '0';
}

// The release letter's code in the numeric version.
uint32_t ReleaseLetterCode(char letter)
{
    // 'f' and 'r' share a code, so versions that differ only in that letter compare equal.
    switch (ToLower(letter))
    {
        case 'd': return 2;
        case 'a': return 4;
        case 'b': return 6;
        case 'f': return 8;
        case 'r': return 8;
        case 'p': return 10;
        default: return 0;
    }
}

// The last decimal digit without its sign. The result is 0 to 9 and fits in four bits, so a field
// cannot spill into its neighbour.
uint32_t Units(int value)
{
    const int units = value % 10;
    return static_cast<uint32_t>(units < 0 ? -units : units);
}
} // namespace

bool BeginsWith(const char* text, const char* prefix)
{
    // An empty prefix matches any text, and a text shorter than the prefix differs at its
    // terminator.
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Both sides are lowered before comparing, and the signed difference places bytes above
        // 127 before ASCII.
        const char ca = ToLower(*a), cb = ToLower(*b);
        if (ca != cb || ca == '\0')
            return static_cast<signed char>(ca) - static_cast<signed char>(cb);
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b || *a == '\0')
            return static_cast<signed char>(*a) - static_cast<signed char>(*b);
    }
}

int StringToInt(const char* text)
{
    return atoi(text);
}

std::string IntToString(int value)
{
    // The longest value, "-2147483648", needs 12 bytes with its terminator.
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "%i", value);
    return buffer;
}

float SimpleStringToFloat(const char* text, int* used)
{
    const char* p = text;
    bool negative = false;
    // Takes a sign, digits and a fraction but no exponent: "-2.5e3" gives -2.5 with used set to 4.
    // Leading spaces are not skipped, so such a text gives 0 with used 0.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + DigitValue(*p++);
    if (*p == '.')
    {
        ++p;
        double factor = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += DigitValue(*p++) * factor;
            factor *= 0.1;
        }
    }
    if (used)
        *used = static_cast<int>(p - text);
    // Narrowing a double beyond the float range is undefined; such texts read as infinite.
    if (value > static_cast<double>(FLT_MAX))
        value = static_cast<double>(std::numeric_limits<float>::infinity());
    const float result = static_cast<float>(value);
    return negative ? -result : result;
}

int VFormatBuffer(char* buffer, int size, const char* format, va_list args)
{
    return vsnprintf(buffer, static_cast<size_t>(size), format, args);
}

std::string VFormat(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    // vsnprintf returns the full length even when it cuts the text, so longer results are limited
    // to the 10239 characters actually stored.
    return std::string(buffer, written < kFormatBufferSize ? static_cast<size_t>(written) : kFormatBufferSize - 1);
}

void HexStringToBytes(const char* text, size_t count, void* bytes)
{
    unsigned char* out = static_cast<unsigned char*>(bytes);
    // Reads two characters per byte, high digit first, so text must hold 2 * count characters:
    // "4f" becomes 0x4F.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>((HexDigitValue(text[2 * i]) << 4) | (HexDigitValue(text[2 * i + 1]) & 0xF));
}

// Writes exactly 2 * count characters and no terminator; the string overload sizes its text to
// match.
void BytesToHexString(const void* bytes, size_t count, char* text)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        text[2 * i] = kDigits[in[i] >> 4];
        text[2 * i + 1] = kDigits[in[i] & 0xF];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string text(count * 2, '\0');
    BytesToHexString(bytes, count, text.data());
    return text;
}

std::string Append(const std::string& a, const std::string& b)
{
    std::string result;
    result.reserve(a.size() + b.size());
    result += a;
    result += b;
    return result;
}

uint32_t GetNumericVersion(const char* text)
{
    if (!text || !*text)
        return 0;
    const char* p = text;
    int major = DigitValue(*p++);
    if (*p >= '0' && *p <= '8')
        major = major * 10 + DigitValue(*p++);

    int minor = 0, fix = 0, number = 0;
    // Used when the text has no letter, so "4" gives 0x04008000.
    char letter = 'r';
    bool ended = false;
    // Minor, then fix: a '.' and one digit each; the text may stop right after the dot.
    for (int* field : {&minor, &fix})
    {
        if (ended || *p != '.')
            continue;
        ++p;
        if (!*p)
        {
            ended = true;
            continue;
        }
        *field = DigitValue(*p++);
    }
    if (!ended && *p)
    {
        letter = *p++;
        // At most three digits, as the number has three four-bit places in the result.
        const size_t digits = strnlen(p, 3);
        for (size_t i = 0; i < digits; ++i)
            number = number * 10 + DigitValue(p[i]);
    }
    // Brings a negative major, which a non-digit first character can produce, into 0 to 99.
    const int majorKept = ((major % 100) + 100) % 100;
    // From the top: two digits of major, then minor, fix, letter code and three digits of number.
    // "4.3.1f1" gives 0x04318001.
    return (Units(majorKept / 10) << 28) | (Units(majorKept) << 24) | (Units(minor) << 20) | (Units(fix) << 16) |
           (ReleaseLetterCode(letter) << 12) | (Units(number / 100) << 8) | (Units(number / 10) << 4) | Units(number);
}
