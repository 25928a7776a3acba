// The kit's shaders: "Unlit/Transparent Colored" (texture times vertex colour, blended) and "Unlit/Text"
// (vertex colour with the texture's alpha), each with its clip-count variants "Hidden/<name> 1" to
// "Hidden/<name> 4", its mask variant "Hidden/<name> (TextureClip)" and the one-region "<name> (SoftClip)".
// Every program is written in GLSL ES 1.00 and 3.00.
#pragma once

#include <string>
#include <vector>

namespace kit::shaders
{
struct KitShader
{
    std::string name;
    std::string text;
};

// Every kit shader, unclipped forms first.
const std::vector<KitShader>& GetKitShaders();
// The text of the kit shader of that name; empty when there is none.
std::string GetKitShaderText(const std::string& name);
// Every GLSL program text (with its "!!GLES" or "!!GLES3" prefix) of the shaders above.
std::vector<std::string> GetKitProgramTexts();
} // namespace kit::shaders
