// MeshCollider: the stored form, shared or private kit meshes, and the shape kept in step with the
// transform's scale, re-parenting and the mesh's deletion.
#include "Runtime/Dynamics/MeshCollider.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/DynamicsUtility.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

void ReleaseKitMesh(void* kitMesh, bool convex)
{
    NxPhysicsSDK* sdk = GetDynamicsSDK();
    if (!sdk || !kitMesh)
        return;
    if (convex)
        sdk->releaseConvexMesh(*static_cast<NxConvexMesh*>(kitMesh));
    else
        sdk->releaseTriangleMesh(*static_cast<NxTriangleMesh*>(kitMesh));
}
} // namespace

MeshCollider::MeshCollider(ObjectMemLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_SmoothSphereCollisions(false), m_Convex(false), m_SharedMesh(false), m_BuiltMeshID(0),
      m_MeshUser(this)
{
}

MeshCollider::~MeshCollider()
{
    // The base destructor would only run the base clean-up and leak a private mesh.
    Cleanup();
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions", kDynamicsSimpleMeta);
    transfer.Transfer(m_Convex, "m_Convex", kDynamicsSimpleMeta);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh", kDynamicsSimpleMeta);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kMeshColliderClassID, kDidDeleteMesh, &OnMeshDeleted, 0);
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A collider added beside a mesh filter starts on the mesh the object already shows.
    Velto::GameObject* go = GetGameObjectPtr();
    MeshFilter* filter = go ? static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID)) : nullptr;
    if (filter && m_Mesh.IsNull())
    {
        PPtr<Mesh> mesh = filter->GetSharedMesh();
        if (mesh != m_Mesh)
        {
            m_Mesh = mesh;
            if (go->IsActive())
                Create(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void* MeshCollider::ShapeMesh(bool& convex) const
{
    convex = false;
    if (!m_Shape)
        return nullptr;
    if (NxConvexShape* hull = m_Shape->isConvexMesh())
    {
        convex = true;
        return &hull->getConvexMesh();
    }
    if (NxTriangleMeshShape* triangles = m_Shape->isTriangleMesh())
        return &triangles->getTriangleMesh();
    return nullptr;
}

void MeshCollider::Create(const Rigidbody* ignoreBody)
{
    if (m_Shape)
        Cleanup();
    Mesh* mesh = m_Mesh.Resolve();
    if (!mesh)
    {
        m_BuiltMeshID = 0;
        return;
    }
    m_BuiltMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
    {
        SayCannotCollide(Format("its mesh '%s' has no triangles", mesh->GetName()));
        return;
    }

    Matrix4x4f scaleDelta;
    const int transformType = GetGameObject().GetTransform().CalculateTransformMatrixScaleDelta(scaleDelta);
    void* kitMesh = nullptr;
    CollisionMeshData& shared = mesh->GetCollisionMesh();
    if (transformType != kTransformTypeNoScale || shared.IsStale())
    {
        m_SharedMesh = false;
        kitMesh = CreateNxMeshFromVeltoMesh(mesh, m_Convex, scaleDelta, transformType);
    }
    else
    {
        m_SharedMesh = true;
        kitMesh = m_Convex ? shared.GetSharedNxConvexMesh(*mesh) : shared.GetSharedNxMesh(*mesh);
    }
    // Cooking problems were reported by the kit's error stream.
    if (!kitMesh)
        return;

    if (m_MeshUser.GetList() != &mesh->GetUserList())
        mesh->GetUserList().AddUser(m_MeshUser);
    CreateShape(kitMesh, ignoreBody);
    // A private mesh lives exactly as long as its shape: one that never got a shape goes now.
    if (!m_Shape && !m_SharedMesh)
        ReleaseKitMesh(kitMesh, m_Convex);
}

void MeshCollider::CreateShape(void* kitMesh, const Rigidbody* ignoreBody)
{
    if (!kitMesh)
        return;
    const NxU32 meshFlags = m_SmoothSphereCollisions ? NX_MESH_SMOOTH_SPHERE_COLLISIONS : 0;
    if (m_Convex)
    {
        NxConvexShapeDesc desc;
        desc.meshData = static_cast<NxConvexMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        FinalizeCreate(desc, true, ignoreBody);
    }
    else
    {
        NxTriangleMeshShapeDesc desc;
        desc.meshData = static_cast<NxTriangleMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        FinalizeCreate(desc, true, ignoreBody);
    }
}

void MeshCollider::Cleanup()
{
    m_MeshUser.Clear();
    if (!m_Shape)
        return;
    bool convex = false;
    void* kitMesh = ShapeMesh(convex);
    Collider::Cleanup();
    if (!m_SharedMesh)
        ReleaseKitMesh(kitMesh, convex);
}

void MeshCollider::ReCreate()
{
    if (!m_Shape)
        return;
    // Re-parenting moves the shape without cooking again: the kit mesh outlives the old shape.
    bool convex = false;
    void* kitMesh = ShapeMesh(convex);
    Collider::Cleanup();
    CreateShape(kitMesh, nullptr);
    if (!m_Shape && !m_SharedMesh)
        ReleaseKitMesh(kitMesh, convex);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    if (m_Shape)
    {
        // The shared pattern without a centre; under a scale change it ends by cooking for the new scale.
        PrimitiveTransformChanged(changeMask, Vector3f(0, 0, 0));
        return;
    }
    // A collider left without a shape tries again on every transform change.
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh.GetInstanceID() == m_BuiltMeshID)
        return;
    m_Mesh = mesh;
    Velto::GameObject* go = GetGameObjectPtr();
    if (go && go->IsActive())
        Create(nullptr);
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        if (m_Convex != (m_Shape->isConvexMesh() != nullptr))
            Create(nullptr);
        if (m_Shape)
        {
            NxConvexShape* hull = m_Shape->isConvexMesh();
            NxTriangleMeshShape* triangles = m_Shape->isTriangleMesh();
            const NxU32 flags = hull ? hull->getMeshFlags() : triangles ? triangles->getMeshFlags() : 0;
            if (((flags & NX_MESH_SMOOTH_SPHERE_COLLISIONS) != 0) != m_SmoothSphereCollisions)
                Create(nullptr);
        }
        SetSharedMesh(m_Mesh);
    }
    Super::AwakeFromLoad(mode);
}

void RegisterClass_MeshCollider()
{
    RegisterInitializeClassCallback(kMeshColliderClassID, &RegisterClassWithSuper<MeshCollider>,
                                    &MeshCollider::InitializeClass, nullptr, nullptr);
}
