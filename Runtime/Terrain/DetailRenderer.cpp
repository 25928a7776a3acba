// DetailRenderer: the per-mode patch caches, visibility, the shared per-frame properties and collection.
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
typedef Velto::Material::PropertyName PropertyName;

const char* const kDetailShaderNames[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                           "Hidden/TerrainEngine/Details/Vertexlit",
                                           "Hidden/TerrainEngine/Details/WavingDoublePass"};
// The missing-shader error is logged once a process: renderers are made again for every camera and after
// each flush, and would repeat it.
bool s_MissingShadersLogged = false;

// Nulls the caller's pointer as well, so after Cleanup has destroyed a mesh the entry's destructor
// finds nothing left to destroy.
void DestroyPatchMesh(Mesh*& mesh)
{
    if (mesh != nullptr)
        DestroySingleObject(mesh);
    mesh = nullptr;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

// An entry owns its mesh, so erasing it from a cache destroys the mesh too. The deleted copy
// operations keep two entries from owning the same one.
DetailPatchRender::~DetailPatchRender()
{
    DestroyPatchMesh(mesh);
}

// The lightmap index is kept as one byte, so -1 is stored as 255 and values above 255 wrap.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(uint8_t(lightmapIndex)), m_Position(position)
{
    bool missing = false;
    for (int mode = 0; mode < 3; ++mode)
    {
        Shader* shader = FindShaderInRegistry(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            shader = FindShaderInRegistry("Diffuse");
            missing = true;
        }
        m_Materials[mode] = Velto::Material::CreateMaterial(shader, 13);
        // The ID is kept beside the pointer so that Cleanup can tell whether the material still
        // exists without reading its memory.
        m_MaterialIDs[mode] = m_Materials[mode]->GetInstanceID();
        m_Materials[mode]->SetFloat(PropertyName("_Cutoff"), 0.375f);
    }
    if (missing && !s_MissingShadersLogged)
    {
        s_MissingShadersLogged = true;
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader "
                    "in Graphics settings.");
    }
}

void DetailRenderer::ResetMissingShaderReportForTests()
{
    s_MissingShadersLogged = false;
}

DetailRenderer::~DetailRenderer()
{
    Cleanup();
}

// Entries stay in the caches with inited cleared, so a later GrabCachedPatch builds their meshes
// again. The materials are not made again, so Render has to test them for null.
void DetailRenderer::Cleanup()
{
    for (int mode = 0; mode < 3; ++mode)
    {
        // The material may already have been destroyed elsewhere. This only compares pointers, so
        // a stale one is not dereferenced here.
        if (m_Materials[mode] != nullptr && InstanceIDToObjectThreadSafe(m_MaterialIDs[mode]) == m_Materials[mode])
            DestroySingleObject(m_Materials[mode]);
        m_Materials[mode] = nullptr;
        for (auto& entry : m_Patches[mode])
        {
            entry.second.inited = false;
            DestroyPatchMesh(entry.second.mesh);
        }
    }
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_Patches)
        cache.clear();
}

void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    const DetailDatabase& details = terrain->GetDetailDatabase();
    // erase returns the iterator after the removed entry, so the loop header leaves out the usual
    // increment to avoid skipping one.
    for (PatchCache& cache : m_Patches)
        for (auto it = cache.begin(); it != cache.end();)
            it = details.IsPatchDirty(it->second.x, it->second.z) ? cache.erase(it) : std::next(it);
}

// Builds the mesh on first use only: a later call with another density or lightmap index returns
// the mesh already built. The terrain must resolve and m_TerrainSize must be set, which Render
// sees to before calling. The returned reference stays valid while other patches are added, since
// map nodes don't move.
DetailPatchRender& DetailRenderer::GrabCachedPatch(int x, int z, int lightmapIndex, DetailRenderMode mode, float density)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    DetailDatabase& details = terrain->GetDetailDatabase();
    // Patches are numbered row by row: with 16 patches a side, x = 3 and z = 2 give key 35.
    DetailPatchRender& entry = m_Patches[mode][uint32_t(x + z * details.GetPatchCount())];
    if (!entry.inited)
    {
        entry.mesh = details.BuildMesh(x, z, m_TerrainSize, lightmapIndex, mode, density);
        entry.isMeshNull = entry.mesh == nullptr;
        entry.x = x;
        entry.z = z;
        // Set even when BuildMesh returned null, so a patch with nothing to draw in this mode
        // isn't rebuilt every frame.
        entry.inited = true;
    }
    entry.lastUsed = m_RenderCount;
    return entry;
}

void DetailRenderer::Render(Camera* camera, float viewDistance, int layer, float density, bool collectPatches)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (camera == nullptr || terrain == nullptr)
        return;
    density = std::clamp(density, 0.0f, 1.0f);
    DetailDatabase& details = terrain->GetDetailDatabase();
    if (IsWorldPlaying())
        if (const TimeManager* time = GetTimeManagerPtr())
            m_WindTime += time->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    ++m_RenderCount;
    m_TerrainSize = terrain->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P <= 0)
        return;
    // Comes before the atlas texture is read and the patch meshes are built, so that both follow
    // the current prototypes.
    details.UpdateDetailPrototypesIfDirty();
    static const PropertyName kMainTex("_MainTex");
    for (Velto::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(kMainTex))
            material->SetTexture(kMainTex, details.GetAtlasTexture());

    const Vector3f c = camera->GetPosition() - m_Position;
    // Adding 0.5 finds the nearest patch border, not the patch the camera stands in; the extra 1
    // in rx and rz leaves room for that. With P = 16, a width of 512 and c.x = 200, cx is
    // floor(6.75) = 6. A view distance of 100 gives rx = 4 + 1 = 5, so x runs from 1 to 11.
    const int cx = int(std::floor(float(P) * c.x / m_TerrainSize.x + 0.5f));
    const int cz = int(std::floor(float(P) * c.z / m_TerrainSize.z + 0.5f));
    const int rx = int(std::ceil(float(P) * viewDistance / m_TerrainSize.x)) + 1;
    const int rz = int(std::ceil(float(P) * viewDistance / m_TerrainSize.z)) + 1;
    const int minX = std::clamp(cx - rx, 0, P - 1), maxX = std::clamp(cx + rx, 0, P - 1);
    const int minZ = std::clamp(cz - rz, 0, P - 1), maxZ = std::clamp(cz + rz, 0, P - 1);

    Plane frustum[6];
    ExtractProjectionPlanes(camera->GetWorldToClipMatrix(), frustum);
    const Shader* billboardShader = m_Materials[0] != nullptr ? m_Materials[0]->GetShader() : nullptr;
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();
    const float sqrDistance = viewDistance * viewDistance;

    // When not collecting, every non-empty patch is built and kept, and the distance and frustum
    // tests decide only whether it is drawn.
    const int firstZ = collectPatches ? minZ : 0, lastZ = collectPatches ? maxZ : P - 1;
    const int firstX = collectPatches ? minX : 0, lastX = collectPatches ? maxX : P - 1;
    for (int z = firstZ; z <= lastZ; ++z)
        for (int x = firstX; x <= lastX; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = billboards ? 0 : 1; mode < 3; ++mode)
            {
                DetailPatchRender& entry = GrabCachedPatch(x, z, m_LightmapIndex, DetailRenderMode(mode), density);
                // The entry is grabbed before this test, so a patch beyond the window is still
                // built and cached; only the tests below are skipped.
                if (!collectPatches && (x > maxX || z > maxZ))
                {
                    entry.isCulledVisible = false;
                    continue;
                }
                entry.isCulledVisible = false;
                if (entry.mesh == nullptr)
                    continue;
                const AABB& bounds = entry.mesh->GetBounds();
                const AABB world(bounds.GetCenter() + m_Position, bounds.GetExtent());
                // The distance is measured in terrain space, where both c and the mesh bounds lie,
                // while the frustum planes need the box moved into world space. 0x3F has one bit
                // for each of the six planes.
                entry.isCulledVisible = TerrainRenderer::CalculateSqrDistance(c, bounds) <= sqrDistance &&
                                        IntersectAABBFrustum(world, frustum, 0x3F);
            }
        }

    // The camera's up in its own x-y plane and its right, for billboards.
    Transform& transform = camera->GetGameObject().GetTransform();
    // World up is taken into camera space, loses its depth part and is turned back, which leaves
    // the up direction as seen on screen. With the camera looking straight up or down nothing
    // remains, so up and right both become zero instead of a division by zero.
    Vector3f localUp = transform.InverseTransformDirection(Vector3f(0, 1, 0));
    localUp.z = 0.0f;
    const Vector3f up = NormalizeOrZero(transform.TransformDirection(localUp));
    const Vector3f back = transform.TransformDirection(Vector3f(0, 0, -1));
    const Vector3f right = NormalizeOrZero(Cross(back, up));
    static const PropertyName kMaxDistance("_maxDistanceSqr"), kCameraPosition("_CameraPosition"),
        kWave("_WaveAndDistance"), kTint("_WavingTint"), kRight("_CameraRight"), kUp("_CameraUp");
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = 0; mode < 3; ++mode)
    {
        // Each mode has its own block because the wave amount differs: vertex-lit details get 0
        // there.
        MaterialPropertyBlock block;
        block.AddPropertyFloat(kMaxDistance, sqrDistance);
        block.AddPropertyVector(kCameraPosition, Vector4f(c.x, c.y, c.z, 1.0f / sqrDistance));
        block.AddPropertyVector(kWave, Vector4f(m_WindTime, details.GetWavingGrassSpeed() * 0.4f,
                                                mode == kDetailRenderVertexLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f,
                                                sqrDistance));
        block.AddPropertyColor(kTint, details.GetWavingGrassTint());
        block.AddPropertyVector(kRight, Vector4f(right.x, right.y, right.z, 0.0f));
        block.AddPropertyVector(kUp, Vector4f(up.x, up.y, up.z, 0.0f));
        for (auto& entry : m_Patches[mode])
        {
            if (!entry.second.isCulledVisible || entry.second.mesh == nullptr)
                continue;
            IntermediateRenderer* renderer =
                AddMeshIntermediateRenderer(matrix, entry.second.mesh, PPtr<Velto::Material>(m_Materials[mode]), layer,
                                            false, true, 0, camera);
            renderer->GetPropertyBlock() = block;
            renderer->ComputeCustomPropertiesHash();
            renderer->SetLightmapIndexIntNoDirty(m_LightmapIndex);
        }
    }
    // Entries grabbed in this call carry the current m_RenderCount. Those with an older count,
    // such as patches the camera has moved away from, are erased, and their meshes go with them.
    if (collectPatches)
        for (PatchCache& cache : m_Patches)
            for (auto it = cache.begin(); it != cache.end();)
                it = it->second.lastUsed < m_RenderCount ? cache.erase(it) : std::next(it);
}
