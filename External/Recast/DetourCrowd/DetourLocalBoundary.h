// The nearest walls around an agent, at most 8, sorted by distance.
#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

class dtLocalBoundary
{
public:
    static const int MAX_LOCAL_SEGS = 8;
    static const int MAX_LOCAL_POLYS = 16;

    dtLocalBoundary() { reset(); }
    void reset();
    void update(dtPolyRef ref, const float* pos, float collisionQueryRange, const dtNavMeshQuery* navquery,
                const dtQueryFilter* filter);
    // Keeps the list sorted by d; a ninth farther wall is dropped.
    void addSegment(float dist, const float* s);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const float* getSegment(int i) const { return m_segs[i].s; }
    float getSegmentDistance(int i) const { return m_segs[i].d; }

private:
    struct Segment
    {
        float s[6];
        float d;
    };
    float m_center[3];
    Segment m_segs[MAX_LOCAL_SEGS];
    int m_nsegs;
};
