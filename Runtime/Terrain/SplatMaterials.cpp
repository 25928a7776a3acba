// SplatMaterials: shader selection (template, dependencies, names), the pass materials and the base-map
// material.
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kSplatHideFlags = 13;

typedef Velto::Material::PropertyName PropertyName;

// The static is built on the first call and kept, whereas SetupSplat builds its slot names anew on
// each call.
const PropertyName& MainTexName()
{
    static const PropertyName s_Name("_MainTex");
    return s_Name;
}

const PropertyName& ControlName()
{
    static const PropertyName s_Name("_Control");
    return s_Name;
}

// The materials are ours; one destroyed elsewhere (its identifier no longer leads to it) is only forgotten.
void DestroyMaterial(Velto::Material*& material, int& instanceID)
{
    // The identifier is looked up before the pointer is used, so a material that is already gone
    // is never dereferenced.
    if (material != nullptr && InstanceIDToObjectThreadSafe(instanceID) == material)
        DestroySingleObject(material);
    // Both are references to the caller's slot. The null pointer is what makes GetMaterials and
    // GetSplatBaseMaterial create a new material there.
    material = nullptr;
    instanceID = 0;
}

// Callers set the terrain's own textures after this call, because the copy can replace them with
// the template's values.
void CopyTemplate(Velto::Material& material, Velto::Material& templateMaterial)
{
    material.CopyPropertiesFromMaterial(templateMaterial);
    material.SetShaderKeywords(templateMaterial.GetShaderKeywords());
}
} // namespace

// Nothing is created here; shaders and materials are made on the first request for them.
SplatMaterials::SplatMaterials(PPtr<TerrainData> terrain) : m_TerrainData(terrain) {}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

// Returns the object to its unloaded state. Clearing m_BaseMapShader makes the next
// LoadSplatShaders select shaders again, and the returned material pointers are dead afterwards.
void SplatMaterials::Cleanup()
{
    m_BaseMapShader = nullptr;
    m_SplatShaders[0] = m_SplatShaders[1] = nullptr;
    for (int i = 0; i < kMaxPasses; ++i)
        DestroyMaterial(m_Materials[i], m_MaterialIDs[i]);
    DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
    m_TemplateMaterial = nullptr;
}

// Selects the shaders for a template and keeps the selection until Cleanup or a different
// template. Each of the three shaders falls back on its own, so a template may supply only some of
// them.
void SplatMaterials::LoadSplatShaders(Velto::Material* templateMaterial)
{
    // The base-map shader doubles as the sign that a selection was made.
    if (m_BaseMapShader != nullptr && templateMaterial == m_TemplateMaterial)
        return;
    if (templateMaterial != m_TemplateMaterial)
    {
        // Materials built from the old template's shaders must go. Cleanup also nulls
        // m_TemplateMaterial, so the new one is stored after it.
        Cleanup();
        m_TemplateMaterial = templateMaterial;
    }
    if (Shader* shader = templateMaterial != nullptr ? templateMaterial->GetShader() : nullptr)
    {
        m_SplatShaders[0] = shader;
        m_SplatShaders[1] = shader->GetDependency("AddPassShader");
        m_BaseMapShader = shader->GetDependency("BaseMapShader");
    }
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShaderInRegistry("Diffuse");
    if (m_SplatShaders[0] == nullptr)
        m_SplatShaders[0] = FindShaderInRegistry("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (m_SplatShaders[1] == nullptr)
        m_SplatShaders[1] = FindShaderInRegistry("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    bool missing = false;
    // The loop variable is a reference to the pointer, so the fallback is written into the array
    // itself. One message covers both slots.
    for (Shader*& shader : m_SplatShaders)
        if (shader == nullptr)
        {
            shader = FindShaderInRegistry("Diffuse");
            missing = true;
        }
    if (missing)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                    "shader in Graphics settings.");
}

// Brings the pass materials up to date and returns the member array, which this object still owns.
// Splat i belongs to pass i / 4, slot i % 4: six splats fill pass 0 and two slots of pass 1,
// giving a count of 2.
Velto::Material** SplatMaterials::GetMaterials(Velto::Material* templateMaterial, int& count)
{
    LoadSplatShaders(templateMaterial);
    TerrainData* terrain = m_TerrainData.Resolve();
    SplatDatabase* splats = terrain != nullptr ? &terrain->GetSplatDatabase() : nullptr;
    const int n = splats != nullptr ? splats->GetSplatCount() : 0;
    // A terrain without splats still gets one pass, with no control map and an empty first slot.
    int drawn = std::max(n, 1);
    // With 130 splats, drawn becomes 128 and the last pass is 31, the final slot of m_Materials.
    if (drawn > kMaxPasses * 4)
    {
        // The pass slots end at 128 splats; the rest are not drawn.
        if (!m_TooManySplatsLogged)
            ErrorString(Format("Terrain has %d splats; only the first %d are drawn.", n, kMaxPasses * 4));
        // Cleanup leaves this flag set, so the message appears once in the lifetime of the object.
        m_TooManySplatsLogged = true;
        drawn = kMaxPasses * 4;
    }
    int lastPass = 0;
    bool stopped = false;
    for (int i = 0; i < drawn && !stopped; ++i)
    {
        const int pass = i / 4;
        Velto::Material*& material = m_Materials[pass];
        lastPass = pass;
        if (i % 4 == 0)
        {
            if (material == nullptr)
            {
                material = Velto::Material::CreateMaterial(m_SplatShaders[pass == 0 ? 0 : 1], kSplatHideFlags);
                m_MaterialIDs[pass] = material->GetInstanceID();
                // Later passes go into later queues and so draw after the pass they add to. This
                // happens only at creation; repeating it would push the queue up on each call.
                material->SetCustomRenderQueue(material->GetActualRenderQueue() + pass);
            }
            // Copied on each call, so edits to the template reach materials that already exist.
            if (m_TemplateMaterial != nullptr)
                CopyTemplate(*material, *m_TemplateMaterial);
            if (material->HasProperty(MainTexName()))
                material->SetTexture(MainTexName(), splats != nullptr ? splats->GetBasemap() : nullptr);
            // A shader not tagged for four splats gets no control map or splat textures. The pass
            // is still counted but ends the loop, so an untagged first shader yields one material
            // with the base map as its main texture.
            if (material->GetTag("SplatCount", false, "") != "4")
            {
                stopped = true;
                continue;
            }
            // The test against n matters only for zero splats, when pass 0 has no alpha map to ask
            // for.
            material->SetTexture(ControlName(), pass < n && splats != nullptr ? splats->GetAlphaTexture(pass) : nullptr);
        }
        SetupSplat(*material, i % 4, i, true);
    }
    count = lastPass + 1;
    return m_Materials;
}

// Fills one of the four texture slots of a pass material from a splat, or empties it if that splat
// does not exist.
void SplatMaterials::SetupSplat(Velto::Material& material, int slot, int splat, bool normalMaps)
{
    static const char* const kSplatNames[4] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
    static const char* const kNormalNames[4] = {"_Normal0", "_Normal1", "_Normal2", "_Normal3"};
    const PropertyName splatName(kSplatNames[slot & 3]);
    const PropertyName normalName(kNormalNames[slot & 3]);
    const bool useNormal = normalMaps && material.HasProperty(normalName);
    TerrainData* terrain = m_TerrainData.Resolve();
    SplatDatabase* splats = terrain != nullptr ? &terrain->GetSplatDatabase() : nullptr;
    if (splats != nullptr && splat >= 0 && splat < splats->GetSplatCount())
    {
        const SplatPrototype& prototype = splats->GetSplatPrototypes()[size_t(splat)];
        const Vector3f size = terrain->GetHeightmap().GetSize();
        // The scale is the number of tiles across the terrain: 600 units with a tile size of 15
        // give 40.
        const Vector2f scale(size.x / prototype.tileSize.x, size.z / prototype.tileSize.y);
        // The offset comes out in tiles: 3 units on that terrain give 3 / 600 * 40 = 0.2, a fifth
        // of a tile.
        const Vector2f offset(prototype.tileOffset.x / size.x * scale.x, prototype.tileOffset.y / size.z * scale.y);
        if (material.HasProperty(splatName))
        {
            material.SetTexture(splatName, prototype.texture.Resolve());
            material.SetTextureScale(splatName, scale);
            material.SetTextureOffset(splatName, offset);
        }
        if (useNormal)
            material.SetTexture(normalName, prototype.normalMap.Resolve());
        return;
    }
    // Materials are reused between calls, so an absent splat must clear the slot or its former
    // textures would stay.
    if (material.HasProperty(splatName))
        material.SetTexture(splatName, nullptr);
    if (useNormal)
        material.SetTexture(normalName, nullptr);
}

Velto::Material* SplatMaterials::GetSplatBaseMaterial(Velto::Material* templateMaterial)
{
    LoadSplatShaders(templateMaterial);
    TerrainData* terrain = m_TerrainData.Resolve();
    Texture2D* baseMap = terrain != nullptr ? terrain->GetSplatDatabase().GetBasemap() : nullptr;
    // A material without a main texture is replaced, so while there is no base map each call makes
    // a new one. Callers should use the pointer from the latest call.
    if (m_BaseMapMaterial == nullptr || m_BaseMapMaterial->GetTexture(MainTexName()) == nullptr)
    {
        DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
        m_BaseMapMaterial = Velto::Material::CreateMaterial(m_BaseMapShader, kSplatHideFlags);
        m_BaseMapMaterialID = m_BaseMapMaterial->GetInstanceID();
        m_BaseMapMaterial->SetTexture(MainTexName(), baseMap);
    }
    if (m_TemplateMaterial != nullptr)
    {
        CopyTemplate(*m_BaseMapMaterial, *m_TemplateMaterial);
        // The template copy may have brought its own main texture, so the base map is put back.
        m_BaseMapMaterial->SetTexture(MainTexName(), baseMap);
    }
    return m_BaseMapMaterial;
}
