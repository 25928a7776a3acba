// LOD group manager: one selection record per LOD group and, per camera, which levels of each group draw
// and with what cross-fade. Entry 0 is reserved for nodes without a group. No stored class creates LOD
// groups on this platform, so normally only the reserved entry exists; code may add groups.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"

struct CullingParameters;
class BaseRenderer;

struct LODSelectionData
{
    enum
    {
        kMaximumLODLevels = 8
    };
    Vector3f worldReferencePoint;
    float maxDistanceSqr = 0.0f;
    float lodDistances[kMaximumLODLevels] = {};
    int32_t lodCount = 0;
    float fadeDistance = 0.0f;
    int32_t forceLODMask = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();

    // One byte mask and one fade per entry; entry 0 gets 0 and 0.
    void CalculateLODMasks(const CullingParameters& parameters, dynamic_array<uint8_t>& masks,
                           dynamic_array<float>& fades) const;

    // The new group's index (never 0).
    uint32_t AddLODGroup(const LODSelectionData& data);
    LODSelectionData& GetSelectionData(uint32_t index) { return m_SelectionData[index]; }
    size_t GetLODGroupCount() const { return m_SelectionData.size(); }
    // Drops every group but the reserved entry.
    void RemoveAllLODGroups();

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    dynamic_array<LODSelectionData> m_SelectionData;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
// Null before runtime initialisation created the manager.
LODGroupManager* GetLODGroupManagerPtr();
void InitializeLODGroupManager();
void CleanupLODGroupManager();

// A LOD group as the renderers see it: per level, the instance identifiers of its renderers.
class LODGroup
{
public:
    std::vector<std::vector<int>> levels;
    uint32_t managerIndex = 0;
    std::vector<BaseRenderer*> cachedRenderers;

    // Bit i set when the renderer is listed in level i (levels past 31 wrap); the group's manager index.
    void GetLODGroupIndexAndMask(int rendererInstanceID, uint32_t& index, uint32_t& mask) const;
    // Removes the first occurrence by moving the last entry into its place.
    void RemoveFromCachedRenderers(BaseRenderer* renderer);
};
