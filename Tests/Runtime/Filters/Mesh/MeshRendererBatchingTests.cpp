// Batched draws of queued mesh-renderer instances on the recording device: which runs become one
// dynamic batch (a dynamic chunk), one static batch (custom indices over the shared buffer) or draws one
// by one, and the limits that close a run.
#include "Tests/Runtime/Filters/Mesh/MeshRendererFixture.h"

namespace
{
const unsigned kFourChannels = kPosNormalUv | kVertexChannelMaskColor;

class MeshRendererBatchingTest : public MeshRendererFixture
{
protected:
    struct Draws
    {
        int dynamicBatches, staticBatches, single;
    };

    Draws Render(const std::vector<BatchInstanceData>& instances, unsigned channels)
    {
        m_Device.ClearCallLog();
        MeshRenderer::RenderMultiple(instances.data(), instances.size(), Channels(channels));
        return {m_Device.CountCalls("DrawChunk"), m_Device.CountCalls("DrawCustomIndexed"),
                m_Device.CountCalls("DrawVBO")};
    }

    Draws RenderTwo(Mesh* a, Mesh* b, unsigned channels, int typeA = 0, int typeB = 0)
    {
        return Render({Instance(MakeRenderer(a), typeA), Instance(MakeRenderer(b), typeB)}, channels);
    }
};
} // namespace

TEST_F(MeshRendererBatchingTest, TwoSmallMeshesBecomeOneDynamicBatch)
{
    const Draws d = RenderTwo(MakeMesh(24, kPosNormalUv), MakeMesh(24, kPosNormalUv), kPosNormalUv);
    EXPECT_EQ(1, d.dynamicBatches);
    EXPECT_EQ(0, d.single);
    EXPECT_EQ(1, m_Device.CountCalls("GetChunk"));
}

TEST_F(MeshRendererBatchingTest, VertexAndChannelLimitsDecideDynamicBatching)
{
    struct Case
    {
        unsigned vertices;
        unsigned channels;
        bool batches;
    };
    const Case cases[] = {{301, kPosNormalUv, false}, {300, kFourChannels, false}, {300, kPosNormalUv, true}};
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeMesh(c.vertices, c.channels);
        EXPECT_EQ(c.batches, MeshRenderer::CanUseDynamicBatching(*mesh, c.channels, c.vertices)) << c.vertices;
        const Draws d = RenderTwo(mesh, MakeMesh(c.vertices, c.channels), c.channels);
        EXPECT_EQ(c.batches ? 1 : 0, d.dynamicBatches) << c.vertices << " " << c.channels;
        EXPECT_EQ(c.batches ? 0 : 2, d.single) << c.vertices << " " << c.channels;
    }
}

TEST_F(MeshRendererBatchingTest, RunsBreakOnSwitchesTopologiesAndTransformTypes)
{
    // Dynamic batching off in the build settings: one by one.
    Settings().enableDynamicBatching = false;
    Draws d = RenderTwo(MakeMesh(24, kPosNormalUv), MakeMesh(24, kPosNormalUv), kPosNormalUv);
    EXPECT_EQ(0, d.dynamicBatches);
    EXPECT_EQ(2, d.single);
    Settings().enableDynamicBatching = true;

    // A line strip is never batched.
    d = RenderTwo(MakeMesh(24, kPosNormalUv, kPrimitiveLineStrip), MakeMesh(24, kPosNormalUv, kPrimitiveLineStrip),
                  kPosNormalUv);
    EXPECT_EQ(0, d.dynamicBatches);
    EXPECT_EQ(2, d.single);

    // Different transform types never share a run.
    d = RenderTwo(MakeMesh(24, kPosNormalUv), MakeMesh(24, kPosNormalUv), kPosNormalUv, kTransformTypeNoScale,
                  kTransformTypeUniformScale);
    EXPECT_EQ(0, d.dynamicBatches);
    EXPECT_EQ(2, d.single);
}

TEST_F(MeshRendererBatchingTest, AUniformlyScaledBatchIsDrawnAsNonUniform)
{
    RenderTwo(MakeMesh(24, kPosNormalUv), MakeMesh(24, kPosNormalUv), kPosNormalUv, kTransformTypeUniformScale,
              kTransformTypeUniformScale);
    const std::vector<std::string> modes = m_Device.GetCalls("SetNormalizationBackface");
    ASSERT_FALSE(modes.empty());
    // Full normalization: the batched vertices already carry the scale.
    EXPECT_EQ("SetNormalizationBackface 2 0", modes.back());
}

TEST_F(MeshRendererBatchingTest, AStaticRunClosesBeforeItsIndexLimit)
{
    // Five sub-meshes of 12,000 indices each over one combined mesh: four fit in 49,152 indices.
    Mesh* combined = Create<Mesh>();
    combined->Reset();
    const Vector3f p[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    combined->SetVertices(p, 3);
    combined->SetSubMeshCount(5);
    std::vector<uint32_t> indices;
    for (int i = 0; i < 4000; ++i)
        indices.insert(indices.end(), {0u, 1u, 2u});
    for (unsigned s = 0; s < 5; ++s)
        combined->SetIndices(indices.data(), unsigned(indices.size()), s, kPrimitiveTriangles);
    combined->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    std::vector<BatchInstanceData> instances;
    for (int s = 0; s < 5; ++s)
    {
        MeshRenderer* renderer = MakeRenderer(combined);
        renderer->SetSubsetIndex(0, s);
        instances.push_back(Instance(renderer));
    }
    const Draws d = Render(instances, kVertexChannelMaskVertex);
    EXPECT_EQ(1, d.staticBatches);
    EXPECT_EQ(1, d.single);
    EXPECT_EQ(0, d.dynamicBatches);
    const std::vector<std::string> batch = m_Device.GetCalls("DrawCustomIndexed");
    ASSERT_EQ(1u, batch.size());
    EXPECT_NE(std::string::npos, batch[0].find(" 48000 ")) << batch[0];
}

TEST_F(MeshRendererBatchingTest, InstancesWithoutAMeshAreSkipped)
{
    MeshRenderer* empty = MakeRenderer(nullptr);
    const Draws d = Render({Instance(empty), Instance(MakeRenderer(MakeMesh(24, kPosNormalUv))), Instance(empty)},
                           kPosNormalUv);
    EXPECT_EQ(0, d.dynamicBatches);
    EXPECT_EQ(1, d.single);
}

// A dynamic batch lays every vertex out for one channel set, so meshes whose channels differ do not share
// one: a mesh lacking a channel the shader reads is drawn as it is alone, without it.
TEST_F(MeshRendererBatchingTest, MeshesWhoseChannelsDifferAreNotBatchedTogether)
{
    const unsigned kPosNormal = kVertexChannelMaskVertex | kVertexChannelMaskNormal;
    const unsigned kPosUv = kVertexChannelMaskVertex | kVertexChannelMaskTexCoord0;
    struct Case
    {
        const char* what;
        unsigned first, second, shader;
        bool batches;
    };
    const Case cases[] = {
        {"one without uvs", kPosNormalUv, kPosNormal, kPosNormalUv, false},
        {"the head without uvs", kPosNormal, kPosNormalUv, kPosNormalUv, false},
        {"one without normals", kPosUv, kPosNormalUv, kPosNormalUv, false},
        {"both without uvs", kPosNormal, kPosNormal, kPosNormalUv, true},
        {"uvs the shader does not read", kPosNormalUv, kPosNormal, kPosNormal, true},
        // Colours a mesh lacks are white for a shader that reads them, batched or alone.
        {"one without colours", kFourChannels, kPosNormal | kVertexChannelMaskColor,
         kPosNormal | kVertexChannelMaskColor, true},
    };
    for (const Case& c : cases)
    {
        Mesh* a = MakeMesh(24, c.first);
        Mesh* b = MakeMesh(24, c.second);
        const Draws d = RenderTwo(a, b, c.shader);
        EXPECT_EQ(c.batches ? 1 : 0, d.dynamicBatches) << c.what;
        EXPECT_EQ(c.batches ? 0 : 2, d.single) << c.what;
    }
}

// A mesh whose vertices live only on the device (stored not readable, its indices kept) has nothing to
// transform into a batch: it is drawn alone.
TEST_F(MeshRendererBatchingTest, AMeshWithoutItsVerticesOnTheCpuIsDrawnAlone)
{
    Mesh* uploaded = MakeMesh(24, kPosNormalUv);
    uploaded->SetKeepIndices(true);
    uploaded->UploadMeshData(true);
    ASSERT_EQ(nullptr, uploaded->GetVertexData().GetDataPtr());
    const Draws d = RenderTwo(uploaded, MakeMesh(24, kPosNormalUv), kPosNormalUv);
    EXPECT_EQ(0, d.dynamicBatches);
    EXPECT_EQ(2, d.single);
}
