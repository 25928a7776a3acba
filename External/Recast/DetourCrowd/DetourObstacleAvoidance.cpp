// The adaptive velocity sampler.
#include "External/Recast/DetourCrowd/DetourObstacleAvoidance.h"

#include <cmath>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

// Picks a velocity for an agent by scoring candidates against the circles and wall segments added
// beforehand. sampleVelocityAdaptive() calls prepare() to derive data for each obstacle, then runs
// processSample() over a ring pattern that moves to the cheapest candidate and halves its size
// after each pass. Sampling leaves the obstacles in place, so reset() must come before adding
// those of another agent. processSample() reads what prepare() stored and has to follow it.
dtObstacleAvoidanceParams dtDefaultObstacleAvoidanceParams()
{
    dtObstacleAvoidanceParams p;
    p.velBias = 0.7f;
    p.weightDesVel = 0.2f;
    p.weightCurVel = 0.1f;
    p.weightSide = 0.8f;
    p.weightToi = 1.0f;
    p.reserved = 0;
    p.horizTime = 2.0f;
    p.gridSize = 0;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 3;
    p.adaptiveDepth = 3;
    return p;
}

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery()
{
    void* mem = dtAlloc(sizeof(dtObstacleAvoidanceQuery));
    return mem ? new (mem) dtObstacleAvoidanceQuery : nullptr;
}

void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query)
{
    if (!query)
        return;
    // The object was built by placement new in dtAlloc memory, so it needs an explicit destructor
    // call and dtFree, not delete.
    query->~dtObstacleAvoidanceQuery();
    dtFree(query);
}

void dtObstacleAvoidanceQuery::reset()
{
    m_params = dtDefaultObstacleAvoidanceParams();
    m_invHorizTime = 0;
    m_invVmax = 0;
    m_ncircles = 0;
    m_nsegs = 0;
}

void dtObstacleAvoidanceQuery::addCircle(const float* pos, float rad, float weight, const float* vel, const float* dvel)
{
    if (m_ncircles >= MAX_CIRCLES)
        return;
    Circle& c = m_circles[m_ncircles++];
    dtVcopy(c.p, pos);
    c.rad = rad;
    c.weight = weight;
    dtVcopy(c.vel, vel);
    dtVcopy(c.dvel, dvel);
}

void dtObstacleAvoidanceQuery::addSegment(const float* p, const float* q)
{
    if (m_nsegs >= MAX_SEGMENTS)
        return;
    Segment& s = m_segments[m_nsegs++];
    dtVcopy(s.p, p);
    dtVcopy(s.q, q);
}

void dtObstacleAvoidanceQuery::prepare(const float* pos, const float* dvel, float vmax,
                                       const dtObstacleAvoidanceParams* params)
{
    for (int i = 0; i < m_ncircles; ++i)
    {
        Circle& c = m_circles[i];
        dtVsub(c.dp, c.p, pos);
        // A circle on top of the agent gives no direction, so +x is used rather than normalising a
        // near-zero vector.
        if (dtVlenSqr(c.dp) < 0.00001f)
            c.dp[0] = 1;
        else
            dtVnormalize(c.dp);
        float dv[3];
        dtVsub(dv, c.dvel, dvel);
        // np is the perpendicular of dp on the side the circle drifts to, relative to the agent's
        // desired velocity; processSample() makes that side cost more. With dp = (1,0,0) and dv =
        // (0,0,1) the test gives -1, so np = (0,0,1). The 0.01 margin sends a head-on tie to the
        // first branch.
        if (c.dp[2] * dv[0] - c.dp[0] * dv[2] < 0.01f)
            dtVset(c.np, -c.dp[2], 0, c.dp[0]);
        else
            dtVset(c.np, c.dp[2], 0, -c.dp[0]);
    }
    for (int i = 0; i < m_nsegs; ++i)
    {
        Segment& s = m_segments[i];
        float t;
        s.touch = dtDistancePtSegSqr2D(pos, s.p, s.q, t) < dtSqr(0.01f);
    }
    m_params = *params;
    m_invHorizTime = 1.0f / m_params.horizTime;
    m_invVmax = vmax > 0 ? 1.0f / vmax : DT_FLT_MAX;
}

float dtObstacleAvoidanceQuery::processSample(const float* vcand, const float* pos, float rad, const float* vel,
                                              const float* dvel) const
{
    float tc = m_params.horizTime, ts = m_params.horizTime;
    float side = 0;
    int nside = 0;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const Circle& c = m_circles[i];
        float vab[3];
        // The candidate is taken relative to a blend of both velocities: weight 0 subtracts the
        // agent's own, weight 1 the circle's, 0.5 their average.
        vab[0] = vcand[0] - (vel[0] + c.weight * (c.vel[0] - vel[0]));
        vab[1] = 0;
        vab[2] = vcand[2] - (vel[2] + c.weight * (c.vel[2] - vel[2]));
        side += dtClamp(dtMin(dtVdot2D(c.dp, vab) * 0.5f + 0.5f, dtVdot2D(c.np, vab) * 2), 0.0f, 1.0f);
        nside++;
        const float a = dtVdot2D(vab, vab);
        // With almost no relative motion the divisions by a below would blow up; the side cost has
        // already been counted.
        if (a < 0.0001f)
            continue;
        float s[3];
        dtVsub(s, c.p, pos);
        const float r = rad + c.rad;
        const float cc = dtVdot2D(s, s) - r * r;
        const float b = dtVdot2D(vab, s);
        // Solves for the times at which the centres are r apart. With s = (2.5,0,0), vab = (1,0,0)
        // and r = 1: a = 1, cc = 5.25, b = 2.5, disc = 1, so contact lasts from 1.5 to 3.5.
        const float disc = b * b - a * cc;
        if (disc < 0)
            continue;
        const float rd = dtMathSqrtf(disc);
        float htmin = (b - rd) / a;
        const float htmax = (b + rd) / a;
        if (htmin < 0 && htmax > 0)
            htmin = -htmin * 0.5f;
        if (htmin >= 0 && htmin < tc)
            tc = htmin;
    }
    for (int i = 0; i < m_nsegs; ++i)
    {
        const Segment& s = m_segments[i];
        if (s.touch)
        {
            const float sdir[3] = {s.q[0] - s.p[0], 0, s.q[2] - s.p[2]};
            const float snorm[3] = {-sdir[2], 0, sdir[0]};
            // The side depends on the order of p and q. For a wall along +x, a candidate with
            // negative z is let through, while one with zero or positive z sets the time to 0.
            if (dtVdot2D(snorm, vcand) < 0)
                continue;
            ts = 0;
            break;
        }
        float v[3], w[3];
        dtVsub(v, s.q, s.p);
        dtVsub(w, pos, s.p);
        const float d = dtVperp2D(vcand, v);
        if (std::fabs(d) < 1e-6f)
            continue;
        // t is the time at which the candidate crosses the wall's line and u the position along
        // the wall, 0 at p and 1 at q.
        const float t = dtVperp2D(v, w) / d;
        const float u = dtVperp2D(vcand, w) / d;
        if (t < 0 || u < 0 || u > 1)
            continue;
        if (t < ts)
            ts = t;
    }
    if (nside)
        side /= (float)nside;
    const float vpen = m_params.weightDesVel * (dtVdist2D(vcand, dvel) * m_invVmax);
    const float vcpen = m_params.weightCurVel * (dtVdist2D(vcand, vel) * m_invVmax);
    const float spen = m_params.weightSide * side;
    // Wall times are doubled, so a wall at 0.5 costs as much as a circle at 1. With a horizon of 2
    // that is 1 / (0.1 + 0.5), about 1.67; an immediate hit costs 10 and a free path about 0.91,
    // before weighting.
    const float tpen = m_params.weightToi * (1.0f / (0.1f + dtMin(2 * ts, tc) * m_invHorizTime));
    return vpen + vcpen + spen + tpen;
}

int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* pos, float rad, float vmax, const float* vel,
                                                     const float* dvel, const float* /*target*/, float* nvel,
                                                     const dtObstacleAvoidanceParams* params)
{
    if (m_ncircles == 0 && m_nsegs == 0)
    {
        dtVcopy(nvel, dvel);
        return 0;
    }
    if (vmax < 0.00001f)
    {
        dtVset(nvel, 0, 0, 0);
        return 0;
    }
    prepare(pos, dvel, vmax, params);
    static const int MAX_PATTERN_DIVS = 32;
    static const int MAX_PATTERN_RINGS = 4;
    float pat[(1 + MAX_PATTERN_DIVS * MAX_PATTERN_RINGS) * 2];
    int npat = 0;
    // These clamps keep the pattern inside pat[]. The defaults give 1 + 7 * 3 = 22 points.
    const int nd = dtClamp((int)params->adaptiveDivs, 1, MAX_PATTERN_DIVS);
    const int nr = dtClamp((int)params->adaptiveRings, 1, MAX_PATTERN_RINGS);
    const float da = (1.0f / nd) * 2.0f * 3.14159265f;
    const float dang = std::atan2(dvel[2], dvel[0]);
    pat[npat * 2 + 0] = 0;
    pat[npat * 2 + 1] = 0;
    npat++;
    for (int j = 0; j < nr; ++j)
    {
        const float r = (float)(nr - j) / (float)nr;
        const float a0 = dang + ((j & 1) ? 0.5f * da : 0.0f);
        for (int i = 0; i < nd; ++i)
        {
            const float a = a0 + i * da;
            pat[npat * 2 + 0] = std::cos(a) * r;
            pat[npat * 2 + 1] = std::sin(a) * r;
            npat++;
        }
    }
    // With velBias 0.7 the search starts at 0.7 of dvel with radius 0.3 vmax, so a dvel at full
    // speed lies on the outer ring. The passes then use 0.3, 0.15 and 0.075 of vmax.
    float cr = vmax * (1.0f - params->velBias);
    float res[3] = {dvel[0] * params->velBias, 0, dvel[2] * params->velBias};
    int ns = 0;
    for (int k = 0; k < params->adaptiveDepth; ++k)
    {
        float minPenalty = DT_FLT_MAX;
        float bvel[3] = {0, 0, 0};
        for (int i = 0; i < npat; ++i)
        {
            const float vcand[3] = {res[0] + pat[i * 2 + 0] * cr, 0, res[2] + pat[i * 2 + 1] * cr};
            if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > dtSqr(vmax + 0.001f))
                continue;
            const float penalty = processSample(vcand, pos, rad, vel, dvel);
            ns++;
            // The strict comparison keeps the earlier candidate on a tie, and the pattern's centre
            // comes first.
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                dtVcopy(bvel, vcand);
            }
        }
        // If every candidate was over the speed limit, bvel is still zero and the search goes on
        // from standstill.
        dtVcopy(res, bvel);
        cr *= 0.5f;
    }
    dtVset(nvel, res[0], 0, res[2]);
    return ns;
}
