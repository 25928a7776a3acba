// LOD selection per camera: the relative distance of each group's reference point picks the first level
// whose switch distance it has not reached, cross-fading with the next level inside the fade band.
#include "Runtime/Camera/LODGroupManager.h"

#include <cmath>

#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
// Turns each registered LOD group into a byte mask of levels to draw and a cross-fade weight, for
// one camera at a time. CalculateLODMasks scales distance by field of view (or orthographic size)
// and LOD bias, then SelectLevel walks the group's switch distances. Results are indexed like the
// manager's records, so the index from AddLODGroup also finds the group's mask and fade. One
// shared manager is created by the runtime callback or on first use.
LODGroupManager* s_LODGroupManager = nullptr;
RegisterRuntimeInitializeAndCleanup s_LODGroupManagerCallbacks(&InitializeLODGroupManager, &CleanupLODGroupManager, 0);

// The first matching level wins, so switch distances need to ascend. If none matches, the mask
// stays 0 and no level is selected.
void SelectLevel(const LODSelectionData& group, float distance, int first, uint32_t startBit, uint8_t& mask,
                 float& fade, bool perspective)
{
    mask = 0;
    fade = 0.0f;
    uint32_t bit = startBit;
    for (int i = first; i < group.lodCount && i < LODSelectionData::kMaximumLODLevels; ++i, bit <<= 1)
    {
        const float d = group.lodDistances[i];
        // Perspective compares squared relative distances; orthographic the fudge itself.
        const bool chosen = perspective ? distance < d * d : d > distance;
        if (!chosen)
            continue;
        // With d = 10, a fade distance of 2 and a squared distance of 81, remaining is 10 - 9 = 1,
        // so fade is 0.5 and the bits of this level and the next are set. At level 7 the shifted
        // bit falls outside the byte.
        const float remaining = d - (perspective ? std::sqrt(distance) : distance);
        if (group.fadeDistance != 0.0f && remaining < group.fadeDistance)
        {
            mask = uint8_t(bit | (bit << 1));
            fade = remaining / group.fadeDistance;
        }
        else
        {
            mask = uint8_t(bit);
            fade = 1.0f;
        }
        return;
    }
}
} // namespace

LODGroupManager::LODGroupManager() : m_SelectionData(kMemDynamicArray)
{
    m_SelectionData.push_back(LODSelectionData());
}

uint32_t LODGroupManager::AddLODGroup(const LODSelectionData& data)
{
    m_SelectionData.push_back(data);
    return uint32_t(m_SelectionData.size() - 1);
}

void LODGroupManager::RemoveAllLODGroups()
{
    // Indices start at 1 again afterwards, so those handed out earlier no longer identify their
    // groups.
    m_SelectionData.resize_uninitialized(1);
}

void LODGroupManager::CalculateLODMasks(const CullingParameters& parameters, dynamic_array<uint8_t>& masks,
                                        dynamic_array<float>& fades) const
{
    const size_t count = m_SelectionData.size();
    masks.resize_uninitialized(count);
    fades.resize_uninitialized(count);
    const float pi = 3.1415927f;
    const float s = parameters.isOrthographic ? parameters.orthoSize
                                              : std::tan(parameters.lodFieldOfView / 360.0f * 2.0f * pi * 0.5f);
    // A 60 degree view at bias 1 gives 2 * tan(30°) = 1.155, so a group 10 units away counts as
    // 11.5. Bias 2 halves that.
    const float fudge = 2.0f * s / m_LODBias;
    masks[0] = 0;
    fades[0] = 0.0f;
    const int first = m_MaximumLODLevel;
    const uint32_t startBit = (first >= 0 && first < 32) ? 1u << uint32_t(first) : 0u;
    for (size_t g = 1; g < count; ++g)
    {
        const LODSelectionData& group = m_SelectionData[g];
        if (group.forceLODMask != 0)
        {
            masks[g] = uint8_t(group.forceLODMask & 0xFF);
            fades[g] = 1.0f;
            continue;
        }
        if (parameters.isOrthographic)
        {
            SelectLevel(group, fudge, first, startBit, masks[g], fades[g], false);
            continue;
        }
        // r stays squared, so maxDistanceSqr is compared in scaled units, not plain world
        // distance.
        const float r = fudge * fudge * SqrMagnitude(group.worldReferencePoint - parameters.lodPosition);
        if (r > group.maxDistanceSqr)
        {
            masks[g] = 0;
            fades[g] = 0.0f;
            continue;
        }
        SelectLevel(group, r, first, startBit, masks[g], fades[g], true);
    }
}

LODGroupManager& GetLODGroupManager()
{
    if (s_LODGroupManager == nullptr)
        InitializeLODGroupManager();
    return *s_LODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_LODGroupManager;
}

void InitializeLODGroupManager()
{
    // The null test lets the callback and first use come in either order.
    if (s_LODGroupManager == nullptr)
        s_LODGroupManager = new LODGroupManager();
}

void CleanupLODGroupManager()
{
    delete s_LODGroupManager;
    s_LODGroupManager = nullptr;
}

void LODGroup::GetLODGroupIndexAndMask(int rendererInstanceID, uint32_t& index, uint32_t& mask) const
{
    mask = 0;
    // A renderer in levels 0 and 2 yields mask 5.
    for (size_t level = 0; level < levels.size(); ++level)
        for (int id : levels[level])
            if (id == rendererInstanceID)
                mask |= 1u << (uint32_t(level) & 31u);
    index = managerIndex;
}

void LODGroup::RemoveFromCachedRenderers(BaseRenderer* renderer)
{
    for (size_t i = 0; i < cachedRenderers.size(); ++i)
        if (cachedRenderers[i] == renderer)
        {
            cachedRenderers[i] = cachedRenderers.back();
            cachedRenderers.pop_back();
            return;
        }
}
