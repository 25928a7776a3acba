// MeshRendererDraw: the sub-mesh lookup and raw sub-mesh draws the mesh renderer's paths share. The
// graphics module's draw helpers build on the meshes, so the renderer draws through the device here.
#pragma once

class ChannelAssigns;
class Mesh;
class VBO;
struct SubMesh;

// The sub-mesh at the index, clamped to the last one (an index past the count or negative gives the last).
// The mesh must have at least one sub-mesh.
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index);
// Draws one sub-mesh from the buffer.
void DrawVBOMeshSubset(VBO& vbo, const Mesh& mesh, const ChannelAssigns& channels, int subMesh);
// Draws one sub-mesh from the mesh's shared buffer; nothing when it has none.
void DrawMeshSubset(const ChannelAssigns& channels, Mesh& mesh, int subMesh);
// The live mesh of that identifier, or null when it is 0, gone or of another class; says nothing.
Mesh* ResolveMeshQuietly(int instanceID);
