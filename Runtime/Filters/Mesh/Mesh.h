// Mesh: the mesh asset. Here its class identity; vertex data, sub-meshes and bounds come with the mesh
// subsystem.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class Mesh : public NamedObject
{
public:
    typedef NamedObject Super;
    Mesh(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshClassID; }
};

void RegisterClass_Mesh();
