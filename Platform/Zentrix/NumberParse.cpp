// Int32 and Single parsing that reports failure.
#include "Platform/Zentrix/NumberParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/Zentrix/String.h"

namespace zx
{
namespace
{
// Converts UTF-16 text to an integer or a float and answers false for text it cannot take. Both
// parsers set the result to zero first, so zero is what the caller holds after a failure, and then
// trim white space at both ends. The integer parser adds up digits in 64 bits, while the float
// parser copies accepted characters into a narrow string for std::from_chars and checks the range
// before narrowing.
std::u16string_view TrimWhite(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

bool TryParseInt32(std::u16string_view text, int32_t& result)
{
    result = 0;
    text = TrimWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
    {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t value = 0;
    for (char16_t c : text)
    {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - u'0');
        // Checking after each digit keeps the 64-bit value from overflowing. The limit is one past
        // the maximum so that "-2147483648" gets through; an unsigned "2147483648" also passes
        // here and fails the range check after the loop.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return false;
    result = static_cast<int32_t>(value);
    return true;
}

bool TryParseSingle(std::u16string_view text, float& result)
{
    result = 0.0f;
    text = TrimWhite(text);
    if (text == u"Infinity" || text == u"+Infinity")
    {
        result = std::numeric_limits<float>::infinity();
        return true;
    }
    if (text == u"-Infinity")
    {
        result = -std::numeric_limits<float>::infinity();
        return true;
    }
    if (text == u"NaN")
    {
        result = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    // Checked and copied as ASCII: sign, digits with group separators, point, digits, exponent.
    std::string ascii;
    size_t i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ascii += static_cast<char>(text[i++]);
    // std::from_chars takes a leading minus but not a plus, so the plus is dropped.
    if (!ascii.empty() && ascii[0] == '+')
        ascii.clear();
    size_t digits = 0;
    // A comma counts only after a digit, and group length is not checked: "1,23" gives 123, while
    // ",5" stops here with no digits and fails.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == u',' && digits > 0)); ++i)
        if (text[i] != u',')
        {
            ascii += static_cast<char>(text[i]);
            ++digits;
        }
    if (i < text.size() && text[i] == u'.')
    {
        ascii += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits)
            ascii += static_cast<char>(text[i]);
    }
    // Digits on both sides of the point were counted, so "5." and ".5" pass and "." fails.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E'))
    {
        ascii += 'e';
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ascii += static_cast<char>(text[i++]);
        size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits)
            ascii += static_cast<char>(text[i]);
        if (exponentDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return false;
    // "1e39" fits a double but not a float, so it must fail before the cast.
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return false;
    result = static_cast<float>(value);
    return true;
}
} // namespace zx
