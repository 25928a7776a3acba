// The terrain recipes: heightmaps made in code (flat, ramp, pyramid, sine, seeded random) at 17 x 17 to
// 513 x 513 samples, and a terrain asset with splats, an alpha map, a tree prototype and detail layers,
// written with everything it references.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataFileBuilder;
class TerrainData;
namespace Velto
{
class GameObject;
}

enum TerrainHeightShape
{
    kTerrainFlat,
    kTerrainRamp,
    kTerrainPyramid,
    kTerrainSine,
    kTerrainSeededRandom,
};

// 16 * 2^levels + 1 samples a side (levels 0 to 5), element x * side + z.
std::vector<int16_t> MakeTerrainHeights(TerrainHeightShape shape, int levels, uint32_t seed = 1);

// The shader of the tree prototype: "_Color", "_Cutoff" and a "BillboardShader" dependency.
extern const char* const kTerrainTreeShaderText;
extern const char* const kTerrainBillboardShaderText;

// A terrain asset named `name` over the heights, with two checker splats and one alpha map (512 x 512
// base map and 64 x 64 alpha map), one tree prototype (a box prefab with a capsule collider) and ten
// trees, and a quad and a mesh detail layer over 2 x 2 patches of 4 x 4 samples. Every referenced object
// is added to `file` after the asset.
TerrainData* DescribeTerrainAsset(DataFileBuilder& builder, const std::string& file, const char* name,
                                  TerrainHeightShape shape, int levels);

// For a terrain whose heights and tree instances a level sets itself: two checker splats under one alpha
// map, a box look (mesh, renderer and tree material) on `treePrefab` when given, and a grass-blade detail
// layer over the whole terrain. Every object made is added to `file`.
void AddTerrainLooks(DataFileBuilder& builder, const std::string& file, TerrainData& terrain,
                     Velto::GameObject* treePrefab);
