// CollisionMeshData: the physics shapes a mesh feeds (convex and triangle-mesh colliders). The physics
// module builds them from the mesh; the mesh only tells it when its geometry changed and when it goes.
#pragma once

class Mesh;

class CollisionMeshData
{
public:
    // Positions or indices changed: shapes built so far no longer match.
    void VertexDataHasChanged() { m_Stale = true; }
    // Before the mesh reaches the main thread; shapes for the usage flags may be built here.
    void AwakeFromLoadThreaded(Mesh&) {}
    void AwakeFromLoad(Mesh&) {}
    void Cleanup() { m_Stale = false; }
    bool IsStale() const { return m_Stale; }

private:
    bool m_Stale = false;
};
