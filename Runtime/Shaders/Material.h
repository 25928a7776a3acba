// Material: a shader bound to property values. The saved sheet is what the asset stores; the live
// Tintforge sheet, built from the shader's defaults and the saved values, is what passes read at draw
// time. Renderers apply passes through SetPass and its shadow and other-shader forms.
#pragma once

#include <string>
#include <vector>

#include "External/tintforge/Library/FastPropertyName.h"
#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/VeltoPropertySheet.h"

class ChannelAssigns;
class Shader;
class Texture;
namespace Tintforge
{
class PropertySheet;
}

namespace Velto
{
class Material : public NamedObject
{
public:
    typedef NamedObject Super;
    typedef Tintforge::FastPropertyName PropertyName;

    Material(ObjectMemLabel label, ObjectCreationMode mode);
    ~Material() override;

    DECLARE_OBJECT_SERIALIZE()
    static constexpr int GetClassIDStatic() { return kMaterialClassID; }
    int GetClassIDVirtualInternal() const override { return kMaterialClassID; }

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int GetRuntimeMemorySize() const override;

    // ---- Creation from code ----
    static Material* CreateMaterial(Shader* shader, int hideFlags, bool unused = false);
    // A material on the source's shader with the source's saved values (not its keywords or queue).
    static Material* CreateMaterial(const Material& source, int hideFlags, bool unused = false);
    // A new shader made from the text, and a material on it.
    static Material* CreateMaterial(const char* shaderText, int hideFlags, bool unused = false);
    static Material* GetDefault();
    static Material* GetDefaultDiffuseMaterial();
    // The owner's own copy of the material (made on the first call for that owner).
    static Material* GetInstantiatedMaterial(Material* material, const Object* owner, bool allowInEditMode);

    // ---- Shader and queue ----
    // The shader, or the default shader when there is none.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool searchAllSubShaders, const std::string& defaultValue) const;

    // ---- Keywords ----
    void EnableKeyword(const std::string& name);
    void SetShaderKeywords(const std::vector<std::string>& names);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }
    void BuildShaderKeywordSet();

    // ---- Properties ----
    void SetFloat(PropertyName name, float value);
    void SetColor(PropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(PropertyName name, int index, float value);
    void SetMatrix(PropertyName name, const Matrix4x4f& matrix);
    void SetTexture(PropertyName name, Texture* texture);
    void SetTextureOffset(PropertyName name, const Vector2f& offset);
    void SetTextureScale(PropertyName name, const Vector2f& scale);
    void SetTextureScaleAndOffsetIndexed(PropertyName name, int index, float value);
    float GetFloat(PropertyName name);
    ColorRGBAf GetColor(PropertyName name);
    bool HasProperty(PropertyName name);
    Texture* GetTexture(PropertyName name);
    Vector2f GetTextureOffset(PropertyName name);
    void CopyPropertiesFromMaterial(Material& other);
    void ApplyMaterialPropertyDrawers() {}

    // The live sheet, built when missing (null while the shader awaits parsing).
    const Tintforge::PropertySheet* GetProperties();
    // The live sheet as it is, possibly null.
    const Tintforge::PropertySheet* GetPropertiesIfBuilt() const { return m_Properties; }
    const VeltoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VeltoPropertySheet& GetWritableSavedProperties() { return m_SavedProperties; }
    void BuildProperties();
    // Drops the live sheet; the next use builds it again.
    void ClearProperties();

    // ---- Applying passes ----
    const ChannelAssigns* SetPass(int pass, int subShader = 0, bool unused = true);
    const ChannelAssigns* SetPassWithShader(int pass, Shader* shader, int subShader);
    const ChannelAssigns* SetShadowCasterPass(int subShader);
    const ChannelAssigns* SetShadowCasterPassWithShader(Shader* shader, int subShader);
    const ChannelAssigns* SetShadowCollectorPass(int subShader);
    const ChannelAssigns* SetShadowCollectorPassWithShader(Shader* shader, int subShader);

    // ---- Hashes and invalidation ----
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(PropertyName name);
    void InvalidateDisplayLists() { m_PropertiesChanged = false; }
    bool GetPropertiesChanged() const { return m_PropertiesChanged; }
    // Called by a live environment whose texture's placement or bias changed.
    void SetPropertiesChanged() { m_PropertiesChanged = true; }
    uint32_t GetStateKeyHash() const { return m_StateKeyHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }
    int GetOwner() const { return m_Owner; }

    // Drops every material's live sheet (engine shutdown).
    static void ClearAllMaterialProperties();
    // A shader's text was parsed again: the materials using it rebuild their sheets and hashes from it.
    static void RefreshMaterialsUsing(const Shader& shader);

private:
    Tintforge::PropertySheet* EnsureProperties();
    void ReleaseProperties();
    void AdoptProperties(Tintforge::PropertySheet* sheet);
    const ChannelAssigns* ApplyShadowPass(Shader* shader, int subShader, bool caster);

    PPtr<Shader> m_Shader;
    Tintforge::PropertySheet* m_Properties;
    bool m_PropertiesChanged;
    int m_CustomRenderQueue;
    int m_Owner;
    VeltoPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_ShadowCollectorHash;
    uint32_t m_ShadowCasterHash;
    uint32_t m_StateKeyHash;
};
} // namespace Velto

void RegisterClass_Material();
