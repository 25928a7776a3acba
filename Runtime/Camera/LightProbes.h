// Light probes: baked spherical-harmonics lighting at probe positions, interpolated over the tetrahedra
// that fill the probed volume (and the outer cells extruded along the hull rays). No stored form exists
// on this platform: probe sets are built in code.
#pragma once

#include <vector>

#include "Runtime/Math/Vector3.h"

class AABB;
class BaseRenderer;
class Renderer;

struct LightProbeCoefficients
{
    float sh[27];
};

struct Tetrahedron
{
    // The fourth index is negative for an outer cell: -1 cubic, any other negative value quadratic.
    int indices[4];
    int neighbors[4];
    // Inner: maps a position relative to vertex 3 to the first three weights. Outer: maps (position, 1)
    // to the polynomial coefficients of the extrusion parameter.
    float matrix[3][4];
};

struct LightProbeData
{
    std::vector<Vector3f> positions;
    std::vector<LightProbeCoefficients> coefficients;
    std::vector<Tetrahedron> tetrahedra;
    std::vector<Vector3f> hullRays;
};

// The walk: weights of the cell the position ends in; answers the number of moves.
int GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position, int& index,
                                      float weights[4], float& t);
// Weights in one cell (inner or outer); t is the outer cell's extrusion parameter.
void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int index, float weights[4],
                               float& t);

class LightProbes
{
public:
    LightProbeData data;

    // 27 coefficients at the position, zero when it lies outside every cell or there are no tetrahedra.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float coefficients[27], int& index,
                                   float weights[4], float& t) const;
};

// The current level's probe set when it has at least one tetrahedron, else null.
const LightProbes* GetLevelLightProbes();
// Component renderers with light probes switched on take probe light; one-frame renderers never do.
// Defined beside the interpolation, where the renderer class is known.
bool RendererUsesLightProbes(const BaseRenderer& renderer);
// Adds the probe lighting at the renderer's interpolation position for these world bounds to nine r, g, b
// coefficients, walking from (and updating) the renderer's remembered tetrahedron.
void AddLightProbeLighting(const LightProbes& probes, BaseRenderer& renderer, const AABB& worldBounds,
                           float sh[9][3]);
