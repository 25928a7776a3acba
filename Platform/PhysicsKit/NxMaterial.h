// Scene materials: friction and restitution with their combine modes, addressed by index.
#pragma once

#include "Platform/PhysicsKit/NxTypes.h"

class NxScene;

class NxMaterial
{
public:
    NxMaterialIndex getMaterialIndex() const { return m_Index; }
    void loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_Desc; }
    NxScene& getScene() const { return *m_Scene; }

    void setDynamicFriction(float v) { m_Desc.dynamicFriction = v; }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    void setStaticFriction(float v) { m_Desc.staticFriction = v; }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    void setRestitution(float v) { m_Desc.restitution = v; }
    float getRestitution() const { return m_Desc.restitution; }
    void setDynamicFrictionV(float v) { m_Desc.dynamicFrictionV = v; }
    void setStaticFrictionV(float v) { m_Desc.staticFrictionV = v; }
    void setDirOfAnisotropy(const NxVec3& d) { m_Desc.dirOfAnisotropy = d; }
    NxVec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void setFlags(NxU32 flags) { m_Desc.flags = flags; }
    NxU32 getFlags() const { return m_Desc.flags; }
    void setFrictionCombineMode(NxCombineMode m) { m_Desc.frictionCombineMode = m; }
    NxCombineMode getFrictionCombineMode() const { return m_Desc.frictionCombineMode; }
    void setRestitutionCombineMode(NxCombineMode m) { m_Desc.restitutionCombineMode = m; }
    NxCombineMode getRestitutionCombineMode() const { return m_Desc.restitutionCombineMode; }

    // The combined values two touching materials give; the larger combine mode of the two wins.
    static float Combine(float a, float b, NxCombineMode modeA, NxCombineMode modeB);

    void* userData = nullptr;

private:
    friend class NxScene;
    friend class NxPhysicsSDK;
    NxMaterial(NxScene* scene, NxMaterialIndex index, const NxMaterialDesc& desc);
    NxScene* m_Scene;
    NxMaterialIndex m_Index;
    NxMaterialDesc m_Desc;
};
