// Off-mesh link components on the hole floor: a baked connection's owner, cost and access, dynamic links
// across the hole (made, moved, refused on the not-walkable layer), and agents kept on their links.
#include <gtest/gtest.h>

#include <cmath>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Tests/Runtime/NavMesh/NavMeshFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The hole floor with one baked two-way connection in tile (0, 0), from (-9, 0, -2) to (-3, 0, -9).
std::vector<unsigned char> MakeBakedLinkFloor()
{
    navbuild::Settings s;
    s.orig[0] = -20.0f;
    s.orig[2] = -20.0f;
    s.tileWidth = 20.0f;
    s.tileHeight = 20.0f;
    s.walkableClimb = 1.0f;
    // The grid is 2 x 2 tiles of 10 cells a side, so a cell is 2 units wide. Cells 6 to 13 are
    // left out on both axes, which puts the hole from -20 + 6 * 2 = -8 to -20 + 14 * 2 = 8.
    std::vector<navbuild::TileInput> tiles =
        navbuild::MakeGridFloor(s, 2, 2, 10, [](int x, int z) { return x >= 6 && x < 14 && z >= 6 && z < 14; });
    navbuild::Connection link;
    // Both ends stand one unit outside the hole, on its -x and -z sides, and inside the tile that
    // spans -20 to 0, so the connection cuts the hole's corner within a single tile.
    link.start = {-9.0f, 0.0f, -2.0f};
    link.end = {-3.0f, 0.0f, -9.0f};
    link.area = 0;
    // As the first connection of the first tile it is found again with tile 0 and link 0, the pair
    // the tests pass to GetPolyRefFromStaticOffMeshLinkIndex.
    tiles[0].connections.push_back(link);
    std::vector<std::vector<unsigned char>> blobs;
    for (const navbuild::TileInput& tile : tiles)
        blobs.push_back(navbuild::WriteTile(s, tile));
    return navbuild::WriteTileSet(s, blobs);
}

class OffMeshLinkTest : public NavMeshFixture
{
protected:
    // Looked up on each call, so it gives the mesh of the level loaded last. Needs a loaded level,
    // as the pointer is dereferenced unchecked.
    dtNavMesh& Mesh() { return *GetNavMeshSettingsPtr()->GetInternalNavMesh(); }

    // Builds a link between two fresh transforms. No baked polygon reference is set, which is what
    // makes it dynamic. The tests step the manager once before they read the link's reference in
    // the mesh.
    OffMeshLink* MakeDynamicLink(const Vector3f& start, const Vector3f& end, uint32_t layer = 0, bool twoWay = true,
                                 bool autoUpdate = true)
    {
        Transform* a = &MakeObject("Transform", start)->GetTransform();
        Transform* b = &MakeObject("Transform", end)->GetTransform();
        Velto::GameObject* go = CreateGameObject("Link", "Transform", nullptr);
        OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*go, "OffMeshLink", nullptr));
        link->SetStart(a);
        link->SetEnd(b);
        // The fields are written directly, without setters, so they have to be in place before
        // AwakeFromLoad acts on them.
        link->m_NavMeshLayer = layer;
        link->m_AutoUpdatePositions = autoUpdate;
        link->m_BiDirectional = twoWay;
        link->AwakeFromLoad(kDefaultAwakeFromLoad);
        return link;
    }
};
} // namespace

TEST_F(OffMeshLinkTest, BakedLinkTakesOwnershipCostAndAccessAndStaysUsableWhenDisabled)
{
    LoadLevel(MakeBakedLinkFloor());
    const dtPolyRef ref = Mesh().GetPolyRefFromStaticOffMeshLinkIndex(0, 0);
    // Zero is Detour's null reference; going on with it would make the lookups below meaningless.
    ASSERT_NE(ref, 0u);
    Velto::GameObject* go = CreateGameObject("Baked", "Transform", nullptr);
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*go, "OffMeshLink", nullptr));
    link->m_DtPolyRef = ref;
    link->m_CostOverride = 4.0f;
    // Awaking with a baked reference writes the component's instance ID, cost and access into the
    // mesh, which the checks below read back from the mesh itself.
    link->AwakeFromLoad(kDefaultAwakeFromLoad);
    int owner = 0;
    ASSERT_FALSE(dtStatusFailed(Mesh().getOffMeshLinkInstanceIDByRef(ref, &owner)));
    EXPECT_EQ(owner, link->GetInstanceID());
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    ASSERT_FALSE(dtStatusFailed(Mesh().getTileAndPolyByRef(ref, &tile, &poly)));
    EXPECT_EQ(tile->offMeshCons[0].costOverride, 4.0f);
    // Detour's default filter passes a polygon when its flags share a bit with the include mask,
    // so non-zero flags mean open and zero means closed to every query.
    EXPECT_NE(poly->flags, 0u);
    // A baked link without automatic updates stays out of the manager's list.
    EXPECT_EQ(link->GetManagerIndex(), -1);

    link->SetEnabled(false);
    // Disabling the component alone does not close a baked connection. The poly pointer is still
    // good here, since no tile has been replaced since it was fetched.
    EXPECT_NE(poly->flags, 0u);
    // Written to the field directly, so it takes effect only when the component is enabled again
    // on the next line. The polygon then loses its flags.
    link->m_Activated = false;
    link->SetEnabled(true);
    EXPECT_EQ(poly->flags, 0u);
}

TEST_F(OffMeshLinkTest, ACarveInTheLinksTileKeepsItsAccessCostAndOwnerAndTheComponentReachesIt)
{
    LoadLevel(MakeBakedLinkFloor());
    const dtPolyRef ref = Mesh().GetPolyRefFromStaticOffMeshLinkIndex(0, 0);
    Velto::GameObject* go = CreateGameObject("Baked", "Transform", nullptr);
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*go, "OffMeshLink", nullptr));
    link->m_DtPolyRef = ref;
    link->m_CostOverride = 4.0f;
    // Starting from a closed link makes a lost setting visible: a tile rebuilt with its baked
    // flags would show the polygon open.
    link->m_Activated = false;
    link->AwakeFromLoad(kDefaultAwakeFromLoad);

    // A carving box in the link's tile, away from its ends: the tile gains polygons, so the connection's
    // polygon (after the ground ones) moves.
    NavMeshObstacle* box = MakeObstacle(Vector3f(-15, 0, -15));
    // The box stands at (-15, -15) in the tile that spans -20 to 0, so it is this tile that gets
    // rebuilt, while the connection's ends at (-9, -2) and (-3, -9) stay clear of the cut.
    box->SetRadius(1.0f);
    box->SetHeight(1.0f);
    box->SetCarving(true);
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(Manager().GetCarvingSystem()->Carve());

    // The reference itself may change with the rebuild, so the test does not compare it with the
    // old one. It asks which connection the component's present reference names, and that must
    // still be index 0.
    EXPECT_EQ(0, Mesh().GetStaticOffMeshLinkIndexFromPolyRef(link->m_DtPolyRef)) << "the component names no connection";
    int owner = 0;
    ASSERT_FALSE(dtStatusFailed(Mesh().getOffMeshLinkInstanceIDByRef(link->m_DtPolyRef, &owner)));
    EXPECT_EQ(link->GetInstanceID(), owner);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // Tile and polygon are fetched through the component's updated reference, not the one taken
    // before the carve.
    ASSERT_FALSE(dtStatusFailed(Mesh().getTileAndPolyByRef(link->m_DtPolyRef, &tile, &poly)));
    EXPECT_EQ(0u, poly->flags) << "the deactivated link opened again";
    EXPECT_EQ(4.0f, tile->offMeshCons[0].costOverride);

    // Removing the box restores the baked tile (under a new salt); the settings and the component follow.
    box->SetEnabled(false);
    ASSERT_TRUE(Manager().GetCarvingSystem()->Carve());
    EXPECT_EQ(0, Mesh().GetStaticOffMeshLinkIndexFromPolyRef(link->m_DtPolyRef));
    // The tile was replaced a second time, so the pointers from the carved tile are not used again
    // and are looked up anew.
    ASSERT_FALSE(dtStatusFailed(Mesh().getTileAndPolyByRef(link->m_DtPolyRef, &tile, &poly)));
    EXPECT_EQ(0u, poly->flags);
    EXPECT_EQ(4.0f, tile->offMeshCons[0].costOverride);
}

TEST_F(OffMeshLinkTest, BakedReferenceTheStoreRefusesLeavesCostAndAccessAlone)
{
    LoadLevel(MakeBakedLinkFloor());
    const dtPolyRef ref = Mesh().GetPolyRefFromStaticOffMeshLinkIndex(0, 0);
    Velto::GameObject* go = CreateGameObject("Baked", "Transform", nullptr);
    OffMeshLink* link = static_cast<OffMeshLink*>(AddComponent(*go, "OffMeshLink", nullptr));
    // The polygon index sits in the low bits of a reference and connections follow the ground
    // polygons. One less than the first connection is therefore the last ground polygon of the
    // same tile, a valid reference of the wrong kind.
    link->m_DtPolyRef = ref - 1; // a ground polygon, not a connection
    link->m_CostOverride = 9.0f;
    link->m_Activated = false;
    LogCapture cap;
    link->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The refusal is silent: nothing is logged.
    EXPECT_TRUE(cap.Entries().empty());
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    ASSERT_FALSE(dtStatusFailed(Mesh().getTileAndPolyByRef(ref, &tile, &poly)));
    // The cost is still the -1 the tile was built with, not the component's 9, and the connection
    // stays open although the component is deactivated. Once the owner is refused, the other
    // settings are not written either.
    EXPECT_EQ(tile->offMeshCons[0].costOverride, -1.0f);
    EXPECT_NE(poly->flags, 0u);
}

TEST_F(OffMeshLinkTest, DynamicLinkIsMadeMovedAndNeverAddedOnTheNotWalkableLayer)
{
    LoadLevel(MakeHoleFloorBlob());
    LogCapture cap;
    OffMeshLink* link = MakeDynamicLink(Vector3f(-9, 0, 0), Vector3f(9, 0, 0));
    OffMeshLink* refused = MakeDynamicLink(Vector3f(-9, 0, 3), Vector3f(9, 0, 3), OffMeshLink::kNotWalkableLayer);
    // The end at the origin lies in the middle of the hole, which runs from -8 to 8, so there is
    // no ground there for the link to attach to.
    OffMeshLink* offMesh = MakeDynamicLink(Vector3f(-9, 0, 5), Vector3f(0, 0, 0));
    // Without a baked connection a link is dynamic even when its positions are not followed.
    OffMeshLink* still = MakeDynamicLink(Vector3f(-9, 0, -3), Vector3f(9, 0, -3), 0, true, false);
    // One step places the waiting links in the mesh. The two that cannot be placed keep a
    // reference of 0 and log nothing.
    Manager().Step(0.1f);
    ASSERT_NE(link->GetDynamicLink(), 0u);
    EXPECT_NE(still->GetDynamicLink(), 0u);
    EXPECT_EQ(refused->GetDynamicLink(), 0u);
    EXPECT_EQ(offMesh->GetDynamicLink(), 0u);
    EXPECT_TRUE(cap.Entries().empty());

    // The connection's own radius is the distance an end has to move before the link is placed
    // anew, so it is read from the mesh instead of being written out here.
    const float radius = Mesh().GetDynamicOffMeshLinkData(link->GetDynamicLink())->con.rad;
    Transform* end = link->m_End;
    end->SetPosition(Vector3f(9.0f + radius * 0.9f, 0, 0));
    Manager().Step(0.1f);
    // In con.pos the start takes elements 0 to 2 and the end 3 to 5, so element 3 is the end's x.
    // A move of 0.9 radii leaves it at 9.
    EXPECT_EQ(Mesh().GetDynamicOffMeshLinkData(link->GetDynamicLink())->con.pos[3], 9.0f);
    // A full radius, measured from the placed position 9 and not from the last position of the
    // transform, is enough to move the link.
    end->SetPosition(Vector3f(9.0f + radius, 0, 0));
    Manager().Step(0.1f);
    // The reference is read again after the step, because placing the link anew may have given it
    // another one.
    ASSERT_NE(link->GetDynamicLink(), 0u);
    EXPECT_EQ(Mesh().GetDynamicOffMeshLinkData(link->GetDynamicLink())->con.pos[3], 9.0f + radius);

    // Disabling removes it from the store.
    const dtPolyRef old = link->GetDynamicLink();
    link->SetEnabled(false);
    EXPECT_EQ(link->GetDynamicLink(), 0u);
    EXPECT_EQ(Mesh().GetDynamicOffMeshLinkData(old), nullptr);
}

TEST_F(OffMeshLinkTest, AgentCrossesTheHoleOverADynamicLink)
{
    LoadLevel(MakeHoleFloorBlob());
    MakeDynamicLink(Vector3f(-9, 0, 0), Vector3f(9, 0, 0));
    Manager().Step(0.1f);
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vector3f(15, 0, 0)));
    bool crossed = false;
    // 300 steps of 0.1 give the agent 30 simulated seconds for the 30 units between start and
    // destination.
    for (int frame = 0; frame < 300; ++frame)
    {
        Manager().Step(0.1f);
        // The agent is on the link for only part of the way, so the state is gathered over all
        // frames and not read at the end.
        crossed = crossed || agent->IsOnOffMeshLink();
    }
    EXPECT_TRUE(crossed);
    const Vector3f p = agent->GetNextPosition();
    // Distance on the ground plane from (15, 0); height is left out.
    EXPECT_LT(std::hypot(p.x - 15.0f, p.z), 0.1f);
}

// Links whose ends all moved in one frame are all placed anew in that frame, whatever order the manager
// holds them in.
TEST_F(OffMeshLinkTest, EveryLinkMovedInAFrameIsPlacedAnewInThatFrame)
{
    LoadLevel(MakeHoleFloorBlob());
    std::vector<OffMeshLink*> links;
    // All three lines lie within the hole's -8 to 8 in z, so each link has its ends on ground and
    // crosses the gap.
    for (float z : {-6.0f, 0.0f, 6.0f})
        links.push_back(MakeDynamicLink(Vector3f(-9, 0, z), Vector3f(9, 0, z)));
    Manager().Step(0.1f);
    for (OffMeshLink* link : links)
        ASSERT_NE(link->GetDynamicLink(), 0u);
    const float radius = Mesh().GetDynamicOffMeshLinkData(links[0]->GetDynamicLink())->con.rad;
    for (OffMeshLink* link : links)
    {
        Transform* end = link->m_End;
        // Two radii is well past the one radius that triggers a new placement. The start stays
        // where it is, so one moved end is enough.
        end->SetPosition(end->GetPosition() + Vector3f(2.0f * radius, 0, 0));
    }
    // A single step has to serve all three. Placing one link anew must not make the manager pass
    // over another in the same walk of its list.
    Manager().Step(0.1f);
    for (size_t i = 0; i < links.size(); ++i)
    {
        ASSERT_NE(links[i]->GetDynamicLink(), 0u) << i;
        EXPECT_EQ(Mesh().GetDynamicOffMeshLinkData(links[i]->GetDynamicLink())->con.pos[3], 9.0f + 2.0f * radius) << i;
    }
}

// The link across the hole is the short way from one side to the other: a one-way link carries agents
// from its start to its end alone (going back they walk round the hole), and an agent that does not
// traverse links by itself waits at the link's start.
TEST_F(OffMeshLinkTest, OneWayLinksAndManualTraversalDecideWhoCrossesTheLink)
{
    struct Case
    {
        const char* name;
        bool twoWay, autoTraverse;
        float fromX, toX;
        // Whether the agent is expected to be on the link in at least one frame, walking over it
        // or waiting at its start.
        bool usesLink;
    };
    const Case cases[] = {
        {"one-way, from its start", false, true, -15.0f, 15.0f, true},
        {"one-way, towards its start", false, true, 15.0f, -15.0f, false},
        {"two-way, towards its start", true, true, 15.0f, -15.0f, true},
        {"traversal left to the script", true, false, -15.0f, 15.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoadLevel(MakeHoleFloorBlob());
        MakeDynamicLink(Vector3f(-9, 0, 0), Vector3f(9, 0, 0), 0, c.twoWay);
        Manager().Step(0.1f);
        NavMeshAgent* agent = MakeAgent(Vector3f(c.fromX, 0, 0));
        agent->m_AutoTraverseOffMeshLink = c.autoTraverse;
        // The traversal flag was written straight to the field; this call passes it on to the
        // agent already active in the crowd.
        agent->UpdateActiveAgentParameters();
        ASSERT_TRUE(agent->SetDestination(Vector3f(c.toX, 0, 0)));
        bool usedLink = false;
        // 400 steps, more than a straight crossing needs, leave time for the case where the agent
        // has to walk round the hole.
        for (int frame = 0; frame < 400; ++frame)
        {
            Manager().Step(0.1f);
            usedLink = usedLink || agent->IsOnOffMeshLink();
        }
        EXPECT_EQ(usedLink, c.usesLink);
        const Vector3f p = agent->GetNextPosition();
        // With manual traversal the agent stops at the link's start, x = -9, and counts as being
        // on the link while it waits. The tolerance there is 1.5 instead of 0.1, since it need not
        // stand exactly on that point.
        const float goal = c.autoTraverse ? c.toX : -9.0f;
        EXPECT_LT(std::hypot(p.x - goal, p.z), c.autoTraverse ? 0.1f : 1.5f) << p.x << ", " << p.z;
        // The link and agent of this case must be gone before the next level is loaded, or a
        // two-way link could carry the agent of a later case.
        DestroyEveryObject();
    }
}

TEST_F(OffMeshLinkTest, AgentsKeepTheirLinkAcrossReferenceChanges)
{
    LoadLevel(MakeBakedLinkFloor());
    NavMeshAgent* agent = MakeAgent(Vector3f(-15, 0, -15));
    const dtPolyRef baked = Mesh().GetPolyRefFromStaticOffMeshLinkIndex(0, 0);

    // A baked link: the reference comes back from the tile and stored index.
    agent->SetInternalAnimationPolyRef(baked);
    std::vector<AgentLinkState> states;
    // Takes down which agents are on a link, in a form that does not depend on polygon references:
    // for a baked link, the tile and the index within it.
    Manager().ExtractAgentLinkStates(states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].storedIndex, 0);
    EXPECT_EQ(states[0].tileIndex, 0u);
    // An unrelated reference is put in so that the check below can pass only if
    // UpdateAgentLinkStates writes the baked one back.
    agent->SetInternalAnimationPolyRef(12345);
    Manager().UpdateAgentLinkStates(states);
    EXPECT_EQ(agent->GetInternalAnimationPolyRef(), baked);

    // A dynamic link whose owner was destroyed: the agent keeps what it has.
    AgentLinkState gone = {agent->GetManagerIndex(), 0, -1, 987654};
    agent->SetInternalAnimationPolyRef(777);
    Manager().UpdateAgentLinkStates({gone});
    // A failed lookup leaves the agent's reference untouched instead of clearing it to 0.
    EXPECT_EQ(agent->GetInternalAnimationPolyRef(), 777u);
}

TEST_F(OffMeshLinkTest, StoredFormRoundTrips)
{
    OffMeshLink* link = Create<OffMeshLink>();
    link->m_NavMeshLayer = 3;
    link->m_DtPolyRef = 0x1234;
    link->m_CostOverride = 2.5f;
    link->m_BiDirectional = false;
    link->m_AutoUpdatePositions = true;
    const std::vector<uint8_t> bytes = WriteToBytes(*link);
    OffMeshLink* back = Create<OffMeshLink>();
    ReadFromBytes(*back, bytes);
    EXPECT_EQ(back->m_NavMeshLayer, 3u);
    EXPECT_EQ(back->m_DtPolyRef, 0x1234u);
    EXPECT_EQ(back->m_CostOverride, 2.5f);
    EXPECT_FALSE(back->m_BiDirectional);
    EXPECT_TRUE(back->m_AutoUpdatePositions);
    // Writing the copy again and comparing the bytes also covers the stored fields that are not
    // checked one by one above.
    EXPECT_EQ(WriteToBytes(*back), bytes);
}
