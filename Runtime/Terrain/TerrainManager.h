// TerrainManager: the terrain module's one manager: the enabled terrains and the active terrain, and the
// per-camera cull that camera culling calls to prepare and submit every terrain.
#pragma once

#include <vector>

#include "Runtime/Interfaces/ITerrainManager.h"

class TerrainInstance;
class TerrainRenderer;

class TerrainManager : public ITerrainManager
{
public:
    TerrainManager() = default;
    ~TerrainManager() override = default;

    // Create the manager and register it as the terrain module interface; delete it and register null.
    // Both run from TerrainData's class steps.
    static void InitializeClass();
    static void CleanupClass();

    NxHeightField* Heightmap_GetNxHeightField(Heightmap& heightmap) override;
    int Heightmap_GetMaterialIndex(Heightmap& heightmap) override;
    Vector3f Heightmap_GetSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                               const Vector3f& worldPosition, float& height) override;
    void CullAllTerrains(int cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() override { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override;
    void CollectTreeRenderers(TerrainSceneNodes& sceneNodes, TerrainBoundingBoxes& boundingBoxes) override;

    // The terrains the last cull took in.
    const std::vector<TerrainInstance*>& GetCulledTerrains() const { return m_CulledTerrains; }
    // The active terrain known by this owner identifier, or null.
    TerrainInstance* FindByOwnerInstanceID(int instanceID) const;

private:
    // The current camera's surface renderer of a side's neighbour; null when it is not set, no longer
    // registered, has no renderer for the camera or has another level count.
    TerrainRenderer* NeighborRenderer(TerrainInstance& terrain, int side, const TerrainRenderer& own);

    std::vector<TerrainInstance*> m_ActiveTerrains;
    std::vector<TerrainInstance*> m_CulledTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};

// The registered manager as its own class, or null.
TerrainManager* GetTerrainManager();
