// Trees and details: validation, removal and placement of tree instances, prototype render data from a
// prefab, the wind on a tree component, detail templates and the detail atlas, damaged detail data.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The two tree shaders are opposites. This one declares _Color and _Cutoff and names a billboard
// shader as a dependency, while kPlainText has none of the three and so shows the defaults taken
// when a material lacks them.
const char* const kTreeShaderText =
    "Shader \"Test/Tree\" { Properties { _Color (\"c\", Color) = (1,1,1,1) _Cutoff (\"a\", Range(0,1)) = 0.5 "
    "_MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { Color [_Color] } } "
    "Dependency \"BillboardShader\" = \"Test/Billboard\" }";
const char* const kBillboardText = "Shader \"Test/Billboard\" { SubShader { Pass { Color (1,1,1,1) } } }";
const char* const kPlainText =
    "Shader \"Test/PlainTex\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { Color "
    "(1,1,1,1) } } }";

// x and z are fractions of the terrain's size, not world units. y stays 0 here; AddTree fills in
// the ground height, while a tree pushed straight into the instance list keeps the 0.
TreeInstance Planted(float x, float z, int index)
{
    TreeInstance tree;
    tree.position = Vector3f(x, 0, z);
    tree.index = index;
    return tree;
}

class TreeAndDetailTest : public TerrainFixture
{
protected:
    // A unit box mesh centred at (0, 1, 0) with uvs, and optionally no colours or normals.
    Mesh* BoxMesh()
    {
        Mesh* mesh = Create<Mesh>();
        // The corners alternate between y 0.5 and 1.5, so four vertices are enough to span the
        // whole box. Tests that expect heights, widths or default colours and normals depend on
        // these numbers.
        const Vector3f p[4] = {Vector3f(-0.5f, 0.5f, -0.5f), Vector3f(0.5f, 1.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f),
                               Vector3f(-0.5f, 1.5f, 0.5f)};
        const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        mesh->SetVertices(p, 4);
        mesh->SetUv(0, uv, 4);
        const uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(tri, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        return mesh;
    }
};
} // namespace

TEST_F(TreeAndDetailTest, ValidationRemovesBadIndicesOnceAndClamps)
{
    TerrainData* terrain = NewTerrain();
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    // With two prototypes the valid indices are 0 and 1. Three of these trees fall outside that
    // range, and the remaining one has a good index but a position outside 0 to 1.
    trees.GetInstances() = {Planted(0.5f, 0.5f, 7), Planted(1.5f, -1.0f, 1), Planted(0.2f, 0.3f, 7), Planted(0.1f, 0.1f, -1)};
    LogCapture capture;
    trees.ValidateTrees();
    // Two trees carry index 7 but a single message is expected, so reports go by index and not by
    // tree.
    EXPECT_EQ(1u, capture.CountContaining("Tree removed: invalid prototype index 7")) << capture.All();
    EXPECT_EQ(1u, capture.CountContaining("Tree removed: invalid prototype index -1"));
    ASSERT_EQ(size_t(1), trees.GetInstances().size());
    // The surviving tree is kept and moved to the nearest edge: x 1.5 becomes 1 and z -1 becomes
    // 0.
    EXPECT_EQ(Vector3f(1, 0, 0), trees.GetInstances()[0].position);

    capture.Clear();
    // Index 2 equals the prototype count, the first value past the end, which catches a comparison
    // that is off by one.
    EXPECT_FALSE(trees.AddTree(Planted(0.5f, 0.5f, 2)));
    EXPECT_TRUE(capture.Contains("Cannot add tree instance: invalid prototype index 2"));
}

TEST_F(TreeAndDetailTest, RemoveTreesMatchesTheCentreAndPrototype)
{
    std::vector<SInt16> heights(17 * 17, 16383);
    TerrainData* terrain = NewTerrain(0, heights, Vector3f(1, 10, 1));
    terrain->AddUser(NewUser("user"));
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    ASSERT_TRUE(trees.AddTree(Planted(0.25f, 0.75f, 0)));
    // The stored y is the sample as a fraction of the largest sample; the terrain's height scale
    // of 10 is not multiplied in.
    EXPECT_FLOAT_EQ(16383.0f / kMaxHeightmapSample, trees.GetInstances()[0].position.y);
    EXPECT_EQ(std::vector<std::string>{"user:2"}, TerrainMessages());
    // These three bypass AddTree, so no ground height is sampled for them and y stays 0. The tree
    // at the same spot that came through AddTree has another y, so the removal below also shows
    // that height plays no part in the match.
    trees.GetInstances().push_back(Planted(0.25f, 0.75f, 1));
    trees.GetInstances().push_back(Planted(0.75f, 0.25f, 0));
    trees.GetInstances().push_back(Planted(0.25f, 0.7501f, 0));

    // The centre's y is compared with the instance's z.
    EXPECT_EQ(0, trees.RemoveTrees(Vector2f(0.75f, 0.25f), 0.0f, 1));
    // Prototype -1 matches any prototype, and a radius of 0 still takes trees exactly at the
    // centre. Both trees at (0.25, 0.75) go, while the one 0.0001 further along z stays.
    EXPECT_EQ(2, trees.RemoveTrees(Vector2f(0.25f, 0.75f), 0.0f, -1));
    ASSERT_EQ(size_t(2), trees.GetInstances().size());
    EXPECT_EQ(0.75f, trees.GetInstances()[0].position.x);
    EXPECT_EQ(0.7501f, trees.GetInstances()[1].position.z);
    // The remaining neighbour is 0.0001 from the centre, inside the radius of 0.01, and has
    // prototype 0. The tree at (0.75, 0.25) has that prototype too but lies far outside.
    EXPECT_EQ(1, trees.RemoveTrees(Vector2f(0.25f, 0.75f), 0.01f, 0));
}

TEST_F(TreeAndDetailTest, PrototypeRenderDataComesFromThePrefab)
{
    // The returned shader is not kept, because the tree shader refers to it by name through its
    // Dependency line.
    MakeShader(kBillboardText);
    Shader* treeShader = MakeShader(kTreeShaderText);
    Velto::Material* leaves = Velto::Material::CreateMaterial(treeShader, 0);
    leaves->SetColor(Velto::Material::PropertyName("_Color"), ColorRGBAf(0.5f, 0.25f, 1, 1));
    leaves->SetFloat(Velto::Material::PropertyName("_Cutoff"), 0.25f);
    Velto::Material* bark = Velto::Material::CreateMaterial(MakeShader(kPlainText), 0);
    Velto::GameObject* prefab = MeshPrefab(BoxMesh(), {leaves, bark});

    TerrainData* terrain = NewTerrain();
    // The name matters here: the message about the missing prefab quotes it so that the user can
    // find the asset.
    terrain->SetName("Hills");
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    trees.GetTreePrototypes()[0].prefab = prefab;
    trees.GetTreePrototypes()[0].bendFactor = 0.75f;
    LogCapture capture;
    trees.RefreshPrototypes();
    ASSERT_EQ(size_t(2), trees.GetPrototypes().size());
    const TreeDatabase::Prototype& p = trees.GetPrototypes()[0];
    // The stored factor is relative to a cutoff of 0.5: the leaves' 0.25 gives 0.5 / 0.25 = 2, not
    // 1 / 0.25 = 4. The bark's shader has no _Cutoff and gets the neutral 1.
    EXPECT_EQ((std::vector<float>{2.0f, 1.0f}), p.inverseAlphaCutoff);
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1, 1), p.materialColors[0]);
    // A material without _Color counts as white, so multiplying by the stored colour changes
    // nothing.
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), p.materialColors[1]);
    EXPECT_EQ("Test/Billboard", std::string(p.imposterMaterials[0]->GetShader()->GetName()));
    // Without a BillboardShader dependency the imposter material stays on the shader of its source
    // material.
    EXPECT_EQ("Test/PlainTex", std::string(p.imposterMaterials[1]->GetShader()->GetName()));
    EXPECT_EQ(1u, capture.CountContaining("The tree TreePrefab must use the Nature/Soft Occlusion shader."));
    // The box spans y from 0.5 to 1.5, so the height is its size, 1, while the visible top is
    // measured from the prefab's origin, 1.5. The width is 1.9 times the half extent of 0.5, and
    // the aspect ratio is 0.95 / 1.
    EXPECT_FLOAT_EQ(1.0f, p.treeHeight);
    EXPECT_FLOAT_EQ(1.5f, p.treeVisibleTop);
    EXPECT_FLOAT_EQ(1.9f * 0.5f, p.treeWidth);
    EXPECT_FLOAT_EQ(0.95f, p.treeAspectRatio);
    EXPECT_EQ(0.75f, p.bendFactor);
    // The second prototype has no prefab.
    EXPECT_EQ(1u, capture.CountContaining("A tree couldn't be loaded because the prefab is missing.\nPlease select "
                                          "any instance of the Hills asset"));
    // The prototype without a prefab keeps its slot with a height of 1, so tree indices still line
    // up with the render data.
    EXPECT_EQ(1.0f, trees.GetPrototypes()[1].treeHeight);

    // Refreshing again replaces the copies; destroying the asset destroys them.
    trees.RefreshPrototypes();
    // The id is kept instead of the pointer, because looking up an id after the destroy is valid
    // while reading through a dangling pointer is not.
    const int copy = trees.GetPrototypes()[0].materials[0]->GetInstanceID();
    DestroySingleObject(terrain);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(copy));
}

TEST_F(TreeAndDetailTest, TreeComponentHandsTheWindToItsRenderer)
{
    Velto::GameObject* go = MeshPrefab(BoxMesh(), {});
    AddComponent(*go, "Tree", nullptr);
    WindZone zone;
    zone.mode = kWindDirectional;
    zone.forward = Vector3f(1, 0, 0);
    // Without a pulse the wind does not vary with time, so the expected values below can be exact.
    zone.pulseMagnitude = 0.0f;
    zone.mainStrength = 2.0f;
    zone.turbulence = 0.5f;
    WindManager::GetInstance().AddZone(zone);
    static_cast<Tree*>(go->QueryComponentImplementation(kTreeClassID))->OnWillRenderObject();
    // The manager is shared between tests and links to this local zone, so the zone has to be
    // taken out before it goes out of scope. Doing it ahead of the assertions matters, as a
    // failing ASSERT returns at once.
    WindManager::GetInstance().RemoveZone(zone);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
    ASSERT_NE(nullptr, renderer->GetCustomProperties());
    const float* wind = renderer->GetCustomProperties()->FindVector(Tintforge::FastPropertyName("_Wind"));
    ASSERT_NE(nullptr, wind);
    // The first component is the direction's x times the main strength, 1 * 2, and the fourth
    // carries the turbulence.
    EXPECT_EQ(2.0f, wind[0]);
    EXPECT_EQ(0.5f, wind[3]);
}

TEST_F(TreeAndDetailTest, DetailTemplatesFromMeshesAndQuads)
{
    Velto::Material* material = Velto::Material::CreateMaterial(MakeShader(kPlainText), 0);
    Texture2D* grass = Solid(4, 0xFF00FF00u);
    material->SetTexture(Velto::Material::PropertyName("_MainTex"), grass);
    TerrainData* terrain = NewTerrain();
    DetailDatabase& details = terrain->GetDetailDatabase();
    // One prototype for each outcome: a mesh with one material, a mesh with two, a textured quad,
    // and a texture reference that is null.
    details.GetDetailPrototypes().resize(4);
    details.GetDetailPrototypes()[0].usePrototypeMesh = 1;
    details.GetDetailPrototypes()[0].prototype = MeshPrefab(BoxMesh(), {material});
    details.GetDetailPrototypes()[1].usePrototypeMesh = 1;
    details.GetDetailPrototypes()[1].prototype = MeshPrefab(BoxMesh(), {material, material});
    details.GetDetailPrototypes()[2].prototypeTexture = grass;
    details.GetDetailPrototypes()[3].prototypeTexture = TextureRef(0);
    details.RefreshPrototypes();

    const DetailPrototype& mesh = details.GetDetailPrototypes()[0];
    ASSERT_EQ(size_t(4), mesh.vertices.size());
    // The box mesh has neither colours nor normals, so the template fills in opaque white and
    // straight up, one entry per vertex.
    EXPECT_EQ(std::vector<ColorRGBA32>(4, ColorRGBA32(255, 255, 255, 255)), mesh.colors);
    EXPECT_EQ(std::vector<Vector3f>(4, Vector3f(0, 1, 0)), mesh.normals);
    EXPECT_EQ((std::vector<UInt16>{0, 1, 2, 0, 2, 3}), mesh.triangles);
    // A prefab with two materials yields an empty template, as does the null texture at index 3.
    // Neither stops the other prototypes from being built.
    EXPECT_TRUE(details.GetDetailPrototypes()[1].vertices.empty());
    EXPECT_EQ(size_t(6), details.GetDetailPrototypes()[2].triangles.size());
    EXPECT_TRUE(details.GetDetailPrototypes()[3].vertices.empty());
    ASSERT_NE(nullptr, details.GetAtlasTexture());
    EXPECT_FALSE(details.ArePrototypesDirty());
    // Both textured prototypes share the grass texture, so their uvs land in the same rectangle.
    EXPECT_EQ(mesh.uvs[2], details.GetDetailPrototypes()[2].uvs[2]);
}

TEST_F(TreeAndDetailTest, ThreadedAtlasNeedsEveryPreloadTexture)
{
    Texture2D* a = Solid(4, 0xFF0000FFu);
    Texture2D* b = Solid(8, 0xFFFF0000u);
    for (bool missing : {true, false})
    {
        TerrainData* terrain = NewTerrain();
        DetailDatabase& details = terrain->GetDetailDatabase();
        details.GetDetailPrototypes().resize(2);
        details.GetDetailPrototypes()[0].prototypeTexture = a;
        details.GetDetailPrototypes()[1].prototypeTexture = b;
        // The list follows the order of the prototypes. In the first round its second entry refers
        // to an id that has no texture behind it.
        details.GetPreloadTextureAtlasData() = {a, missing ? TextureRef(123456) : PPtr<Texture2D>(b)};
        details.GenerateTextureAtlasThreaded();
        EXPECT_EQ(missing, details.GetAtlasTexture() == nullptr);
        // The refresh has to end with an atlas in both rounds, whether the threaded step made one
        // or gave up.
        details.RefreshPrototypes();
        ASSERT_NE(nullptr, details.GetAtlasTexture());
        EXPECT_NE(0, details.GetAtlasTexture()->GetInstanceID());
        // Each prototype's uvs were remapped once into its rectangle.
        const Vector2f top = details.GetDetailPrototypes()[1].uvs[2];
        EXPECT_GT(top.x, 0.0f);
        EXPECT_LE(top.x, 1.0f);
        if (!missing)
        {
            // The upper right corner of the quad, uv (1, 1), must land on the far corner of the
            // rectangle. A second remap would show: with x 0 and width 0.5, once gives 0.5 but
            // twice gives 0.25.
            const Rectf rect = details.GetPreloadAtlasRects()[1];
            EXPECT_EQ(Vector2f(rect.x + rect.width, rect.y + rect.height), top);
        }
    }
}

// A patch off the grid on any side is neither dirty nor holding details, whatever the patch its index
// would fall on holds.
TEST_F(TreeAndDetailTest, PatchesOffTheGridAreCleanAndEmpty)
{
    DetailDatabase& details = NewTerrain()->GetDetailDatabase();
    details.GetDetailPrototypes().resize(1);
    details.SetPatchCount(2);
    details.GetPatches().resize(4);
    for (DetailPatch& patch : details.GetPatches())
    {
        // Every stored patch is dirty and has a layer, so a lookup that wraps onto a neighbour
        // gives the wrong answer instead of passing by luck.
        patch.dirty = true;
        patch.layerIndices = {0};
    }
    struct Case
    {
        int x, y;
        bool inside;
    };
    // Patches are stored row by row, at y * 2 + x. Off the grid, (-1, 1) would compute index 1 and
    // (2, 0) index 2, both valid entries of the list, so checking the index alone is not enough; x
    // and y need their own range checks.
    for (const Case& c : {Case{1, 0, true}, Case{0, 1, true}, Case{-1, 1, false}, Case{1, -1, false}, Case{-1, -1, false},
                          Case{2, 0, false}, Case{0, 2, false}})
    {
        EXPECT_EQ(c.inside, details.IsPatchDirty(c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(!c.inside, details.IsPatchEmpty(c.x, c.y)) << c.x << ", " << c.y;
    }
}

TEST_F(TreeAndDetailTest, DamagedDetailDataIsEmptied)
{
    TerrainData* terrain = NewTerrain();
    DetailDatabase& details = terrain->GetDetailDatabase();
    EXPECT_EQ(0, details.GetPatchCount());
    EXPECT_EQ(8, details.GetPatchSamples());
    details.GetDetailPrototypes().resize(1);
    details.SetPatchCount(2);
    // Two samples per side mean that each layer of a patch needs 2 * 2 = 4 object counts.
    details.SetPatchSamples(2);
    details.GetPatches().resize(4);
    details.GetPatches()[0].layerIndices = {0};
    details.GetPatches()[0].numberOfObjects = {1, 2, 3, 4};
    details.GetPatches()[1].layerIndices = {3};           // no such prototype
    details.GetPatches()[1].numberOfObjects = {1, 2, 3, 4};
    details.GetPatches()[2].layerIndices = {0};
    details.GetPatches()[2].numberOfObjects = {1, 2};     // too few counts
    std::vector<uint8_t> bytes;
    // The damage is written out as it stands. The check under test runs when the copy awakes after
    // loading.
    WriteObjectToVector(*terrain, &bytes);

    TerrainData* copy = Create<TerrainData>();
    ReadObjectFromVector(copy, bytes);
    LogCapture capture;
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    // One message for each damaged patch, 1 and 2. The fourth patch was left without layers, which
    // is valid and reports nothing.
    EXPECT_EQ(2u, capture.CountContaining("is damaged")) << capture.All();
    EXPECT_FALSE(copy->GetDetailDatabase().IsPatchEmpty(0, 0));
    EXPECT_TRUE(copy->GetDetailDatabase().IsPatchEmpty(1, 0));
    EXPECT_TRUE(copy->GetDetailDatabase().IsPatchEmpty(0, 1));

    // A patch list that does not match the patch count empties the details.
    details.SetPatchCount(3);
    WriteObjectToVector(*terrain, &bytes);
    TerrainData* other = Create<TerrainData>();
    ReadObjectFromVector(other, bytes);
    capture.Clear();
    other->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(capture.Contains("detail data is damaged")) << capture.All();
    // The count drops to 0 together with the list, so the two agree again.
    EXPECT_EQ(0, other->GetDetailDatabase().GetPatchCount());
    EXPECT_TRUE(other->GetDetailDatabase().GetPatches().empty());
}
