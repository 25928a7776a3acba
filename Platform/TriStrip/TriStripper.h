// TriStripper: the triangle-strip kit the engine turns triangle lists into strips with: face count and
// 32-bit indices in; strips (each a run of indices whose triangles alternate in winding) out.
// Our own greedy stripper: each strip starts at the unused face with the fewest unused neighbours, in
// whichever of its three rotations reaches furthest, and grows across shared edges while the winding
// allows.
#pragma once

#include <cstdint>
#include <vector>

namespace tristrip
{
struct StripResult
{
    std::vector<std::vector<uint32_t>> strips;
    size_t GetStripCount() const { return strips.size(); }
};

class Striper
{
public:
    // False for no faces or no indices.
    bool Init(const uint32_t* indices, unsigned faceCount);
    // False before a successful Init.
    bool Compute(StripResult& result);

private:
    std::vector<uint32_t> m_Indices;
    unsigned m_FaceCount = 0;
};
} // namespace tristrip
