// A small hand-built light probe set shared by the interpolation tests and the renderers' probe tests.
#pragma once

#include <cstring>

#include "Runtime/Camera/LightProbes.h"

// Probes at the corners of the unit tetrahedron (3 at the origin) and a fifth at (1, 1, 1); tetrahedron 0
// is the unit one, 1 shares its face 0-1-2 with the fifth probe opposite.
inline LightProbeData TwoCells()
{
    LightProbeData data;
    data.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    data.hullRays.assign(5, Vector3f(0, 0, 0));
    data.coefficients.resize(5);
    // A linear field f = 1 + 2x + 3y + 5z in the first coefficient, its double in the last.
    for (size_t i = 0; i < 5; ++i)
    {
        std::memset(data.coefficients[i].sh, 0, sizeof(data.coefficients[i].sh));
        const Vector3f& p = data.positions[i];
        data.coefficients[i].sh[0] = 1 + 2 * p.x + 3 * p.y + 5 * p.z;
        data.coefficients[i].sh[26] = 2 * data.coefficients[i].sh[0];
    }
    Tetrahedron inner = {{0, 1, 2, 3}, {-1, -1, -1, 1}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Tetrahedron beyond = {{0, 1, 2, 4},
                          {-1, -1, -1, 0},
                          {{0.5f, -0.5f, -0.5f, 0}, {-0.5f, 0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0.5f, 0}}};
    data.tetrahedra = {inner, beyond};
    return data;
}
