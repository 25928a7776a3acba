// The filters module's record: meshes, mesh filters and renderers, fonts; the skinning and renderer-update
// steps of the loop.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Filters/Renderer.h"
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
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_TextMesh();
}

// The visibility roll-over at the start of a frame and the end-of-frame release of one-frame renderers:
// the scene's, which the renderers fill.
void RollVisibilityOver()
{
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->NotifyInvisible();
}

void ClearIntermediateRenderers()
{
    if (Velto::Scene* scene = Velto::GetScenePtr())
        scene->ClearIntermediateRenderers();
}
} // namespace

void RegisterEngineModule_Filters()
{
    RegisterModuleInfo({&RegisterFiltersClasses, nullptr});
    GetModuleHooks().playerLoop[kPlayerLoopHookUpdateSkinnedMeshes] = &UpdateAllSkinnedMeshesForRendering;
    GetModuleHooks().playerLoop[kPlayerLoopHookAdvanceFontFrame] = &AdvanceFontFrame;
    GetModuleHooks().playerLoop[kPlayerLoopHookCollectTextMeshes] = &TextMeshGenerator2::GarbageCollect;
    GetModuleHooks().engineSteps[kEngineStepFlushTextMeshGenerator] = &TextMeshGenerator2::FlushAndFree;
    InstallTextMeshFontHooks();

    GetModuleHooks().playerLoop[kPlayerLoopHookRollVisibilityOver] = &RollVisibilityOver;
    GetModuleHooks().playerLoop[kPlayerLoopHookClearIntermediateRenderers] = &ClearIntermediateRenderers;
    // Renderers enabled since the last frame join the scene (the render manager's renderer step).
    GetModuleHooks().playerLoop[kPlayerLoopHookParticlesEndUpdateAndRenderers] = &Renderer::UpdateAllRenderersInternal;
}
