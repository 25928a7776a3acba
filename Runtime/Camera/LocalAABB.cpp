// CalculateLocalAABB: no renderer or collider reports local bounds yet, so no game object has any; the
// renderers fill this in when they gain their meshes.
#include "Runtime/Camera/LocalAABB.h"

bool CalculateLocalAABB(Velto::GameObject&, AABB*)
{
    return false;
}
