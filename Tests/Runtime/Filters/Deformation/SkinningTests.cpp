// The skinning pipeline: the frame update over the active list, record preparation (bone checks, active
// blend shapes, weights), the CPU deformation with its vector kernels against the generic loops and a
// plain matrix product, and the layouts the kernels refuse.
#include <cmath>
#include <random>

#include "Runtime/Filters/Deformation/MeshDeformation.h"
#include "Runtime/Filters/Mesh/BlendShapes.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tests/Runtime/Filters/Mesh/MeshRendererFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Counts the skinning and fence calls the update makes.
class SkinningDevice : public NullGfxDevice
{
public:
    void BeginSkinning(int count) override
    {
        // Counted first and then passed on, so the null device still does its own work for the
        // call.
        ++calls;
        NullGfxDevice::BeginSkinning(count);
    }
    void EndSkinning() override
    {
        ++calls;
        NullGfxDevice::EndSkinning();
    }
    uint32_t GetNextCPUFence() override
    {
        // The fence calls are counted and answered with 0 here, without going to the base class.
        ++calls;
        return 0;
    }
    uint32_t InsertCPUFence() override
    {
        ++calls;
        return 0;
    }
    int calls = 0;
};

class SkinningTest : public MeshRendererFixture
{
protected:
    void SetUp() override
    {
        MeshRendererFixture::SetUp();
        // Set after the base set-up, so the counting device is the one in place when the test body
        // runs.
        SetGfxDevice(&m_SkinDevice);
        CreateJobScheduler();
    }
    void TearDown() override
    {
        // The active list is static and outlives a test, so each renderer leaves it before the
        // base tear-down. Some tests never add their renderer or have already removed it, so this
        // call also reaches renderers that are not on the list.
        for (SkinnedMeshRenderer* r : m_Renderers)
            r->RemoveFromActiveList();
        MeshRendererFixture::TearDown();
        DestroyJobScheduler();
    }
    void RegisterExtraClasses() override
    {
        RegisterInitializeClassCallback(kSkinnedMeshRendererClassID, &RegisterClassWithSuper<SkinnedMeshRenderer>,
                                        nullptr, nullptr, nullptr);
    }

    // Three vertices with normals, two bones moving them; bone 1 lifts by (0, 2, 0).
    Mesh* SkinnedMesh(int largestBone = 1)
    {
        Mesh* mesh = MakeMesh(3, kVertexChannelMaskVertex | kVertexChannelMaskNormal);
        // With identity bind poses a bone's matrix applies directly to the mesh's own coordinates,
        // so expected positions can be worked out from the bone positions alone.
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh->SetBindPoses(poses, 2);
        // Vertex 0 hangs on bone 0, vertex 1 half on each bone, and vertex 2 wholly on
        // largestBone. Passing 2 makes that last index exceed the two bind poses.
        const BoneInfluence weights[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                          {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                          {{1, 0, 0, 0}, {largestBone, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 3);
        return mesh;
    }

    // Builds a renderer with two separate bone objects and notes it for TearDown. It does not join
    // the active list: a test that wants the frame update to skin it calls AddToActiveList itself.
    SkinnedMeshRenderer* MakeSkinned(Mesh* mesh)
    {
        Velto::GameObject* go = MakeGameObject("Skinned");
        SkinnedMeshRenderer* renderer = AddComponent<SkinnedMeshRenderer>(go);
        renderer->SetMesh(mesh);
        Velto::GameObject* bone0 = MakeGameObject("Bone0");
        Velto::GameObject* bone1 = MakeGameObject("Bone1");
        bone1->GetTransform().SetLocalPosition(Vector3f(0, 2, 0));
        // The order matters, since the influences in the mesh name bones by their position in this
        // list.
        renderer->SetBones({PPtr<Transform>(&bone0->GetTransform()), PPtr<Transform>(&bone1->GetTransform())});
        // A non-zero count of its own keeps the renderer independent of the quality level's
        // setting.
        renderer->SetQuality(4);
        m_Renderers.push_back(renderer);
        return renderer;
    }

    SkinningDevice m_SkinDevice;
    std::vector<SkinnedMeshRenderer*> m_Renderers;
};

// ---- Deformation fixtures ------------------------------------------------------------------------------

struct DeformCase
{
    // 1, 2 or 4. It selects both the influence array handed over in compactSkin and the number of
    // matrices blended in Expected.
    int bones;
    bool normals;
    // Needs normals too: the tangent offset is fixed at 24 bytes, which is 12 for the position and
    // 12 for the normal.
    bool tangents;
};

// Random packed vertices, influences and poses for one case.
struct DeformData
{
    // Fills the buffers and points info at them. Those are raw pointers into this object's own
    // members, so info is usable only while the object lives, and a copied object's info would
    // still refer to the original. The default of 37 vertices is not a multiple of 2, 4 or 8, so a
    // loop working in such groups has a remainder to handle.
    explicit DeformData(const DeformCase& c, int vertexCount = 37) : count(vertexCount)
    {
        // The seed comes from the case, so each case gets the same data on every run: four bones
        // with normals and tangents give 40 + 2 + 1 = 43.
        std::mt19937 random(unsigned(c.bones * 10 + c.normals * 2 + c.tangents));
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        // Bytes per vertex: 12 for the position alone, 24 with normals, 40 with normals and
        // tangents.
        stride = 12 + (c.normals ? 12 : 0) + (c.tangents ? 16 : 0);
        in.resize(size_t(stride / 4) * size_t(count));
        for (float& f : in)
            f = value(random);
        // Matrices are stored by column, so elements 3, 7, 11 and 15 are the bottom row. It is
        // kept at 0, 0, 0, 1, which makes every pose affine; the other twelve elements are random.
        for (Matrix4x4f& m : poses)
            for (int e = 0; e < 16; ++e)
                m.GetPtr()[e] = (e % 4 == 3) ? (e == 15 ? 1.0f : 0.0f) : value(random);
        std::uniform_int_distribution<int> bone(0, 5);
        for (int v = 0; v < count; ++v)
        {
            // The random value lies between -2 and 2, so w0 lies between 0.1 and 0.9 and the
            // second weight brings the sum to 1.
            const float w0 = 0.5f + 0.4f * value(random) / 2.0f;
            BoneInfluence b = {{w0, 1.0f - w0, 0, 0}, {bone(random), bone(random), bone(random), bone(random)}};
            if (c.bones == 4)
                b = {{0.4f, 0.3f, 0.2f, 0.1f}, {bone(random), bone(random), bone(random), bone(random)}};
            // The same influences are kept in three layouts. The two-bone form takes the first two
            // entries, and the one-bone form keeps just the first index, its weight being taken as
            // 1.
            four.push_back(b);
            two.push_back({{b.weight[0], b.weight[1]}, {b.boneIndex[0], b.boneIndex[1]}});
            one.push_back(b.boneIndex[0]);
        }
        info.inVertices = in.data();
        info.inStride = info.outStride = stride;
        info.vertexCount = count;
        // -1 marks an attribute the vertices do not have.
        info.normalOffset = c.normals ? 12 : -1;
        info.tangentOffset = c.tangents ? 24 : -1;
        info.bonesPerVertex = c.bones;
        // The pointer is untyped, so the array chosen here has to match bonesPerVertex; otherwise
        // the influences would be read with the wrong element size.
        info.compactSkin = c.bones == 4 ? static_cast<const void*>(four.data())
                           : c.bones == 2 ? static_cast<const void*>(two.data())
                                          : static_cast<const void*>(one.data());
        info.cachedPose = poses;
        // Matches the six poses and the random bone indices, which run from 0 to 5.
        info.boneCount = 6;
    }

    // The plain product: the weighted matrix applied to each vertex.
    std::vector<float> Expected(const DeformCase& c) const
    {
        // Starts as a copy of the input, so what is not computed below, namely the fourth tangent
        // component, is expected to pass through unchanged.
        std::vector<float> out(in);
        for (int v = 0; v < count; ++v)
        {
            // Blends the matrices first and transforms once per vertex. For two bones the first
            // two entries of the four-bone array are read, which are the same values as in the
            // compact form.
            float m[16] = {};
            const int n = c.bones;
            for (int i = 0; i < n; ++i)
            {
                const int b = n == 1 ? one[size_t(v)] : four[size_t(v)].boneIndex[i];
                const float w = n == 1 ? 1.0f : four[size_t(v)].weight[i];
                for (int e = 0; e < 16; ++e)
                    m[e] += w * poses[b].GetPtr()[e];
            }
            const float* src = &in[size_t(v) * size_t(stride / 4)];
            float* dst = &out[size_t(v) * size_t(stride / 4)];
            // w scales the translation in elements 12 to 14: 1 for positions, 0 for normals and
            // tangents, which only turn and scale. Nothing is normalised afterwards, so the
            // skinning is held to unnormalised normals as well.
            auto apply = [&](int at, float w) {
                for (int r = 0; r < 3; ++r)
                    dst[at + r] = m[r] * src[at] + m[4 + r] * src[at + 1] + m[8 + r] * src[at + 2] + m[12 + r] * w;
            };
            apply(0, 1.0f);
            if (c.normals)
                apply(3, 0.0f);
            if (c.tangents)
                apply(6, 0.0f);
        }
        return out;
    }

    int count;
    int stride = 0;
    std::vector<float> in;
    Matrix4x4f poses[6];
    std::vector<BoneInfluence> four;
    std::vector<BoneInfluence2> two;
    std::vector<int32_t> one;
    SkinMeshInfo info;
};

// The tolerance is 1e-5 up to a magnitude of 1 and relative above it, so an expected 20 may be off
// by 2e-4. The sizes are asserted first because the loop indexes both vectors by the expected
// size.
void ExpectNear(const std::vector<float>& expected, const std::vector<float>& actual, const char* what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(expected[i], actual[i], 1e-5f * std::max(1.0f, std::fabs(expected[i]))) << what << " " << i;
}
} // namespace

TEST_F(SkinningTest, AnEmptyListMakesNoDeviceCallAndLeavesTheOutputAlone)
{
    // Also checks that earlier tests left nothing behind on the shared list.
    ASSERT_EQ(0u, SkinnedMeshRenderer::GetActiveCount());
    dynamic_array<SkinnedMeshRenderer*> out(kMemTempAlloc);
    // The null entry is a marker: a size still at 1 shows that the update neither cleared the list
    // nor appended to it.
    out.push_back(nullptr);
    for (int kind : {SkinnedMeshRenderer::kUpdateCloth, SkinnedMeshRenderer::kUpdateRendering})
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kind, &out);
    EXPECT_EQ(0, m_SkinDevice.calls);
    EXPECT_EQ(1u, out.size());
}

TEST_F(SkinningTest, AnActiveRendererIsSkinnedIntoItsVertexBuffer)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedMesh());
    renderer->AddToActiveList();
    dynamic_array<SkinnedMeshRenderer*> out(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, &out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(renderer, out[0]);
    EXPECT_EQ(4, m_SkinDevice.calls); // next fence, begin, end, insert fence
    ASSERT_NE(nullptr, renderer->GetVBO());
    VertexStreamData stream;
    ASSERT_TRUE(renderer->GetVBO()->MapVertexStream(stream, 0));
    float positions[9];
    // Takes the 12 position bytes at the start of each vertex and steps by the stream's stride,
    // which also covers the normal.
    for (int v = 0; v < 3; ++v)
        std::memcpy(&positions[v * 3], stream.buffer + v * stream.stride, 12);
    renderer->GetVBO()->UnmapVertexStream(0);
    EXPECT_FLOAT_EQ(1.0f, positions[4]); // vertex 1 at (1, 0, 0), half on the lifted bone
    // The y of vertex 0, which is on the unmoved bone 0 alone.
    EXPECT_FLOAT_EQ(0.0f, positions[1]);
}

TEST_F(SkinningTest, ABoneIndexBeyondTheBindPosesIsRefused)
{
    // Two bind poses allow the indices 0 and 1, and the last vertex names bone 2.
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedMesh(2));
    LogCapture log;
    SkinMeshInfo info;
    EXPECT_FALSE(renderer->PrepareSkinCommon(0, SkinnedMeshRenderer::kAllowGPUSkinning, info, nullptr));
    EXPECT_TRUE(log.Contains("Bone influences do not match bones.")) << log.All();
    // A refused preparation leaves no block behind, so there is nothing to release on this path.
    EXPECT_EQ(nullptr, info.ownedBlock);
}

TEST_F(SkinningTest, OnlyWeightsAboveTheThresholdUpToTheHighestCountAsActive)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedMesh());
    renderer->SetBlendShapeCount(3);
    struct Case
    {
        float weights[3];
        int active;
    };
    // The count is the highest index above the threshold plus one, not the number of such weights.
    // In the first row index 1 is the last to pass, giving 2; in the third only index 2 passes,
    // yet the count is 3 because the zeros before it are included. In the second row 0.0001 itself
    // does not pass, giving 0.
    const Case cases[] = {{{0.0f, 0.5f, 0.00005f}, 2}, {{0.0001f, 0.0f, 0.00005f}, 0}, {{0.0f, 0.0f, 0.7f}, 3}};
    for (const Case& c : cases)
    {
        // The renderer is shared by the cases, so all three weights are written each time and none
        // carries over.
        for (int i = 0; i < 3; ++i)
            renderer->SetBlendShapeWeight(i, c.weights[i]);
        SkinMeshInfo info;
        ASSERT_TRUE(renderer->PrepareSkinCommon(0, 0, info, nullptr));
        EXPECT_EQ(c.active, info.blendshapeCount) << c.weights[0] << " " << c.weights[1] << " " << c.weights[2];
        // Each successful preparation is paired with a release before the next one begins.
        info.Release();
    }
}

TEST_F(SkinningTest, AWeightBeyondTheBlendShapesIsRefusedAndChangesNothing)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedMesh());
    renderer->SetBlendShapeCount(2);
    renderer->SetBlendShapeWeight(1, 0.25f);
    LogCapture log;
    // Valid indices are 0 and 1. An index past the end is logged and dropped; the weight list is
    // not grown to fit it.
    renderer->SetBlendShapeWeight(3, 1.0f);
    EXPECT_TRUE(log.Contains("Array index (3) is out of bounds (size=2)")) << log.All();
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f}), renderer->GetBlendShapeWeights());
}

TEST(MeshDeformation, KernelsGenericLoopsAndThePlainProductAgree)
{
    // One, two and four bones, each with positions alone, with normals, and with normals and
    // tangents.
    const DeformCase cases[] = {{1, false, false}, {1, true, false}, {1, true, true}, {2, false, false},
                                {2, true, false},  {2, true, true},  {4, false, false}, {4, true, false},
                                {4, true, true}};
    for (const DeformCase& c : cases)
    {
        DeformData data(c);
        std::vector<float> kernel(data.in.size()), generic(data.in.size());
        // Both paths read the same input and differ only in the output buffer, so neither can pass
        // on the other's results.
        data.info.outVertices = kernel.data();
        // The return value says whether a kernel took the layout. On a refusal the comparison
        // below would be testing a buffer of zeros.
        ASSERT_TRUE(Deformation::SkinMeshOptimizedMobile(data.info));
        data.info.outVertices = generic.data();
        Deformation::SkinMesh(data.info);
        const std::vector<float> expected = data.Expected(c);
        const std::string what = std::to_string(c.bones) + (c.normals ? "N" : "") + (c.tangents ? "T" : "");
        ExpectNear(expected, kernel, ("kernel " + what).c_str());
        ExpectNear(expected, generic, ("generic " + what).c_str());
    }
}

TEST(MeshDeformation, LayoutsTheKernelsDoNotReadGoToTheGenericLoops)
{
    // Tangents without normals, and a position/normal stream padded to 28 bytes.
    DeformData tangentOnly({4, true, true});
    // The tangent offset stays at 24 while the normal is marked absent. No output buffer has been
    // set, so the refusal has to come before any vertex is written.
    tangentOnly.info.normalOffset = -1;
    EXPECT_FALSE(Deformation::SkinMeshOptimizedMobile(tangentOnly.info));

    DeformData padded({4, true, false});
    const int count = padded.count;
    // Seven floats per vertex: six of data and one of padding. The padding is 9 in the source and
    // -1 in the output, so copying it across or overwriting it would show.
    std::vector<float> wide(size_t(count) * 7, 9.0f), out(size_t(count) * 7, -1.0f);
    for (int v = 0; v < count; ++v)
        std::copy(&padded.in[size_t(v) * 6], &padded.in[size_t(v) * 6 + 6], &wide[size_t(v) * 7]);
    padded.info.inVertices = wide.data();
    padded.info.inStride = padded.info.outStride = 28;
    padded.info.outVertices = out.data();
    EXPECT_FALSE(Deformation::SkinMeshOptimizedMobile(padded.info));
    // The entry point still has to deform this layout correctly, although the kernels have just
    // refused it.
    Deformation::DeformSkinnedMesh(padded.info);
    // Only info was switched to the wide buffers. Expected still works from the packed 24-byte
    // data, hence the step of 6 on its side and 7 on the output's below.
    const std::vector<float> expected = padded.Expected({4, true, false});
    for (int v = 0; v < count; ++v)
    {
        for (int i = 0; i < 6; ++i)
            ASSERT_NEAR(expected[size_t(v) * 6 + size_t(i)], out[size_t(v) * 7 + size_t(i)], 1e-4f) << v;
        EXPECT_EQ(-1.0f, out[size_t(v) * 7 + 6]); // the padding is not written
    }
}

TEST(MeshDeformation, WithoutBonesOrBlendShapesTheSourceIsCopied)
{
    DeformData data({1, true, false});
    // Without influences and poses there is nothing to blend.
    data.info.compactSkin = nullptr;
    data.info.cachedPose = nullptr;
    std::vector<float> out(data.in.size(), 0.0f);
    data.info.outVertices = out.data();
    Deformation::DeformSkinnedMesh(data.info);
    // Exact equality is right here, because a copy involves no arithmetic and so no rounding.
    EXPECT_EQ(data.in, out);
}

namespace
{
// Kept at file scope because the settings query is a plain function that cannot capture the
// current case.
int s_QualityBlendWeights = 1;
MeshRenderingSettings QualityBlendWeights()
{
    MeshRenderingSettings settings;
    settings.blendWeights = s_QualityBlendWeights;
    return settings;
}
} // namespace

// Bones per vertex: the renderer's own count, or the quality level's when the renderer leaves it at 0. A
// vertex on three bones (weights 0.5, 0.3, 0.2; the second bone lifted by 2 in y, the third by 4 in z)
// takes all three with 4, the first two scaled to a sum of 1 with 2, and the first alone with 1.
TEST_F(SkinningTest, BonesPerVertexComeFromTheRendererOrElseTheQualityLevel)
{
    // With four bones y = 0.3 x 2 = 0.6 and z = 0.2 x 4 = 0.8. With two, 0.3 is scaled by 1 / 0.8
    // to 0.375, so y = 0.75 and the third bone drops out. The first three rows pair the renderer's
    // count with a different quality level, which must be ignored.
    const struct
    {
        int rendererQuality;
        int qualityLevel;
        float y, z;
    } cases[] = {
        {4, 1, 0.6f, 0.8f}, {2, 4, 0.75f, 0.0f}, {1, 4, 0.0f, 0.0f},
        {0, 4, 0.6f, 0.8f}, {0, 2, 0.75f, 0.0f}, {0, 1, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        s_QualityBlendWeights = c.qualityLevel;
        SetMeshRenderingSettingsQuery(&QualityBlendWeights);
        Mesh* mesh = MakeMesh(3, kVertexChannelMaskVertex | kVertexChannelMaskNormal);
        Matrix4x4f poses[3];
        for (Matrix4x4f& pose : poses)
            pose.SetIdentity();
        mesh->SetBindPoses(poses, 3);
        const BoneInfluence weights[3] = {{{0.5f, 0.3f, 0.2f, 0}, {0, 1, 2, 0}},
                                          {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                          {{1, 0, 0, 0}, {0, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 3);
        Velto::GameObject* go = MakeGameObject("Skinned");
        SkinnedMeshRenderer* renderer = AddComponent<SkinnedMeshRenderer>(go);
        renderer->SetMesh(mesh);
        std::vector<PPtr<Transform>> bones;
        const Vector3f lifts[3] = {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 4)};
        for (const Vector3f& lift : lifts)
        {
            Velto::GameObject* bone = MakeGameObject("Bone");
            bone->GetTransform().SetLocalPosition(lift);
            bones.push_back(PPtr<Transform>(&bone->GetTransform()));
        }
        renderer->SetBones(bones);
        renderer->SetQuality(c.rendererQuality);
        m_Renderers.push_back(renderer);
        renderer->AddToActiveList();
        dynamic_array<SkinnedMeshRenderer*> out(kMemTempAlloc);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, &out);
        // The query is global, so it is put back before any assertion can end the test early.
        SetMeshRenderingSettingsQuery(nullptr);
        ASSERT_NE(nullptr, renderer->GetVBO());
        VertexStreamData stream;
        ASSERT_TRUE(renderer->GetVBO()->MapVertexStream(stream, 0));
        float position[3];
        // Only vertex 0 is read. It lies at the origin, so its skinned position is just the
        // weighted sum of the bone translations.
        std::memcpy(position, stream.buffer, 12);
        renderer->GetVBO()->UnmapVertexStream(0);
        EXPECT_NEAR(0.0f, position[0], 1e-5f) << c.rendererQuality << " / " << c.qualityLevel;
        EXPECT_NEAR(c.y, position[1], 1e-5f) << c.rendererQuality << " / " << c.qualityLevel;
        EXPECT_NEAR(c.z, position[2], 1e-5f) << c.rendererQuality << " / " << c.qualityLevel;
        // Takes this renderer off the list so that the next case's update does not skin it again.
        renderer->RemoveFromActiveList();
    }
}

// Without bones, the active blend shapes alone move the vertices: one active channel as surely as two.
TEST(MeshDeformation, WithoutBonesTheActiveBlendShapesAloneMoveTheVertices)
{
    // Two packed vectors of 12 bytes, which is where the normalOffset of 12 below comes from.
    struct Vertex
    {
        Vector3f position, normal;
    };
    // Channel "A" moves the vertex 10 along x at 100; channel "B" 4 along y at 100.
    BlendShapeData shapes;
    // Both entries concern vertex 0 and carry a position change only; their normal and tangent
    // changes are zero.
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(10, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0});
    shapes.vertices.push_back(BlendShapeVertex{Vector3f(0, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0});
    shapes.shapes.push_back(BlendShape{0, 1, false, false});
    shapes.shapes.push_back(BlendShape{1, 1, false, false});
    shapes.fullWeights.push_back(100.0f);
    shapes.fullWeights.push_back(100.0f);
    shapes.channels.push_back(BlendShapeChannel{"A", 1, 0, 1});
    shapes.channels.push_back(BlendShapeChannel{"B", 2, 1, 1});
    const struct
    {
        int active;
        // A weight of 50 out of a full 100 applies half the change: x = 1 + 10 / 2 = 6 and y = 1 +
        // 4 / 2 = 3.
        Vector3f moved;
    } cases[] = {{0, Vector3f(1, 1, 1)}, {1, Vector3f(6, 1, 1)}, {2, Vector3f(6, 3, 1)}};
    // Both weights are set in every case, so blendshapeCount alone decides what applies: with 1
    // active, B's weight must be ignored.
    const float weights[2] = {50.0f, 50.0f};
    const Vertex in{Vector3f(1, 1, 1), Vector3f(0, 1, 0)};
    for (const auto& c : cases)
    {
        // Starts at zero, so the case without active shapes passes only if the source vertex is
        // really copied.
        Vertex out{};
        SkinMeshInfo info;
        info.inVertices = &in;
        info.outVertices = &out;
        info.inStride = info.outStride = int(sizeof(Vertex));
        info.vertexCount = 1;
        info.normalOffset = 12;
        info.blendshapeCount = c.active;
        info.blendshapeWeights = weights;
        info.blendshapes = &shapes;
        Deformation::DeformSkinnedMesh(info);
        EXPECT_EQ(c.moved, out.position) << c.active << " active";
        EXPECT_EQ(Vector3f(0, 1, 0), out.normal) << c.active << " active";
    }
}

// The bounds culling and shadows use hold the vertices where the bones put them, follow the bones at each
// skinning, and stay in the world where the bones are, wherever the renderer's own object stands.
TEST_F(SkinningTest, TheWorldBoundsFollowTheSkinnedVerticesNotTheMesh)
{
    SkinnedMeshRenderer* renderer = MakeSkinned(SkinnedMesh());
    Velto::GameObject* bone0 = MakeGameObject("Root");
    Velto::GameObject* bone1 = MakeGameObject("Lift");
    bone1->GetTransform().SetLocalPosition(Vector3f(0, 2, 0));
    // Replaces the bones from MakeSkinned with two that the test holds on to, so it can move one
    // later.
    renderer->SetBones({PPtr<Transform>(&bone0->GetTransform()), PPtr<Transform>(&bone1->GetTransform())});
    renderer->AddToActiveList();
    // Skins first and then reads the bounds, since they are brought up to date by the skinning.
    // The centre and extent are turned into corners for the comparison.
    const auto expectBounds = [&](const Vector3f& lo, const Vector3f& hi, const char* where) {
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
        AABB world;
        renderer->GetWorldAABB(world);
        const Vector3f min = world.GetCenter() - world.GetExtent(), max = world.GetCenter() + world.GetExtent();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(lo[axis], min[axis], 1e-4f) << where << ", axis " << axis;
            EXPECT_NEAR(hi[axis], max[axis], 1e-4f) << where << ", axis " << axis;
        }
    };
    // The mesh lies along x from 0 to 2 at y = 0; bone 1 lifts the last vertex (and half the middle one).
    expectBounds(Vector3f(0, 0, 0), Vector3f(2, 2, 0), "as made");
    // The last vertex, at (2, 0, 0) and wholly on this bone, goes to (2, 5, 1) and sets the upper
    // corner. Vertex 0 stays at the origin and keeps the lower one.
    bone1->GetTransform().SetLocalPosition(Vector3f(0, 5, 1));
    expectBounds(Vector3f(0, 0, 0), Vector3f(2, 5, 1), "after the bone moved");
    // The bones are not placed under this object, so moving it must leave the bounds where they
    // were.
    renderer->GetGameObject().GetTransform().SetPosition(Vector3f(10, -3, 0));
    expectBounds(Vector3f(0, 0, 0), Vector3f(2, 5, 1), "after the renderer's object moved");
}
