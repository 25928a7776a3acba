// Meshes through data files: the builder writes a skinned mesh with a blend shape raw and compressed
// through the mesh's own transfer routine, and both come back through the persistent manager.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"

namespace
{
class MeshDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}

    Mesh* SkinnedCube(const char* name, int compression)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        mesh->SetName(name);
        BuildCubeMesh(*mesh);
        std::vector<BoneInfluence> skin(mesh->GetVertexCount(), BoneInfluence{{0.75f, 0.25f, 0, 0}, {0, 1, 0, 0}});
        mesh->SetBoneWeights(skin.data(), skin.size());
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetTranslate(Vector3f(0, -1, 0));
        mesh->SetBindPoses(poses, 2);
        BlendShapeData& shapes = mesh->GetWriteBlendShapeDataInternal();
        shapes.vertices.push_back(BlendShapeVertex{Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 3});
        shapes.shapes.push_back(BlendShape{0, 1, false, false});
        shapes.channels.push_back(BlendShapeChannel{"Stretch", 42, 0, 1});
        shapes.fullWeights.push_back(100.0f);
        mesh->RecalculateBounds();
        mesh->SetMeshCompression(compression);
        return mesh;
    }
};

TEST_F(MeshDataTest, SkinnedBlendShapeMeshesLoadRawAndCompressed)
{
    DataFileBuilder builder;
    builder.AddObject("sharedassets0.assets", *SkinnedCube("Raw", 0));
    builder.AddObject("sharedassets0.assets", *SkinnedCube("Packed", 3));
    WriteAndForget(builder);

    for (int local : {1, 2})
    {
        Mesh* mesh = Load<Mesh>("sharedassets0.assets", local);
        ASSERT_NE(nullptr, mesh) << local;
        EXPECT_EQ(24u, mesh->GetVertexCount()) << local;
        EXPECT_EQ(36u, mesh->GetTotalndexCount()) << local;
        ASSERT_EQ(24u, mesh->GetSkin().size()) << local;
        EXPECT_NEAR(0.75f, mesh->GetSkin()[5].weight[0], 1.0f / 31.0f) << local;
        EXPECT_EQ(1, mesh->GetSkin()[5].boneIndex[1]) << local;
        EXPECT_EQ(2u, mesh->GetBindPose().size()) << local;
        EXPECT_EQ(-1.0f, mesh->GetBindPose()[1].Get(1, 3)) << local;
        EXPECT_EQ(0, GetChannelIndex(mesh->GetBlendShapeData(), "Stretch")) << local;
        // Blend shapes and weights put positions, normals and tangents in a stream of their own.
        EXPECT_EQ(kVertexStreamsSkinnedHotColdSplit.channelMasks[1],
                  mesh->GetVertexData().GetStream(1).channelMask | kVertexChannelMaskColor | kVertexChannelMaskTexCoord1)
            << local;
        // The bounds hold the shape at full weight.
        EXPECT_NEAR(1.5f, mesh->GetBounds().GetMax().y, 1e-5f) << local; // vertex 3 lies on the top edge
    }
}
} // namespace
