// TerrainInstance: the native state of one terrain in a scene: the asset it shows, its display settings,
// its four neighbours and one set of renderers (surface, trees, details) per camera that draws it. The
// script-side terrain component owns it and pushes its settings into it; the terrain manager culls it.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/TerrainData.h"

class Camera;
class DetailRenderer;
class TerrainRenderer;
class TreeRenderer;
struct TreeInstance;
namespace Velto
{
class Material;
}

enum TerrainRenderFlags
{
    kRenderHeightmap = 1,
    kRenderTrees = 2,
    kRenderDetails = 4,
    kRenderAll = 7,
};

class TerrainInstance
{
public:
    // One camera's renderers. The camera is held by its instance identifier and resolved at each cull, so
    // a destroyed camera leaves no dangling pointer; tree and detail renderers are null until their
    // renderers exist.
    struct Renderer
    {
        int cameraID = 0;
        TerrainRenderer* terrain = nullptr;
        TreeRenderer* trees = nullptr;
        DetailRenderer* details = nullptr;
        int lastUsedFrame = 0;
    };

    explicit TerrainInstance(Velto::GameObject* gameObject);
    ~TerrainInstance();
    TerrainInstance(const TerrainInstance&) = delete;
    TerrainInstance& operator=(const TerrainInstance&) = delete;

    void OnEnable();
    void OnDisable();
    Vector3f GetPosition() const;
    Velto::GameObject* GetGameObject() const { return m_GameObject; }
    int GetLayer() const;

    // The identifier neighbours know this terrain by: the owning component's (the script side sets it),
    // the game object's until then.
    int GetOwnerInstanceID() const;
    void SetOwnerInstanceID(int instanceID) { m_OwnerInstanceID = instanceID; }

    // ---- Renderer sets ----
    void Flush();
    void GarbageCollectRenderers();
    void FlushDirty();
    // The set of the render manager's current camera, made when missing; null when the camera does not see
    // the terrain's layer or the asset is gone.
    Renderer* GetRenderer();
    TerrainRenderer* GetTerrainRendererDontCreate();
    // The current camera's set, or null; makes none.
    Renderer* GetRendererDontCreate();
    const std::vector<Renderer>& GetRenderers() const { return m_Renderers; }

    // ---- Settings pushed by the script side ----
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetDetailObjectDensity(float density);
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Accepted and ignored: the reported size stays the construction value.
    void SetLightmapSize(int) {}
    int GetLightmapSize() const { return m_LightmapSize; }
    // Left, top, right, bottom; null clears a side.
    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    // The identifiers the sides were set to (0: none).
    int GetNeighborID(int side) const { return m_NeighborIDs[side]; }

    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void OnTerrainChanged(TerrainData::ChangedFlags flags);
    // Height under a world position relative to the terrain's origin (the terrain's y is not added).
    float SampleHeight(const Vector3f& worldPosition) const;

    // Plain settings.
    float m_HeightmapPixelError = 5.0f;
    int m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0f;
    float m_TreeDistance = 5000.0f;
    float m_TreeBillboardDistance = 50.0f;
    float m_TreeCrossFadeLength = 5.0f;
    int m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0f;
    bool m_CastShadows = true;
    bool m_DrawTreesAndFoliage = true;
    bool m_CollectDetailPatches = true;
    PPtr<Velto::Material> m_MaterialTemplate;
    int m_RenderFlags = kRenderAll;
    Vector3f m_CachedPosition = Vector3f(0.0f, 0.0f, 0.0f);

    int GetDirtyFlags() const { return m_DirtyFlags; }

private:
    void DestroyRendererSet(Renderer& set);

    PPtr<TerrainData> m_TerrainData;
    Velto::GameObject* m_GameObject;
    int m_LightmapIndex = -1;
    int m_LightmapSize = 1024;
    float m_DetailObjectDensity = 1.0f;
    int m_NeighborIDs[4] = {0, 0, 0, 0};
    int m_OwnerInstanceID = 0;
    int m_DirtyFlags = 0;
    std::vector<Renderer> m_Renderers;
};

// The frame counter the renderer sets age by (the time manager's; 0 without one).
int GetTerrainFrameCount();
