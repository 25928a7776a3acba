// The fixed-function key orderings: which fields order the vertex, fragment and full keys, and which
// texture units take part.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/FixedFunctionState.h"

namespace
{
FfpState Base()
{
    FfpState s;
    std::memset(&s, 0, sizeof(s));
    s.texUnitCount = 2;
    return s;
}

struct Field
{
    const char* name;
    std::function<void(FfpState&)> raise; // makes the key larger in that field
    bool vertex, fragment, full;          // whether each ordering sees it
};

// Raising one field alone orders the key after the base exactly in the orderings that read it.
TEST(FfpKeyOrder, EachOrderingReadsItsOwnFields)
{
    const std::vector<Field> fields = {
        {"lightTypes", [](FfpState& s) { s.lightTypes = 1; }, true, false, true},
        {"texCoordFlags", [](FfpState& s) { s.texCoordFlags = 1; }, true, false, true},
        {"cubeUnits", [](FfpState& s) { s.cubeUnits = 1; }, true, true, true},
        {"texUnitCount", [](FfpState& s) { s.texUnitCount = 3; }, true, true, true},
        {"lightCount", [](FfpState& s) { s.lightCount = 1; }, true, false, true},
        {"fogMode", [](FfpState& s) { s.fogMode = 1; }, true, true, true},
        {"alphaTest", [](FfpState& s) { s.alphaTest = 1; }, false, true, true},
        {"flags", [](FfpState& s) { s.flags = kFfpLighting; }, true, false, true},
        {"unit 0 texgen", [](FfpState& s) { s.texGenModes[0] = 1; }, true, true, true},
        {"unit 1 colour", [](FfpState& s) { s.colorCombiners[1] = 1; }, true, true, true},
        {"unit 1 alpha", [](FfpState& s) { s.alphaCombiners[1] = 1; }, true, true, true},
        {"unit 2, past the count", [](FfpState& s) { s.colorCombiners[2] = 1; }, false, false, false},
    };
    const ffp::VertexStateCompare vertex;
    const ffp::FragmentStateCompare fragment;
    const ffp::FullStateCompare full;
    const FfpState base = Base();
    for (const Field& f : fields)
    {
        FfpState raised = Base();
        f.raise(raised);
        EXPECT_EQ(f.vertex, vertex(base, raised)) << f.name;
        EXPECT_FALSE(vertex(raised, base)) << f.name;
        EXPECT_EQ(f.fragment, fragment(base, raised)) << f.name;
        EXPECT_FALSE(fragment(raised, base)) << f.name;
        EXPECT_EQ(f.full, full(base, raised)) << f.name;
        EXPECT_FALSE(full(raised, base)) << f.name;
    }
    EXPECT_FALSE(vertex(base, base));
    EXPECT_FALSE(fragment(base, base));
    EXPECT_FALSE(full(base, base));
}

// The units are compared in order, the first difference deciding, texgen before the colour and alpha
// combiners; at most eight units count whatever the unit count says.
TEST(FfpKeyOrder, UnitsCompareInOrderAndAtMostEight)
{
    const ffp::FullStateCompare full;
    FfpState a = Base();
    FfpState b = Base();
    a.colorCombiners[0] = 5;
    b.colorCombiners[0] = 4;
    b.colorCombiners[1] = 9; // a later unit does not outweigh an earlier one
    EXPECT_TRUE(full(b, a));
    EXPECT_FALSE(full(a, b));
    a = Base();
    b = Base();
    a.texGenModes[1] = 1;
    b.colorCombiners[1] = 7; // texgen first
    b.alphaCombiners[1] = 7;
    EXPECT_TRUE(full(b, a));
    a = Base();
    b = Base();
    a.colorCombiners[1] = 3;
    b.colorCombiners[1] = 3;
    b.alphaCombiners[1] = 1; // colour equal: alpha decides
    EXPECT_TRUE(full(a, b));
    EXPECT_FALSE(full(b, a));

    // Nine units asked: the eighth counts, nothing past the arrays is read.
    a = Base();
    b = Base();
    a.texUnitCount = b.texUnitCount = 9;
    b.texGenModes[7] = 1;
    EXPECT_TRUE(full(a, b));
    EXPECT_TRUE(ffp::VertexStateCompare()(a, b));
    EXPECT_TRUE(ffp::FragmentStateCompare()(a, b));
    // No units: none are compared.
    a.texUnitCount = b.texUnitCount = 0;
    EXPECT_FALSE(full(a, b));
    EXPECT_FALSE(full(b, a));
}
} // namespace
