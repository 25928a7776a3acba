// MeshSkinning: the reference skinner, one vertex at a time.
#include "Runtime/GfxDevice/MeshSkinning.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

// Skins a mesh on the CPU: for each vertex the bone matrices it names are blended by weight, and
// the result carries position, normal and tangent from the input to the output buffer. A job
// enters through DeformSkinnedMeshJob, which runs the record's own deform function or, when that
// is null, DeformSkinnedMesh. All working state lives in the SkinMeshInfo passed in. Release frees
// the block of bone matrices the record owns and clears the pointer, so a second call does
// nothing.
void SkinMeshInfo::Release()
{
    if (ownedBlock != nullptr)
        VELTO_FREE(kMemSkinning, ownedBlock);
    ownedBlock = nullptr;
}

namespace
{
// The weighted sum of the influencing bone matrices; bone indices outside the pose count are skipped.
void BlendMatrix(const SkinMeshInfo& info, int vertex, float out[16])
{
    std::memset(out, 0, sizeof(float) * 16);
    int count = 0;
    const float* weights = nullptr;
    const int32_t* indices = nullptr;
    float one = 1.0f;
    if (info.bonesPerVertex == 4)
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(info.compactSkin)[vertex];
        weights = b.weight;
        indices = b.boneIndex;
        count = 4;
    }
    else if (info.bonesPerVertex == 2)
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(info.compactSkin)[vertex];
        weights = b.weight;
        indices = b.boneIndex;
        count = 2;
    }
    else
    {
        // A single bone has no stored weight, so it counts fully.
        weights = &one;
        indices = &static_cast<const int32_t*>(info.compactSkin)[vertex];
        count = 1;
    }
    for (int i = 0; i < count; ++i)
    {
        const int bone = indices[i];
        // The remaining weights are not rescaled: with 0.75 and 0.25 and the second bone out of
        // range, the result is 0.75 of the first matrix.
        if (bone < 0 || bone >= info.boneCount)
            continue;
        const float* m = info.cachedPose[bone].GetPtr();
        for (int e = 0; e < 16; ++e)
            out[e] += weights[i] * m[e];
    }
}

void Transform3(const float m[16], const float* in, float* out, bool point)
{
    // A point has w 1 and takes the translation in m[12] to m[14]; a direction has w 0 and ignores
    // it.
    const float w = point ? 1.0f : 0.0f;
    // Read into locals before out is written, so in and out may be the same array.
    const float x = in[0], y = in[1], z = in[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    out[1] = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    out[2] = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
}
} // namespace

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.outVertices == nullptr || info.inVertices == nullptr || info.compactSkin == nullptr)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    for (int v = 0; v < info.vertexCount; ++v, in += info.inStride, out += info.outStride)
    {
        float m[16];
        BlendMatrix(info, v, m);
        float pos[3];
        std::memcpy(pos, in, sizeof(pos));
        Transform3(m, pos, reinterpret_cast<float*>(out), true);
        if (info.normalOffset >= 0)
        {
            float n[3];
            std::memcpy(n, in + info.normalOffset, sizeof(n));
            float r[3];
            Transform3(m, n, r, false);
            std::memcpy(out + info.normalOffset, r, sizeof(r));
        }
        if (info.tangentOffset >= 0)
        {
            float t[4];
            std::memcpy(t, in + info.tangentOffset, sizeof(t));
            float r[4];
            Transform3(m, t, r, false);
            r[3] = t[3];
            std::memcpy(out + info.tangentOffset, r, sizeof(r));
        }
    }
}

void* DeformSkinnedMeshJob(void* info)
{
    SkinMeshInfo& skin = *static_cast<SkinMeshInfo*>(info);
    if (skin.deform != nullptr)
        skin.deform(skin);
    else
        DeformSkinnedMesh(skin);
    return nullptr;
}
