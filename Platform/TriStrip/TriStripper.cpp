// TriStripper: greedy strips over a directed-edge table.
#include "Platform/TriStrip/TriStripper.h"

#include <unordered_map>

namespace tristrip
{
namespace
{
uint64_t EdgeKey(uint32_t from, uint32_t to)
{
    return (uint64_t(from) << 32) | to;
}

struct Faces
{
    const std::vector<uint32_t>& indices;
    std::unordered_multimap<uint64_t, unsigned> edges; // directed edge of a face's winding -> face
    std::vector<bool> used;

    explicit Faces(const std::vector<uint32_t>& in) : indices(in), used(in.size() / 3, false)
    {
        for (unsigned f = 0; f < used.size(); ++f)
            for (int e = 0; e < 3; ++e)
                edges.emplace(EdgeKey(in[f * 3 + e], in[f * 3 + (e + 1) % 3]), f);
    }

    // An unused face holding the directed edge from -> to (other than `except`), and its third vertex.
    bool Find(uint32_t from, uint32_t to, const std::vector<bool>& taken, unsigned& face, uint32_t& third) const
    {
        auto range = edges.equal_range(EdgeKey(from, to));
        for (auto it = range.first; it != range.second; ++it)
        {
            if (taken[it->second])
                continue;
            face = it->second;
            const uint32_t* f = &indices[face * 3];
            third = f[0] != from && f[0] != to ? f[0] : (f[1] != from && f[1] != to ? f[1] : f[2]);
            return true;
        }
        return false;
    }

    // Unused faces sharing an edge with the face, in either direction.
    int UnusedNeighbours(unsigned face) const
    {
        int count = 0;
        const uint32_t* f = &indices[face * 3];
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = f[e], b = f[(e + 1) % 3];
            for (uint64_t key : {EdgeKey(a, b), EdgeKey(b, a)})
            {
                auto range = edges.equal_range(key);
                for (auto it = range.first; it != range.second; ++it)
                    count += it->second != face && !used[it->second];
            }
        }
        return count;
    }

    // Grows a strip from the start face in the given rotation; marks faces in `taken`.
    std::vector<uint32_t> Grow(unsigned start, int rotation, std::vector<bool>& taken) const
    {
        const uint32_t* f = &indices[start * 3];
        std::vector<uint32_t> strip = {f[rotation], f[(rotation + 1) % 3], f[(rotation + 2) % 3]};
        taken[start] = true;
        while (true)
        {
            const size_t n = strip.size();
            // The next face is (s[n-2], s[n-1], x) at an even position, (s[n-1], s[n-2], x) at an odd one.
            const bool even = ((n - 2) & 1) == 0;
            const uint32_t from = even ? strip[n - 2] : strip[n - 1];
            const uint32_t to = even ? strip[n - 1] : strip[n - 2];
            unsigned face;
            uint32_t third;
            if (!Find(from, to, taken, face, third))
                break;
            taken[face] = true;
            strip.push_back(third);
        }
        return strip;
    }
};
} // namespace

bool Striper::Init(const uint32_t* indices, unsigned faceCount)
{
    m_Indices.clear();
    m_FaceCount = 0;
    if (indices == nullptr || faceCount == 0)
        return false;
    m_Indices.assign(indices, indices + size_t(faceCount) * 3);
    m_FaceCount = faceCount;
    return true;
}

bool Striper::Compute(StripResult& result)
{
    result.strips.clear();
    if (m_FaceCount == 0)
        return false;
    Faces faces(m_Indices);
    for (unsigned remaining = m_FaceCount; remaining > 0;)
    {
        // Strips start at the unused face with the fewest unused neighbours, so they run from an end.
        unsigned start = m_FaceCount;
        int fewest = 0;
        for (unsigned f = 0; f < m_FaceCount; ++f)
        {
            if (faces.used[f])
                continue;
            const int neighbours = faces.UnusedNeighbours(f);
            if (start == m_FaceCount || neighbours < fewest)
            {
                start = f;
                fewest = neighbours;
            }
        }
        std::vector<uint32_t> best;
        std::vector<bool> bestTaken;
        for (int rotation = 0; rotation < 3; ++rotation)
        {
            std::vector<bool> taken = faces.used;
            std::vector<uint32_t> strip = faces.Grow(start, rotation, taken);
            if (strip.size() > best.size())
            {
                best = std::move(strip);
                bestTaken = std::move(taken);
            }
        }
        faces.used = std::move(bestTaken);
        remaining -= unsigned(best.size() - 2);
        result.strips.push_back(std::move(best));
    }
    return true;
}
} // namespace tristrip
