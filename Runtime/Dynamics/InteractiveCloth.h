// InteractiveCloth: a free cloth in the active scene, made from a mesh in world space: it falls,
// collides, holds pressure when closed, tears, and hangs from the colliders it is attached to.
#pragma once

#include <vector>

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"

namespace Velto
{
// One stored attachment, which InteractiveCloth::Create turns into a kit attachment once the cloth
// exists. Both options are off by default.
struct ClothAttachment
{
    // A reference that may fail to resolve; Create then skips the entry.
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the stored layout of an entry.
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

// The stored settings are the lasting state and the kit cloth may be absent. Setters store first
// and then update the cloth if there is one, while Create builds it from the stored values.
class InteractiveCloth : public Cloth
{
public:
    typedef Cloth Super;

    InteractiveCloth(ObjectMemLabel label, ObjectCreationMode mode);
    ~InteractiveCloth() override;
    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kInteractiveClothClassID; }
    int GetClassIDVirtualInternal() const override { return kInteractiveClothClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void FixedUpdate() override;
    void ProcessMeshForRenderer() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    // Changing the density of a live cloth rebuilds it.
    void SetDensity(float value);
    float GetDensity() const { return m_Density; }
    void SetPressure(float value);
    float GetPressure() const { return m_Pressure; }
    void SetCollisionResponse(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    // Rebuilds a live cloth when the value crosses zero in either direction; otherwise the factor
    // is updated in place.
    void SetTearFactor(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentResponse(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    // The list can be edited through this reference, but a live cloth takes up the changes at its
    // next Create.
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }

    void AttachToCollider(Collider* collider, bool tearable, bool twoWay);
    bool IsTorn() const { return m_Torn; }

private:
    void CheckTearing();

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    // This factor and m_TearFactor are stored as the excess over 1, so 0.5 reaches the kit as 1.5.
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    float m_TearFactor;
    std::vector<ClothAttachment> m_AttachedColliders;
    // Set by CheckTearing and cleared by Create; while it is set, SetPressure keeps the pressure
    // flag off.
    bool m_Torn = false;
    // Instance ID of the mesh given to the last Create, which AwakeFromLoad compares to decide on
    // a rebuild.
    int m_CreatedFromMesh = 0;
};
} // namespace Velto

void RegisterClass_InteractiveCloth();
