// MeshGarbageCollectorPaths: what a mesh filter and a mesh renderer keep alive.
#include "Runtime/Misc/UnusedAssets/MeshGarbageCollectorPaths.h"

#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"

namespace
{
// A mesh filter refers to its game object and its shared mesh.
void MarkMeshFilter(Object& object, GarbageCollectorState& state)
{
    MeshFilter& filter = static_cast<MeshFilter&>(object);
    MarkInstanceIDAsRoot(filter.GetGameObjectInstanceID(), state);
    MarkInstanceIDAsRoot(filter.GetSharedMesh().GetInstanceID(), state);
}

// A mesh renderer refers to its game object, its materials and its light-probe anchor; the static batch
// root is a scene transform and is not followed.
void MarkMeshRenderer(Object& object, GarbageCollectorState& state)
{
    MeshRenderer& renderer = static_cast<MeshRenderer&>(object);
    MarkInstanceIDAsRoot(renderer.GetGameObjectInstanceID(), state);
    for (const PPtr<Velto::Material>& material : renderer.GetMaterialArray())
        MarkInstanceIDAsRoot(material.GetInstanceID(), state);
    MarkInstanceIDAsRoot(renderer.GetLightProbeAnchor().GetInstanceID(), state);
}
} // namespace

void RegisterMeshGarbageCollectorPaths()
{
    RegisterGarbageCollectorFastPath(kMeshFilterClassID, &MarkMeshFilter);
    RegisterGarbageCollectorFastPath(kMeshRendererClassID, &MarkMeshRenderer);
}
