// Light probe interpolation: barycentric weights in inner tetrahedra, the extrusion parameter of outer
// cells (a cubic or quadratic root), and the walk from the remembered cell towards the containing one.
#include "Runtime/Camera/LightProbes.h"

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Renderer.h"

namespace
{
// Finds the cell of the probe tetrahedra that holds a position and blends the coefficients of that
// cell's probes. GetInterpolatedLightProbe picks a starting cell, the walk moves from neighbour to
// neighbour by the signs of the weights, and the weights come from a matrix stored in each cell. A
// cell whose fourth index is negative is an outer one: a hull triangle extruded along its hull
// rays, without a fourth probe. The cell index travels in and out by reference and is also kept on
// the renderer, so a later lookup can start near the last result.
Vector3f MatrixTimes(const float m[3][4], const Vector3f& v, float w)
{
    return Vector3f(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * w,
                    m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * w,
                    m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * w);
}

double CubicRoot(double a, double b, double c)
{
    // Substituting t = s - m in t^3 + a t^2 + b t + c removes the squared term and leaves s^3 + 3h
    // s + 2q; d < 0 then means three real roots.
    const double m = a / 3.0;
    const double h = b / 3.0 - m * m;
    const double q = m * m * m - m * b / 2.0 + c / 2.0;
    const double d = h * h * h + q * q;
    if (d >= 0.0)
    {
        const double u = std::cbrt(std::sqrt(d) - q);
        // u is 0 only when h and q are both 0: the triple root -m.
        return u != 0.0 ? u - m - h / u : -m;
    }
    // d < 0 forces h < 0, so both square roots are real. Of the three roots this is the largest: a
    // = -6, b = 11, c = -6 (roots 1, 2, 3) gives m = -2, h = -1/3, q = 0 and 2 * 0.577 * cos(pi /
    // 6) + 2 = 3.
    return 2.0 * std::sqrt(-h) * std::cos(std::acos(-q / std::sqrt(-h * h * h)) / 3.0) - m;
}

float QuadraticRoot(float a, float b, float c)
{
    // Almost no squared term: the linear equation is solved instead of dividing by nearly zero.
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    return (std::sqrt(discriminant) - b) * 0.5f / a;
}

// Barycentric coordinates of p in the triangle, in the coordinate plane most nearly parallel to it.
void TriangleCoordinates(const Vector3f& p, const Vector3f& q0, const Vector3f& q1, const Vector3f& q2, float& w0,
                         float& w1)
{
    const Vector3f normal = Cross(q1 - q0, q2 - q0);
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    int u = 0, v = 1;
    // Dropping the axis where the normal is longest keeps the projected triangle as large as
    // possible, so the denominator stays away from zero.
    if (ax >= ay && ax >= az)
    {
        u = 1;
        v = 2;
    }
    else if (ay >= az)
    {
        u = 0;
        v = 2;
    }
    const float* P = &p.x;
    const float *A = &q0.x, *B = &q1.x, *C = &q2.x;
    const float denominator = (B[v] - C[v]) * (A[u] - C[u]) + (C[u] - B[u]) * (A[v] - C[v]);
    // A triangle without area: the caller derives the third weight as 1 - 0 - 0, so the third
    // probe counts fully.
    if (denominator == 0.0f)
    {
        w0 = w1 = 0.0f;
        return;
    }
    w0 = ((B[v] - C[v]) * (P[u] - C[u]) + (C[u] - B[u]) * (P[v] - C[v])) / denominator;
    w1 = ((C[v] - A[v]) * (P[u] - C[u]) + (A[u] - C[u]) * (P[v] - C[v])) / denominator;
}

void OuterCellCoordinates(const LightProbeData& data, const Vector3f& position, const Tetrahedron& cell,
                          float weights[4], float& t)
{
    const Vector3f& p0 = data.positions[size_t(cell.indices[0])];
    const Vector3f& p1 = data.positions[size_t(cell.indices[1])];
    const Vector3f& p2 = data.positions[size_t(cell.indices[2])];
    const float side = Dot(position - p0, Cross(p2 - p0, p1 - p0));
    // The position lies behind the hull face. The lone negative weight in slot 3 makes the walk
    // leave through neighbors[3].
    if (side < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        t = side;
        return;
    }
    // The matrix turns the position into the coefficients of the polynomial in t whose root puts
    // the extruded triangle's plane through the position.
    const Vector3f abc = MatrixTimes(cell.matrix, position, 1.0f);
    if (cell.indices[3] == -1)
        t = float(CubicRoot(abc.x, abc.y, abc.z));
    else
        t = QuadraticRoot(abc.x, abc.y, abc.z);
    const Vector3f q0 = p0 + t * data.hullRays[size_t(cell.indices[0])];
    const Vector3f q1 = p1 + t * data.hullRays[size_t(cell.indices[1])];
    const Vector3f q2 = p2 + t * data.hullRays[size_t(cell.indices[2])];
    TriangleCoordinates(position, q0, q1, q2, weights[0], weights[1]);
    weights[2] = 1.0f - weights[0] - weights[1];
    // Zero passes the walk's test and is never below a negative weight, so from here the walk can
    // only leave sideways, through slots 0 to 2.
    weights[3] = 0.0f;
}
} // namespace

void GetBarycentricCoordinates(const LightProbeData& data, const Vector3f& position, int index, float weights[4],
                               float& t)
{
    const Tetrahedron& cell = data.tetrahedra[size_t(index)];
    if (cell.indices[3] < 0)
    {
        OuterCellCoordinates(data, position, cell, weights, t);
        return;
    }
    // The offset is taken from the fourth probe, so w = 0 leaves the matrix's last column out. An
    // inner cell does not write t.
    const Vector3f w = MatrixTimes(cell.matrix, position - data.positions[size_t(cell.indices[3])], 0.0f);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    weights[3] = 1.0f - w.x - w.y - w.z;
}

int GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position, int& index,
                                      float weights[4], float& t)
{
    const int count = int(data.tetrahedra.size());
    if (index < 0 || index >= count)
        index = 0;
    int previous = -1, beforePrevious = -1, steps = 0;
    for (int i = 0; i < count; ++i)
    {
        GetBarycentricCoordinates(data, position, index, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // Stops two cells from passing the position back and forth: after A, B, A the walk ends on
        // A even though a weight is negative.
        if (index == beforePrevious)
            break;
        const Tetrahedron& cell = data.tetrahedra[size_t(index)];
        int next;
        // Crosses the face belonging to the lowest weight. The comparisons are strict, so a tie
        // goes to the later slot.
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = cell.neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = cell.neighbors[1];
        else if (weights[2] < weights[3])
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];
        beforePrevious = previous;
        previous = index;
        index = next;
        ++steps;
        // A cell without a neighbour on that side: the walk leaves the tetrahedra.
        if (index < 0 || index >= count)
            break;
    }
    return steps;
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float coefficients[27],
                                            int& index, float weights[4], float& t) const
{
    std::memset(coefficients, 0, sizeof(float) * 27);
    const int count = int(data.tetrahedra.size());
    if (count == 0)
    {
        index = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    // A valid index from the caller wins; the renderer's remembered cell is only a fallback.
    if (renderer != nullptr && (index < 0 || index >= count))
        index = renderer->GetLastLightProbeTetIndex();
    GetLightProbeInterpolationWeights(data, position, index, weights, t);
    // The walk left the tetrahedra: the coefficients stay zero and the renderer keeps its earlier
    // cell.
    if (index < 0 || index >= count)
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(index);
    const Tetrahedron& cell = data.tetrahedra[size_t(index)];
    // In an outer cell the fourth index is a marker and must not be used to look up coefficients.
    const int probes = cell.indices[3] < 0 ? 3 : 4;
    for (int k = 0; k < probes; ++k)
    {
        const LightProbeCoefficients& c = data.coefficients[size_t(cell.indices[k])];
        for (int i = 0; i < 27; ++i)
            coefficients[i] += weights[k] * c.sh[i];
    }
}

bool RendererUsesLightProbes(const BaseRenderer& renderer)
{
    if (renderer.GetRendererType() == kRendererIntermediate)
        return false;
    const Renderer* component = dynamic_cast<const Renderer*>(&renderer);
    return component != nullptr && component->GetUseLightProbes();
}

void AddLightProbeLighting(const LightProbes& probes, BaseRenderer& renderer, const AABB& worldBounds, float sh[9][3])
{
    Renderer* component = dynamic_cast<Renderer*>(&renderer);
    if (component == nullptr)
        return;
    float coefficients[27], weights[4], t = 0.0f;
    // An invalid index makes the lookup start from the renderer's remembered cell.
    int index = -1;
    probes.GetInterpolatedLightProbe(component->GetLightProbeInterpolationPosition(worldBounds), component,
                                     coefficients, index, weights, t);
    // Adds to what sh already holds; coefficient 2 of channel 1 comes from coefficients[7].
    for (int k = 0; k < 9; ++k)
        for (int channel = 0; channel < 3; ++channel)
            sh[k][channel] += coefficients[k * 3 + channel];
}
