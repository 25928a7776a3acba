// Shader names: legacy names and the lookup of names written in shader text.
#include "Runtime/Shaders/ShaderNameRegistry.h"

#include <algorithm>
#include <cstring>

#include "External/tintforge/Library/ShaderParser.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Turns a shader name into a Shader, accepting outdated names through this exact-match table of
// {legacy, current} pairs. Names inside shader text go through FindTintforgeShader, which searches
// either a baked dependency list or the registry, parses the result if it is still waiting, and
// records it as a dependency. FindShaderInRegistry is the plain lookup and does not parse. Since a
// lookup can happen in the middle of another shader's parse, the functions that parse save and
// restore Tintforge::g_LastParsedShaderName.
const char* const kBackwardsCompatShaderNames[][2] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
} // namespace

// Case and leading spaces count: " Glossy" gives "Specular", while "Glossy" gives null. The
// returned pointer is to a string literal and needs no freeing.
const char* GetNonLegacyShaderName(const std::string& name)
{
    for (const auto& pair : kBackwardsCompatShaderNames)
        if (name == pair[0])
            return pair[1];
    return nullptr;
}

void ParseShaderIfNeeded(Shader* shader)
{
    if (shader == nullptr || !shader->NeedsParsing())
        return;
    // Taken as a copy, because parsing may overwrite the global. Without the restore below, a
    // shader whose parse led here would carry on with the name of its dependency.
    const std::string saved = Tintforge::g_LastParsedShaderName;
    // PostLoad works on the parsed shader, so it has to follow Parse.
    shader->Parse(shader->GetScript().data(), shader->GetScript().size());
    shader->PostLoad();
    Tintforge::g_LastParsedShaderName = saved;
}

Shader* FindTintforgeShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    const std::string saved = Tintforge::g_LastParsedShaderName;
    Shader* result = nullptr;
    if (baked)
    {
        const char* current = GetNonLegacyShaderName(name);
        // A legacy name is replaced outright here: "Alpha/Diffuse" is searched as
        // "Transparent/Diffuse" only. The scan in FindShaderInRegistry accepts either spelling.
        const std::string wanted = current != nullptr ? current : name;
        for (const PPtr<Shader>& ref : dependencies)
        {
            // A reference that no longer resolves is skipped, so one lost dependency does not end
            // the search.
            Shader* shader = ref.Resolve();
            if (shader == nullptr)
                continue;
            // The name comes from the shader text, so a waiting candidate must be parsed before
            // its name can be compared. This may parse several shaders before the wanted one turns
            // up.
            ParseShaderIfNeeded(shader);
            if (shader->GetParsedName() == wanted)
            {
                result = shader;
                break;
            }
        }
    }
    else
        result = FindShaderInRegistry(name);
    Tintforge::g_LastParsedShaderName = saved;
    if (result == nullptr)
        return nullptr;
    ParseShaderIfNeeded(result);
    Tintforge::g_LastParsedShaderName = saved;
    // A baked list is left as it is. Otherwise the shader is added once, however often it is
    // looked up; the push_back may reallocate, so callers must not hold iterators into the list
    // across this call.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(result)) == dependencies.end())
        dependencies.push_back(PPtr<Shader>(result));
    return result;
}

Shader* FindShaderInRegistry(const std::string& name)
{
    if (ScriptMapper* registry = GetScriptMapperPtr())
        return registry->FindShader(name);
    // Without a registry (the data builder, tests) the loaded shaders answer by their parsed names.
    std::vector<Object*> shaders;
    // Slower path: it scans the loaded shaders on each call. The cast below is unchecked and
    // relies on the class ID filter.
    Object::FindObjectsOfType(kShaderClassID, &shaders, true);
    const char* current = GetNonLegacyShaderName(name);
    for (Object* o : shaders)
    {
        Shader* shader = static_cast<Shader*>(o);
        // Names are compared as they stand, without parsing waiting shaders. If two shaders share
        // a name, the first in the list wins.
        if (shader->GetParsedName() == name || (current != nullptr && shader->GetParsedName() == current))
            return shader;
    }
    return nullptr;
}
