// The texts of the lighting area's own shaders: the halo glow the halo manager draws with, and two skybox
// shaders the skybox tests draw (six textured faces, one pass over a cube map).
#pragma once

#include <string>
#include <vector>

namespace builtinshaders
{
extern const char* const kHaloShaderName; // "Hidden/Internal-Halo"
// Vertex colour times the falloff texture's alpha, added to the scene.
const std::string& GetHaloShaderText();
// Six passes, face i drawn with texture i (front, back, left, right, up, down).
const std::string& GetSixSidedSkyboxShaderText();
// One pass sampling a cube map in the direction of each corner.
const std::string& GetCubemapSkyboxShaderText();
extern const char* const kDiffuseShaderName; // "Diffuse"
// The default diffuse material's shader: a forward base pass (spherical harmonics, main light and four
// vertex lights), a forward add pass for each light keyword and the fixed-function vertex-lit passes.
const std::string& GetDiffuseShaderText();
// Every GLSL program text of the shaders above.
// "Hidden/Shadow-ScreenBlur" and "Hidden/Shadow-ScreenBlurRotated".
const std::string& GetShadowScreenBlurShaderText(bool rotated);
std::vector<std::string> GetLightingProgramTexts();
} // namespace builtinshaders
