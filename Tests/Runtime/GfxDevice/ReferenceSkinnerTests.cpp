// The reference CPU skinner: positions, normals and tangents under one, two or four weighted bones,
// bone indices outside the palette left out, each stride stepped, missing inputs writing nothing; the
// job entry and the owned bone block.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/MeshSkinning.h"

namespace
{
// Vertices of position, normal and tangent (40 bytes) read; written 44 bytes apart, the last float of
// each written vertex left alone.
const int kRefFloatsIn = 10, kRefFloatsOut = 11;
// No expected result below equals 7, so a float still holding it was never written.
const float kRefUntouched = 7.0f;

// Owns the buffers and poses that info points into, so a copied or moved instance would still have
// info aimed at the original. Each test builds its own in place.
struct RefSkinner
{
    // Two vertices of ten floats: position (1, 2, 3), normal (0, 1, 0), tangent (1, 0, 0, -1),
    // then position (0, 0, 1), normal (1, 0, 0), tangent (0, 0, 1, 1).
    std::vector<float> in = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    std::vector<float> out = std::vector<float>(2 * kRefFloatsOut, kRefUntouched);
    Matrix4x4f poses[3];
    SkinMeshInfo info;

    explicit RefSkinner(const void* skin, int bonesPerVertex)
    {
        // Bone 0 moves by (10, 0, 0), bone 1 by (0, 20, 0); bone 2 turns a quarter about z.
        for (Matrix4x4f& pose : poses)
            pose.SetIdentity();
        poses[0].SetTranslate(Vector3f(10, 0, 0));
        poses[1].SetTranslate(Vector3f(0, 20, 0));
        float* turn = poses[2].GetPtr();
        // Column-major: the x axis goes to (0, 1, 0) and the y axis to (-1, 0, 0), so the point
        // (1, 2, 3) lands on (-2, 1, 3).
        turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
        info.inVertices = in.data();
        info.outVertices = out.data();
        // Strides are in bytes: 40 read and 44 written per vertex. Mixing them up would shift the
        // second vertex.
        info.inStride = kRefFloatsIn * 4;
        info.outStride = kRefFloatsOut * 4;
        info.vertexCount = 2;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.bonesPerVertex = bonesPerVertex;
        info.compactSkin = skin;
        info.cachedPose = poses;
        // Valid indices are 0 to 2; the 3, -1 and 99 used below fall outside.
        info.boneCount = 3;
    }
};

TEST(ReferenceSkinner, WeightedBonesMovePointsTurnDirectionsAndSkipIndicesOutsideThePalette)
{
    // First position: 0.5 * (11, 2, 3) + 0.25 * (1, 22, 3) + 0.25 * (-2, 1, 3) = (5.25, 6.75, 3).
    // Its normal becomes (-0.25, 0.75, 0), which is not brought back to unit length.
    const BoneInfluence four[2] = {{{0.5f, 0.25f, 0.25f, 0.0f}, {0, 1, 2, 99}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    // The second vertex loses the half that belongs to index -1, and the remaining weight is not
    // raised to make up for it: (0, 0, 1) comes out as (0, 0, 0.5).
    const BoneInfluence2 two[2] = {{{0.5f, 0.5f}, {0, 1}}, {{0.5f, 0.5f}, {2, -1}}};
    // Index 3 equals the bone count, so the second vertex has no bone left: position, normal and
    // tangent direction are written as zeros, while tangent w is still copied.
    const int32_t one[2] = {2, 3};
    const float u = kRefUntouched;
    const struct
    {
        const char* name;
        const void* skin;
        int bonesPerVertex;
        bool normals, tangents;
        std::vector<float> expected;
    } cases[] = {
        {"four bones", four, 4, true, true,
         {5.25f, 6.75f, 3, -0.25f, 0.75f, 0, 0.75f, 0.25f, 0, -1, u, 0, 20, 1, 1, 0, 0, 0, 0, 1, 1, u}},
        {"two bones, one outside", two, 2, true, true,
         {6, 12, 3, 0, 1, 0, 1, 0, 0, -1, u, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0.5f, 1, u}},
        {"one bone, then one past the palette", one, 1, true, true,
         {-2, 1, 3, -1, 0, 0, 0, 1, 0, -1, u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, u}},
        {"positions only", one, 1, false, false,
         {-2, 1, 3, u, u, u, u, u, u, u, u, 0, 0, 0, u, u, u, u, u, u, u, u}},
        {"tangents without normals", one, 1, false, true,
         {-2, 1, 3, u, u, u, 0, 1, 0, -1, u, 0, 0, 0, u, u, u, 0, 0, 0, 1, u}},
    };
    for (const auto& c : cases)
    {
        RefSkinner skinner(c.skin, c.bonesPerVertex);
        // An offset of -1 switches the channel off. The output layout does not close up: without
        // normals the tangent still starts at float 6, and floats 3 to 5 keep the fill value.
        skinner.info.normalOffset = c.normals ? 12 : -1;
        skinner.info.tangentOffset = c.tangents ? 24 : -1;
        DeformSkinnedMesh(skinner.info);
        // Exact comparison works because the weights and inputs are sums of powers of two, which
        // floats hold without rounding.
        EXPECT_EQ(c.expected, skinner.out) << c.name;
    }
}

TEST(ReferenceSkinner, AMissingInputWritesNothing)
{
    const int32_t one[2] = {0, 1};
    const struct
    {
        const char* name;
        void (*spoil)(SkinMeshInfo&);
    } cases[] = {
        {"no source vertices", [](SkinMeshInfo& i) { i.inVertices = nullptr; }},
        {"no destination", [](SkinMeshInfo& i) { i.outVertices = nullptr; }},
        {"no influences", [](SkinMeshInfo& i) { i.compactSkin = nullptr; }},
        {"no vertices", [](SkinMeshInfo& i) { i.vertexCount = 0; }},
    };
    for (const auto& c : cases)
    {
        // A fresh, complete setup for each case, so the one input spoiled next is the sole reason
        // for nothing being written.
        RefSkinner skinner(one, 1);
        c.spoil(skinner.info);
        DeformSkinnedMesh(skinner.info);
        EXPECT_EQ(std::vector<float>(2 * kRefFloatsOut, kRefUntouched), skinner.out) << c.name;
    }
}

TEST(ReferenceSkinner, TheJobRunsTheRecordsDeformationOrTheReferenceAndReleaseFreesTheBlockOnce)
{
    const int32_t one[2] = {0, 1};
    RefSkinner reference(one, 1);
    EXPECT_EQ(nullptr, DeformSkinnedMeshJob(&reference.info));
    // Bone 0 adds 10 to the first x: 1 + 10.
    EXPECT_EQ(11.0f, reference.out[0]);

    // Static, so that the lambda can count without a capture; set to zero separately because the
    // initialiser runs once per process, even when the test is repeated.
    static int s_Calls = 0;
    s_Calls = 0;
    RefSkinner custom(one, 1);
    custom.info.deform = [](SkinMeshInfo&) { ++s_Calls; };
    DeformSkinnedMeshJob(&custom.info);
    EXPECT_EQ(1, s_Calls);
    EXPECT_EQ(kRefUntouched, custom.out[0]) << "the record's deformation runs instead of the reference";

    custom.info.ownedBlock = VELTO_MALLOC(kMemSkinning, 64);
    custom.info.Release();
    EXPECT_EQ(nullptr, custom.info.ownedBlock);
    // The first call left the pointer null, so this one has no block to free a second time.
    custom.info.Release();
}
} // namespace
