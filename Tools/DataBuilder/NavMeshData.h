// The navigation test level's recipe: a floor of 2 x 2 tiles (40 x 40 units) with an 8 x 8 hole in the
// middle, written by the tile writer into a NavMesh asset, the level's settings naming it, an agent of
// base offset 1 and an obstacle.
#pragma once

#include <string>
#include <vector>

class DataFileBuilder;
class NavMesh;
class NavMeshSettings;

// The floor's tile set ("MSET" blob).
std::vector<unsigned char> MakeHoleFloorTileSet();
// A NavMesh asset named "Hole Floor" holding that tile set; made with the object registry up.
NavMesh* MakeHoleFloorNavMesh();
// The level manager every level carries; `mesh` may be null (a level without navigation).
NavMeshSettings* MakeNavMeshSettings(NavMesh* mesh);

// Adds the asset, the settings, an agent ("Walker", at (-15, 1, -15)) and an obstacle ("Pillar", at
// (-15, 0, 0)) to `levelFile`.
void DescribeNavMeshTestLevel(DataFileBuilder& builder, const std::string& levelFile);
