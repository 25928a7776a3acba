// PhysicMaterial: stored layout, the kit material it owns, and its part in the scene rebuild.
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxScene.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/NxWrapperUtility.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Keeps the stored friction and bounce values and mirrors them into one material of the active
// scene. Loading fills and repairs the fields, then AwakeFromLoad turns them into a kit
// description and updates the kit material, or creates it and records its index. For a scene
// rebuild, SaveAndReleaseKitMaterial must run while the old scene exists and RecreateKitMaterial
// once the new one does. The scene's default material at index 0 is a separate object that
// receives copies.
PhysicMaterial::PhysicMaterial(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), dynamicFriction(0.4f), staticFriction(0.4f), bounciness(0), frictionCombine(0),
      bounceCombine(0), frictionDirection2(0, 0, 0), dynamicFriction2(0), staticFriction2(0), m_Material(nullptr),
      m_MaterialIndex(-1)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // Does nothing when the kit material has already been released or forgotten.
    MainThreadCleanup();
}

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction", kDynamicsSimpleMeta);
    transfer.Transfer(staticFriction, "staticFriction", kDynamicsSimpleMeta);
    transfer.Transfer(bounciness, "bounciness", kDynamicsSimpleMeta);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
    if (transfer.IsReading())
    {
        // The fallbacks equal the constructor's defaults. Only reading repairs; writing stores the
        // fields as they are.
        RepairNonFinite(dynamicFriction, 0.4f, "PhysicMaterial", "dynamicFriction");
        RepairNonFinite(staticFriction, 0.4f, "PhysicMaterial", "staticFriction");
        RepairNonFinite(bounciness, 0, "PhysicMaterial", "bounciness");
        RepairNonFinite(dynamicFriction2, 0, "PhysicMaterial", "dynamicFriction2");
        RepairNonFinite(staticFriction2, 0, "PhysicMaterial", "staticFriction2");
        // One bad component discards the whole vector: (1, NaN, 0) becomes (0, 0, 0), which
        // UpdateFrictionDirection2 treats as no direction.
        if (!std::isfinite(frictionDirection2.x) || !std::isfinite(frictionDirection2.y) ||
            !std::isfinite(frictionDirection2.z))
        {
            ErrorString("PhysicMaterial: frictionDirection2 is not finite; using (0, 0, 0)");
            frictionDirection2 = Vector3f(0, 0, 0);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::InitializeClass()
{
    // Data stored under the name bouncyness is read into bounciness.
    RegisterAllowNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

NxMaterialDesc PhysicMaterial::BuildDescription() const
{
    NxMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    // Only the description is clamped: a stored 1.5 reaches the kit as 1 while the field stays
    // 1.5.
    desc.restitution = std::clamp(bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = dynamicFriction2;
    desc.staticFrictionV = staticFriction2;
    // A fixed axis with no flags means anisotropy is off here; UpdateFrictionDirection2 sets the
    // real direction and flag on the kit material afterwards.
    desc.dirOfAnisotropy = NxVec3(1, 0, 0);
    desc.flags = 0;
    // The stored integers are passed through by cast, so they must follow the numbering of
    // NxCombineMode.
    desc.frictionCombineMode = static_cast<NxCombineMode>(frictionCombine);
    desc.restitutionCombineMode = static_cast<NxCombineMode>(bounceCombine);
    return desc;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NxScene* scene = GetDynamicsScene();
    if (!scene)
        return;
    const NxMaterialDesc desc = BuildDescription();
    // Updating in place keeps the material index, so shapes that already use it need no change.
    if (m_Material)
        m_Material->loadFromDesc(desc);
    else
    {
        // A description the kit refuses (the kit reports why) leaves the shapes on the default material.
        m_Material = scene->createMaterial(desc);
        m_MaterialIndex = m_Material ? m_Material->getMaterialIndex() : 0;
    }
    // Must follow the load or creation above, because the description carries the placeholder axis
    // and zero flags.
    UpdateFrictionDirection2();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Index 0 holds a copy of this material, so each change has to be copied again, and only after
    // the friction direction is set.
    if (manager && manager->GetCachedDefaultMaterial() == this)
        CopyMaterialToDefault();
}

void PhysicMaterial::UpdateFrictionDirection2()
{
    if (!m_Material)
        return;
    const float length = Magnitude(frictionDirection2);
    // Short vectors switch anisotropy off, which also avoids dividing by zero. (0, 0, 2) has
    // length 2 and gives the unit direction (0, 0, 1), while (0.05, 0, 0) counts as none.
    if (length < 0.1f)
    {
        m_Material->setDirOfAnisotropy(NxVec3(0, 0, 0));
        m_Material->setFlags(m_Material->getFlags() & ~NxU32(NX_MF_ANISOTROPIC));
    }
    else
    {
        m_Material->setDirOfAnisotropy(Vec3ToNx(frictionDirection2 / length));
        // Only the anisotropic bit changes; the material's other flags are kept.
        m_Material->setFlags(m_Material->getFlags() | NX_MF_ANISOTROPIC);
    }
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    NxScene* scene = GetDynamicsScene();
    if (!m_Material || !scene)
        return;
    NxMaterialDesc desc;
    // Read back from the kit material and not from BuildDescription, so the friction direction and
    // its flag are copied too.
    m_Material->saveToDesc(desc);
    if (NxMaterial* defaultMaterial = scene->getMaterialFromIndex(0))
        defaultMaterial->loadFromDesc(desc);
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    // Only the stored fields change here; the kit material follows at the next AwakeFromLoad.
    dynamicFriction = 0.4f;
    staticFriction = 0.4f;
    bounciness = 0;
    frictionCombine = 0;
    bounceCombine = 0;
    frictionDirection2 = Vector3f(0, 0, 0);
    dynamicFriction2 = 0;
    staticFriction2 = 0;
}

bool PhysicMaterial::MainThreadCleanup()
{
    if (m_Material)
    {
        // Without a scene there is nothing to release the material from, so the pointer is just
        // dropped.
        if (NxScene* scene = GetDynamicsScene())
            scene->releaseMaterial(*m_Material);
        m_Material = nullptr;
    }
    return true;
}

NxMaterialDesc PhysicMaterial::SaveAndReleaseKitMaterial()
{
    // The stored values serve when there is no kit material; otherwise the kit's own state
    // replaces them. It has to be read before the clean-up releases the material.
    NxMaterialDesc desc = BuildDescription();
    if (m_Material)
        m_Material->saveToDesc(desc);
    MainThreadCleanup();
    return desc;
}

void PhysicMaterial::RecreateKitMaterial(const NxMaterialDesc& desc)
{
    NxScene* scene = GetDynamicsScene();
    m_Material = scene ? scene->createMaterial(desc) : nullptr;
    // The new scene hands out its own index, so the one from the old scene must not be reused.
    if (m_Material)
        m_MaterialIndex = m_Material->getMaterialIndex();
    else
    {
        ErrorString(std::string("Invalid physics material ") + GetName());
        m_MaterialIndex = 0;
    }
}

void PhysicMaterial::ForgetKitMaterial()
{
    // Unlike MainThreadCleanup this makes no kit call, and it also puts the index back to -1.
    m_Material = nullptr;
    m_MaterialIndex = -1;
}

void RegisterClass_PhysicMaterial()
{
    RegisterInitializeClassCallback(kPhysicMaterialClassID, &RegisterClassWithSuper<PhysicMaterial>,
                                    &PhysicMaterial::InitializeClass, nullptr, nullptr);
}
