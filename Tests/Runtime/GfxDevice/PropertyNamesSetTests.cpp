// What a pass's set of property names answers: each noted name, no other, and no built-in one.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
TEST(PropertyNamesLookup, ContainsTheNotedNamesOnly)
{
    PropertyNamesSet names;
    EXPECT_FALSE(names.Contains(5)) << "empty";
    const int builtin = Tintforge::FastPropertyName("_Time").index;
    names.Add(5, 16);
    names.Add(-1, 4);
    names.Add(builtin, 16);
    const struct
    {
        int name;
        bool contained;
    } cases[] = {{5, true}, {-1, true}, {6, false}, {4, false}, {builtin, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.contained, names.Contains(c.name)) << c.name;
    EXPECT_EQ((std::set<int>{-1, 5}), names.GetNames());
}
} // namespace
