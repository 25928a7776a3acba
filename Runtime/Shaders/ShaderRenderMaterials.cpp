// The shader module's answer to what culling, the render loops and the renderers ask of materials,
// shaders, the settings and the lightmaps (the render-materials interface of the camera folder).
#include "Runtime/Shaders/ShaderRenderMaterials.h"

#include <map>
#include <string>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/RenderMaterials.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderRuntime.h"

namespace
{
// Two static objects answer questions about materials, shaders, textures, lightmaps and settings,
// one for culling and rendering and one for lighting. RegisterShaderRenderMaterials hands out
// their addresses, and callers then reach this code through the two interfaces. Many queries go
// from a Shader to its runtime shader and on to a sub-shader, and give a neutral answer such as
// null, 0 or -1 when a step is absent. Per-object lightmap setup writes shared state instead: the
// global keywords, the device's built-in parameters and texture slots, or the global property
// sheet. It has to run before a pass is applied, because variants are chosen from the keywords set
// at that moment.
Tintforge::IntShader* RuntimeOf(const Shader& shader)
{
    return shader.GetRuntimeShader();
}

// Gives null for a shader without a runtime shader and for an index outside the list, so callers
// need one null test. With two sub-shaders, 0 and 1 are accepted while -1 and 2 give null.
Tintforge::SubShader* SubShaderOf(const Shader& shader, int subShader)
{
    Tintforge::IntShader* runtime = RuntimeOf(shader);
    if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        return nullptr;
    return &runtime->GetSubShader(subShader);
}

// Sends a value to the place that owns the name: built-in vectors go into the device's parameter
// block by index, other names into the global sheet.
void SetBuiltinVectorValue(const char* name, const Vector4f& value)
{
    const Tintforge::FastPropertyName property(name);
    if (property.IsBuiltinVector())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(property.BuiltinIndex(), value);
    else
        Tintforge::GetGlobalProperties().SetVector(property, value);
}

// The lightmap names are built-in texture slots: passes read those, never the global sheet.
void BindLightmapSlot(const char* name, Texture* texture)
{
    const Tintforge::FastPropertyName property(name);
    if (!property.IsBuiltinTexEnv())
    {
        // A name that is no built-in slot still works as an ordinary global texture.
        Tintforge::GetGlobalProperties().SetTexture(property, texture);
        return;
    }
    // The companion vector's name is made by suffix, so velto_Lightmap looks up
    // velto_Lightmap_TexelSize. If that is not a built-in vector, -1 is passed in place of a
    // parameter index.
    const Tintforge::FastPropertyName texelSize((std::string(name) + "_TexelSize").c_str());
    Tintforge::FillBuiltinTexEnvSlot(property.BuiltinIndex(), texture,
                                     texelSize.IsBuiltinVector() ? texelSize.BuiltinIndex() : -1);
}

// Built-in keywords only, by their fixed indices: set for every drawn object.
void SetKeyword(int index, bool on)
{
    if (on)
        g_ShaderKeywords.Enable(index);
    else
        g_ShaderKeywords.Disable(index);
}

// Holds no data of its own: answers come from the arguments or from process-wide managers, so one
// static instance serves all callers.
class ShaderRenderMaterials : public RenderMaterials
{
public:
    // Turns an instance ID into a material, reading the object through the persistent manager when
    // it is not in memory yet. A call can therefore cost a load.
    Velto::Material* ResolveMaterial(int instanceID) override
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointerNoThreadCheck(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        // The ID may belong to an object of another class, so the class is tested before the
        // static_cast; a mismatch gives null, just like an ID that finds nothing.
        return object != nullptr && object->IsDerivedFrom(kMaterialClassID) ? static_cast<Velto::Material*>(object)
                                                                            : nullptr;
    }
    Velto::Material* GetDefaultMaterial() override { return Velto::Material::GetDefault(); }
    Velto::Material* GetInstantiatedMaterial(Velto::Material* material, const Object* owner,
                                             bool allowInEditMode) override
    {
        return Velto::Material::GetInstantiatedMaterial(material, owner, allowInEditMode);
    }
    // The 0 given for a null material is the ID that ResolveMaterial maps back to null, so the two
    // agree on "no material".
    int GetInstanceID(const Velto::Material* material) override
    {
        return material != nullptr ? material->GetInstanceID() : 0;
    }
    int GetShaderInstanceID(const Shader* shader) override { return shader != nullptr ? shader->GetInstanceID() : 0; }
    Shader* GetShader(Velto::Material& material) override { return material.GetShader(); }
    int GetCustomRenderQueue(const Velto::Material& material) override { return material.GetCustomRenderQueue(); }
    int GetShaderRenderQueue(const Shader& shader, int subShader) override
    {
        const Tintforge::IntShader* runtime = RuntimeOf(shader);
        // A shader without a runtime shader sorts with queue 2000. Otherwise a negative subShader
        // asks for the queue of the shader as a whole, and 0 or above for that sub-shader's own.
        if (runtime == nullptr)
            return 2000;
        return subShader >= 0 ? runtime->GetRenderQueue(subShader) : runtime->GetRenderQueue();
    }
    int GetShaderTag(const Shader& shader, int tag, bool activeOnly) override
    {
        const Tintforge::IntShader* runtime = RuntimeOf(shader);
        return runtime != nullptr ? runtime->GetTag(tag, activeOnly) : -1;
    }
    int GetSubShaderWithTagValue(const Shader& shader, int tag, int value) override
    {
        return shader.GetSubShaderWithTagValue(tag, value);
    }
    int GetPathSubShader(const Shader& shader, int path) override
    {
        const Tintforge::IntShader* runtime = RuntimeOf(shader);
        return runtime != nullptr ? runtime->GetPathSubShader(path) : -1;
    }
    int GetPassCount(const Shader& shader, int subShader) override
    {
        const Tintforge::SubShader* sub = SubShaderOf(shader, subShader);
        return sub != nullptr ? sub->GetTotalPassCount() : 0;
    }
    RenderPassInfo GetPassInfo(const Shader& shader, int subShader, int pass) override
    {
        RenderPassInfo info;
        const Tintforge::SubShader* sub = SubShaderOf(shader, subShader);
        // A bad sub-shader or pass index returns the default-constructed record, not an error, so
        // callers can loop without checking first.
        if (sub == nullptr || pass < 0 || pass >= sub->GetTotalPassCount())
            return info;
        const Tintforge::Pass* p = sub->GetPass(pass);
        info.lightMode = p->GetLightMode();
        // Keeps just the low 16 bits of the pass options: 0x30001 is reported as 0x0001.
        info.requiredOptions = p->GetOptions() & 0xFFFFu;
        return info;
    }
    bool HasForwardAddPass(const Shader& shader, int subShader) override
    {
        const Tintforge::SubShader* sub = SubShaderOf(shader, subShader);
        return sub != nullptr && sub->HasForwardAddPass();
    }
    const ChannelAssigns* SetPassWithShader(Velto::Material& material, int pass, Shader* shader,
                                            int subShader) override
    {
        return material.SetPassWithShader(pass, shader, subShader);
    }
    // Copies into the material those block properties that at least one pass of the sub-shader
    // uses. The values are written to the material passed in, not to a copy, so the caller must
    // hand over one that may be changed.
    void ApplyCustomProperties(Velto::Material& material, Shader* shader, int subShader,
                               const MaterialPropertyBlock& block) override
    {
        const Tintforge::SubShader* sub = shader != nullptr ? SubShaderOf(*shader, subShader) : nullptr;
        if (sub == nullptr)
            return;
        // The names the sub-shader's passes use.
        bool anyNames = false;
        // Stops at the first pass that has names. When none has, the block need not be walked at
        // all.
        for (int p = 0; p < sub->GetTotalPassCount() && !anyNames; ++p)
            anyNames = sub->GetPass(p)->GetPropertyNames().GetCount() != 0;
        if (!anyNames)
            return;
        const float* values = block.GetValues().data();
        for (const MaterialPropertyBlock::Property& property : block.GetProperties())
        {
            bool used = false;
            // One pass using the name is enough, so the search ends at the first hit. Properties
            // no pass knows are skipped and leave the material as it was.
            for (int p = 0; p < sub->GetTotalPassCount() && !used; ++p)
                used = sub->GetPass(p)->GetPropertyNames().Contains(property.nameIndex);
            if (!used)
                continue;
            Tintforge::FastPropertyName name;
            // The block stores name indices, so the name is rebuilt from its index without a
            // string lookup.
            name.index = property.nameIndex;
            // Offsets count floats in the block's single value array: offset 4 starts at the fifth
            // float.
            const float* v = values + property.offset;
            // The shape selects the setter: 1x4 is a color, 1x1 a float and 4x4 a matrix. Any
            // other shape falls through and is ignored.
            if (property.rows == 1 && property.cols == 4)
                material.SetColor(name, ColorRGBAf(v[0], v[1], v[2], v[3]));
            else if (property.rows == 1 && property.cols == 1)
                material.SetFloat(name, v[0]);
            else if (property.rows == 4 && property.cols == 4)
                material.SetMatrix(name, Matrix4x4f(v));
        }
    }
    void ClearGrabPassFrameState() override { Tintforge::ClearGrabPassFrameState(); }
    bool IsLinearColorSpace() override { return GetActiveColorSpace() == kLinearColorSpace; }
    uint32_t GetCurrentRenderOptions() override
    {
        // Without quality settings (or levels) no option is on.
        const QualitySettings* quality = GetQualitySettingsPtr();
        // The current index is checked against the level count before GetCurrent is called, since
        // the settings may exist with no level or with none selected.
        if (quality == nullptr || quality->GetQualitySettingsCount() == 0 || quality->GetCurrentIndex() < 0 ||
            quality->GetCurrentIndex() >= quality->GetQualitySettingsCount())
            return 0;
        // Soft vegetation is the one option reported, in bit 0, so the result is 0 or 1.
        return quality->GetCurrent().softVegetation ? 1u : 0u;
    }
    int GetScreenHeight() override
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? screen->GetHeight() : 0;
    }
    void SetBuiltinVector(const char* name, const float value[4]) override
    {
        SetBuiltinVectorValue(name, Vector4f(value[0], value[1], value[2], value[3]));
    }
    int GetActiveSubShaderIndex(const Shader& shader) override { return shader.GetActiveSubShaderIndex(); }
    bool HasShadowCasterPass(const Shader& shader, int subShader) override
    {
        return shader.GetShadowCasterPassToUse(subShader) != nullptr;
    }
    const ChannelAssigns* SetShadowCasterPass(Velto::Material& material, Shader* shader, int subShader) override
    {
        return material.SetShadowCasterPassWithShader(shader, subShader);
    }
    uint32_t GetShadowCasterHash(Velto::Material& material) override { return material.GetShadowCasterHash(); }
    bool HasShadowCollectorPass(const Shader& shader, int subShader) override
    {
        return shader.GetShadowCollectorPassToUse(subShader) != nullptr;
    }
    const ChannelAssigns* SetShadowCollectorPass(Velto::Material& material, Shader* shader, int subShader) override
    {
        return material.SetShadowCollectorPassWithShader(shader, subShader);
    }
    uint32_t GetShadowCollectorHash(Velto::Material& material) override { return material.GetShadowCollectorHash(); }
    bool ForwardAddSupportsShadows(const Shader& shader, int subShader) override
    {
        const Tintforge::SubShader* sub = SubShaderOf(shader, subShader);
        return sub != nullptr && sub->GetForwardAddFullShadows();
    }
    // Prepares keywords, texture slots and scale/offset for one object's lightmap. Returns true
    // when a lightmap was bound. An index past the end of the list, missing settings or an
    // unresolved texture switch the lightmap keywords off and return false.
    bool SetupObjectLightmaps(int lightmapIndex, const float st[4], bool setMatrix) override
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        if (settings != nullptr && lightmapIndex < int(settings->GetLightmaps().size()))
        {
            const LightmapData& data = settings->GetLightmaps()[size_t(lightmapIndex)];
            Object* first = data.m_Lightmap.Resolve();
            if (first != nullptr && first->IsDerivedFrom(kTextureClassID))
            {
                // The keywords form on/off pairs, and both halves are written every time. The set
                // is global, so a half left alone would keep the previous object's value and the
                // variant choice would see both or neither.
                SetKeyword(keywords::kLightmapOn, true);
                SetKeyword(keywords::kLightmapOff, false);
                // Mode 2 selects the directional variants; any other mode turns the directional
                // keyword off while the plain lightmap keyword stays on.
                const bool directional = settings->GetLightmapsMode() == 2;
                SetKeyword(keywords::kDirLightmapOn, directional);
                SetKeyword(keywords::kDirLightmapOff, !directional);
                Object* second = data.m_IndirectLightmap.Resolve();
                Texture* black = builtintex::GetBlackTexture();
                BindLightmapSlot("velto_Lightmap", static_cast<Texture*>(first));
                // Without a usable second texture the slot gets black, which adds no light and
                // replaces whatever an earlier object had bound there.
                BindLightmapSlot("velto_LightmapInd", second != nullptr && second->IsDerivedFrom(kTextureClassID)
                                                          ? static_cast<Texture*>(second)
                                                          : black);
                BindLightmapSlot("velto_LightmapThird", black);
                SetBuiltinVectorValue("velto_LightmapST", Vector4f(st[0], st[1], st[2], st[3]));
                if (setMatrix)
                {
                    // Writes the same scale and offset as a matrix: scale in elements 0 and 5,
                    // translation in 12 and 13. With st = (0.25, 0.5, 0.5, 0), the coordinate
                    // (0.5, 0.5) maps to (0.625, 0.25).
                    Matrix4x4f m;
                    m.SetIdentity();
                    m[0] = st[0];
                    m[5] = st[1];
                    m[12] = st[2];
                    m[13] = st[3];
                    const Tintforge::FastPropertyName name("velto_LightmapMatrix");
                    if (name.IsBuiltinMatrix())
                        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(name.BuiltinIndex(), m);
                }
                return true;
            }
        }
        // No lightmap for this object: both pairs are set to their off halves. The texture slots
        // and velto_LightmapST are left as they are, since the keywords alone select the variant.
        SetKeyword(keywords::kLightmapOff, true);
        SetKeyword(keywords::kDirLightmapOff, true);
        SetKeyword(keywords::kLightmapOn, false);
        SetKeyword(keywords::kDirLightmapOn, false);
        return false;
    }
};

ShaderRenderMaterials s_RenderMaterials;

// What lights, render settings, halos and the skybox ask of textures, materials and settings.
class ShaderLightingServices : public LightingServices
{
public:
    Object* GetAttenuationTexture() override { return builtintex::GetAttenuationTexture(); }
    Object* GetHaloTexture() override { return builtintex::GetHaloTexture(); }
    void GenerateBuiltinTextures() override { builtintex::GenerateBuiltinTextures(); }
    Object* FindBuiltinSpotCookie() override
    {
        return GetBuiltinResourceManager().GetResource(kTexture2DClassID, "Soft.psd");
    }
    bool GetTextureDataSize(Object& texture, int& width, int& height) override
    {
        // On false, width and height are not written, so the caller must test the result before
        // reading them.
        if (!texture.IsDerivedFrom(kTextureClassID))
            return false;
        const Texture& t = static_cast<const Texture&>(texture);
        width = t.GetDataWidth();
        height = t.GetDataHeight();
        return true;
    }
    void SetGlobalTexture(const char* name, Object* texture) override
    {
        // A null object or one that is not a texture leaves the global property unchanged; this
        // call cannot be used to clear it.
        if (texture == nullptr || !texture->IsDerivedFrom(kTextureClassID))
            return;
        Tintforge::GetGlobalProperties().SetTexture(Tintforge::FastPropertyName(name), static_cast<Texture*>(texture));
    }
    // ShaderState::ApplyShaderState reads this value for states whose own fog mode is -1, so a
    // change takes effect at their next apply.
    void SetGlobalFogMode(int mode) override { Tintforge::g_GlobalFogMode = mode; }
    int GetGlobalFogMode() override { return Tintforge::g_GlobalFogMode; }
    // The leading :: matters: without it the name would find this method and call itself without
    // end.
    int GetActiveColorSpace() override { return ::GetActiveColorSpace(); }
    int GetValidatedColorSpace() override
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->GetValidatedColorSpace() : kGammaColorSpace;
    }
    int GetPixelLightCount() override
    {
        const QualitySettings* quality = CurrentQuality();
        return quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    }
    int GetQualityShadowResolution() override
    {
        const QualitySettings* quality = CurrentQuality();
        return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
    }
    float GetQualityShadowDistance() override
    {
        const QualitySettings* quality = CurrentQuality();
        return quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    }
    int GetQualityShadows() override
    {
        const QualitySettings* quality = CurrentQuality();
        return quality != nullptr ? quality->GetCurrent().shadows : 0;
    }
    int GetQualityShadowProjection() override
    {
        const QualitySettings* quality = CurrentQuality();
        // Without a usable quality level the projection, like the cascade count below, falls back
        // to 1, while the other quality queries fall back to 0.
        return quality != nullptr ? quality->GetCurrent().shadowProjection : 1;
    }
    int GetQualityShadowCascades() override
    {
        const QualitySettings* quality = CurrentQuality();
        return quality != nullptr ? quality->GetCurrent().shadowCascades : 1;
    }
    // Returns one shared material per shader name, made on first request. A cached ID that no
    // longer leads to a material falls through to the creation below, and the new ID replaces the
    // old one.
    Velto::Material* GetHiddenMaterial(const char* shaderName) override
    {
        const std::string name(shaderName);
        auto it = m_HiddenMaterials.find(name);
        // The cache holds instance IDs: a material destroyed with its scene leaves an ID that a later
        // object of another class may take, so only a live material is taken from it.
        if (it != m_HiddenMaterials.end())
            if (Velto::Material* material = dynamic_cast<Velto::Material*>(PPtrToObject(it->second)))
                return material;
        Shader* shader = FindShaderInRegistry(name);
        // A missing shader is not remembered, so a later call looks again and succeeds once the
        // shader is registered.
        if (shader == nullptr)
            return nullptr;
        Velto::Material* material = Velto::Material::CreateMaterial(shader, 13);
        if (material != nullptr)
            m_HiddenMaterials[name] = material->GetInstanceID();
        return material;
    }
    int GetActivePassCount(Velto::Material& material) override
    {
        Shader* shader = material.GetShader();
        Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // The sub-shader count is tested before the active sub-shader is fetched, because a
        // runtime shader with an empty list has none to return.
        return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetTotalPassCount()
                                                                      : 0;
    }
    // Applies a pass of the active sub-shader, the same one whose passes GetActivePassCount
    // counts. Null is returned without applying anything when there is no runtime shader or no
    // sub-shader.
    const ChannelAssigns* SetMaterialPass(Velto::Material& material, int pass) override
    {
        Shader* shader = material.GetShader();
        Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
            return nullptr;
        return material.SetPassWithShader(pass, shader, runtime->GetActiveSubShaderIndex());
    }

private:
    // Returns the settings only when GetCurrent has a valid level behind it, so the quality
    // queries above need just a null test.
    static const QualitySettings* CurrentQuality()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        if (quality == nullptr || quality->GetQualitySettingsCount() == 0 || quality->GetCurrentIndex() < 0 ||
            quality->GetCurrentIndex() >= quality->GetQualitySettingsCount())
            return nullptr;
        return quality;
    }

    std::map<std::string, int> m_HiddenMaterials;
};

ShaderLightingServices s_LightingServices;
} // namespace

// The interfaces receive plain pointers to the static objects here, so nothing is allocated and
// nothing has to be freed on removal.
void RegisterShaderRenderMaterials()
{
    SetRenderMaterials(&s_RenderMaterials);
    SetLightingServices(&s_LightingServices);
}

// Each interface is cleared only while it still points to the object of this module; an
// implementation installed later by someone else stays in place.
void UnregisterShaderRenderMaterials()
{
    if (GetRenderMaterials() == &s_RenderMaterials)
        SetRenderMaterials(nullptr);
    // This getter returns a reference, so its address is compared, unlike the pointer compared
    // above.
    if (&GetLightingServices() == &s_LightingServices)
        SetLightingServices(nullptr);
}
