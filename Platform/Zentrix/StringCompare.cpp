// The default string comparison.
#include "Platform/Zentrix/StringCompare.h"

#include <algorithm>
#include <string_view>

namespace zx
{
// Orders two strings in one pass that compares folded characters and remembers the first case
// difference, which decides only when the folded texts and the lengths are equal.
int32_t CompareStringsDefault(const Ref<String>& a, const Ref<String>& b)
{
    if (a.GetObject() == b.GetObject())
        return 0;
    if (a.IsNull())
        return -1;
    if (b.IsNull())
        return 1;
    const std::u16string_view x = a.Get()->View();
    const std::u16string_view y = b.Get()->View();
    // Folding to lower case puts "a" before "B" (97 < 98), though B's own code, 66, is smaller.
    // Non-ASCII letters stay unfolded.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    const size_t n = std::min(x.size(), y.size());
    int32_t caseOrder = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t fx = fold(x[i]);
        const char16_t fy = fold(y[i]);
        if (fx != fy)
            return fx < fy ? -1 : 1;
        // Lower case sorts first among texts that differ only in case.
        if (caseOrder == 0 && x[i] != y[i])
            caseOrder = x[i] > y[i] ? -1 : 1;
    }
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return caseOrder;
}
} // namespace zx
