// The carved tile conversions: a tile's ground polygons into a DynamicMesh, and a carved DynamicMesh back
// into a tile blob of the store's format (no bounding-volume tree; links rebuilt by the store).
#pragma once

#include "Runtime/Math/Vector3.h"

struct dtMeshTile;
class DynamicMesh;

// Most polygons a carved tile may hold.
const int kMaxCarvedTilePolygons = 4096;

// False when the tile or its header is missing. Positions become relative to `centre`.
bool TileToDynamicMesh(const dtMeshTile* tile, DynamicMesh& mesh, const Vector3f& centre);
// A new zero-filled blob (dtAlloc; the caller owns it) and its byte count, or null: with more polygons,
// vertices or edges than the format holds (logged; `size` untouched), or when allocation fails (`size` 0).
unsigned char* DynamicMeshToTile(int& size, const DynamicMesh& mesh, const dtMeshTile* source, const Vector3f& centre);
