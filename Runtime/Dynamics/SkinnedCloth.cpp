// SkinnedCloth: creation in a clothing scene from the skinned renderer's mesh, the per-vertex distance
// coefficients with their fade-in, the root bone's motion as acceleration, and the exchange with the
// skinned buffers before and after the clothing scene's step.
#include "Runtime/Dynamics/SkinnedCloth.h"

#include <algorithm>
#include <cstring>

#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// The stride is in bytes, so this walks one channel of an interleaved vertex buffer. The memcpy
// avoids any alignment demand on the source address.
Vector3f ReadVector(const void* base, size_t stride, size_t i)
{
    Vector3f v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + i * stride, sizeof(v));
    return v;
}

// Overwrites just the vector's own bytes; other channels stored between two strides keep their
// values.
void WriteVector(void* base, size_t stride, size_t i, const Vector3f& v)
{
    std::memcpy(static_cast<uint8_t*>(base) + i * stride, &v, sizeof(v));
}
} // namespace

SkinnedCloth::SkinnedCloth(ObjectMemLabel label, ObjectCreationMode mode) : Super(label, mode), m_LateUpdateNode(this)
{
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
    m_LastFramePosition = m_LastFrameVelocity = m_LastAcceleration = Vector3f(0, 0, 0);
    m_InverseRootRotation.SetIdentity();
}

SkinnedCloth::~SkinnedCloth()
{
    // Virtual calls in a destructor stop at this class, so these run SkinnedCloth's own versions.
    // The node leaves the late-update list, and the renderer lets go of its pointer to this cloth,
    // while the members are still alive.
    RemoveFromManager();
    Cleanup();
}

template<class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients");
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
}

void SkinnedCloth::AddToManager() { GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0); }
void SkinnedCloth::RemoveFromManager() { GetLateBehaviourManager().RemoveBehaviour(m_LateUpdateNode); }

SkinnedMeshRenderer* SkinnedCloth::GetSkinnedMeshRenderer() const
{
    Velto::GameObject* go = GetGameObjectPtr();
    return go ? static_cast<SkinnedMeshRenderer*>(go->QueryComponentImplementation(kSkinnedMeshRendererClassID)) : nullptr;
}

// Falls back from the renderer's root bone to the object's own transform, and to the origin when
// there is no game object.
Vector3f SkinnedCloth::RootBonePosition() const
{
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Transform* root = renderer ? renderer->GetActualRootBone() : nullptr;
    if (!root && GetGameObjectPtr())
        root = &GetGameObject().GetTransform();
    return root ? root->GetPosition() : Vector3f(0, 0, 0);
}

void SkinnedCloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!mesh || !manager)
        return;
    // Starting from the present position with zero velocity keeps the first LateUpdate from
    // reading the distance to an old position as a sudden motion.
    m_LastFramePosition = RootBonePosition();
    m_LastFrameVelocity = Vector3f(0, 0, 0);
    // Has to follow Cleanup, which clears the renderer's cloth pointer when it points here.
    renderer->SetCloth(this);
    m_Mesh = mesh;
    if (!SetupMeshData(false, kNoRenderCopies, 1))
        return;
    NxClothDesc desc;
    NxClothMesh* clothMesh = SetupClothDesc(desc, false);
    if (!clothMesh)
        return;
    desc.flags |= NX_CLF_DISABLE_COLLISION;
    NxScene* scene = manager->GetClothingScene();
    m_Cloth = scene ? scene->createCloth(desc) : nullptr;
    if (!m_Cloth)
    {
        // No cloth took over the cooked mesh, so it is released here.
        GetDynamicsSDK()->releaseClothMesh(*clothMesh);
        return;
    }
    m_ClothScene = scene;
    // Needs m_Cloth to be set, because SetupCoefficients sends nothing to the kit without it.
    SetupCoefficients();
    // Forgets the buffers of the previous cloth; ReadBackSkinnedBuffers does nothing until
    // SetUpSkinnedBuffers supplies new ones.
    m_SkinnedVertices = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}

void SkinnedCloth::Cleanup()
{
    Super::Cleanup();
    if (SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer())
        if (renderer->GetCloth() == this)
            renderer->SetCloth(nullptr);
}

void SkinnedCloth::SetupCoefficients()
{
    // Runs even without a live cloth. Existing entries are kept, surplus ones dropped and new ones
    // given the default, so the list matches the simulated vertex count.
    m_Coefficients.resize(m_NumVertices, kDefaultCoefficients);
    if (!m_Cloth || m_Coefficients.empty())
        return;
    if (m_InterpolationWeight == 1)
    {
        m_Cloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(m_Coefficients.data()), 16);
        return;
    }
    // The fade works on a copy so the stored distances survive it. At weight 0.5 a maxDistance of
    // 0.05 is sent as 0.025; at weight 0 it is sent as 0, which holds the vertex to its skinned
    // position. The other three coefficients go out unscaled.
    std::vector<ClothConstrainCoefficients> scaled(m_Coefficients);
    for (ClothConstrainCoefficients& c : scaled)
        c.maxDistance *= m_InterpolationWeight;
    m_Cloth->setConstrainCoefficients(reinterpret_cast<const NxClothConstrainCoefficients*>(scaled.data()), 16);
}

void SkinnedCloth::SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, size_t stride)
{
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
    // Rebuilds when the renderer shows another mesh or the vertex count no longer matches the
    // remap table, which has one entry per render vertex. Without this the loop below would index
    // the buffers with a stale table.
    if (!mesh || mesh != GetMesh() || mesh->GetVertexCount() != m_Remap.size())
        Create();
    if (!m_Cloth || !vertices)
        return;
    Transform* root = renderer->GetActualRootBone();
    const Quaternionf rotation = root ? root->GetRotation() : Quaternionf(0, 0, 0, 1);
    // The conjugate of a unit quaternion is its inverse. Without a root bone the rotation is the
    // identity and the read-back leaves directions as they are.
    QuaternionToMatrix(Conjugate(rotation), m_InverseRootRotation);
    // Several render vertices may map to one simulated vertex, and the last one read wins: with a
    // remap of {0, 1, 0}, render vertex 2 overwrites what render vertex 0 stored.
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        const size_t s = m_Remap[i];
        m_Vertices[s] = ReadVector(vertices, stride, i);
        if (normals)
            m_Normals[s] = ReadVector(normals, stride, i);
    }
    // Moves the particles themselves onto the skinned pose, once after creation or enabling.
    // Otherwise the cloth would start from its old shape and be dragged to the new pose.
    if (m_TeleportOnNextSkinning)
    {
        m_TeleportOnNextSkinning = false;
        m_Cloth->setPositions(m_Vertices.data(), 12);
    }
    m_Cloth->setConstrainPositions(m_Vertices.data(), 12);
    if (normals)
        m_Cloth->setConstrainNormals(m_Normals.data(), 12);
    // Kept for ReadBackSkinnedBuffers, which writes into the same memory after the scene's step,
    // so the caller's buffers must stay valid until then.
    m_SkinnedVertices = vertices;
    m_SkinnedNormals = normals;
    m_SkinnedTangents = tangents;
    m_SkinnedStride = stride;
}

void SkinnedCloth::ReadBackSkinnedBuffers()
{
    if (!m_SkinnedVertices || !m_Cloth)
        return;
    // Rotates each simulated vertex once, before the results are spread over the render vertices.
    // Doing it in place inside the next loop would turn a shared vertex once for every render
    // vertex using it. Only the rotation is undone here; no translation is subtracted.
    for (uint32_t s = 0; s < m_NumVertices && s < m_Vertices.size(); ++s)
    {
        m_Vertices[s] = m_InverseRootRotation.MultiplyVector3(m_Vertices[s]);
        m_Normals[s] = m_InverseRootRotation.MultiplyVector3(m_Normals[s]);
    }
    for (size_t i = 0; i < m_Remap.size(); ++i)
    {
        WriteVector(m_SkinnedVertices, m_SkinnedStride, i, m_Vertices[m_Remap[i]]);
        if (m_SkinnedNormals)
            WriteVector(m_SkinnedNormals, m_SkinnedStride, i, m_Normals[m_Remap[i]]);
        // Tangents are not simulated: the skinned value is read back from the buffer, rotated and
        // stored again. Just three floats are touched, so a fourth component would keep its value.
        if (m_SkinnedTangents)
            WriteVector(m_SkinnedTangents, m_SkinnedStride, i,
                        m_InverseRootRotation.MultiplyVector3(ReadVector(m_SkinnedTangents, m_SkinnedStride, i)));
    }
}

void SkinnedCloth::LateUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    LateUpdateWithTime(time ? time->GetDeltaTime() : 0, time ? time->GetInvDeltaTime() : 0);
}

void SkinnedCloth::LateUpdateWithTime(float delta, float inverseDelta)
{
    if (m_Cloth)
    {
        Vector3f a = NoisyAcceleration();
        const Vector3f position = RootBonePosition();
        // Points against the root's motion, being last position minus current. For a move from x =
        // 0 to 0.1 in 0.1 s, starting at rest with default scales, velocity is -1, the drag term
        // adds -0.5 and the inertia term subtracts 10: -10.5 in total, so the cloth trails behind.
        // An inverse delta of 0 makes both terms vanish.
        const Vector3f velocity = (m_LastFramePosition - position) * inverseDelta;
        a += velocity * Magnitude(velocity) * m_WorldVelocityScale;
        a -= (m_LastFrameVelocity - velocity) * inverseDelta * m_WorldAccelerationScale;
        m_LastFramePosition = position;
        m_LastFrameVelocity = velocity;
        m_LastAcceleration = a;
        m_Cloth->setExternalAcceleration(NxVec3(a.x, a.y, a.z));
    }
    if (m_InterpolationWeight != m_TargetInterpolationWeight)
    {
        // A zero fade time jumps straight to the target and avoids dividing by zero below.
        if (m_InterpolationTime == 0)
            m_InterpolationWeight = m_TargetInterpolationWeight;
        else
        {
            const float stepSize = delta / m_InterpolationTime;
            // The clamp makes the weight land exactly on the target, so the inequality test above
            // ends the fade. With a time of 0.1 and a delta of 0.02 the weight moves 0.2 per
            // frame, about five frames from 0 to 1.
            m_InterpolationWeight = m_InterpolationWeight < m_TargetInterpolationWeight
                                        ? std::min(m_InterpolationWeight + stepSize, m_TargetInterpolationWeight)
                                        : std::max(m_InterpolationWeight - stepSize, m_TargetInterpolationWeight);
        }
        SetupCoefficients();
    }
    // A fade to target 0 ends by switching the component off. Enabling does not trip this, because
    // SetEnabled puts the target back to 1.
    if (m_InterpolationWeight == 0 && m_TargetInterpolationWeight == 0)
        SetEnabled(false);
}

// A call that changes nothing returns early, so enabling twice does not restart the fade. Enabling
// starts at weight 0, held to the skinned pose, and loosens over 0.1 s; disabling detaches the
// cloth from the renderer without destroying it here.
void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = GetSkinnedMeshRenderer();
    if (enabled)
    {
        m_InterpolationWeight = 0;
        m_TargetInterpolationWeight = 1;
        m_InterpolationTime = 0.1f;
        m_TeleportOnNextSkinning = true;
        if (renderer)
            renderer->SetCloth(this);
        // The root may have moved far while the cloth was off; resetting the motion history keeps
        // that distance out of the next acceleration.
        m_LastFramePosition = RootBonePosition();
        m_LastFrameVelocity = Vector3f(0, 0, 0);
    }
    else if (renderer)
        renderer->SetCloth(nullptr);
}

void RegisterClass_SkinnedCloth()
{
    RegisterInitializeClassCallback(kSkinnedClothClassID, &RegisterClassWithSuper<SkinnedCloth>, nullptr, nullptr,
                                    nullptr);
}
