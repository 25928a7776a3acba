// The class library's default string comparison: the one sorting uses when given no comparer.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/String.h"

namespace zx
{
// As this runtime defines it: null first; letters compared ignoring ASCII case, other code units by value, a
// prefix before the longer text; texts equal but for case order at their first case difference, lower case
// first ("apple" < "Apple" < "apples"). Negative, 0 or positive. Everything else in the runtime compares
// ordinally.
int32_t CompareStringsDefault(const Ref<String>& a, const Ref<String>& b);
} // namespace zx
