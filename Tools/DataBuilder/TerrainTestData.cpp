// The terrain test recipe: the four terrain assets and their folder.
#include "Tools/DataBuilder/TerrainTestData.h"

#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/TerrainAssetData.h"

// Fills a data file builder with terrains whose heights, colours and tree positions are fixed
// numbers, so that each build gives the same content. Small makers produce engine objects and fill
// their texels or height samples; the recipe then wires them together and adds them to the named
// files. A terrain goes into its file ahead of its textures, because the header promises it file
// id 1.
const char* const kTerrainTestFlatFile = "terraintest-flat.assets";
const char* const kTerrainTestSineFile = "terraintest-sine.assets";
const char* const kTerrainTestPairFile = "terraintest-pair.assets";
const char* const kTerrainTestForestFile = "terraintest-forest.assets";

namespace
{
// T's own class id tells Produce what to create, which is what makes the static_cast valid. Reset
// comes before the caller's settings, so that it cannot overwrite them.
template<class T>
T* ProduceTestPart()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    object->Reset();
    return object;
}

// An RGBA32 texture of one side whose texels come from `texel(x)` (RGBA bytes).
Texture2D* MakeTexture(const char* name, int side, ColorRGBA32 (*texel)(int x))
{
    Texture2D* texture = ProduceTestPart<Texture2D>();
    texture->SetName(name);
    texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const ColorRGBA32 c = texel(x);
            // Rows lie one after another at four bytes a texel: with a side of 16, texel (3, 2)
            // starts at byte (2 * 16 + 3) * 4 = 140.
            uint8_t* p = data + (y * side + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return texture;
}

ColorRGBA32 LeftSplat(int)
{
    return ColorRGBA32(GetTerrainTestSplatColor(0));
}

ColorRGBA32 RightSplat(int)
{
    return ColorRGBA32(GetTerrainTestSplatColor(1));
}

// The first weight on the left half, the second on the right (16 texels a side).
ColorRGBA32 SplitWeights(int x)
{
    // The 8 is half of the alpha map's side and has to change with it.
    return x < 8 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 255, 0, 0);
}

// 129 x 129 samples of two crossing sine waves.
std::vector<SInt16> SineHeights()
{
    std::vector<SInt16> heights(129 * 129);
    for (int x = 0; x < 129; ++x)
        for (int z = 0; z < 129; ++z)
        {
            // Three whole waves fit the 128 steps, so s runs from 0 (x = z = 32) to 1 (x = z =
            // 96), and opposite edges agree to within one rounding step, which lets two copies
            // join side by side. The factor 32766 keeps the result inside SInt16.
            const double s = 0.5 + 0.25 * std::sin(x / 128.0 * 3 * 6.283185307) + 0.25 * std::sin(z / 128.0 * 3 * 6.283185307);
            heights[size_t(x) * 129 + size_t(z)] = SInt16(s * 32766.0);
        }
    return heights;
}

TerrainData* SineTerrain(DataFileBuilder& builder, const char* file, const char* name)
{
    TerrainData* terrain = ProduceTestPart<TerrainData>();
    terrain->SetName(name);
    terrain->GetHeightmap().SetScale(Vector3f(1, 60, 1));
    terrain->GetHeightmap().SetHeights(3, SineHeights());
    builder.AddObject(file, *terrain);
    return terrain;
}
} // namespace

// The splat textures take their texels from here too, so both uses of a colour stay equal. Any
// index but 0 gives the right-hand colour.
ColorRGBAf GetTerrainTestSplatColor(int splat)
{
    return splat == 0 ? ColorRGBAf(0.8f, 0.3f, 0.2f, 1.0f) : ColorRGBAf(0.2f, 0.6f, 0.8f, 1.0f);
}

void DescribeTerrainTestAssets(DataFileBuilder& builder)
{
    // Flat, split in two splats.
    TerrainData* flat = ProduceTestPart<TerrainData>();
    flat->SetName("Flat Split");
    flat->GetHeightmap().SetScale(Vector3f(1, 10, 1));
    // The sample count has to fit the level: level 1 goes with a side of 16 * 2 + 1 = 33, level 3
    // with 16 * 8 + 1 = 129.
    flat->GetHeightmap().SetHeights(1, std::vector<SInt16>(33 * 33, 8000));
    builder.AddObject(kTerrainTestFlatFile, *flat);
    Texture2D* left = MakeTexture("Terrain Test Left", 4, &LeftSplat);
    Texture2D* right = MakeTexture("Terrain Test Right", 4, &RightSplat);
    Texture2D* alpha = MakeTexture("SplatAlpha 0", 16, &SplitWeights);
    SplatDatabase& splats = flat->GetSplatDatabase();
    splats.GetSplatPrototypes().resize(2);
    // Prototype order follows the weight channels of SplitWeights: red weighs prototype 0, green
    // prototype 1.
    splats.GetSplatPrototypes()[0].texture = left;
    splats.GetSplatPrototypes()[1].texture = right;
    splats.GetAlphaTextures().push_back(alpha);
    splats.SetAlphamapResolution(16);
    splats.SetBaseMapResolution(16);
    for (Texture2D* texture : {left, right, alpha})
        builder.AddObject(kTerrainTestFlatFile, *texture);

    SineTerrain(builder, kTerrainTestSineFile, "Sine");
    SineTerrain(builder, kTerrainTestPairFile, "Pair Left");
    SineTerrain(builder, kTerrainTestPairFile, "Pair Right");

    // The forest: the recipe's terrain (splats, the box tree, grass quads and the box as a detail mesh) with
    // a second, wider prototype on the same prefab and 2,000 trees of both.
    TerrainData* forest = DescribeTerrainAsset(builder, kTerrainTestForestFile, "Forest", kTerrainSine, 3);
    TreeDatabase& trees = forest->GetTreeDatabase();
    // The copy keeps the first prototype's prefab, so the two differ in bendFactor; the extra
    // width comes from each instance's widthScale below.
    trees.GetTreePrototypes().push_back(trees.GetTreePrototypes()[0]);
    trees.GetTreePrototypes()[1].bendFactor = 0.5f;
    trees.GetInstances().clear();
    // A fixed seed puts the trees in the same places on each build. Unsigned overflow wraps by
    // definition, and bits 8 to 23 of the state give a value in [0, 1): the first step yields
    // 17635 / 65536, about 0.269. The low bits are dropped because they repeat after short periods
    // in such a generator.
    uint32_t state = 2000;
    for (int i = 0; i < 2000; ++i)
    {
        TreeInstance tree;
        state = state * 1103515245u + 12345u;
        tree.position.x = float((state >> 8) & 0xFFFF) / 65536.0f;
        state = state * 1103515245u + 12345u;
        tree.position.z = float((state >> 8) & 0xFFFF) / 65536.0f;
        tree.index = i % 2;
        tree.widthScale = i % 2 ? 1.5f : 1.0f;
        trees.GetInstances().push_back(tree);
    }
    // The trees went straight into the instance list, so this has to follow the last of them.
    trees.RecalculateTreePositions();
}

bool BuildTerrainTestFolder(const std::string& folder)
{
    return BuildDataFolder(folder, &DescribeTerrainTestAssets);
}
