// CollisionMeshData: the two slots, each empty, a cooked stream (between the loading thread and the main
// thread) or a kit mesh. Which one a slot holds is tracked, so a stream is never released as a mesh.
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"

namespace
{
const int kUsageConvex = 2;
const int kUsageTriangles = 4;

// A slot's stream becomes a kit mesh; the stream is deleted.
void MeshFromStream(IPhysics& physics, void*& slot, bool& isStream, bool convex)
{
    if (!isStream)
        return;
    MemoryStream* stream = static_cast<MemoryStream*>(slot);
    slot = stream ? physics.CreateNxMeshFromNxStream(convex, *stream) : nullptr;
    physics.DeleteMemoryStream(stream);
    isStream = false;
}
} // namespace

void CollisionMeshData::VertexDataHasChanged()
{
    if (m_Triangle || m_Convex)
        m_Stale = true;
}

void CollisionMeshData::AwakeFromLoadThreaded(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return;
    const int usage = mesh.GetMeshUsageFlags();
    if ((usage & kUsageTriangles) && !m_Triangle)
    {
        m_Triangle = physics->CreateNxStreamFromVeltoMesh(&mesh, false);
        m_TriangleIsStream = true;
    }
    if ((usage & kUsageConvex) && !m_Convex)
    {
        m_Convex = physics->CreateNxStreamFromVeltoMesh(&mesh, true);
        m_ConvexIsStream = true;
    }
}

void CollisionMeshData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Shapes made before a reload that did not come from disk describe old data.
    if ((m_Convex || m_Triangle) && !(mode & kDidLoadFromDisk))
        m_Stale = true;
    if (!(mode & kDidLoadThreaded))
        return;
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return;
    MeshFromStream(*physics, m_Triangle, m_TriangleIsStream, false);
    MeshFromStream(*physics, m_Convex, m_ConvexIsStream, true);
}

void CollisionMeshData::Cleanup()
{
    IPhysics* physics = GetIPhysics();
    if (m_TriangleIsStream || m_ConvexIsStream)
    {
        // Streams never turned into meshes are only freed.
        if (physics)
        {
            if (m_TriangleIsStream)
                physics->DeleteMemoryStream(static_cast<MemoryStream*>(m_Triangle));
            if (m_ConvexIsStream)
                physics->DeleteMemoryStream(static_cast<MemoryStream*>(m_Convex));
        }
        if (m_TriangleIsStream)
            m_Triangle = nullptr;
        if (m_ConvexIsStream)
            m_Convex = nullptr;
        m_TriangleIsStream = m_ConvexIsStream = false;
    }
    if (physics && m_Triangle)
        physics->ReleaseNxTriangleMesh(*static_cast<NxTriangleMesh*>(m_Triangle));
    if (physics && m_Convex)
        physics->ReleaseNxConvexMesh(*static_cast<NxConvexMesh*>(m_Convex));
    m_Triangle = m_Convex = nullptr;
}

void* CollisionMeshData::GetSharedNxMesh(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return nullptr;
    MeshFromStream(*physics, m_Triangle, m_TriangleIsStream, false);
    if (!m_Triangle)
        m_Triangle = physics->CreateNxMeshFromVeltoMesh(&mesh, false, Matrix4x4f::identity, 0);
    return m_Triangle;
}

void* CollisionMeshData::GetSharedNxConvexMesh(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (!physics)
        return nullptr;
    MeshFromStream(*physics, m_Convex, m_ConvexIsStream, true);
    if (!m_Convex)
        m_Convex = physics->CreateNxMeshFromVeltoMesh(&mesh, true, Matrix4x4f::identity, 0);
    return m_Convex;
}
