// CollisionMeshData: the physics shapes a mesh feeds (convex and triangle-mesh colliders), shared by every
// unscaled collider of the mesh. The physics module cooks them (through IPhysics; without it there are
// none); the mesh tells this record when its geometry changed, when it loads and when it goes.
#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

class Mesh;

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData() { Cleanup(); }
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Positions or indices changed: shapes built so far no longer match, so colliders cook their own.
    void VertexDataHasChanged();
    // On the loading thread: cooks the streams the usage flags ask for (4 triangles, 2 convex).
    void AwakeFromLoadThreaded(Mesh& mesh);
    // On the main thread: cooked streams become kit meshes.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // Releases both kit meshes; the mesh runs it after telling its users it is going.
    void Cleanup();

    // The shared kit mesh (NxTriangleMesh / NxConvexMesh), cooked at identity scale on first request.
    void* GetSharedNxMesh(Mesh& mesh);
    void* GetSharedNxConvexMesh(Mesh& mesh);
    bool IsStale() const { return m_Stale; }
    // Whether a slot still holds a cooked stream rather than a kit mesh (between the two loading steps).
    bool HasPendingStreams() const { return m_TriangleIsStream || m_ConvexIsStream; }

private:
    void* m_Triangle = nullptr;
    void* m_Convex = nullptr;
    bool m_TriangleIsStream = false;
    bool m_ConvexIsStream = false;
    bool m_Stale = false;
};
