// Mesh: class registration.
#include "Runtime/Filters/Mesh/Mesh.h"

void RegisterClass_Mesh()
{
    RegisterInitializeClassCallback(kMeshClassID, &RegisterClassWithSuper<Mesh>, nullptr, nullptr, nullptr);
}

VBO* Mesh::GetSharedVBO(unsigned)
{
    return m_SharedVBO;
}
