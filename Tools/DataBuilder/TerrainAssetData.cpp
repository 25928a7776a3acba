// The terrain recipes: heights, textures, the tree prefab and the detail layers, made in code.
#include "Tools/DataBuilder/TerrainAssetData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaderTexts.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

// The terrain module's own test tree pair (programs reading what the tree renderer sets).
const char* const kTerrainTreeShaderText = terrainshaders::GetTestTreeShaderText().c_str();
const char* const kTerrainBillboardShaderText = terrainshaders::GetTestTreeBillboardShaderText().c_str();

namespace
{
// The cast is unchecked and holds because the class ID comes from T itself. The object is neither
// reset nor added to a file here; both are left to the caller.
template<class T>
T* ProduceTerrainPart()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// Asks `texel` for every pixel, row by row, and returns a texture that belongs to no file yet: the
// caller has to add it to the builder.
Texture2D* MakeTerrainTexture(const char* name, int side, uint32_t (*texel)(int x, int y))
{
    Texture2D* texture = ProduceTerrainPart<Texture2D>();
    texture->Reset();
    texture->SetName(name);
    texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
    uint8_t* data = texture->GetRawImageData();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const uint32_t c = texel(x, y);
            // The lowest byte goes first, which is red in RGBA32, and the shifts make this
            // independent of the host's byte order. 0xFF20A040 is stored as 40 A0 20 FF: red 0x40,
            // green 0xA0, blue 0x20, opaque.
            for (int i = 0; i < 4; ++i)
                data[(y * side + x) * 4 + i] = uint8_t(c >> (8 * i));
        }
    return texture;
}

// A unit box standing on y = 0, with uvs and normals, without colours.
Mesh* MakeBoxMesh()
{
    Mesh* mesh = ProduceTerrainPart<Mesh>();
    mesh->SetName("Terrain Tree Box");
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f})
        {
            // Each face gets four vertices of its own, as corners shared between faces could not
            // carry a flat normal for each: 24 vertices and 36 indices in all.
            const Vector3f n = axes[axis] * sign;
            const Vector3f u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const uint32_t base = uint32_t(positions.size());
            // The half-unit lift puts the base on y = 0 and the top on y = 1, so a tree stands on
            // the ground at its own origin.
            const Vector3f centre = n * 0.5f + Vector3f(0, 0.5f, 0);
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k)
            {
                positions.push_back(centre + u * su[k] + v * sv[k]);
                normals.push_back(n);
                uvs.push_back(Vector2f(su[k] * 0.5f + 0.5f, sv[k] * 0.5f + 0.5f));
            }
            const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
            // u and v are the same for both signs of an axis, so the order 0, 1, 2 turns around
            // the positive axis on both faces. The negative face needs the reversed order to wind
            // the same way about its own outward normal.
            const uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
            for (uint32_t index : (sign > 0 ? quad : flipped))
                indices.push_back(base + index);
        }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    mesh->SetIndices(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

uint32_t GrassTexel(int x, int y)
{
    return ((x + y) & 1) ? 0xFF20A040u : 0xFF108020u;
}

// Shifting by 2 makes squares of 4 x 4 texels, so a 16-texel side shows four squares, where the
// grass alternates at every texel.
uint32_t RockTexel(int x, int y)
{
    return (((x >> 2) + (y >> 2)) & 1) ? 0xFF808080u : 0xFF404850u;
}

uint32_t AlphaTexel(int x, int)
{
    // Grass on the left, rock on the right.
    const uint32_t rock = uint32_t(std::min(255, x * 4));
    // Grass weight goes in red and rock weight in green, and the two add up to 255. At x = 10 rock
    // is 40 and grass 215; from x = 64 on the cap would hold rock at 255 and keep the subtraction
    // from wrapping.
    return (255u - rock) | (rock << 8);
}

// An upright triangle for a texture of side 8, with zero alpha outside it. Row 0 covers x = 1 to
// 7, row 4 covers x = 3 to 5 and row 7 only x = 4; the constants 4 and 8 have to follow the side
// if it changes.
uint32_t BladeTexel(int x, int y)
{
    return (std::abs(x - 4) * 2 < 8 - y) ? 0xFF30C030u : 0x00000000u;
}

// Grass and rock splats under one 64 x 64 alpha map, the textures added to `file`.
void AddSplats(DataFileBuilder& builder, const std::string& file, TerrainData& terrain)
{
    Texture2D* grass = MakeTerrainTexture("Terrain Grass", 16, &GrassTexel);
    Texture2D* rock = MakeTerrainTexture("Terrain Rock", 16, &RockTexel);
    Texture2D* alpha = MakeTerrainTexture("SplatAlpha 0", 64, &AlphaTexel);
    SplatDatabase& splats = terrain.GetSplatDatabase();
    // The order of the prototypes matches the alpha map's channels: index 0 is grass (red), index
    // 1 is rock (green). Swapping them here without changing AlphaTexel swaps the ground.
    splats.GetSplatPrototypes().resize(2);
    splats.GetSplatPrototypes()[0].texture = grass;
    splats.GetSplatPrototypes()[1].texture = rock;
    splats.GetSplatPrototypes()[1].tileSize = Vector2f(8, 8);
    splats.GetAlphaTextures().push_back(alpha);
    // Equals the side of the alpha texture made above; the two have to change together.
    splats.SetAlphamapResolution(64);
    for (Texture2D* texture : {grass, rock, alpha})
        builder.AddObject(file, *texture);
}

// The tree prototype's material on the tree shader (with its billboard dependency), added to `file`.
Velto::Material* MakeTreeMaterial(DataFileBuilder& builder, const std::string& file)
{
    Shader* billboard = ProduceTerrainPart<Shader>();
    billboard->SetShaderScript(kTerrainBillboardShaderText);
    Shader* treeShader = ProduceTerrainPart<Shader>();
    treeShader->SetShaderScript(kTerrainTreeShaderText);
    Velto::Material* bark = ProduceTerrainPart<Velto::Material>();
    bark->SetName("Terrain Tree");
    bark->SetShader(treeShader);
    bark->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.4f, 0.7f, 0.3f, 1));
    bark->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.25f);
    for (Object* object : std::initializer_list<Object*>{billboard, treeShader, bark})
        builder.AddObject(file, *object);
    return bark;
}
} // namespace

// Samples run with z fastest and stay within 0 to 32766. `levels` is clamped, so level 0 gives 17
// samples a side and anything above 5 gives 513. `seed` matters only to the seeded random shape.
std::vector<int16_t> MakeTerrainHeights(TerrainHeightShape shape, int levels, uint32_t seed)
{
    levels = std::clamp(levels, 0, 5);
    const int side = 16 * (1 << levels) + 1;
    const int centre = (side - 1) / 2;
    std::vector<int16_t> heights;
    heights.reserve(size_t(side) * size_t(side));
    uint32_t state = seed;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
        {
            int value = 0;
            switch (shape)
            {
            case kTerrainFlat: value = 8000; break;
            // Multiplying before dividing keeps the precision: with 17 samples a side, x = 8 gives
            // 8 * 32766 / 16 = 16383. The largest product, 512 * 32766, still fits an int.
            case kTerrainRamp: value = x * 32766 / (side - 1); break;
            // The larger of the two axis distances gives square contour lines. With 17 samples a
            // side the centre is 8, so x = 4, z = 8 gives 4 * 32766 / 8 = 16383, the middle 32766
            // and the border 0.
            case kTerrainPyramid: value = (centre - std::max(std::abs(x - centre), std::abs(z - centre))) * 32766 / centre; break;
            case kTerrainSine:
                value = int(16383.0 + 12000.0 * std::sin(x * 0.2) * std::cos(z * 0.15));
                break;
            case kTerrainSeededRandom:
                // Unsigned arithmetic wraps by definition, so a seed gives the same heights on
                // every platform. The state runs on from sample to sample, which ties the result
                // to the loop order; seed 1 starts with 16838.
                state = state * 1103515245u + 12345u;
                value = int((state >> 16) & 0x7FFF);
                break;
            }
            // The random shape can yield 32767, one above the top of the range, and is cut to
            // 32766 here.
            heights.push_back(int16_t(std::clamp(value, 0, 32766)));
        }
    return heights;
}

TerrainData* DescribeTerrainAsset(DataFileBuilder& builder, const std::string& file, const char* name,
                                  TerrainHeightShape shape, int levels)
{
    TerrainData* terrain = ProduceTerrainPart<TerrainData>();
    terrain->SetName(name);
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetScale(Vector3f(2, 60, 2));
    const std::vector<int16_t> heights = MakeTerrainHeights(shape, levels);
    // `levels` is clamped just as in MakeTerrainHeights, so the level passed on agrees with the
    // number of samples.
    heightmap.SetHeights(std::clamp(levels, 0, 5), std::vector<SInt16>(heights.begin(), heights.end()));
    builder.AddObject(file, *terrain);

    // Splats and their alpha map.
    AddSplats(builder, file, *terrain);

    // The tree prototype: a box prefab with a capsule collider and a material on the tree shader.
    Shader* billboard = ProduceTerrainPart<Shader>();
    billboard->SetShaderScript(kTerrainBillboardShaderText);
    Shader* treeShader = ProduceTerrainPart<Shader>();
    treeShader->SetShaderScript(kTerrainTreeShaderText);
    Velto::Material* bark = ProduceTerrainPart<Velto::Material>();
    // MakeTreeMaterial sets the same colour and cutoff for AddTerrainLooks, so a change made here
    // alone does not reach terrains dressed there.
    bark->SetName("Terrain Tree");
    bark->SetShader(treeShader);
    bark->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.4f, 0.7f, 0.3f, 1));
    bark->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.25f);
    Mesh* box = MakeBoxMesh();
    Velto::GameObject* prefab = ProduceTerrainPart<Velto::GameObject>();
    prefab->SetName("Terrain Tree");
    Transform* transform = ProduceTerrainPart<Transform>();
    MeshFilter* filter = ProduceTerrainPart<MeshFilter>();
    MeshRenderer* renderer = ProduceTerrainPart<MeshRenderer>();
    // The collider joins where the build registers its class (the physics module's own class list).
    CapsuleCollider* collider = Object::IsClassRegistered(kCapsuleColliderClassID)
                                    ? ProduceTerrainPart<CapsuleCollider>()
                                    : nullptr;
    for (Velto::Component* component : std::initializer_list<Velto::Component*>{transform, filter, renderer, collider})
        if (component != nullptr)
        {
            // Reset comes before the mesh and material are assigned below, since it puts a
            // component back to its defaults. The collider entry may be null and is skipped.
            component->Reset();
            Velto::GameObject::AddComponentInternal(*prefab, *component);
        }
    filter->SetSharedMesh(box);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(bark, 0);
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(1);
    trees.GetTreePrototypes()[0].prefab = prefab;
    for (int i = 0; i < 10; ++i)
    {
        TreeInstance tree;
        // x runs from 0.1 to 0.82 while z cycles through 0.5, 0.54 and 0.58; height scale and
        // green also change with i, so each tree can be told from the others.
        tree.position = Vector3f(0.1f + 0.08f * float(i), 0, 0.5f + 0.04f * float(i % 3));
        tree.heightScale = 1.0f + 0.1f * float(i);
        tree.color = ColorRGBA32(255, uint8_t(200 + i), 255, 255);
        trees.AddTree(tree);
    }
    for (Object* object : std::initializer_list<Object*>{billboard, treeShader, bark, box, prefab, transform, filter,
                                                         renderer, collider})
        if (object != nullptr)
            builder.AddObject(file, *object);

    // Details: a quad layer on a blade texture and a mesh layer on the tree's box.
    Texture2D* blade = MakeTerrainTexture("Terrain Blade", 8, &BladeTexel);
    builder.AddObject(file, *blade);
    DetailDatabase& details = terrain->GetDetailDatabase();
    details.GetDetailPrototypes().resize(2);
    details.GetDetailPrototypes()[0].prototypeTexture = blade;
    // The mesh layer reuses the tree prefab, so it needs no further objects in the file.
    details.GetDetailPrototypes()[1].prototype = prefab;
    details.GetDetailPrototypes()[1].usePrototypeMesh = 1;
    details.GetDetailPrototypes()[1].renderMode = kDetailRenderVertexLit;
    details.SetPatchCount(2);
    details.SetPatchSamples(4);
    // Four patches for a patch count of 2 a side, stored row by row: patch (1, 0) is element 1 and
    // patch (0, 1) element 2.
    details.GetPatches().resize(4);
    const Vector3f size = heightmap.GetSize();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            DetailPatch& patch = details.GetPatches()[size_t(x + y * 2)];
            // Centre and half extents: for a size.x of 64 the patch at x = 1 has centre 48 and
            // extent 16, covering 32 to 64. The size comes from the heightmap, so its scale and
            // heights are set before this point.
            patch.bounds = AABB(Vector3f((float(x) + 0.5f) * size.x / 2, size.y / 2, (float(y) + 0.5f) * size.z / 2),
                                Vector3f(size.x / 4, size.y / 2, size.z / 4));
            // Patches (0, 0) and (1, 1) carry both layers, the other two only the quad layer.
            const int layers = (x + y) % 2 == 0 ? 2 : 1;
            for (int layer = 0; layer < layers; ++layer)
            {
                patch.layerIndices.push_back(UInt8(layer));
                // Each layer appends 16 counts, one for each of the patch's 4 x 4 samples, in the
                // order of `layerIndices`; a patch with both layers holds 32, the second layer's
                // starting at 16. Counts run from 0 to 3, so some samples stay empty.
                for (int s = 0; s < 16; ++s)
                    patch.numberOfObjects.push_back(UInt8((s + layer + x) % 4));
            }
        }
    details.GetPreloadTextureAtlasData().push_back(blade);
    return terrain;
}

// The heightmap has to be set beforehand, as the patch bounds are taken from its size. Alpha map,
// layer indices and counts are appended, so the terrain should come without any. With a null
// `treePrefab` only the tree look is left out. The prefab itself is not added to `file` here, nor
// is it entered as a tree prototype.
void AddTerrainLooks(DataFileBuilder& builder, const std::string& file, TerrainData& terrain,
                     Velto::GameObject* treePrefab)
{
    AddSplats(builder, file, terrain);
    if (treePrefab != nullptr)
    {
        // The prefab's box, drawn with the tree material, is what each tree instance shows.
        Velto::Material* bark = MakeTreeMaterial(builder, file);
        Mesh* box = MakeBoxMesh();
        MeshFilter* filter = ProduceTerrainPart<MeshFilter>();
        MeshRenderer* renderer = ProduceTerrainPart<MeshRenderer>();
        for (Velto::Component* component : std::initializer_list<Velto::Component*>{filter, renderer})
        {
            component->Reset();
            Velto::GameObject::AddComponentInternal(*treePrefab, *component);
        }
        filter->SetSharedMesh(box);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(bark, 0);
        for (Object* object : std::initializer_list<Object*>{box, filter, renderer})
            builder.AddObject(file, *object);
    }

    // Grass blades over the whole terrain: one quad layer in 2 x 2 patches of 4 x 4 samples.
    Texture2D* blade = MakeTerrainTexture("Terrain Blade", 8, &BladeTexel);
    builder.AddObject(file, *blade);
    DetailDatabase& details = terrain.GetDetailDatabase();
    details.GetDetailPrototypes().resize(1);
    details.GetDetailPrototypes()[0].prototypeTexture = blade;
    details.SetPatchCount(2);
    details.SetPatchSamples(4);
    details.GetPatches().resize(4);
    const Vector3f size = terrain.GetHeightmap().GetSize();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            DetailPatch& patch = details.GetPatches()[size_t(x + y * 2)];
            patch.bounds = AABB(Vector3f((float(x) + 0.5f) * size.x / 2, size.y / 2, (float(y) + 0.5f) * size.z / 2),
                                Vector3f(size.x / 4, size.y / 2, size.z / 4));
            patch.layerIndices.push_back(0);
            // Counts cycle through 1, 2 and 3, so no sample is left without grass.
            for (int s = 0; s < 16; ++s)
                patch.numberOfObjects.push_back(UInt8(1 + s % 3));
        }
    details.GetPreloadTextureAtlasData().push_back(blade);
}
