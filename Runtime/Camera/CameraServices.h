// CameraServices: what cameras need of the modules that build above this folder. The graphics module
// answers the render-target part (render textures, the clear, the pool of temporary buffers, the screen),
// the player module the settings part (quality level, player rendering path). Until one registers (and in
// tests that leave it out) a camera draws to the back buffer with default settings.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class RenderTexture;

class CameraRenderTargets
{
public:
    virtual ~CameraRenderTargets() {}
    // The live render texture of that instance identifier, else null.
    virtual RenderTexture* ResolveRenderTexture(int instanceID) = 0;
    virtual int GetInstanceID(const RenderTexture& texture) = 0;
    virtual void GetSize(const RenderTexture& texture, int& width, int& height) = 0;
    virtual RenderSurfaceHandle GetColorSurface(const RenderTexture& texture) = 0;
    virtual RenderSurfaceHandle GetDepthSurface(const RenderTexture& texture) = 0;
    virtual bool IsCubemap(const RenderTexture& texture) = 0;
    virtual int GetAntiAliasing(const RenderTexture& texture) = 0;
    // Creates the surfaces when needed; null when render textures are unavailable.
    virtual RenderTexture* EnsureCreated(RenderTexture* texture) = 0;
    // Makes the texture (null: the back buffer) the device's target.
    virtual void SetActive(RenderTexture* texture, int cubeFace) = 0;
    virtual void SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                   RenderTexture* owner) = 0;
    virtual void ReleaseTempBuffer(RenderTexture* texture) = 0;
    // Clears the device's target inside the scissor rectangle (flags: 1 colour, 2 depth, 4 stencil).
    virtual void Clear(unsigned flags, const float color[4], float depth, int stencil) = 0;
    virtual bool IsScreenStereoscopic() = 0;

    // Shadow maps and screen-space textures: a temporary texture of the pool (flags: 1 cube map; read/write
    // 1 linear), null when it cannot be made; its filter mode (0 point, 1 bilinear); a global shader texture.
    virtual RenderTexture* GetTempBuffer(int /*width*/, int /*height*/, int /*depthFormat*/, int /*colorFormat*/,
                                         unsigned /*flags*/, int /*readWrite*/, int /*antiAliasing*/)
    {
        return nullptr;
    }
    virtual void SetFilterMode(RenderTexture& /*texture*/, int /*mode*/) {}
    virtual void SetGlobalTexture(const char* /*name*/, RenderTexture* /*texture*/) {}
    // Whether the texture has a depth buffer (and is not yet created: no surfaces).
    virtual int GetDepthFormat(const RenderTexture& /*texture*/) { return 0; }
    virtual bool IsCreated(const RenderTexture& /*texture*/) { return false; }
};

class CameraSettings
{
public:
    virtual ~CameraSettings() {}
    virtual int GetQualityAntiAliasing() = 0;
    virtual bool GetQualitySoftParticles() = 0;
    // The player's rendering path for the run (0 vertex-lit, 1 forward, 2 light pre-pass).
    virtual int GetPlayerRenderingPath() = 0;
};

CameraRenderTargets* GetCameraRenderTargets();
void SetCameraRenderTargets(CameraRenderTargets* targets);
CameraSettings* GetCameraSettings();
void SetCameraSettings(CameraSettings* settings);
