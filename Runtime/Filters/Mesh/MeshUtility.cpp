// MeshUtility: welding through a position hash, normals, and the strip conversions.
#include "Runtime/Filters/Mesh/MeshUtility.h"

#include <cmath>
#include <cstring>

#include "Platform/TriStrip/TriStripper.h"

namespace
{
// Welds vertices through a chained hash table, sums face normals into vertex normals and converts
// between strips and triangle lists. Both weld forms run the same loop, which packs the surviving
// vertices to the front of their arrays as it goes. Counting and all Destripify forms share one
// strip walk, so the count always matches what gets written. Stripify hands its work to the
// tristrip library and accepts only a single strip.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

uint32_t WeldHash(const Vector3f& p, uint32_t mask)
{
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    // Only the low bits survive the mask, so the higher bits are folded down first; the mask must
    // be a power of two minus one.
    return (h ^ (h >> 12) ^ (h >> 22)) & mask;
}

bool SameWeldVertex(const Vector3f& a, const Vector3f& b, const BoneInfluence* wa, const BoneInfluence* wb)
{
    if (a.x != b.x || a.y != b.y || a.z != b.z)
        return false;
    // Both weight pointers are null or neither is, so testing one is enough.
    if (wa == nullptr)
        return true;
    if (std::fabs(wa->weight[0] - wb->weight[0]) >= 0.000001f)
        return false;
    for (int i = 0; i < 4; ++i)
        if (wa->boneIndex[i] != wb->boneIndex[i])
            return false;
    return true;
}

template<class Out>
void DestripInto(const uint16_t* s, int length, Out emit)
{
    for (int j = 0; j + 2 < length; ++j)
    {
        // For the strip 0 1 2 3 this gives (0, 1, 2) and then, at the odd position, (2, 1, 3).
        // Degenerate triples still advance the position, so the winding of later triangles stays
        // right. Fewer than three indices give nothing.
        const uint16_t a = s[j], b = s[j + 1], c = s[j + 2];
        if (a == b || b == c || a == c)
            continue;
        if (j & 1)
            emit(b, a, c);
        else
            emit(a, b, c);
    }
}
} // namespace

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& weights,
                     dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const size_t n = positions.size();
    const bool withWeights = !weights.empty() && weights.size() == n;
    size_t buckets = 1;
    // Rounds up to a power of two so that the mask works: 5 vertices get 8 buckets and mask 7, and
    // none still get one bucket.
    while (buckets < n)
        buckets <<= 1;
    const uint32_t mask = uint32_t(buckets - 1);
    std::vector<int> heads(buckets, -1);
    // Both the bucket heads and the chain links hold new indices, which point into the packed
    // front part of the arrays.
    std::vector<int> next(n, -1);
    remap.clear();
    remap.resize_initialized(n);
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f p = positions[i];
        const uint32_t bucket = WeldHash(p, mask);
        int match = -1;
        for (int k = heads[bucket]; k != -1; k = next[size_t(k)])
            if (SameWeldVertex(positions[size_t(k)], p, withWeights ? &weights[size_t(k)] : nullptr,
                               withWeights ? &weights[i] : nullptr))
            {
                match = k;
                break;
            }
        if (match != -1)
        {
            remap[i] = uint16_t(match);
            continue;
        }
        const BoneInfluence w = withWeights ? weights[i] : BoneInfluence();
        // The write position never passes the read position, so no vertex is overwritten before it
        // has been read.
        positions[kept] = p;
        if (withWeights)
            weights[kept] = w;
        remap[i] = uint16_t(kept);
        next[kept] = heads[bucket];
        heads[bucket] = int(kept);
        ++kept;
    }
    // When nothing merged, each vertex was written back onto itself, and remap is the identity.
    if (kept == n)
        return false;
    positions.resize_uninitialized(kept);
    if (withWeights)
        weights.resize_uninitialized(kept);
    // Positions A, B, A keep two vertices with remap 0, 1, 0, so the indices 0 1 2 become 0 1 0.
    // An index past the original vertices is left as it is.
    for (uint16_t& index : indices)
        if (index < n)
            index = remap[index];
    return true;
}

bool WeldVertexArray(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                     dynamic_array<uint16_t>& remap)
{
    // An empty weight array makes the full form compare positions only.
    dynamic_array<BoneInfluence> none;
    return WeldVertexArray(positions, none, indices, remap);
}

void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, int vertexCount,
                      int triangleCount, StrideIterator<Vector3f> normals)
{
    for (int v = 0; v < vertexCount; ++v)
        normals[size_t(v)] = Vector3f(0, 0, 0);
    for (int t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles[t * 3], i1 = triangles[t * 3 + 1], i2 = triangles[t * 3 + 2];
        // A triangle with any index out of range contributes to none of its vertices.
        if (i0 >= uint32_t(vertexCount) || i1 >= uint32_t(vertexCount) || i2 >= uint32_t(vertexCount))
            continue;
        const Vector3f p0 = positions[i0];
        // The cross product's length is twice the triangle's area, so adding it without
        // normalising is what weights the result by area.
        const Vector3f face = Cross(positions[i1] - p0, positions[i2] - p0);
        normals[i0] = normals[i0] + face;
        normals[i1] = normals[i1] + face;
        normals[i2] = normals[i2] + face;
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        const float sqr = SqrMagnitude(normals[size_t(v)]);
        // Sums of zero, from unused vertices or cancelling faces, are left alone to avoid dividing
        // by zero.
        if (sqr > 0.0f)
            normals[size_t(v)] = normals[size_t(v)] * (1.0f / std::sqrt(sqr));
    }
}

int CountTrianglesInStrip(const uint16_t* strip, int length)
{
    int count = 0;
    DestripInto(strip, length, [&](uint16_t, uint16_t, uint16_t) { ++count; });
    return count;
}

void Destripify(const uint16_t* strip, int length, std::vector<uint32_t>& triangles)
{
    // Triangles are appended after what the vector already holds, so the reservation includes its
    // current size.
    triangles.reserve(triangles.size() + size_t(CountTrianglesInStrip(strip, length)) * 3);
    DestripInto(strip, length, [&](uint16_t a, uint16_t b, uint16_t c) {
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    });
}

void Destripify(const uint16_t* strip, int length, uint16_t* triangles)
{
    DestripInto(strip, length, [&](uint16_t a, uint16_t b, uint16_t c) {
        *triangles++ = a;
        *triangles++ = b;
        *triangles++ = c;
    });
}

void Destripify(const uint16_t* strip, int length, uint32_t* triangles)
{
    DestripInto(strip, length, [&](uint16_t a, uint16_t b, uint16_t c) {
        *triangles++ = a;
        *triangles++ = b;
        *triangles++ = c;
    });
}

bool Stripify(const uint32_t* triangles, int indexCount, std::vector<uint32_t>& strip)
{
    strip.clear();
    if (indexCount <= 0 || triangles == nullptr)
        return false;
    tristrip::Striper striper;
    // The integer division drops an incomplete last triangle: 7 indices are passed on as 2
    // triangles.
    if (!striper.Init(triangles, unsigned(indexCount / 3)))
        return false;
    tristrip::StripResult result;
    if (!striper.Compute(result) || result.strips.size() != 1)
        return false;
    strip = result.strips[0];
    return true;
}
