// The sample's material recipe.
#include "Tools/DataBuilder/MaterialData.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/DataFileBuilder.h"

// Describes one tinted material for the sample. The fixed-function text below is parsed into a
// shader that goes into the shared asset file first, then a material is pointed at that same
// shader object and given saved values. The property names passed to the material must match those
// spelled in the shader text, since nothing else ties the two together.
const char* const kSampleTintShaderText =
    "Shader \"Sample/Tint\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) _MainTex (\"Base\", 2D) = "
    "\"white\" {} _Cutoff (\"Cut-off\", Range(0,1)) = 0.5 } SubShader { Pass { SetTexture [_MainTex] "
    "{ constantColor [_Color] combine texture * constant } } } }";

namespace
{
// Searches the texture objects that exist at the time of the call, so the texture must be made
// before this recipe runs. Names are compared exactly, the first match wins, and no match gives
// null.
Texture* FindTexture(const char* name)
{
    std::vector<Object*> textures;
    Object::FindObjectsOfType(kTextureClassID, &textures, false);
    for (Object* texture : textures)
        if (std::strcmp(texture->GetName(), name) == 0)
            return static_cast<Texture*>(texture);
    return nullptr;
}
} // namespace

Velto::Material* DescribeSampleMaterial(DataFileBuilder& builder)
{
    Shader* shader =
        static_cast<Shader*>(Object::Produce(kShaderClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    shader->SetShaderScript(kSampleTintShaderText);
    builder.AddObject("sharedassets0.assets", *shader, kSampleTintShaderLocalID);

    // Not made from code: that path builds against the error shader, which a builder run does not load.
    Velto::Material* material = static_cast<Velto::Material*>(
        Object::Produce(kMaterialClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    material->SetName("Sample Tint");
    material->SetShader(shader);
    material->SetColor(Tintforge::FastPropertyName("_Color"), ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    material->SetFloat(Tintforge::FastPropertyName("_Cutoff"), 0.25f);
    const Tintforge::FastPropertyName mainTex("_MainTex");
    material->SetTexture(mainTex, FindTexture("Checker"));
    material->SetTextureScale(mainTex, Vector2f(2, 2));
    material->EnableKeyword("SAMPLE_TINT");
    material->SetCustomRenderQueue(2450);
    builder.AddObject("sharedassets0.assets", *material, kSampleTintMaterialLocalID);
    return material;
}
