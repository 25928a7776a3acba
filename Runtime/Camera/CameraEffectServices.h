// CameraEffectServices: what image filters, the blit, replacement rendering and the light pre-pass need of
// render textures, the render-buffer pool, materials and the built-in resources, all of which build above
// this folder. The shader module answers it when it registers; until then (and in tests that leave it out)
// the null answers below apply: no render textures, so no filter runs and nothing is blitted.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Mesh;
class Object;
class RenderTexture;
class Shader;
namespace Velto
{
class Material;
}

class CameraEffectServices
{
public:
    virtual ~CameraEffectServices() {}

    // Render textures of any size can be made and render textures are enabled.
    virtual bool CanUseRenderTextures() { return false; }
    virtual bool IsLinearColorSpace() { return false; }
    // A pooled temporary texture (width and height -1: the current camera's pixel size, -2 half of it);
    // null when none can be had.
    virtual RenderTexture* GetTempBuffer(int /*width*/, int /*height*/, int /*depthFormat*/, int /*colorFormat*/,
                                         unsigned /*flags*/, int /*readWrite*/, int /*antiAliasing*/)
    {
        return nullptr;
    }
    virtual void ReleaseTempBuffer(RenderTexture* /*texture*/) {}
    virtual void CorrectVerticalTexelSize(RenderTexture& /*texture*/, bool /*flipped*/) {}
    virtual void SetPointFiltering(RenderTexture& /*texture*/) {}

    // Surfaces and sizes.
    virtual bool IsCreated(RenderTexture& /*texture*/) { return false; }
    virtual void Create(RenderTexture& /*texture*/) {}
    virtual RenderSurfaceHandle GetColorSurface(RenderTexture& /*texture*/) { return RenderSurfaceHandle(); }
    virtual RenderSurfaceHandle GetDepthSurface(RenderTexture& /*texture*/) { return RenderSurfaceHandle(); }
    virtual void GetSize(RenderTexture& /*texture*/, int& width, int& height) { width = height = 0; }
    virtual void GetDeviceSize(RenderTexture& /*texture*/, int& width, int& height) { width = height = 0; }
    virtual int GetAntiAliasing(RenderTexture& /*texture*/) { return 1; }
    virtual int GetDimension(RenderTexture& /*texture*/) { return 2; }
    virtual float GetTexelSizeX(RenderTexture& /*texture*/) { return 0.0f; }
    virtual float GetTexelSizeY(RenderTexture& /*texture*/) { return 0.0f; }
    virtual float GetUVScaleX(RenderTexture& /*texture*/) { return 1.0f; }
    virtual float GetUVScaleY(RenderTexture& /*texture*/) { return 1.0f; }
    virtual TextureID GetTextureID(RenderTexture& /*texture*/) { return TextureID(); }
    virtual bool IsSRGB(RenderTexture& /*texture*/) { return false; }
    // RenderTexture::SetActive with one colour surface, then (when `findSRGB`) the sRGB write it needs.
    virtual void SetActive(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/, RenderTexture* /*texture*/,
                           int /*flags*/, bool /*findSRGB*/)
    {
    }
    // Copies a rectangle of the active target into the texture.
    virtual void GrabPixels(RenderTexture& /*texture*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    // Clears the active target (flags: 1 colour, 2 depth, 4 stencil).
    virtual void Clear(unsigned /*flags*/, const float* /*color*/, float /*depth*/, int /*stencil*/) {}

    // Materials and textures.
    // The named shader when it is loaded and can run on the device, else null.
    virtual Shader* FindSupportedShader(const char* /*name*/) { return nullptr; }
    // A process-wide material (hide flags 13) over the named shader; null while the shader is missing.
    virtual Velto::Material* GetHiddenMaterial(const char* /*shaderName*/) { return nullptr; }
    virtual int GetPassCount(Velto::Material& /*material*/) { return 0; }
    // Sets pass `pass` of the material's active sub-shader; false when it cannot run.
    virtual bool SetPass(Velto::Material& /*material*/, int /*pass*/) { return false; }
    // Sets the material's texture property when it has one; answers whether it had.
    virtual bool SetMaterialTexture(Velto::Material& /*material*/, const char* /*name*/, Object* /*texture*/)
    {
        return false;
    }
    virtual void SetMaterialTextureMipBias(Velto::Material& /*material*/, const char* /*name*/, float /*bias*/) {}
    virtual void SetGlobalTexture(const char* /*name*/, RenderTexture* /*texture*/) {}
    // A global texture bound by its device identifier with an explicit size (the camera's depth surface).
    virtual void SetGlobalRectTexture(const char* /*name*/, TextureID /*id*/, int /*width*/, int /*height*/,
                                      float /*texelX*/, float /*texelY*/, float /*uvScaleX*/, float /*uvScaleY*/)
    {
    }
    // Global texture `name` = the built-in white (or black) texture.
    virtual void SetGlobalBuiltinTexture(const char* /*name*/, bool /*black*/) {}
    virtual void SetGlobalFloat(const char* /*name*/, float /*value*/) {}
    virtual void SetGlobalVector(const char* /*name*/, const float* /*value*/) {}
    virtual Object* GetAttenuationTexture() { return nullptr; }
    virtual Object* GetDefaultSpotCookie() { return nullptr; }
    // A built-in mesh by file name ("icosphere.fbx"), null when absent.
    virtual Mesh* GetBuiltinMesh(const char* /*name*/) { return nullptr; }
    // Draws the whole mesh with the vertex positions in channel 0.
    virtual void DrawMesh(Mesh& /*mesh*/, const float* /*matrix*/) {}
    // Passes apply their own stencil settings only while this is on (the pre-pass owns the stencil).
    virtual void SetGlobalAllowShaderStencil(bool /*allow*/) {}
    // The object is a render texture (script objects hand their textures back as plain objects).
    virtual RenderTexture* AsRenderTexture(Object* /*object*/) { return nullptr; }
    virtual Object* AsObject(RenderTexture* /*texture*/) { return nullptr; }
};

// Never null: the null services until a module installs its own.
CameraEffectServices& GetCameraEffectServices();
void SetCameraEffectServices(CameraEffectServices* services);
