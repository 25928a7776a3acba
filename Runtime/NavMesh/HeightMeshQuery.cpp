// HeightMeshQuery: detail-triangle and terrain heights.
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/ITerrainManager.h"

// Finds the ground height under a point from two sources: the tile's detail triangles and the
// asset's terrains. getHeight raises the point by the vertical range, hands that probe to both
// lookups and keeps the answer nearer to the probe. Both lookups start from an infinite best
// height, so the first finite hit wins and later ones must be strictly closer. Init stores only a
// pointer to the heightmap array, which must therefore outlive its use here.
void HeightMeshQuery::Init(const dynamic_array<HeightmapData>* heightmaps, float verticalRange)
{
    m_Heightmaps = heightmaps;
    m_VerticalRange = verticalRange;
}

dtStatus HeightMeshQuery::getHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const
{
    // Nearness is measured from the raised probe, not from the point. With a range of 0.42 and a
    // point at y 10 the probe is at 10.42, so terrain at 10.3 (0.12 away) beats geometry at 10.0
    // (0.42 away).
    const Vector3f probe(pos[0], pos[1] + m_VerticalRange, pos[2]);
    float geometry = probe.y, terrain = probe.y;
    const bool hasGeometry = GetGeometryHeight(tile, poly, probe, &geometry);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    if (hasGeometry && hasTerrain)
        *height = std::fabs(geometry - probe.y) < std::fabs(terrain - probe.y) ? geometry : terrain;
    else if (hasGeometry)
        *height = geometry;
    else if (hasTerrain)
        *height = terrain;
    else
    {
        *height = pos[1];
        return DT_FAILURE;
    }
    return DT_SUCCESS;
}

bool HeightMeshQuery::GetGeometryHeight(const dtMeshTile* tile, const dtPoly* poly, const Vector3f& probe,
                                        float* height) const
{
    *height = probe.y;
    if (tile == nullptr || poly == nullptr || tile->detailMeshes == nullptr)
        return false;
    // The detail meshes run parallel to the polygons, so poly must point into this tile's own
    // array.
    const unsigned int polyIndex = static_cast<unsigned int>(poly - tile->polys);
    const dtPolyDetail& detail = tile->detailMeshes[polyIndex];
    const float p[3] = {probe.x, probe.y, probe.z};
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int j = 0; j < detail.triCount; ++j)
    {
        const unsigned short* t = &tile->detailTris[(detail.triBase + j) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below vertCount pick the polygon's own corners; higher ones count on into
            // its detail vertices. With vertCount 4 and vertBase 10, index 5 reads detail vertex
            // 11.
            if (t[k] < poly->vertCount)
                v[k] = &tile->verts[poly->verts[t[k]] * 3];
            else
                v[k] = &tile->detailVerts[(detail.vertBase + (t[k] - poly->vertCount)) * 3];
        }
        float h;
        if (dtClosestHeightPointTriangle(p, v[0], v[1], v[2], h) && std::fabs(probe.y - h) < std::fabs(probe.y - best))
        {
            best = h;
            *height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const Vector3f& probe, float* height) const
{
    *height = probe.y;
    ITerrainManager* terrain = GetITerrainManager();
    if (m_Heightmaps == nullptr || m_Heightmaps->empty() || terrain == nullptr)
        return false;
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const HeightmapData& entry : *m_Heightmaps)
    {
        // A terrain whose data object is not found is skipped, so the others can still answer.
        const Object* data = InstanceIDToObjectThreadSafe(entry.terrainData.GetInstanceID());
        float h;
        if (data != nullptr && terrain->GetInterpolatedHeight(data, entry.position, probe, h) &&
            std::fabs(h - probe.y) < std::fabs(best - probe.y))
        {
            best = h;
            *height = h;
            found = true;
        }
    }
    return found;
}
