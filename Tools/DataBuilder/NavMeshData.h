// The navigation test level's recipe: a floor of 2 x 2 tiles (40 x 40 units) with an 8 x 8 hole in the
// middle, written by the tile writer into a NavMesh asset, the level's settings naming it, an agent of
// base offset 1 and an obstacle.
#pragma once

#include <string>
#include <vector>

class DataFileBuilder;
class NavMesh;
class NavMeshSettings;

// The tile of the floor (slot in the tile set) that holds the raised platforms and their connection.
constexpr int kPlatformsTileSlot = 2;

// The floor's tile set ("MSET" blob).
std::vector<unsigned char> MakeHoleFloorTileSet();
// A NavMesh asset named "Hole Floor" holding that tile set; made with the object registry up.
NavMesh* MakeHoleFloorNavMesh();
// The level manager every level carries; `mesh` may be null (a level without navigation).
NavMeshSettings* MakeNavMeshSettings(NavMesh* mesh);

// Adds the asset, the settings, an agent ("Walker", at (-15, 1, -15)) and an obstacle ("Pillar", at
// (-15, 0, 0)) to `levelFile`.
void DescribeNavMeshTestLevel(DataFileBuilder& builder, const std::string& levelFile);

// The floor with two raised platforms (x -7..-5 and -3..-1, z 2..6, height 2) in the hole's corner of
// tile (0, 1), joined by a baked two-way connection from (-6, 2, 4) to (-2, 2, 4).
std::vector<unsigned char> MakePlatformsTileSet();

// The off-mesh link level: the platforms floor ("Platforms Floor"), its settings, an agent ("Jumper", on
// the first platform), the baked link's component ("Baked Link"), a dynamic link ("Dynamic Link") across
// the hole between "Link Start" (-10, 0, -4) and "Link End" (10, 0, -4), and a carving obstacle
// ("Carver", at (15, 0, -15)). Local identifiers: mesh 1, settings 2, agent 5, baked link 8, link ends'
// transforms 10 and 12, dynamic link 15, obstacle 18.
void DescribeNavMeshLinkTestLevel(DataFileBuilder& builder, const std::string& levelFile);
