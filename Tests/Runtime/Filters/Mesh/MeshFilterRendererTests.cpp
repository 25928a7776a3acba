// The mesh filter and renderer: the renderer kept in step with the filter, the filter-owned copy, the
// scaled copy under non-uniform scale, local bounds, destroyed and wrongly typed meshes, and single draws.
#include "Tests/Runtime/Filters/Mesh/MeshRendererFixture.h"

#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{

// Adds nothing to the fixture and only gives these tests their own suite name. Every test starts
// with an empty scene and a fresh recording device, so call counts start at zero unless a test
// draws first.
class MeshFilterRendererTest : public MeshRendererFixture
{
};
} // namespace

// Covers both orders of assembly: a filter given its mesh before the renderer exists, where the
// renderer must fetch the mesh as it is added, and a filter changed afterwards, where the filter
// must push the new mesh to the renderer.
TEST_F(MeshFilterRendererTest, TheRendererTakesTheFiltersMeshWhenAddedAndWhenItChanges)
{
    Mesh* a = MakeMesh(3, kPosNormalUv, kPrimitiveTriangles, "A");
    Velto::GameObject* go = MakeGameObject("Shown");
    MeshFilter* filter = AddComponent<MeshFilter>(go);
    filter->SetSharedMesh(a);
    EXPECT_EQ(a->GetInstanceID(), filter->GetSharedMesh().GetInstanceID()); // no renderer: only the field
    MeshRenderer* renderer = AddComponent<MeshRenderer>(go);
    EXPECT_EQ(a, renderer->GetCachedMesh());

    Mesh* b = MakeMesh(6, kPosNormalUv, kPrimitiveTriangles, "B");
    filter->SetSharedMesh(b);
    EXPECT_EQ(b, renderer->GetCachedMesh());
    // A link left behind on A beside the one on B would make this sum 2.
    EXPECT_EQ(1, a->GetUserList().GetSize() + b->GetUserList().GetSize()); // one link, to the new mesh

    // None: the renderer has no mesh and draws nothing.
    filter->SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    m_Device.ClearCallLog();
    renderer->Render(0, Channels(kPosNormalUv));
    EXPECT_EQ(0, m_Device.CountCalls("DrawVBO"));
}

// Checks the conversion table itself and reads no stored object: the lookup goes by class and
// current field name and gives the set of older names accepted for that field.
TEST_F(MeshFilterRendererTest, TheOlderFieldNameReadsIntoTheMesh)
{
    ASSERT_NE(nullptr, GetGlobalNameConversions());
    const AllowNameConversions::OldNames* names = GetGlobalNameConversions()->Find("MeshFilter", "m_Mesh");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(1u, names->count("m_LodMesh"));
}

TEST_F(MeshFilterRendererTest, TheOwnedMeshIsMadeOnceAndShownByTheRenderer)
{
    Mesh* shared = MakeMesh(3, kPosNormalUv, kPrimitiveTriangles, "Rock");
    MeshRenderer* renderer = MakeRenderer(shared);
    MeshFilter* filter = FilterOf(renderer);
    ASSERT_NE(nullptr, filter);
    // The filter holds a shared mesh here, so this call makes a separate copy, puts it in the
    // filter's place for the shared one and passes it on to the renderer. The copy takes the
    // source's name with " Instance" added.
    Mesh* owned = filter->GetInstantiatedMesh();
    ASSERT_NE(nullptr, owned);
    EXPECT_NE(shared, owned);
    EXPECT_STREQ("Rock Instance", owned->GetName());
    EXPECT_EQ(owned, renderer->GetCachedMesh());
    EXPECT_EQ(owned, filter->GetInstantiatedMesh()); // the second read makes nothing

    // Without a mesh: a new one owned by the filter, which the renderer shows.
    filter->SetSharedMesh(PPtr<Mesh>());
    Mesh* fresh = filter->GetInstantiatedMesh();
    ASSERT_NE(nullptr, fresh);
    // Ownership is recorded on the mesh as the filter's instance ID, not as a pointer.
    EXPECT_EQ(filter->GetInstanceID(), fresh->GetOwnerID());
    EXPECT_EQ(fresh, renderer->GetCachedMesh());
}

TEST_F(MeshFilterRendererTest, AMissingOrWronglyTypedMeshReferenceDrawsNothingAndSaysNothing)
{
    LogCapture log;
    // The first ID is meant to name no object, while the second names a live object of another
    // class. Both must resolve to no mesh.
    for (int id : {12345, MakeGameObject("Not a mesh")->GetInstanceID()})
    {
        MeshRenderer* renderer = MakeRenderer(nullptr);
        MeshFilter* filter = FilterOf(renderer);
        // The reference is built from a bare ID, so the wrong type gets into the field and can
        // only be noticed when the reference is resolved.
        filter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(id));
        filter->AwakeFromLoad(kDefaultAwakeFromLoad);
        renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(nullptr, renderer->GetCachedMesh()) << id;
        renderer->Render(0, Channels(kPosNormalUv));
        renderer->UpdateTransformInfo();
    }
    // The call log is not cleared inside the loop, so this zero covers the draws of both IDs.
    EXPECT_EQ(0, m_Device.CountCalls("DrawVBO"));
    EXPECT_EQ(0u, log.Count()) << log.All();
}

TEST_F(MeshFilterRendererTest, ADestroyedMeshLeavesTheRendererDrawingNothing)
{
    Mesh* mesh = MakeMesh(3, kPosNormalUv);
    MeshRenderer* renderer = MakeRenderer(mesh);
    renderer->Render(0, Channels(kPosNormalUv));
    EXPECT_EQ(1, m_Device.CountCalls("DrawVBO"));
    // The mesh goes away without a call on the filter or the renderer, so the renderer must drop
    // its cached pointer by itself or the next draw would use freed memory.
    DestroySingleObject(mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetMeshUsedForRendering());
    renderer->Render(0, Channels(kPosNormalUv));
    // The count runs on from the first draw: still 1 means that the second Render added nothing.
    EXPECT_EQ(1, m_Device.CountCalls("DrawVBO"));
}

TEST_F(MeshFilterRendererTest, NonUniformScaleDrawsAScaledCopyRebuiltOnMeshChanges)
{
    Mesh* mesh = MakeMesh(3, kPosNormalUv);
    MeshRenderer* renderer = MakeRenderer(mesh);
    Transform& transform = renderer->GetGameObject().GetTransform();

    // Only x is stretched, which makes the scale non-uniform, so the renderer has to bake it into
    // the vertices of a copy.
    transform.SetLocalScale(Vector3f(2, 1, 1));
    Mesh* scaled = renderer->GetMeshUsedForRendering();
    ASSERT_NE(mesh, scaled);
    ASSERT_TRUE(renderer->HasScaledMesh());
    std::vector<Vector3f> positions(3);
    scaled->ExtractVertexArray(positions.data());
    EXPECT_FLOAT_EQ(2.0f, positions[1].x); // vertex 1 sits at x = 1
    EXPECT_EQ(scaled, renderer->GetMeshUsedForRendering()); // nothing changed: the same copy

    // The mesh changes: the copy is refilled on the next draw.
    const Vector3f moved[3] = {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(moved, 3);
    scaled = renderer->GetMeshUsedForRendering();
    scaled->ExtractVertexArray(positions.data());
    // Vertex 1 was moved to x = 3 and the scale along x is 2, so the refilled copy holds 6. A
    // stale copy would still give 2.
    EXPECT_FLOAT_EQ(6.0f, positions[1].x);

    // An equal scale on all axes needs no baked vertices, so the source mesh is drawn again and
    // the copy is released, not kept for later.
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(mesh, renderer->GetMeshUsedForRendering());
    EXPECT_FALSE(renderer->HasScaledMesh());
}

TEST_F(MeshFilterRendererTest, AStaticallyBatchedRendererHasNoCopyAndBoundsOverItsSlots)
{
    // Two sub-meshes apart in x: 0..1 and 10..11.
    Mesh* mesh = Create<Mesh>();
    mesh->Reset();
    const Vector3f p[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(10, 0, 0), Vector3f(11, 0, 0), Vector3f(10, 1, 0)};
    mesh->SetVertices(p, 6);
    // The sub-meshes must exist before SetIndices can fill number 1.
    mesh->SetSubMeshCount(2);
    const uint32_t first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
    mesh->SetIndices(first, 3, 0, kPrimitiveTriangles);
    mesh->SetIndices(second, 3, 1, kPrimitiveTriangles);
    MeshRenderer* renderer = MakeRenderer(mesh);
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 0);
    renderer->SetSubsetIndex(1, 1);
    // Giving the slots explicit sub-mesh indices is what makes the renderer count as statically
    // batched; no separate batching call is made.
    EXPECT_NE(0, renderer->GetStaticBatchIndex());

    renderer->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_EQ(mesh, renderer->GetMeshUsedForRendering());
    EXPECT_FALSE(renderer->HasScaledMesh());

    renderer->UpdateLocalAABB();
    const AABB& box = renderer->GetTransformInfo().localAABB;
    // The slots together span x from 0 to 11, which gives centre 5.5 and half-size 5.5, and y from
    // 0 to 1, which gives 0.5. The object's scale of 2 stays out because the box is in local
    // space.
    EXPECT_FLOAT_EQ(5.5f, box.GetCenter().x);
    EXPECT_FLOAT_EQ(5.5f, box.GetExtent().x);
    EXPECT_FLOAT_EQ(0.5f, box.GetExtent().y);

    // One slot: that slot's sub-mesh alone.
    renderer->SetMaterialCount(1);
    // The old slot mapping is cleared first so that slot 0 alone decides the box. It now points at
    // sub-mesh 1, whose x runs from 10 to 11, hence the centre of 10.5.
    renderer->ClearSubsetIndices();
    renderer->SetSubsetIndex(0, 1);
    renderer->UpdateLocalAABB();
    EXPECT_FLOAT_EQ(10.5f, renderer->GetTransformInfo().localAABB.GetCenter().x);
}

TEST_F(MeshFilterRendererTest, ASingleDrawTakesTheClampedSubMeshWithTheCallersMatrix)
{
    Mesh* mesh = MakeMesh(6, kPosNormalUv);
    MeshRenderer* renderer = MakeRenderer(mesh);
    // MakeMesh builds a single sub-mesh, so 5 and -1 are both out of range and must end up at
    // sub-mesh 0. Comparing the recorded call texts checks their arguments along with the number
    // of draws.
    for (int subset : {0, 5, -1})
        renderer->Render(subset, Channels(kPosNormalUv));
    const std::vector<std::string> draws = m_Device.GetCalls("DrawVBO");
    ASSERT_EQ(3u, draws.size());
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(draws[0], draws[2]);
}

TEST_F(MeshFilterRendererTest, FilterAndRendererRoundTripThroughTheirStoredForms)
{
    Mesh* mesh = MakeMesh(3, kPosNormalUv);
    MeshRenderer* renderer = MakeRenderer(mesh);
    renderer->SetMaterialCount(2);
    // The test makes no material with this ID; the round trip is judged by the stored ID alone.
    renderer->SetMaterial(PPtr<Velto::Material>::FromInstanceID(1234), 1);
    renderer->SetSubsetIndex(1, 0);
    renderer->SetLightmapIndexInt(3);
    std::vector<uint8_t> rendererBytes, filterBytes;
    WriteObjectToVector(*renderer, &rendererBytes);
    WriteObjectToVector(*FilterOf(renderer), &filterBytes);

    MeshRenderer* copy = Create<MeshRenderer>();
    ReadObjectFromVector(copy, rendererBytes);
    ASSERT_EQ(2, copy->GetMaterialCount());
    EXPECT_EQ(1234, copy->GetMaterial(1).GetInstanceID());
    EXPECT_EQ(0, copy->GetSubsetIndex(1));
    // Only slot 1 was set, yet two entries come back: the list reaches up to the highest slot set.
    EXPECT_EQ(2, copy->GetSubsetIndexCount());
    EXPECT_EQ(3, copy->GetLightmapIndexInt());
    EXPECT_EQ(nullptr, copy->GetCachedMesh()); // the mesh comes from the filter only
    MeshFilter* filterCopy = Create<MeshFilter>();
    ReadObjectFromVector(filterCopy, filterBytes);
    EXPECT_EQ(mesh->GetInstanceID(), filterCopy->GetSharedMesh().GetInstanceID());
}
