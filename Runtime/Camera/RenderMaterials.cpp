// RenderMaterials: the shader module's registered answer.
#include "Runtime/Camera/RenderMaterials.h"

namespace
{
RenderMaterials* s_RenderMaterials = nullptr;
}

RenderMaterials* GetRenderMaterials()
{
    return s_RenderMaterials;
}

void SetRenderMaterials(RenderMaterials* materials)
{
    s_RenderMaterials = materials;
}
