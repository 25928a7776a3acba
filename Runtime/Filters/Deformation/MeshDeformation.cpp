// MeshDeformation: the deformation order, the generic skinning loops and the four-wide kernels.
#include "Runtime/Filters/Deformation/MeshDeformation.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Filters/Mesh/BlendShapes.h"

namespace
{
// ---- Generic loops -------------------------------------------------------------------------------------

struct Mat34
{
    float m[12]; // three rows of four: the 3x4 part the vertices need
};

// Adds one weighted bone into out, so out must start at zero. The bone is stored by columns and
// out by rows, hence the swapped index: the x translation in b[12] lands in m[3]. The bone's
// bottom row is dropped.
void AccumulateMatrix(Mat34& out, const Matrix4x4f& bone, float weight)
{
    const float* b = bone.GetPtr();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            out.m[row * 4 + col] += weight * b[col * 4 + row];
}

Mat34 BlendedMatrix(const SkinMeshInfo& info, int vertex)
{
    // Zeroed because AccumulateMatrix only ever adds.
    Mat34 r{};
    switch (info.bonesPerVertex)
    {
    // With one bone, compactSkin is a plain array of int32 bone indices and the weight is an
    // implied 1.
    case 1: AccumulateMatrix(r, info.cachedPose[static_cast<const int32_t*>(info.compactSkin)[vertex]], 1.0f); break;
    case 2:
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(info.compactSkin)[vertex];
        AccumulateMatrix(r, info.cachedPose[b.boneIndex[0]], b.weight[0]);
        AccumulateMatrix(r, info.cachedPose[b.boneIndex[1]], b.weight[1]);
        break;
    }
    // SkinMesh lets through only 1, 2 and 4 bones, so this case means four. Unused influences must
    // still hold an index inside cachedPose, since it is read even at weight 0.
    default:
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(info.compactSkin)[vertex];
        for (int i = 0; i < 4; ++i)
            AccumulateMatrix(r, info.cachedPose[b.boneIndex[i]], b.weight[i]);
        break;
    }
    }
    return r;
}

// A point takes the translation in the fourth column, a direction does not. Directions are not
// renormalised, so scale in the blended matrix also changes their length.
void Apply(const Mat34& m, const uint8_t* in, uint8_t* out, bool point)
{
    float v[3];
    // Vertex streams are raw bytes with no promised float alignment, hence memcpy. The input is
    // fully copied before anything is written, so in and out may be the same address.
    std::memcpy(v, in, sizeof(v));
    float r[3];
    for (int row = 0; row < 3; ++row)
        r[row] = m.m[row * 4] * v[0] + m.m[row * 4 + 1] * v[1] + m.m[row * 4 + 2] * v[2] + (point ? m.m[row * 4 + 3] : 0.0f);
    std::memcpy(out, r, sizeof(r));
}

// ---- Vector kernels ------------------------------------------------------------------------------------

typedef float float4 __attribute__((vector_size(16)));

inline float4 Load4(const float* p)
{
    float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Reads exactly 12 bytes, so the last position in a buffer is not overrun; the fourth lane stays
// 0.
inline float4 Load3(const uint8_t* p)
{
    float4 v = {0, 0, 0, 0};
    std::memcpy(&v, p, 12);
    return v;
}

// Drops the fourth lane. Writing all 16 bytes would spill into the next attribute or past the end
// of the stream.
inline void Store3(uint8_t* p, float4 v)
{
    std::memcpy(p, &v, 12);
}

// A blended matrix kept by columns, so that a transform is c0 * x + c1 * y + c2 * z, plus c3 for
// points, with no shuffling of lanes.
struct Columns
{
    float4 c0, c1, c2, c3;
};

inline void AddBone(Columns& out, const Matrix4x4f& bone, float weight)
{
    const float* b = bone.GetPtr();
    const float4 w = {weight, weight, weight, weight};
    out.c0 += w * Load4(b);
    out.c1 += w * Load4(b + 4);
    out.c2 += w * Load4(b + 8);
    out.c3 += w * Load4(b + 12);
}

// Blends the matrix of one vertex and moves influences on to the next vertex's record: 4 bytes for
// one bone, 16 for two, 32 for four. It must therefore run exactly once per vertex.
template<int Bones>
inline Columns KernelMatrix(const Matrix4x4f* poses, const uint8_t*& influences)
{
    Columns c = {};
    if constexpr (Bones == 1)
    {
        int32_t bone;
        std::memcpy(&bone, influences, 4);
        AddBone(c, poses[bone], 1.0f);
        influences += 4;
    }
    else
    {
        float w[Bones];
        int32_t idx[Bones];
        // All weights come first, then all indices; for four bones that is bytes 0 to 15 and 16 to
        // 31.
        std::memcpy(w, influences, sizeof(w));
        std::memcpy(idx, influences + sizeof(w), sizeof(idx));
        for (int i = 0; i < Bones; ++i)
            AddBone(c, poses[idx[i]], w[i]);
        influences += sizeof(w) + sizeof(idx);
    }
    return c;
}

// One packed stream: position (12), then normal (12) and tangent (16) when present; writes exactly the
// stride per vertex, so the last vertex never writes past the destination.
template<int Bones, bool Normals, bool Tangents>
void SkinVertices(const Matrix4x4f* poses, const uint8_t* src, const uint8_t* end, const void* skin, uint8_t* dst)
{
    // Gives 12, 24 or 40 bytes. The tangent is read at the fixed offset 24, which holds only when
    // normals are present too; the kernel table has no variant with tangents alone.
    constexpr int kStride = 12 + (Normals ? 12 : 0) + (Tangents ? 16 : 0);
    const uint8_t* influences = static_cast<const uint8_t*>(skin);
    // The influences have no end test of their own: skin must hold one record for each vertex
    // between src and end.
    for (; src < end; src += kStride, dst += kStride)
    {
        const Columns m = KernelMatrix<Bones>(poses, influences);
        const float4 p = Load3(src);
        Store3(dst, m.c0 * p[0] + m.c1 * p[1] + m.c2 * p[2] + m.c3);
        if constexpr (Normals)
        {
            const float4 n = Load3(src + 12);
            Store3(dst + 12, m.c0 * n[0] + m.c1 * n[1] + m.c2 * n[2]);
        }
        if constexpr (Tangents)
        {
            float4 t;
            std::memcpy(&t, src + 24, 16);
            float4 r = m.c0 * t[0] + m.c1 * t[1] + m.c2 * t[2];
            // The fourth tangent float is not part of the direction, so it is carried over
            // unchanged in place of the sum from the matrix.
            r[3] = t[3];
            std::memcpy(dst + 24, &r, 16);
        }
    }
}

typedef void (*SkinKernel)(const Matrix4x4f*, const uint8_t*, const uint8_t*, const void*, uint8_t*);

const SkinKernel s_SkinVertices_NoNormals_NEON = &SkinVertices<1, false, false>;
const SkinKernel s_SkinVertices_NEON = &SkinVertices<1, true, false>;
const SkinKernel s_SkinVertices_Tangents_NEON = &SkinVertices<1, true, true>;
const SkinKernel s_SkinVertices2Bones_NoNormals_NEON = &SkinVertices<2, false, false>;
const SkinKernel s_SkinVertices2Bones_NEON = &SkinVertices<2, true, false>;
const SkinKernel s_SkinVertices2Bones_Tangents_NEON = &SkinVertices<2, true, true>;
const SkinKernel s_SkinVertices4Bones_NoNormals_NEON = &SkinVertices<4, false, false>;
const SkinKernel s_SkinVertices4Bones_NEON = &SkinVertices<4, true, false>;
const SkinKernel s_SkinVertices4Bones_Tangents_NEON = &SkinVertices<4, true, true>;
} // namespace

namespace Deformation
{
// Blends one matrix per vertex and applies it to each present attribute at its own offset. A
// negative offset means the attribute is absent. Bytes of the output vertex outside these
// attributes are not written.
void SkinMesh(const SkinMeshInfo& info)
{
    if (info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return;
    const bool normals = info.normalOffset >= 0;
    const bool tangents = normals && info.tangentOffset >= 0; // tangents only travel with normals
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    for (int v = 0; v < info.vertexCount; ++v, in += info.inStride, out += info.outStride)
    {
        const Mat34 m = BlendedMatrix(info, v);
        Apply(m, in, out, true);
        if (normals)
            Apply(m, in + info.normalOffset, out + info.normalOffset, false);
        if (tangents)
        {
            Apply(m, in + info.tangentOffset, out + info.tangentOffset, false);
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
        }
    }
}

bool SkinMeshOptimizedMobile(const SkinMeshInfo& info)
{
    const bool normals = info.normalOffset >= 0;
    const bool tangents = info.tangentOffset >= 0;
    if (tangents && !normals)
        return false;
    // The kernels read and write the packed stream only: a stride or offset of any other layout would
    // make them step wrongly through the vertices and past the influences.
    const int stride = tangents ? 40 : normals ? 24 : 12;
    if (info.inStride != stride || info.outStride != stride || (normals && info.normalOffset != 12) ||
        (tangents && info.tangentOffset != 24))
        return false;
    const int channelSet = tangents ? 2 : normals ? 1 : 0;
    // Rows follow the bone count and columns the channel set: four bones with normals and tangents
    // pick [2][2], two bones with positions only pick [1][0].
    static const SkinKernel kKernels[3][3] = {
        {s_SkinVertices_NoNormals_NEON, s_SkinVertices_NEON, s_SkinVertices_Tangents_NEON},
        {s_SkinVertices2Bones_NoNormals_NEON, s_SkinVertices2Bones_NEON, s_SkinVertices2Bones_Tangents_NEON},
        {s_SkinVertices4Bones_NoNormals_NEON, s_SkinVertices4Bones_NEON, s_SkinVertices4Bones_Tangents_NEON}};
    int row;
    switch (info.bonesPerVertex)
    {
    case 1: row = 0; break;
    case 2: row = 1; break;
    case 4: row = 2; break;
    // Returning true keeps DeformSkinnedMesh from trying SkinMesh, which turns away the same bone
    // counts.
    default: return true; // another bone count skins nothing
    }
    const uint8_t* src = static_cast<const uint8_t*>(info.inVertices);
    // Both factors are widened before multiplying, so a large mesh cannot overflow int when the
    // end pointer is formed.
    kKernels[row][channelSet](info.cachedPose, src, src + size_t(stride) * size_t(info.vertexCount),
                              info.compactSkin, static_cast<uint8_t*>(info.outVertices));
    return true;
}

// Runs on a record whose inStride and outStride agree: the plain copies below size the output by
// inStride.
void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.inVertices == nullptr || info.outVertices == nullptr || info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.inStride) * size_t(info.vertexCount);
    const bool bones = info.compactSkin != nullptr && info.cachedPose != nullptr;
    const bool blend = info.blendshapeCount > 0 && info.blendshapes != nullptr;
    if (!blend && !bones)
    {
        std::memcpy(info.outVertices, info.inVertices, bytes);
        return;
    }
    void* blended = nullptr;
    // Works on a copy of the record, so pointing inVertices at the temporary buffer never shows in
    // the caller's record.
    SkinMeshInfo skin = info;
    if (blend)
    {
        // Blending needs a buffer of its own because skinning then reads the blended vertices as
        // its source. It is freed only after skinning has finished.
        blended = VELTO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        BlendShapeApplyInfo apply;
        apply.inVertices = info.inVertices;
        apply.stride = info.inStride;
        apply.vertexCount = info.vertexCount;
        apply.normalOffset = info.normalOffset;
        apply.tangentOffset = info.tangentOffset;
        apply.deformNormals = info.normalOffset >= 0;
        apply.deformTangents = info.tangentOffset >= 0;
        apply.weights = info.blendshapeWeights;
        apply.weightCount = info.blendshapeCount;
        apply.data = static_cast<const BlendShapeData*>(info.blendshapes);
        ApplyBlendShapes(apply, blended);
        if (bones)
            skin.inVertices = blended;
        else
            std::memcpy(info.outVertices, blended, bytes);
    }
    // The kernels return false before writing anything, so the generic loops can start over from
    // the same record.
    if (bones && !SkinMeshOptimizedMobile(skin))
        SkinMesh(skin);
    if (blended != nullptr)
        VELTO_FREE(kMemTempAlloc, blended);
}

// Runs the deformation to the end in the calling thread. The record stays the caller's and must
// outlive the job.
void* DeformSkinnedMeshJob(void* info)
{
    Deformation::DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(info));
    return nullptr;
}
} // namespace Deformation
