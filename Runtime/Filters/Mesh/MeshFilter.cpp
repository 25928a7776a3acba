// MeshFilter: stored form, the renderer kept in step, and the filter-owned mesh copy.
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRendererDraw.h"
#include "Runtime/Serialize/NameConversion.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Covers a renderer added after the filter; one that is already there gets its mesh from
// AwakeFromLoad.
void MeshFilterDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// The game object's renderer of exactly the mesh renderer class (derived classes keep their own mesh).
MeshRenderer* ExactMeshRenderer(const MeshFilter& filter)
{
    Velto::GameObject* go = filter.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(go->QueryComponentExactTypeImplementation(kMeshRendererClassID));
}
bool MeshFilterLocalBounds(Velto::GameObject& go, AABB* result)
{
    MeshFilter* filter = static_cast<MeshFilter*>(go.QueryComponentImplementation(kMeshFilterClassID));
    // Without a filter or a mesh the answer is false and the result is left unwritten.
    Mesh* mesh = filter ? filter->GetSharedMesh().Resolve() : nullptr;
    if (mesh == nullptr)
        return false;
    *result = mesh->GetBounds();
    return true;
}
} // namespace

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", TransferMetaFlags(2048));
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    // Pushed without comparing, so the renderer resolves the reference again even if it already
    // holds the same one.
    if (MeshRenderer* renderer = ExactMeshRenderer(*this))
        renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    // The leading :: selects the free function; the plain name would find this member, which takes
    // no arguments.
    Mesh* owned = ::GetInstantiatedMesh(ResolveMeshQuietly(m_Mesh.GetInstanceID()), *this);
    const int id = owned != nullptr ? owned->GetInstanceID() : 0;
    // The IDs differ when a copy or a new mesh was made, and filter and renderer then switch to
    // it. On later calls the filter already holds its own mesh and nothing is pushed.
    if (id != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>::FromInstanceID(id));
    return owned;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    // A null mesh is stored as ID 0. The mesh's owner is not changed here, so GetInstantiatedMesh
    // may still copy a mesh set this way.
    SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0));
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = ExactMeshRenderer(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::InitializeClass()
{
    // Stored data that calls the field m_LodMesh is read into m_Mesh.
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    Velto::GameObject::RegisterMessageHandler(kMeshFilterClassID, kDidAddComponent, &MeshFilterDidAddComponent, 0);
    SetMeshFilterBoundsQuery(&MeshFilterLocalBounds);
}

void MeshFilter::CleanupClass()
{
    // Takes back the query installed by InitializeClass, so that it is not called after the class
    // is cleaned up.
    SetMeshFilterBoundsQuery(nullptr);
}

void RegisterClass_MeshFilter()
{
    RegisterInitializeClassCallback(kMeshFilterClassID, &RegisterClassWithSuper<MeshFilter>, &MeshFilter::InitializeClass,
                                    nullptr, &MeshFilter::CleanupClass);
}
