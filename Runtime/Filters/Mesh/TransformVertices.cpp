// TransformVertices: the reference strided and sprite transforms.
#include "Runtime/Filters/Mesh/TransformVertices.h"

#include <cstring>

namespace
{
// Writes vertices one after another through a single output cursor, which Write advances by the
// bytes it copies. Both public functions emit channels in the order position, normal, colour,
// first and second texture coordinates, tangent, leaving no gap for an absent one, and return the
// final cursor so a caller can append. Neither knows the size of the destination, so the caller
// must provide room for the full output.
void Write(uint8_t*& dst, const void* src, size_t bytes)
{
    std::memcpy(dst, src, bytes);
    dst += bytes;
}

void TransformOne(const Matrix4x4f& m, const uint8_t* src, uint8_t*& dst, bool point)
{
    // Copying through a local vector allows sources at any alignment.
    Vector3f v;
    std::memcpy(&v, src, sizeof(v));
    const Vector3f r = point ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
    Write(dst, &r, sizeof(r));
}
} // namespace

uint8_t* TransformVerticesStridedARM(StrideIterator position, StrideIterator normal, StrideIterator color,
                                     StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* dst,
                                     const Matrix4x4f& matrix, unsigned vertexCount, bool)
{
    // With all channels present a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes; with position
    // and uv0 alone it takes 20.
    for (unsigned v = 0; v < vertexCount; ++v)
    {
        if (position.data != nullptr)
            TransformOne(matrix, position.data + size_t(v) * position.stride, dst, true);
        if (normal.data != nullptr)
            TransformOne(matrix, normal.data + size_t(v) * normal.stride, dst, false);
        if (color.data != nullptr)
            Write(dst, color.data + size_t(v) * color.stride, 4);
        if (uv0.data != nullptr)
            Write(dst, uv0.data + size_t(v) * uv0.stride, 8);
        if (uv1.data != nullptr)
            Write(dst, uv1.data + size_t(v) * uv1.stride, 8);
        if (tangent.data != nullptr)
        {
            const uint8_t* t = tangent.data + size_t(v) * tangent.stride;
            TransformOne(matrix, t, dst, false);
            // The fourth tangent component follows the three transformed floats and is copied
            // unchanged.
            Write(dst, t + 12, 4);
        }
    }
    return dst;
}

uint8_t* TransformSpriteVerticesNEON(uint8_t* dst, const Matrix4x4f& matrix, size_t srcBytes,
                                     const SpriteVertex* spriteVertices, const ColorRGBA32& color, bool hasNormal,
                                     bool hasTangent)
{
    // An incomplete vertex at the end is ignored: 50 bytes give 2 vertices of 20.
    const size_t count = srcBytes / sizeof(SpriteVertex);
    const float zero[4] = {0, 0, 0, 0};
    for (size_t v = 0; v < count; ++v)
    {
        TransformOne(matrix, reinterpret_cast<const uint8_t*>(spriteVertices[v].pos), dst, true);
        if (hasNormal)
            Write(dst, zero, 12);
        Write(dst, &color, 4);
        Write(dst, spriteVertices[v].uv, 8);
        if (hasTangent)
            Write(dst, zero, 16);
    }
    return dst;
}
