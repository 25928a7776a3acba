// GfxDeviceBatching: the index and vertex helpers of the base device's static and dynamic batching.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/VBO.h"

// The static batch's index buffer holds this many indices; callers split larger batches.
const unsigned kMaxStaticBatchIndices = 0xC000;
unsigned GetMaxStaticBatchIndices();
// Frees the static batch's index buffer (the device's destruction).
void ReleaseStaticBatchIndexBuffer();

// Appends n indices at dst + count; strips are joined by two degenerate triangles, and an odd strip
// gets its last index repeated so the next keeps its winding. Returns the new end.
uint16_t* AppendMeshIndices(uint16_t* dst, unsigned& count, const uint16_t* src, unsigned n, bool stitch);
// Writes n indices moved by baseVertex - firstVertex; stitching joins onto dst[-1] only when indices
// were written before. Returns the number written.
unsigned TransformIndices(uint16_t* dst, const void* srcIndices, unsigned firstByte, unsigned n, unsigned firstVertex,
                          unsigned baseVertex, bool stitch, bool hasPreviousIndices);
// Writes vertexCount vertices of the channels in the mask in the default layout.
unsigned TransformVertices(uint8_t* dst, const Matrix4x4f& matrix, const VertexBufferData& vertexData,
                           unsigned firstVertex, unsigned vertexCount, unsigned channelMask);
void TransformSprite(uint8_t* dstVertices, uint16_t* dstIndices, unsigned channelMask, const Matrix4x4f& matrix,
                     const SpriteVertex* vertices, unsigned vertexCount, const uint16_t* srcIndices,
                     unsigned indexCount, const ColorRGBA32& color, unsigned baseVertex);
DynamicVBO::RenderMode GetDynamicRenderMode(GfxPrimitiveType topology);
