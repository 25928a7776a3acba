// Mesh cooking: a mesh's positions and triangles, welded, handed to the kit's cooker and read back as kit
// meshes (triangle meshes for mesh colliders, convex hulls for convex ones).
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Mesh;
class MemoryStream;

// The mesh's positions, its triangles (strips turned into lists) and the welding remap. False, with a
// logged error, for a mesh whose data is not in memory, a sub-mesh that is not made of triangles, or
// indices beyond the vertices; false silently for a mesh without vertices.
bool ExtractDataFromMesh(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                         dynamic_array<uint16_t>& remap);

// Cooks the mesh with the scale-delta matrix and the transform type (its mirrored bit flips normals) into
// the stream; the cooker's verdict.
bool CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scaleDelta, int transformType,
                                 MemoryStream& stream);
// A new stream cooked at identity scale, for the caller to delete. A failed cook gives an empty stream and
// a logged error, never a partial one.
MemoryStream* CreateNxStreamFromVeltoMesh(Mesh& mesh, bool convex);
// The kit mesh (NxConvexMesh or NxTriangleMesh), or null.
void* CreateNxMeshFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scaleDelta, int transformType);
// The kit mesh read from a cooked stream, or null (a short or corrupt stream gives none).
void* CreateNxMeshFromNxStream(bool convex, const MemoryStream& stream);
