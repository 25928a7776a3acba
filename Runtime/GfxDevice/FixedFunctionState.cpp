// FixedFunctionState: the key's orderings.
#include "Runtime/GfxDevice/FixedFunctionState.h"

#include <tuple>

namespace
{
// The per-unit part of the orderings: units below texUnitCount only (equal counts assumed).
int CompareFfpUnits(const FfpState& a, const FfpState& b)
{
    // The bound of 8 keeps the index inside the arrays, since texUnitCount is a byte and could
    // hold more. The first unit that differs decides.
    for (int i = 0; i < a.texUnitCount && i < 8; ++i)
    {
        const auto l = std::make_tuple(a.texGenModes[i], a.colorCombiners[i], a.alphaCombiners[i]);
        const auto r = std::make_tuple(b.texGenModes[i], b.colorCombiners[i], b.alphaCombiners[i]);
        if (l < r)
            return -1;
        if (r < l)
            return 1;
    }
    return 0;
}
} // namespace

namespace ffp
{
bool VertexStateCompare::operator()(const FfpState& a, const FfpState& b) const
{
    // Tuples compare from left to right, so a later field matters just when the earlier ones are
    // equal. Because texUnitCount is among them, CompareFfpUnits is reached with equal counts, as
    // it requires. alphaTest is left out: states differing in it alone are equivalent here.
    const auto l = std::make_tuple(a.lightTypes, a.texCoordFlags, a.cubeUnits, a.texUnitCount, a.lightCount,
                                   a.fogMode, a.flags);
    const auto r = std::make_tuple(b.lightTypes, b.texCoordFlags, b.cubeUnits, b.texUnitCount, b.lightCount,
                                   b.fogMode, b.flags);
    if (l != r)
        return l < r;
    return CompareFfpUnits(a, b) < 0;
}

bool FragmentStateCompare::operator()(const FfpState& a, const FfpState& b) const
{
    // Lights, texture coordinate flags and the general flags are left out, so states that differ
    // in those alone count as one fragment key.
    const auto l = std::make_tuple(a.cubeUnits, a.texUnitCount, a.fogMode, a.alphaTest);
    const auto r = std::make_tuple(b.cubeUnits, b.texUnitCount, b.fogMode, b.alphaTest);
    if (l != r)
        return l < r;
    return CompareFfpUnits(a, b) < 0;
}

bool FullStateCompare::operator()(const FfpState& a, const FfpState& b) const
{
    // Both field sets together: a difference in alphaTest or in the lights separates two keys
    // here.
    const auto l = std::make_tuple(a.lightTypes, a.texCoordFlags, a.cubeUnits, a.texUnitCount, a.lightCount,
                                   a.fogMode, a.alphaTest, a.flags);
    const auto r = std::make_tuple(b.lightTypes, b.texCoordFlags, b.cubeUnits, b.texUnitCount, b.lightCount,
                                   b.fogMode, b.alphaTest, b.flags);
    if (l != r)
        return l < r;
    return CompareFfpUnits(a, b) < 0;
}
} // namespace ffp
