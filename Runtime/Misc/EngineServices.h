// EngineServices: the neighbouring services that engine initialization and cleanup bring up and down
// (render buffers, GUI, shaders, text meshes, screenshots), behind one interface so the order of start-up
// and shutdown runs, and can be observed, before those subsystems exist.
#pragma once

class EngineServices
{
public:
    virtual ~EngineServices() {}

    // Render-buffer manager: created without graphics, its temporary buffers released while objects go.
    virtual void InitRenderBufferManager() {}
    virtual void ReleaseTemporaryRenderBuffers() {}
    virtual void CleanupRenderBufferManager() {}

    // Immediate-mode GUI manager.
    virtual void InitGUIManager() {}
    virtual void CleanupGUIManager() {}

    // Shader system: the shader language, the default shaders, temporary render textures held by passes,
    // material properties, and the shaders themselves at shutdown.
    virtual void InitializeShaderSystem() {}
    virtual void LoadDefaultShaders() {}
    virtual void ForgetTemporaryRenderTextures() {}
    virtual void ClearAllMaterialProperties() {}
    virtual void CleanupShaders() {}

    // Text meshes generated but not yet built.
    virtual void FlushTextMeshGenerator() {}
    // Screenshots requested but not yet written.
    virtual void FinishPendingScreenshots() {}
};

EngineServices& GetEngineServices();
// Replaces the services engine initialization drives (null restores the defaults); the caller keeps
// ownership.
void SetEngineServices(EngineServices* services);
