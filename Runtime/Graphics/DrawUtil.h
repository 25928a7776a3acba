// DrawUtil: drawing a mesh's sub-meshes with the current shader state, optionally at a matrix.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class ChannelAssigns;
class Mesh;
class VBO;

namespace DrawUtil
{
// Draws one sub-mesh; an index past the last (compared unsigned, so -1 too) draws the last one.
void DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, const ChannelAssigns& channels, int subMesh, unsigned channelMask = 0);
// Nothing when the mesh has no device buffer for the channels.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh);
// At the position and rotation (transform type 0) or the matrix (type 1), seen from the current
// camera; sub-mesh -1 draws every sub-mesh. View and world matrices are restored afterwards.
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
              int subMesh = -1);
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh);

// The current camera's world-to-camera matrix, asked of the render manager (which sits above this folder);
// false when no camera renders. The render manager fills it; tests set it.
typedef bool (*CurrentCameraViewQuery)(Matrix4x4f& worldToCamera);
void SetCurrentCameraViewQuery(CurrentCameraViewQuery query);
} // namespace DrawUtil
