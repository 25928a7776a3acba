// MeshFilter: the component that says which mesh its game object shows, and keeps the game object's
// mesh renderer pointing at the same mesh.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferBase.h"

class Mesh;

class MeshFilter : public Velto::Component
{
public:
    typedef Velto::Component Super;
    MeshFilter(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMeshFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshFilterClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the reference and always pushes it to a mesh renderer of exactly that class.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // A mesh this filter owns (made from the held one on first use), held from then on; may be null.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    // Gives the renderer the filter's mesh when it holds another.
    void AssignMeshToRenderer();

    static void InitializeClass();
    static void CleanupClass();

private:
    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();
