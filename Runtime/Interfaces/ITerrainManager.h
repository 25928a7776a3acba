// ITerrainManager: terrain services for code outside the terrain module; null until it registers.
#pragma once

#include <vector>

#include "Runtime/Math/Vector3.h"

class Camera;
class Object;
class Terrain;

class NxHeightField;
class Renderer;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
    virtual NxHeightField* Heightmap_GetNxHeightField(void* heightmap) = 0;
    virtual int Heightmap_GetMaterialIndex(void* heightmap) = 0;
    virtual Vector3f Heightmap_GetSize(void* heightmap) = 0;
    // The ground height of `terrainData` (placed at `terrainPosition`) under `worldPosition`; false when
    // the object is not terrain data or the position lies outside it in x or z.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& height) = 0;
    virtual void CullAllTerrains(int cullingMask) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) = 0;
    virtual void AddTerrainAndSetActive(Terrain* terrain) = 0;
    virtual void RemoveTerrain(Terrain* terrain) = 0;
    virtual Terrain* GetActiveTerrain() = 0;
    virtual const std::vector<Terrain*>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    virtual void CollectTreeRenderers(std::vector<Renderer*>& renderers) = 0;
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* manager);
