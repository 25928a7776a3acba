// Scene materials: friction and restitution with their combine modes, addressed by index.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/PhysicsKit/NxTypes.h"

class NxScene;

class NxMaterial
{
public:
    NxMaterialIndex getMaterialIndex() const { return m_Index; }
    void loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_Desc; }
    NxScene& getScene() const { return *m_Scene; }

    void setDynamicFriction(float v) { m_Desc.dynamicFriction = v; Changed(); }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    void setStaticFriction(float v) { m_Desc.staticFriction = v; Changed(); }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    void setRestitution(float v) { m_Desc.restitution = v; Changed(); }
    float getRestitution() const { return m_Desc.restitution; }
    void setDynamicFrictionV(float v) { m_Desc.dynamicFrictionV = v; Changed(); }
    void setStaticFrictionV(float v) { m_Desc.staticFrictionV = v; Changed(); }
    void setDirOfAnisotropy(const NxVec3& d) { m_Desc.dirOfAnisotropy = d; Changed(); }
    NxVec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void setFlags(NxU32 flags) { m_Desc.flags = flags; Changed(); }
    NxU32 getFlags() const { return m_Desc.flags; }
    void setFrictionCombineMode(NxCombineMode m) { m_Desc.frictionCombineMode = m; Changed(); }
    NxCombineMode getFrictionCombineMode() const { return m_Desc.frictionCombineMode; }
    void setRestitutionCombineMode(NxCombineMode m) { m_Desc.restitutionCombineMode = m; Changed(); }
    NxCombineMode getRestitutionCombineMode() const { return m_Desc.restitutionCombineMode; }

    // The combined values two touching materials give; the larger combine mode of the two wins.
    static float Combine(float a, float b, NxCombineMode modeA, NxCombineMode modeB);

    void* userData = nullptr;

    // Counts every change of any material's values and every material made or released, so that
    // combined values kept from earlier contacts are known to be current. Never 0 (and too wide
    // to wrap), so 0 stands for "nothing kept".
    static uint64_t ChangeCount() { return s_Changes.load(std::memory_order_relaxed); }
    static void Changed() { s_Changes.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_Changes{1};
    friend class NxScene;
    friend class NxPhysicsSDK;
    NxMaterial(NxScene* scene, NxMaterialIndex index, const NxMaterialDesc& desc);
    NxScene* m_Scene;
    NxMaterialIndex m_Index;
    NxMaterialDesc m_Desc;
};
