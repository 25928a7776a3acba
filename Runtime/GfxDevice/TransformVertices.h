// TransformVertices: the vertex kernels dynamic batching transforms with. Mesh vertices come through
// strided channel iterators and leave packed (position, normal, colour, uv0, uv1, tangent: the present
// ones only); a family of four-wide routines serves the single-stream default layout, a generic loop
// everything else. Sprite vertices (position, uv) get a colour and, when asked, a normal and tangent.
//
// The two mesh paths differ on purpose: the generic loop divides normals and tangents by the scale of
// the matrix's first column, the vector routines do not (batches drawn from them report non-uniform
// scale, so lighting renormalises).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/StrideIterator.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct SpriteVertex
{
    float pos[3];
    float uv[2];
};
static_assert(sizeof(SpriteVertex) == 20, "position and texture coordinates");

// The path TransformVerticesStridedARM takes for a set of channels.
struct StridedTransformChoice
{
    enum Routine
    {
        kGeneric,
        kXYZ,
        kXYZN,
        kXYZNT
    };
    Routine routine = kGeneric;
    int copyWords = 0; // k: 32-bit words copied through per vertex (colour 1, each uv 2)
};
StridedTransformChoice ChooseStridedTransform(bool hasNormal, bool hasColor, bool hasUv0, bool hasUv1, bool hasTangent,
                                              bool multiStream);

// Transforms count vertices into out; returns the end of what was written. multiStream: some present
// channel lies in another stream than stream 0.
uint8_t* TransformVerticesStridedARM(StrideIterator<Vector3f> position, StrideIterator<Vector3f> normal,
                                     StrideIterator<ColorRGBA32> color, StrideIterator<Vector2f> uv0,
                                     StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangent, void* out,
                                     const Matrix4x4f& matrix, unsigned count, bool multiStream);
// The generic loop: every iterator advances by its own stride.
uint8_t* TransformVerticesStridedREF(StrideIterator<Vector3f> position, StrideIterator<Vector3f> normal,
                                     StrideIterator<ColorRGBA32> color, StrideIterator<Vector2f> uv0,
                                     StrideIterator<Vector2f> uv1, StrideIterator<Vector4f> tangent, void* out,
                                     const Matrix4x4f& matrix, unsigned count);

// Transforms the sprite vertices in srcBytes (a multiple of 20); returns the end of what was written.
// A tangent is written only together with a normal.
uint8_t* TransformSpriteVerticesNEON(void* out, const Matrix4x4f& matrix, size_t srcBytes,
                                     const SpriteVertex* source, const ColorRGBA32& color, bool withNormal,
                                     bool withTangent);

namespace TransformNEON
{
// The vector routines, indexed by k (0..5). Arguments: position start, position end (start + count x
// stride), the first pass-through channel, the matrix, the output, the stride; the XYZNT routines also
// the tangent pointer.
typedef uint8_t* (*TransformFunc)(const uint8_t* begin, const uint8_t* end, const uint8_t* copy, const float* matrix,
                                  uint8_t* out, int stride);
typedef uint8_t* (*TransformTangentFunc)(const uint8_t* begin, const uint8_t* end, const uint8_t* copy,
                                         const float* matrix, uint8_t* out, int stride, const uint8_t* tangent);
extern const TransformFunc TransformXYZ[6];
extern const TransformFunc TransformXYZN[6];
extern const TransformTangentFunc TransformXYZNT[6];
} // namespace TransformNEON
