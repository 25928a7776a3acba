// Per-frame costs of baked lighting and LOD selection: 1,000 moving objects interpolating light probes
// over a grid of 8 x 8 x 8 probe cells (six tetrahedra each), every walk starting from the object's
// previous cell, against a fresh walk from cell 0; and the LOD masks of 1,000 and 10,000 groups per camera.
// Items are objects (or groups), so the items-per-second counter gives the time per object.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "bench/RatioRounds.h"

namespace
{
const int kCells = 8;
const int kObjects = 1000;

int ProbeIndex(int x, int y, int z)
{
    return (z * (kCells + 1) + y) * (kCells + 1) + x;
}

// Inverse of the 3 x 3 matrix with columns a, b, c, written as rows of the 3 x 4 cell matrix.
void InverseColumns(const Vector3f& a, const Vector3f& b, const Vector3f& c, float out[3][4])
{
    const Vector3f r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    const float determinant = Dot(a, r0);
    const Vector3f rows[3] = {r0 / determinant, r1 / determinant, r2 / determinant};
    for (int i = 0; i < 3; ++i)
    {
        out[i][0] = rows[i].x;
        out[i][1] = rows[i].y;
        out[i][2] = rows[i].z;
        out[i][3] = 0.0f;
    }
}

// Each cube split along its main diagonal into six tetrahedra (one per axis order), which tile the grid
// without gaps; neighbours are found by the shared faces.
LightProbes& GetProbeGrid()
{
    static LightProbes s_Probes;
    if (!s_Probes.data.tetrahedra.empty())
        return s_Probes;
    LightProbeData& data = s_Probes.data;
    for (int z = 0; z <= kCells; ++z)
        for (int y = 0; y <= kCells; ++y)
            for (int x = 0; x <= kCells; ++x)
            {
                data.positions.push_back(Vector3f(float(x), float(y), float(z)));
                LightProbeCoefficients c;
                for (int i = 0; i < 27; ++i)
                    c.sh[i] = 0.01f * float((x * 7 + y * 13 + z * 29 + i * 3) % 17);
                data.coefficients.push_back(c);
                data.hullRays.push_back(Vector3f(0, 0, 0));
            }
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int z = 0; z < kCells; ++z)
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x)
                for (const auto& order : orders)
                {
                    int corner[3] = {x, y, z};
                    Tetrahedron cell{};
                    for (int v = 0; v < 4; ++v)
                    {
                        if (v > 0)
                            ++corner[order[v - 1]];
                        cell.indices[v] = ProbeIndex(corner[0], corner[1], corner[2]);
                        cell.neighbors[v] = -1;
                    }
                    const Vector3f& p3 = data.positions[size_t(cell.indices[3])];
                    InverseColumns(data.positions[size_t(cell.indices[0])] - p3,
                                   data.positions[size_t(cell.indices[1])] - p3,
                                   data.positions[size_t(cell.indices[2])] - p3, cell.matrix);
                    data.tetrahedra.push_back(cell);
                }
    std::map<std::array<int, 3>, std::pair<int, int>> faces;
    for (int t = 0; t < int(data.tetrahedra.size()); ++t)
        for (int v = 0; v < 4; ++v)
        {
            std::array<int, 3> face;
            int n = 0;
            for (int k = 0; k < 4; ++k)
                if (k != v)
                    face[size_t(n++)] = data.tetrahedra[size_t(t)].indices[k];
            std::sort(face.begin(), face.end());
            auto found = faces.find(face);
            if (found == faces.end())
            {
                faces[face] = {t, v};
                continue;
            }
            data.tetrahedra[size_t(t)].neighbors[v] = found->second.first;
            data.tetrahedra[size_t(found->second.first)].neighbors[found->second.second] = t;
        }
    return s_Probes;
}

struct MovingObject
{
    Vector3f position;
    Vector3f velocity;
    int cell = -1;
};

std::vector<MovingObject> MakeObjects()
{
    std::vector<MovingObject> objects(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        objects[size_t(i)].position = Vector3f(0.5f + float(i * 37 % 700) / 100.0f, 0.5f + float(i * 53 % 700) / 100.0f,
                                               0.5f + float(i * 71 % 700) / 100.0f);
        objects[size_t(i)].velocity =
            Vector3f(float(i % 7 - 3), float(i % 5 - 2), float(i % 3 - 1)) * 0.01f;
    }
    return objects;
}

void Move(MovingObject& object)
{
    object.position += object.velocity;
    for (int axis = 0; axis < 3; ++axis)
        if (object.position[axis] < 0.25f || object.position[axis] > float(kCells) - 0.25f)
            object.velocity[axis] = -object.velocity[axis];
}

void InterpolateAll(benchmark::State& state, bool remember)
{
    const LightProbes& probes = GetProbeGrid();
    std::vector<MovingObject> objects = MakeObjects();
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (MovingObject& object : objects)
        {
            Move(object);
            float coefficients[27], weights[4], t = 0.0f;
            int index = remember ? object.cell : 0;
            probes.GetInterpolatedLightProbe(object.position, nullptr, coefficients, index, weights, t);
            object.cell = index;
            sum += coefficients[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjects);
}

// Each walk starts at the cell the object ended in last frame: zero or one step for slow movers.
void BM_ProbeInterpolationFromRememberedCell(benchmark::State& state)
{
    InterpolateAll(state, true);
}
BENCHMARK(BM_ProbeInterpolationFromRememberedCell)->Unit(benchmark::kMicrosecond);

// The reference: every walk starts from cell 0 and crosses the grid.
void BM_ProbeInterpolationFromCellZero(benchmark::State& state)
{
    InterpolateAll(state, false);
}
BENCHMARK(BM_ProbeInterpolationFromCellZero)->Unit(benchmark::kMicrosecond);

// LOD masks for N groups spread along the view (four levels, a fade band), one camera.
void BM_LODMasks(benchmark::State& state)
{
    const int groups = int(state.range(0));
    LODGroupManager manager;
    for (int i = 0; i < groups; ++i)
    {
        LODSelectionData group;
        group.worldReferencePoint = Vector3f(float(i % 100) - 50.0f, 0.0f, float(i / 100 % 100) * 2.0f);
        group.maxDistanceSqr = 1e6f;
        group.lodCount = 4;
        for (int level = 0; level < 4; ++level)
            group.lodDistances[level] = 20.0f * float(level + 1);
        group.fadeDistance = 2.0f;
        manager.AddLODGroup(group);
    }
    CullingParameters parameters;
    parameters.lodFieldOfView = 60.0f;
    parameters.lodPosition = Vector3f(0, 2, -10);
    dynamic_array<uint8_t> masks(kMemTempAlloc);
    dynamic_array<float> fades(kMemTempAlloc);
    for (auto _ : state)
    {
        manager.CalculateLODMasks(parameters, masks, fades);
        benchmark::DoNotOptimize(masks.data());
        benchmark::DoNotOptimize(fades.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * groups);
}
BENCHMARK(BM_LODMasks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
