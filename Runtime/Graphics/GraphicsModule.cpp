// The graphics module's record: the texture classes, and where a quality level's texture and screen
// settings take effect.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/CameraRenderTargetsGraphics.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/IGraphicsHelper.h"
#include "Runtime/Interfaces/IQualityTargets.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterGraphicsClasses(ClassRegistrationContext&)
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    RegisterClass_RenderTexture();
    RegisterClass_Sprite();
    RegisterClass_SpriteRenderer();
}

// Textures, the screen and the LOD group manager answer here.
class GraphicsQualityTargets : public IQualityTargets
{
public:
    void SetAnisoLimit(int limit) override { Texture::SetAnisoLimit(limit); }
    void SetMasterTextureLimit(int limit, bool updateTextures) override
    {
        Texture::SetMasterTextureLimit(limit, updateTextures);
    }
    void SetLODBias(float bias) override { GetLODGroupManager().SetLODBias(bias); }
    void SetMaximumLODLevel(int level) override { GetLODGroupManager().SetMaximumLODLevel(level); }
    void RequestCurrentResolution() override
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->RequestCurrentResolution();
    }
};

GraphicsQualityTargets s_QualityTargets;

// Once per frame after preloading: given-back temporary textures unused for 15 frames go.
void CollectTemporaryRenderTextures()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(15);
}

// After a level load the old level's given-back textures go at once.
void CollectRenderBuffersAfterLoad()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(0);
}

// Every object is about to be destroyed: the pool must not keep identifiers of any of them.
void ReleaseTemporaryRenderBuffers()
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
}
} // namespace

namespace
{
// Clears drawn inside an open pass by back ends that cannot clear there.
class GraphicsHelperInterface : public IGraphicsHelper
{
public:
    void ClearByDrawingQuad(unsigned clearFlags, const float color[4], float depth, int stencil) override
    {
        GraphicsHelper::ClearByDrawingQuad(clearFlags, color, depth, stencil);
    }
};
GraphicsHelperInterface s_GraphicsHelper;

// The render loops hand their borrowed textures back to the render-buffer manager.
class RenderLoopBufferPool : public RenderLoopTempBufferPool
{
public:
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        if (RenderBufferManager* manager = GetRenderBufferManagerPtr())
            manager->ReleaseTempBuffer(texture);
    }
};
RenderLoopBufferPool s_RenderLoopBufferPool;
} // namespace

void RegisterEngineModule_Graphics()
{
    RegisterModuleInfo({&RegisterGraphicsClasses, nullptr});
    SetIQualityTargets(&s_QualityTargets);
    RegisterGraphicsTextureConverter();
    SetIGraphicsHelper(&s_GraphicsHelper);
    SetRenderLoopTempBufferPool(&s_RenderLoopBufferPool);
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookCollectRenderGarbage] = &CollectTemporaryRenderTextures;
    hooks.engineSteps[kEngineStepInitRenderBufferManager] = &RenderBufferManager::InitRenderBufferManager;
    hooks.engineSteps[kEngineStepReleaseTemporaryRenderBuffers] = &ReleaseTemporaryRenderBuffers;
    hooks.engineSteps[kEngineStepCollectRenderBuffersAfterLoad] = &CollectRenderBuffersAfterLoad;
    hooks.engineSteps[kEngineStepCleanupRenderBufferManager] = &RenderBufferManager::CleanupRenderBufferManager;
    InstallCameraRenderTargets();
}
