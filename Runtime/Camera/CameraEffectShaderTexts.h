// The texts of the built-in shaders that image filters, the camera's depth textures and the light pre-pass
// draw with. Each program is written once in GLSL ES 1.00 and turned into its 3.00 form.
//
// Encodings shared by these shaders (fixed here, read by whoever samples the textures):
// - depth and normals: rg = the view-space normal by stereographic projection (n.xy / (n.z + 1) * 0.5 + 0.5),
//   ba = linear 0..1 depth as a high byte and the remainder (depth = min(1, b + a / 255)); the clear
//   (0.5, 0.5, 1, 1) therefore reads as "facing the camera, at the far plane";
// - the normals buffer of the pre-pass: rgb = world normal * 0.5 + 0.5, a = 1;
// - the light buffer: LDR stores exp2(-light) and lights multiply into it (cleared to 1, no light);
//   HDR stores the light itself on the device's half-float format, added (cleared to 0).
#pragma once

#include <string>
#include <vector>

namespace builtinshaders
{
const std::string& GetBlitCopyShaderText();                 // "Hidden/BlitCopy"
const std::string& GetCameraDepthTextureShaderText();       // "Hidden/Camera-DepthTexture"
const std::string& GetCameraDepthNormalTextureShaderText(); // "Hidden/Camera-DepthNormalTexture"
const std::string& GetCombineDepthNormalsShaderText();      // "Hidden/Internal-CombineDepthNormals"
const std::string& GetPrePassLightingShaderText();          // "Hidden/Internal-PrePassLighting"
const std::string& GetPrePassCollectShadowsShaderText();    // "Hidden/Internal-PrePassCollectShadows"
// The shader text of a built-in file name ("BlitCopy.shader"), empty when it is not one of these.
std::string GetCameraEffectShaderTextForFile(const std::string& file);
// Every GLSL program text of the shaders above.
std::vector<std::string> GetCameraEffectProgramTexts();
} // namespace builtinshaders
