// LightingServices: what lights, render settings, halos and the skybox need of textures, shaders, materials
// and the quality and player settings, all of which build above this folder. The shader module answers it
// when it registers; until then (and in tests that leave it out) the null answers below apply: no
// textures, no hidden materials, gamma colour space, no pixel lights.
#pragma once

#include <cstdint>

class ChannelAssigns;
class Object;
class Shader;
namespace Velto
{
class Material;
}

class LightingServices
{
public:
    virtual ~LightingServices() {}

    // Built-in generated textures (made by GenerateBuiltinTextures), null when absent.
    virtual Object* GetAttenuationTexture() { return nullptr; }
    virtual Object* GetHaloTexture() { return nullptr; }
    virtual void GenerateBuiltinTextures() {}
    // The built-in resource of class 28 named "Soft.psd", null when absent.
    virtual Object* FindBuiltinSpotCookie() { return nullptr; }
    // Data width and height of a texture; false when the object is not a texture.
    virtual bool GetTextureDataSize(Object& /*texture*/, int& /*width*/, int& /*height*/) { return false; }
    // Global texture property `name` (null leaves it untouched).
    virtual void SetGlobalTexture(const char* /*name*/, Object* /*texture*/) {}
    // The global fog mode every pass without its own applies.
    virtual void SetGlobalFogMode(int /*mode*/) {}
    virtual int GetGlobalFogMode() { return 0; }
    // 1 when the active colour space is linear.
    virtual int GetActiveColorSpace() { return -1; }
    // The player's validated colour space (-1 uninitialised, 0 gamma, 1 linear).
    virtual int GetValidatedColorSpace() { return -1; }
    // The current quality level's values; 0 without quality settings.
    virtual int GetPixelLightCount() { return 0; }
    virtual int GetQualityShadowResolution() { return 0; }
    virtual float GetQualityShadowDistance() { return 0.0f; }
    // The quality level's shadows (0 none, 1 hard, 2 hard and soft), projection (0 fitted, 1 stable) and
    // cascade count.
    virtual int GetQualityShadows() { return 0; }
    virtual int GetQualityShadowProjection() { return 1; }
    virtual int GetQualityShadowCascades() { return 1; }
    // A process-wide material (hide flags 13) over the named hidden shader; null while the shader is missing.
    virtual Velto::Material* GetHiddenMaterial(const char* /*shaderName*/) { return nullptr; }
    // The number of passes of the active sub-shader of a material's shader (0 without one).
    virtual int GetActivePassCount(Velto::Material& /*material*/) { return 0; }
    // Sets pass `pass` of the material's active sub-shader; null when it cannot run.
    virtual const ChannelAssigns* SetMaterialPass(Velto::Material& /*material*/, int /*pass*/) { return nullptr; }
};

// Never null: the null services until a module installs its own.
LightingServices& GetLightingServices();
void SetLightingServices(LightingServices* services);

// The active colour space is linear (lights and scene colours then convert r, g, b with SRGBToLinear).
bool IsLinearColorSpaceActive();
