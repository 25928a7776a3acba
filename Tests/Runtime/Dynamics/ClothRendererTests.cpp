// The cloth renderer on the recording device: interleaved uploads sized by the requested channels, one
// refill per new channel or new step, missing channels recorded, and pausing while invisible.
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
// Bits of a channel mask. In the buffer a position and a normal take 12 bytes each and a uv 8,
// which gives the strides of 24 and 32 expected below.
const uint32_t kPosition = 1, kNormal = 2, kUV0 = 8, kUV1 = 16;

// Each test draws into its own recording device and reads the recorded calls back. MakeCloth must
// run first, because Draw and AddRenderer use the objects it stores.
class ClothRendererTest : public DynamicsFixture
{
protected:
    void RegisterExtraClasses() override
    {
        RegisterClass_Cloth();
        RegisterClass_InteractiveCloth();
        RegisterClass_ClothRenderer();
    }
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        // Installed before the base fixture starts, so whatever that sets up already finds the
        // recording device.
        SetGfxDevice(&m_Device);
        DynamicsFixture::SetUp();
    }
    void TearDown() override
    {
        // The base is torn down first, while m_Device is still the current device; only then does
        // the previous one return.
        DynamicsFixture::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }

    // A 3 x 3 grid with normals and uv0 (no uv1), a cloth on it and a renderer.
    void MakeCloth()
    {
        Mesh* mesh = Create<Mesh>();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv;
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
            {
                positions.push_back(Vector3f(float(x), 0, float(z)));
                normals.push_back(Vector3f(0, 1, 0));
                uv.push_back(Vector2f(x * 0.5f, z * 0.5f));
            }
        std::vector<uint32_t> triangles;
        for (uint32_t z = 0; z < 2; ++z)
            for (uint32_t x = 0; x < 2; ++x)
            {
                // The corners of one cell: a and b in this row, c and d in the next. The first
                // cell gives 0, 3, 1 and 1, 3, 4; four cells make 24 indices.
                const uint32_t a = z * 3 + x, b = a + 1, c = a + 3, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);

        go = MakeGameObject("Cloth");
        cloth = Create<Velto::InteractiveCloth>();
        cloth->Reset();
        cloth->SetMesh(mesh);
        go->AddComponentInternal(cloth);
        // Adding the component may already have made the kit cloth; only if it has not is the
        // awake call made here.
        if (!cloth->GetKitCloth())
            cloth->AwakeFromLoad(kDefaultAwakeFromLoad);
        renderer = AddRenderer();
    }

    // Does not touch the renderer member, so a test can put a second renderer on the same cloth
    // and still draw with the first.
    ClothRenderer* AddRenderer()
    {
        ClothRenderer* r = Create<ClothRenderer>();
        r->Reset();
        go->AddComponentInternal(r);
        r->AwakeFromLoad(kDefaultAwakeFromLoad);
        return r;
    }

    void Draw(uint32_t channels) { renderer->RenderWithChannels(channels, ChannelAssigns()); }
    // Counts from the start of the test, since the device is never cleared; expected values are
    // running totals.
    int Refills() const { return m_Device.CountCalls("UpdateVertexData"); }

    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    Velto::GameObject* go = nullptr;
    Velto::InteractiveCloth* cloth = nullptr;
    ClothRenderer* renderer = nullptr;
};
} // namespace

TEST_F(ClothRendererTest, UploadsTheRequestedChannelsInterleavedAndRefillsForANewOne)
{
    MakeCloth();
    ASSERT_NE(nullptr, cloth->GetKitCloth());
    Draw(kPosition | kNormal);
    EXPECT_EQ(1, Refills());
    EXPECT_EQ(24u, renderer->GetVBO()->GetStream(0).stride);
    EXPECT_EQ(kPosition | kNormal, renderer->GetUploadedChannels());
    // A count of 0 marks the simulation data as taken, which lets the next draw reuse the buffer.
    EXPECT_EQ(0u, cloth->GetNumVerticesFromPhysics()) << "the new data was consumed";

    VertexStreamData mapped;
    ASSERT_TRUE(renderer->GetVBO()->MapVertexStream(mapped, 0));
    Vector3f p, n;
    // With a stride of 24, vertex 4 starts at byte 96 and its normal follows 12 bytes later at
    // 108.
    std::memcpy(&p, mapped.buffer + 24 * 4, 12);
    std::memcpy(&n, mapped.buffer + 24 * 4 + 12, 12);
    renderer->GetVBO()->UnmapVertexStream(0);
    EXPECT_EQ(cloth->GetRenderPositions()[4], p) << "vertex 4's position";
    EXPECT_EQ(cloth->GetRenderNormals()[4], n);

    Draw(kPosition | kNormal);
    EXPECT_EQ(1, Refills()) << "no new step, no new channel: drawn from the buffer as it is";
    // The uv was not in the buffer yet, so it is laid out anew: 24 + 8 = 32 bytes for each vertex.
    Draw(kPosition | kNormal | kUV0);
    EXPECT_EQ(2, Refills());
    EXPECT_EQ(32u, renderer->GetVBO()->GetStream(0).stride);
    // All three draws reached the device although only two of them refilled the buffer.
    EXPECT_EQ(3, m_Device.CountCalls("DrawVBO"));
    const std::vector<std::string> draws = m_Device.GetCalls("DrawVBO");
    EXPECT_EQ("DrawVBO 0 24 0 0 9", draws.back()) << "24 indices, 9 vertices";

    Step();
    Draw(kPosition | kNormal | kUV0);
    EXPECT_EQ(3, Refills()) << "a new step refills";
}

TEST_F(ClothRendererTest, MissingUV1IsRecordedAndTheRestUploaded)
{
    MakeCloth();
    Draw(kPosition | kNormal | kUV1);
    EXPECT_EQ(kUV1, renderer->GetMissingChannels());
    EXPECT_EQ(kPosition | kNormal, renderer->GetUploadedChannels());
    // The missing uv1 gets no room in the vertex: 12 + 12, not 32.
    EXPECT_EQ(24u, renderer->GetVBO()->GetStream(0).stride);

    // A new buffer starts with nothing uploaded and nothing missing.
    renderer->ReloadVBOToGfxDevice();
    EXPECT_EQ(0u, renderer->GetMissingChannels());
    EXPECT_EQ(0u, renderer->GetUploadedChannels());
}

TEST_F(ClothRendererTest, InvisibilityPausesOnlyWhenAskedAndOnlyThePauserResumes)
{
    MakeCloth();
    // With the option off, going invisible must leave both the suspend count and the kit cloth
    // alone.
    renderer->SetPauseWhenNotVisible(false);
    renderer->RendererBecameInvisible();
    EXPECT_EQ(0, cloth->GetSuspendCount());
    EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());

    renderer->SetPauseWhenNotVisible(true);
    renderer->RendererBecameInvisible();
    EXPECT_EQ(1, cloth->GetSuspendCount());
    EXPECT_TRUE(cloth->GetKitCloth()->isSleeping());

    // A second renderer on the same cloth that has paused nothing. If its becoming visible lowered
    // the shared count, the cloth would run while the first still wants it paused.
    ClothRenderer* other = AddRenderer();
    other->RendererBecameVisible();
    EXPECT_EQ(1, cloth->GetSuspendCount()) << "it did not pause the cloth";
    renderer->RendererBecameVisible();
    EXPECT_EQ(0, cloth->GetSuspendCount());
    EXPECT_FALSE(cloth->GetKitCloth()->isSleeping());
}

TEST_F(ClothRendererTest, BoundsComeFromTheClothAndWithoutAClothNothingIsDrawn)
{
    MakeCloth();
    renderer->UpdateTransformInfo();
    const TransformInfo& info = renderer->GetTransformInfo();
    // The grid runs from 0 to 2 in x and z and is flat in y. The extent is half the size, so it
    // equals the centre here.
    EXPECT_EQ(Vector3f(1, 0, 1), info.worldAABB.GetCenter());
    EXPECT_EQ(Vector3f(1, 0, 1), info.worldAABB.GetExtent());

    Velto::GameObject* bare = MakeGameObject("Bare");
    ClothRenderer* lone = Create<ClothRenderer>();
    lone->Reset();
    bare->AddComponentInternal(lone);
    lone->AwakeFromLoad(kDefaultAwakeFromLoad);
    // MakeCloth's renderer shares the device, so the count is compared with its value just before
    // instead of with 0.
    const int before = m_Device.CountCalls("DrawVBO");
    lone->RenderWithChannels(kPosition, ChannelAssigns());
    // Without a cloth there is nothing to suspend, so no pause may be remembered for a later
    // resume.
    lone->RendererBecameInvisible();
    EXPECT_EQ(before, m_Device.CountCalls("DrawVBO"));
    EXPECT_FALSE(lone->IsPausedByInvisibility());
}
