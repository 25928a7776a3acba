// PhysicMaterial: the friction and bounciness asset. Each owns one material of the active scene and hands
// its kit index to the shapes that use it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Platform/PhysicsKit/NxTypes.h"

class NxMaterial;

class PhysicMaterial : public NamedObject
{
public:
    typedef NamedObject Super;

    PhysicMaterial(ObjectMemLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kPhysicMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kPhysicMaterialClassID; }
    static void InitializeClass();

    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void UpdateFrictionDirection2();
    void CopyMaterialToDefault() const;

    // The kit description the stored values give (bounciness clamped to 0..1).
    NxMaterialDesc BuildDescription() const;
    // The index shapes use: -1 before the kit material exists, 0 when it could not be made.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    NxMaterial* GetKitMaterial() const { return m_Material; }

    // The scene rebuild: the description to keep, the old kit material released and forgotten ...
    NxMaterialDesc SaveAndReleaseKitMaterial();
    // ... and a new one made from the kept description (index 0 and a logged error when that fails).
    void RecreateKitMaterial(const NxMaterialDesc& desc);
    // The kit is going away: drop the material without touching the kit.
    void ForgetKitMaterial();

    float dynamicFriction;
    float staticFriction;
    float bounciness;
    int frictionCombine;
    int bounceCombine;
    Vector3f frictionDirection2;
    float dynamicFriction2;
    float staticFriction2;

private:
    NxMaterial* m_Material;
    int m_MaterialIndex;
};

void RegisterClass_PhysicMaterial();
