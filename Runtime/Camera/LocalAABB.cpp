// CalculateLocalAABB: the first renderer's bounds brought into the game object's frame, else the mesh
// filter's mesh bounds as they stand.
#include "Runtime/Camera/LocalAABB.h"

namespace
{
MeshFilterBoundsQuery gMeshFilterBounds = nullptr;
RendererLocalBoundsQuery gRendererBounds = nullptr;
}

void SetMeshFilterBoundsQuery(MeshFilterBoundsQuery query)
{
    gMeshFilterBounds = query;
}

void SetRendererLocalBoundsQuery(RendererLocalBoundsQuery query)
{
    gRendererBounds = query;
}

bool QueryMeshFilterBounds(Velto::GameObject& gameObject, AABB* result)
{
    return gMeshFilterBounds != nullptr && gMeshFilterBounds(gameObject, result);
}

bool CalculateLocalAABB(Velto::GameObject& gameObject, AABB* result)
{
    if (gRendererBounds && gRendererBounds(gameObject, result))
        return true;
    if (QueryMeshFilterBounds(gameObject, result))
        return true;
    *result = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return false;
}
