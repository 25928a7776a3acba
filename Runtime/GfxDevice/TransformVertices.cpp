// TransformVertices: the vector routines (one per channel set and pass-through length), the generic
// loop, the choice between them and the sprite routines.
#include "Runtime/GfxDevice/TransformVertices.h"

#include <cmath>
#include <cstring>

namespace
{
// The matrix's four columns, loaded once per run and kept in registers (written out per component so
// nothing round-trips through memory between vertices).
struct Columns
{
    // Indexed column first, then row: c[3] is the translation and c[0] to c[2] are the images of
    // the x, y and z axes.
    float c[4][4];
    explicit Columns(const float* m) { std::memcpy(c, m, sizeof(c)); }

    // Treats the point as having w = 1 and computes no output w, so a projective bottom row would
    // be ignored. The inputs are read into locals first, which lets out overlap p.
    void Point(const float* p, float* out) const
    {
        const float x = p[0], y = p[1], z = p[2];
        out[0] = c[3][0] + c[0][0] * x + c[1][0] * y + c[2][0] * z;
        out[1] = c[3][1] + c[0][1] * x + c[1][1] * y + c[2][1] * z;
        out[2] = c[3][2] + c[0][2] * x + c[1][2] * y + c[2][2] * z;
    }
    // Leaves out c[3], so translation has no effect. The result keeps whatever scale the matrix
    // has; a caller that wants that removed must do it afterwards.
    void Direction(const float* d, float* out) const
    {
        const float x = d[0], y = d[1], z = d[2];
        out[0] = c[0][0] * x + c[1][0] * y + c[2][0] * z;
        out[1] = c[0][1] * x + c[1][1] * y + c[2][1] * z;
        out[2] = c[0][2] * x + c[1][2] * y + c[2][2] * z;
    }
};

// One vertex of a vector routine: position, optional normal (the 12 bytes after the position), k
// pass-through words, optional tangent (xyz transformed, w copied). Every store is exact-size, so
// nothing lands past the vertex's packed size.
template<int K, bool kNormal, bool kTangent>
uint8_t* TransformStrided(const uint8_t* begin, const uint8_t* end, const uint8_t* copy, const float* matrix,
                          uint8_t* out, int stride, const uint8_t* tangent)
{
    // One stride advances all three source pointers, so every channel read here has to lie in the
    // same interleaved stream.
    const Columns m(matrix);
    for (const uint8_t* p = begin; p < end; p += stride, copy += stride, tangent += stride)
    {
        // The whole packed vertex is put together in registers, then stored at its exact size.
        float v[kNormal ? 6 : 3];
        // With kNormal this reads 24 bytes from the position, so the normal must follow it
        // directly; no separate normal pointer reaches this routine.
        std::memcpy(v, p, sizeof(v));
        // Counted in 4-byte words: a normal, K = 3 and a tangent give 3 + 3 + 3 + 4 = 13 words, or
        // 52 bytes per vertex. Pass-through words are only moved with memcpy, so colour bits are
        // never interpreted as floats.
        float packed[3 + (kNormal ? 3 : 0) + K + (kTangent ? 4 : 0)];
        m.Point(v, packed);
        if constexpr (kNormal)
            m.Direction(v + 3, packed + 3);
        constexpr int copyAt = kNormal ? 6 : 3;
        if constexpr (K > 0)
            std::memcpy(packed + copyAt, copy, K * 4);
        if constexpr (kTangent)
        {
            float t[4];
            std::memcpy(t, tangent, 16);
            m.Direction(t, packed + copyAt + K);
            // The w component is carried over unchanged because it is not part of the direction
            // and must not be scaled or rotated.
            packed[copyAt + K + 3] = t[3];
        }
        std::memcpy(out, packed, sizeof(packed));
        // The output advances by the packed size, not the source stride, so source padding and
        // unused channels are dropped.
        out += sizeof(packed);
    }
    return out;
}

template<int K>
uint8_t* s_TransformVertices_Strided_XYZ_NEON(const uint8_t* b, const uint8_t* e, const uint8_t* c, const float* m,
                                              uint8_t* o, int s)
{
    // The position start fills the tangent parameter: the loop advances that pointer but does not
    // read it when kTangent is false.
    return TransformStrided<K, false, false>(b, e, c, m, o, s, b);
}
template<int K>
uint8_t* s_TransformVertices_Strided_XYZN_NEON(const uint8_t* b, const uint8_t* e, const uint8_t* c, const float* m,
                                               uint8_t* o, int s)
{
    return TransformStrided<K, true, false>(b, e, c, m, o, s, b);
}
template<int K>
uint8_t* s_TransformVertices_Strided_XYZNT_NEON(const uint8_t* b, const uint8_t* e, const uint8_t* c,
                                                const float* m, uint8_t* o, int s, const uint8_t* t)
{
    return TransformStrided<K, true, true>(b, e, c, m, o, s, t);
}

template<class T>
const uint8_t* Pointer(const StrideIterator<T>& it)
{
    return it.GetPointer();
}

// Takes the output pointer by reference and moves it past the bytes written, so the order of the
// calls is the packed layout.
void Put(uint8_t*& out, const void* source, size_t bytes)
{
    std::memcpy(out, source, bytes);
    out += bytes;
}
} // namespace

namespace TransformNEON
{
// Entry k must be the instantiation with K = k, since the caller indexes these tables directly
// with copyWords.
const TransformFunc TransformXYZ[6] = {
    &s_TransformVertices_Strided_XYZ_NEON<0>, &s_TransformVertices_Strided_XYZ_NEON<1>,
    &s_TransformVertices_Strided_XYZ_NEON<2>, &s_TransformVertices_Strided_XYZ_NEON<3>,
    &s_TransformVertices_Strided_XYZ_NEON<4>, &s_TransformVertices_Strided_XYZ_NEON<5>};
const TransformFunc TransformXYZN[6] = {
    &s_TransformVertices_Strided_XYZN_NEON<0>, &s_TransformVertices_Strided_XYZN_NEON<1>,
    &s_TransformVertices_Strided_XYZN_NEON<2>, &s_TransformVertices_Strided_XYZN_NEON<3>,
    &s_TransformVertices_Strided_XYZN_NEON<4>, &s_TransformVertices_Strided_XYZN_NEON<5>};
const TransformTangentFunc TransformXYZNT[6] = {
    &s_TransformVertices_Strided_XYZNT_NEON<0>, &s_TransformVertices_Strided_XYZNT_NEON<1>,
    &s_TransformVertices_Strided_XYZNT_NEON<2>, &s_TransformVertices_Strided_XYZNT_NEON<3>,
    &s_TransformVertices_Strided_XYZNT_NEON<4>, &s_TransformVertices_Strided_XYZNT_NEON<5>};
} // namespace TransformNEON

StridedTransformChoice ChooseStridedTransform(bool hasNormal, bool hasColor, bool hasUv0, bool hasUv1, bool hasTangent,
                                              bool multiStream)
{
    // Starts as kGeneric, so each early return below selects the generic loop.
    StridedTransformChoice choice;
    // The vector routines copy colour, uv0 and uv1 as one run; without uv0 between them they are not
    // adjacent.
    if (hasColor && hasUv1 && !hasUv0)
        return choice;
    // Together with the next test this sends every multi-stream layout to the generic loop. A
    // tangent without a normal goes there too, as no vector routine has that combination.
    if (hasTangent && (!hasNormal || multiStream))
        return choice;
    if (!hasTangent && multiStream)
        return choice;
    choice.routine = hasTangent ? StridedTransformChoice::kXYZNT
                                : (hasNormal ? StridedTransformChoice::kXYZN : StridedTransformChoice::kXYZ);
    // Colour, uv0 and uv1 together give 1 + 2 + 2 = 5, the last table index; uv1 alone gives 2 and
    // shares its routine with uv0 alone.
    choice.copyWords = (hasColor ? 1 : 0) + (hasUv0 ? 2 : 0) + (hasUv1 ? 2 : 0);
    return choice;
}

uint8_t* TransformVerticesStridedARM(StrideIterator<Vector3f> position, StrideIterator<Vector3f> normal,
                                     StrideIterator<ColorRGBA32> color, StrideIterator<Vector2f> uv0,
                                     StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangent, void* out,
                                     const Matrix4x4f& matrix, unsigned count, bool multiStream)
{
    // A null iterator means the channel is absent, and the output then has no space for it.
    const StridedTransformChoice choice = ChooseStridedTransform(!normal.IsNull(), !color.IsNull(), !uv0.IsNull(),
                                                                 !uv1.IsNull(), !tangent.IsNull(), multiStream);
    if (choice.routine == StridedTransformChoice::kGeneric)
        return TransformVerticesStridedREF(position, normal, color, uv0, uv1, tangent, out, matrix, count);

    const uint8_t* begin = Pointer(position);
    const int stride = position.GetStride();
    // A count of 0 makes end equal begin, so the routine writes nothing and returns out itself.
    const uint8_t* end = begin + size_t(count) * size_t(stride);
    // The first present channel in packed order starts the pass-through run; the routine reads
    // copyWords words onward from it, so the later channels must follow without gaps.
    const uint8_t* copy = !color.IsNull() ? Pointer(color) : (!uv0.IsNull() ? Pointer(uv0) : Pointer(uv1));
    // Without pass-through channels K is 0 and nothing is read here, but the loop still advances
    // the pointer.
    if (copy == nullptr)
        copy = begin;
    uint8_t* dst = static_cast<uint8_t*>(out);
    const float* m = matrix.GetPtr();
    switch (choice.routine)
    {
    case StridedTransformChoice::kXYZ: return TransformNEON::TransformXYZ[choice.copyWords](begin, end, copy, m, dst, stride);
    case StridedTransformChoice::kXYZN:
        return TransformNEON::TransformXYZN[choice.copyWords](begin, end, copy, m, dst, stride);
    // Only kXYZNT arrives here, because kGeneric has already returned above.
    default:
        return TransformNEON::TransformXYZNT[choice.copyWords](begin, end, copy, m, dst, stride, Pointer(tangent));
    }
}

uint8_t* TransformVerticesStridedREF(StrideIterator<Vector3f> position, StrideIterator<Vector3f> normal,
                                     StrideIterator<ColorRGBA32> color, StrideIterator<Vector2f> uv0,
                                     StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangent, void* out,
                                     const Matrix4x4f& matrix, unsigned count)
{
    const Columns m(matrix.GetPtr());
    // Only the first column is measured, so the correction below is exact for uniform scale. At
    // scale 2 a unit normal comes out with length 2 and is multiplied by 0.5; a column of nearly
    // zero length uses 1, which avoids dividing by zero.
    const float scaleLength = Magnitude(matrix.GetAxisX());
    const float invScale = scaleLength > 0.000001f ? 1.0f / scaleLength : 1.0f;
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (unsigned v = 0; v < count; ++v)
    {
        // Four floats, so that the same buffer can also hold a tangent with its w.
        float in[4], result[3];
        std::memcpy(in, &position[v], 12);
        m.Point(in, result);
        Put(dst, result, 12);
        // Indexing by v never moves the iterators, so these null tests give the same answer for
        // every vertex and all vertices get the same packed size.
        if (!normal.IsNull())
        {
            std::memcpy(in, &normal[v], 12);
            m.Direction(in, result);
            for (float& r : result)
                r *= invScale;
            Put(dst, result, 12);
        }
        if (!color.IsNull())
            Put(dst, &color[v], 4);
        if (!uv0.IsNull())
            Put(dst, &uv0[v], 8);
        if (!uv1.IsNull())
            Put(dst, &uv1[v], 8);
        if (!tangent.IsNull())
        {
            std::memcpy(in, &tangent[v], 16);
            m.Direction(in, result);
            for (float& r : result)
                r *= invScale;
            Put(dst, result, 12);
            // The w still sits untouched in the input buffer, since Direction wrote to result, so
            // it goes out without the inverse scale.
            Put(dst, in + 3, 4);
        }
    }
    return dst;
}

namespace
{
template<bool kNormal, bool kTangent>
uint8_t* TransformSprite(const SpriteVertex* begin, const SpriteVertex* end, const float* matrix, uint8_t* out,
                         const ColorRGBA32& color)
{
    const Columns m(matrix);
    // A sprite is flat, so one normal and one tangent serve all its vertices. They are the
    // matrix's images of (0, 0, -1) and (1, 0, 0), read straight from the columns and left
    // unnormalised.
    const float normal[3] = {-m.c[2][0], -m.c[2][1], -m.c[2][2]};
    const float tangent[4] = {m.c[0][0], m.c[0][1], m.c[0][2], -1.0f};
    for (const SpriteVertex* v = begin; v < end; ++v)
    {
        float result[3];
        m.Point(v->pos, result);
        Put(out, result, 12);
        if constexpr (kNormal)
            Put(out, normal, 12);
        // The single colour is repeated for each vertex, between normal and uv as in the mesh
        // layout. A vertex takes 24 bytes plain, 36 with a normal and 52 with a tangent as well.
        Put(out, &color, 4);
        Put(out, v->uv, 8);
        if constexpr (kTangent)
            Put(out, tangent, 16);
    }
    return out;
}

uint8_t* s_TransformSpriteVertices_XYZ_NEON(const SpriteVertex* b, const SpriteVertex* e, const float* m, uint8_t* o,
                                            const ColorRGBA32& c)
{
    return TransformSprite<false, false>(b, e, m, o, c);
}
uint8_t* s_TransformSpriteVertices_XYZN_NEON(const SpriteVertex* b, const SpriteVertex* e, const float* m, uint8_t* o,
                                             const ColorRGBA32& c)
{
    return TransformSprite<true, false>(b, e, m, o, c);
}
uint8_t* s_TransformSpriteVertices_XYZNT_NEON(const SpriteVertex* b, const SpriteVertex* e, const float* m,
                                              uint8_t* o, const ColorRGBA32& c)
{
    return TransformSprite<true, true>(b, e, m, o, c);
}
} // namespace

uint8_t* TransformSpriteVerticesNEON(void* out, const Matrix4x4f& matrix, size_t srcBytes, const SpriteVertex* source,
                                     const ColorRGBA32& color, bool withNormal, bool withTangent)
{
    // Whole vertices only: 60 bytes give 3, and a remainder under 20 bytes is dropped by the
    // division.
    const SpriteVertex* end = source + srcBytes / sizeof(SpriteVertex);
    uint8_t* dst = static_cast<uint8_t*>(out);
    // Both flags are tested first; a tangent requested without a normal falls through to the plain
    // routine.
    if (withNormal && withTangent)
        return s_TransformSpriteVertices_XYZNT_NEON(source, end, matrix.GetPtr(), dst, color);
    if (withNormal)
        return s_TransformSpriteVertices_XYZN_NEON(source, end, matrix.GetPtr(), dst, color);
    return s_TransformSpriteVertices_XYZ_NEON(source, end, matrix.GetPtr(), dst, color);
}
