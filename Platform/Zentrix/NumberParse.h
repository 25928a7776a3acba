// Number parsing with the class library's TryParse rules in the invariant culture: failure is a false result,
// never an exception. Int32: optional white space around, an optional leading sign, decimal digits, no
// overflow. Single: the same plus thousands separators "," before the point, a decimal point ".", an exponent
// ("e" or "E", optional sign, digits) and the symbols "Infinity", "-Infinity" and "NaN"; out of range fails.
#pragma once

#include <cstdint>
#include <string_view>

namespace zx
{
bool TryParseInt32(std::u16string_view text, int32_t& result);
bool TryParseSingle(std::u16string_view text, float& result);
} // namespace zx
