// Velocity sampling that steers an agent around moving circles and wall segments.
#pragma once

#include <cstdint>

// Holds the tuning values and the obstacle store of the velocity sampler. A caller fills one query
// object with the circles and segments around an agent, samples with a parameter set, and resets
// it before the next agent. That order matters because the obstacles and the values prepare()
// derives from them live in the object between calls.
struct dtObstacleAvoidanceParams
{
    float velBias;
    float weightDesVel;
    float weightCurVel;
    float weightSide;
    float weightToi;
    float reserved;
    float horizTime;
    uint8_t gridSize;
    uint8_t adaptiveDivs;
    uint8_t adaptiveRings;
    uint8_t adaptiveDepth;
};
// Seven floats and four bytes, 28 + 4, leave no padding.
static_assert(sizeof(dtObstacleAvoidanceParams) == 32, "avoidance parameter layout");

// The crowd's defaults for every set (velBias 0.7 … adaptiveDepth 3).
dtObstacleAvoidanceParams dtDefaultObstacleAvoidanceParams();

class dtObstacleAvoidanceQuery
{
public:
    static const int MAX_CIRCLES = 8;
    static const int MAX_SEGMENTS = 8;

    dtObstacleAvoidanceQuery() { reset(); }
    void reset();
    // A ninth circle or segment is ignored.
    void addCircle(const float* pos, float rad, float weight, const float* vel, const float* dvel);
    void addSegment(const float* p, const float* q);
    void prepare(const float* pos, const float* dvel, float vmax, const dtObstacleAvoidanceParams* params);
    float processSample(const float* vcand, const float* pos, float rad, const float* vel, const float* dvel) const;
    // The number of candidate velocities evaluated.
    int sampleVelocityAdaptive(const float* pos, float rad, float vmax, const float* vel, const float* dvel,
                               const float* target, float* nvel, const dtObstacleAvoidanceParams* params);

    int getCircleCount() const { return m_ncircles; }
    int getSegmentCount() const { return m_nsegs; }

private:
    struct Circle
    {
        // dp and np are written by prepare(), not addCircle(), and hold only for the agent
        // position and desired velocity given there.
        float p[3], vel[3], rad, weight, dvel[3], dp[3], np[3];
    };
    struct Segment
    {
        float p[3], q[3];
        // Set by prepare() when the agent is within 0.01 of the segment in the ground plane.
        uint8_t touch;
    };
    dtObstacleAvoidanceParams m_params;
    // Both reciprocals come from prepare(); reset() leaves them at 0, which would cancel the
    // velocity costs.
    float m_invHorizTime;
    float m_invVmax;
    Circle m_circles[MAX_CIRCLES];
    Segment m_segments[MAX_SEGMENTS];
    int m_ncircles;
    int m_nsegs;
};

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery();
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query);
