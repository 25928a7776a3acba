// Heightmap: sample and normal queries, the per-patch error and range computations, patch vertices and
// the check of loaded grids.
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/NxMeshDesc.h"
#include "Platform/PhysicsKit/NxMeshes.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Reads beyond an edge take the border sample. size must be at least 1, so GetHeight turns empty
// grids away first.
int ClampIndex(int value, int size)
{
    return value < 0 ? 0 : (value >= size ? size - 1 : value);
}
} // namespace

Heightmap::Heightmap(TerrainData* owner) : m_TerrainData(owner), m_Scale(1.0f, 1.0f, 1.0f) {}

Heightmap::~Heightmap()
{
    CleanupNx();
}

// ---- Physics height field -----------------------------------------------------------------------------

void TerrainColliderLink::Unlink()
{
    if (!m_Prev)
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
}

// The list is circular, and its sentinel holds null pointers until the first insertion links it to
// itself, so walks over m_Colliders test for both null and the sentinel. Unlinking first lets a
// link already in a list move.
void TerrainColliderLink::LinkAtFront(TerrainColliderLink& sentinel)
{
    Unlink();
    if (!sentinel.m_Prev)
        sentinel.m_Prev = sentinel.m_Next = &sentinel;
    m_Prev = &sentinel;
    m_Next = sentinel.m_Next;
    sentinel.m_Next->m_Prev = this;
    sentinel.m_Next = this;
}

int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial;
    return material ? material->GetMaterialIndex() : 0;
}

// Packs each height into the low 16 bits and the cell flags into the high 16. desc points into
// samples, so the vector must stay alive and unchanged as long as desc is used.
void Heightmap::BuildDesc(NxHeightFieldDesc& desc, std::vector<UInt32>& samples) const
{
    // Seven bits remain for the material beside the split bit. Material 3 gives flags 0x03830000,
    // and a height of -2 then packs to 0x0383FFFE.
    const UInt32 material = UInt32(GetMaterialIndex()) & 0x7F;
    // Both triangles of a cell take the heightmap's material; bit 23 splits the cell along (x, z)-(x+1, z+1).
    const UInt32 flags = (material << 16) | (1u << 23) | (material << 24);
    const size_t count = size_t(m_Width) * size_t(m_Height);
    samples.resize(count);
    // Going through UInt16 keeps a negative height from spreading its sign into the flag bits.
    // Entries without a height keep the zero from resize.
    for (size_t k = 0; k < count && k < m_Heights.size(); ++k)
        samples[k] = UInt32(UInt16(m_Heights[k])) | flags;
    desc = NxHeightFieldDesc();
    desc.nbRows = NxU32(m_Width);
    desc.nbColumns = NxU32(m_Height);
    desc.format = NX_HF_S16_TM;
    desc.sampleStride = 4;
    desc.samples = samples.data();
    desc.verticalExtent = 0;
    desc.thickness = 0;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
}

// Without physics the field stays null, and GetNxHeightField tries again on its next call. An
// existing field is reloaded, not replaced, so the pointer already handed out stays the same.
void Heightmap::CreateNx()
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return;
    if (m_NxHeightField)
    {
        UpdateNx();
        return;
    }
    NxHeightFieldDesc desc;
    std::vector<UInt32> samples;
    BuildDesc(desc, samples);
    m_NxHeightField = physics->CreateNxHeightField(&desc);
}

void Heightmap::UpdateNx()
{
    if (!m_NxHeightField)
        return;
    NxHeightFieldDesc desc;
    std::vector<UInt32> samples;
    BuildDesc(desc, samples);
    if (m_NxHeightField->loadFromDesc(desc))
        return;
    // The kit keeps a field's size while shapes use it: a grid of another size is loaded once the colliders
    // built on it have let their shapes go (the awake step re-creates them).
    for (TerrainColliderLink* link = m_Colliders.GetNext(); link && link != &m_Colliders;)
    {
        // Read before Cleanup, which can take the link out of the list and clear its pointers.
        TerrainColliderLink* next = link->GetNext();
        link->GetOwner()->Cleanup();
        link = next;
    }
    m_NxHeightField->loadFromDesc(desc);
}

NxHeightField* Heightmap::GetNxHeightField()
{
    if (!m_NxHeightField)
        CreateNx();
    return m_NxHeightField;
}

void Heightmap::CleanupNx()
{
    // A collider still built on the field lets its shapes go first; the kit cannot release a field in use.
    std::vector<TerrainCollider*> colliders;
    for (TerrainColliderLink* link = m_Colliders.GetNext(); link && link != &m_Colliders; link = link->GetNext())
        colliders.push_back(link->GetOwner());
    for (TerrainCollider* collider : colliders)
        collider->Cleanup();
    // Takes out links still in the list after the Cleanup calls, so that none is left pointing
    // into this heightmap once it is gone.
    while (m_Colliders.GetNext() && m_Colliders.GetNext() != &m_Colliders)
        m_Colliders.GetNext()->Unlink();
    if (m_NxHeightField)
    {
        if (IPhysics* physics = GetIPhysics())
            physics->ReleaseHeightField(*m_NxHeightField);
        m_NxHeightField = nullptr;
    }
}

void Heightmap::AwakeFromLoad()
{
    // Taken before the field is rebuilt: a rebuild of another size lets the colliders' shapes go and unlinks
    // them. A re-created collider relinks itself at the front; one that fails stays unlinked.
    std::vector<TerrainCollider*> colliders;
    for (TerrainColliderLink* link = m_Colliders.GetNext(); link && link != &m_Colliders; link = link->GetNext())
        colliders.push_back(link->GetOwner());
    CreateNx();
    for (TerrainCollider* collider : colliders)
        collider->Create(nullptr);
}

// The side follows from the levels: 2 levels give 16 * 4 + 1 = 65 samples. Short input is padded
// with zeros and long input is cut. The physics field keeps its old samples until CreateNx,
// UpdateNx or AwakeFromLoad runs.
void Heightmap::SetHeights(int levels, const std::vector<SInt16>& heights)
{
    const int side = 16 * (1 << levels) + 1;
    m_Levels = levels;
    m_Width = m_Height = side;
    m_Heights = heights;
    m_Heights.resize(size_t(side) * size_t(side), 0);
    RecomputeAllPatches();
}

// Indices outside the grid are clamped, which the normals and interpolation rely on for reads one
// step past the border. A sample of kMaxHeightmapSample gives m_Scale.y.
float Heightmap::GetHeight(int x, int z) const
{
    if (m_Heights.empty() || m_Width <= 0 || m_Height <= 0)
        return 0.0f;
    return Sample(ClampIndex(x, m_Width), ClampIndex(z, m_Height)) * m_Scale.y / kMaxHeightmapSample;
}

// Steps to a neighbour along x first and then along z from the terrain reached, so a diagonal read
// passes through two neighbours. Where one is missing, GetHeight clamps the index.
float Heightmap::GetHeightRespectingNeighbors(int x, int z, const TerrainRendererNeighbors* renderer) const
{
    const Heightmap* current = this;
    if (renderer != nullptr)
    {
        const TerrainRendererNeighbors* next = nullptr;
        if (x < 0)
            if (const Heightmap* left = renderer->GetNeighborHeightmap(kLeft, &next))
            {
                // Adjoining terrains share their border samples: x = -1 with a left neighbour 65
                // wide becomes 63, because the neighbour's sample 64 is the same place as sample 0
                // here.
                x += left->m_Width - 1;
                current = left;
                renderer = next;
            }
        if (renderer != nullptr && x >= current->m_Width)
            if (const Heightmap* right = renderer->GetNeighborHeightmap(kRight, &next))
            {
                x += 1 - current->m_Width;
                current = right;
                renderer = next;
            }
        if (renderer != nullptr && z < 0)
            if (const Heightmap* bottom = renderer->GetNeighborHeightmap(kBottom, &next))
            {
                z += bottom->m_Height - 1;
                current = bottom;
                renderer = next;
            }
        if (renderer != nullptr && z >= current->m_Height)
            if (const Heightmap* top = renderer->GetNeighborHeightmap(kTop, &next))
            {
                z += 1 - current->m_Height;
                current = top;
            }
    }
    return current->GetHeight(x, z);
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = u * float(m_Width - 1);
    const float fz = v * float(m_Height - 1);
    const int ix = int(fx), iz = int(fz);
    const float tx = fx - float(ix), tz = fz - float(iz);
    const float h00 = GetHeight(ix, iz);
    const float h11 = GetHeight(ix + 1, iz + 1);
    // A cell is two flat triangles split along (ix, iz)-(ix + 1, iz + 1), the same diagonal as in
    // the physics field. With h00 = 0, h10 = 2, h11 = 4, tx = 0.75 and tz = 0.25 the height is 1.5
    // + 0.5 = 2.
    if (tx > tz)
    {
        const float h10 = GetHeight(ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = GetHeight(ix, iz + 1);
    return h00 + tz * (h01 - h00) + tx * (h11 - h01);
}

namespace
{
// The weights 1, 2, 1 taken across two sample steps make dx and dz eight times the slope, so y is
// 8 to match. A rise of 1 per unit along x gives (-8, 8, 0), about (-0.71, 0.71, 0) once
// normalized.
template<class HeightRead>
Vector3f SobelNormal(int x, int z, const Vector3f& scale, HeightRead h)
{
    const float dx = (h(x + 1, z - 1) + 2.0f * h(x + 1, z) + h(x + 1, z + 1) - h(x - 1, z - 1) - 2.0f * h(x - 1, z) -
                      h(x - 1, z + 1)) /
                     scale.x;
    const float dz = (h(x - 1, z + 1) + 2.0f * h(x, z + 1) + h(x + 1, z + 1) - h(x - 1, z - 1) - 2.0f * h(x, z - 1) -
                      h(x + 1, z - 1)) /
                     scale.z;
    Vector3f normal(-dx, 8.0f, -dz);
    const float sum = dx * dx + 64.0f + dz * dz;
    if (sum != 0.0f)
        normal *= 1.0f / std::sqrt(sum);
    return normal;
}
} // namespace

Vector3f Heightmap::CalculateNormalSobel(int x, int z) const
{
    return SobelNormal(x, z, m_Scale, [this](int a, int b) { return GetHeight(a, b); });
}

// On a terrain's edge this reads the heights across the seam, where CalculateNormalSobel would
// repeat the border sample and flatten the slope.
Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainRendererNeighbors* renderer) const
{
    return SobelNormal(x, z, m_Scale,
                       [this, renderer](int a, int b) { return GetHeightRespectingNeighbors(a, b, renderer); });
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = float(m_Width - 1) * u;
    const float fz = float(m_Height - 1) * v;
    const int ix = int(fx), iz = int(fz);
    const float tx = fx - float(ix), tz = fz - float(iz);
    const Vector3f n00 = CalculateNormalSobel(ix, iz), n10 = CalculateNormalSobel(ix + 1, iz);
    const Vector3f n01 = CalculateNormalSobel(ix, iz + 1), n11 = CalculateNormalSobel(ix + 1, iz + 1);
    Vector3f n = (1.0f - tz) * ((1.0f - tx) * n00 + tx * n10) + tz * ((1.0f - tx) * n01 + tx * n11);
    const float length = Magnitude(n);
    if (length != 0.0f)
        n /= length;
    return n;
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(float(m_Width - 1) * m_Scale.x, m_Scale.y, float(m_Height - 1) * m_Scale.z);
}

// The coarsest level is one patch and each finer level has four times as many, which makes a sum
// of powers of four: 2 levels give (64 - 1) / 3 = 21 = 16 + 4 + 1.
int Heightmap::GetPatchCount() const
{
    return ((1 << (2 * (m_Levels + 1))) - 1) / 3;
}

// The finest level, 0, comes first. With m_Levels = 2, level 2 starts at 16 + 4 = 20, the last of
// 21 slots. m_MinMaxPatchHeights holds its low and high values at twice this index and the one
// after.
int Heightmap::GetPatchIndex(int x, int z, int level) const
{
    int index = 0;
    for (int i = 0; i < level; ++i)
        index += 1 << (2 * (m_Levels - i));
    return index + x + z * GetPatchCountAtLevel(level);
}

float Heightmap::GetMaximumHeightError(int x, int z, int level) const
{
    const size_t index = size_t(GetPatchIndex(x, z, level));
    return index < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

AABB Heightmap::GetBounds(int x, int z, int level) const
{
    const int step = 16 << level;
    const float x0 = float(x * step) * m_Scale.x, x1 = float((x + 1) * step) * m_Scale.x;
    const float z0 = float(z * step) * m_Scale.z, z1 = float((z + 1) * step) * m_Scale.z;
    const size_t index = size_t(GetPatchIndex(x, z, level));
    float y0 = 0.0f, y1 = 0.0f;
    if (2 * index + 1 < m_MinMaxPatchHeights.size())
    {
        // Ranges are stored without the height scale, so they stay right when m_Scale.y changes;
        // the patch errors are stored with the scale included.
        y0 = m_MinMaxPatchHeights[2 * index] * m_Scale.y;
        y1 = m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y;
    }
    return AABB(Vector3f((x0 + x1) / 2.0f, (y0 + y1) / 2.0f, (z0 + z1) / 2.0f),
                Vector3f((x1 - x0) / 2.0f, (y1 - y0) / 2.0f, (z1 - z0) / 2.0f));
}

void Heightmap::GetPatchData(int x, int z, int level, float* heights) const
{
    const int step = 1 << level;
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j)
            heights[i * kPatchSide + j] = GetHeight((x * 16 + i) * step, (z * 16 + j) * step);
}

// The factor 17 cancels the 17 in the caller's denominator, so r counts patch samples: at level 1,
// sample 5 gives u = 5 / 34 and r = 2.5, halfway between rows 2 and 3. u and v must not pass 16 /
// 17, since ri and ci aren't clamped.
float Heightmap::InterpolatePatchHeight(const float* data, float u, float v)
{
    const float r = u * 17.0f, c = v * 17.0f;
    const int ri = int(r), ci = int(c);
    const int r1 = std::min(ri + 1, 16), c1 = std::min(ci + 1, 16);
    const float fr = r - float(ri), fc = c - float(ci);
    auto d = [data](int a, int b) { return data[a * kPatchSide + b]; };
    return (1.0f - fc) * ((1.0f - fr) * d(ri, ci) + fr * d(r1, ci)) + fc * ((1.0f - fr) * d(ri, c1) + fr * d(r1, c1));
}

// Finds the largest gap between the full-resolution samples under a patch and the coarse patch's
// own surface. Level 0 uses every sample, so its error is 0. The work grows about fourfold per
// level: level 3 reads 129 x 129 samples.
float Heightmap::ComputeMaximumHeightError(int x, int z, int level) const
{
    if (level == 0)
        return 0.0f;
    const int s = 1 << level;
    float data[kPatchSamples];
    GetPatchData(x, z, level, data);
    float maximum = 0.0f;
    const int baseX = x * 16 * s, baseZ = z * 16 * s;
    const float denominator = 17.0f * float(s);
    for (int i = 0; i <= 16 * s; ++i)
        for (int j = 0; j <= 16 * s; ++j)
        {
            const float full = GetHeight(baseX + i, baseZ + j);
            const float patch = InterpolatePatchHeight(data, float(i) / denominator, float(j) / denominator);
            maximum = std::max(maximum, std::fabs(full - patch));
        }
    return maximum;
}

// Looks only at the samples the patch uses at its level, the same ones GetPatchVertices turns into
// vertices, so the range fits the drawn patch.
void Heightmap::RecalculateMinMaxHeight(int x, int z, int level)
{
    float data[kPatchSamples];
    GetPatchData(x, z, level, data);
    float low = data[0], high = data[0];
    for (float value : data)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const size_t index = size_t(GetPatchIndex(x, z, level));
    if (2 * index + 1 >= m_MinMaxPatchHeights.size())
        return;
    m_MinMaxPatchHeights[2 * index] = low / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = high / m_Scale.y;
}

// Infinity in m_PrecomputedError marks a patch as out of date, and the computed error overwrites
// the mark. Every level reads the heights directly, so no level depends on another having been
// done first.
void Heightmap::RecomputeInvalidPatches(std::vector<int>& changed)
{
    changed.clear();
    const float infinity = std::numeric_limits<float>::infinity();
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int n = GetPatchCountAtLevel(level);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                const int index = GetPatchIndex(x, z, level);
                if (size_t(index) >= m_PrecomputedError.size() || m_PrecomputedError[size_t(index)] != infinity)
                    continue;
                m_PrecomputedError[size_t(index)] = ComputeMaximumHeightError(x, z, level);
                RecalculateMinMaxHeight(x, z, level);
                changed.push_back(index);
            }
    }
}

void Heightmap::RecomputeAllPatches()
{
    m_PrecomputedError.assign(size_t(GetPatchCount()), std::numeric_limits<float>::infinity());
    m_MinMaxPatchHeights.assign(size_t(GetPatchCount()) * 2, 0.0f);
    std::vector<int> changed;
    RecomputeInvalidPatches(changed);
}

// Writes kPatchSamples vertices of 8 floats each, so the caller's buffer must hold that many.
// Positions are relative to the terrain, not the patch. Only the normals reach into neighbours.
void Heightmap::GetPatchVertices(int x, int z, int level, const TerrainRendererNeighbors* renderer,
                                 float* vertices) const
{
    const int s = 1 << level;
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j)
        {
            const int sx = (x * 16 + i) * s, sz = (z * 16 + j) * s;
            float* v = vertices + (i * kPatchSide + j) * 8;
            v[0] = float(sx) * m_Scale.x;
            v[1] = GetHeight(sx, sz);
            v[2] = float(sz) * m_Scale.z;
            const Vector3f n = CalculateNormalSobelRespectingNeighbors(sx, sz, renderer);
            v[3] = n.x;
            v[4] = n.y;
            v[5] = n.z;
            v[6] = float(sx) / float(m_Width - 1);
            v[7] = float(sz) / float(m_Height - 1);
        }
}

void Heightmap::UpdatePatchMesh(VBO& vbo, SubMesh& subMesh, int x, int z, int level, int,
                                const TerrainRendererNeighbors* renderer) const
{
    const int stride = 32;
    // Padded up to a multiple of 16 bytes.
    std::vector<float> staging((kPatchSamples * stride + 15) / 16 * 4, 0.0f);
    GetPatchVertices(x, z, level, renderer, staging.data());
    VertexBufferData data;
    // Both texture coordinate channels point at offset 24, so the single pair written per vertex
    // feeds both.
    const struct
    {
        int channel, offset, dimension;
    } layout[4] = {{kShaderChannelVertex, 0, 3}, {kShaderChannelNormal, 12, 3}, {kShaderChannelTexCoord0, 24, 2},
                   {kShaderChannelTexCoord1, 24, 2}};
    for (const auto& c : layout)
    {
        data.channels[c.channel].stream = 0;
        data.channels[c.channel].offset = uint8_t(c.offset);
        data.channels[c.channel].format = 0;
        data.channels[c.channel].dimension = uint8_t(c.dimension);
        data.streams[0].channelMask |= 1u << c.channel;
    }
    data.streams[0].stride = uint8_t(stride);
    data.buffer = reinterpret_cast<uint8_t*>(staging.data());
    data.bufferSize = int(staging.size() * sizeof(float));
    data.vertexCount = kPatchSamples;
    vbo.UpdateVertexData(data);
    subMesh.localAABB = GetBounds(x, z, level);
    subMesh.vertexCount = kPatchSamples;
}

// The strip depends only on the edge mask because patches of every level share one vertex layout;
// position and level are therefore unused.
void Heightmap::UpdatePatchIndices(VBO& vbo, SubMesh& subMesh, int, int, int, int edgeMask) const
{
    unsigned count = 0;
    const uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(edgeMask, count);
    IndexBufferData data;
    data.indices = const_cast<uint16_t*>(strip);
    data.count = int(count);
    data.hasTopologies = 1u << kPrimitiveTriangleStripDeprecated;
    vbo.UpdateIndexData(data);
    subMesh.indexCount = count;
    subMesh.topology = kPrimitiveTriangleStripDeprecated;
}

// Leaves a single level-0 patch of zero heights with patch arrays to match. The scale and the
// physics field stay as they are.
void Heightmap::ResetToFlat()
{
    m_Levels = 0;
    m_Width = m_Height = kPatchSide;
    m_Heights.assign(size_t(kPatchSamples), 0);
    RecomputeAllPatches();
}

void Heightmap::ValidateLoadedData()
{
    // Tested before m_Levels serves as a shift count; when it is out of range, the grid is
    // rejected whatever its size.
    const bool levelsOk = m_Levels >= 0 && m_Levels <= kMaxHeightmapLevels;
    const int side = levelsOk ? 16 * (1 << m_Levels) + 1 : 0;
    // Patch indices and loops derive from m_Levels, so the grid must fit it exactly: 3 levels need
    // 129 x 129 samples.
    if (!levelsOk || m_Width != side || m_Height != side ||
        m_Heights.size() != size_t(m_Width) * size_t(m_Height))
    {
        ErrorString(Format("Terrain heightmap is damaged: %d x %d samples over %d levels with %d heights; the "
                           "heightmap is emptied.",
                           m_Width, m_Height, m_Levels, int(m_Heights.size())));
        ResetToFlat();
        return;
    }
    // The form !(x > 0) also catches NaN. A zero height scale is refused because
    // RecalculateMinMaxHeight divides by it.
    if (!(m_Scale.x > 0.0f) || !(m_Scale.z > 0.0f) || !std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) ||
        !std::isfinite(m_Scale.z) || m_Scale.y == 0.0f)
    {
        ErrorString("Terrain heightmap scale is damaged; the scale is reset to (1, 1, 1).");
        m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
        // The stored errors include m_Scale.y, so they must be worked out again for the new scale.
        RecomputeAllPatches();
        return;
    }
    // With arrays too short, GetMaximumHeightError and GetBounds would fall back to 0 for the
    // patches beyond their end.
    if (m_PrecomputedError.size() != size_t(GetPatchCount()) ||
        m_MinMaxPatchHeights.size() != size_t(GetPatchCount()) * 2)
    {
        ErrorString("Terrain heightmap patch errors or height ranges have the wrong length; they are recomputed.");
        RecomputeAllPatches();
    }
}
