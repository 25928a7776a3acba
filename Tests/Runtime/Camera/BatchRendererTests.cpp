// The batch renderer: which subsets join a run, what ends a run, and how a run is drawn (one subset alone,
// several through the renderer type's own function).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace
{
std::vector<std::string> s_Drawn;

class BatchTestRenderer : public BaseRenderer
{
public:
    BatchTestRenderer(const char* name, RendererType type, int renderMode = 0)
        : BaseRenderer(type), m_Name(name), m_RenderMode(renderMode)
    {
    }
    void Render(int subset, const ChannelAssigns&) override { s_Drawn.push_back(m_Name + std::to_string(subset)); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    int GetRenderMode() const override { return m_RenderMode; }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
    int m_RenderMode;
};

// Each type's run function writes its tag and the run.
template<char Tag>
void DrawRun(const BatchInstanceData* instances, size_t count, const ChannelAssigns&)
{
    std::string run(1, Tag);
    for (size_t i = 0; i < count; ++i)
        run += " " + static_cast<BatchTestRenderer*>(instances[i].renderer)->Name() +
               std::to_string(instances[i].subsetIndex);
    s_Drawn.push_back(run);
}

class BatchRendererTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        s_Drawn.clear();
        for (int i = 0; i < 3; ++i)
            m_Saved[i] = GetRenderMultipleFunction(kTypes[i]);
        SetRenderMultipleFunction(kRendererMesh, &DrawRun<'M'>);
        SetRenderMultipleFunction(kRendererSprite, &DrawRun<'S'>);
        SetRenderMultipleFunction(kRendererParticleSystem, &DrawRun<'P'>);
        m_Positions.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Identity.SetIdentity();
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i)
            SetRenderMultipleFunction(kTypes[i], m_Saved[i]);
        s_Drawn.clear();
        CameraFixture::TearDown();
    }

    static constexpr RendererType kTypes[3] = {kRendererMesh, kRendererSprite, kRendererParticleSystem};
    RenderMultipleFunction m_Saved[3] = {};
    ChannelAssigns m_Positions, m_Other, m_NoPositions;
    Matrix4x4f m_Identity;
};
} // namespace

TEST_F(BatchRendererTest, EachTypeKeepsItsOwnRunFunction)
{
    EXPECT_EQ(&DrawRun<'M'>, GetRenderMultipleFunction(kRendererMesh));
    EXPECT_EQ(&DrawRun<'S'>, GetRenderMultipleFunction(kRendererSprite));
    EXPECT_EQ(&DrawRun<'P'>, GetRenderMultipleFunction(kRendererParticleSystem));
    // Other types have no slot: setting one changes nothing and they have none.
    for (const RendererType type : {kRendererUnknown, kRendererSkinnedMesh, kRendererCloth, kRendererIntermediate})
    {
        SetRenderMultipleFunction(type, &DrawRun<'X'>);
        EXPECT_EQ(nullptr, GetRenderMultipleFunction(type)) << type;
    }
    EXPECT_EQ(&DrawRun<'M'>, GetRenderMultipleFunction(kRendererMesh));
    EXPECT_EQ(&DrawRun<'S'>, GetRenderMultipleFunction(kRendererSprite));
    EXPECT_EQ(&DrawRun<'P'>, GetRenderMultipleFunction(kRendererParticleSystem));
}

// Runs of the same channels and type are drawn together at the flush; a lone subset is drawn by its
// renderer; a change of type or channels ends the run; what cannot batch is drawn at once.
TEST_F(BatchRendererTest, RunsEndAtAChangeOfTypeOrChannelsAndLoneSubsetsDrawThemselves)
{
    m_Other.Bind(kShaderChannelVertex, kVertexCompVertex);
    m_Other.Bind(kShaderChannelNormal, kVertexCompNormal);
    m_NoPositions.Bind(kShaderChannelNormal, kVertexCompNormal);
    BatchTestRenderer meshA("a", kRendererMesh), meshB("b", kRendererMesh), sprite("s", kRendererSprite),
        particles("p", kRendererParticleSystem), stretched("q", kRendererParticleSystem, 4),
        skinned("k", kRendererSkinnedMesh);
    struct Step
    {
        BaseRenderer* renderer;
        int subset;
        const ChannelAssigns* channels;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"one subset", {{&meshA, 0, &m_Positions}}, {"a0"}},
        {"a run of three", {{&meshA, 0, &m_Positions}, {&meshB, 1, &m_Positions}, {&meshA, 2, &m_Positions}}, {"M a0 b1 a2"}},
        {"type change", {{&meshA, 0, &m_Positions}, {&meshB, 0, &m_Positions}, {&sprite, 0, &m_Positions}, {&sprite, 1, &m_Positions}},
         {"M a0 b0", "S s0 s1"}},
        {"channel change", {{&meshA, 0, &m_Positions}, {&meshB, 0, &m_Other}, {&meshA, 1, &m_Other}}, {"a0", "M b0 a1"}},
        {"particles batch", {{&particles, 0, &m_Positions}, {&particles, 1, &m_Positions}}, {"P p0 p1"}},
        {"render mode 4 never batches", {{&stretched, 0, &m_Positions}, {&stretched, 1, &m_Positions}}, {"q0", "q1"}},
        {"a type without runs", {{&skinned, 0, &m_Positions}, {&skinned, 1, &m_Positions}}, {"k0", "k1"}},
        {"no positions", {{&meshA, 0, &m_NoPositions}, {&meshB, 0, &m_NoPositions}}, {"a0", "b0"}},
    };
    for (const Case& c : cases)
    {
        s_Drawn.clear();
        BatchRenderer batch;
        for (const Step& step : c.steps)
            batch.Add(step.renderer, step.subset, step.channels, m_Identity, 0);
        batch.Flush();
        EXPECT_EQ(c.drawn, s_Drawn) << c.name;
        EXPECT_EQ(0u, batch.GetQueuedCount()) << c.name;
        // A flush with nothing queued draws nothing.
        batch.Flush();
        EXPECT_EQ(c.drawn, s_Drawn) << c.name;
    }
}

// A texture stage that generates coordinates from positions or normals needs the object's own matrix:
// such subsets are drawn one by one.
TEST_F(BatchRendererTest, TextureCoordinateGenerationDrawsEachSubsetAlone)
{
    BatchTestRenderer meshA("a", kRendererMesh), meshB("b", kRendererMesh);
    for (const TexGenMode mode : {kTexGenObject, kTexGenSphereMap, kTexGenDisabled})
    {
        m_Device.SetTextureTransform(0, kTexDim2D, mode, true, m_Identity.GetPtr());
        s_Drawn.clear();
        BatchRenderer batch;
        batch.Add(&meshA, 0, &m_Positions, m_Identity, 0);
        batch.Add(&meshB, 0, &m_Positions, m_Identity, 0);
        batch.Flush();
        const std::vector<std::string> expected =
            mode == kTexGenDisabled ? std::vector<std::string>{"M a0 b0"} : std::vector<std::string>{"a0", "b0"};
        EXPECT_EQ(expected, s_Drawn) << mode;
    }
}
