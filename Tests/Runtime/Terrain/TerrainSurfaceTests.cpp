// The terrain surface on the recording device: terrain instances and the manager (renderer sets per
// camera, collection, flags, the terrain list, height queries), the quadtree's level selection and
// transitions within and across terrains, and the patch buffers it uploads, reuses and releases.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Tests/Runtime/Terrain/TerrainSceneFixture.h"

namespace
{
class TerrainSurfaceTest : public TerrainSceneFixture
{
protected:
    // 129 x 129 samples (three levels) over 128 x 40 x 128 units.
    TerrainData* SineTerrain()
    {
        return NewTerrain(3, SineHeights(129), Vector3f(1, 40, 1));
    }

    TerrainData* FlatTerrain(int levels = 3)
    {
        const int side = 16 * (1 << levels) + 1;
        return NewTerrain(levels, std::vector<SInt16>(size_t(side) * size_t(side), 8000), Vector3f(1, 40, 1));
    }

    int Uploads(const char* what) { return m_Device.CountCalls(what); }
    int LiveBuffers() { return m_Device.GetVBOCount(); }

    // Splats with solid textures and the alpha maps they need.
    void AddSplats(TerrainData* data, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            data->GetSplatDatabase().GetSplatPrototypes().emplace_back();
            data->GetSplatDatabase().GetSplatPrototypes().back().texture = Solid(4, 0xFF204080u + uint32_t(i));
        }
        data->GetSplatDatabase().SetAlphamapResolution(16);
        data->GetSplatDatabase().SetBaseMapResolution(16);
        data->AwakeFromLoad(kDefaultAwakeFromLoad);
    }

    // Every drawn node's four sides: the area across is drawn at most one level coarser or finer.
    void ExpectNeighboursWithinOneLevel(TerrainRenderer& renderer)
    {
        for (const QuadTreeNode* node : DrawnNodes(renderer))
            for (int direction = 0; direction < 4; ++direction)
            {
                TerrainRenderer* owner = nullptr;
                QuadTreeNode* neighbor = renderer.FindNeighborAndRenderer(*node, direction, owner);
                if (neighbor == nullptr)
                    continue;
                if (neighbor->state == QuadTreeNode::kHidden)
                {
                    // Covered by a drawn ancestor: that ancestor must be the parent.
                    QuadTreeNode* parent = owner->GetNode(neighbor->x / 2, neighbor->z / 2, neighbor->level + 1);
                    ASSERT_NE(nullptr, parent);
                    EXPECT_EQ(QuadTreeNode::kDrawn, parent->state)
                        << "node " << node->x << "," << node->z << " level " << node->level << " direction " << direction;
                }
                else if (neighbor->state == QuadTreeNode::kSplit)
                {
                    // Split: its children along the shared side are drawn, not split further.
                    for (int i = 0; i < 4; ++i)
                    {
                        QuadTreeNode* child = owner->FindChild(*neighbor, i);
                        const bool touches = (direction == 0 && (i & 1) == 1) || (direction == 1 && (i & 1) == 0) ||
                                             (direction == 2 && (i >> 1) == 0) || (direction == 3 && (i >> 1) == 1);
                        if (touches)
                        {
                            EXPECT_EQ(QuadTreeNode::kDrawn, child->state)
                                << "node " << node->x << "," << node->z << " level " << node->level;
                        }
                    }
                }
            }
    }
};

Vector3f Centre(const QuadTreeNode& node)
{
    return node.bounds.GetCenter();
}
} // namespace

// ---- Instance and manager -------------------------------------------------------------------------------

TEST_F(TerrainSurfaceTest, ATerrainOutsideTheCameraMaskGetsNoSetAndIsNotCulled)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(FlatTerrain(), Vector3f(0, 0, 0), 5);
    Camera* camera = AddCamera(Vector3f(64, 200, 64), Vector3f(64, 0, 64));
    camera->SetCullingMask(~(1u << 5));
    EXPECT_TRUE(Cull(camera).empty());
    EXPECT_TRUE(GetTerrainManager()->GetCulledTerrains().empty());
    EXPECT_TRUE(terrain->GetRenderers().empty());

    camera->SetCullingMask(~0u);
    EXPECT_FALSE(Cull(camera).empty());
    EXPECT_EQ(1u, terrain->GetRenderers().size());
}

TEST_F(TerrainSurfaceTest, SetsAreDroppedOnAMoveAfterAHundredIdleFramesAndWhenTheirCameraIsGone)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(FlatTerrain());
    Camera* a = AddCamera(Vector3f(64, 200, 64), Vector3f(64, 0, 64));
    Camera* b = AddCamera(Vector3f(64, 300, 64), Vector3f(64, 0, 64));
    Cull(a);
    Cull(b);
    ASSERT_EQ(2u, terrain->GetRenderers().size());

    // Moving the game object drops both at the next cull; the culling camera gets a new set at once.
    terrain->GetGameObject()->GetTransform().SetPosition(Vector3f(10, 0, 0));
    Cull(a);
    ASSERT_EQ(1u, terrain->GetRenderers().size());
    EXPECT_EQ(a->GetInstanceID(), terrain->GetRenderers()[0].cameraID);
    EXPECT_EQ(Vector3f(10, 0, 0), terrain->m_CachedPosition);

    // B's set, unused for 100 frames, survives; one frame more and A's cull drops it.
    Cull(b);
    AdvanceFrames(100);
    Cull(a);
    EXPECT_EQ(2u, terrain->GetRenderers().size());
    AdvanceFrames(1);
    Cull(a);
    ASSERT_EQ(1u, terrain->GetRenderers().size());
    EXPECT_EQ(a->GetInstanceID(), terrain->GetRenderers()[0].cameraID);

    // A destroyed camera's set goes at the next cull by any camera.
    Cull(b);
    ASSERT_EQ(2u, terrain->GetRenderers().size());
    b->GetIntermediateRenderers()->Clear(0);
    m_Cameras.pop_back();
    DestroyObjectHighLevel(&b->GetGameObject());
    Cull(a);
    ASSERT_EQ(1u, terrain->GetRenderers().size());
    EXPECT_EQ(a->GetInstanceID(), terrain->GetRenderers()[0].cameraID);
}

TEST_F(TerrainSurfaceTest, RenderFlagsZeroDrawNothingAndKeepTheSets)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(FlatTerrain());
    Camera* camera = AddCamera(Vector3f(64, 200, 64), Vector3f(64, 0, 64));
    ASSERT_FALSE(Cull(camera).empty());
    terrain->m_RenderFlags = 0;
    EXPECT_TRUE(Cull(camera).empty());
    EXPECT_EQ(1u, terrain->GetRenderers().size());
}

// The terrain's shadow switch reaches every patch it submits, off as well as on; the patches always
// receive shadows.
TEST_F(TerrainSurfaceTest, EveryPatchCastsShadowsAsTheTerrainSays)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    Camera* camera = AddCamera(Vector3f(64, 30, -50), Vector3f(64, 0, 64));
    for (bool cast : {false, true, false})
    {
        terrain->m_CastShadows = cast;
        const std::vector<QuadTreeNodeRenderer*> patches = Cull(camera);
        ASSERT_FALSE(patches.empty());
        for (const QuadTreeNodeRenderer* patch : patches)
        {
            EXPECT_EQ(cast, patch->GetCastShadows());
            EXPECT_TRUE(patch->GetReceiveShadows());
        }
    }
}

// Past the base-map distance a patch draws the base map; a terrain drawing its heightmap alone (no trees,
// no details) keeps the splat passes at every distance.
TEST_F(TerrainSurfaceTest, AHeightmapOnlyTerrainDrawsTheSplatPassesAtEveryDistance)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    Camera* camera = AddCamera(Vector3f(64, 30, -50), Vector3f(64, 0, 64));
    terrain->m_BasemapDistance = 60.0f;
    terrain->m_HeightmapPixelError = 1.0f;
    for (int flags : {int(kRenderHeightmap), int(kRenderHeightmap | kRenderTrees | kRenderDetails)})
    {
        terrain->m_RenderFlags = flags;
        Cull(camera);
        int near = 0, far = 0;
        for (const QuadTreeNode* node : DrawnNodes(*SurfaceOf(terrain, camera)))
            ++((node->flags & QuadTreeNode::kNear) ? near : far);
        EXPECT_GT(near, 0) << flags;
        EXPECT_EQ(flags == kRenderHeightmap, far == 0) << flags << ": " << far << " far patches";
    }
}

TEST_F(TerrainSurfaceTest, SettingsTheTerrainListAndHeightQueries)
{
    TerrainData* data = SineTerrain();
    TerrainInstance* first = AddTerrainObject(data, Vector3f(10, 5, 20));
    TerrainInstance* second = AddTerrainObject(FlatTerrain());
    TerrainManager& manager = *GetTerrainManager();

    first->SetDetailObjectDensity(1.5f);
    EXPECT_EQ(1.0f, first->GetDetailObjectDensity());
    first->SetDetailObjectDensity(-2.0f);
    EXPECT_EQ(0.0f, first->GetDetailObjectDensity());
    first->SetLightmapSize(7);
    EXPECT_EQ(1024, first->GetLightmapSize());

    // Re-adding a registered terrain only activates it; removing the active one leaves none.
    EXPECT_EQ(second, manager.GetActiveTerrain());
    manager.AddTerrainAndSetActive(first);
    EXPECT_EQ(first, manager.GetActiveTerrain());
    EXPECT_EQ((std::vector<TerrainInstance*>{first, second}), manager.GetActiveTerrains());
    manager.RemoveTerrain(first);
    EXPECT_EQ(nullptr, manager.GetActiveTerrain());
    EXPECT_EQ((std::vector<TerrainInstance*>{second}), manager.GetActiveTerrains());
    manager.AddTerrainAndSetActive(first);

    // Height queries: the far edge (fraction 1) is on the terrain, beyond it is not.
    const Vector3f origin(10, 5, 20);
    float h = -1.0f;
    const Heightmap& heightmap = data->GetHeightmap();
    EXPECT_TRUE(manager.GetInterpolatedHeight(data, origin, Vector3f(138, 0, 148), h));
    EXPECT_FLOAT_EQ(5.0f + heightmap.GetHeight(128, 128), h);
    EXPECT_FALSE(manager.GetInterpolatedHeight(data, origin, Vector3f(138.01f, 0, 100), h));
    EXPECT_FALSE(manager.GetInterpolatedHeight(data, origin, Vector3f(9.99f, 0, 100), h));
    EXPECT_FALSE(manager.GetInterpolatedHeight(nullptr, origin, Vector3f(50, 0, 50), h));
    EXPECT_FALSE(manager.GetInterpolatedHeight(first->GetGameObject(), origin, Vector3f(50, 0, 50), h));
    EXPECT_TRUE(manager.GetInterpolatedHeight(data, origin, Vector3f(42, 0, 36), h));
    EXPECT_FLOAT_EQ(5.0f + heightmap.GetHeight(32, 16), h);
    // The instance's sample is relative to the terrain's origin.
    EXPECT_FLOAT_EQ(heightmap.GetHeight(32, 16), first->SampleHeight(Vector3f(42, 100, 36)));
    EXPECT_EQ(data->GetHeightmap().GetSize(), manager.Heightmap_GetSize(data->GetHeightmap()));
}

TEST_F(TerrainSurfaceTest, ADestroyedNeighbourIsResolvedAsAbsentAtTheNextCull)
{
    MakeStandInShaders();
    TerrainInstance* left = AddTerrainObject(SineTerrain(), Vector3f(-128, 0, 0));
    TerrainInstance* right = AddTerrainObject(SineTerrain(), Vector3f(0, 0, 0));
    right->SetNeighbors(left, nullptr, nullptr, nullptr);
    left->SetNeighbors(nullptr, nullptr, right, nullptr);
    Camera* camera = AddCamera(Vector3f(0, 30, 64), Vector3f(0, 0, 64));
    Frame(camera);
    TerrainRenderer* surface = SurfaceOf(right, camera);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(SurfaceOf(left, camera), surface->GetNeighbor(TerrainRenderer::kLeft));

    // The neighbour goes (its component is destroyed); the next cull finds no renderer for it.
    camera->GetIntermediateRenderers()->Clear(0);
    RemoveTerrainObject(left);
    Frame(camera);
    surface = SurfaceOf(right, camera);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(nullptr, surface->GetNeighbor(TerrainRenderer::kLeft));
    for (const QuadTreeNode* node : DrawnNodes(*surface))
        if (node->x == 0)
        {
            EXPECT_TRUE(node->edgeMask & 1) << "a border without neighbour keeps its full edge";
        }
}

// A terrain with a neighbour on each side: at every level, a position one patch outside names the
// neighbour's patch along that side, as does the neighbour search from the border patch.
TEST_F(TerrainSurfaceTest, EachSidesNeighbourTakesThePatchesAcrossIt)
{
    MakeStandInShaders();
    TerrainInstance* centre = AddTerrainObject(SineTerrain(), Vector3f(0, 0, 0));
    TerrainInstance* sides[4] = {AddTerrainObject(SineTerrain(), Vector3f(-128, 0, 0)),
                                 AddTerrainObject(SineTerrain(), Vector3f(0, 0, 128)),
                                 AddTerrainObject(SineTerrain(), Vector3f(128, 0, 0)),
                                 AddTerrainObject(SineTerrain(), Vector3f(0, 0, -128))};
    centre->SetNeighbors(sides[0], sides[1], sides[2], sides[3]);
    Camera* camera = AddCamera(Vector3f(64, 60, -250), Vector3f(64, 0, 64));
    Frame(camera);
    TerrainRenderer* c = SurfaceOf(centre, camera);
    ASSERT_NE(nullptr, c);
    TerrainRenderer* n[4];
    for (int side = 0; side < 4; ++side)
    {
        n[side] = SurfaceOf(sides[side], camera);
        ASSERT_NE(nullptr, n[side]) << side;
        EXPECT_EQ(n[side], c->GetNeighbor(TerrainRenderer::Side(side))) << side;
    }
    const int levels = centre->GetTerrainData().Resolve()->GetHeightmap().GetLevels();
    ASSERT_GT(levels, 1);
    for (int level = 0; level <= levels; ++level)
    {
        const int last = (1 << (levels - level)) - 1;
        const int along = 1 % (last + 1);
        struct Case
        {
            int side, direction;    // the neighbour search's directions: left, right, up and down the z axis
            int x, z;               // a position just outside the centre
            int inside[2];          // the centre's border patch there
            int across[2];          // the neighbour's patch
        };
        const Case cases[] = {
            {TerrainRenderer::kLeft, 0, -1, along, {0, along}, {last, along}},
            {TerrainRenderer::kTop, 2, along, last + 1, {along, last}, {along, 0}},
            {TerrainRenderer::kRight, 1, last + 1, along, {last, along}, {0, along}},
            {TerrainRenderer::kBottom, 3, along, -1, {along, 0}, {along, last}},
        };
        for (const Case& k : cases)
        {
            SCOPED_TRACE(testing::Message() << "level " << level << " side " << k.side);
            QuadTreeNode* expected = n[k.side]->GetNode(k.across[0], k.across[1], level);
            ASSERT_NE(nullptr, expected);
            EXPECT_EQ(expected, c->GetNode(k.x, k.z, level));
            TerrainRenderer* owner = nullptr;
            EXPECT_EQ(expected, c->FindNeighborAndRenderer(*c->GetNode(k.inside[0], k.inside[1], level), k.direction, owner));
            EXPECT_EQ(n[k.side], owner);
        }
        // Diagonally outside lies no side's patch.
        EXPECT_EQ(nullptr, c->GetNode(-1, -1, level));
        EXPECT_EQ(nullptr, c->GetNode(last + 1, last + 1, level));
    }

    // A neighbour that draws no heightmap is no neighbour at the next cull; the others stay.
    sides[0]->m_RenderFlags = kRenderAll & ~kRenderHeightmap;
    camera->GetIntermediateRenderers()->Clear(0);
    Frame(camera);
    c = SurfaceOf(centre, camera);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, c->GetNeighbor(TerrainRenderer::kLeft));
    EXPECT_EQ(nullptr, c->GetNode(-1, 0, levels));
    for (int side = 1; side < 4; ++side)
        EXPECT_NE(nullptr, c->GetNeighbor(TerrainRenderer::Side(side))) << side;
}

// ---- Level selection ------------------------------------------------------------------------------------

TEST_F(TerrainSurfaceTest, TheMaximumLevelOrAHugePixelErrorDrawsTheRootAlone)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    Camera* camera = AddCamera(Vector3f(64, 30, -50), Vector3f(64, 0, 64));
    terrain->m_HeightmapMaximumLOD = 3;
    Cull(camera);
    TerrainRenderer* surface = SurfaceOf(terrain, camera);
    ASSERT_EQ(1u, DrawnNodes(*surface).size());
    EXPECT_EQ(&surface->GetRoot(), DrawnNodes(*surface)[0]);

    terrain->m_HeightmapMaximumLOD = 0;
    terrain->m_HeightmapPixelError = 1e30f;
    Cull(camera);
    ASSERT_EQ(1u, DrawnNodes(*surface).size());
    EXPECT_EQ(&surface->GetRoot(), DrawnNodes(*surface)[0]);
    // A small pixel error refines.
    terrain->m_HeightmapPixelError = 1.0f;
    Cull(camera);
    EXPECT_GT(DrawnNodes(*surface).size(), 1u);
}

TEST_F(TerrainSurfaceTest, ACameraInsideAPatchRefinesItsRegionToTheMaximumLevel)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    terrain->m_HeightmapPixelError = 1e30f;
    Camera* camera = AddCamera(Vector3f(0, 0, 0), Vector3f(64, 0, 64));
    Cull(camera);
    TerrainRenderer* surface = SurfaceOf(terrain, camera);
    // Inside patch (5, 6) of level 0: however large the pixel error, the patches holding the camera split.
    const Vector3f inside = Centre(*surface->GetNode(5, 6, 0));
    PlaceCamera(camera->GetGameObject(), inside, inside + Vector3f(1, -1, 1));
    for (int maxLevel : {0, 1})
    {
        terrain->m_HeightmapMaximumLOD = maxLevel;
        Cull(camera);
        const QuadTreeNode* holder = surface->GetNode(5 >> maxLevel, 6 >> maxLevel, maxLevel);
        EXPECT_EQ(QuadTreeNode::kDrawn, holder->state) << maxLevel;
        EXPECT_EQ(QuadTreeNode::kSplit, surface->GetRoot().state);
        ExpectNeighboursWithinOneLevel(*surface);
    }
}

TEST_F(TerrainSurfaceTest, PendingHeightsRefineAndRebuildTheirVerticesEveryFrame)
{
    MakeStandInShaders();
    TerrainData* data = SineTerrain();
    // Patch errors wait for recomputation: every one is +infinity.
    for (float& error : data->GetHeightmap().GetPrecomputedErrorsWritable())
        error = std::numeric_limits<float>::infinity();
    TerrainInstance* terrain = AddTerrainObject(data);
    terrain->m_HeightmapPixelError = 1e30f;
    Camera* camera = AddCamera(Vector3f(64, 400, -300), Vector3f(64, 0, 64));
    Frame(camera);
    TerrainRenderer* surface = SurfaceOf(terrain, camera);
    EXPECT_EQ(64u, DrawnNodes(*surface).size());
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Device.ClearCallLog();
        Frame(camera);
        EXPECT_EQ(64, Uploads("UpdateVertexData")) << frame;
        EXPECT_EQ(0, Uploads("UpdateIndexData")) << frame;
    }
}

TEST_F(TerrainSurfaceTest, DrawnNeighboursDifferByAtMostOneLevelWithStitchedEdges)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    terrain->m_HeightmapPixelError = 2.0f;
    Camera* camera = AddCamera(Vector3f(0, 0, 0), Vector3f(64, 0, 64));
    const Vector3f places[] = {Vector3f(3, 22, 3), Vector3f(64, 25, 10), Vector3f(120, 30, 120), Vector3f(40, 60, 90),
                               Vector3f(-20, 15, 64)};
    for (const Vector3f& place : places)
    {
        PlaceCamera(camera->GetGameObject(), place, Vector3f(64, 0, 64));
        Frame(camera);
        TerrainRenderer* surface = SurfaceOf(terrain, camera);
        ExpectNeighboursWithinOneLevel(*surface);
        std::set<int> levels;
        for (const QuadTreeNode* node : DrawnNodes(*surface))
        {
            levels.insert(node->level);
            // The mask clears exactly the sides whose same-level neighbour is covered by a coarser patch.
            for (int direction = 0; direction < 4; ++direction)
            {
                const QuadTreeNode* neighbor = surface->FindNeighbor(*node, direction);
                const bool stitched = neighbor != nullptr && neighbor->state == QuadTreeNode::kHidden;
                EXPECT_EQ(!stitched, bool(node->edgeMask & (1 << direction)));
            }
        }
        EXPECT_GT(levels.size(), 1u) << "the view mixes levels";
    }
}

TEST_F(TerrainSurfaceTest, NeighbouringTerrainsTransitionAcrossTheirBorder)
{
    MakeStandInShaders();
    TerrainData* leftData = SineTerrain();
    TerrainData* rightData = SineTerrain();
    TerrainInstance* left = AddTerrainObject(leftData, Vector3f(-128, 0, 0));
    TerrainInstance* right = AddTerrainObject(rightData, Vector3f(0, 0, 0));
    left->SetNeighbors(nullptr, nullptr, right, nullptr);
    right->SetNeighbors(left, nullptr, nullptr, nullptr);
    left->m_HeightmapPixelError = right->m_HeightmapPixelError = 2.0f;
    // Close to the right terrain's border patch: the right side is fine there, the left coarse unless split.
    Camera* camera = AddCamera(Vector3f(4, 22, 60), Vector3f(60, 0, 60));
    Frame(camera);
    TerrainRenderer* l = SurfaceOf(left, camera);
    TerrainRenderer* r = SurfaceOf(right, camera);
    ASSERT_EQ(l, r->GetNeighbor(TerrainRenderer::kLeft));
    ASSERT_EQ(r, l->GetNeighbor(TerrainRenderer::kRight));
    ExpectNeighboursWithinOneLevel(*l);
    ExpectNeighboursWithinOneLevel(*r);
    // Without the neighbour's transitions the left terrain would draw its root: its ancestor was split.
    EXPECT_EQ(QuadTreeNode::kSplit, l->GetRoot().state);
    bool stitchedAcross = false;
    for (const QuadTreeNode* node : DrawnNodes(*r))
        if (node->x == 0)
        {
            const QuadTreeNode* across = r->FindNeighbor(*node, 0);
            ASSERT_NE(nullptr, across);
            stitchedAcross |= across->state == QuadTreeNode::kHidden;
            EXPECT_EQ(across->state != QuadTreeNode::kHidden, bool(node->edgeMask & 1));
        }
    EXPECT_TRUE(stitchedAcross) << "some border patch is drawn one level finer than its neighbour";

    // Sample x = -1 reads the left terrain's second-to-last row; normals agree along the border.
    const Heightmap& lh = leftData->GetHeightmap();
    const Heightmap& rh = rightData->GetHeightmap();
    EXPECT_FLOAT_EQ(lh.GetHeight(127, 40), rh.GetHeightRespectingNeighbors(-1, 40, r));
    for (int z : {1, 40, 127})
    {
        const Vector3f a = lh.CalculateNormalSobelRespectingNeighbors(128, z, l);
        const Vector3f b = rh.CalculateNormalSobelRespectingNeighbors(0, z, r);
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
    // Once the neighbour's asset is gone, reads clamp to the own grid.
    camera->GetIntermediateRenderers()->Clear(0);
    DestroySingleObject(leftData);
    EXPECT_FLOAT_EQ(rh.GetHeight(0, 40), rh.GetHeightRespectingNeighbors(-1, 40, r));
    // And no border patch finds a patch across it.
    for (const QuadTreeNode* node : DrawnNodes(*r))
        if (node->x == 0)
        {
            EXPECT_EQ(nullptr, r->FindNeighbor(*node, 0));
        }
}

TEST_F(TerrainSurfaceTest, ANeighbourWithAnotherLevelCountIsTreatedAsAbsent)
{
    MakeStandInShaders();
    TerrainInstance* left = AddTerrainObject(FlatTerrain(2), Vector3f(-64, 0, 0));
    TerrainInstance* right = AddTerrainObject(SineTerrain(), Vector3f(0, 0, 0));
    right->SetNeighbors(left, nullptr, nullptr, nullptr);
    Camera* camera = AddCamera(Vector3f(4, 22, 60), Vector3f(60, 0, 60));
    Frame(camera);
    EXPECT_EQ(nullptr, SurfaceOf(right, camera)->GetNeighbor(TerrainRenderer::kLeft));
}

TEST_F(TerrainSurfaceTest, PassesAndTheBasemapFollowTheDistanceAndRenderFlagOne)
{
    MakeShader(TerrainFirstPassStandIn());
    MakeShader(TerrainAddPassStandIn());
    MakeShader(DiffuseStandIn());
    TerrainData* data = FlatTerrain();
    AddSplats(data, 5);
    TerrainInstance* terrain = AddTerrainObject(data);
    terrain->m_HeightmapMaximumLOD = 3;
    Camera* camera = AddCamera(Vector3f(64, 100, 64), Vector3f(64, 0, 64));
    auto shaderNames = [&]() {
        std::vector<std::string> names;
        for (QuadTreeNodeRenderer* renderer : Frame(camera))
            names.push_back(renderer->GetMaterial(0).Resolve()->GetShader()->GetName());
        return names;
    };
    const std::vector<std::string> passes = {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                                             "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"};
    // Near (inside the base-map distance): one renderer per pass of four splats.
    terrain->m_BasemapDistance = 1000.0f;
    EXPECT_EQ(passes, shaderNames());
    // Far: once, with the base map.
    terrain->m_BasemapDistance = 10.0f;
    EXPECT_EQ(std::vector<std::string>{"Diffuse"}, shaderNames());
    // Render flags 1: splat passes at every distance.
    terrain->m_RenderFlags = kRenderHeightmap;
    EXPECT_EQ(passes, shaderNames());
}

// ---- Buffers and submission -----------------------------------------------------------------------------

TEST_F(TerrainSurfaceTest, ADrawnPatchUploadsItsVerticesAndTheStripOfItsMask)
{
    MakeStandInShaders();
    TerrainData* data = SineTerrain();
    TerrainInstance* terrain = AddTerrainObject(data, Vector3f(3, 2, 1));
    terrain->m_HeightmapPixelError = 3.0f;
    Camera* camera = AddCamera(Vector3f(10, 30, 10), Vector3f(64, 0, 64));
    m_Device.ClearCallLog();
    std::vector<QuadTreeNodeRenderer*> renderers = Frame(camera);
    TerrainRenderer* surface = SurfaceOf(terrain, camera);
    const size_t drawn = DrawnNodes(*surface).size();
    ASSERT_EQ(drawn, renderers.size()) << "one pass without splats";
    EXPECT_EQ(int(drawn), Uploads("UpdateVertexData"));
    EXPECT_EQ(int(drawn), Uploads("UpdateIndexData"));
    EXPECT_EQ(int(drawn), Uploads("DrawVBO"));

    const Heightmap& heightmap = data->GetHeightmap();
    int stitchedPatches = 0;
    for (const QuadTreeNode* node : DrawnNodes(*surface))
    {
        const NullVBO* vbo = static_cast<const NullVBO*>(node->vbo);
        ASSERT_NE(nullptr, vbo);
        ASSERT_EQ(kPatchSamples, vbo->GetVertexCount());
        EXPECT_EQ(32, vbo->GetStream(0).stride);
        uint32_t stride = 0;
        const uint8_t* uv0 = vbo->GetChannelDataAndStride(kShaderChannelTexCoord0, stride);
        const uint8_t* uv1 = vbo->GetChannelDataAndStride(kShaderChannelTexCoord1, stride);
        EXPECT_EQ(uv0, uv1) << "uv1 reads uv0's floats";
        const float* v = reinterpret_cast<const float*>(vbo->GetVertexData());
        const int s = 1 << node->level;
        for (int i : {0, 7, 16})
            for (int j : {0, 9, 16})
            {
                const float* p = v + (i * kPatchSide + j) * 8;
                const int sx = (node->x * 16 + i) * s, sz = (node->z * 16 + j) * s;
                EXPECT_FLOAT_EQ(float(sx), p[0]);
                EXPECT_FLOAT_EQ(heightmap.GetHeight(sx, sz), p[1]);
                EXPECT_FLOAT_EQ(float(sz), p[2]);
                const Vector3f n = heightmap.CalculateNormalSobelRespectingNeighbors(sx, sz, surface);
                EXPECT_FLOAT_EQ(n.x, p[3]);
                EXPECT_FLOAT_EQ(n.y, p[4]);
                EXPECT_FLOAT_EQ(n.z, p[5]);
            }
        unsigned count = 0;
        const uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(node->edgeMask, count);
        ASSERT_EQ(count, vbo->GetIndices().size());
        EXPECT_EQ(0, std::memcmp(strip, vbo->GetIndices().data(), count * sizeof(uint16_t)));
        EXPECT_EQ(int(kPrimitiveTriangleStripDeprecated), node->subMesh.topology);
        stitchedPatches += node->edgeMask != 15;
    }
    EXPECT_GT(stitchedPatches, 0);
    // The renderers are placed at the terrain's position with the patch bounds.
    const QuadTreeNode* first = renderers[0]->GetNode();
    AABB world;
    renderers[0]->GetWorldAABB(world);
    EXPECT_EQ(first->bounds.GetCenter(), world.GetCenter());
}

TEST_F(TerrainSurfaceTest, BuffersPersistAcrossFramesAndAreReused)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    terrain->m_HeightmapPixelError = 2.0f;
    Camera* camera = AddCamera(Vector3f(5, 25, 5), Vector3f(64, 0, 64));
    Frame(camera);
    // Unchanged view: nothing uploads.
    m_Device.ClearCallLog();
    Frame(camera);
    EXPECT_EQ(0, Uploads("UpdateVertexData"));
    EXPECT_EQ(0, Uploads("UpdateIndexData"));
    EXPECT_GT(Uploads("DrawVBO"), 0);

    // Back and forth between two views: after the first round the device's buffer count stays flat.
    Velto::GameObject& go = camera->GetGameObject();
    PlaceCamera(go, Vector3f(120, 25, 120), Vector3f(64, 0, 64));
    Frame(camera);
    PlaceCamera(go, Vector3f(5, 25, 5), Vector3f(64, 0, 64));
    Frame(camera);
    const int live = LiveBuffers();
    for (int round = 0; round < 3; ++round)
    {
        PlaceCamera(go, Vector3f(120, 25, 120), Vector3f(64, 0, 64));
        Frame(camera);
        PlaceCamera(go, Vector3f(5, 25, 5), Vector3f(64, 0, 64));
        Frame(camera);
        EXPECT_EQ(live, LiveBuffers()) << round;
    }
    TerrainRenderer* surface = SurfaceOf(terrain, camera);

    // Unloading releases every buffer; the next frame builds them again.
    GetTerrainManager()->UnloadTerrainsFromGfxDevice();
    EXPECT_EQ(0, LiveBuffers());
    EXPECT_EQ(0u, surface->GetSpareBufferCount());
    m_Device.ClearCallLog();
    Frame(camera);
    const int drawn = int(DrawnNodes(*surface).size());
    EXPECT_EQ(drawn, Uploads("CreateVBO"));
    EXPECT_EQ(drawn, Uploads("UpdateVertexData"));
    EXPECT_EQ(drawn, Uploads("UpdateIndexData"));

    // Removing the terrain frees everything it made.
    camera->GetIntermediateRenderers()->Clear(0);
    RemoveTerrainObject(terrain);
    EXPECT_EQ(0, LiveBuffers());
}

TEST_F(TerrainSurfaceTest, PatchRenderersOfAFlushedTerrainDrawNothing)
{
    MakeStandInShaders();
    TerrainInstance* terrain = AddTerrainObject(SineTerrain());
    Camera* camera = AddCamera(Vector3f(5, 25, 5), Vector3f(64, 0, 64));
    std::vector<QuadTreeNodeRenderer*> renderers = Cull(camera);
    ASSERT_FALSE(renderers.empty());
    // Something flushes the terrain between the camera's cull and its drawing.
    terrain->OnTerrainChanged(TerrainData::kFlushEverythingImmediately);
    EXPECT_TRUE(terrain->GetRenderers().empty());
    m_Device.ClearCallLog();
    ChannelAssigns channels;
    for (QuadTreeNodeRenderer* renderer : renderers)
    {
        EXPECT_EQ(nullptr, renderer->GetTerrainRenderer());
        renderer->Render(0, channels);
    }
    EXPECT_EQ(0, Uploads("DrawVBO"));
    camera->GetIntermediateRenderers()->Clear(0);
    // The next frame draws again.
    EXPECT_FALSE(Frame(camera).empty());
    EXPECT_GT(Uploads("DrawVBO"), 0);
}
