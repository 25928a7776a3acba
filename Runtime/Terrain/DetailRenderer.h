// DetailRenderer: the grass and detail objects of one terrain for one camera. It caches one mesh per patch and
// render mode, picks each frame the cached patches near enough and in view, and hands them to the camera as
// one-frame mesh renderers sharing per-frame properties (camera vectors, wave, tint, fade distance). It keeps
// either every patch or, when collecting, only the patches around the camera.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/DetailDatabase.h"

class Camera;
class Mesh;
class TerrainData;
namespace Velto
{
class Material;
}

struct DetailPatchRender
{
    DetailPatchRender() = default;
    ~DetailPatchRender();
    DetailPatchRender(const DetailPatchRender&) = delete;
    DetailPatchRender& operator=(const DetailPatchRender&) = delete;

    Mesh* mesh = nullptr;
    bool isCulledVisible = false;
    bool isMeshNull = false;
    bool inited = false;
    int lastUsed = 0;
    int x = 0, z = 0;
};

class DetailRenderer
{
public:
    typedef std::map<uint32_t, DetailPatchRender> PatchCache;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;
    // The missing-shader error is logged once a process; tests that look for it start it afresh.
    static void ResetMissingShaderReportForTests();

    void Render(Camera* camera, float viewDistance, int layer, float density, bool collectPatches);
    DetailPatchRender& GrabCachedPatch(int x, int z, int lightmapIndex, DetailRenderMode mode, float density);
    void Cleanup();
    void ReloadAllDetails();
    void ReloadDirtyDetails();

    void SetLightmapIndex(int index) { m_LightmapIndex = uint8_t(index); }
    const PatchCache& GetCache(int mode) const { return m_Patches[mode]; }
    Velto::Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    float GetWindTime() const { return m_WindTime; }
    int GetRenderCount() const { return m_RenderCount; }

private:
    Velto::Material* m_Materials[3] = {nullptr, nullptr, nullptr};
    int m_MaterialIDs[3] = {0, 0, 0};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    uint8_t m_LightmapIndex;
    PatchCache m_Patches[3];
    Vector3f m_Position;
    int m_RenderCount = 0;
    float m_WindTime = 0.0f;
};
