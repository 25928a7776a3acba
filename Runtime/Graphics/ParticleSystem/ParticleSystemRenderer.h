// ParticleSystemRenderer: draws the particles of the system on its game object (and of renderer-less
// descendant systems) as camera-facing quads written straight into the device's dynamic chunk, or as a
// small mesh per particle. Runs of particle renderers that share material and channels share one chunk.
#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Matrix4x4.h"

class Mesh;
class ParticleSystem;
class ChannelAssigns;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontal = 2,
    kParticleRenderVertical = 3,
    kParticleRenderMesh = 4,
    kParticleRenderModeCount = 5,
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
    kParticleSortModeCount = 4,
};

// The stored settings handed to the geometry generators as one block.
struct ParticleSystemRendererData
{
    int32_t renderMode = kParticleRenderBillboard;
    int32_t sortMode = kParticleSortNone;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
};

// Four per particle, in the device's channel order: vertex, normal, colour, uv0, tangent.
struct ParticleSystemVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    float frameBlend[4]; // next frame's corner (x, y), blend towards it (z), 0
};
static_assert(sizeof(ParticleSystemVertex) == 52, "the device's default layout of the five channels");

// What every particle of one draw shares.
struct ParticleSystemGeomConstInputData
{
    Matrix4x4f viewMatrix;
    Vector3f cameraVelocityView;
    const uint16_t* meshIndices[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t meshIndexCounts[4] = {0, 0, 0, 0};
    int32_t tilesX = 1, tilesY = 1;
    float sizePerDepth = 0.0f;
    float sizeLimitOrtho = 0.0f;
    float tileCount = 1.0f;
    float tileWidth = 1.0f, tileHeight = 1.0f;
    Vector3f spanX, spanY;
    bool hasSheetIndex = false;
    float normalBend = 0.0f;
    Vector3f normalFace;
};

struct ParticleSort
{
    int32_t index;
    int32_t key;
};

class ParticleSystemRenderer : public Renderer
{
public:
    typedef Renderer Super;
    static constexpr int kMaxNumParticlesPerBatch = 5333;
    static constexpr int kMaxMeshes = 4;

    ParticleSystemRenderer(ObjectMemLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kParticleSystemRendererClassID; }
    int GetClassIDVirtualInternal() const override { return kParticleSystemRendererClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    float GetSortingFudge() const override { return m_Data.sortingFudge; }
    // A mode outside the table draws as a billboard.
    int GetRenderMode() const override;
    int GetSortMode() const;

    // Bounds from the particle system, in the renderer's local frame (position and rotation only).
    void Update(const AABB& localBounds);
    const AABB& GetLocalAABB() const { return m_LocalBounds; }
    AABB GetWorldAABB() const;

    const ParticleSystemRendererData& GetData() const { return m_Data; }
    ParticleSystemRendererData& GetDataForEdit() { return m_Data; }
    void SetRenderMode(int mode) { m_Data.renderMode = mode; }
    void SetSortMode(int mode) { m_Data.sortMode = mode; }
    void SetMesh(int slot, PPtr<Mesh> mesh);
    void UpdateCachedMesh();
    void OnDidDeleteMesh();
    int GetCachedMeshCount() const;
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const dynamic_array<uint16_t>& GetCachedMeshIndices(int slot) const { return m_CachedMeshIndices[slot]; }

    // ---- Drawing ----
    static void RenderMultiple(const BatchInstanceData* instances, size_t count, const ChannelAssigns& channels);
    static void RenderBatch(const BatchInstanceData* instances, size_t count, size_t numParticles,
                            const ChannelAssigns& channels);
    static void RenderInternal(ParticleSystem& system, const ParticleSystemRenderer& renderer,
                               const ChannelAssigns& channels, ParticleSystemVertex* vertices, size_t particleCount);

    // ---- The walks over a system and its renderer-less descendants ----
    static void CalculateTotalParticleCount(size_t& count, const ParticleSystem& system, bool isRoot);
    static void CombineParticleBuffersRec(size_t& offset, ParticleSystemParticles& merged,
                                          ParticleSystemParticlesTempData& temp, const ParticleSystem& system,
                                          bool isRoot, bool needsAxisOfRotation);
    static void CombineBoundsRec(const ParticleSystem& system, MinMaxAABB& box, bool isRoot);
    static void SetUsesAxisOfRotationRec(ParticleSystem& system, bool isRoot);

    // ---- Geometry ----
    static void Sort(const Matrix4x4f& matrix, ParticleSystemParticles& ps, int sortMode,
                     ParticleSystemParticlesTempData* temp);
    static void GenerateSortIndices(ParticleSort* records, const Vector3f& direction,
                                    const ParticleSystemParticles& ps, int sortMode);
    // The integer key of a depth or age: truncated toward zero, clamped; not a number gives 0.
    static int32_t SortKey(float value);
    static void GenerateParticleGeometry(ParticleSystemVertex* out, const ParticleSystemGeomConstInputData& constData,
                                         const ParticleSystemRendererData& data, const ParticleSystemParticles& ps,
                                         const ParticleSystemParticlesTempData& temp, size_t begin, size_t end,
                                         const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToWorld,
                                         int renderMode);
    // Mesh of a particle among m usable meshes.
    static int ChooseMesh(uint32_t randomSeed, int meshCount);
    // The first j with j / m <= r <= (j + 1) / m.
    static int ChooseMeshForValue(float r, int meshCount);

    static void InitializeClass();

private:
    void ClearCachedMeshes();
    static void DrawMeshParticles(ParticleSystem& system, const ParticleSystemRenderer& renderer,
                                  const ChannelAssigns& channels, const ParticleSystemParticles& ps,
                                  const ParticleSystemParticlesTempData& temp, const Matrix4x4f& view,
                                  const Matrix4x4f& localToWorld);

    ParticleSystemRendererData m_Data;
    Mesh* m_CachedMeshes[kMaxMeshes] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<UserListNode> m_MeshUserNodes[kMaxMeshes];
    dynamic_array<uint16_t> m_CachedMeshIndices[kMaxMeshes];
    PPtr<Mesh> m_Mesh[kMaxMeshes];
    AABB m_LocalBounds;
};

void RegisterClass_ParticleSystemRenderer();
