// Mesh: the stored form (raw or compressed) and the consistency check a loaded mesh passes before
// anything reads its geometry.
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Utilities/LogAssert.h"

// Moves sub-meshes, bone influences and whole meshes through templated transfer functions, so
// reading and writing follow the same field order. A mesh's geometry travels either in the raw
// fields or inside a CompressedMesh, and both sets of fields are present in either case. After a
// read, the geometry from either form goes through one consistency check, which empties the mesh
// on the first fault found. Only then are the skin cache dropped and the vertices and indices
// marked dirty.
template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

// The template's body is visible only in this source file, so these instantiations let other
// source files link against it.
template void SubMesh::Transfer<StreamedBinaryWrite>(StreamedBinaryWrite&);
template void SubMesh::Transfer<StreamedBinaryRead>(StreamedBinaryRead&);
template void SubMesh::Transfer<RemapPPtrTransfer>(RemapPPtrTransfer&);
template void SubMesh::Transfer<ProxyTransfer>(ProxyTransfer&);

template<>
struct SerializeTraits<BoneInfluence> : SerializeTraitsValue<BoneInfluence>
{
    static const char* GetTypeString(const void*) { return "BoneInfluence"; }
    template<class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        // The two arrays are stored as eight separately named fields, all weights before all bone
        // indices.
        static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.weight[i], kWeights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(data.boneIndex[i], kBones[i]);
    }
};

// Works on the containers it is given, so the same field sequence serves both the mesh's own data
// and empty locals.
template<class TransferFunction>
void Mesh::TransferRawData(TransferFunction& transfer, IndexContainer& indices, dynamic_array<BoneInfluence>& skin,
                           VertexData& vertexData)
{
    transfer.Transfer(indices, "m_IndexBuffer");
    // Three 16-bit indices take 6 bytes, so the index data can end off alignment before the next
    // field.
    transfer.Align();
    transfer.Transfer(skin, "m_Skin");
    transfer.Transfer(vertexData, "m_VertexData");
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh refers to nothing.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.SetVersion(8);
    // The render thread may still be using the data that the read is about to overwrite.
    if constexpr (TransferFunction::IsReading())
        WaitOnRenderThreadUse();
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_Shapes, "m_Shapes");
    transfer.Transfer(m_BindPose, "m_BindPose");
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_StreamCompression, "m_StreamCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // A stored byte can hold something other than 0 or 1, which is not a valid bool, so the
        // flags are cleaned up before use.
        SanitizeStoredBool(m_IsReadable);
        SanitizeStoredBool(m_KeepVertices);
        SanitizeStoredBool(m_KeepIndices);
    }

    // In-memory copies carry the raw data whatever the compression.
    const bool raw = m_MeshCompression == 0 || transfer.HasFlag(kObjectCopy);
    if (raw)
        TransferRawData(transfer, m_IndexBuffer, m_Skin, m_VertexData);
    else
    {
        // Empty locals keep the raw fields in the stream when the data is compressed, so the
        // layout does not depend on the form. On reading, they take in those fields and the mesh
        // is filled by Decompress instead.
        IndexContainer indices;
        dynamic_array<BoneInfluence> skin;
        VertexData vertexData;
        TransferRawData(transfer, indices, skin, vertexData);
    }
    transfer.Align();
    CompressedMesh compressed;
    if constexpr (TransferFunction::IsWriting())
        if (!raw)
            compressed.Compress(*this, m_MeshCompression);
    transfer.Transfer(compressed, "m_CompressedMesh");
    if constexpr (TransferFunction::IsReading())
        if (!raw)
            compressed.Decompress(*this);
    // Comes after decompression, so the stored bounds are the ones that remain.
    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

    if constexpr (TransferFunction::IsReading())
    {
        // Must follow decompression so that both forms are checked. The result can be ignored,
        // because a faulty mesh has already been emptied.
        CheckLoadedGeometry();
        ClearSkinCache();
        m_VerticesDirty = true;
        m_IndicesDirty = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Mesh)

namespace
{
// Why stored geometry cannot be used as it is; null when it can.
const char* FindGeometryFault(const VertexData& vertexData, const Mesh::IndexContainer& indexBuffer,
                              const Mesh::SubMeshContainer& subMeshes, const dynamic_array<BoneInfluence>& skin,
                              const BlendShapeData& shapes)
{
    // Tested first, since the later checks rely on the vertex count.
    if (vertexData.ReadFailed())
        return "the vertex data does not match its layout";
    const uint32_t n = vertexData.GetVertexCount();
    if (n > 0 && !vertexData.HasChannel(kShaderChannelVertex))
        return "the vertices have no positions";
    if (indexBuffer.size() % 2 != 0)
        return "the index buffer holds half an index";
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(indexBuffer.data());
    // The even size was established above, so this view covers every byte. With 100 vertices the
    // indices 0 to 99 pass; with none, any index is a fault.
    for (size_t i = 0; i < indexBuffer.size() / 2; ++i)
        if (indices[i] >= n)
            return "an index lies past the vertices";
    for (const SubMesh& sm : subMeshes)
    {
        // The sum is done in 64 bits because stored values may be huge: 0x80000000 indices times 2
        // would wrap to 0 in 32 bits and pass. Six indices from byte 12 need a buffer of at least
        // 24 bytes.
        if (sm.firstByte % 2 != 0 || uint64_t(sm.firstByte) + uint64_t(sm.indexCount) * 2 > indexBuffer.size())
            return "a sub-mesh lies outside the index buffer";
        if (sm.topology < 0 || sm.topology >= kPrimitiveTypeCount)
            return "a sub-mesh has an unknown topology";
    }
    // No weights at all is valid; otherwise there must be exactly one entry per vertex.
    if (!skin.empty() && skin.size() != n)
        return "the bone weights do not match the vertices";
    if (!shapes.IsConsistent(n))
        return "the blend shapes do not fit the mesh";
    return nullptr;
}
} // namespace

bool Mesh::CheckLoadedGeometry()
{
    const char* fault = FindGeometryFault(m_VertexData, m_IndexBuffer, m_SubMeshes, m_Skin, m_Shapes);
    if (fault == nullptr)
        return true;
    ErrorString(Format("Mesh '%s' is corrupted (%s); it is loaded empty.", GetName(), fault));
    ClearAll();
    return false;
}

void Mesh::ClearAll()
{
    VertexData empty;
    m_VertexData.swap(empty);
    // Swapping with a temporary gives the old storage to an object that is destroyed at once.
    IndexContainer().swap(m_IndexBuffer);
    // One default sub-mesh stays, so lookups that need at least one still work on an emptied mesh.
    m_SubMeshes.assign(1, SubMesh());
    ClearBlendShapes(m_Shapes);
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_Skin.clear();
    m_LocalAABB = AABB::zero;
    ClearSkinCache();
}
