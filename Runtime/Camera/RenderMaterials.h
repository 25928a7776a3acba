// RenderMaterials: what culling, the render loops and the renderers need of materials and shaders, and of
// the settings and lightmaps the loops read per object. The shader module builds above this folder (and
// above the settings and lightmaps), so it answers this interface when it registers; until then (and in
// tests that leave it out) every material lookup answers none and nothing is drawn.
#pragma once

#include <cstdint>

class ChannelAssigns;
class MaterialPropertyBlock;
class Object;
class Shader;
namespace Velto
{
class Material;
}

// A pass as the forward loop chooses it: its light mode (0 "ALWAYS" .. 9 "SHADOWCOLLECTOR") and the
// render options it requires.
struct RenderPassInfo
{
    int lightMode = 0;
    uint32_t requiredOptions = 0;
};

class RenderMaterials
{
public:
    // Per-path sub-shader choices, as the shader makes them at load.
    enum
    {
        kPathVertexLit = 0,
        kPathVertexLitLightmaps = 1,
        kPathForward = 2,
        kPathPrepass = 3,
    };

    virtual ~RenderMaterials() {}

    // The live material of that instance identifier, else null.
    virtual Velto::Material* ResolveMaterial(int instanceID) = 0;
    virtual Velto::Material* GetDefaultMaterial() = 0;
    // The owner's own copy of the material (the default diffuse one for null); see the material class.
    virtual Velto::Material* GetInstantiatedMaterial(Velto::Material* material, const Object* owner,
                                                     bool allowInEditMode) = 0;
    virtual int GetInstanceID(const Velto::Material* material) = 0;
    virtual int GetShaderInstanceID(const Shader* shader) = 0;
    virtual Shader* GetShader(Velto::Material& material) = 0;
    virtual int GetCustomRenderQueue(const Velto::Material& material) = 0;
    // The shader's queue; with a sub-shader, its "Queue" tag's value or else the shader's.
    virtual int GetShaderRenderQueue(const Shader& shader, int subShader = -1) = 0;
    // The value of a tag in the active (or any) sub-shader; -1 without one.
    virtual int GetShaderTag(const Shader& shader, int tag, bool activeOnly) = 0;
    virtual int GetSubShaderWithTagValue(const Shader& shader, int tag, int value) = 0;
    virtual int GetPathSubShader(const Shader& shader, int path) = 0;
    virtual int GetPassCount(const Shader& shader, int subShader) = 0;
    virtual RenderPassInfo GetPassInfo(const Shader& shader, int subShader, int pass) = 0;
    virtual bool HasForwardAddPass(const Shader& shader, int subShader) = 0;
    // Sets the pass up on the device; null when the pass cannot run.
    virtual const ChannelAssigns* SetPassWithShader(Velto::Material& material, int pass, Shader* shader,
                                                    int subShader) = 0;
    // Writes the block's colours, floats and matrices that the sub-shader uses into the material.
    virtual void ApplyCustomProperties(Velto::Material& material, Shader* shader, int subShader,
                                       const MaterialPropertyBlock& block) = 0;
    // Forgets the frame's grab-pass textures (end of a camera's render).
    virtual void ClearGrabPassFrameState() = 0;

    // The active colour space is linear.
    virtual bool IsLinearColorSpace() = 0;
    // Render-option bits of the current quality level (bit 0 "softVegetation").
    virtual uint32_t GetCurrentRenderOptions() = 0;
    // Binds the object's lightmap and selects the lightmap keywords; false (off keywords) when the index
    // names no usable lightmap.
    virtual bool SetupObjectLightmaps(int lightmapIndex, const float lightmapST[4], bool setMatrix) = 0;
    // The screen manager's height (0 without one).
    virtual int GetScreenHeight() = 0;
    // Sets a built-in vector ("velto_CameraWorldClipPlanes0" ...) the shaders read.
    virtual void SetBuiltinVector(const char* name, const float value[4]) = 0;

    // Shadow passes: the shader's active sub-shader, whether a sub-shader has a shadow-caster (collector)
    // pass, setting that pass up with the material (null when it cannot run) and the material's hash of
    // the values that pass reads.
    virtual int GetActiveSubShaderIndex(const Shader& /*shader*/) { return 0; }
    virtual bool HasShadowCasterPass(const Shader& /*shader*/, int /*subShader*/) { return false; }
    virtual const ChannelAssigns* SetShadowCasterPass(Velto::Material& /*material*/, Shader* /*shader*/,
                                                      int /*subShader*/)
    {
        return nullptr;
    }
    virtual uint32_t GetShadowCasterHash(Velto::Material& /*material*/) { return 0; }
    virtual bool HasShadowCollectorPass(const Shader& /*shader*/, int /*subShader*/) { return false; }
    virtual const ChannelAssigns* SetShadowCollectorPass(Velto::Material& /*material*/, Shader* /*shader*/,
                                                         int /*subShader*/)
    {
        return nullptr;
    }
    virtual uint32_t GetShadowCollectorHash(Velto::Material& /*material*/) { return 0; }
    // Whether the sub-shader's additive pass takes shadows ("SHADOWSUPPORT" tag or full forward shadows).
    virtual bool ForwardAddSupportsShadows(const Shader& /*shader*/, int /*subShader*/) { return false; }
};

// Null until the shader module registers.
RenderMaterials* GetRenderMaterials();
void SetRenderMaterials(RenderMaterials* materials);
