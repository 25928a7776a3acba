// ITerrainManager: terrain services for code outside the terrain module; null until it registers.
#pragma once

#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

class AABB;
class Heightmap;
class NxHeightField;
class Object;
class TerrainInstance;
struct SceneNode;

// The camera's arrays of tree renderers, spelt with their element alignment so the declaration needs neither
// class complete; a mismatch with the camera's arrays fails to compile.
typedef dynamic_array<SceneNode, 8> TerrainSceneNodes;
typedef dynamic_array<AABB, 4> TerrainBoundingBoxes;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
    virtual NxHeightField* Heightmap_GetNxHeightField(Heightmap& heightmap) = 0;
    virtual int Heightmap_GetMaterialIndex(Heightmap& heightmap) = 0;
    virtual Vector3f Heightmap_GetSize(Heightmap& heightmap) = 0;
    // The ground height of `terrainData` (placed at `terrainPosition`) under `worldPosition`; false when
    // the object is not terrain data or the position lies outside it in x or z.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& height) = 0;
    // Prepares and submits every terrain for the render manager's current camera.
    virtual void CullAllTerrains(int cullingMask) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) = 0;
    virtual void AddTerrainAndSetActive(TerrainInstance* terrain) = 0;
    virtual void RemoveTerrain(TerrainInstance* terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    // In order of addition.
    virtual const std::vector<TerrainInstance*>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    // Appends the current camera's tree renderers as scene nodes with their world bounds.
    virtual void CollectTreeRenderers(TerrainSceneNodes& sceneNodes, TerrainBoundingBoxes& boundingBoxes) = 0;
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* manager);
