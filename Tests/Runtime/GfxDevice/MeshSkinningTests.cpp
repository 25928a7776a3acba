// The reference CPU skinner: blended bone matrices over positions, normals and tangents, the influence
// layouts, bones outside the pose, and the job entry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/MeshSkinning.h"

namespace
{
// Position, a gap, normal, tangent: 44 bytes read from vertices 48 bytes apart.
struct SkinnedVertex
{
    float position[3];
    float gap;
    float normal[3];
    float tangent[4];
    float after;
};
static_assert(sizeof(SkinnedVertex) == 48, "a 48-byte vertex");

class MeshSkinningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const float a[16] = {0.5f, 0.25f, -0.75f, 0, 1.5f, -2.0f, 0.125f, 0, -0.5f, 3.0f, 2.5f, 0, 5, -6, 7, 1};
        const float b[16] = {1, 0.5f, 0, 0, -0.25f, 1, 0.75f, 0, 0, -1, 2, 0, -3, 2, 1, 1};
        poses[0] = Matrix4x4f(a);
        poses[1] = Matrix4x4f(b);
        for (int v = 0; v < 3; ++v)
        {
            SkinnedVertex s = {{1.0f + v, -2.0f, 0.5f * v}, 99, {0.25f, 0.5f - v, 0.75f}, {-1, 0.5f, 0.25f * v, -1}, 77};
            in.push_back(s);
        }
    }
    SkinMeshInfo Info(const void* skin, int bones, void* out)
    {
        SkinMeshInfo info;
        info.inVertices = in.data();
        info.outVertices = out;
        info.inStride = info.outStride = int(sizeof(SkinnedVertex));
        info.vertexCount = int(in.size());
        info.normalOffset = int(offsetof(SkinnedVertex, normal));
        info.tangentOffset = int(offsetof(SkinnedVertex, tangent));
        info.bonesPerVertex = bones;
        info.compactSkin = skin;
        info.cachedPose = poses;
        info.boneCount = 2;
        return info;
    }
    // The weighted sum of the two poses.
    Matrix4x4f Blend(float wa, float wb) const
    {
        Matrix4x4f m;
        for (int e = 0; e < 16; ++e)
            m[e] = wa * poses[0][e] + wb * poses[1][e];
        return m;
    }
    void ExpectSkinned(const std::vector<SkinnedVertex>& out, const Matrix4x4f m[3]) const
    {
        for (size_t v = 0; v < in.size(); ++v)
        {
            const Vector3f p = m[v].MultiplyPoint3(Vector3f(in[v].position[0], in[v].position[1], in[v].position[2]));
            const Vector3f n = m[v].MultiplyVector3(Vector3f(in[v].normal[0], in[v].normal[1], in[v].normal[2]));
            const Vector3f t = m[v].MultiplyVector3(Vector3f(in[v].tangent[0], in[v].tangent[1], in[v].tangent[2]));
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(p[a], out[v].position[a], 1e-4f) << "position " << v << " axis " << a;
                EXPECT_NEAR(n[a], out[v].normal[a], 1e-4f) << "normal " << v << " axis " << a;
                EXPECT_NEAR(t[a], out[v].tangent[a], 1e-4f) << "tangent " << v << " axis " << a;
            }
            EXPECT_EQ(in[v].tangent[3], out[v].tangent[3]) << v;
            EXPECT_EQ(-5.0f, out[v].gap) << "bytes between the channels are left alone";
            EXPECT_EQ(-5.0f, out[v].after) << "bytes after the tangent are left alone";
        }
    }

    Matrix4x4f poses[2];
    std::vector<SkinnedVertex> in;
};

TEST_F(MeshSkinningTest, FourInfluencesBlendTheirBonesAndSkipBonesOutsideThePose)
{
    // Vertex 0 on both bones; vertex 1 with bones past the pose and below 0 that count nothing; vertex 2 on
    // bone 1 alone.
    const BoneInfluence skin[3] = {{{0.25f, 0.75f, 0, 0}, {0, 1, 0, 0}},
                                   {{0.5f, 0.5f, 0.4f, 0.3f}, {1, 0, 2, -1}},
                                   {{0, 1, 0, 0}, {0, 1, 0, 0}}};
    std::vector<SkinnedVertex> out(4, SkinnedVertex{{-5, -5, -5}, -5, {}, {}, -5});
    in.push_back(in.back()); // a fourth vertex in both buffers, past the count
    SkinMeshInfo info = Info(skin, 4, out.data());
    info.vertexCount = 3;
    DeformSkinnedMesh(info);
    in.pop_back();
    EXPECT_EQ(-5.0f, out[3].position[0]) << "skinned past the vertex count";
    out.pop_back();
    const Matrix4x4f expected[3] = {Blend(0.25f, 0.75f), Blend(0.5f, 0.5f), Blend(0, 1)};
    ExpectSkinned(out, expected);
}

TEST_F(MeshSkinningTest, TwoAndOneInfluenceLayouts)
{
    const BoneInfluence2 two[3] = {{{0.6f, 0.4f}, {1, 0}}, {{1, 0}, {0, 1}}, {{0.5f, 0.5f}, {1, 7}}};
    std::vector<SkinnedVertex> out(3, SkinnedVertex{{}, -5, {}, {}, -5});
    SkinMeshInfo info = Info(two, 2, out.data());
    DeformSkinnedMesh(info);
    const Matrix4x4f twoExpected[3] = {Blend(0.4f, 0.6f), Blend(1, 0), Blend(0, 0.5f)};
    ExpectSkinned(out, twoExpected);

    const int32_t one[3] = {1, 0, 5};
    std::vector<SkinnedVertex> single(3, SkinnedVertex{{}, -5, {}, {}, -5});
    info = Info(one, 1, single.data());
    DeformSkinnedMesh(info);
    const Matrix4x4f oneExpected[3] = {Blend(0, 1), Blend(1, 0), Blend(0, 0)};
    ExpectSkinned(single, oneExpected);
    // A vertex on no bone of the pose collapses exactly onto the origin.
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_EQ(0.0f, single[2].position[a]) << a;
        EXPECT_EQ(0.0f, single[2].normal[a]) << a;
    }
}

// Without normals or tangents only positions are written; without input, output or influences nothing is.
TEST_F(MeshSkinningTest, OnlyThePresentChannelsAreWrittenAndNothingWithoutData)
{
    const int32_t one[3] = {0, 0, 0};
    std::vector<SkinnedVertex> out(3, SkinnedVertex{{}, -5, {-5, -5, -5}, {-5, -5, -5, -5}, -5});
    SkinMeshInfo info = Info(one, 1, out.data());
    info.normalOffset = -1;
    info.tangentOffset = -1;
    DeformSkinnedMesh(info);
    EXPECT_NEAR(poses[0].MultiplyPoint3(Vector3f(3, -2, 1)).x, out[2].position[0], 1e-4f);
    EXPECT_EQ(-5.0f, out[2].normal[0]);
    EXPECT_EQ(-5.0f, out[2].tangent[3]);

    for (int missing = 0; missing < 3; ++missing)
    {
        std::vector<SkinnedVertex> untouched(3, SkinnedVertex{{-5, -5, -5}, -5, {}, {}, -5});
        SkinMeshInfo partial = Info(one, 1, untouched.data());
        if (missing == 0)
            partial.inVertices = nullptr;
        if (missing == 1)
            partial.compactSkin = nullptr;
        if (missing == 2)
            partial.outVertices = nullptr;
        DeformSkinnedMesh(partial);
        EXPECT_EQ(-5.0f, untouched[0].position[0]) << missing;
    }

    // A new record skins four influences, without normals or tangents, against no bones.
    const SkinMeshInfo fresh;
    EXPECT_EQ(4, fresh.bonesPerVertex);
    EXPECT_EQ(-1, fresh.normalOffset);
    EXPECT_EQ(-1, fresh.tangentOffset);
    EXPECT_EQ(0, fresh.boneCount);
    EXPECT_EQ(0, fresh.vertexCount);
    EXPECT_FALSE(fresh.useGPU);
}

int s_CustomDeforms = 0;

// The job runs the record's own deformation when it names one, the reference skinner otherwise; releasing
// frees the owned block once.
TEST_F(MeshSkinningTest, TheJobRunsTheNamedDeformationAndReleaseFreesTheBlock)
{
    const int32_t one[3] = {1, 1, 1};
    std::vector<SkinnedVertex> out(3, SkinnedVertex{{}, -5, {}, {}, -5});
    SkinMeshInfo info = Info(one, 1, out.data());
    s_CustomDeforms = 0;
    info.deform = [](SkinMeshInfo&) { ++s_CustomDeforms; };
    EXPECT_EQ(nullptr, DeformSkinnedMeshJob(&info));
    EXPECT_EQ(1, s_CustomDeforms);
    EXPECT_EQ(0.0f, out[0].position[0]); // the named deformation wrote nothing
    info.deform = nullptr;
    DeformSkinnedMeshJob(&info);
    const Matrix4x4f expected[3] = {Blend(0, 1), Blend(0, 1), Blend(0, 1)};
    ExpectSkinned(out, expected);

    info.ownedBlock = VELTO_MALLOC(kMemSkinning, 64);
    info.Release();
    EXPECT_EQ(nullptr, info.ownedBlock);
    info.Release();
    EXPECT_EQ(nullptr, info.ownedBlock);
}
// A GPU skinning record with no back end behind it: four bones a vertex until set, each field kept.
class PlainGPUSkinningInfo : public GPUSkinningInfo
{
public:
    void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinMesh(bool) override {}
};

TEST(GPUSkinningInfo, FieldsKeepWhatWasSetAndStartWithFourBones)
{
    PlainGPUSkinningInfo info;
    EXPECT_EQ(4u, info.GetBonesPerVertex());
    EXPECT_EQ(0u, info.GetVertexCount());
    EXPECT_EQ(0u, info.GetChannelMap());
    EXPECT_EQ(0, info.GetStride());
    EXPECT_EQ(nullptr, info.GetDestVBO());
    info.SetVertexCount(12);
    info.SetChannelMap(GPUSkinningInfo::kChannelPosition | GPUSkinningInfo::kChannelTangent);
    info.SetStride(40);
    info.SetBonesPerVertex(2);
    VBO* vbo = reinterpret_cast<VBO*>(&info); // any address; never used as a buffer
    info.SetDestVBO(vbo);
    EXPECT_EQ(12u, info.GetVertexCount());
    EXPECT_EQ(0x21u, info.GetChannelMap());
    EXPECT_EQ(40, info.GetStride());
    EXPECT_EQ(2u, info.GetBonesPerVertex());
    EXPECT_EQ(vbo, info.GetDestVBO());
}
} // namespace
