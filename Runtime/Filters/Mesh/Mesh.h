// Mesh: the mesh asset. Here its class identity and what drawing needs of it: the sub-mesh ranges and
// the shared device buffer; stored vertex data and bounds come with the mesh subsystem.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"

class VBO;

// One drawable range of the mesh's indices and vertices.
struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int topology = 0; // the graphics device's primitive type; 0 triangles
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class Mesh : public NamedObject
{
public:
    typedef NamedObject Super;
    Mesh(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static constexpr int GetClassIDStatic() { return kMeshClassID; }
    int GetClassIDVirtualInternal() const override { return kMeshClassID; }

    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMeshFast(int index) const { return m_SubMeshes[size_t(index)]; }
    void SetSubMeshes(const std::vector<SubMesh>& subMeshes) { m_SubMeshes = subMeshes; }
    // The device buffer with at least the channels in the mask up to date; null when there is none.
    VBO* GetSharedVBO(unsigned channelMask);
    void SetSharedVBO(VBO* vbo) { m_SharedVBO = vbo; }

private:
    std::vector<SubMesh> m_SubMeshes;
    VBO* m_SharedVBO = nullptr;
};

void RegisterClass_Mesh();
