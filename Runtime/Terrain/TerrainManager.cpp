// TerrainManager: registration, the terrain list, the per-camera cull and the forwards for the collider and
// the navigation height query.
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"

namespace
{
// Created and deleted through the class callbacks of TerrainData; null outside that span, so
// callers of GetTerrainManager must expect null.
TerrainManager* s_TerrainManager = nullptr;

// The cut-off below which trees and details are not drawn, compared in double precision.
bool DrawsAtDistance(float distance)
{
    // The precision matters at the limit: 0.001f widened to double is slightly more than 0.001 and
    // still draws, while a comparison in float would reject it.
    return double(distance) > 0.001;
}
} // namespace

TerrainManager* GetTerrainManager()
{
    return s_TerrainManager;
}

void TerrainManager::InitializeClass()
{
    // A repeated call keeps the existing manager and its list of terrains.
    if (s_TerrainManager != nullptr)
        return;
    s_TerrainManager = new TerrainManager();
    SetITerrainManager(s_TerrainManager);
}

void TerrainManager::CleanupClass()
{
    // The shared interface pointer is cleared only if it still refers to this manager, and before
    // the delete so that it does not dangle. Calling this without a manager does nothing harmful,
    // since deleting null is allowed.
    if (GetITerrainManager() == s_TerrainManager)
        SetITerrainManager(nullptr);
    delete s_TerrainManager;
    s_TerrainManager = nullptr;
}

// ---- Forwards -------------------------------------------------------------------------------------------

NxHeightField* TerrainManager::Heightmap_GetNxHeightField(Heightmap& heightmap)
{
    return heightmap.GetNxHeightField();
}

int TerrainManager::Heightmap_GetMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetMaterialIndex();
}

Vector3f TerrainManager::Heightmap_GetSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Answers in world space: the terrain's y is added, which TerrainInstance::SampleHeight leaves
// out. On failure the height argument is left as the caller set it.
bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition,
                                           const Vector3f& worldPosition, float& height)
{
    // The type test guards the cast below; any object that is not terrain data, or null, gives
    // false.
    if (object == nullptr || !object->IsDerivedFrom(kTerrainDataClassID))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // With an origin at x = 100 and a width of 200, x = 300 gives exactly 1 and passes, while 301
    // gives 1.005 and fails. A zero width gives infinity or NaN, which fail too.
    const float u = (worldPosition.x - terrainPosition.x) / size.x;
    const float v = (worldPosition.z - terrainPosition.z) / size.z;
    // The far edge (fraction 1) is still on the terrain; NaN fails too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

// ---- The terrain list -----------------------------------------------------------------------------------

void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    if (terrain == nullptr)
        return;
    // A terrain already in the list is not added twice, but it still becomes the active one.
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_ActiveTerrains.erase(std::remove(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain),
                           m_ActiveTerrains.end());
    // The culled list outlives the cull that filled it and holds raw pointers, so the terrain must
    // leave it as well. Call this before deleting a terrain.
    m_CulledTerrains.erase(std::remove(m_CulledTerrains.begin(), m_CulledTerrains.end(), terrain),
                           m_CulledTerrains.end());
    // No other terrain is chosen in its place; the active terrain stays null until the next
    // AddTerrainAndSetActive.
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

TerrainInstance* TerrainManager::FindByOwnerInstanceID(int instanceID) const
{
    // 0 marks an empty neighbour side and is also what a terrain without any identity reports, so
    // matching it would link unrelated terrains.
    if (instanceID == 0)
        return nullptr;
    for (TerrainInstance* terrain : m_ActiveTerrains)
        if (terrain->GetOwnerInstanceID() == instanceID)
            return terrain;
    return nullptr;
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    // Reaches the surface renderers of every camera's set, not just the current camera's;
    // ReloadTerrainsToGfxDevice walks the same sets.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (const TerrainInstance::Renderer& set : terrain->GetRenderers())
            set.terrain->UnloadVBOFromGfxDevice();
}

void TerrainManager::ReloadTerrainsToGfxDevice()
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (const TerrainInstance::Renderer& set : terrain->GetRenderers())
            set.terrain->ReloadVBOToGfxDevice();
}

void TerrainManager::CollectTreeRenderers(TerrainSceneNodes& sceneNodes, TerrainBoundingBoxes& boundingBoxes)
{
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        // The same conditions decide whether CullAllTerrains draws trees, so what is collected
        // here matches what is drawn.
        if ((terrain->m_RenderFlags & kRenderTrees) == 0 || !terrain->m_DrawTreesAndFoliage ||
            !DrawsAtDistance(terrain->m_TreeDistance))
            continue;
        // May create the set, and depends on the current camera; a terrain on a layer that camera
        // does not see adds nothing.
        if (TerrainInstance::Renderer* set = terrain->GetRenderer())
            set->trees->CollectTreeRenderers(sceneNodes, boundingBoxes);
    }
}

// ---- The per-camera cull --------------------------------------------------------------------------------

TerrainRenderer* TerrainManager::NeighborRenderer(TerrainInstance& terrain, int side, const TerrainRenderer& own)
{
    // The search covers all active terrains, not just the culled ones. A neighbour without a set
    // for the current camera counts as absent, since none is made here.
    TerrainInstance* neighbor = FindByOwnerInstanceID(terrain.GetNeighborID(side));
    if (neighbor == nullptr || (neighbor->m_RenderFlags & kRenderHeightmap) == 0)
        return nullptr;
    TerrainRenderer* renderer = neighbor->GetTerrainRendererDontCreate();
    // Lookups across terrains of different level counts would mix patch sizes; such a neighbour is absent.
    if (renderer == nullptr || renderer->GetLevels() != own.GetLevels())
        return nullptr;
    return renderer;
}

// Draws the terrains for the current camera in separate passes over the list. The first prepares
// the renderers and runs step 1, the second links neighbours, the third runs step 2 and the last
// submits surface, details and trees. Merging passes would let a terrain read a neighbour that has
// not reached the same stage.
void TerrainManager::CullAllTerrains(int cullingMask)
{
    // Cleared before the camera test, so a call without a camera leaves no terrains from the
    // previous cull in the list.
    m_CulledTerrains.clear();
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr)
        return;
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        if ((cullingMask & (1 << terrain->GetLayer())) == 0)
            continue;
        // Added before it is known whether a renderer set exists, which is why the later passes
        // test for null again.
        m_CulledTerrains.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        // The cached position belongs to the terrain, not to a camera: the first camera culled
        // after a move flushes the sets of all cameras, and the others rebuild theirs at their own
        // cull.
        if (position != terrain->m_CachedPosition)
        {
            terrain->m_CachedPosition = position;
            terrain->Flush();
        }
        // Collection goes first so that FlushDirty spends no reloads on sets about to be deleted.
        // Both come before GetRenderer because they work on existing sets, and collecting later
        // could move the set it returned.
        terrain->GarbageCollectRenderers();
        terrain->FlushDirty();
        TerrainInstance::Renderer* set = terrain->GetRenderer();
        if (set == nullptr)
            continue;
        // Brings the basemap up to date before the steps that draw the surface.
        if (TerrainData* data = terrain->GetTerrainData().Resolve())
            data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (terrain->m_RenderFlags & kRenderHeightmap)
        {
            // Applies only when the heightmap is the sole flag: flags of 1 use the largest float,
            // while the default of 7 uses the terrain's own basemap distance.
            const float basemapDistance = terrain->m_RenderFlags == kRenderHeightmap
                                              ? std::numeric_limits<float>::max()
                                              : terrain->m_BasemapDistance;
            set->terrain->RenderStep1(*camera, terrain->m_HeightmapMaximumLOD, terrain->m_HeightmapPixelError,
                                      basemapDistance);
        }
    }

    // Every terrain's levels are chosen before transitions look across borders.
    for (TerrainInstance* terrain : m_CulledTerrains)
    {
        // Looked up again instead of kept from the first pass, as the set pointers lie in a vector
        // that can change.
        TerrainRenderer* own = (terrain->m_RenderFlags & kRenderHeightmap) ? terrain->GetTerrainRendererDontCreate()
                                                                           : nullptr;
        if (own != nullptr)
            own->SetNeighbors(NeighborRenderer(*terrain, TerrainRenderer::kLeft, *own),
                              NeighborRenderer(*terrain, TerrainRenderer::kTop, *own),
                              NeighborRenderer(*terrain, TerrainRenderer::kRight, *own),
                              NeighborRenderer(*terrain, TerrainRenderer::kBottom, *own));
    }
    // A loop of its own, so step 2 starts only after every culled terrain with a renderer has had
    // its neighbours set.
    for (TerrainInstance* terrain : m_CulledTerrains)
        if (terrain->m_RenderFlags & kRenderHeightmap)
            if (TerrainRenderer* own = terrain->GetTerrainRendererDontCreate())
                own->RenderStep2();

    for (TerrainInstance* terrain : m_CulledTerrains)
    {
        TerrainInstance::Renderer* set = terrain->GetRendererDontCreate();
        if (set == nullptr)
            continue;
        const int layer = terrain->GetLayer();
        std::vector<Light*> lights;
        // Directional lights are fetched per terrain because they depend on its layer; without a
        // light manager the list stays empty and the trees are still drawn.
        if (LightManager* manager = GetLightManagerPtr())
            lights = manager->GetLights(kLightDirectional, layer);
        if (terrain->m_RenderFlags & kRenderHeightmap)
            set->terrain->RenderStep3(*camera, layer, terrain->m_CastShadows, terrain->m_MaterialTemplate.Resolve());
        // Details need their render flag, the shared switch for trees and foliage, and a distance
        // above the cut-off. The trees below follow the same pattern with their own flag and
        // distance, so either can be turned off alone.
        if ((terrain->m_RenderFlags & kRenderDetails) && terrain->m_DrawTreesAndFoliage &&
            DrawsAtDistance(terrain->m_DetailObjectDistance))
            set->details->Render(camera, terrain->m_DetailObjectDistance, layer, terrain->GetDetailObjectDensity(),
                                 terrain->m_CollectDetailPatches);
        if ((terrain->m_RenderFlags & kRenderTrees) && terrain->m_DrawTreesAndFoliage &&
            DrawsAtDistance(terrain->m_TreeDistance))
            set->trees->Render(*camera, lights, terrain->m_TreeBillboardDistance, terrain->m_TreeDistance,
                               terrain->m_TreeCrossFadeLength, terrain->m_TreeMaximumFullLODCount, layer);
    }
}
