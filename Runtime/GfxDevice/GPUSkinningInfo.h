// GPUSkinningInfo: the device's record of one mesh skinned on the GPU: the source layout (vertex count,
// channels, stride, bones per vertex) and the vertex buffer the skinned vertices go to. Back ends that
// skin on the GPU derive from it; the others return no record and the mesh is skinned on the CPU.
#pragma once

#include <cstdint>

class VBO;
class Matrix4x4f;
struct BoneInfluence;

struct GPUSkinningInfo
{
    // Channel-map bits of the skinned channels.
    static const uint32_t kChannelPosition = 1u << 0;
    static const uint32_t kChannelNormal = 1u << 1;
    static const uint32_t kChannelTangent = 1u << 5;

    virtual ~GPUSkinningInfo() = default;

    // Virtual so that a wrapper (the threaded client's) can pass them on to the info it wraps.
    virtual uint32_t GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual uint32_t GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(uint32_t count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t map) { m_ChannelMap = map; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(uint32_t bones) { m_BonesPerVertex = bones; }

    // Influences are int32 indices (1 bone), BoneInfluence2 (2) or BoneInfluence (4) records.
    virtual void UpdateSourceData(const void* vertices, const BoneInfluence* influences, bool dirty) = 0;
    virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) = 0;
    // lastThisFrame runs every request of the frame.
    virtual void SkinMesh(bool lastThisFrame) = 0;

protected:
    uint32_t m_VertexCount = 0;
    uint32_t m_ChannelMap = 0;
    int m_Stride = 0;
    VBO* m_DestVBO = nullptr;
    uint32_t m_BonesPerVertex = 4;
};
