// Mesh: the geometry asset. A vertex store, sub-meshes sharing one 16-bit index buffer, blend shapes,
// bind poses and bone weights, bounds, and a device buffer built lazily through the graphics device.
// Sections: records · Mesh (editing, reading, device side, lifetime, stored form).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Filters/Mesh/BlendShapes.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"

class VBO;
struct VertexBufferData;
struct IndexBufferData;

// One drawable range of the mesh's indices and vertices.
struct SubMesh
{
    DECLARE_SERIALIZE(SubMesh)
    uint32_t firstByte = 0; // of its first index in the index buffer
    uint32_t indexCount = 0;
    int topology = 0; // the graphics device's primitive type; 0 triangles, 1 strip, 2 quads, 3 lines...
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
};

// Flags of SetIndicesComplex.
enum MeshIndicesFlags
{
    kMeshIndices16Bit = 1,
    kMeshIndicesRebuildCollision = 4,
    kMeshIndicesReserveOnly = 8,
    kMeshIndicesWholeMeshRange = 16,
    kMeshIndicesSkipBounds = 32,
};

class Mesh : public NamedObject
{
public:
    typedef NamedObject Super;
    typedef std::vector<uint8_t> IndexContainer;
    typedef std::vector<SubMesh> SubMeshContainer;

    Mesh(ObjectMemLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshClassID; }

    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    int GetRuntimeMemorySize() const override { return int(sizeof(Mesh)); }

    // ---- Editing ----
    void SetVertices(const Vector3f* positions, size_t count);
    void SetNormals(const Vector3f* normals, size_t count);
    void SetTangents(const Vector4f* tangents, size_t count);
    // Set 0 is channel texcoord0, set 1 texcoord1.
    void SetUv(int uvIndex, const Vector2f* uvs, size_t count);
    void SetColors(const ColorRGBA32* colors, size_t count);
    void SetColorsConverting(const ColorRGBAf* colors, size_t count);
    void SetSubMeshCount(unsigned count, bool recalculateBounds = true);
    bool SetIndices(const uint32_t* indices, unsigned count, unsigned subMesh, int topology);
    bool SetIndicesComplex(const void* indices, unsigned count, unsigned subMesh, int topology, int flags);
    void Clear(bool keepVertexLayout);
    void RecalculateBounds();
    void RecalculateNormals();
    void SetBounds(const AABB& aabb);
    void MarkDynamic() { m_IsDynamic = true; }
    void SetChannelsDirty(unsigned channels, bool indicesChanged);
    // Returns the channel bits that were added.
    unsigned ResizeVertices(unsigned count, unsigned channels);
    void SetBindPoses(const Matrix4x4f* poses, size_t count);
    void SetBoneWeights(const BoneInfluence* weights, size_t count);
    BlendShapeData& GetWriteBlendShapeDataInternal() { return m_Shapes; }

    // ---- Reading ----
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMeshFast(int index) const { return m_SubMeshes[size_t(index)]; }
    unsigned GetTotalndexCount() const { return unsigned(m_IndexBuffer.size() / 2); }
    // Null when the buffer is empty or the sub-mesh starts outside it.
    const uint16_t* GetSubMeshBuffer16(unsigned subMesh) const;
    uint16_t* GetSubMeshBuffer16(unsigned subMesh);
    // The triangles of every sub-mesh, strips and quads split.
    void GetTriangles(std::vector<uint32_t>& triangles) const;
    // The triangles of one sub-mesh.
    void GetTriangles(std::vector<uint32_t>& triangles, unsigned subMesh) const;
    int GetPrimitiveCount() const;
    unsigned GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    unsigned GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    bool CanAccessFromScript() const { return m_IsReadable; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractUvArray(int uvIndex, Vector2f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;
    void ExtractColorArrayConverting(ColorRGBAf* out) const;
    void ExtractTangentArray(Vector4f* out) const;
    int GetMaxBoneIndex();
    // 4: the full weights; 2: BoneInfluence2 per vertex; 1: one bone index per vertex; else null.
    const void* GetSkinInfluence(int bonesPerVertex);
    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;

    const VertexData& GetVertexData() const { return m_VertexData; }
    const IndexContainer& GetIndexBuffer() const { return m_IndexBuffer; }
    const SubMeshContainer& GetSubMeshes() const { return m_SubMeshes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    const dynamic_array<Matrix4x4f>& GetBindPose() const { return m_BindPose; }
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Skin; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    bool IsDynamic() const { return m_IsDynamic; }

    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = uint8_t(level); }
    int GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(int mode) { m_StreamCompression = uint8_t(mode); }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetSmallID() const { return m_SmallID; }
    int GetOwnerID() const { return m_OwnerID; }
    void SetOwnerID(int owner) { m_OwnerID = owner; }
    CollisionMeshData& GetCollisionMesh() { return m_CollisionMesh; }
    UserList& GetUserList() { return m_UserList; }
    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }

    // ---- Device side ----
    // The device buffer with the wanted channels up to date; null when the mesh has no indices.
    VBO* GetSharedVBO(unsigned wantedChannels);
    bool CopyToVBO(unsigned wantedChannels, VBO& buffer);
    void GetVertexBufferData(VertexBufferData& buffer, unsigned wantedChannels);
    void GetIndexBufferData(IndexBufferData& buffer);
    void UploadMeshData(bool markNoLongerReadable);
    void WaitOnRenderThreadUse();
    void SetInternalBuffer(uint8_t value) { m_InternalBuffer = value; }
    // The channels the shared buffer holds.
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }
    // The device reads the mesh until the fence passes: the next change of its data waits for it.
    void SetRenderFence(uint32_t fence)
    {
        m_RenderFence = fence;
        m_RenderFencePending = true;
    }

    // ---- Lifetime and copies ----
    // Resizes to the source's count and channels and copies everything, positions and directions
    // transformed by the matrix.
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void NotifyObjectUsers(const MessageIdentifier& message);

    // Keeps the stored geometry of a loaded mesh consistent: false (and the mesh emptied, with an
    // error) when sizes, indices, ranges or blend shapes do not fit.
    bool CheckLoadedGeometry();

private:
    friend class CompressedMesh;
    void CreateSharedVBO(unsigned wantedChannels);
    void DestroySharedVBO();
    void RecalculateSubMeshBounds(unsigned subMesh);
    void RecalculateMeshBounds();
    void UpdateSubMeshVertexRange(unsigned subMesh);
    void ClearSkinCache();
    void FormatVertices(unsigned channels);
    void FillDefaultChannels(unsigned firstVertex, unsigned channels);
    void SetChannel(int channel, const void* data, size_t count, size_t elementSize, const char* name);
    void SwizzleColorsIfNeeded();
    void ClearAll();
    template<class TransferFunction>
    void TransferRawData(TransferFunction& transfer, IndexContainer& indices, dynamic_array<BoneInfluence>& skin,
                         VertexData& vertexData);

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    IndexContainer m_IndexBuffer;
    SubMeshContainer m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    dynamic_array<BoneInfluence> m_Skin;
    AABB m_LocalAABB;
    int32_t m_MeshUsageFlags = 0;

    UserList m_UserList;
    IntermediateUsers m_IntermediateUsers;
    CollisionMeshData m_CollisionMesh;
    VBO* m_VBO = nullptr;
    uint32_t m_ChannelsInVBO = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_IsDynamic = false;
    uint8_t m_InternalBuffer = 0;
    bool m_ColorsSwizzled = false;
    uint32_t m_RenderFence = 0;
    bool m_RenderFencePending = false;
    uint32_t m_SmallID = 0;
    int32_t m_OwnerID = 0;
    int32_t m_MaxBoneIndex = -1;
    dynamic_array<MinMaxAABB> m_BoneBoundsCache;
    dynamic_array<BoneInfluence2> m_Skin2Cache;
    dynamic_array<int32_t> m_Skin1Cache;
};

// The owner's private copy of the mesh (made on first use, named after the source + " Instance").
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);

void RegisterClass_Mesh();
