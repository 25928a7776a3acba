// Detail patch meshes: one patch's objects of one render mode scattered over its sample grid by ordered
// dithering, placed on the heightmap, sized and coloured from noise, written into one mesh. Placement
// depends only on the patch, the layer and the sample, so a rebuilt patch looks the same.
#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind.h"

namespace detailmesh
{
namespace
{
// Turns one patch into a mesh in two passes. BuildMesh has ComputeVertexAndTriangleCount work out
// how much room is needed, then GenerateMesh fills arrays of that size and hands them to the mesh.
// Both passes choose layers with LayerDrawsInMode and thin the stored counts with the same dither
// thresholds. They read the templates in m_DetailPrototypes, so those must be built, with UVs
// already moved into the atlas, before a patch is meshed.
const int kDitherTable[64] = {1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32,
                              9,  57, 5,  53, 12, 60, 8,  56, 41, 25, 37, 21, 44, 28, 40, 24,
                              3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31, 34, 18, 46, 30,
                              11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22};
} // namespace

// The pattern repeats every 8 samples in both directions: (9, 2) reads entry 1 * 8 + 2 = 10.
int DitherThreshold(int x, int y)
{
    return kDitherTable[(x & 7) * 8 + (y & 7)];
}

// The added fraction lies between 0 and 1, so density 1 gives exactly n, and other densities round
// up at some samples and down at others. For n = 3 and density 0.5, thresholds 1 to 32 give 1 and
// 33 to 64 give 2, which averages 1.5 where a plain cast would give 1 everywhere.
int DitheredCount(int n, float density, int x, int y)
{
    return int(float(n) * density + (float(DitherThreshold(x, y)) - 0.5f) / 64.0f);
}

// Adding 1 to the tint lets 255 leave a channel unchanged: 160 * 256 / 256 = 160. Without it,
// white under a white tint would drop to 254. The destination must have room for first + count
// colours.
void CopyColor(const std::vector<ColorRGBA32>& source, ColorRGBA32* destination, ColorRGBA32 tint, int first, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // A template without colours counts as white.
        const ColorRGBA32 c = size_t(i) < source.size() ? source[size_t(i)] : ColorRGBA32(255, 255, 255, 255);
        ColorRGBA32& d = destination[first + i];
        d.r = UInt8((int(c.r) * (int(tint.r) + 1)) / 256);
        d.g = UInt8((int(c.g) * (int(tint.g) + 1)) / 256);
        d.b = UInt8((int(c.b) * (int(tint.b) + 1)) / 256);
        d.a = UInt8((int(c.a) * (int(tint.a) + 1)) / 256);
    }
}
} // namespace detailmesh

namespace
{
// The test for vertices also guards the callers' arithmetic, as both passes divide by the
// template's vertex count.
bool LayerDrawsInMode(const DetailPrototype& prototype, DetailRenderMode mode)
{
    return prototype.renderMode == int(mode) && !prototype.vertices.empty();
}

// t = 1 gives the healthy colour and t = 0 the dry one. GenerateMesh uses the same t for width and
// height, so colour and size vary together.
ColorRGBA32 Blend(const ColorRGBAf& healthy, const ColorRGBAf& dry, float t)
{
    return ColorRGBA32(healthy * t + dry * (1.0f - t));
}
} // namespace

void DetailDatabase::ComputeVertexAndTriangleCount(const DetailPatch& patch, DetailRenderMode mode, float density,
                                                   int* vertexCount, int* indexCount) const
{
    const int S = m_PatchSamples;
    int V = 0, I = 0;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t layer = patch.layerIndices[k];
        if (layer >= m_DetailPrototypes.size() || !LayerDrawsInMode(m_DetailPrototypes[layer], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[layer];
        int N = 0;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
            {
                // k is the layer's slot in this patch, not its prototype number. With 8 samples,
                // slot 1, row 2, column 3 is 64 + 16 + 3 = 83. GenerateMesh indexes the same way.
                const size_t at = k * size_t(S) * size_t(S) + size_t(y) * size_t(S) + size_t(x);
                const int n = at < patch.numberOfObjects.size() ? patch.numberOfObjects[at] : 0;
                if (n >= 1)
                    N += std::max(0, detailmesh::DitheredCount(n, density, x, y));
            }
        const int v = int(prototype.vertices.size());
        // Only whole objects are counted. With 49990 vertices used and a template of 4, two more
        // fit and the total ends at 49998. Layers early in the patch's list take the room first.
        // The limit also keeps vertex numbers within 16-bit indices.
        const int cap = (detailmesh::kMaxPatchVertices - V) / v;
        const int m = std::max(0, std::min(N, cap));
        I += m * int(prototype.triangles.size());
        V += m * v;
    }
    *vertexCount = V;
    *indexCount = I;
}

Mesh* DetailDatabase::BuildMesh(int patchX, int patchY, const Vector3f& size, int lightmapIndex, DetailRenderMode mode,
                                float density)
{
    const size_t index = size_t(patchX) + size_t(patchY) * size_t(m_PatchCount);
    if (patchX < 0 || patchY < 0 || patchX >= m_PatchCount || patchY >= m_PatchCount || index >= m_Patches.size())
        return nullptr;
    int vertexCount = 0, indexCount = 0;
    ComputeVertexAndTriangleCount(m_Patches[index], mode, density, &vertexCount, &indexCount);
    // Tested before the mesh object is produced, so a patch with nothing to draw in this mode
    // leaves no empty mesh behind.
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    mesh->SetHideFlags(13);
    GenerateMesh(*mesh, patchX, patchY, size, lightmapIndex, mode, density, vertexCount, indexCount);
    return mesh;
}

// d and written are the fill marks for vertices and indices. Each object is written whole at both
// marks, which then move on together, so they can end below the given counts but not above them.
void DetailDatabase::GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& size, int, DetailRenderMode mode,
                                  float density, int vertexCount, int indexCount)
{
    const int P = m_PatchCount, S = m_PatchSamples;
    const size_t patchIndex = size_t(patchX) + size_t(patchY) * size_t(P);
    if (patchIndex >= m_Patches.size() || S < 1 || m_TerrainData == nullptr)
        return;
    const DetailPatch& patch = m_Patches[patchIndex];
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const bool billboards = mode == kDetailRenderBillboard;

    // A negative count would turn into a huge size when cast, so it is raised to 0 first.
    const size_t vertexRoom = size_t(std::max(vertexCount, 0));
    std::vector<Vector3f> positions(vertexRoom), normals(vertexRoom);
    std::vector<ColorRGBA32> colors(vertexRoom);
    std::vector<Vector2f> uvs(vertexRoom), terrainUVs(vertexRoom);
    std::vector<Vector4f> tangents(billboards ? vertexRoom : 0);
    std::vector<UInt16> indices(size_t(std::max(indexCount, 0)));
    int d = 0, written = 0;
    float tallest = 0.0f, widest = 0.0f;
    // The size of one sample as a fraction of the whole terrain: 4 patches of 8 samples give 1/32.
    const float cell = 1.0f / (float(P) * float(S));

    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t layer = patch.layerIndices[k];
        if (layer >= m_DetailPrototypes.size() || !LayerDrawsInMode(m_DetailPrototypes[layer], mode))
            continue;
        const DetailPrototype& p = m_DetailPrototypes[layer];
        const int v = int(p.vertices.size());
        const int templateIndices = int(p.triangles.size());
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
            {
                const size_t sample = k * size_t(S) * size_t(S) + size_t(y) * size_t(S) + size_t(x);
                const int n = sample < patch.numberOfObjects.size() ? patch.numberOfObjects[sample] : 0;
                if (n == 0)
                    continue;
                // Reseeding at each sample keeps it independent of the others: a changed count
                // elsewhere moves nothing here, and a lower density drops a sample's last objects
                // while the first stay in place. The sample number includes the layer slot, so
                // layers don't repeat each other's positions.
                m_Random.SetSeed(uint32_t((patchY + patchX * P) * 1013) + uint32_t(sample));
                // The limit applies before density here, but after it in the counting pass. With
                // room for 10 objects, a count of 16 and density 0.5, this gives about 5 where the
                // other pass allows 8. Away from the limit both agree.
                const int allowed = std::min(n, (detailmesh::kMaxPatchVertices - d) / v);
                const int c = int(float(allowed) * density +
                                  (float(detailmesh::DitherThreshold(x, y)) - 0.5f) / 64.0f);
                for (int copy = 0; copy < c; ++copy)
                {
                    // The counting pass caps differently; never write past what it counted.
                    if (d + v > vertexCount || written + templateIndices > indexCount)
                        break;
                    // Two separate statements fix the order of the draws. Swapping them, or
                    // drawing the angle first, would move every object of a rebuilt patch.
                    const float r1 = m_Random.GetFloat();
                    const float r2 = m_Random.GetFloat();
                    // u and w are fractions of the whole terrain. With 4 patches of 8 samples,
                    // patch 1, column 2 and r1 = 0.5 give 0.25 + 0.0625 + 0.015625 = 0.328125.
                    const float u = float(patchX) / float(P) + float(x) * cell + r1 * cell;
                    const float w = float(patchY) / float(P) + float(y) * cell + r2 * cell;
                    const Vector3f position(u * size.x, heightmap.GetInterpolatedHeight(u, w), w * size.z);
                    // Noise of -0.69 gives 0, 0 gives about 0.465 and 0.793 gives 1. It is sampled
                    // at the terrain position, so nearby objects get similar values, and a larger
                    // noiseSpread makes them change over shorter distances.
                    const float t =
                        (PerlinNoise::Noise(p.noiseSpread * position.x, p.noiseSpread * position.z) + 0.69f) / 1.483f;
                    const ColorRGBA32 colour = Blend(p.healthyColor, p.dryColor, t);
                    for (int i = 0; i < v; ++i)
                    {
                        // All vertices of an object share one terrain coordinate, so whatever is
                        // looked up with the second UV set is uniform across the object.
                        terrainUVs[size_t(d + i)] = Vector2f(u, w);
                        uvs[size_t(d + i)] = size_t(i) < p.uvs.size() ? p.uvs[size_t(i)] : Vector2f(0, 0);
                    }
                    detailmesh::CopyColor(p.colors, colors.data(), colour, d, v);
                    if (!billboards)
                    {
                        const float angle = m_Random.GetFloat() * 2.0f * float(M_PI);
                        const float cs = std::cos(angle), sn = std::sin(angle);
                        const float width = p.minWidth * (1.0f - t) + p.maxWidth * t;
                        const float height = p.minHeight * (1.0f - t) + p.maxHeight * t;
                        const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, w);
                        for (int i = 0; i < v; ++i)
                        {
                            const Vector3f& a = p.vertices[size_t(i)];
                            const Vector3f s(a.x * width, a.y * height, a.z * width);
                            // A turn about the vertical axis: at 90 degrees (1, 0, 0) becomes (0,
                            // 0, -1). Scaling comes first, with width on both x and z, so the
                            // footprint keeps its proportions.
                            positions[size_t(d + i)] = position + Vector3f(s.x * cs + s.z * sn, s.y, -s.x * sn + s.z * cs);
                            // Grass keeps the ground's normal on every vertex and so is lit like
                            // the terrain under it. Vertex-lit objects use their own normals,
                            // turned by the same angle as their positions.
                            Vector3f normal = terrainNormal;
                            if (mode == kDetailRenderVertexLit)
                            {
                                // A quad template has no normals: it faces up.
                                const Vector3f n0 = size_t(i) < p.normals.size() ? p.normals[size_t(i)] : Vector3f(0, 1, 0);
                                normal = Vector3f(n0.x * cs + n0.z * sn, n0.y, -n0.x * sn + n0.z * cs);
                            }
                            normals[size_t(d + i)] = normal;
                        }
                    }
                    else
                    {
                        // a is half the width, b the full height. Widths 1 to 2 at t = 0.5 give
                        // 0.75 to either side.
                        const float a = p.minWidth / 2.0f + (p.maxWidth - p.minWidth) / 2.0f * t;
                        const float b = p.minHeight + (p.maxHeight - p.minHeight) * t;
                        widest = std::max(widest, a);
                        tallest = std::max(tallest, b);
                        const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, w);
                        const Vector4f corners[4] = {Vector4f(-a, 0, 0, 0), Vector4f(-a, b, 0, 0), Vector4f(a, b, 0, 0),
                                                     Vector4f(a, 0, 0, 0)};
                        for (int i = 0; i < v; ++i)
                        {
                            // Every vertex of a billboard sits at its root and the corner offset
                            // travels in the tangent. The positions alone therefore describe a
                            // quad of no size.
                            positions[size_t(d + i)] = position;
                            normals[size_t(d + i)] = terrainNormal;
                            tangents[size_t(d + i)] = corners[i & 3];
                        }
                    }
                    // Uses d before it moves on. The third quad starts at 8, so 0, 1, 2, 2, 3, 0
                    // becomes 8, 9, 10, 10, 11, 8.
                    for (int i = 0; i < templateIndices; ++i)
                        indices[size_t(written + i)] = UInt16(p.triangles[size_t(i)] + d);
                    written += templateIndices;
                    d += v;
                }
            }
    }

    mesh.Clear(false);
    positions.resize(size_t(d));
    // Only the filled part is handed over. Spare room holds zero positions, which would otherwise
    // pull the bounds towards the origin.
    mesh.SetVertices(positions.data(), size_t(d));
    mesh.SetNormals(normals.data(), size_t(d));
    mesh.SetColors(colors.data(), size_t(d));
    mesh.SetUv(0, uvs.data(), size_t(d));
    mesh.SetUv(1, terrainUVs.data(), size_t(d));
    if (billboards)
        mesh.SetTangents(tangents.data(), size_t(d));
    mesh.SetSubMeshCount(1);
    mesh.SetIndicesComplex(indices.data(), unsigned(written), 0, kPrimitiveTriangles, kMeshIndices16Bit);
    mesh.RecalculateBounds();
    if (billboards)
    {
        // A billboard turned any way round still fits.
        const float m = std::max(widest, tallest);
        // These bounds cover only the roots. With all roots at height 5 and a tallest billboard of
        // 2, the centre rises to 6 and the vertical extent becomes 1, which spans 5 to 7.
        const AABB bounds = mesh.GetBounds();
        mesh.SetBounds(AABB(bounds.GetCenter() + Vector3f(0, tallest / 2.0f, 0),
                            bounds.GetExtent() + Vector3f(m, tallest / 2.0f, m)));
    }
}
