// Material: creation, the live sheet and its rebuilds, property access through both sheets, pass
// application with the material's keywords, hashes, instantiated copies and the stored form.
//
// Sections: object · creation from code · shader and keywords · properties · passes · hashes · stored form.
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <utility>

#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptObjectCreation.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Velto
{
namespace
{
const int kHideAndDontSave = 13;
// Instance identifiers of the two lazily made default materials, zero until one is made. An
// identifier is kept rather than a pointer, so a material destroyed in the meantime resolves to
// null and is made again.
int s_DefaultMaterial = 0;
int s_DefaultDiffuseMaterial = 0;

// The global keyword set with a material's keywords added, put back when the pass is applied.
class ScopedMaterialKeywords
{
public:
    // The copy in the initializer list is taken before the body adds anything, so it holds the
    // global set as it was. Keywords are added to that set, not swapped in, so those enabled
    // globally stay on during the pass.
    explicit ScopedMaterialKeywords(const ShaderKeywordSet& keywords) : m_Saved(g_ShaderKeywords)
    {
        g_ShaderKeywords.Add(keywords.GetMask());
    }
    ~ScopedMaterialKeywords() { g_ShaderKeywords = m_Saved; }
    // A copied guard would restore the global set a second time, so copying is ruled out.
    ScopedMaterialKeywords(const ScopedMaterialKeywords&) = delete;
    ScopedMaterialKeywords& operator=(const ScopedMaterialKeywords&) = delete;

private:
    ShaderKeywordSet m_Saved;
};

// Whether a value needs converting between the gamma form callers use and the linear form the
// sheet holds. It depends on the sheet's own color tag for the name, so a plain vector passes
// through unchanged even in linear color space.
bool ConvertsColor(const Tintforge::PropertySheet& sheet, Tintforge::FastPropertyName name)
{
    return sheet.GetColorTag(name) && IsActiveColorSpaceLinear();
}
} // namespace

// ---- Object ---------------------------------------------------------------------------------------------

Material::Material(ObjectMemLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Properties(nullptr), m_PropertiesChanged(false), m_CustomRenderQueue(-1),
      m_Owner(0), m_ShadowCollectorHash(0), m_ShadowCasterHash(0), m_StateKeyHash(0)
{
}

Material::~Material()
{
    ReleaseProperties();
    InvalidateDisplayLists();
}

void Material::ReleaseProperties()
{
    if (m_Properties == nullptr)
        return;
    // A draw may still hold the sheet; it must not reach back into a material that let go of it.
    m_Properties->SetOwnerMaterial(nullptr);
    m_Properties->Release();
    m_Properties = nullptr;
}

// Takes over the caller's reference and adds none of its own, so a newly made sheet can be passed
// straight in. It must not be the sheet already held, because that one is released before the
// pointer is stored. Null just leaves the material without a sheet.
void Material::AdoptProperties(Tintforge::PropertySheet* sheet)
{
    ReleaseProperties();
    m_Properties = sheet;
    if (m_Properties != nullptr)
        m_Properties->SetOwnerMaterial(this);
}

// Clears the saved values and the custom queue but keeps the keyword names, from which the set is
// built again. With neither an own nor a default shader to build from, the material stays without
// a sheet until something asks for one.
void Material::Reset()
{
    Super::Reset();
    m_CustomRenderQueue = -1;
    ReleaseProperties();
    m_PropertiesChanged = true;
    m_SavedProperties.Clear();
    if (m_Shader.Resolve() == nullptr && Shader::GetDefault() == nullptr)
        return;
    // The keyword set comes first because BuildProperties ends by hashing the shadow passes with
    // it.
    BuildShaderKeywordSet();
    BuildProperties();
}

// Loading fills just the transferred fields, so everything derived from them is made again here:
// keyword set, live sheet and hashes, in that order.
void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BuildShaderKeywordSet();
    ReleaseProperties();
    m_PropertiesChanged = true;
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    return int(sizeof(*this)) + (m_Properties != nullptr ? int(m_Properties->GetMemoryUsage()) : 0);
}

// Drops the live sheet and keeps the saved values, from which EnsureProperties builds the next
// one. Values that were set in the sheet alone, such as matrices, are lost.
void Material::ClearProperties()
{
    ReleaseProperties();
    m_PropertiesChanged = true;
}

void Material::ClearAllMaterialProperties()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(kMaterialClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearProperties();
}

// ---- Creation from code ---------------------------------------------------------------------------------

Material* Material::CreateMaterial(Shader* shader, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = shader;
    // Replaces the sheet that creation built for the default shader. With a null shader the sheet
    // again comes from the default one through GetShader, but the hashes stay zero, since
    // UpdateHashes looks at the material's own reference.
    material->BuildProperties();
    return material;
}

// Carries over the name, shader and saved values. Keywords, custom render queue and matrices do
// not come along; GetInstantiatedMaterial is the copy that keeps them.
Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddNewSerializedProps(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// Makes a new shader from the text on each call and gives it the same hide flags as the material.
// The shader has to be awake before the last line, which reads its name and its runtime form.
Material* Material::CreateMaterial(const char* shaderText, int hideFlags, bool)
{
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(shader);
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    // A std::string must not be constructed from a null pointer, so null text is passed on as
    // empty.
    shader->SetScript(std::string(shaderText != nullptr ? shaderText : ""));
    shader->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return CreateMaterial(shader, hideFlags);
}

Material* Material::GetDefault()
{
    if (Material* existing = PPtr<Material>::FromInstanceID(s_DefaultMaterial).Resolve())
        return existing;
    // The cast picks the overload: a bare nullptr would fit both the Shader and the shader text
    // version.
    Material* material = CreateMaterial(static_cast<Shader*>(nullptr), kHideAndDontSave);
    s_DefaultMaterial = material->GetInstanceID();
    return material;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    if (Material* existing = PPtr<Material>::FromInstanceID(s_DefaultDiffuseMaterial).Resolve())
        return existing;
    // The shader is looked up by name, then falls back to the default shader, which covers both a
    // missing mapper and a missing entry. The material is cached whichever one was used, so a
    // later call does not repeat the lookup while it lives.
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("Diffuse");
    if (shader == nullptr)
        shader = Shader::GetDefault();
    Material* material = CreateMaterial(shader, kHideAndDontSave);
    s_DefaultDiffuseMaterial = material->GetInstanceID();
    return material;
}

// Gives an owner its private copy, made on first request. For owner 42 and a shared material with
// owner 0, the identifiers differ and a copy marked 42 is returned; passing that copy in again
// returns it unchanged. Owner 7 passing the same copy gets another one. A null owner counts as 0,
// so a shared material comes back as it is. The caller must store the result, or the next call
// with the shared material copies again.
Material* Material::GetInstantiatedMaterial(Material* material, const Object* owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (material->m_Owner == ownerID)
        return material;
    // This is just a message; the copy is made all the same.
    if (!allowInEditMode && !IsWorldPlaying())
        VELTO_LOG("Instantiating material due to calling renderer.material during edit mode. This will leak "
                  "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                  kError, ownerID);

    Material* copy = CreateObjectFromCode<Material>();
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = ownerID;
    // The copy's creation built a sheet for the default shader; without the source's to copy, it is dropped
    // so the next use builds one for the copy's own shader.
    if (material->m_Properties != nullptr)
        copy->AdoptProperties(new Tintforge::PropertySheet(*material->m_Properties));
    else
        copy->ReleaseProperties();
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    // Plain assignment, so the default shader's entries that creation put into the copy are
    // replaced rather than merged.
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_ShaderKeywordSet = material->m_ShaderKeywordSet;
    // The hashes can be copied instead of computed because the shader, sheet values and keywords
    // they depend on are the same. If the source had no sheet, they are computed when the copy's
    // sheet is built.
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_StateKeyHash = material->m_StateKeyHash;
    return copy;
}

// ---- Shader and keywords --------------------------------------------------------------------------------

Shader* Material::GetShader() const
{
    if (Shader* shader = m_Shader.Resolve())
        return shader;
    return Shader::GetDefault();
}

// Rebuilds the sheets made from an older form of the shader. The stored reference is compared, so
// a material that merely falls back to this shader is not matched. Values kept in the saved set
// survive the rebuild.
void Material::RefreshMaterialsUsing(const Shader& shader)
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(kMaterialClassID, &materials, false);
    for (Object* object : materials)
    {
        Material& material = *static_cast<Material*>(object);
        // A sheet not built yet is built, with its hashes, from the new shader when first used.
        if (material.m_Properties != nullptr && material.m_Shader.GetInstanceID() == shader.GetInstanceID())
        {
            material.BuildProperties();
            material.InvalidateDisplayLists();
        }
    }
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    if (shader == nullptr)
        return;
    // The saved set is not cleared, so values belonging to the previous shader remain and apply
    // again if that shader is set back.
    BuildProperties();
    InvalidateDisplayLists();
}

int Material::GetActualRenderQueue() const
{
    // A negative custom queue means none is set, so 0 is a valid choice. A custom queue of 3100 on
    // a shader with queue 2000 gives 3100; with -1 the result is 2000, which is also the answer
    // when there is no runtime shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    const Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    const Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // GetActiveSubShader indexes the list without a check, so an empty list has to be caught here.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetValidPassCount();
}

std::string Material::GetTag(const std::string& tag, bool searchAllSubShaders, const std::string& defaultValue) const
{
    const Shader* shader = m_Shader.Resolve();
    const Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return defaultValue;
    // The flag is inverted because the runtime shader asks whether to look at the active subshader
    // alone. A negative value means the tag was not found.
    const int value = runtime->GetTag(Tintforge::GetShaderTagID(tag), !searchAllSubShaders);
    return value >= 0 ? std::string(Tintforge::GetShaderTagName(value)) : defaultValue;
}

void Material::EnableKeyword(const std::string& name)
{
    // A name already present returns early, which keeps the stored list free of repeats from this
    // method and saves the rehash.
    for (const std::string& existing : m_ShaderKeywords)
        if (existing == name)
            return;
    m_ShaderKeywords.push_back(name);
    BuildShaderKeywordSet();
    // The shadow hashes include the keyword set, so they are computed after it is rebuilt.
    UpdateHashes();
}

void Material::SetShaderKeywords(const std::vector<std::string>& names)
{
    m_ShaderKeywords = names;
    BuildShaderKeywordSet();
    UpdateHashes();
}

// The names are the stored form and the set is derived from them. Starting from an empty set is
// what makes a name removed from the list stop counting.
void Material::BuildShaderKeywordSet()
{
    m_ShaderKeywordSet.Reset();
    for (const std::string& name : m_ShaderKeywords)
        m_ShaderKeywordSet.Enable(keywords::Create(name));
}

// ---- Properties -----------------------------------------------------------------------------------------

void Material::BuildProperties()
{
    // The old sheet goes first, so a shader without a runtime form leaves the material with no
    // sheet rather than with one made for another shader.
    ReleaseProperties();
    Shader* shader = GetShader();
    const Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    AdoptProperties(shader->MakeProperties());
    // The shader's defaults join the saved set before that set is written to the sheet. This gives
    // the setters a saved entry to update, since they change existing entries and do not add any.
    if (const Tintforge::PropertySheet* defaults = runtime->GetDefaultProperties())
        m_SavedProperties.AddNewTintforgeProps(*defaults);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Properties);
    // Hashing reads the sheet's values, so it has to follow the assignment of the saved ones.
    UpdateHashes();
}

// Builds the sheet on first use. The result is still null when neither the own nor the default
// shader has a runtime form, so callers test it.
Tintforge::PropertySheet* Material::EnsureProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
    return m_Properties;
}

const Tintforge::PropertySheet* Material::GetProperties()
{
    return EnsureProperties();
}

// The pattern of the setters: update the saved entry if there is one, then the live sheet, then
// the hashes that depend on the name. A name without a saved entry reaches the sheet alone, so it
// is not stored and is gone after the next BuildProperties.
void Material::SetFloat(PropertyName name, float value)
{
    // Saved before the sheet is asked for, so a build triggered below already starts from the new
    // value.
    if (auto it = m_SavedProperties.m_Floats.find(name); it != m_SavedProperties.m_Floats.end())
        it->second = value;
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetFloat(name, value);
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

// The saved entry keeps the color as given, while the sheet holds what the shader reads. In linear
// color space a tagged red of 0.5 is saved as 0.5 and goes to the sheet as about 0.214; alpha is
// not converted.
void Material::SetColor(PropertyName name, const ColorRGBAf& color)
{
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
        it->second = color;
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        ColorRGBAf live = color;
        if (ConvertsColor(*sheet, name))
            live = ColorRGBAf(SRGBToLinear(color.r), SRGBToLinear(color.g), SRGBToLinear(color.b), color.a);
        sheet->SetVector(name, Vector4f(live.r, live.g, live.b, live.a));
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColorIndexed(PropertyName name, int index, float value)
{
    // Guards the write through the raw component pointer below; an index outside 0 to 3 is
    // ignored.
    if (index < 0 || index > 3)
        return;
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
        it->second.GetPtr()[index] = value;
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetVectorIndexed(name, index, ConvertsColor(*sheet, name) ? SRGBToLinear(value) : value);
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

// Matrices have no saved entry. They live in the sheet alone, so they must be set again after it
// is rebuilt.
void Material::SetMatrix(PropertyName name, const Matrix4x4f& matrix)
{
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetValueProp(name, 16, matrix.GetPtr());
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTexture(PropertyName name, Texture* texture)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Texture = texture;
    const Shader* shader = m_Shader.Resolve();
    // The sheet is touched just when the material's own shader has a runtime form; otherwise the
    // texture is recorded in the saved entry alone and reaches the sheet with a later build.
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        if (Tintforge::PropertySheet* sheet = EnsureProperties())
        {
            sheet->SetTexture(name, texture);
            m_PropertiesChanged = true;
        }
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureOffset(PropertyName name, const Vector2f& offset)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Offset = offset;
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetTextureOffset(name, offset.x, offset.y);
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScale(PropertyName name, const Vector2f& scale)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        it->second.m_Scale = scale;
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetTextureScale(name, scale.x, scale.y);
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffsetIndexed(PropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
    {
        // The index order is scale x, scale y, offset x, offset y: index 2 with 0.25 sets the
        // horizontal offset to 0.25. The same index goes to the sheet below, so both must keep
        // this order.
        float* const components[4] = {&it->second.m_Scale.x, &it->second.m_Scale.y, &it->second.m_Offset.x,
                                      &it->second.m_Offset.y};
        *components[index] = value;
    }
    if (Tintforge::PropertySheet* sheet = EnsureProperties())
    {
        sheet->SetTextureScaleAndOffsetIndexed(name, index, value);
        m_PropertiesChanged = true;
    }
    UpdateHashesOnPropertyChange(name);
}

float Material::GetFloat(PropertyName name)
{
    const Tintforge::PropertySheet* sheet = EnsureProperties();
    const float* value = sheet != nullptr ? sheet->FindFloat(name) : nullptr;
    return value != nullptr ? *value : 0.0f;
}

ColorRGBAf Material::GetColor(PropertyName name)
{
    const Tintforge::PropertySheet* sheet = EnsureProperties();
    const Vector4f* value = sheet != nullptr ? sheet->FindVector(name) : nullptr;
    if (value == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    // Undoes the conversion of SetColor, so about 0.214 in the sheet reads back as 0.5. The sheet
    // cannot be null here, because a value was found in it.
    if (ConvertsColor(*sheet, name))
        return ColorRGBAf(LinearToSRGB(value->x), LinearToSRGB(value->y), LinearToSRGB(value->z), value->w);
    return ColorRGBAf(value->x, value->y, value->z, value->w);
}

bool Material::HasProperty(PropertyName name)
{
    const Tintforge::PropertySheet* sheet = EnsureProperties();
    return sheet != nullptr && sheet->HasProperty(name);
}

Texture* Material::GetTexture(PropertyName name)
{
    // Called for its side effect: a build adds the shader's defaults to the saved set, which is
    // where the texture is read from.
    EnsureProperties();
    auto it = m_SavedProperties.m_TexEnvs.find(name);
    return it != m_SavedProperties.m_TexEnvs.end() ? it->second.m_Texture.Resolve() : nullptr;
}

Vector2f Material::GetTextureOffset(PropertyName name)
{
    const Tintforge::PropertySheet* sheet = EnsureProperties();
    if (const Tintforge::TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(name) : nullptr)
    {
        // The sheet keeps scale and offset as a texture matrix, with the offset in the first two
        // rows of the last column. The saved entry answers when the sheet has nothing for the
        // name.
        const Matrix4x4f& m = env->GetMatrix();
        return Vector2f(m.Get(0, 3), m.Get(1, 3));
    }
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        return it->second.m_Offset;
    return Vector2f(0, 0);
}

// Copies values, not the shader or keywords. The sheet is duplicated so that later changes to one
// material do not show in the other, and the hashes are computed against this material's own
// shader.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    ReleaseProperties();
    if (const Tintforge::PropertySheet* source = other.EnsureProperties())
        AdoptProperties(new Tintforge::PropertySheet(*source));
    m_PropertiesChanged = true;
    UpdateHashes();
}

// ---- Passes ---------------------------------------------------------------------------------------------

const ChannelAssigns* Material::SetPass(int pass, int subShader, bool)
{
    // Must stay in scope until the return expression has run, because the pass is applied with the
    // global keyword set.
    ScopedMaterialKeywords keywordsInUse(m_ShaderKeywordSet);
    Shader* shader = GetShader();
    if (m_Properties == nullptr)
        BuildProperties();
    if (m_PropertiesChanged)
        InvalidateDisplayLists();
    // Read after the build above, which recomputes the key through UpdateHashes.
    const uint32_t stateKey = m_StateKeyHash;
    if (m_Properties == nullptr)
        BuildProperties();
    if (shader == nullptr)
        return nullptr;
    return shader->SetPass(subShader, pass, stateKey, m_Properties);
}

// Draws with another shader's pass while the values, keywords and state key remain the material's
// own. A null shader, or the one already in use, takes the ordinary path through SetPass.
const ChannelAssigns* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == nullptr || shader == GetShader())
        return SetPass(pass, subShader);
    ScopedMaterialKeywords keywordsInUse(m_ShaderKeywordSet);
    EnsureProperties();
    return shader->SetPass(subShader, pass, m_StateKeyHash, m_Properties);
}

const ChannelAssigns* Material::ApplyShadowPass(Shader* shader, int subShader, bool caster)
{
    ScopedMaterialKeywords keywordsInUse(m_ShaderKeywordSet);
    if (shader == nullptr)
        return nullptr;
    Tintforge::Pass* pass =
        caster ? shader->GetShadowCasterPassToUse(subShader) : shader->GetShadowCollectorPassToUse(subShader);
    // Runs before the key is read on the next line, since building the sheet can change it. A
    // subshader without a matching pass gives null.
    EnsureProperties();
    return pass != nullptr ? pass->ApplyPass(m_StateKeyHash, m_Properties, shader) : nullptr;
}

const ChannelAssigns* Material::SetShadowCasterPass(int subShader)
{
    return ApplyShadowPass(GetShader(), subShader, true);
}

const ChannelAssigns* Material::SetShadowCasterPassWithShader(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader != nullptr ? shader : GetShader(), subShader, true);
}

const ChannelAssigns* Material::SetShadowCollectorPass(int subShader)
{
    return ApplyShadowPass(GetShader(), subShader, false);
}

const ChannelAssigns* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShader)
{
    return ApplyShadowPass(shader != nullptr ? shader : GetShader(), subShader, false);
}

// ---- Hashes ---------------------------------------------------------------------------------------------

void Material::UpdateHashes()
{
    // Zero is the result for whatever cannot be computed: no own shader, no runtime form, no
    // sheet, or no shadow pass of that kind.
    m_ShadowCollectorHash = m_ShadowCasterHash = m_StateKeyHash = 0;
    Shader* shader = m_Shader.Resolve();
    Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_Properties == nullptr)
        return;
    if (Tintforge::Pass* caster = Tintforge::FindLightModePass(runtime, Tintforge::kPassShadowCaster))
        m_ShadowCasterHash = caster->ComputePassValuesHash(m_ShaderKeywordSet, m_Properties, shader);
    if (Tintforge::Pass* collector = Tintforge::FindLightModePass(runtime, Tintforge::kPassShadowCollector))
        m_ShadowCollectorHash = collector->ComputePassValuesHash(m_ShaderKeywordSet, m_Properties, shader);
    m_StateKeyHash = Tintforge::ComputeStateBlockValuesHash(runtime->GetStateBlockProperties(), m_Properties);
    // The state blocks for the new key are prepared as soon as the key changes, because the pass
    // methods hand that key on when drawing.
    runtime->CreateStateBlocksForKey(m_StateKeyHash, m_Properties);
}

// Recomputes just the hashes that depend on the changed property, so the new value must already be
// in the sheet. With state properties 5 and 12, a change to index 12 renews the state key, while a
// change to index 9 leaves it alone. Keyword changes go through UpdateHashes instead.
void Material::UpdateHashesOnPropertyChange(PropertyName name)
{
    Shader* shader = m_Shader.Resolve();
    Tintforge::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_Properties == nullptr)
        return;
    Tintforge::Pass* caster = Tintforge::FindLightModePass(runtime, Tintforge::kPassShadowCaster);
    if (caster != nullptr && caster->GetPropertyNames().Contains(name.index))
        m_ShadowCasterHash = caster->ComputePassValuesHash(m_ShaderKeywordSet, m_Properties, shader);
    Tintforge::Pass* collector = Tintforge::FindLightModePass(runtime, Tintforge::kPassShadowCollector);
    if (collector != nullptr && collector->GetPropertyNames().Contains(name.index))
        m_ShadowCollectorHash = collector->ComputePassValuesHash(m_ShaderKeywordSet, m_Properties, shader);
    const std::vector<int>& stateProperties = runtime->GetStateBlockProperties();
    if (std::find(stateProperties.begin(), stateProperties.end(), name.index) != stateProperties.end())
    {
        m_StateKeyHash = Tintforge::ComputeStateBlockValuesHash(stateProperties, m_Properties);
        runtime->CreateStateBlocksForKey(m_StateKeyHash, m_Properties);
    }
}

// ---- Stored form ----------------------------------------------------------------------------------------

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_OBJECT_SERIALIZE(Material)
} // namespace Velto

namespace
{
// The default materials go with the objects at clean-up; a registry started again hands their
// identifiers to other objects, which the cached ones must not name.
void CleanupMaterialClass()
{
    // Both variables are in the unnamed namespace inside Velto, so they can be reset from this
    // source file alone.
    Velto::s_DefaultMaterial = 0;
    Velto::s_DefaultDiffuseMaterial = 0;
}
} // namespace

void RegisterClass_Material()
{
    RegisterInitializeClassCallback(kMaterialClassID, &RegisterClassWithSuper<Velto::Material>, nullptr, nullptr,
                                    &CleanupMaterialClass);
}
