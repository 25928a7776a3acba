// MeshSkinning: a skinning job's description and the reference CPU skinner the device's deform jobs
// run. Positions are float3 at the start of each vertex; normals (float3) and tangents (float4, w
// kept) follow at the given offsets.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

struct GPUSkinningInfo;

struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};
static_assert(sizeof(BoneInfluence) == 32, "four weights, four indices");

struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};
static_assert(sizeof(BoneInfluence2) == 16, "two weights, two indices");

struct SkinMeshInfo
{
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int inStride = 0;
    int outStride = 0;
    int vertexCount = 0;
    int normalOffset = -1;  // -1: no normals
    int tangentOffset = -1; // -1: no tangents
    // 1: one int32 bone index per vertex; 2: BoneInfluence2; 4: BoneInfluence.
    int bonesPerVertex = 4;
    const void* compactSkin = nullptr;
    const Matrix4x4f* cachedPose = nullptr;
    int boneCount = 0;
    // The entry's own block of bone matrices, when it has one (label Skinning); freed by Release.
    void* ownedBlock = nullptr;
    // Blend shapes applied before skinning: the active weights and the mesh's shape data (read by the
    // deformation the record names).
    int blendshapeCount = 0;
    const float* blendshapeWeights = nullptr;
    const void* blendshapes = nullptr;
    // Skinned on the GPU through the device's skinning object instead.
    bool useGPU = false;
    GPUSkinningInfo* gpuSkin = nullptr;
    // The CPU deformation the device's job runs; null runs the reference skinner.
    void (*deform)(SkinMeshInfo& info) = nullptr;

    void Release();
};

// Writes the skinned vertices into info.outVertices.
void DeformSkinnedMesh(SkinMeshInfo& info);
// Job entry: the address of a SkinMeshInfo.
void* DeformSkinnedMeshJob(void* info);
