// The filters module's record: meshes, mesh filters and renderers, fonts; the skinning and renderer-update
// steps of the loop.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterFiltersClasses(ClassRegistrationContext&)
{
    RegisterClass_Font();
    RegisterClass_Mesh();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}
} // namespace

void RegisterEngineModule_Filters()
{
    RegisterModuleInfo({&RegisterFiltersClasses, nullptr});
    GetModuleHooks().playerLoop[kPlayerLoopHookUpdateSkinnedMeshes] = &UpdateAllSkinnedMeshesForRendering;
    // Renderers enabled since the last frame join the scene (the render manager's renderer step).
    GetModuleHooks().playerLoop[kPlayerLoopHookParticlesEndUpdateAndRenderers] = &Renderer::UpdateAllRenderersInternal;
}
