// DrawUtil: sub-mesh draws through the mesh's shared buffer.
#include "Runtime/Graphics/DrawUtil.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace DrawUtil
{
namespace
{
// Draws meshes by finding their shared vertex buffer and issuing one draw per sub-mesh. The
// DrawMesh overloads go through DrawMeshInternal, which sets the view and world matrices around
// the draws and restores them afterwards, while DrawMeshRaw and DrawVBOMeshRaw draw with the
// device's current state. The camera's view comes from an installed query, which may be null.
CurrentCameraViewQuery s_CurrentCameraView = nullptr;
}

void SetCurrentCameraViewQuery(CurrentCameraViewQuery query)
{
    s_CurrentCameraView = query;
}

void DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, const ChannelAssigns& channels, int subMesh, unsigned)
{
    const int count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    const unsigned last = unsigned(count - 1);
    // The unsigned comparison sends negative indices to the last sub-mesh as well: with three
    // sub-meshes, both 7 and -1 select index 2.
    const unsigned index = unsigned(subMesh) > last ? last : unsigned(subMesh);
    const SubMesh& sm = mesh.GetSubMeshFast(int(index));
    vbo.DrawVBO(channels, sm.firstByte, sm.indexCount, GfxPrimitiveType(sm.topology), sm.firstVertex, sm.vertexCount);
}

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh)
{
    // A mesh that yields no buffer for these channels is skipped without an error.
    VBO* vbo = mesh.GetSharedVBO(channels.GetSourceMap());
    if (vbo == nullptr)
        return;
    DrawVBOMeshRaw(*vbo, mesh, channels, subMesh);
}

namespace
{
void DrawMeshInternal(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int transformType,
                      int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f worldToCamera;
    const bool hasCamera = s_CurrentCameraView != nullptr && s_CurrentCameraView(worldToCamera);
    // Full copies are taken before anything below changes the device's matrices.
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    if (hasCamera)
        device.SetViewMatrix(worldToCamera.GetPtr());
    SetupObjectMatrix(matrix, transformType);
    // -1 means every sub-mesh and must be handled here, because DrawVBOMeshRaw would clamp it to
    // the last one.
    if (subMesh == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, i);
    }
    else
        DrawMeshRaw(channels, mesh, subMesh);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
} // namespace

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation,
              int subMesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshInternal(channels, mesh, matrix, 0, subMesh);
}

void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMeshInternal(channels, mesh, matrix, 1, subMesh);
}
} // namespace DrawUtil
