// CalculateLocalAABB: the first renderer's bounds brought into the game object's frame, else the mesh
// filter's mesh bounds as they stand.
#include "Runtime/Camera/LocalAABB.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"

namespace
{
MeshFilterBoundsQuery gMeshFilterBounds = nullptr;
}

void SetMeshFilterBoundsQuery(MeshFilterBoundsQuery query)
{
    gMeshFilterBounds = query;
}

bool CalculateLocalAABB(Velto::GameObject& gameObject, AABB* result)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.QueryComponentImplementation(kRendererClassID));
    if (renderer && renderer->GetEnabled() && gameObject.IsActive())
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        // The renderer may be placed by another transform (a static batch root), and under non-uniform
        // scale its world matrix leaves out the scale its local bounds still need.
        Matrix4x4f rendererToWorld = info.worldMatrix;
        if (info.transformType & kTransformTypeNonUniformScale)
            rendererToWorld = rendererToWorld * renderer->GetNonUniformScale();
        const Matrix4x4f toLocal = gameObject.GetTransform().GetWorldToLocalMatrix() * rendererToWorld;
        TransformAABBSlow(info.localAABB, toLocal, *result);
        return true;
    }
    if (gMeshFilterBounds && gMeshFilterBounds(gameObject, result))
        return true;
    *result = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return false;
}
