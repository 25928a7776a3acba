// The filters module's record: meshes, mesh filters and renderers, fonts; the skinning step of the loop.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
// Glyph records are stamped with the frame they were last used in.
void AdvanceFontFrame()
{
    ++Font::s_FrameCount;
}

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
    GetModuleHooks().playerLoop[kPlayerLoopHookAdvanceFontFrame] = &AdvanceFontFrame;
}
