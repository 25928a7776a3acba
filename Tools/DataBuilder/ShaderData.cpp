// The sample's shaders and the registry entries the player finds them by.
#include "Tools/DataBuilder/ShaderData.h"

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

namespace
{
ScriptMapper* FindRegistry()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(kScriptMapperClassID, &found, false);
    return found.empty() ? nullptr : static_cast<ScriptMapper*>(found.front());
}
} // namespace

void DescribeSampleShaders(DataFileBuilder& builder, const std::string& file)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    shader->SetName("Unlit Color");
    // Parsing here gives the name the registry lists; the stored form is always marked baked.
    shader->SetShaderScript(builtinshaders::GetSampleColorShaderText());
    builder.AddObject(file, *shader);

    ScriptMapper* registry = FindRegistry();
    if (registry == nullptr)
    {
        ErrorString("The sample shaders need the shader registry in the main data");
        return;
    }
    registry->AddShader(shader, shader->GetScriptClassName());
}

void RegisterBuiltinShaders(DataFileBuilder& builder)
{
    ScriptMapper* registry = FindRegistry();
    if (registry == nullptr)
    {
        ErrorString("The built-in shaders need the shader registry in the main data");
        return;
    }
    // The engine's own effects (the scaled blit, depth textures, shadows, halos) find their shaders by
    // name through the registry, so every shader of the built-in file is listed like the build's own.
    for (Object* object : builder.GetObjects(kBuiltinResourcesFileName))
        if (object->GetClassID() == kShaderClassID)
        {
            Shader* shader = static_cast<Shader*>(object);
            if (!shader->GetScriptClassName().empty())
                registry->AddShader(shader, shader->GetScriptClassName());
        }
}
