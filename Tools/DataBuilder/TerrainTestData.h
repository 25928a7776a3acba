// The terrain test recipe: terrain assets the surface, tree and detail tests load and place by hand (a level
// places terrains once the script-side terrain component exists): a flat 33 x 33 terrain with two solid splats
// split at x = 0.5 by its alpha map, a 129 x 129 sine terrain, two 129 x 129 terrains meant to lie side by
// side, and a 129 x 129 terrain with 2,000 trees of two prototypes, grass quads and a detail mesh.
#pragma once

#include <string>

#include "Runtime/Math/Color.h"

class DataFileBuilder;

extern const char* const kTerrainTestFlatFile;   // "terraintest-flat.assets": "Flat Split" at file id 1
extern const char* const kTerrainTestSineFile;   // "terraintest-sine.assets": "Sine" at file id 1
extern const char* const kTerrainTestPairFile;   // "terraintest-pair.assets": "Pair Left" 1, "Pair Right" 2
extern const char* const kTerrainTestForestFile; // "terraintest-forest.assets": "Forest" at file id 1
// The flat terrain's two splat colours (left, right).
ColorRGBAf GetTerrainTestSplatColor(int splat);

void DescribeTerrainTestAssets(DataFileBuilder& builder);
// Brings up the object registry, writes the files into `folder` (created when missing) and takes the registry
// down again. False when a file could not be written.
bool BuildTerrainTestFolder(const std::string& folder);
