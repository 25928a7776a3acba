// TerrainIndexGenerator: the triangle lists of the edge masks (slivers, corners, interior) and the cache
// of their strips.
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include <vector>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Platform/TriStrip/TriStripper.h"
#include "Runtime/Filters/Mesh/MeshUtility.h"

namespace
{
// A triangle list never exceeds this many indices.
const int kMaxListIndices = 1734;

// The built flag is separate from the count because a failed strip is cached too: it has count 0
// with built set, and is not tried again until FreeStrips resets the slot.
struct StripEntry
{
    unsigned count = 0;
    uint16_t* indices = nullptr;
    bool built = false;
};

// One slot for each value of the four edge bits, indexed by the mask itself.
StripEntry s_Strips[16];

void FreeStrips()
{
    for (StripEntry& entry : s_Strips)
    {
        delete[] entry.indices;
        // Resetting the slot after the delete clears the built flag and the pointer, so a later
        // request builds the strip anew. Pointers handed out earlier are dead from here on.
        entry = StripEntry();
    }
}

void InitStrips()
{
    FreeStrips();
}

RegisterRuntimeInitializeAndCleanup s_TerrainStripCallbacks(&InitStrips, &FreeStrips);

struct V
{
    int x, z;
};

class ListBuilder
{
public:
    explicit ListBuilder(uint32_t* out) : m_Out(out) {}
    void Tri(V a, V b, V c)
    {
        // A triangle that does not fit is dropped whole, which keeps the count a multiple of
        // three. The longest list is mask 15, with nothing stitched: 16 x 16 cells x 2 triangles x
        // 3 = 1536 indices, under the limit.
        if (m_Count + 3 > unsigned(kMaxListIndices))
            return;
        // Vertices are numbered with z running fastest, 17 to a column: (1, 2) becomes 19 and the
        // last one, (16, 16), becomes 288, so the values fit the 16-bit strip.
        m_Out[m_Count++] = uint32_t(a.x * 17 + a.z);
        m_Out[m_Count++] = uint32_t(b.x * 17 + b.z);
        m_Out[m_Count++] = uint32_t(c.x * 17 + c.z);
    }
    unsigned Count() const { return m_Count; }

private:
    uint32_t* m_Out;
    unsigned m_Count = 0;
};

// Fills the one-cell band along a stitched edge. Each step covers two cells with three triangles,
// and the border is touched only at even positions, where the coarser neighbour has vertices too.
// For edge 0 and c = 2 the middle triangle runs from (0, 2) to (0, 4), leaving out (0, 3), which
// would otherwise open a crack.
void AddSlivers(ListBuilder& list, int edge)
{
    // The steps cover positions 2 to 14; the two cells at either end belong to the corner tables,
    // since their shape depends on the adjoining edge as well.
    for (int c = 2; c <= 12; c += 2)
    {
        switch (edge)
        {
        case 0:
            list.Tri({1, c}, {0, c}, {1, c + 1});
            list.Tri({0, c}, {0, c + 2}, {1, c + 1});
            list.Tri({0, c + 2}, {1, c + 2}, {1, c + 1});
            break;
        case 1:
            list.Tri({15, c}, {15, c + 1}, {16, c});
            list.Tri({16, c}, {15, c + 1}, {16, c + 2});
            list.Tri({16, c + 2}, {15, c + 1}, {15, c + 2});
            break;
        case 2:
            list.Tri({c, 16}, {c + 1, 15}, {c, 15});
            list.Tri({c + 1, 15}, {c, 16}, {c + 2, 16});
            list.Tri({c + 2, 16}, {c + 2, 15}, {c + 1, 15});
            break;
        default:
            list.Tri({c, 0}, {c, 1}, {c + 1, 1});
            list.Tri({c + 1, 1}, {c + 2, 0}, {c, 0});
            list.Tri({c + 2, 0}, {c + 1, 1}, {c + 2, 1});
            break;
        }
    }
}

// One corner: both edges stitched, only the second, only the first.
struct CornerTable
{
    int firstEdge, secondEdge;
    int both[4][3][2];
    int onlySecond[3][3][2];
    int onlyFirst[3][3][2];
};

// Entries are {x, z} pairs. The triangles turn the same way as those of the interior cells, and
// any new entry must do so too or it will face the wrong way.
const CornerTable kCorners[4] = {
    {0, 2,
     {{{0, 14}, {1, 15}, {1, 14}}, {{1, 15}, {2, 16}, {2, 15}}, {{0, 16}, {1, 15}, {0, 14}}, {{2, 16}, {1, 15}, {0, 16}}},
     {{{0, 16}, {1, 15}, {0, 15}}, {{1, 15}, {2, 16}, {2, 15}}, {{2, 16}, {1, 15}, {0, 16}}},
     {{{1, 15}, {1, 14}, {0, 14}}, {{0, 16}, {1, 15}, {0, 14}}, {{1, 15}, {0, 16}, {1, 16}}}},
    {1, 2,
     {{{15, 15}, {16, 14}, {15, 14}},
      {{14, 16}, {15, 15}, {14, 15}},
      {{15, 15}, {16, 16}, {16, 14}},
      {{15, 15}, {14, 16}, {16, 16}}},
     {{{15, 15}, {16, 16}, {16, 15}}, {{14, 16}, {15, 15}, {14, 15}}, {{15, 15}, {14, 16}, {16, 16}}},
     {{{15, 14}, {15, 15}, {16, 14}}, {{15, 15}, {16, 16}, {16, 14}}, {{16, 16}, {15, 15}, {15, 16}}}},
    {0, 3,
     {{{1, 1}, {0, 2}, {1, 2}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {0, 0}, {0, 2}}, {{1, 1}, {2, 0}, {0, 0}}},
     {{{1, 1}, {0, 0}, {0, 1}}, {{2, 0}, {1, 1}, {2, 1}}, {{1, 1}, {2, 0}, {0, 0}}},
     {{{1, 2}, {1, 1}, {0, 2}}, {{1, 1}, {0, 0}, {0, 2}}, {{0, 0}, {1, 1}, {1, 0}}}},
    {1, 3,
     {{{16, 2}, {15, 1}, {15, 2}}, {{15, 1}, {14, 0}, {14, 1}}, {{16, 0}, {15, 1}, {16, 2}}, {{14, 0}, {15, 1}, {16, 0}}},
     {{{16, 0}, {15, 1}, {16, 1}}, {{15, 1}, {14, 0}, {14, 1}}, {{14, 0}, {15, 1}, {16, 0}}},
     {{{15, 1}, {15, 2}, {16, 2}}, {{16, 0}, {15, 1}, {16, 2}}, {{15, 1}, {16, 0}, {15, 0}}}},
};

void AddTriangles(ListBuilder& list, const int (*tris)[3][2], int count)
{
    for (int t = 0; t < count; ++t)
        list.Tri({tris[t][0][0], tris[t][0][1]}, {tris[t][1][0], tris[t][1][1]}, {tris[t][2][0], tris[t][2][1]});
}

// One strip for the list. The stripper kit may hand back several strips; they are joined with
// degenerate triangles (a repeated vertex, and one more when the next strip would start at an odd
// position), which keeps every triangle's winding.
bool StripifyJoined(const uint32_t* list, unsigned count, std::vector<uint32_t>& strip)
{
    if (Stripify(list, int(count), strip))
        return true;
    // The first attempt may have left partial output, and the join below takes a non-empty strip
    // to mean that a part was already added.
    strip.clear();
    tristrip::Striper striper;
    tristrip::StripResult result;
    if (!striper.Init(list, count / 3) || !striper.Compute(result))
        return false;
    for (const std::vector<uint32_t>& part : result.strips)
    {
        if (part.empty())
            continue;
        if (!strip.empty())
        {
            // Winding alternates along a strip, so each part must begin at an even position. After
            // 5 indices, the last one twice and the next first one make 8; after 6, one of each
            // also makes 8.
            const bool oddStart = strip.size() % 2 != 0;
            strip.push_back(strip.back());
            if (oddStart)
                strip.push_back(strip.back());
            strip.push_back(part.front());
        }
        strip.insert(strip.end(), part.begin(), part.end());
    }
    return !strip.empty();
}

// The mask is inverted here: a set bit means the neighbour has the same detail and the edge stays
// regular.
bool Stitched(int mask, int edge)
{
    return (mask & (1 << edge)) == 0;
}
} // namespace

namespace TerrainIndexGenerator
{
uint32_t* GetIndexBuffer(int edgeMask, unsigned& count)
{
    uint32_t* out = new uint32_t[kMaxListIndices];
    ListBuilder list(out);
    for (int edge = 0; edge < 4; ++edge)
        if (Stitched(edgeMask, edge))
            AddSlivers(list, edge);
    for (const CornerTable& corner : kCorners)
    {
        const bool first = Stitched(edgeMask, corner.firstEdge), second = Stitched(edgeMask, corner.secondEdge);
        if (first && second)
            AddTriangles(list, corner.both, 4);
        else if (second)
            AddTriangles(list, corner.onlySecond, 3);
        else if (first)
            AddTriangles(list, corner.onlyFirst, 3);
    }
    // Each stitched edge takes one row or column of cells from the regular grid, as the slivers
    // and corners fill it. With mask 14 only x = 0 is stitched: 15 x 16 cells give 480 triangles,
    // 6 steps of slivers 18 and two corners 6, so 504 triangles or 1512 indices.
    const int x0 = Stitched(edgeMask, 0) ? 1 : 0, x1 = Stitched(edgeMask, 1) ? 15 : 16;
    const int z0 = Stitched(edgeMask, 3) ? 1 : 0, z1 = Stitched(edgeMask, 2) ? 15 : 16;
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
        {
            list.Tri({x, z}, {x, z + 1}, {x + 1, z + 1});
            list.Tri({x, z}, {x + 1, z + 1}, {x + 1, z});
        }
    count = list.Count();
    return out;
}

const uint16_t* GetOptimizedIndexStrip(int edgeMask, unsigned& count)
{
    // Higher bits are cut off so the slot stays in range; the list below is built from the same
    // reduced mask.
    StripEntry& entry = s_Strips[edgeMask & 15];
    if (!entry.built)
    {
        unsigned listCount = 0;
        uint32_t* list = GetIndexBuffer(edgeMask & 15, listCount);
        std::vector<uint32_t> strip;
        if (!StripifyJoined(list, listCount, strip))
            strip.clear();
        delete[] list;
        // The extra element is not counted; a failed strip still gets an allocation, and callers
        // must go by the count.
        entry.indices = new uint16_t[strip.size() + 1];
        for (size_t i = 0; i < strip.size(); ++i)
            entry.indices[i] = uint16_t(strip[i]);
        entry.count = unsigned(strip.size());
        entry.built = true;
    }
    count = entry.count;
    return entry.indices;
}

void ClearCache()
{
    FreeStrips();
}
} // namespace TerrainIndexGenerator
