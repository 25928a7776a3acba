// NavMeshCarving: the obstacles that cut their boxes out of the navigation tiles. Each frame it finds the
// obstacles that moved past their thresholds, and for every tile such an obstacle covers now or covered
// before (or a removed one covered) restores the baked tile and cuts every overlapping obstacle out again.
#pragma once

#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

class dtNavMesh;
struct dtMeshTile;
class NavMeshObstacle;

struct NavMeshCarveData
{
    Matrix4x4f transform; // the obstacle's local-to-world matrix
    Vector3f size;        // half-extents of its box in its local frame
};

class NavMeshCarving
{
public:
    struct ObstacleCarveInfo
    {
        NavMeshCarveData carveData;
        MinMaxAABB bounds; // empty until the first carve
        NavMeshObstacle* obstacle;
    };

    void AddObstacle(NavMeshObstacle& obstacle, int& index);
    // Queues the obstacle's last area to be restored at the next carve.
    void RemoveObstacle(int& index);
    // True when any tile was restored.
    bool Carve();

    int GetObstacleCount() const { return static_cast<int>(m_Obstacles.size()); }
    NavMeshObstacle* GetObstacle(int index) const { return m_Obstacles[index].obstacle; }
    const ObstacleCarveInfo& GetInfo(int index) const { return m_Obstacles[index]; }
    int GetFreedAreaCount() const { return static_cast<int>(m_FreedAreas.size()); }

    // Cuts `count` obstacles out of one tile and puts the result in the tile's slot.
    static void CarveNavMeshTile(const dtMeshTile* tile, dtNavMesh& store, int count, const NavMeshCarveData* data,
                                 const unsigned char* bakedSet, int bakedSize, int slot);
    // One obstacle's hull relative to `centre` for agents of radius r and height h; empty when the
    // obstacle is flat along one of its axes.
    static std::vector<Plane> BuildHull(const NavMeshCarveData& data, const Vector3f& centre, float r, float h);

private:
    // A baked connection's run-time settings: its reference, access flags, cost and owning component.
    struct BakedLinkState
    {
        unsigned int ref;
        unsigned int flags;
        float costOverride;
        int instanceID;
    };

    void UpdateTiles(dtNavMesh& store, const unsigned char* bakedSet, int bakedSize,
                     const std::vector<int>& changed, bool& restored);
    static std::vector<BakedLinkState> SaveBakedLinks(const dtNavMesh& store, int slot);
    static void RestoreBakedLinks(dtNavMesh& store, int slot, const std::vector<BakedLinkState>& states);

    std::vector<ObstacleCarveInfo> m_Obstacles;
    std::vector<MinMaxAABB> m_FreedAreas;
};

// The world box of a carve: the eight corners of the box of half-extents `size` around the local origin.
MinMaxAABB CalculateCarveBounds(const NavMeshCarveData& data);
