// Mesh: the device side (the shared buffer, its vertex and index records, uploads), skin views,
// awakening and clean-up, the small identifiers and the owner's private copies.
#include "Runtime/Filters/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Small mesh numbers from 1 up; freed ones are handed out again, the last freed first.
struct MeshIDGenerator
{
    std::vector<uint32_t> free;
    // Numbering starts at 1 because a mesh whose m_SmallID is 0 counts as having no number yet.
    uint32_t next = 1;

    uint32_t Allocate()
    {
        // With 1, 2 and 3 handed out and then 1 and 3 released, the next three calls give 3, 1 and
        // 4.
        if (free.empty())
            return next++;
        const uint32_t id = free.back();
        free.pop_back();
        return id;
    }
    // The number is taken unchecked, so releasing it twice would later give two meshes the same
    // one; MainThreadCleanup zeroes m_SmallID to prevent that.
    void Release(uint32_t id) { free.push_back(id); }
};

MeshIDGenerator& GetMeshIDGenerator()
{
    static MeshIDGenerator s_Generator;
    return s_Generator;
}
} // namespace

// ---- Device side ---------------------------------------------------------------------------------------

void Mesh::WaitOnRenderThreadUse()
{
    // The flag, not the fence value, says whether a wait is due, so a fence numbered 0 works too
    // and repeated calls cost nothing.
    if (!m_RenderFencePending)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->WaitOnCPUFence(m_RenderFence);
    m_RenderFencePending = false;
}

VBO* Mesh::GetSharedVBO(unsigned wantedChannels)
{
    if (wantedChannels == 0)
        wantedChannels = kVertexChannelMaskVertex;
    // The vertex data may be gone by now (see UploadMeshData), so the existing buffer is returned
    // as it is, even when channels are lacking or a dirty flag is set.
    if (!m_IsReadable && !m_KeepVertices)
        return m_VBO;
    // A lost buffer needs its vertices again although the mesh did not change, so the loss is
    // turned into a dirty flag for the test below.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    if ((wantedChannels & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        CreateSharedVBO(wantedChannels);
    return m_VBO;
}

void Mesh::DestroySharedVBO()
{
    if (m_VBO != nullptr)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteVBO(m_VBO);
    m_VBO = nullptr;
    // Must fall to 0 with the pointer: a stale mask would make GetSharedVBO believe the wanted
    // channels are already on the device.
    m_ChannelsInVBO = 0;
}

void Mesh::CreateSharedVBO(unsigned wantedChannels)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // This exit leaves the dirty flags alone, so changes still pending are uploaded once there are
    // indices and a device.
    if (m_IndexBuffer.empty() || device == nullptr)
    {
        DestroySharedVBO();
        return;
    }
    if (m_VBO == nullptr)
        m_VBO = device->CreateVBO();
    // The set of channels only grows. If the buffer holds mask 3 and 4 is wanted, it is refilled
    // with 7, so users with different needs do not keep rebuilding it in turn.
    const unsigned channels = wantedChannels | m_ChannelsInVBO;
    if (m_VerticesDirty || channels != m_ChannelsInVBO)
    {
        if (m_IsDynamic)
            m_VBO->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        VertexBufferData vertices;
        GetVertexBufferData(vertices, channels);
        m_VBO->UpdateVertexData(vertices);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        GetIndexBufferData(indices);
        m_VBO->UpdateIndexData(indices);
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Records what was asked for, even channels the mesh lacks; otherwise each request for them
    // would rebuild the buffer.
    m_ChannelsInVBO = channels;
}

// Sends vertices and indices on every call and does not consult the dirty flags, which describe
// the shared buffer only. Without indices the target stays untouched.
bool Mesh::CopyToVBO(unsigned wantedChannels, VBO& buffer)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    GetVertexBufferData(vertices, wantedChannels);
    buffer.UpdateVertexData(vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    buffer.UpdateIndexData(indices);
    return true;
}

void Mesh::GetVertexBufferData(VertexBufferData& buffer, unsigned wantedChannels)
{
    // Asking for colours can change the mesh itself, not just the record. It has to happen before
    // the tables and the data pointer are read below, since adding a channel alters the layout and
    // may move the data.
    if (m_VertexData.GetDataPtr() != nullptr && (wantedChannels & kVertexChannelMaskColor) &&
        !m_VertexData.HasChannel(kShaderChannelColor))
    {
        // Shaders that read colours see white.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | kVertexChannelMaskColor);
        FillDefaultChannels(0, kVertexChannelMaskColor);
    }
    std::copy(m_VertexData.GetChannels(), m_VertexData.GetChannels() + kVertexDataChannelCount, buffer.channels);
    std::copy(m_VertexData.GetStreams(), m_VertexData.GetStreams() + kVertexDataStreamCount, buffer.streams);
    // Borrowed, not copied: the record is good only until the mesh's vertex data is next resized
    // or freed.
    buffer.buffer = m_VertexData.GetDataPtr();
    buffer.bufferSize = int(m_VertexData.GetDataSize());
    buffer.vertexCount = int(GetVertexCount());
    // Shaders that read the second texture coordinates read the first.
    if (!buffer.channels[kShaderChannelTexCoord1].IsValid() && buffer.channels[kShaderChannelTexCoord0].IsValid())
    {
        // Only the record is altered. Both sets now describe the same bytes, and the stream's mask
        // gains set 1 so that channels and streams agree.
        buffer.channels[kShaderChannelTexCoord1] = buffer.channels[kShaderChannelTexCoord0];
        buffer.streams[buffer.channels[kShaderChannelTexCoord0].stream].channelMask |= kVertexChannelMaskTexCoord1;
    }
}

void Mesh::GetIndexBufferData(IndexBufferData& buffer)
{
    buffer.indices = m_IndexBuffer.empty() ? nullptr : m_IndexBuffer.data();
    buffer.count = int(m_IndexBuffer.size() / 2);
    buffer.hasTopologies = 0;
    // One bit per primitive type in use: sub-meshes of types 0 and 2 give 1 | 4 = 5. The range
    // test keeps the shift within 32 bits.
    for (const SubMesh& sm : m_SubMeshes)
        if (sm.topology >= 0 && sm.topology < 32)
            buffer.hasTopologies |= 1u << sm.topology;
}

void Mesh::SwizzleColorsIfNeeded()
{
    // Every device of this system reads colours in stored order; the flag only follows the device.
    m_ColorsSwizzled = m_ColorsSwizzled && gGraphicsCaps.needsToSwizzleVertexColors;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // Works one way only: passing false does not make an unreadable mesh readable again.
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    // Converts packed formats the device cannot read.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    SwizzleColorsIfNeeded();
    // Skinned meshes upload through their renderer; without a device nothing is uploaded or dropped.
    if (!m_Skin.empty() || GetUncheckedGfxDevice() == nullptr)
        return;
    if (m_IsReadable)
    {
        CreateSharedVBO(GetAvailableChannels());
        return;
    }
    // White colours are added now because the vertices may be dropped below, after which
    // GetSharedVBO can no longer add a channel. With kept vertices that stays possible, so nothing
    // is added in advance.
    CreateSharedVBO(GetAvailableChannels() | (m_KeepVertices ? 0u : unsigned(kVertexChannelMaskColor)));
    if (m_VBO == nullptr)
        return;
    // A buffer that still reads the mesh's own arrays needs them alive, so vertices and indices
    // are each dropped only when the buffer has its own.
    if (!m_KeepVertices && !m_VBO->IsUsingSourceVertices())
    {
        m_VertexData.Deallocate();
        m_VBO->UnloadSourceVertices();
    }
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    if (!m_KeepIndices && !m_VBO->IsUsingSourceIndices())
        IndexContainer().swap(m_IndexBuffer);
}

// ---- Skin views ----------------------------------------------------------------------------------------

void Mesh::ClearSkinCache()
{
    // Empty arrays and -1 mean "not built yet" to the functions below. Whoever changes m_Skin must
    // get here, or the old views stay in use.
    m_Skin2Cache.clear();
    m_Skin1Cache.clear();
    m_BoneBoundsCache.clear();
    m_MaxBoneIndex = -1;
}

int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex != -1)
        return m_MaxBoneIndex;
    // Starting at 0 means a mesh without weights reports 0, never the -1 that marks an unknown
    // value. Bones of zero weight count too.
    int highest = 0;
    for (const BoneInfluence& b : m_Skin)
        for (int i = 0; i < 4; ++i)
            highest = std::max(highest, int(b.boneIndex[i]));
    m_MaxBoneIndex = highest;
    return highest;
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_Skin2Cache.empty())
        {
            m_Skin2Cache.resize_uninitialized(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& b = m_Skin[i];
                // The first two influences are taken in stored order and rescaled to sum to 1:
                // weights 0.5 and 0.3 have scale 1.25 and become 0.625 and 0.375. A zero sum gives
                // two zero weights instead of a division by zero.
                const float sum = b.weight[0] + b.weight[1];
                const float scale = sum != 0.0f ? 1.0f / sum : 0.0f;
                m_Skin2Cache[i] = {{b.weight[0] * scale, b.weight[1] * scale}, {b.boneIndex[0], b.boneIndex[1]}};
            }
        }
        return m_Skin2Cache.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_Skin1Cache.empty())
        {
            m_Skin1Cache.resize_uninitialized(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
                m_Skin1Cache[i] = m_Skin[i].boneIndex[0];
        }
        return m_Skin1Cache.data();
    }
    return nullptr;
}

// ---- Lifetime ------------------------------------------------------------------------------------------

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_CollisionMesh.AwakeFromLoad(mode);
    UploadMeshData(!m_IsReadable);
    // Awakening can happen more than once; a mesh keeps its first number until clean-up.
    if (m_SmallID == 0)
        m_SmallID = GetMeshIDGenerator().Allocate();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this);
}

bool Mesh::MainThreadCleanup()
{
    // The wait comes first, as the device may still be reading the mesh. Users are told before
    // their list is cleared, or nobody would hear of the deletion.
    WaitOnRenderThreadUse();
    NotifyObjectUsers(kDidDeleteMesh);
    m_UserList.Clear();
    m_IntermediateUsers.Notify(IntermediateUser::kAssetDeleted);
    m_CollisionMesh.Cleanup();
    DestroySharedVBO();
    if (m_SmallID != 0)
        GetMeshIDGenerator().Release(m_SmallID);
    m_SmallID = 0;
    return true;
}

Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    // Ownership is an instance ID kept on the mesh, so a second call by the same owner returns the
    // same mesh instead of another copy.
    if (mesh != nullptr && mesh->GetOwnerID() == owner.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
        VELTO_LOG("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                  "Please use MeshFilter.sharedMesh instead.",
                  kError, owner.GetInstanceID());
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        CopySerialized(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwnerID(owner.GetInstanceID());
        return copy;
    }
    // A mesh that exists but has no vertex data is not copied: that same object is reset, renamed
    // and given to the owner.
    Mesh* result = mesh;
    if (result == nullptr)
        result = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    result->Reset();
    result->SetName(owner.GetName());
    result->SetOwnerID(owner.GetInstanceID());
    result->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return result;
}

void RegisterClass_Mesh()
{
    RegisterInitializeClassCallback(kMeshClassID, &RegisterClassWithSuper<Mesh>, nullptr, nullptr, nullptr);
}
