// BlendShapes: a mesh's per-vertex offsets applied by channel weight. A channel has one or more frames,
// each a sparse run of position, normal and tangent deltas; the skinning step applies them on the CPU.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A stored bool may hold any byte; this makes it a proper bool without reading it as one.
inline void SanitizeStoredBool(bool& value)
{
    unsigned char raw;
    std::memcpy(&raw, &value, 1);
    value = raw != 0;
}

struct BlendShapeVertex
{
    DECLARE_SERIALIZE(BlendShapeVertex)
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    uint32_t index = 0; // the mesh vertex it moves
};

struct BlendShape
{
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    uint32_t firstVertex = 0; // range in BlendShapeData::vertices
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct BlendShapeChannel
{
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0; // the channel's first shape
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    DECLARE_SERIALIZE(BlendShapeData)
    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<BlendShape> shapes;
    std::vector<BlendShapeChannel> channels;
    dynamic_array<float> fullWeights; // per shape: the channel weight that applies it fully

    // Shape ranges inside the vertices, frames inside the shapes, one full weight per shape and every
    // moved vertex below vertexCount.
    bool IsConsistent(uint32_t vertexCount) const;
};

// What applying blend shapes reads: the source vertices and where normals and tangents lie in them.
struct BlendShapeApplyInfo
{
    const void* inVertices = nullptr;
    int stride = 0;
    int vertexCount = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool deformNormals = false;
    bool deformTangents = false;
    const float* weights = nullptr; // per channel
    int weightCount = 0;
    const BlendShapeData* data = nullptr;
};

// Index of the first channel whose name equals the text exactly; -1 when none does.
int GetChannelIndex(const BlendShapeData& data, const char* name);
void ClearBlendShapes(BlendShapeData& data);
// Copies the source vertices to dst, then adds every weighted channel's deltas.
void ApplyBlendShapes(const BlendShapeApplyInfo& info, void* dst);
// Adds one shape's deltas times weight (capped at 1); nothing for weights of 0.0001 or less.
void ApplyBlendShape(const BlendShape& shape, const BlendShapeVertex* vertices, float weight,
                     const BlendShapeApplyInfo& info, void* dst);
