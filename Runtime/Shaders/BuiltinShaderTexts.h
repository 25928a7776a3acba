// The texts of the engine's own shaders: the error shader every unusable shader draws as, the
// screen-clear shader, and the placeholder of built-in shaders whose areas come later.
#pragma once

#include <string>
#include <vector>

namespace builtinshaders
{
extern const char* const kErrorShaderName;  // the name inside the error shader's text
const std::string& GetErrorShaderText();
const std::string& GetClearShaderText();
// A built-in shader of a later area: it draws as the error shader through its fallback.
std::string MakeFallbackShaderText(const std::string& name);
// The sample data's own shader: its "_Color" property unlit, by program where the device runs one and
// fixed-function elsewhere.
extern const char* const kSampleColorShaderName;
const std::string& GetSampleColorShaderText();
// The built-in font shader: the glyph texture's alpha times the vertex colour, blended over the scene.
extern const char* const kFontShaderName;
const std::string& GetFontShaderText();
// "Sprites-Default.shader": vertex colour times _MainTex, alpha-blended, no culling or depth writes, in
// the transparent queue.
const std::string& GetSpriteShaderText();
// Every GLSL program text (with its "!!GLES" or "!!GLES3" prefix) of the shaders above.
// The GUI texture shader (GUI elements and DrawGUITexture).
const std::string& GetGUITextureShaderText();
// The immediate-mode GUI's clipped texture and text shaders.
enum GUIClipShaderKind
{
    kGUIClipShaderBlit,
    kGUIClipShaderClip,
    kGUIClipShaderText,
};
const std::string& GetGUIClipShaderText(GUIClipShaderKind kind);
// "UI/Default" and "UI/Default Font": the canvas's default material shaders. The texture times the vertex
// colour (the font one takes the texture's alpha only), alpha-blended, with the stencil of UI masks
// ("_Stencil", "_StencilComp", "_StencilOp", "_StencilReadMask", "_StencilWriteMask"), "_ColorMask", and
// the depth test the canvas sets in "velto_GUIZTestMode".
extern const char* const kUIDefaultShaderName;
extern const char* const kUIDefaultFontShaderName;
const std::string& GetUIDefaultShaderText();
const std::string& GetUIDefaultFontShaderText();

std::vector<std::string> GetProgramTexts();
} // namespace builtinshaders
