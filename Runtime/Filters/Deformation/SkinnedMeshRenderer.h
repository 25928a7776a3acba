// SkinnedMeshRenderer: the per-frame skinning pipeline. Each active renderer prepares one SkinMeshInfo
// record (bone matrices, blend weights, vertex pointers and strides); the device runs one deformation
// per record on its jobs, or skins on the GPU where it offers a skinning object.
// The renderer is not in the class list: nothing creates one at run time, so the frame update finds the
// active list empty. Tests register it and put renderers on the list. Once skinned it draws its own vertex
// buffer; skinned vertices are in its root bone's space, so the root places it and its bounds cover the
// mesh's box under every bone.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/MeshSkinning.h"

class Mesh;
class Transform;
class VBO;
struct GPUSkinningInfo;

// One animator-driven matrix job; filled only when an animator binding supplies a skeleton pose.
struct CalculateSkinMatricesTask
{
    const void* skeletonPose = nullptr;
    const int* boneToSkeleton = nullptr;
    Matrix4x4f rootMatrix;
    int boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* outMatrices = nullptr;
};

class SkinnedMeshRenderer : public Renderer
{
public:
    typedef Renderer Super;

    // Update flags passed down the pipeline.
    enum
    {
        kSkinToCPUBuffer = 2,      // skin into the CPU output buffer instead of the vertex buffer
        kRootPositionOnly = 4,     // the root matrix only removes the root bone's world position
        kAllowGPUSkinning = 8,
    };
    // Update kinds of the frame update: 0 skinned cloth (physics), 1 the rendering step.
    enum
    {
        kUpdateCloth = 0,
        kUpdateRendering = 1,
    };

    SkinnedMeshRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;
    static constexpr int GetClassIDStatic() { return kSkinnedMeshRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kSkinnedMeshRendererClassID; }

    // Skins every active renderer of the kind; the renderers it skinned go to `skinned` when given.
    static void UpdateAllSkinnedMeshes(int updateKind, dynamic_array<SkinnedMeshRenderer*>* skinned);
    // Copies the cloth results (written into each renderer's skinned buffer) into its vertex buffer.
    static void UploadSkinnedClothes(const dynamic_array<SkinnedMeshRenderer*>& renderers);
    // The skinned cloth fed by this renderer (set by the cloth), or null.
    void SetCloth(void* cloth) { m_Cloth = cloth; }
    void* GetCloth() const { return m_Cloth; }

    // Draws the sub-mesh from the renderer's skinned vertex buffer; nothing before the first skinning.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Skinned: placed by the root bone without scale, bounded by the mesh's box under each bone's matrix.
    // Otherwise (blend shapes only) placed by its transform like a mesh renderer.
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    bool PrepareSkinCommon(unsigned channels, int flags, SkinMeshInfo& info, CalculateSkinMatricesTask* task);
    bool PrepareSkinGPU(unsigned channels, int flags, SkinMeshInfo& info, CalculateSkinMatricesTask* task);
    bool PrepareVBO(bool skin, bool blend, bool gpu, int flags);
    void SkinMesh(SkinMeshInfo& info, bool lastGPU, uint32_t fence, int flags);
    bool CalculateAnimatedPoses(Matrix4x4f* out, int count);
    bool CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count);
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    Transform* GetActualRootBone() const;
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    void SetQuality(int bonesPerVertex) { m_Quality = bonesPerVertex; }
    // The mesh's blend-shape count as the renderer knows it.
    void SetBlendShapeCount(int count) { m_BlendShapeCount = count; }
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    VBO* GetVBO() const { return m_VBO; }
    const dynamic_array<uint8_t>& GetCPUSkinnedVertices() const { return m_SkinnedVertices; }

    // The global list of renderers the frame update skins.
    void AddToActiveList();
    void RemoveFromActiveList();
    bool IsInActiveList() const { return m_InActiveList; }
    static size_t GetActiveCount();

private:
    Mesh* ResolvedMesh() const;
    // The mesh with bind poses and bone weights: its vertices are skinned into the root bone's space.
    bool IsSkinnedMesh(const Mesh& mesh) const;

    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    int m_BlendShapeCount = 0;
    std::vector<float> m_BlendShapeWeights;
    int m_Quality = 0;
    VBO* m_VBO = nullptr;
    bool m_VBOIsStreamOutput = false;
    dynamic_array<uint8_t> m_SkinnedVertices;
    unsigned m_AvailableChannels = 0;
    bool m_SourceMeshDirty = true;
    void* m_Cloth = nullptr;
    GPUSkinningInfo* m_GPUSkin = nullptr;
    SkinnedMeshRenderer* m_Previous = nullptr;
    SkinnedMeshRenderer* m_Next = nullptr;
    bool m_InActiveList = false;
};

// The player loop's skinning step (update kind 1).
void UpdateAllSkinnedMeshesForRendering();
