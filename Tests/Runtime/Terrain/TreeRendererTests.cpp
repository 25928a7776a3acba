// Tree rendering on the recording device: distance limits, the missing-render-texture case, light slots, the
// fade-distance boundary, fade-dependent properties, the bend without wind, leaf billboards re-ordered only
// on a camera cell change, and the full trees handed to scene culling.
#include <gtest/gtest.h>

#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"

namespace
{
typedef Velto::Material::PropertyName PropertyName;

class TreeRendererTest : public TerrainSceneFixture
{
protected:
    void SetUp() override
    {
        TerrainSceneFixture::SetUp();
        // These capabilities are global and one test below switches render textures off, so they
        // are set again before each test.
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.supportsRenderTextureFormat[0] = true;
        // This shader and the next are created for their names alone; the returned pointers are
        // not kept.
        MakeShader("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} "
                   "} SubShader { Pass { Color (1,1,1,1) } } }");
        MakeShader("Shader \"Test/Billboard\" { SubShader { Pass { Color (1,1,1,1) } } }");
        m_TreeShader = MakeShader("Shader \"Test/Tree\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader "
                                  "{ Pass { Color [_Color] } } Dependency \"BillboardShader\" = \"Test/Billboard\" }");
    }

    // A flat 160 x 10 x 160 terrain whose one prototype is a 1 x 2 x 1 box on the ground.
    TreeDatabase& Trees()
    {
        // The terrain is made on first use, so m_Terrain is null until a test calls Trees or
        // Plant.
        if (m_Terrain != nullptr)
            return m_Terrain->GetTreeDatabase();
        // The scale is per heightmap cell: 16 cells of 10 units give the 160 that Plant divides
        // by.
        m_Terrain = NewTerrain(0, {}, Vector3f(10, 10, 10));
        return SetBoxTreePrototype(*m_Terrain, m_TreeShader);
    }

    // A tree at world (x, z) of the terrain (at the origin).
    void Plant(float x, float z)
    {
        TreeInstance tree;
        // For example, Plant(80, 75) stores (0.5, 0, 0.46875). The tree goes straight into the
        // database and no renderer is told, so plant before constructing the renderer.
        tree.position = Vector3f(x / 160.0f, 0.0f, z / 160.0f);
        Trees().GetInstances().push_back(tree);
    }

    // Plays one frame: drops the intermediate renderers that the previous call left on the camera,
    // makes the camera current, then renders. Without the clearing, renderers from earlier calls
    // would pile up. The three distances are where billboards begin, where trees end, and the
    // length of the cross-fade between mesh and billboard.
    void Render(TreeRenderer& renderer, Camera* camera, float billboard, float distance, float fade,
                const std::vector<Light*>& lights = {})
    {
        if (camera->GetIntermediateRenderers() != nullptr)
            camera->GetIntermediateRenderers()->Clear(0);
        GetRenderManager().SetCurrentCamera(camera);
        renderer.Render(*camera, lights, billboard, distance, fade, 50, 0);
    }

    // Reads a property from the first mesh renderer of a tree. A missing block or property gives
    // -1, a value no test expects, so the check fails with a readable number instead of a null
    // access.
    float PropertyFloat(TreeRenderer& renderer, int instance, const char* name)
    {
        const MaterialPropertyBlock* block = renderer.GetMeshRenderer(renderer.GetRange(instance).first)->GetCustomProperties();
        const float* value = block != nullptr ? block->FindFloat(PropertyName(name)) : nullptr;
        return value != nullptr ? *value : -1.0f;
    }

    Shader* m_TreeShader = nullptr;
    TerrainData* m_Terrain = nullptr;
};
} // namespace

TEST_F(TreeRendererTest, DistancesAreLimitedAndNothingBeyondTheBillboardsWithoutRenderTextures)
{
    Plant(80, 75);  // 5 away
    Plant(80, 100); // 30 away
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    ASSERT_FALSE(renderer.IsInert());
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 0, 120));
    // A cross-fade longer than the gap is cut to it; a negative one is 0.
    Render(renderer, camera, 10, 20, 50);
    EXPECT_FLOAT_EQ(10.0f, renderer.GetCrossFade());
    Render(renderer, camera, 10, 20, -3);
    EXPECT_FLOAT_EQ(0.0f, renderer.GetCrossFade());
    // A billboard distance beyond the tree distance becomes it: every drawn tree is a mesh.
    Render(renderer, camera, 100, 40, 0);
    EXPECT_FLOAT_EQ(1600.0f, renderer.GetSqrFadeDistance());
    EXPECT_EQ((std::vector<int>{0, 1}), renderer.GetFullTrees());
    EXPECT_TRUE(renderer.GetSingleBillboards().empty());
    // Billboards beyond 10 with render textures; nothing beyond 10 without them.
    Render(renderer, camera, 10, 40, 0);
    EXPECT_EQ(std::vector<int>{0}, renderer.GetFullTrees());
    EXPECT_EQ(std::vector<int>{1}, renderer.GetSingleBillboards());
    // The capability changes under a renderer that already exists, so support must not be decided
    // once in the constructor.
    gGraphicsCaps.hasRenderToTexture = false;
    Render(renderer, camera, 10, 40, 5);
    EXPECT_FALSE(renderer.GetImposters()->IsSupported());
    EXPECT_EQ(std::vector<int>{0}, renderer.GetFullTrees());
    EXPECT_TRUE(renderer.GetSingleBillboards().empty());
    EXPECT_TRUE(renderer.GetRenderedBatches().empty());
    // With no billboards to show, the tree distance itself shrinks to 10, squared 100. That is why
    // the tree 30 away disappears instead of becoming a mesh.
    EXPECT_FLOAT_EQ(100.0f, renderer.GetSqrTreeDistance());
}

TEST_F(TreeRendererTest, ATreeExactlyAtTheFadeDistanceIsABillboardInTheFrustumAndElseNotDrawn)
{
    // The camera stands at z 70, so the tree is 10 away along the ground. The camera's height of 5
    // does not count: including it would give about 11.2, and the tree would no longer sit on the
    // boundary.
    Plant(80, 80);
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 3, 120));
    Render(renderer, camera, 10, 40, 0);
    // The comparison is strict: 100 < 100 is false, so a tree exactly on the boundary is not a
    // mesh.
    EXPECT_TRUE(renderer.GetFullTrees().empty());
    EXPECT_EQ(std::vector<int>{0}, renderer.GetSingleBillboards());
    Mesh* billboards = renderer.GetSingleBillboardsMesh();
    ASSERT_NE(nullptr, billboards);
    // One tree is one quad of four vertices.
    EXPECT_EQ(4u, billboards->GetVertexCount());
    EXPECT_EQ(billboards, Object::IDToPointerNoThreadCheck(billboards->GetInstanceID()));
    // The next frame refills the same mesh.
    Render(renderer, camera, 10, 40, 0);
    // The pointer must stay the same and the vertex count must stay at 4: the mesh is refilled,
    // neither replaced nor appended to.
    EXPECT_EQ(billboards, renderer.GetSingleBillboardsMesh());
    EXPECT_EQ(4u, billboards->GetVertexCount());
    // Looking away: neither.
    PlaceCamera(camera->GetGameObject(), Vector3f(80, 5, 70), Vector3f(80, 3, 20));
    Render(renderer, camera, 10, 40, 0);
    EXPECT_TRUE(renderer.GetFullTrees().empty());
    EXPECT_TRUE(renderer.GetSingleBillboards().empty());
}

TEST_F(TreeRendererTest, FadeSetsSquashAndShadowsAndWithoutWindTheBendIsTheIdentity)
{
    Plant(80, 75);      // 5 away: fully near
    // The fade distance is the billboard distance plus the cross-fade, 10 + 4 = 14, and this tree
    // is 13.999 away.
    Plant(80, 83.999f); // just inside the fade distance 14
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 0, 120));
    Render(renderer, camera, 10, 40, 4);
    ASSERT_EQ((std::vector<int>{0, 1}), renderer.GetFullTrees());
    EXPECT_FLOAT_EQ(1.0f, PropertyFloat(renderer, 0, "_SquashAmount"));
    EXPECT_TRUE(renderer.GetMeshRenderer(renderer.GetRange(0).first)->GetCastShadows());
    // At this distance (14 - 13.999) / 4 = 0.00025 of the fade is left, yet the squash amount
    // stays at about 0.04, so the tree is never flattened to nothing. By then it no longer casts a
    // shadow.
    EXPECT_NEAR(0.04f, PropertyFloat(renderer, 1, "_SquashAmount"), 1e-4f);
    EXPECT_FALSE(renderer.GetMeshRenderer(renderer.GetRange(1).first)->GetCastShadows());
    EXPECT_FLOAT_EQ(0.5f, PropertyFloat(renderer, 0, "_Cutoff") * 1.0f);
    // No wind zones: the bend matrix is the identity.
    const MaterialPropertyBlock* block = renderer.GetMeshRenderer(renderer.GetRange(0).first)->GetCustomProperties();
    const float* bend = block->Find(PropertyName("_TerrainEngineBendTree"), 4, 4);
    ASSERT_NE(nullptr, bend);
    // In a 4 x 4 matrix stored as 16 floats the diagonal sits at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, bend[i], 1e-6f) << i;

    // The full trees reach scene culling with their bounds.
    TerrainSceneNodes nodes;
    TerrainBoundingBoxes bounds;
    // Nodes and bounds are parallel lists, one entry per mesh renderer, and must stay the same
    // length.
    renderer.CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(2u, nodes.size());
    ASSERT_EQ(2u, bounds.size());
    EXPECT_NEAR(75.0f, bounds[0].GetCenter().z, 1e-4f);
}

TEST_F(TreeRendererTest, LightSlotsWithoutALightGetColourZero)
{
    Plant(80, 75);
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 0, 120));
    Velto::GameObject* go = CreateGameObject("Sun", "Transform", "Light", nullptr);
    Light* sun = static_cast<Light*>(go->QueryComponentImplementation(kLightClassID));
    sun->SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    sun->SetIntensity(0.5f);
    // Fills a slot beyond the one light with a leftover value, as an earlier frame with more
    // lights could. The renderer has to overwrite it, not just skip slots it has no light for.
    Tintforge::GetGlobalProperties().SetVector(PropertyName("_TerrainTreeLightColors2"), Vector4f(9, 9, 9, 9));
    Render(renderer, camera, 10, 40, 0, {sun});
    const Vector4f* first = Tintforge::GetGlobalProperties().GetVector(PropertyName("_TerrainTreeLightColors0"));
    ASSERT_NE(nullptr, first);
    // The colour is multiplied by the intensity: 0.5 * 0.5 = 0.25 for red and 0.25 * 0.5 = 0.125
    // for green.
    EXPECT_FLOAT_EQ(0.25f, first->x);
    EXPECT_FLOAT_EQ(0.125f, first->y);
    for (const char* empty : {"_TerrainTreeLightColors1", "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"})
    {
        const Vector4f* colour = Tintforge::GetGlobalProperties().GetVector(PropertyName(empty));
        ASSERT_NE(nullptr, colour) << empty;
        EXPECT_EQ(Vector4f(0, 0, 0, 0), *colour) << empty;
    }
}

TEST_F(TreeRendererTest, LeafBillboardsAreReorderedOnlyWhenTheCameraChangesCell)
{
    // A cluster of trees far from the camera: one leaf drawn as one billboard mesh.
    for (int i = 0; i < 20; ++i)
        Plant(100.0f + float(i % 5), 140.0f + float(i / 5));
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    Camera* camera = AddCamera(Vector3f(100, 5, 60), Vector3f(102, 0, 141));
    Render(renderer, camera, 10, 200, 0);
    ASSERT_EQ(1u, renderer.GetRenderedBatches().size());
    TreeBinaryTree* leaf = renderer.GetRenderedBatches()[0];
    ASSERT_NE(nullptr, leaf->mesh);
    // 20 trees with 4 vertices each.
    EXPECT_EQ(80u, leaf->mesh->GetVertexCount());
    EXPECT_EQ(1, leaf->sortCount);
    // The cell is remembered so that the later move can be shown to have changed it, not just the
    // sort count.
    const int cell = leaf->visibleSortCell;
    // Moving within the same cell keeps the order; the mesh stays.
    Mesh* mesh = leaf->mesh;
    // The camera moves 10 back and 1 sideways and still sees the cluster from nearly the same
    // direction, so the back-to-front order holds and no new sort is needed.
    PlaceCamera(camera->GetGameObject(), Vector3f(101, 5, 50), Vector3f(102, 0, 141));
    Render(renderer, camera, 10, 200, 0);
    EXPECT_EQ(1, leaf->sortCount);
    EXPECT_EQ(mesh, leaf->mesh);
    // Another cell (to the side of the leaf): re-ordered once.
    PlaceCamera(camera->GetGameObject(), Vector3f(20, 5, 142), Vector3f(102, 0, 141));
    Render(renderer, camera, 10, 200, 0);
    EXPECT_NE(cell, leaf->visibleSortCell);
    EXPECT_EQ(2, leaf->sortCount);
    // Looking away: the leaf is not drawn and loses its mesh.
    PlaceCamera(camera->GetGameObject(), Vector3f(20, 5, 142), Vector3f(-50, 0, 142));
    Render(renderer, camera, 10, 200, 0);
    EXPECT_TRUE(renderer.GetRenderedBatches().empty());
    // The leaf itself stays in the partition, which keeps the pointer usable here; just its mesh
    // is given up while it is out of view.
    EXPECT_EQ(nullptr, leaf->mesh);
    EXPECT_EQ(0, leaf->meshState);
}

TEST_F(TreeRendererTest, ANewTreeJoinsThroughTheInstanceAndARendererWithoutMaterialsIsInert)
{
    // Planting comes first because it also creates m_Terrain, which the next line hands to the
    // terrain object.
    Plant(80, 75);
    TerrainInstance* terrain = AddTerrainObject(m_Terrain);
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 0, 120));
    Cull(camera);
    ASSERT_EQ(1u, terrain->GetRenderers().size());
    // The address is kept to tell the two outcomes apart: a rebuilt renderer would be another
    // object, while a tree added in place leaves this one.
    TreeRenderer* trees = terrain->GetRenderers()[0].trees;
    ASSERT_NE(nullptr, trees);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0, 0.5f);
    terrain->AddTreeInstance(tree);
    EXPECT_EQ(trees, terrain->GetRenderers()[0].trees) << "taken in incrementally";
    EXPECT_EQ(2u, Trees().GetInstances().size());
    // The second number of a range is how many mesh renderers the tree has. A 1 for tree 1 shows
    // that the existing renderer took it in.
    EXPECT_EQ(1, trees->GetRange(1).second);

    // This terrain has a tree but no prototype for it, so there is no material to draw with.
    // Rendering must then do nothing.
    TerrainData* bare = NewTerrain();
    bare->GetTreeDatabase().GetInstances().push_back(tree);
    TreeRenderer inert(bare->GetTreeDatabase(), Vector3f(0, 0, 0), -1);
    EXPECT_TRUE(inert.IsInert());
    Render(inert, camera, 10, 40, 0);
    EXPECT_TRUE(inert.GetFullTrees().empty());
}

TEST_F(TreeRendererTest, WithoutDirectionalWindTheBendIsTheTurbulenceRotation)
{
    Plant(80, 75);
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0), -1);
    Camera* camera = AddCamera(Vector3f(80, 5, 70), Vector3f(80, 0, 120));
    // A zone with turbulence and no main strength: no bend axis, only the turbulence rotation.
    WindZone zone;
    zone.mainStrength = 0.0f;
    zone.turbulence = 40.0f;
    WindManager::GetInstance().AddZone(zone);
    Render(renderer, camera, 10, 40, 0);
    // Removed before the first assertion, since a failing one returns early and would leave the
    // shared manager linked to a local zone that no longer exists.
    WindManager::GetInstance().RemoveZone(zone);
    ASSERT_EQ(std::vector<int>{0}, renderer.GetFullTrees());
    const TreeDatabase::Prototype& prototype = Trees().GetPrototypes()[0];
    const Vector3f p(80, 0, 75), e = prototype.bounds.GetExtent();
    // The expected bend is worked out from the same inputs as the rendered one: a box at the
    // tree's position with the prototype's extent, and the current wind time. It relies on that
    // time not having moved since the render.
    const Vector4f w = zone.ComputeWindForce(AABB(p, e), WindManager::GetWindTime());
    ASSERT_EQ(0.0f, w.x);
    ASSERT_GT(w.w, 0.0f);
    const float t = WindManager::GetWindTime();
    // Each axis samples the noise with its own coordinate and its own speed, 4.7 and 4.3, so the
    // two tilts do not swing in step.
    const float a = PerlinNoise::Noise(p.x * 0.22f - t * 4.7f, p.x * 9.005f);
    const float b = PerlinNoise::Noise(p.z * 0.22f - t * 4.3f, p.z * 9.005f);
    const float k = prototype.bendFactor * float(M_PI) / 180.0f * w.w;
    Matrix4x4f expected;
    // Adding 0.69 and dividing by 1.483 maps noise from -0.69 to 0.793 onto 0 to 1. Noise of 0
    // gives about 0.465, so the tilt about x is 0.465 * 0.7 = 0.33 times k. There is no turn about
    // y.
    QuaternionToMatrix(EulerToQuaternion(Vector3f(k * ((a + 0.69f) / 1.483f) * 0.7f, 0.0f, k * ((b + 0.69f) / 1.483f) * 0.5f)),
                       expected);
    const float* bend = renderer.GetMeshRenderer(renderer.GetRange(0).first)
                            ->GetCustomProperties()
                            ->Find(PropertyName("_TerrainEngineBendTree"), 4, 4);
    ASSERT_NE(nullptr, bend);
    // Keeps the largest difference from the identity. Without this check the comparison would also
    // pass if both matrices were the identity and nothing bent at all.
    float offIdentity = 0.0f;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(expected.GetPtr()[i], bend[i], 1e-5f) << i;
        offIdentity = std::max(offIdentity, std::fabs(bend[i] - (i % 5 == 0 ? 1.0f : 0.0f)));
    }
    EXPECT_GT(offIdentity, 1e-4f) << "turbulence bends";
}
