// HeightMeshQuery: the ground height under a point, from the tile's detail triangles and the asset's
// terrains; the query and the crowd ask it (the crowd from its worker jobs).
#pragma once

#include <vector>

#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/HeightmapData.h"

class HeightMeshQuery : public dtHeightQuery
{
public:
    void Init(const dynamic_array<HeightmapData>* heightmaps, float verticalRange);

    // DT_SUCCESS with the nearer of the geometry and terrain heights (terrain on a tie); DT_FAILURE with
    // the point's own y when neither answers.
    dtStatus getHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const override;
    bool GetGeometryHeight(const dtMeshTile* tile, const dtPoly* poly, const Vector3f& probe, float* height) const;
    bool GetTerrainHeight(const Vector3f& probe, float* height) const;

    float GetVerticalRange() const { return m_VerticalRange; }

private:
    const dynamic_array<HeightmapData>* m_Heightmaps = nullptr;
    float m_VerticalRange = 0.0f;
};
