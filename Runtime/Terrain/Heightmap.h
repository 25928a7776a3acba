// Heightmap: the height grid of a terrain asset: 16-bit samples, the world scale, and the per-patch
// level-of-detail data (maximum height error and height range) the quadtree renderer reads.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferMathTypes.h"

class NxHeightField;
class TerrainCollider;
class TerrainData;
class TerrainRendererNeighbors;
struct NxHeightFieldDesc;
class VBO;
struct SubMesh;

// Samples of one patch side, and the values a patch holds.
const int kPatchSide = 17;
const int kPatchSamples = kPatchSide * kPatchSide;
// The sample value that stands for the full height scale.
const float kMaxHeightmapSample = 32766.0f;
// The deepest patch tree a loaded heightmap may ask for (16 * 2^12 + 1 samples per side).
const int kMaxHeightmapLevels = 12;

// The four neighbour renderers a border read may step into. The terrain renderer fills this; without
// it reads are clamped to the own grid.
class TerrainRendererNeighbors
{
public:
    virtual ~TerrainRendererNeighbors() {}
    // The heightmap and renderer of a neighbour (0 left, 1 right, 2 bottom, 3 top); null heightmap when
    // there is none or its asset no longer resolves.
    virtual const class Heightmap* GetNeighborHeightmap(int side, const TerrainRendererNeighbors** renderer) const = 0;
};

// A terrain collider's membership in the collider list of the heightmap it is built on. The heightmap
// holds a sentinel; unlinked nodes have null links.
class TerrainColliderLink
{
public:
    explicit TerrainColliderLink(TerrainCollider* owner = nullptr) : m_Owner(owner) {}
    ~TerrainColliderLink() { Unlink(); }
    TerrainColliderLink(const TerrainColliderLink&) = delete;
    TerrainColliderLink& operator=(const TerrainColliderLink&) = delete;

    bool IsLinked() const { return m_Prev != nullptr; }
    void Unlink();
    // Links this node right after `sentinel` (the front of its list).
    void LinkAtFront(TerrainColliderLink& sentinel);
    TerrainColliderLink* GetNext() const { return m_Next; }
    TerrainCollider* GetOwner() const { return m_Owner; }

private:
    TerrainColliderLink* m_Prev = nullptr;
    TerrainColliderLink* m_Next = nullptr;
    TerrainCollider* m_Owner;
};

class Heightmap
{
public:
    enum NeighborSide { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3 };

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    // Does nothing; the asset calls the variant without a mode.
    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    // Builds the physics height field and re-creates the colliders built on it (through the physics seam).
    void AwakeFromLoad();

    DECLARE_SERIALIZE(Heightmap)

    // ---- Samples ----
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    void SetScale(const Vector3f& scale) { m_Scale = scale; }
    const std::vector<SInt16>& GetHeights() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const std::vector<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    std::vector<float>& GetPrecomputedErrorsWritable() { return m_PrecomputedError; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }

    // Replaces the grid with `levels` levels (16 * 2^levels + 1 samples a side) and recomputes every
    // patch's error and range; `heights` holds element x * side + z.
    void SetHeights(int levels, const std::vector<SInt16>& heights);

    // Height of sample (x, z), both clamped into the grid.
    float GetHeight(int x, int z) const;
    float GetHeightRespectingNeighbors(int x, int z, const TerrainRendererNeighbors* renderer) const;
    // u, v normalised over the grid.
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    Vector3f CalculateNormalSobel(int x, int z) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainRendererNeighbors* renderer) const;
    Vector3f GetSize() const;

    // ---- Patches ----
    int GetPatchCount() const;
    int GetPatchCountAtLevel(int level) const { return 1 << (m_Levels - level); }
    int GetPatchIndex(int x, int z, int level) const;
    float GetMaximumHeightError(int x, int z, int level) const;
    AABB GetBounds(int x, int z, int level) const;
    void GetPatchData(int x, int z, int level, float* heights) const;
    static float InterpolatePatchHeight(const float* data, float u, float v);
    float ComputeMaximumHeightError(int x, int z, int level) const;
    void RecalculateMinMaxHeight(int x, int z, int level);
    // Recomputes the patches whose error is +infinity; `changed` gets their indices.
    void RecomputeInvalidPatches(std::vector<int>& changed);

    // Fills the 289 vertices of a patch (32 bytes each: position, normal, uv) for the renderer.
    void GetPatchVertices(int x, int z, int level, const TerrainRendererNeighbors* renderer, float* vertices) const;
    // Hands one patch's vertices (position, normal, uv0 and uv1 on the same floats) to the buffer and sets
    // the sub-mesh's bounds and vertex count; the edge mask is not used.
    void UpdatePatchMesh(VBO& vbo, SubMesh& subMesh, int x, int z, int level, int edgeMask,
                         const TerrainRendererNeighbors* renderer) const;
    // Hands the cached strip of the edge mask to the buffer as a triangle strip.
    void UpdatePatchIndices(VBO& vbo, SubMesh& subMesh, int x, int z, int level, int edgeMask) const;

    // Checks what a file gave before anything reads it: a grid of the wrong size is replaced by a flat
    // 17 x 17 grid (logged); error and range arrays of the wrong length are recomputed.
    void ValidateLoadedData();

    // ---- Physics height field (through IPhysics; nothing without a physics module) ----
    // Fills `desc` over `samples` (one 32-bit word per sample: height, material bits, tessellation bit).
    void BuildDesc(NxHeightFieldDesc& desc, std::vector<UInt32>& samples) const;
    void CreateNx();
    void UpdateNx();
    void CleanupNx();
    // Built on first request.
    NxHeightField* GetNxHeightField();
    // The kit material index of the default physic material, 0 without one.
    int GetMaterialIndex() const;
    // The colliders built on this heightmap's field, most recent first.
    TerrainColliderLink& GetColliderList() { return m_Colliders; }

private:
    void ResetToFlat();
    void RecomputeAllPatches();
    float Sample(int x, int z) const { return float(m_Heights[size_t(x) * size_t(m_Height) + size_t(z)]); }

    TerrainData* m_TerrainData;
    std::vector<SInt16> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    NxHeightField* m_NxHeightField = nullptr;
    TerrainColliderLink m_Colliders; // sentinel of a circular list once something links
};

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
}
