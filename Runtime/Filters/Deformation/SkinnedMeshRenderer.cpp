// SkinnedMeshRenderer: the active list, the frame update, record preparation, the renderer's vertex
// buffer, bone matrices, blend-shape weights and the hand-over to the device.
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Deformation/MeshDeformation.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRendererDraw.h"
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The active list's first renderer; empty at start.
SkinnedMeshRenderer* s_ActiveHead = nullptr;

// Weights at or below this count as switched off when PrepareSkinCommon looks for the last active
// shape; negative weights do too.
const float kActiveBlendShapeWeight = 0.0001f;
// The mask is 35. Any other channel bit in stream 0 makes PrepareSkinCommon report an error.
const unsigned kSkinnedStreamChannels = 1u | 2u | 32u; // position, normal, tangent

// Job entry that looks the animation function up again itself and does nothing when the interface
// or function is absent.
void* RunAnimatorSkinMatrices(void* task)
{
    if (IAnimation* animation = GetAnimationInterface())
        if (IAnimation::CalculateSkinMatricesFunc func = animation->GetCalculateAnimatorSkinMatricesFunc())
            func(task);
    return nullptr;
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(ObjectMemLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The active list holds raw pointers, so the renderer must leave it before its memory goes
    // away.
    RemoveFromActiveList();
    // The device may already be gone at this point, in which case its objects are not touched.
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        if (m_VBO != nullptr)
            device->DeleteVBO(m_VBO);
        if (m_GPUSkin != nullptr)
            device->DeleteGPUSkinningInfo(m_GPUSkin);
    }
}

// ---- Active list ---------------------------------------------------------------------------------------

void SkinnedMeshRenderer::AddToActiveList()
{
    // A second insertion would overwrite the links and could make the list point back into itself,
    // so repeated calls do nothing.
    if (m_InActiveList)
        return;
    m_Previous = nullptr;
    // New renderers go in at the head, so a walk meets the latest one first.
    m_Next = s_ActiveHead;
    if (s_ActiveHead != nullptr)
        s_ActiveHead->m_Previous = this;
    s_ActiveHead = this;
    m_InActiveList = true;
}

void SkinnedMeshRenderer::RemoveFromActiveList()
{
    if (!m_InActiveList)
        return;
    // No predecessor means this renderer is the head, so the head itself must move on.
    if (m_Previous == nullptr)
        s_ActiveHead = m_Next;
    else
        m_Previous->m_Next = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    // Cleared links and flag let the renderer be added again later.
    m_Previous = m_Next = nullptr;
    m_InActiveList = false;
}

size_t SkinnedMeshRenderer::GetActiveCount()
{
    size_t count = 0;
    for (SkinnedMeshRenderer* r = s_ActiveHead; r != nullptr; r = r->m_Next)
        ++count;
    return count;
}

// ---- Frame update --------------------------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int updateKind, dynamic_array<SkinnedMeshRenderer*>* skinned)
{
    // Rendering updates may skin on the GPU; cloth updates always need the vertices in CPU memory.
    // While the world plays, cloth vertices are also kept relative to the root's position only,
    // not its rotation.
    const int flags = updateKind == kUpdateRendering ? kAllowGPUSkinning
                      : IsWorldPlaying()             ? kSkinToCPUBuffer | kRootPositionOnly
                                                     : kSkinToCPUBuffer;
    const size_t count = GetActiveCount();
    dynamic_array<SkinnedMeshRenderer*> kept(kMemTempAlloc);
    dynamic_array<SkinMeshInfo> records(kMemTempAlloc);
    dynamic_array<CalculateSkinMatricesTask> tasks(kMemTempAlloc);
    if (count == 0)
        return;
    kept.reserve(count);
    records.reserve(count);
    tasks.reserve(count);

    const SkinMeshInfo* lastGPU = nullptr;
    for (SkinnedMeshRenderer* r = s_ActiveHead; r != nullptr; r = r->m_Next)
    {
        // Each renderer belongs to one kind of update at a time: with cloth in a playing world it
        // waits for the cloth update, otherwise it is done for rendering.
        const int kind = r->m_Cloth != nullptr && IsWorldPlaying() ? kUpdateCloth : kUpdateRendering;
        if (kind != updateKind)
            continue;
        SkinMeshInfo info;
        CalculateSkinMatricesTask task;
        // A renderer that cannot be prepared is left out of the whole update. On success its
        // record may own a memory block, which travels on with the copy pushed below.
        if (!r->PrepareSkinGPU(r->m_AvailableChannels, flags, info, &task))
            continue;
        // Bones move without telling the renderer: its placement and bounds follow each skinning.
        if (updateKind == kUpdateRendering)
        {
            r->SetTransformDirty();
            r->BoundsChanged();
        }
        // kept and records grow together, so index i means the same renderer in both loops further
        // down.
        kept.push_back(r);
        records.push_back(info);
        if (task.skeletonPose != nullptr)
            tasks.push_back(task);
    }
    // Searched after the last push, so the pointer into records stays valid. It remains null when
    // every record is skinned on the CPU.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].useGPU)
            lastGPU = &records[i];

    IAnimation* animation = GetAnimationInterface();
    if (!tasks.empty() && animation != nullptr && animation->GetCalculateAnimatorSkinMatricesFunc() != nullptr)
    {
        JobScheduler& scheduler = GetJobScheduler();
        const JobGroupID group = scheduler.BeginGroup(int(tasks.size()));
        // A job that cannot be submitted runs here at once, so each task's matrices are still
        // computed.
        for (CalculateSkinMatricesTask& task : tasks)
            if (!scheduler.SubmitJob(group, &RunAnimatorSkinMatrices, &task, nullptr))
                RunAnimatorSkinMatrices(&task);
        // The jobs hold pointers into tasks, and skinning reads the matrices they write, so the
        // group must finish first.
        scheduler.WaitForGroup(group);
    }
    // With nothing to skin, no fence is inserted and the caller's skinned array is left as it was.
    if (kept.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    // The fence number is taken before skinning so that SkinMesh can mark the meshes with it; the
    // fence itself goes in after EndSkinning, behind the work it stands for.
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginSkinning(int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i]->SkinMesh(records[i], &records[i] == lastGPU, fence, flags);
    device.EndSkinning();
    device.InsertCPUFence();
    // Renderers that feed cloth hand their skinned vertices to it.
    if (updateKind == kUpdateCloth && GetIPhysics() != nullptr)
        for (size_t i = 0; i < kept.size(); ++i)
        {
            const SkinMeshInfo& info = records[i];
            if (kept[i]->m_Cloth == nullptr || info.outVertices == nullptr)
                continue;
            // outVertices points into the renderer's m_SkinnedVertices. A missing normal or
            // tangent is passed as null rather than as an address before the buffer.
            uint8_t* base = static_cast<uint8_t*>(info.outVertices);
            GetIPhysics()->SetUpSkinnedBuffersOnSkinnedCloth(*static_cast<SkinnedCloth*>(kept[i]->m_Cloth), base,
                                                             info.normalOffset >= 0 ? base + info.normalOffset : nullptr,
                                                             info.tangentOffset >= 0 ? base + info.tangentOffset : nullptr,
                                                             size_t(info.outStride));
        }
    // Hands back the renderers that were skinned, in the form UploadSkinnedClothes takes.
    if (skinned != nullptr)
        skinned->assign(kept.begin(), kept.end());
}

void SkinnedMeshRenderer::UploadSkinnedClothes(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* r : renderers)
    {
        // Nothing to upload until a cloth update has filled the CPU vertices and a vertex buffer
        // exists.
        if (r->m_VBO == nullptr || r->m_SkinnedVertices.empty())
            continue;
        VertexStreamData stream;
        if (!r->m_VBO->MapVertexStream(stream, 0))
            continue;
        // The mapped stream and the CPU copy may differ in size; the smaller one bounds the copy.
        // With 4000 bytes skinned and a stream of 24 * 150 = 3600, only 3600 are copied.
        const size_t bytes = std::min(r->m_SkinnedVertices.size(), size_t(stream.stride) * stream.vertexCount);
        std::memcpy(stream.buffer, r->m_SkinnedVertices.data(), bytes);
        r->m_VBO->UnmapVertexStream(0);
    }
}

void UpdateAllSkinnedMeshesForRendering()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
}

// ---- Preparation ---------------------------------------------------------------------------------------

bool SkinnedMeshRenderer::PrepareSkinCommon(unsigned channels, int flags, SkinMeshInfo& info,
                                            CalculateSkinMatricesTask* task)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const int boneCount = int(mesh->GetBindPose().size());
    int activeBlend = 0;
    // Walks down from the last shape to the last active one and keeps everything before it.
    // Weights {0, 0.5, 0} give 2: shape 0 stays in the list though it is off. The weight array can
    // be shorter or longer than the mesh's shape count, hence the minimum.
    for (int i = std::min(m_BlendShapeCount, int(m_BlendShapeWeights.size())) - 1; i >= 0; --i)
        if (m_BlendShapeWeights[size_t(i)] > kActiveBlendShapeWeight)
        {
            activeBlend = i + 1;
            break;
        }

    bool skin = false;
    // A mesh without skin keeps blend set whenever it has shapes, even with every weight at 0; it
    // is then simply copied. A skinned mesh blends only when a shape is active.
    bool blend = m_BlendShapeCount != 0;
    if (boneCount > 0)
    {
        // The skinning loops index the pose array without a check, so an index past the bind poses
        // must be stopped here.
        if (mesh->GetMaxBoneIndex() >= boneCount)
        {
            VELTO_LOG("Bone influences do not match bones.", kError, GetInstanceID());
            return false;
        }
        if (!mesh->GetSkin().empty())
        {
            skin = true;
            blend = activeBlend > 0;
        }
    }
    const MeshRenderingSettings settings = GetMeshRenderingSettings();
    // The GPU path needs a skinned mesh with no active blend shape, no cloth, and both the setting
    // and the caller's flag in favour.
    const bool gpu = m_Cloth == nullptr && m_GPUSkin != nullptr && settings.gpuSkinning &&
                     (flags & kAllowGPUSkinning) != 0 && skin && !blend;

    m_AvailableChannels = mesh->GetAvailableChannels();
    (void)channels;
    // Done before the block is allocated, so failing here leaves nothing to release. It reads
    // m_AvailableChannels, which must be set first.
    if (!PrepareVBO(skin, blend, gpu, flags))
        return false;

    info.boneCount = boneCount;
    info.blendshapeCount = blend ? activeBlend : 0;
    info.vertexCount = int(mesh->GetVertexCount());
    info.useGPU = gpu;
    // One block holds the bone matrices and then the blend weights. With 64-byte matrices, 50
    // bones and 3 weights take 3200 + 12 = 3212 bytes. With neither, no block is allocated.
    const size_t blockSize = size_t(boneCount) * sizeof(Matrix4x4f) + size_t(info.blendshapeCount) * sizeof(float);
    uint8_t* block = blockSize != 0 ? static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemSkinning, blockSize, 64)) : nullptr;
    info.ownedBlock = block;

    if (skin)
    {
        // A quality of 0 takes the bone count from the rendering settings. The influences are
        // fetched for that same count, because the skinning code casts them by it.
        info.bonesPerVertex = m_Quality != 0 ? m_Quality : settings.blendWeights;
        info.compactSkin = mesh->GetSkinInfluence(info.bonesPerVertex);
        Matrix4x4f root;
        Transform* rootBone = GetActualRootBone();
        if (rootBone == nullptr)
            root.SetIdentity();
        else if (flags & kRootPositionOnly)
            root.SetTranslate(-rootBone->GetPosition());
        else
            root = rootBone->GetWorldToLocalMatrixNoScale();
        info.cachedPose = reinterpret_cast<Matrix4x4f*>(block);
        // Bones driven by an animator need its binding; this system has no animator to bind to.
        const bool animatorDriven = task != nullptr && m_Bones.empty() && boneCount > 0;
        // The matrices are built directly in the block. On failure the record must release it
        // here, as the caller drops a record that was not prepared.
        if (animatorDriven || !CalculateSkinningMatrices(root, reinterpret_cast<Matrix4x4f*>(block), boneCount))
        {
            info.Release();
            return false;
        }
    }
    else
    {
        info.cachedPose = nullptr;
        info.compactSkin = nullptr;
    }

    if (info.blendshapeCount > 0)
    {
        // The weights start behind room for all boneCount matrices, even when the mesh has bind
        // poses but no skin and that room stays unused.
        float* weights = reinterpret_cast<float*>(block + size_t(boneCount) * sizeof(Matrix4x4f));
        // Copied so that a later SetBlendShapeWeight does not alter a record already prepared.
        // blendshapeCount never exceeds the array, as it was found inside it.
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + info.blendshapeCount, weights);
        info.blendshapeWeights = weights;
        info.blendshapes = &mesh->GetBlendShapeData();
    }

    const VertexData& vertexData = mesh->GetVertexData();
    const StreamInfo& stream = vertexData.GetStream(0);
    info.inVertices = vertexData.GetDataPtr() != nullptr ? vertexData.GetDataPtr() + stream.offset : nullptr;
    // Only stream 0 is deformed, and the output has the source's layout; DeformSkinnedMesh counts
    // on the equal strides.
    info.inStride = info.outStride = stream.stride;
    if ((stream.channelMask & ~kSkinnedStreamChannels) != 0)
        ErrorString(Format("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
                           stream.channelMask));
    if (gpu)
        return true;

    const ChannelInfo& normal = vertexData.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kShaderChannelTangent);
    // A channel that is absent or lies in another stream gets -1, which tells the skinning code to
    // leave it alone.
    info.normalOffset = normal.IsValid() && normal.stream == 0 ? normal.offset : -1;
    info.tangentOffset = tangent.IsValid() && tangent.stream == 0 ? tangent.offset : -1;
    info.deform = &Deformation::DeformSkinnedMesh;
    if (flags & kSkinToCPUBuffer)
    {
        // The record points straight into this array, so it must not be resized until the update
        // is done with the vertices. Without the flag, outVertices is not set here and SkinMesh
        // passes the device the vertex buffer instead.
        m_SkinnedVertices.resize_uninitialized(size_t(info.outStride) * size_t(info.vertexCount));
        info.outVertices = m_SkinnedVertices.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinGPU(unsigned channels, int flags, SkinMeshInfo& info,
                                         CalculateSkinMatricesTask* task)
{
    if (!PrepareSkinCommon(channels, flags, info, task))
        return false;
    // Records for the CPU are already complete.
    if (!info.useGPU)
        return true;
    Mesh* mesh = GetMesh();
    // PrepareVBO clears the destination when it deletes the vertex buffer, so a newly made buffer
    // leads back here and the source data is sent again. On other frames only the bone poses need
    // to be sent, in SkinMesh.
    if (m_GPUSkin->GetDestVBO() == nullptr || m_SourceMeshDirty)
    {
        const StreamInfo& stream = mesh->GetVertexData().GetStream(0);
        m_GPUSkin->SetVertexCount(mesh->GetVertexCount());
        m_GPUSkin->SetChannelMap(stream.channelMask);
        m_GPUSkin->SetStride(stream.stride);
        m_GPUSkin->SetDestVBO(m_VBO);
        m_GPUSkin->SetBonesPerVertex(uint32_t(info.bonesPerVertex));
        GetGfxDevice().UpdateSkinSourceData(m_GPUSkin, info.inVertices,
                                            static_cast<const BoneInfluence*>(info.compactSkin), m_SourceMeshDirty);
    }
    info.gpuSkin = m_GPUSkin;
    m_SourceMeshDirty = false;
    return true;
}

bool SkinnedMeshRenderer::PrepareVBO(bool skin, bool blend, bool gpu, int)
{
    // With neither skin nor shapes there is nothing to deform, and the renderer drops out of the
    // update.
    if (!skin && !blend)
        return false;
    Mesh* mesh = GetMesh();
    GfxDevice& device = GetGfxDevice();
    bool created = false;
    // A buffer is made either for stream output or for CPU writes. When skinning moves between GPU
    // and CPU it is replaced, and the GPU record must let go of the deleted one.
    if (!blend && m_VBO != nullptr && m_VBOIsStreamOutput != gpu)
    {
        device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        if (m_GPUSkin != nullptr)
            m_GPUSkin->SetDestVBO(nullptr);
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        created = true;
        m_VBOIsStreamOutput = !blend && gpu;
        if (m_VBOIsStreamOutput)
        {
            // The buffer is switched to stream output before the mesh data goes in. Returning
            // early skips the dynamic settings, which are for CPU writes only.
            m_VBO->UseAsStreamOutput();
            mesh->CopyToVBO(m_AvailableChannels, *m_VBO);
            m_SourceMeshDirty = false;
            return true;
        }
        // Stream 0 is rewritten with each skinning, while the indices stay as the mesh gave them.
        m_VBO->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        m_VBO->SetIndicesDynamic(false);
    }
    if (created || m_SourceMeshDirty || (!gpu && m_VBO->IsVertexBufferLost()))
    {
        // Cloth buffers are left out: UploadSkinnedClothes maps and fills those itself.
        if (!gpu && m_Cloth == nullptr)
            m_VBO->SetMappedFromRenderThread(true);
        mesh->CopyToVBO(m_AvailableChannels, *m_VBO);
        m_SourceMeshDirty = false;
    }
    return true;
}

// ---- Matrices ------------------------------------------------------------------------------------------

bool SkinnedMeshRenderer::CalculateAnimatedPoses(Matrix4x4f* out, int count)
{
    // Every requested matrix needs an entry in m_Bones; a shorter list is refused before anything
    // is written.
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    bool any = false;
    // A bone that no longer resolves gets an identity matrix so the rest can still be used. The
    // result is false only when none of them resolves.
    for (int i = 0; i < count; ++i)
    {
        if (Transform* bone = m_Bones[size_t(i)].Resolve())
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            out[i].SetIdentity();
    }
    return any;
}

// Builds root * bone * bind pose in place, taking a vertex from mesh space to bone space, to the
// world and then to the root's space. With a bind pose of -3, a bone at 5 and a root at 2 along x,
// a vertex at 4 goes to 1, 6 and back to 4.
bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || !CalculateAnimatedPoses(out, count))
        return false;
    const dynamic_array<Matrix4x4f>& bindPoses = mesh->GetBindPose();
    for (int i = 0; i < count; ++i)
    {
        // Needed because out[i] is an input of the first product and the target of the second.
        Matrix4x4f world;
        MultiplyMatrices4x4(&root, &out[i], &world);
        MultiplyMatrices4x4(&world, &bindPoses[size_t(i)], &out[i]);
    }
    return true;
}

// ---- Blend shapes, mesh and root -----------------------------------------------------------------------

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    // The limit is the mesh's shape count as SetMesh stored it, so weights can only be set once a
    // mesh with shapes is assigned.
    if (index < 0 || index >= m_BlendShapeCount)
    {
        ErrorString(Format("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())));
        return;
    }
    // The array is sized on the first write that needs it; shapes not set yet start at 0.
    if (m_BlendShapeWeights.size() <= size_t(index))
        m_BlendShapeWeights.resize(size_t(m_BlendShapeCount), 0.0f);
    m_BlendShapeWeights[size_t(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // An index outside the array reads as 0, the same as a weight that was never set.
    return index >= 0 && size_t(index) < m_BlendShapeWeights.size() ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    // Looked up by instance ID on every call and possibly null, so callers test the result each
    // time.
    return ResolveMeshQuietly(m_Mesh.GetInstanceID());
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    // Only the count follows the new mesh; the weights stay as they were and may no longer match
    // it in number.
    m_BlendShapeCount = mesh != nullptr ? int(mesh->GetBlendShapeData().channels.size()) : 0;
    // Makes the next PrepareVBO copy the new mesh into the vertex buffer.
    m_SourceMeshDirty = true;
}

// Falls back to the renderer's own transform when no root bone resolves; null when there is no
// game object either.
Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    Velto::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponentTransform() : nullptr;
}

// ---- Drawing and bounds --------------------------------------------------------------------------------

bool SkinnedMeshRenderer::IsSkinnedMesh(const Mesh& mesh) const
{
    return !mesh.GetBindPose().empty() && !mesh.GetSkin().empty();
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMesh();
    // There is no vertex buffer until the renderer has been prepared for skinning once.
    if (mesh == nullptr || m_VBO == nullptr)
        return;
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        GetGfxDevice().SetMaterialProperties(*block);
    DrawVBOMeshSubset(*m_VBO, *mesh, channels, subsetIndex);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Mesh* mesh = GetMesh();
    Transform* root = GetActualRootBone();
    if (mesh == nullptr || root == nullptr || !IsSkinnedMesh(*mesh))
    {
        Super::UpdateTransformInfo();
        return;
    }
    // The skinning's root matrix is the root bone's world-to-local without scale; this is its inverse.
    m_TransformInfo.worldMatrix = root->GetLocalToWorldMatrixNoScale();
    // The matrix carries no scale, so the inverse scale is 1. The local box must be updated before
    // the world box is derived from it.
    m_TransformInfo.transformType = kTransformTypeNoScale;
    m_TransformInfo.invScale = 1.0f;
    UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void SkinnedMeshRenderer::UpdateLocalAABB()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
    {
        m_TransformInfo.localAABB = AABB();
        return;
    }
    const AABB& bounds = mesh->GetBounds();
    Transform* root = GetActualRootBone();
    const int boneCount = int(mesh->GetBindPose().size());
    dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
    matrices.resize_uninitialized(size_t(boneCount));
    // The matrices are uninitialised until CalculateSkinningMatrices succeeds; in every other case
    // the mesh's own box is used and they are not read.
    if (root == nullptr || !IsSkinnedMesh(*mesh) ||
        !CalculateSkinningMatrices(root->GetWorldToLocalMatrixNoScale(), matrices.data(), boneCount))
    {
        m_TransformInfo.localAABB = bounds;
        return;
    }
    // A skinned vertex is a weighted sum of its images under its bones, so it lies in the union of the
    // mesh's box carried by each bone.
    const float inf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first corner set both limits. IsSkinnedMesh has made sure that
    // there is at least one matrix.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const Vector3f centre = bounds.GetCenter(), extent = bounds.GetExtent();
    for (const Matrix4x4f& matrix : matrices)
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of corner picks a side on one axis: corner 5, binary 101, is +x, -y, +z.
            const Vector3f p(centre.x + ((corner & 1) ? extent.x : -extent.x),
                             centre.y + ((corner & 2) ? extent.y : -extent.y),
                             centre.z + ((corner & 4) ? extent.z : -extent.z));
            const Vector3f q = matrix.MultiplyPoint3(p);
            lo = Min(lo, q);
            hi = Max(hi, q);
        }
    // Turns the limits into centre and half size: -1 to 3 on an axis gives centre 1 and extent 2.
    m_TransformInfo.localAABB = AABB((hi + lo) * 0.5f, (hi - lo) * 0.5f);
}

// ---- Hand-over to the device ---------------------------------------------------------------------------

void SkinnedMeshRenderer::SkinMesh(SkinMeshInfo& info, bool lastGPU, uint32_t fence, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (info.useGPU)
    {
        // The poses lie in the block that the record owns, so they must go to the device before
        // Release.
        device.UpdateSkinBonePoses(m_GPUSkin, info.boneCount, info.cachedPose);
        info.Release();
        device.SkinOnGPU(m_GPUSkin, lastGPU);
        return;
    }
    // CPU skinning reads its source straight from the mesh's vertex data, so the mesh is marked
    // with this update's fence.
    if (Mesh* mesh = GetMesh())
        mesh->SetRenderFence(fence);
    // A null buffer means the result goes to m_SkinnedVertices, which outVertices already points
    // to. The record is not released on this path.
    device.SkinMesh(info, (flags & kSkinToCPUBuffer) ? nullptr : m_VBO);
}
