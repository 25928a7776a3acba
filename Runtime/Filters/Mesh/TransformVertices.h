// TransformVertices: the strided vertex transform dynamic batching writes with (positions by the
// matrix, normals and tangents by its rotation part, colours and texture coordinates copied, all in
// the default interleaved layout of the present channels) and the sprite vertex transform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"

struct SpriteVertex
{
    float pos[3];
    float uv[2];
};
static_assert(sizeof(SpriteVertex) == 20, "position and texture coordinates");

// One source channel: its first element and stride; a null pointer for an absent channel.
struct StrideIterator
{
    const uint8_t* data = nullptr;
    int stride = 0;
};

// Writes vertexCount vertices into dst; returns the end of what was written.
uint8_t* TransformVerticesStridedARM(StrideIterator position, StrideIterator normal, StrideIterator color,
                                     StrideIterator uv0, StrideIterator uv1, StrideIterator tangent, uint8_t* dst,
                                     const Matrix4x4f& matrix, unsigned vertexCount, bool multiStream);

// Writes the sprite's vertices (position transformed, the colour, texture coordinates; zero normal
// and tangent when the layout has them).
uint8_t* TransformSpriteVerticesNEON(uint8_t* dst, const Matrix4x4f& matrix, size_t srcBytes,
                                     const SpriteVertex* spriteVertices, const ColorRGBA32& color, bool hasNormal,
                                     bool hasTangent);
