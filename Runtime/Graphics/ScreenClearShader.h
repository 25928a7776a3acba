// ScreenClearShader: the engine's built-in shader that clears by drawing a quad. Its active sub-shader
// has eight passes, one per combination of the three clear flags. The shader system installs it.
#pragma once

namespace Tintforge
{
class PropertySheet;
}

class ScreenClearShader
{
public:
    virtual ~ScreenClearShader() {}
    virtual int GetActiveSubShaderPassCount() const = 0;
    // Applies the pass's state and programs.
    virtual void ApplyPass(int pass, const Tintforge::PropertySheet* props) = 0;
};

// Null when the shader does not exist.
ScreenClearShader* GetScreenClearShader();
void SetScreenClearShader(ScreenClearShader* shader);
