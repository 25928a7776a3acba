// InteractiveCloth: creation in the active scene, its own validated settings, tearing (which ends
// pressure), pausing as sleep plus static mode without collisions, and attachments to colliders.
#include "Runtime/Dynamics/InteractiveCloth.h"

#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Changes one flag and writes the others back as they were. The cloth must not be null; callers
// check m_Cloth first.
void SetFlag(NxCloth* cloth, NxU32 bit, bool on)
{
    const NxU32 flags = cloth->getFlags();
    cloth->setFlags(on ? (flags | bit) : (flags & ~bit));
}
} // namespace

namespace Velto
{
// Reset repeats these defaults, so a changed default has to be changed in both places.
InteractiveCloth::InteractiveCloth(ObjectMemLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_Friction = 0.5f;
    m_Density = 1;
    m_Pressure = 0;
    m_CollisionResponse = 0;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0;
}

InteractiveCloth::~InteractiveCloth()
{
    // Both calls run while this class's own members still exist, before the base destructor
    // starts.
    RemoveFromManager();
    Cleanup();
}

template<class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Mesh = PPtr<Mesh>();
    m_Friction = 0.5f;
    m_Density = 1;
    m_Pressure = 0;
    m_CollisionResponse = 0;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0;
    m_AttachedColliders.clear();
}

void InteractiveCloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // A live cloth is rebuilt here if the loaded mesh differs from the one it was made from. This
    // comes before the setters, so that they act on the new cloth.
    if (m_Cloth && m_Mesh.GetInstanceID() != m_CreatedFromMesh)
        Create();
    // The stored values go through the setters, which clamp what loading brought in.
    SetFriction(m_Friction);
    SetPressure(m_Pressure);
    SetCollisionResponse(m_CollisionResponse);
    SetAttachmentTearFactor(m_AttachmentTearFactor);
    SetAttachmentResponse(m_AttachmentResponse);
    SetTearFactor(m_TearFactor);
    SetDensity(m_Density);
    Super::AwakeFromLoad(mode);
}

// Releases the old cloth first, so every early return below leaves the component without one. All
// settings are read from the stored fields, which makes Create the way to apply changes a live
// cloth cannot take.
void InteractiveCloth::Create()
{
    Cleanup();
    m_CreatedFromMesh = m_Mesh.GetInstanceID();
    NxScene* scene = GetDynamicsScene();
    if (!GetMesh() || !scene)
        return;
    // A rebuilt cloth starts whole, so pressure may act again even if the previous cloth had torn.
    m_Torn = false;
    // The last argument depends on whether the cloth can tear and is settled at creation, so
    // switching tearing on or off needs a new Create.
    if (!SetupMeshData(true, 0, m_TearFactor > 0 ? 2 : 1))
        return;
    NxClothDesc desc;
    NxClothMesh* mesh = SetupClothDesc(desc, true);
    if (!mesh)
        return;
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    // The kit's factor is the stored one plus 1: a stored 0.5 is passed as 1.5. A stored 0 means
    // the cloth cannot tear, and the description keeps its default.
    if (m_TearFactor > 0)
        desc.tearFactor = m_TearFactor + 1;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0)
        desc.flags |= NX_CLF_PRESSURE;
    if (m_CollisionResponse > 0)
        desc.flags |= NX_CLF_COLLISION_TWOWAY;
    if (m_TearFactor > 0)
        desc.flags |= NX_CLF_TEARABLE;
    m_Cloth = scene->createCloth(desc);
    if (!m_Cloth)
    {
        // With no cloth to use it, the mesh that SetupClothDesc returned is released here, or it
        // would stay behind in the SDK.
        GetDynamicsSDK()->releaseClothMesh(*mesh);
        return;
    }
    m_ClothScene = scene;
    // Attachments are made on the kit's cloth and are lost with it, so each Create repeats them.
    // m_Cloth must be set before this loop because AttachToCollider returns early without it.
    // Colliders that do not resolve are skipped.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        if (Collider* collider = attachment.m_Collider.Resolve())
            AttachToCollider(collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

// The attachment goes to the live cloth and is not added to m_AttachedColliders, so one made
// through this call alone is gone after the next Create.
void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWay)
{
    if (!collider || !m_Cloth)
        return;
    // The collider may not have its kit shape yet, so it is asked to make one; if it has none to
    // give, nothing is attached.
    NxShape* shape = collider->CreateShapeIfNeeded();
    if (!shape)
        return;
    m_Cloth->attachToShape(shape, (twoWay ? NX_CLOTH_ATTACHMENT_TWOWAY : 0) | (tearable ? NX_CLOTH_ATTACHMENT_TEARABLE : 0));
    m_NeedToWakeUp = true;
}

void InteractiveCloth::CheckTearing()
{
    // Tearing splits vertices, so a count from the kit above the mesh's own shows that it has
    // happened: 101 against 100 is a tear. m_Torn then stays set until Create.
    if (m_Cloth && m_NumVerticesFromPhysics > m_NumVertices)
    {
        m_Torn = true;
        SetFlag(m_Cloth, NX_CLF_PRESSURE, false);
    }
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    CheckTearing();
}

void InteractiveCloth::ProcessMeshForRenderer()
{
    // Tearing is checked here as well as in FixedUpdate, so whichever runs first after a tear ends
    // the pressure.
    CheckTearing();
    Super::ProcessMeshForRenderer();
}

void InteractiveCloth::PauseSimulation()
{
    Super::PauseSimulation();
    // The static flag holds the cloth in place and the other stops it from colliding.
    // ResumeSimulation has to clear the same two bits.
    if (m_Cloth)
        m_Cloth->setFlags(m_Cloth->getFlags() | NX_CLF_STATIC | NX_CLF_DISABLE_COLLISION);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    if (m_Cloth)
        m_Cloth->setFlags(m_Cloth->getFlags() & ~NxU32(NX_CLF_STATIC | NX_CLF_DISABLE_COLLISION));
}

// ---- Settings --------------------------------------------------------------------------------------

void InteractiveCloth::SetFriction(float value)
{
    value = ClampUnit(value);
    StoreSetting(m_Friction, value);
    if (m_Cloth)
        m_Cloth->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    if (value <= 0)
    {
        ErrorString("value must be greater than 0");
        value = 0;
    }
    StoreSetting(m_Density, value);
    // The new density is applied by rebuilding the cloth, which loses its simulated state. The
    // comparison matters because AwakeFromLoad calls this setter on each load: an unchanged
    // density of 1 keeps the cloth.
    if (m_Cloth && m_Cloth->getDensity() != m_Density)
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = ClampAtLeastZero(value);
    StoreSetting(m_Pressure, value);
    if (!m_Cloth)
        return;
    // A torn cloth stores the new pressure but does not apply it; the value takes effect after
    // Create clears m_Torn. Zero is not sent as a pressure, because clearing the flag below
    // already ends it.
    if (value > 0 && !m_Torn)
        m_Cloth->setPressure(value);
    SetFlag(m_Cloth, NX_CLF_PRESSURE, value > 0 && !m_Torn);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = ClampAtLeastZero(value);
    StoreSetting(m_CollisionResponse, value);
    if (!m_Cloth)
        return;
    // Zero turns the two-way response off through the flag, so the coefficient is sent when it is
    // positive.
    if (value > 0)
        m_Cloth->setCollisionResponseCoefficient(value);
    SetFlag(m_Cloth, NX_CLF_COLLISION_TWOWAY, value > 0);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = ClampAtLeastZero(value);
    StoreSetting(m_TearFactor, value);
    if (!m_Cloth)
        return;
    // Crossing zero changes whether the cloth can tear, so it is rebuilt: 0 to 0.5 calls Create,
    // and so does 0.5 to 0. Going from 0.5 to 0.8 sets the live factor to 1.8.
    if ((value > 0) != ((m_Cloth->getFlags() & NX_CLF_TEARABLE) != 0))
        Create();
    else if (value > 0)
        m_Cloth->setTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = ClampAtLeastZero(value);
    StoreSetting(m_AttachmentTearFactor, value);
    if (m_Cloth && value > 0)
        m_Cloth->setAttachmentTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ClampUnit(value);
    StoreSetting(m_AttachmentResponse, value);
    if (m_Cloth)
        m_Cloth->setAttachmentResponseCoefficient(value);
}
} // namespace Velto

void RegisterClass_InteractiveCloth()
{
    RegisterInitializeClassCallback(kInteractiveClothClassID, &RegisterClassWithSuper<Velto::InteractiveCloth>, nullptr,
                                    nullptr, nullptr);
}
