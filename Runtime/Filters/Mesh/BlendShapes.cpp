// BlendShapes: channel lookup, clearing, frame choice by weight and the three delta loops.
#include "Runtime/Filters/Mesh/BlendShapes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Weights at or below this count as zero, for the raw channel weight in ApplyBlendShapes and again
// for the scaled weight in ApplyBlendShape. When a weight sits exactly on the upper frame, the
// lower frame's share is 0 and its loop is skipped by this test.
const float kBlendShapeEpsilon = 0.0001f;

// p must point at three consecutive floats. It is a byte address inside an interleaved vertex, so
// the values go through memcpy, which asks for no alignment.
void AddDelta(uint8_t* p, const Vector3f& delta, float weight)
{
    float v[3];
    std::memcpy(v, p, sizeof(v));
    v[0] += delta.x * weight;
    v[1] += delta.y * weight;
    v[2] += delta.z * weight;
    std::memcpy(p, v, sizeof(v));
}

// One loop per set of deltas, chosen once per shape.
template<bool kNormals, bool kTangents>
void ApplyDeltas(const BlendShapeVertex* begin, const BlendShapeVertex* end, float weight,
                 const BlendShapeApplyInfo& info, uint8_t* dst)
{
    // The cost follows the number of stored deltas, not the size of the mesh. Deltas accumulate,
    // so two records for the same vertex both count. The index is not checked here; IsConsistent
    // is what keeps it below the vertex count.
    for (const BlendShapeVertex* v = begin; v != end; ++v)
    {
        uint8_t* vertex = dst + size_t(v->index) * size_t(info.stride);
        AddDelta(vertex, v->vertex, weight);
        // An offset is read only in the variants that use it, so normalOffset and tangentOffset
        // need not be set when their deform flags are off.
        if constexpr (kNormals)
            AddDelta(vertex + info.normalOffset, v->normal, weight);
        if constexpr (kTangents)
            AddDelta(vertex + info.tangentOffset, v->tangent, weight);
    }
}
} // namespace

template<class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template<class TransferFunction>
void BlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // The padding after the two bools is part of the stored layout, so reading and writing both
    // have to pass through it.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        SanitizeStoredBool(hasNormals);
        SanitizeStoredBool(hasTangents);
    }
}

template<class TransferFunction>
void BlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template<class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    // In the binary stream the order of these calls is the layout; moving one breaks data already
    // written.
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

#define INSTANTIATE_BLEND_SHAPE_TRANSFER(Type)                                  \
    template void Type::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);    \
    template void Type::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);      \
    template void Type::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);        \
    template void Type::Transfer<ProxyTransfer>(ProxyTransfer&);
// The Transfer bodies live in this source file, so each transfer type used elsewhere has to be
// instantiated here; a new one needs a line in the macro.
INSTANTIATE_BLEND_SHAPE_TRANSFER(BlendShapeVertex)
INSTANTIATE_BLEND_SHAPE_TRANSFER(BlendShape)
INSTANTIATE_BLEND_SHAPE_TRANSFER(BlendShapeChannel)
INSTANTIATE_BLEND_SHAPE_TRANSFER(BlendShapeData)
#undef INSTANTIATE_BLEND_SHAPE_TRANSFER

bool BlendShapeData::IsConsistent(uint32_t vertexCount) const
{
    // ApplyBlendShapes uses one index for both arrays.
    if (fullWeights.size() != shapes.size())
        return false;
    // Subtracting avoids a 32-bit wrap. With 10 vertices, a first of 4 and a count of 4294967295,
    // the sum would wrap to 3 and pass; here the count is compared with 6 and fails.
    for (const BlendShape& shape : shapes)
        if (shape.firstVertex > vertices.size() || shape.vertexCount > vertices.size() - shape.firstVertex)
            return false;
    // Negative values are refused before the casts to size_t. At least one frame is required
    // because ApplyBlendShapes reads the channel's first full weight without looking at the count.
    for (const BlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 1 || size_t(channel.frameIndex) > shapes.size() ||
            size_t(channel.frameCount) > shapes.size() - size_t(channel.frameIndex))
            return false;
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= vertexCount)
            return false;
    return true;
}

int GetChannelIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].name == name)
            return int(i);
    return -1;
}

void ClearBlendShapes(BlendShapeData& data)
{
    data.vertices.clear();
    data.shapes.clear();
    // Swapping with a temporary also gives back the channels' storage, which clear would keep.
    // With all four arrays empty the data still passes IsConsistent.
    std::vector<BlendShapeChannel>().swap(data.channels);
    data.fullWeights.clear();
}

void ApplyBlendShape(const BlendShape& shape, const BlendShapeVertex* vertices, float weight,
                     const BlendShapeApplyInfo& info, void* dst)
{
    if (weight <= kBlendShapeEpsilon)
        return;
    weight = std::min(weight, 1.0f);
    const BlendShapeVertex* begin = vertices + shape.firstVertex;
    const BlendShapeVertex* end = begin + shape.vertexCount;
    uint8_t* out = static_cast<uint8_t*>(dst);
    const bool normals = info.deformNormals && shape.hasNormals;
    // There is no loop for tangents alone: a shape with tangents but no normals moves positions
    // only.
    const bool tangents = normals && info.deformTangents && shape.hasTangents;
    if (tangents)
        ApplyDeltas<true, true>(begin, end, weight, info, out);
    else if (normals)
        ApplyDeltas<true, false>(begin, end, weight, info, out);
    else
        ApplyDeltas<false, false>(begin, end, weight, info, out);
}

void ApplyBlendShapes(const BlendShapeApplyInfo& info, void* dst)
{
    std::memcpy(dst, info.inVertices, size_t(info.stride) * size_t(info.vertexCount));
    const BlendShapeData& data = *info.data;
    // Channels without a weight stay at rest, and weights past the last channel are ignored.
    const int channelCount = std::min(info.weightCount, int(data.channels.size()));
    for (int c = 0; c < channelCount; ++c)
    {
        const float w = info.weights[c];
        if (w <= kBlendShapeEpsilon)
            continue;
        const BlendShapeChannel& channel = data.channels[size_t(c)];
        const int f0 = channel.frameIndex;
        const float w0 = data.fullWeights[size_t(f0)];
        // Below the first full weight the shape fades in from the undeformed mesh: a full weight
        // of 100 and w of 50 give 0.5. A single-frame channel also lands here above its full
        // weight, where 150 gives 1.5 and is capped at 1.
        if (w < w0 || channel.frameCount == 1)
        {
            ApplyBlendShape(data.shapes[size_t(f0)], data.vertices.data(), w / w0, info, dst);
            continue;
        }
        // The lower frame is the last whose full weight lies below w; the search stops at the channel's
        // last two frames, so a weight past the last full weight extrapolates between them (capped at 1).
        int j = 0;
        // With full weights 30, 60 and 100, w = 70 steps past 60 and stops at j = 1. Then t is (70
        // - 60) / 40 = 0.25, so the middle frame gets 0.75 and the last 0.25. For w = 120, t is
        // 1.5: the lower share of -0.5 is skipped and the last frame is applied at 1.
        while (j < channel.frameCount - 2 && data.fullWeights[size_t(f0 + j + 1)] < w)
            ++j;
        const int lower = f0 + j;
        const int upper = lower + 1;
        const float wl = data.fullWeights[size_t(lower)];
        const float wu = data.fullWeights[size_t(upper)];
        // Two frames with the same full weight would divide by zero; the upper one is applied in
        // full instead.
        const float t = wu != wl ? (w - wl) / (wu - wl) : 1.0f;
        ApplyBlendShape(data.shapes[size_t(lower)], data.vertices.data(), 1.0f - t, info, dst);
        ApplyBlendShape(data.shapes[size_t(upper)], data.vertices.data(), t, info, dst);
    }
}
