// NavMeshCarving: which obstacles need a new cut, which tiles to restore, the hulls, and the cut itself.
#include "Runtime/NavMesh/NavMeshCarving.h"

#include <algorithm>
#include <cmath>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/NavMesh/DynamicMesh.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMesh/TileConversion.h"

namespace
{
// An axis within 10 degrees of a world axis needs no world-aligned pair for it.
const float kAxisAlignedCosine = 0.9848077f;
// Compared with squared lengths, so the flatness test in BuildHull needs no square root: a scale
// column shorter than 0.0001 counts as flat.
const float kMinAxisLengthSquared = 0.0001f * 0.0001f;

// Sign that never gives 0: a zero component counts as +1, so the radius offset always picks one
// definite corner of the agent's footprint.
float Sigma(float v)
{
    return v >= 0.0f ? 1.0f : -1.0f;
}

// Picks the vertical end of the agent's box, which reaches from 0 down to -h: only a plane facing
// downward is moved, by the full height.
float Tau(float v)
{
    return v < 0.0f ? -1.0f : 0.0f;
}

// Gives the plane Dot(normal, p) + d = 0 through the point. BuildHull passes outward normals, so
// points inside the hull have a negative distance to each plane.
Plane PlaneThrough(const Vector3f& normal, const Vector3f& point)
{
    return Plane(normal, -Dot(normal, point));
}

// Compares centre distance with summed half-sizes on each axis. The test is strict, so boxes that
// only touch do not overlap: centres 2 apart with extents 1 and 1 give 2 < 2, false.
bool Overlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    const Vector3f ca = a.GetCenter(), cb = b.GetCenter(), ea = a.GetExtent(), eb = b.GetExtent();
    return std::fabs(ca.x - cb.x) < ea.x + eb.x && std::fabs(ca.y - cb.y) < ea.y + eb.y &&
           std::fabs(ca.z - cb.z) < ea.z + eb.z;
}

// Translation x, z, y ascending, then the larger box first: the order does not depend on arrival.
bool CarveOrder(const NavMeshCarveData& a, const NavMeshCarveData& b)
{
    const Vector3f ta = a.transform.GetPosition(), tb = b.transform.GetPosition();
    if (ta.x != tb.x)
        return ta.x < tb.x;
    if (ta.z != tb.z)
        return ta.z < tb.z;
    if (ta.y != tb.y)
        return ta.y < tb.y;
    // Reached only when both obstacles stand at exactly the same position.
    return SqrMagnitude(a.size) > SqrMagnitude(b.size);
}
} // namespace

// Transforms all eight corners, because a rotated box reaches further than its half-extents:
// turned 45 degrees about y, half-extents of 1 reach about 1.414 in x and z.
MinMaxAABB CalculateCarveBounds(const NavMeshCarveData& data)
{
    MinMaxAABB box;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the counter choose the sign of x, y and z: corner 5 (binary 101) is
        // +x, -y, +z.
        const Vector3f local((corner & 1) ? data.size.x : -data.size.x, (corner & 2) ? data.size.y : -data.size.y,
                             (corner & 4) ? data.size.z : -data.size.z);
        box.Encapsulate(data.transform.MultiplyPoint3(local));
    }
    return box;
}

// The slot index goes back through the caller's variable and changes later if a swap-removal moves
// this entry. The bounds stay empty, which marks the obstacle as never carved: it queues no freed
// area and UpdateTiles does not cut it.
void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& index)
{
    index = static_cast<int>(m_Obstacles.size());
    ObstacleCarveInfo info;
    info.carveData.transform = Matrix4x4f();
    info.carveData.size = Vector3f(0.0f, 0.0f, 0.0f);
    info.obstacle = &obstacle;
    m_Obstacles.push_back(info);
}

// Swap-removal: the last entry fills the gap and its obstacle is told the new index. An index out
// of range is ignored, so a second call with the -1 written here does nothing.
void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= static_cast<int>(m_Obstacles.size()))
        return;
    // Must come before the slot is overwritten below, or the tiles under the removed obstacle
    // would keep its hole. An obstacle that was never carved has no area to give back.
    if (m_Obstacles[index].bounds.IsValid())
        m_FreedAreas.push_back(m_Obstacles[index].bounds);
    const int last = static_cast<int>(m_Obstacles.size()) - 1;
    if (index != last)
    {
        m_Obstacles[index] = m_Obstacles[last];
        m_Obstacles[index].obstacle->SetCarvingIndex(index);
    }
    m_Obstacles.pop_back();
    index = -1;
}

// Works in two passes: first it refreshes every obstacle that asks for a rebuild, then it updates
// the tiles, so a tile touched by several obstacles is rebuilt once with all their new positions.
bool NavMeshCarving::Carve()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* asset = settings != nullptr ? settings->GetNavMesh() : nullptr;
    // Without a mesh nothing is consumed: freed areas stay queued and obstacles are not asked for
    // their data until a later call finds one.
    if (asset == nullptr || asset->GetInternalNavMesh() == nullptr)
        return false;
    std::vector<int> changed;
    for (size_t j = 0; j < m_Obstacles.size(); ++j)
    {
        ObstacleCarveInfo& info = m_Obstacles[j];
        if (!info.obstacle->NeedsRebuild())
            continue;
        // The old box is queued before the new one replaces it, so tiles the obstacle has left are
        // restored as well as those it enters.
        if (info.bounds.IsValid())
            m_FreedAreas.push_back(info.bounds);
        NavMeshObstacle::CarveData data;
        info.obstacle->WillRebuildNavmesh(data);
        info.carveData.transform = data.transform;
        info.carveData.size = data.size;
        info.bounds = CalculateCarveBounds(info.carveData);
        changed.push_back(static_cast<int>(j));
    }
    if (changed.empty() && m_FreedAreas.empty())
        return false;
    bool restored = false;
    const dynamic_array<uint8_t>& baked = asset->GetMeshData();
    // Tiles are always rebuilt from the baked data, not from their carved state, so cuts do not
    // pile up from frame to frame.
    UpdateTiles(*asset->GetInternalNavMesh(), baked.data(), static_cast<int>(baked.size()), changed, restored);
    m_FreedAreas.clear();
    return restored;
}

// For each occupied slot under a changed or freed box: save link settings, restore the baked tile,
// cut all overlapping obstacles, then put the settings back. Untouched tiles keep their present
// cuts.
void NavMeshCarving::UpdateTiles(dtNavMesh& store, const unsigned char* bakedSet, int bakedSize,
                                 const std::vector<int>& changed, bool& restored)
{
    std::vector<NavMeshCarveData> collected;
    // Every slot, not only the first tileCount: a set with an empty slot before its last tile keeps all.
    for (int i = 0; i < store.getMaxTiles(); ++i)
    {
        const dtMeshTile* tile = store.getTile(i);
        if (tile->header == nullptr)
            continue;
        const dtMeshHeader& h = *tile->header;
        // Hulls are widened by the agent radius, so an obstacle beside the tile can still cut into
        // it. The box is widened in x and z to catch these.
        const float r = h.walkableRadius;
        const MinMaxAABB tileBox(Vector3f(h.bmin[0] - r, h.bmin[1], h.bmin[2] - r),
                                 Vector3f(h.bmax[0] + r, h.bmax[1] + r, h.bmax[2] + r));
        bool changedHere = false;
        for (int j : changed)
            changedHere = changedHere || Overlap(m_Obstacles[j].bounds, tileBox);
        bool freedHere = false;
        for (const MinMaxAABB& area : m_FreedAreas)
            freedHere = freedHere || Overlap(area, tileBox);
        if (!changedHere && !freedHere)
            continue;

        // Collects unchanged obstacles too, because restoring the tile wipes their cuts along with
        // the outdated ones. The pointers stay valid since m_Obstacles is not resized here.
        std::vector<const ObstacleCarveInfo*> overlapping;
        for (const ObstacleCarveInfo& info : m_Obstacles)
            if (info.bounds.IsValid() && Overlap(info.bounds, tileBox))
                overlapping.push_back(&info);
        std::stable_sort(overlapping.begin(), overlapping.end(),
                         [](const ObstacleCarveInfo* a, const ObstacleCarveInfo* b) {
                             return CarveOrder(a->carveData, b->carveData);
                         });
        collected.clear();
        for (const ObstacleCarveInfo* info : overlapping)
            collected.push_back(info->carveData);

        // The baked links' access, cost and owner live in the tile: kept across the restore and the carve.
        const std::vector<BakedLinkState> links = SaveBakedLinks(store, i);
        // The slot's contents are replaced here, so the tile is fetched again for the carve and
        // nothing read earlier from its header is used afterwards. A failed restore skips the tile
        // without reporting it as restored.
        if (dtStatusFailed(store.restoreTile(bakedSet, bakedSize, i)))
            continue;
        restored = true;
        if (!collected.empty())
            CarveNavMeshTile(store.getTile(i), store, static_cast<int>(collected.size()), collected.data(), bakedSet,
                             bakedSize, i);
        RestoreBakedLinks(store, i, links);
    }
}

// Entry i of the result belongs to connection i of the tile, which is how RestoreBakedLinks pairs
// them again. An empty slot gives an empty list.
std::vector<NavMeshCarving::BakedLinkState> NavMeshCarving::SaveBakedLinks(const dtNavMesh& store, int slot)
{
    std::vector<BakedLinkState> states;
    const dtMeshTile* tile = store.getTile(slot);
    if (tile->header == nullptr)
        return states;
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        const dtOffMeshConnection& con = tile->offMeshCons[i];
        const dtPolyRef ref = store.GetPolyRefFromStaticOffMeshLinkIndex(slot, i);
        states.push_back(BakedLinkState{ref, tile->polys[con.poly].flags, con.costOverride, con.instanceID});
    }
    return states;
}

// Pairs saved states with connections by position and writes flags, owner and cost back. It has to
// run after the carve, when the final polygon indices and references are known.
void NavMeshCarving::RestoreBakedLinks(dtNavMesh& store, int slot, const std::vector<BakedLinkState>& states)
{
    dtMeshTile* tile = store.getTile(slot);
    if (tile->header == nullptr)
        return;
    // Stops at the shorter of the two lists, so neither is read past its end if the connection
    // count differs.
    const int count = std::min(static_cast<int>(states.size()), tile->header->offMeshConCount);
    for (int i = 0; i < count; ++i)
    {
        const BakedLinkState& state = states[static_cast<size_t>(i)];
        dtOffMeshConnection& con = tile->offMeshCons[i];
        tile->polys[con.poly].flags = state.flags;
        con.instanceID = state.instanceID;
        const dtPolyRef ref = store.GetPolyRefFromStaticOffMeshLinkIndex(slot, i);
        store.setOffMeshPolyCostOverride(ref, state.costOverride);
        // The carve may move the tile's connections behind new polygons: the owner follows its link.
        if (ref != state.ref && state.instanceID != 0)
            if (OffMeshLink* owner = dynamic_cast<OffMeshLink*>(Object::IDToPointerNoThreadCheck(state.instanceID)))
                if (owner->m_DtPolyRef == state.ref)
                    owner->m_DtPolyRef = ref;
    }
}

// Grows the box by the agent's size, so that the agent can then be treated as a point: by r
// sideways and by h downward, since an agent standing below the box would hit it with its head. An
// unrotated box of half-extents 1 at the centre, with r = 0.5 and h = 2, gives planes at x and z =
// ±1.5, top y = 1 and bottom y = -3.
std::vector<Plane> NavMeshCarving::BuildHull(const NavMeshCarveData& data, const Vector3f& centre, float r, float h)
{
    std::vector<Plane> hull;
    const Vector3f axes[3] = {data.transform.GetAxisX(), data.transform.GetAxisY(), data.transform.GetAxisZ()};
    const float sizes[3] = {data.size.x, data.size.y, data.size.z};
    // The hull must use the same origin as the mesh it cuts; CarveNavMeshTile passes one centre to
    // both.
    const Vector3f t = data.transform.GetPosition() - centre;
    Vector3f units[3];
    for (int k = 0; k < 3; ++k)
    {
        const Vector3f& a = axes[k];
        const float lengthSquared = SqrMagnitude(a);
        // A collapsed axis has no usable direction, and dividing by its length would give huge or
        // invalid normals. The empty hull tells the caller to skip this obstacle.
        if (lengthSquared < kMinAxisLengthSquared)
            return std::vector<Plane>();
        const Vector3f n = a / std::sqrt(lengthSquared);
        units[k] = n;
        const float s = sizes[k];
        const Vector3f m = -n;
        // The normal is unit length, but the face point uses the unnormalised axis a * s, so the
        // transform's scale counts in the distance. The added offset is the corner of the agent's
        // box furthest along the normal.
        hull.push_back(PlaneThrough(m, t - a * s + Vector3f(r * Sigma(m.x), h * Tau(m.y), r * Sigma(m.z))));
        hull.push_back(PlaneThrough(n, t + a * s + Vector3f(r * Sigma(n.x), h * Tau(n.y), r * Sigma(n.z))));
    }
    // Slanted planes alone leave long spikes at the corners. For half-extents 1 turned 45 degrees
    // about y and r = 0.5, they lie 1.707 from the centre and meet at 2.414; the world-aligned
    // planes cut that back to 1.414 + 0.5 = 1.914.
    const MinMaxAABB box = CalculateCarveBounds(data);
    const Vector3f lo = box.GetMin() - centre, hi = box.GetMax() - centre;
    const Vector3f world[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int w = 0; w < 3; ++w)
    {
        bool aligned = false;
        for (const Vector3f& n : units)
            aligned = aligned || std::fabs(Dot(n, world[w])) > kAxisAlignedCosine;
        // One of the box's own pairs already faces this way closely enough to bound the hull.
        if (aligned)
            continue;
        if (w == 0)
        {
            // For a -x normal the plane -x + (lo.x - r) = 0 lies at x = lo.x - r; the other lower
            // planes follow the same pattern.
            hull.push_back(Plane(Vector3f(-1, 0, 0), lo.x - r));
            hull.push_back(Plane(Vector3f(1, 0, 0), -(hi.x + r)));
        }
        else if (w == 1)
        {
            hull.push_back(Plane(Vector3f(0, -1, 0), lo.y - h));
            // The top is not raised: an agent may stand directly on the obstacle's height.
            hull.push_back(Plane(Vector3f(0, 1, 0), -hi.y));
        }
        else
        {
            hull.push_back(Plane(Vector3f(0, 0, -1), lo.z - r));
            hull.push_back(Plane(Vector3f(0, 0, 1), -(hi.z + r)));
        }
    }
    return hull;
}

// Builds the replacement completely before touching the store, so a failure up to that point
// leaves the tile in place as it was.
void NavMeshCarving::CarveNavMeshTile(const dtMeshTile* tile, dtNavMesh& store, int count, const NavMeshCarveData* data,
                                      const unsigned char* bakedSet, int bakedSize, int slot)
{
    if (count == 0 || tile == nullptr || tile->header == nullptr)
        return;
    const dtMeshHeader& header = *tile->header;
    const Vector3f centre((header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                          (header.bmin[2] + header.bmax[2]) * 0.5f);
    std::vector<DynamicMesh::Hull> hulls;
    for (int i = 0; i < count; ++i)
    {
        DynamicMesh::Hull hull = BuildHull(data[i], centre, header.walkableRadius, header.walkableHeight);
        if (!hull.empty())
            hulls.push_back(hull);
    }
    DynamicMesh mesh((header.bmax[0] - header.bmin[0]) / 16384.0f);
    // Both work relative to the tile's centre. If either reports failure, the uncut tile stays.
    if (!TileToDynamicMesh(tile, mesh, centre) || !mesh.ClipPolys(hulls))
        return;
    // Cutting creates new polygons and edges, so adjacency is worked out only after the clip.
    mesh.FindNeighbors();
    int size = 0;
    unsigned char* blob = DynamicMeshToTile(size, mesh, tile, centre);
    if (blob == nullptr)
        return;
    // Taken while the tile is still in the store. Handing it to addTile asks for the same slot and
    // reference again, so the tile's identity survives the swap.
    const dtTileRef ref = store.getTileRef(tile);
    if (dtStatusFailed(store.removeTile(ref, nullptr, nullptr)))
    {
        // The store has not taken the new data yet, so it is released here.
        dtFree(blob);
        return;
    }
    // With DT_TILE_FREE_DATA the store owns the blob once the add succeeds; after a failure it is
    // still ours to free.
    if (dtStatusFailed(store.addTile(blob, size, DT_TILE_FREE_DATA, ref, nullptr)))
    {
        // Never leave the slot empty: the baked tile goes back.
        dtFree(blob);
        store.restoreTile(bakedSet, bakedSize, slot);
    }
}
