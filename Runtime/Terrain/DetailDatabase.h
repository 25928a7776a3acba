// DetailDatabase: the detail layers of a terrain asset (grass quads and prefab meshes), their per-patch
// densities, the template mesh of every layer and the atlas their textures are packed into. Its stored
// form also carries the tree database's instances and prototypes.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;
class TerrainData;

enum DetailRenderMode
{
    kDetailRenderBillboard = 0,
    kDetailRenderVertexLit = 1,
    kDetailRenderGrass = 2,
};

struct DetailPrototype
{
    PPtr<Velto::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = kDetailRenderGrass;
    int usePrototypeMesh = 0;

    // The template, not stored.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<UInt16> triangles;

    DECLARE_SERIALIZE(DetailPrototype)
};

template<class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
}

struct DetailPatch
{
    AABB bounds;
    bool dirty = false;
    std::vector<UInt8> layerIndices;
    std::vector<UInt8> numberOfObjects;

    DECLARE_SERIALIZE(DetailPatch)
};

template<class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bounds, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    transfer.Align();
    transfer.Transfer(numberOfObjects, "numberOfObjects");
    transfer.Align();
}

namespace detailmesh
{
// The most vertices one patch mesh (of one render mode) holds.
const int kMaxPatchVertices = 50000;
// The ordered-dither threshold (1 to 64) of sample column x and row y.
int DitherThreshold(int x, int y);
// Objects a stored count n ≥ 1 yields at a sample under the density.
int DitheredCount(int n, float density, int x, int y);
// destination[first + i] = template colour × (tint + 1) / 256 per channel, for i < count.
void CopyColor(const std::vector<ColorRGBA32>& source, ColorRGBA32* destination, ColorRGBA32 tint, int first, int count);
} // namespace detailmesh

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* terrainData, TreeDatabase* treeDatabase);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    DECLARE_SERIALIZE(DetailDatabase)

    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    void UpdateDetailPrototypesIfDirty();
    void RefreshPrototypes();
    void GenerateTextureAtlasThreaded();
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;

    // Checks what a file gave: the patch list against the patch count, each patch's layers against the
    // prototypes and its counts against layers x samples^2. Damaged parts are emptied with an error.
    void ValidateLoadedData();

    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    void SetPatchCount(int count) { m_PatchCount = count; }
    void SetPatchSamples(int samples) { m_PatchSamples = samples; }
    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const std::vector<Rectf>& GetPreloadAtlasRects() const { return m_PreloadAtlasRects; }
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    Rand& GetRandom() { return m_Random; }

    // ---- Patch meshes (DetailPatchMesh.cpp) ----
    // A new mesh of the patch's objects of one render mode, or null when it has none. The lightmap index
    // is not used.
    Mesh* BuildMesh(int patchX, int patchY, const Vector3f& size, int lightmapIndex, DetailRenderMode mode,
                    float density);
    // The vertex and index counts the patch's mesh of one mode needs.
    void ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode, float density,
                                       int* vertexCount, int* indexCount) const;
    // Fills the mesh; never writes more than the given counts.
    void GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& size, int lightmapIndex,
                      DetailRenderMode mode, float density, int vertexCount, int indexCount);

private:
    // Builds one prototype's template; returns the texture it draws with (null when none).
    Texture2D* BuildTemplate(DetailPrototype& prototype);
    void RemapUVs(const std::vector<Rectf>& rects);

    bool m_PrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr;
    int m_AtlasID = 0;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    Rand m_Random{0};
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_PreloadAtlasRects;
};

template<class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
