// TerrainInstance: renderer-set upkeep (per camera, collection, dirty flags), settings that reach the
// renderers, tree edits and height samples.
#include "Runtime/Terrain/TerrainInstance.h"

#include <algorithm>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// Sets older than this many frames are dropped at the terrain's next cull.
const unsigned kRendererSetLifetime = 100;
} // namespace

// Without a time manager the count stays 0, so renderer sets do not age.
int GetTerrainFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

TerrainInstance::TerrainInstance(Velto::GameObject* gameObject) : m_GameObject(gameObject) {}

TerrainInstance::~TerrainInstance()
{
    Flush();
}

// SetNeighbors stores this value and TerrainManager::FindByOwnerInstanceID compares against it, so
// a later change of the owner identifier breaks links made before it. 0 means the terrain has no
// identity and cannot be found.
int TerrainInstance::GetOwnerInstanceID() const
{
    if (m_OwnerInstanceID != 0)
        return m_OwnerInstanceID;
    return m_GameObject != nullptr ? m_GameObject->GetInstanceID() : 0;
}

int TerrainInstance::GetLayer() const
{
    return m_GameObject != nullptr ? int(m_GameObject->GetLayer()) : 0;
}

void TerrainInstance::OnEnable()
{
    // Registering the game object makes UpdateUsers send it the asset's change messages; OnDisable
    // takes it out again. Both act on the asset held at the moment of the call.
    if (TerrainData* terrain = m_TerrainData.Resolve())
        terrain->AddUser(m_GameObject);
}

void TerrainInstance::OnDisable()
{
    if (TerrainData* terrain = m_TerrainData.Resolve())
        terrain->RemoveUser(m_GameObject);
}

// Falls back to the origin when there is no game object or it has no transform.
Vector3f TerrainInstance::GetPosition() const
{
    if (m_GameObject == nullptr || m_GameObject->QueryComponentTransform() == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return m_GameObject->GetTransform().GetPosition();
}

// ---- Renderer sets --------------------------------------------------------------------------------------

void TerrainInstance::DestroyRendererSet(Renderer& set)
{
    // The set holds raw pointers and has no destructor, so dropping one from the vector without
    // coming through here leaks its three renderers.
    delete set.trees;
    set.trees = nullptr;
    delete set.terrain;
    set.terrain = nullptr;
    delete set.details;
    set.details = nullptr;
}

// Deletes the sets of all cameras, not just the current one; GetRenderer makes them again on
// demand. Any Renderer pointer obtained earlier is invalid afterwards.
void TerrainInstance::Flush()
{
    for (Renderer& set : m_Renderers)
        DestroyRendererSet(set);
    m_Renderers.clear();
}

void TerrainInstance::GarbageCollectRenderers()
{
    const unsigned frame = unsigned(GetTerrainFrameCount());
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        Renderer& set = m_Renderers[i];
        const bool cameraGone = set.cameraID == 0 || InstanceIDToObjectThreadSafe(set.cameraID) == nullptr;
        // Unsigned subtraction gives the age. A set last used in frame 50 is kept in frame 150
        // (age 100) and dropped in 151. If the counter has gone back, say from 500 to 3, the
        // difference wraps to a huge value and the set is dropped.
        if (cameraGone || frame - unsigned(set.lastUsedFrame) > kRendererSetLifetime)
        {
            DestroyRendererSet(set);
            continue;
        }
        // Survivors slide down over dropped slots. The copy shares its renderers with the old
        // slot, so the leftover tail must be cut by the resize without being destroyed.
        m_Renderers[kept++] = set;
    }
    m_Renderers.resize(kept);
}

// Applies the changes OnTerrainChanged collected, at the next cull rather than on arrival, so
// several edits in between cost one reload. A height change reloads trees, details and surface; a
// tree change reloads only the trees; a delayed height change refreshes only the surface's
// precomputed error.
void TerrainInstance::FlushDirty()
{
    if (m_DirtyFlags & TerrainData::kDelayedHeightmapUpdate)
        for (Renderer& set : m_Renderers)
            set.terrain->ReloadPrecomputedError();
    if (m_DirtyFlags & (TerrainData::kHeightmap | TerrainData::kTreeInstances))
        for (Renderer& set : m_Renderers)
            set.trees->ReloadTrees();
    if (m_DirtyFlags & TerrainData::kHeightmap)
        for (Renderer& set : m_Renderers)
        {
            set.details->ReloadAllDetails();
            set.terrain->ReloadAll();
        }
    m_DirtyFlags = 0;
}

// The returned pointer points into m_Renderers, so it is good only until a set is added or the
// sets are flushed or collected. A hit also renews the set's age, which keeps
// GarbageCollectRenderers from dropping it.
TerrainInstance::Renderer* TerrainInstance::GetRenderer()
{
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr || (camera->GetCullingMask() & (1u << uint32_t(GetLayer()))) == 0)
        return nullptr;
    const int frame = GetTerrainFrameCount();
    const int cameraID = camera->GetInstanceID();
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        Renderer& set = m_Renderers[i];
        if (set.cameraID != cameraID)
            continue;
        if (set.terrain->GetTerrainData() != nullptr)
        {
            set.lastUsedFrame = frame;
            return &set;
        }
        // The asset behind this set is gone. Flushing empties the vector being walked, so the loop
        // must end here; a new set follows if m_TerrainData now resolves.
        Flush();
        break;
    }
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return nullptr;
    Renderer set;
    set.cameraID = cameraID;
    // The renderers receive the position when they are constructed, which is why CullAllTerrains
    // flushes the sets after the terrain has moved.
    set.terrain = new TerrainRenderer(GetOwnerInstanceID(), m_TerrainData, GetPosition(), m_LightmapIndex);
    set.trees = new TreeRenderer(terrain->GetTreeDatabase(), GetPosition(), m_LightmapIndex);
    set.details = new DetailRenderer(m_TerrainData, GetPosition(), m_LightmapIndex);
    set.lastUsedFrame = frame;
    m_Renderers.push_back(set);
    return &m_Renderers.back();
}

TerrainRenderer* TerrainInstance::GetTerrainRendererDontCreate()
{
    Renderer* set = GetRendererDontCreate();
    return set != nullptr ? set->terrain : nullptr;
}

TerrainInstance::Renderer* TerrainInstance::GetRendererDontCreate()
{
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr || (camera->GetCullingMask() & (1u << uint32_t(GetLayer()))) == 0)
        return nullptr;
    const int cameraID = camera->GetInstanceID();
    for (Renderer& set : m_Renderers)
        if (set.cameraID == cameraID)
        {
            // Same stale-asset test as in GetRenderer, but here the sets are flushed and the
            // caller gets null instead of a new set.
            if (set.terrain->GetTerrainData() != nullptr)
            {
                set.lastUsedFrame = GetTerrainFrameCount();
                return &set;
            }
            Flush();
            return nullptr;
        }
    return nullptr;
}

// ---- Settings -------------------------------------------------------------------------------------------

void TerrainInstance::SetLightmapIndex(int index)
{
    // Stored for sets made later, which get it through their constructors; existing sets are told
    // directly.
    m_LightmapIndex = index;
    for (Renderer& set : m_Renderers)
    {
        set.terrain->SetLightmapIndex(index);
        set.trees->SetLightmapIndex(index);
        set.details->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    // Clamping comes before the comparison, so setting 1.5 while the density is 1 changes nothing
    // and reloads no details.
    density = std::clamp(density, 0.0f, 1.0f);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    for (Renderer& set : m_Renderers)
        set.details->ReloadAllDetails();
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    TerrainInstance* sides[4] = {left, top, right, bottom};
    // Identifiers instead of pointers mean a removed neighbour is simply not found at the next
    // cull.
    for (int i = 0; i < 4; ++i)
        m_NeighborIDs[i] = sides[i] != nullptr ? sides[i]->GetOwnerInstanceID() : 0;
}

// ---- Changes --------------------------------------------------------------------------------------------

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    std::vector<int> changed;
    terrain->GetHeightmap().RecomputeInvalidPatches(changed);
    // With no patch recomputed, the costly tree and renderer reloads are skipped.
    if (changed.empty())
        return;
    terrain->GetTreeDatabase().RecalculateTreePositions();
    for (Renderer& set : m_Renderers)
    {
        set.terrain->ReloadPrecomputedError();
        set.terrain->ReloadBounds();
        set.details->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    TreeDatabase& database = terrain->GetTreeDatabase();
    // Must be read before AddTree, which would make the list non-empty in any case.
    const bool hadTrees = !database.GetInstances().empty();
    if (!database.AddTree(tree) || m_Renderers.empty())
        return;
    for (Renderer& set : m_Renderers)
    {
        if (hadTrees)
        {
            // Relies on AddTree having put the new tree at the end of the list.
            set.trees->InjectTree(database.GetInstances().back());
            continue;
        }
        // For the first tree the renderer is built anew from the database instead of having the
        // tree injected.
        delete set.trees;
        set.trees = new TreeRenderer(database, GetPosition(), m_LightmapIndex);
    }
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    // Zero means no tree matched, so the renderers are left alone.
    if (terrain->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    for (Renderer& set : m_Renderers)
        set.trees->RemoveTrees(Vector3f(position.x, position.y, 0.0f), radius, prototypeIndex);
}

// Splits work into now and later. Flags 17 (heightmap plus dirty details) reload the dirty details
// at once and leave the heightmap part to FlushDirty. A full flush returns without recording its
// flags, as sets built afterwards start from current data.
void TerrainInstance::OnTerrainChanged(TerrainData::ChangedFlags flags)
{
    if (flags & TerrainData::kRemoveDirtyDetailsImmediately)
        for (Renderer& set : m_Renderers)
            set.details->ReloadDirtyDetails();
    if (flags & TerrainData::kFlushEverythingImmediately)
    {
        Flush();
        return;
    }
    m_DirtyFlags |= int(flags);
}

float TerrainInstance::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return 0.0f;
    const Heightmap& heightmap = terrain->GetHeightmap();
    const Vector3f p = GetPosition();
    const Vector3f size = heightmap.GetSize();
    // Turns the world position into fractions of the terrain: with the origin at x = 100 and a
    // width of 200, x = 150 gives 0.25. Positions outside the terrain are not rejected here,
    // unlike in TerrainManager::GetInterpolatedHeight.
    return heightmap.GetInterpolatedHeight((worldPosition.x - p.x) / size.x, (worldPosition.z - p.z) / size.z);
}
