// The local wall boundary of an agent.
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"

#include <cstring>

#include "External/Recast/Detour/DetourCommon.h"

// Collects the walls near an agent by asking the navigation query for nearby polygons and passing
// their wall segments within range to a sorted insert. update() rebuilds the list from scratch, so
// no wall survives from one call to the next. A zero polygon reference goes through reset(), which
// leaves no walls and a centre of DT_FLT_MAX.
void dtLocalBoundary::reset()
{
    dtVset(m_center, DT_FLT_MAX, DT_FLT_MAX, DT_FLT_MAX);
    m_nsegs = 0;
}

void dtLocalBoundary::addSegment(float dist, const float* s)
{
    Segment* seg = nullptr;
    if (!m_nsegs)
        seg = &m_segs[0];
    else if (dist >= m_segs[m_nsegs - 1].d)
    {
        if (m_nsegs >= MAX_LOCAL_SEGS)
            return;
        seg = &m_segs[m_nsegs];
    }
    else
    {
        int i = 0;
        for (; i < m_nsegs; ++i)
            if (dist <= m_segs[i].d)
                break;
        const int tgt = i + 1;
        // The shift stops at the array's end, so a full list loses its farthest wall. With 8
        // stored and i = 2, tgt is 3 and n = min(6, 5) = 5, which moves entries 2 to 6.
        const int n = dtMin(m_nsegs - i, MAX_LOCAL_SEGS - tgt);
        if (n > 0)
            std::memmove(&m_segs[tgt], &m_segs[i], sizeof(Segment) * (size_t)n);
        seg = &m_segs[i];
    }
    seg->d = dist;
    std::memcpy(seg->s, s, sizeof(float) * 6);
    if (m_nsegs < MAX_LOCAL_SEGS)
        m_nsegs++;
}

void dtLocalBoundary::update(dtPolyRef ref, const float* pos, float collisionQueryRange,
                             const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    static const int MAX_SEGS_PER_POLY = 18;
    if (!ref)
    {
        reset();
        return;
    }
    dtVcopy(m_center, pos);
    dtPolyRef polys[MAX_LOCAL_POLYS];
    int npolys = 0;
    navquery->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, polys, nullptr, &npolys, MAX_LOCAL_POLYS);
    m_nsegs = 0;
    float segs[MAX_SEGS_PER_POLY * 6];
    dtPolyRef refs[MAX_SEGS_PER_POLY];
    const float rangeSqr = dtSqr(collisionQueryRange);
    for (int j = 0; j < npolys; ++j)
    {
        int nsegs = 0;
        navquery->getPolyWallSegments(polys[j], filter, segs, refs, &nsegs, MAX_SEGS_PER_POLY);
        for (int k = 0; k < nsegs; ++k)
        {
            // An edge whose neighbour passes the filter is an opening, not a wall.
            if (refs[k] && navquery->passRef(refs[k], filter))
                continue;
            const float* s = &segs[k * 6];
            float tseg;
            const float distSqr = dtDistancePtSegSqr2D(pos, s, s + 3, tseg);
            if (distSqr > rangeSqr)
                continue;
            // The squared distance is stored, so a wall 3 units away has d = 9.
            addSegment(distSqr, s);
        }
    }
}
